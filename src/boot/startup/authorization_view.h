// The login dialog of the client start-up: a guest start, the platform games login, the social network
// login, and the privacy-policy consent each of them needs first. A view model on the dialog object of
// the boot screen; its widgets (buttons, the consent toggle, four popups) are bound to the members below.
// Its result is the first identity a flow produces; later ones are ignored. Consent lives only as long as
// the dialog. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/task.h"
#include "profile/store/connection_id.h"
#include "social/auth.h"
#include "uikit/binding/binder.h"

namespace Korvane::View::UI {
class ChoosePopupView;
}

namespace Korvane::View {

class AuthorizationView final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  using ConnectionId = Profile::Store::ConnectionId;
  // A login routine of the integrations (Auth::LoginPlatform, Auth::LoginFB): calls back once.
  using LoginRoutine = std::function<Platform::Task<void>(Integrations::LoginCallback)>;

  // Game seconds the blackout of a platform or social login lasts at most; a late callback still counts.
  static constexpr float LoginBlackoutSeconds = 30.0f;

  // [SECTION] Set in the scene
  Platform::ObjectRef<UI::ChoosePopupView> _recommendedPlayGames;
  Platform::ObjectRef<UI::ChoosePopupView> _approvePrivacyPolicy;
  Platform::ObjectRef<UI::ChoosePopupView> _termsOfService;
  Platform::ObjectRef<UI::ChoosePopupView> _cancelPrivacyPolicy;
  // The login routines; tests put their own in.
  LoginRoutine _loginPlatform = &Integrations::Auth::LoginPlatform;
  LoginRoutine _loginFB = &Integrations::Auth::LoginFB;

  // Completes with the first identity a flow produces.
  Platform::Task<ConnectionId> ShowDialog() const { return _resultCompletion.Task(); }

  // [SECTION] Bound members
  bool AgreePrivacyPolicy() const { return _agreePrivacyPolicy; }
  void SetAgreePrivacyPolicy(const bool& value);
  bool IsPlatformAndroid() const { return true; }
  // The last init data offers the platform games login.
  bool EnableGooglePlayLogin() const;

  // [SECTION] Commands
  void ContinueAsGuest();
  void ContinueWithPlayGames();
  void ContinueWithFB();
  void ShowPrivacyPolicy();
  void ShowTermsOfService();

  static void Describe(Platform::ClassBuilder<AuthorizationView>& c);

 protected:
  void Awake() override;

 private:
  // Consent, then a rebind of the whole dialog.
  void Agree();
  // The declined-consent popup: its right choice agrees, then goes on with endPoint.
  void OpenCancelPP(std::function<void()> endPoint);
  void OpenRecommendedPlayGames();
  // The consent popup for a flow: left declines (then offers consent again), right agrees and goes on.
  void AskConsentFor(void (AuthorizationView::*flow)());
  void FinishAsGuest();
  void LoginWith(const LoginRoutine& routine, Profile::Store::ETypeConnection type);
  static void ShowLoginError(const Integrations::LoginResult& result);
  void SetResult(const ConnectionId& id);
  void Open(const Platform::ObjectRef<UI::ChoosePopupView>& popup, std::function<void()> left,
            std::function<void()> right);

  bool _agreePrivacyPolicy = false;
  Platform::TaskCompletionSource<ConnectionId> _resultCompletion;
  // Routines started by the dialog (logins, the guest's wait for its advertising id), kept while they
  // run; the callbacks reach the dialog only while it lives.
  Platform::Task<void> _guestWait;
  Platform::Task<void> _login;
};

}  // namespace Korvane::View
