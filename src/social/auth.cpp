// Login flows of the three providers and the Auth entry point. Main thread only.
#include "social/auth.h"

#include <set>
#include <utility>

#include "telemetry/analytics/analytics.h"
#include "integrations/apps_flyer_integration.h"
#include "social/login_sdks.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/log_output.h"

namespace Korvane::Integrations {

namespace {

::Platform::ObjectRef<Auth> g_ref;

// (provider, user id) of every login that succeeded in this process; a handful at most.
std::set<std::pair<ELoginProvider, std::string>>& SignedIn() {
  // Created at first use and kept until the process ends. Run adds to it and HasSignedIn reads it,
  // so a destroyed Auth component doesn't lose the logins.
  static std::set<std::pair<ELoginProvider, std::string>> logins;
  return logins;
}

// Returns the first match, or an empty string for a missing key, so callers can't tell a missing
// value from an empty one.
std::string Value(const FacebookAnswer& answer, std::string_view key) {
  for (const auto& [k, v] : answer.Result) {
    if (k == key) return v;
  }
  return {};
}

// Waits frame by frame until done() or the login wait runs out; false on the time-out.
::Platform::Task<bool> WaitFor(std::function<bool()> done) {
  // Real time is used, so the limit doesn't depend on game time. The setting is read once per
  // wait, and a change to it applies from the next wait.
  const double deadline =
      ::Platform::Clock::Default().RealtimeSinceStartup() + SocialSettings::Current().LoginWaitSeconds;
  // The condition is tested before the deadline, so an answer that is there when time runs out
  // still counts. If the answer came during the request itself, no frame is spent waiting.
  while (!done()) {
    if (::Platform::Clock::Default().RealtimeSinceStartup() >= deadline) co_return false;
    co_await ::Platform::NextFrame();
  }
  co_return true;
}

// Starts from an empty result, so no token or user id of an earlier login is left beside the
// error. A non-empty Error is what marks a failure.
LoginResult Failure(std::string error) {
  LoginResult result;
  result.Error = std::move(error);
  return result;
}

// Used by the Apple and Play Games flows; the Facebook flow reports for itself, as its analytics
// call takes a social network instead of a platform.
void Report(Platform platform, const LoginResult& result) {
  Analytics::LoginPlatform(platform, result);
  AppsFlyerIntegration::CompleteRegistration(ToString(platform));
}

}  // namespace

SocialSettings& SocialSettings::Current() {
  static SocialSettings settings;
  return settings;
}

std::optional<bool> SocialIntegration::DoGoogleSilentLogin;

// [SECTION] Facebook

void FBIntegration::Start() {
  FacebookSdk::Current().Initialized = true;
}

::Platform::Task<void> FBIntegration::Login(LoginCallback callback) {
  if (_busy) {
    // The provider has a guard of its own: a second login would clear the first one's state.
    ::Platform::LogOutput::Log(::Platform::LogType::Error,
                               "[FBIntegration] - Login: previous call is not complete yet");
    co_return;
  }
  _busy = true;
  // Each login gets a number that its callbacks capture. Raising _call later makes those callbacks
  // stale, so an answer that comes after a time-out can't change the state of a newer login.
  const std::uint64_t call = ++_call;
  _loginResult = {};
  _remoteCall = false;
  FacebookSdk::Current().LogInWithReadPermissions(
      {"public_profile"}, [this, call](const FacebookAnswer& answer) {
        if (call != _call) return;
        _remoteCall = true;
        if (answer.Cancelled || !answer.Error.empty()) {
          // A cancelled login is reported as "user_declined" even if the answer also carries an
          // error text.
          _loginResult = Failure(answer.Cancelled ? "user_declined" : answer.Error);
          return;
        }
        _loginResult = {};
        _loginResult.AccessToken = Value(answer, "access_token");
        // For this provider the access token itself serves as the proof.
        _loginResult.Proof = _loginResult.AccessToken;
        _loginResult.UserId = Value(answer, "user_id");
      });
  // The time-out becomes an ordinary failure, so the branch below handles it together with a
  // declined or failed login.
  if (!co_await WaitFor([this] { return _remoteCall; })) _loginResult = Failure("timeout");
  // The same flag serves the profile request; left set, it would end the second wait before its
  // answer came.
  _remoteCall = false;
  if (!_loginResult.Error.empty()) {
    // The login is retired and the busy flag cleared before the callback runs, so the callback may
    // start a new login at once.
    ++_call;
    _busy = false;
    if (callback) callback(_loginResult);
    co_return;
  }
  // Copied because the profile answer replaces _loginResult as a whole; its callback puts the
  // token back from this copy.
  const std::string token = _loginResult.AccessToken;
  const std::string userId = _loginResult.UserId;
  FacebookSdk::Current().Api("me?fields=first_name,last_name,name,middle_name,short_name",
                             [this, call, token, userId](const FacebookAnswer& answer) {
                               if (call != _call) return;
                               _remoteCall = true;
                               LoginResult result;
                               result.AccessToken = token;
                               result.Proof = token;
                               if (answer.Cancelled || !answer.Error.empty()) {
                                 result.Error = answer.Cancelled ? "user_declined" : answer.Error;
                                 // A failed profile request still returns the token and the user
                                 // id from the first step, along with the error.
                                 result.UserId = userId;
                               } else {
                                 // On success the id from the profile answer is used, not the one
                                 // from the login answer.
                                 result.UserId = Value(answer, "id");
                                 result.FirstName = Value(answer, "first_name");
                                 result.LastName = Value(answer, "last_name");
                                 result.MiddleName = Value(answer, "middle_name");
                                 result.ShortName = Value(answer, "short_name");
                                 result.Name = Value(answer, "name");
                               }
                               _loginResult = std::move(result);
                             });
  if (!co_await WaitFor([this] { return _remoteCall; })) {
    // Just the error is set, so the token and user id of the first step stay in the result.
    _loginResult.Error = "timeout";
  }
  _remoteCall = false;
  ++_call;
  _busy = false;
  // The callback may start another login, which resets _loginResult; the copy keeps the report
  // below on the login that just ended.
  const LoginResult result = _loginResult;
  if (callback) callback(result);
  Analytics::LoginSocial(SocialNetwork::FB, result);
  AppsFlyerIntegration::CompleteRegistration("FB");
}

// [SECTION] Sign in with Apple

bool AppleAuthIntegration::CanLogin() {
  return AppleAuthSdk::Current().Supported;
}

void AppleAuthIntegration::Start() {
  // Support is checked once, at start, and Update relies on the stored answer.
  _hasManager = CanLogin();
}

void AppleAuthIntegration::Update() {
  // The SDK is driven from here each frame, while Login waits frame by frame for its callbacks.
  if (_hasManager) AppleAuthSdk::Current().Update();
}

::Platform::Task<void> AppleAuthIntegration::Login(LoginCallback callback) {
  if (_callInProgress) {
    ::Platform::LogOutput::Log(::Platform::LogType::Error,
                               "[AppleAuthIntegration] - Login: previous call is not complete yet");
    co_return;
  }
  // Both guard and wait condition: it refuses a second login, and the wait below ends when a
  // callback clears it.
  _callInProgress = true;
  const std::uint64_t call = ++_call;
  AppleAuthSdk::Current().LoginWithAppleId(
      3,
      [this, call](const AppleCredential& c) {
        if (call != _call) return;
        LoginResult r;
        r.UserId = c.User;
        r.FirstName = c.GivenName.value_or("");
        // Parts of the name are optional in the credential; a missing one becomes an empty string.
        r.MiddleName = c.MiddleName.value_or("");
        r.LastName = c.FamilyName.value_or("");
        r.Nickname = c.Nickname.value_or("");
        r.NamePrefix = c.NamePrefix.value_or("");
        r.NameSuffix = c.NameSuffix.value_or("");
        r.Email = c.Email;
        r.Name = r.NamePrefix + r.FirstName + r.MiddleName + r.LastName + r.NameSuffix;
        r.Proof = c.IdentityToken;
        _loginResult = std::move(r);
        _callInProgress = false;
      },
      [this, call](const AppleError& e) {
        if (call != _call) return;
        // The numeric code becomes the error text; reason and description are kept in fields of
        // their own.
        _loginResult = Failure(std::to_string(e.Code));
        _loginResult.ErrorReason = e.Reason;
        _loginResult.ErrorDescription = e.Description;
        _callInProgress = false;
      });
  if (!co_await WaitFor([this] { return !_callInProgress; })) {
    _loginResult = Failure("timeout");
    // After a time-out no callback has cleared the flag, and left set it would refuse later
    // logins.
    _callInProgress = false;
  }
  // Runs on every outcome, so any further answer to this request is ignored.
  ++_call;
  const LoginResult result = _loginResult;
  if (callback) callback(result);
  Report(Platform::SignInWithApple, result);
}

// [SECTION] Play Games

void SocialIntegration::Start() {
  _startup = StartAsync();
}

::Platform::Task<void> SocialIntegration::StartAsync() {
  co_await ::Platform::NextFrame();
  co_await ::Platform::NextFrame();
  auto& sdk = PlayGamesSdk::Current();
  // The requests for email, server code and id token are set before Activated.
  sdk.RequestEmail = true;
  sdk.RequestServerAuthCode = true;
  sdk.RequestIdToken = true;
  sdk.DebugLog = true;
  sdk.Activated = true;
  while (!DoGoogleSilentLogin.has_value()) co_await ::Platform::NextFrame();
  // The optional has three states: empty means undecided and keeps the loop above waiting, false
  // ends it without a silent login, and true counts one.
  if (*DoGoogleSilentLogin) ++sdk.SilentAuthentications;
}

::Platform::Task<void> SocialIntegration::Login(LoginCallback callback) {
  if (_callInProgress) {
    ::Platform::LogOutput::Log(::Platform::LogType::Error,
                               "[SocialIntegration] - Login: previous call is not complete yet");
    co_return;
  }
  // The counter holds the failed attempts so far, so the log adds one to number them from 1. The
  // loop ends at the first success or when the attempts are used up.
  for (int attempt = 0;;) {
    ::Platform::LogOutput::Log(::Platform::LogType::Log,
                               "[SocialIntegration] - Login: Login attempt " + std::to_string(attempt + 1));
    _loginResult.Error.clear();
    _callInProgress = true;
    // Each attempt has its own number, so a late answer to the first can't be taken for the answer
    // to the second.
    const std::uint64_t call = ++_call;
    PlayGamesSdk::Current().Authenticate([this, call](const PlayGamesAnswer& answer) {
      if (call != _call) return;
      LoginResult r;
      if (answer.Success) {
        r.UserId = answer.UserId;
        r.Name = answer.UserName;
        r.Nickname = answer.UserName;
        r.Underage = answer.Underage;
        // Here the proof is the server auth code.
        r.Proof = answer.ServerAuthCode;
      } else {
        // Failed answers and time-outs share the error "error"; ErrorDescription tells them apart.
        r.Error = "error";
        r.ErrorDescription = answer.Error;
      }
      _loginResult = std::move(r);
      _callInProgress = false;
    });
    if (!co_await WaitFor([this] { return !_callInProgress; })) {
      // Retires the timed-out attempt before its failure is stored, so its late answer can't
      // overwrite that.
      ++_call;
      _loginResult = Failure("error");
      _loginResult.ErrorDescription = "timeout";
      _callInProgress = false;
    }
    if (_loginResult.Error.empty()) break;
    ::Platform::LogOutput::Log(::Platform::LogType::Log,
                               "[SocialIntegration] - Login: Fail attempt " + std::to_string(attempt + 1) +
                                   ": " + _loginResult.Error + "; " + _loginResult.ErrorDescription);
    // Raised before the comparison: with a limit of 3, the third failure makes the counter 3 and
    // ends the loop. At least one attempt is made whatever the limit.
    if (++attempt >= LOGIN_ATTEMPTS) break;
  }
  // The caller hears once, with the result of the last attempt; failures in between are just
  // logged.
  const LoginResult result = _loginResult;
  if (callback) callback(result);
  Report(Platform::PlayServices, result);
}

// [SECTION] Auth

Auth* Auth::Ref() {
  return g_ref.Get();
}

void Auth::Awake() {
  // A second component gives way to the one already registered. If that one is no longer alive,
  // the new component takes its place.
  if (g_ref.IsAlive() && g_ref.Get() != this) {
    ::Platform::Destroy(this);
    ::Platform::LogOutput::Log(::Platform::LogType::Error, "[Auth] - Awake: Already initialized");
    return;
  }
  g_ref = this;
}

void Auth::OnDestroy() {
  // A duplicate destroyed by Awake isn't the registered one, so its destruction must not clear the
  // reference to the one that stays.
  if (g_ref.Get() == this) g_ref = nullptr;
}

namespace {
// Common path of the three public logins: the member pointer selects the provider, and the kind is
// the key under which HasSignedIn later finds the login.
template <class Provider>
::Platform::Task<void> Run(::Platform::ObjectRef<Provider> Auth::*member, ELoginProvider kind,
                           LoginCallback callback) {
  Auth* auth = Auth::Ref();
  // A missing Auth and an unset provider both end up as null and share the answer below.
  Provider* provider = auth != nullptr ? (auth->*member).Get() : nullptr;
  if (provider == nullptr) {
    // Answers at once, so a caller that waits for the callback still gets a result.
    if (callback) callback(Failure("auth_unavailable"));
    co_return;
  }
  co_await provider->Login([kind, callback = std::move(callback)](const LoginResult& result) {
    // Recorded before the caller's callback, so HasSignedIn is already true inside it. A result
    // with an error or without a user id isn't recorded.
    if (result.Error.empty() && !result.UserId.empty()) SignedIn().emplace(kind, result.UserId);
    if (callback) callback(result);
  });
}
}  // namespace

::Platform::Task<void> Auth::LoginFB(LoginCallback callback) {
  return Run(&Auth::_fb, ELoginProvider::Facebook, std::move(callback));
}
::Platform::Task<void> Auth::LoginApple(LoginCallback callback) {
  return Run(&Auth::_appleAuth, ELoginProvider::Apple, std::move(callback));
}
::Platform::Task<void> Auth::LoginPlatform(LoginCallback callback) {
  return Run(&Auth::_social, ELoginProvider::PlayGames, std::move(callback));
}

bool Auth::HasSignedIn(ELoginProvider provider, std::string_view userId) {
  // An empty id is refused before the lookup. The pair must match in both parts, so the same id
  // under another provider doesn't count.
  return !userId.empty() && SignedIn().contains({provider, std::string(userId)});
}

void Auth::Internal::ResetForTests() {
  // The set outlives single tests in one process, so it is emptied between them.
  SignedIn().clear();
}

// [SECTION] Catalogue

void Auth::Describe(::Platform::ClassBuilder<Auth>& c) {
  // The provider references are listed as fields, and Run finds its provider through these same
  // members.
  c.Name("Korvane.Integrations.Auth")
      .Field("_fb", &Auth::_fb)
      .Field("_appleAuth", &Auth::_appleAuth)
      .Field("_social", &Auth::_social);
}
void FBIntegration::Describe(::Platform::ClassBuilder<FBIntegration>& c) {
  c.Name("Korvane.Integrations.FBIntegration");
}
void AppleAuthIntegration::Describe(::Platform::ClassBuilder<AppleAuthIntegration>& c) {
  c.Name("Korvane.Integrations.AppleAuthIntegration");
}
void SocialIntegration::Describe(::Platform::ClassBuilder<SocialIntegration>& c) {
  c.Name("Korvane.Integrations.SocialIntegration");
}

}  // namespace Korvane::Integrations
