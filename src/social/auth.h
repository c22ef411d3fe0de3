// Social login: the Auth entry point and its three provider components (Facebook, Sign in with Apple,
// Play Games). Each login is a frame task that drives the provider's SDK, waits frame by frame (bounded)
// for its answers and hands one LoginResult to the caller, then reports to analytics and attribution.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "telemetry/analytics/game_data_provider.h"
#include "platform/component.h"
#include "platform/task.h"
#include "platform/type_catalogue.h"

namespace Korvane::Integrations {

using LoginCallback = std::function<void(const LoginResult&)>;

struct SocialSettings {
  // A provider that never answers must not keep the login busy for ever: each wait ends after this many
  // real seconds with Error "timeout".
  double LoginWaitSeconds = 120.0;
  static SocialSettings& Current();
};

class FBIntegration : public ::Platform::MonoBehaviour {
 public:
  static void Describe(::Platform::ClassBuilder<FBIntegration>& c);
  // Refused (logged, no callback) while a login runs.
  ::Platform::Task<void> Login(LoginCallback callback);
  bool IsBusy() const { return _busy; }

 protected:
  void Start() override;

 private:
  LoginResult _loginResult;
  bool _remoteCall = false;
  bool _busy = false;
  std::uint64_t _call = 0;  // answers of an abandoned call are ignored
};

class AppleAuthIntegration : public ::Platform::MonoBehaviour {
 public:
  static void Describe(::Platform::ClassBuilder<AppleAuthIntegration>& c);
  static bool CanLogin();
  ::Platform::Task<void> Login(LoginCallback callback);

 protected:
  void Start() override;
  void Update() override;

 private:
  bool _hasManager = false;
  bool _callInProgress = false;
  LoginResult _loginResult;
  std::uint64_t _call = 0;
};

class SocialIntegration : public ::Platform::MonoBehaviour {
 public:
  static void Describe(::Platform::ClassBuilder<SocialIntegration>& c);
  static constexpr int LOGIN_ATTEMPTS = 4;
  // The init data's "google_play_auth_enable"; unset until it arrives.
  static std::optional<bool> DoGoogleSilentLogin;

  ::Platform::Task<void> Login(LoginCallback callback);

 protected:
  void Start() override;

 private:
  ::Platform::Task<void> StartAsync();
  bool _callInProgress = false;
  LoginResult _loginResult;
  std::uint64_t _call = 0;
  ::Platform::Task<void> _startup;
};

enum class ELoginProvider : std::uint8_t { Facebook = 0, Apple = 1, PlayGames = 2 };

class Auth : public ::Platform::MonoBehaviour {
 public:
  static void Describe(::Platform::ClassBuilder<Auth>& c);

  // Scene references.
  ::Platform::ObjectRef<FBIntegration> _fb;
  ::Platform::ObjectRef<AppleAuthIntegration> _appleAuth;
  ::Platform::ObjectRef<SocialIntegration> _social;

  // Without a live Auth (or its provider component) the callback gets Error "auth_unavailable".
  static ::Platform::Task<void> LoginFB(LoginCallback callback);
  static ::Platform::Task<void> LoginApple(LoginCallback callback);
  static ::Platform::Task<void> LoginPlatform(LoginCallback callback);
  static bool CanLoginApple() { return AppleAuthIntegration::CanLogin(); }
  static Auth* Ref();

  // Whether a login of this process through the provider answered with this user id: what the social
  // login can vouch for when the profile server is asked to bind that login to the player.
  static bool HasSignedIn(ELoginProvider provider, std::string_view userId);
  struct Internal {
    static void ResetForTests();
  };

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace Korvane::Integrations
