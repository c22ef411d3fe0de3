// The login dialog; see authorization_view.h. Main thread only.
#include "boot/startup/authorization_view.h"

#include <string>
#include <utility>

#include "game/game_view.h"
#include "integrations/analytics_ids.h"
#include "messaging/http/init_data_manager.h"
#include "platform/log_output.h"
#include "telemetry/analytics/analytics.h"
#include "ui/lobby/shell/choose_popup_view.h"

namespace Korvane::View {

using Integrations::Analytics;
using Profile::Store::ETypeConnection;

void AuthorizationView::Awake() {
  MakeBindReadyAndRebindAll();
  Analytics::UI::WindowOpen("Authorization");
}

bool AuthorizationView::EnableGooglePlayLogin() const {
  const auto init = Network::InitDataManager::LastInitData();
  // Until init data has arrived the answer is false, so the option starts out disabled.
  return init != nullptr && init->google_play_auth_enable;
}

// Compares before storing, so only a real change is reported: setting true twice sends one
// "AgreePrivacyPolicyTrue". It does not refresh the bindings; code that changes the value itself
// has to rebind, as Agree does.
void AuthorizationView::SetAgreePrivacyPolicy(const bool& value) {
  if (value != _agreePrivacyPolicy)
    Analytics::UI::Action(std::string("AgreePrivacyPolicy") + (value ? "True" : "False"));
  _agreePrivacyPolicy = value;
}

void AuthorizationView::Agree() {
  SetAgreePrivacyPolicy(true);
  RebindAll();
}

// [SECTION] Popups

void AuthorizationView::Open(const Platform::ObjectRef<UI::ChoosePopupView>& popup,
                             std::function<void()> left, std::function<void()> right) {
  // With the popup missing, neither action runs and the flow that asked for it stops here; the
  // dialog stays as it was.
  UI::ChoosePopupView* shown = popup.Get();
  if (shown == nullptr) {
    Platform::LogOutput::Log(Platform::LogType::Error,
                             "[AuthorizationView] - a popup of the dialog is missing", this);
    return;
  }
  UI::ChoosePopupView::Data data;
  // Each action runs only while the dialog lives.
  if (left) data.OnLeftСhoiceClick = UI::PopupAction(this, std::move(left));
  if (right) data.OnRightСhoiceClick = UI::PopupAction(this, std::move(right));
  shown->Open(data);
}

// Reached only once the policy is agreed, so the right choice goes through ContinueWithFB straight
// to the login without asking for consent again.
void AuthorizationView::OpenRecommendedPlayGames() {
  Open(
      _recommendedPlayGames, [this] { FinishAsGuest(); }, [this] { ContinueWithFB(); });
}

// The second chance after a refusal. Only the right choice has an action: it agrees first and then
// runs endPoint. The order matters, because the flows passed in test the consent flag and would
// otherwise ask again.
void AuthorizationView::OpenCancelPP(std::function<void()> endPoint) {
  Open(_cancelPrivacyPolicy, nullptr, [this, endPoint = std::move(endPoint)] {
    Agree();
    endPoint();
  });
}

// Takes the command to resume as a member pointer and calls it again from the top once consent is
// given. For example, ContinueWithFB without consent opens the popup; the right choice agrees and
// re-enters ContinueWithFB, which now passes its check and logs in. The left choice leads to
// OpenCancelPP, which can still resume the same command.
void AuthorizationView::AskConsentFor(void (AuthorizationView::*flow)()) {
  Open(
      _approvePrivacyPolicy, [this, flow] { OpenCancelPP([this, flow] { (this->*flow)(); }); },
      [this, flow] {
        Agree();
        (this->*flow)();
      });
}

// [SECTION] Commands

void AuthorizationView::ContinueAsGuest() {
  if (_agreePrivacyPolicy) {
    OpenRecommendedPlayGames();
    return;
  }
  // Consent leads to the recommendation popup instead of a login. After a refusal, OpenCancelPP
  // re-enters this method with the flag set, and so takes the branch above.
  Open(
      _approvePrivacyPolicy, [this] { OpenCancelPP([this] { ContinueAsGuest(); }); },
      [this] {
        SetAgreePrivacyPolicy(true);
        OpenRecommendedPlayGames();
        RebindAll();
      });
}

void AuthorizationView::ContinueWithPlayGames() {
  if (!_agreePrivacyPolicy) return AskConsentFor(&AuthorizationView::ContinueWithPlayGames);
  LoginWith(_loginPlatform, ETypeConnection::PlayService);
}

void AuthorizationView::ContinueWithFB() {
  if (!_agreePrivacyPolicy) return AskConsentFor(&AuthorizationView::ContinueWithFB);
  LoginWith(_loginFB, ETypeConnection::Facebook);
}

// Agreeing here only records consent and refreshes the bindings; no login starts.
void AuthorizationView::ShowPrivacyPolicy() {
  Open(_approvePrivacyPolicy, nullptr, [this] { Agree(); });
}

void AuthorizationView::ShowTermsOfService() {
  Open(_termsOfService, nullptr, nullptr);
}

// [SECTION] Results

void AuthorizationView::FinishAsGuest() {
  // The advertising id serves as the guest's key, so a guest can finish at once only when it is
  // already known.
  if (!Analytics::AdvertisingId().empty()) {
    SetResult(ConnectionId(ETypeConnection::AdvertisingId, Analytics::AdvertisingId()));
    return;
  }
  // An empty key is no identity: the guest waits until the analytics client has set the advertising id.
  if (_guestWait.IsValid() && !_guestWait.IsCompleted()) return;
  const Platform::ObjectRef<AuthorizationView> self(this);
  // The reference is a parameter, not a capture: parameters are copied into the coroutine frame,
  // while captures would die with this temporary lambda at the first suspension. After the wait
  // the dialog is looked up again, since it may have been destroyed meanwhile.
  _guestWait = [](Platform::ObjectRef<AuthorizationView> dialog) -> Platform::Task<void> {
    Platform::Task<void> ready = Platform::WaitUntil([] { return !Analytics::AdvertisingId().empty(); });
    co_await ready;
    if (AuthorizationView* alive = dialog.Get())
      alive->SetResult(ConnectionId(ETypeConnection::AdvertisingId, Analytics::AdvertisingId()));
  }(self);
}

// Covers the screen, runs the routine and turns its answer into the dialog's result. A failed
// login sets no result, so the user can still choose another way in.
void AuthorizationView::LoginWith(const LoginRoutine& routine, ETypeConnection type) {
  std::int32_t ticket = GameView::NoTicket;
  GameView::ShowBlackout(LoginBlackoutSeconds, ticket, GameView::EAlphaChanel::Translucent);
  const Platform::ObjectRef<AuthorizationView> self(this);
  // Built after ShowBlackout so that its copy of ticket is the value that call left behind. The
  // dialog is held by reference object, as the answer may come after it is gone.
  Integrations::LoginCallback callback = [self, ticket,
                                          type](const Integrations::LoginResult& result) mutable {
    // Comes before the check for a living dialog; otherwise a dialog closed during the login would
    // leave the blackout up.
    GameView::DisableBlackout(ticket, 0.0f);
    AuthorizationView* dialog = self.Get();
    if (dialog == nullptr) return;
    // A success without a user id would be an identity with an empty key, which no login can use.
    if (!result.Error.empty() || result.UserId.empty()) {
      ShowLoginError(result);
      return;
    }
    dialog->SetResult(ConnectionId(type, result.UserId));
  };
  // An absent routine is reported through the same callback, so the blackout is lifted and the
  // error logged just as for a failed login.
  if (!routine) {
    Integrations::LoginResult missing;
    missing.Error = "auth_unavailable";
    callback(missing);
    return;
  }
  _login = routine(std::move(callback));
}

void AuthorizationView::ShowLoginError(const Integrations::LoginResult& result) {
  // An empty Error gets here only when the login succeeded without a user id, and the log then
  // names that cause.
  const std::string error = result.Error.empty() ? std::string("no user id") : result.Error;
  Platform::LogOutput::Log(Platform::LogType::Error,
                           error + ", " + result.ErrorReason + ", " + result.ErrorDescription);
}

// Several flows may end here, such as a guest wait finishing after another login has already
// succeeded; the late one changes nothing.
void AuthorizationView::SetResult(const ConnectionId& id) {
  _resultCompletion.TrySetResult(id);  // the first result wins
}

// Bindings and commands are found by these strings, so renaming a C++ member must leave them
// alone. AgreePrivacyPolicy is the one property registered with a setter, which sends changes from
// the interface through the analytics report.
void AuthorizationView::Describe(Platform::ClassBuilder<AuthorizationView>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  c.Name("Korvane.View.AuthorizationView")
      .Base<APropertyBindableBehaviour>()
      .Field("_recommendedPlayGames", &AuthorizationView::_recommendedPlayGames)
      .Field("_approvePrivacyPolicy", &AuthorizationView::_approvePrivacyPolicy)
      .Field("_termsOfService", &AuthorizationView::_termsOfService)
      .Field("_cancelPrivacyPolicy", &AuthorizationView::_cancelPrivacyPolicy)
      .Property("AgreePrivacyPolicy", &AuthorizationView::AgreePrivacyPolicy,
                &AuthorizationView::SetAgreePrivacyPolicy, bindable)
      .Property("IsPlatformAndroid", &AuthorizationView::IsPlatformAndroid, bindable)
      .Property("EnableGooglePlayLogin", &AuthorizationView::EnableGooglePlayLogin, bindable)
      .Method("ContinueAsGuest", &AuthorizationView::ContinueAsGuest, callable)
      .Method("ContinueWithPlayGames", &AuthorizationView::ContinueWithPlayGames, callable)
      .Method("ContinueWithFB", &AuthorizationView::ContinueWithFB, callable)
      .Method("ShowPrivacyPolicy", &AuthorizationView::ShowPrivacyPolicy, callable)
      .Method("ShowTermsOfService", &AuthorizationView::ShowTermsOfService, callable);
}

}  // namespace Korvane::View
