// The boot screens: the player's and the headless one; see boot_client_view.h. Main thread only.
#include "boot/startup/boot_client_view.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "boot/startup/authorization_view.h"
#include "boot/startup/setup_battle_address_view.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "game/localized_text.h"
#include "integrations/analytics_ids.h"
#include "platform/clock.h"

namespace Korvane::Boot {

using Lumora::Utils::Logger::Debug;

// The switch has no default label, so a compiler that checks enum switches can point out a state
// added later. A value outside the enum ends in "?" and not in undefined text.
const char* ToString(EGameLoadState state) {
  switch (state) {
    case EGameLoadState::Prepare:
      return "Prepare";
    case EGameLoadState::LoadBundles:
      return "LoadBundles";
    case EGameLoadState::GetInit:
      return "GetInit";
    case EGameLoadState::Authorization:
      return "Authorization";
    case EGameLoadState::InitNetwork:
      return "InitNetwork";
    case EGameLoadState::SetupBattleAddress:
      return "SetupBattleAddress";
    case EGameLoadState::LoadLobby:
      return "LoadLobby";
    case EGameLoadState::Complete:
      return "Complete";
  }
  return "?";
}

const char* ToString(EBundleState state) {
  switch (state) {
    case EBundleState::Prepare:
      return "Prepare";
    case EBundleState::NoConnection:
      return "NoConnection";
    case EBundleState::Load:
      return "Load";
  }
  return "?";
}

void LogState(EGameLoadState state) {
  Debug::LogBoot(std::string("[BootClientView] - game load state ") + ToString(state));
}

void LogState(EBundleState state) {
  Debug::LogBoot(std::string("[BootClientView] - bundle state ") + ToString(state));
}

void HeadlessBootClientView::SetGameLoadState(EGameLoadState state) {
  _state = state;
  LogState(state);
}

void HeadlessBootClientView::SetBundleState(EBundleState state) {
  _bundleState = state;
  LogState(state);
}

Platform::Task<Profile::Store::ConnectionId> HeadlessBootClientView::ShowAuthDialog() {
  // An empty key is not an identity: the guest waits for the analytics client's advertising id.
  Platform::Task<void> ready =
      Platform::WaitUntil([] { return !Integrations::Analytics::AdvertisingId().empty(); });
  co_await ready;
  Debug::LogBoot("[BootClientView] - no player to ask: continuing as guest");
  // The id is read afresh after the wait, so the key is the one set at this moment. The wait above
  // has no time limit: without an advertising id the login answer stays pending.
  co_return Profile::Store::ConnectionId(Profile::Store::ETypeConnection::AdvertisingId,
                                         Integrations::Analytics::AdvertisingId());
}

Platform::Task<std::string> HeadlessBootClientView::ShowSetupBattleAddress() {
  co_return std::string("Offline");
}

}  // namespace Korvane::Boot

// [SECTION] BootClientView

namespace Korvane::View {

using Lumora::Utils::Logger::Debug;

// Rounding down keeps 100 for a finished load: a displayed 0.999 gives 99, and 0.075 gives 7.
float BootClientView::PercentComplete() const {
  return std::floor(_smoothLoadProgress * 100.0f);
}

Platform::SystemLanguage BootClientView::SystemLanguage() const {
  return Platform::DeviceInfo::Current().Language == Platform::SystemLanguage::Russian
             ? Platform::SystemLanguage::Russian
             : Platform::SystemLanguage::English;
}

void BootClientView::SetStateBundleLoad(StateLoadBundles state) {
  _stateBundleLoad = state;
  Boot::LogState(state);
  // The rebind comes after the assignment, so whatever reads the property through its getter finds
  // the new state.
  RebindProperty("StateBundleLoad");
}

void BootClientView::SetStateGameLoad(StateGameLoad state) {
  if (state == StateGameLoad::LoadBundles || state == StateGameLoad::LoadLobby) {
    // Both values have to go. With the target alone reset, the old percentage would stay until the
    // next Update; with the displayed value alone reset, it would climb back towards the old
    // target.
    _loadProgress = 0.0f;
    _smoothLoadProgress = 0.0f;
  }
  _stateGameLoad = state;
  Boot::LogState(state);
  // IsGameLoad is computed from the same field, so the two names are rebound together.
  static constexpr std::string_view Names[] = {"StateGameLoad", "IsGameLoad"};
  RebindProperty(Names);
  // The screen is up before the game view has its tables: its captions, authored in English, are
  // translated at each stage (a no-op until the tables exist; a handful of stages per start).
  for (LocalizedText* text : gameObject()->GetComponentsInChildren<LocalizedText>(true)) text->Localize();
}

void BootClientView::Update() {
  if (_loadProgress < 1.0f) {
    // Example: target 0.5, displayed 0, a frame of 0.1 s. The share is 0.15 and the displayed
    // value becomes 0.075. A frame of 10 s would give 15; the clamp makes it 1, which lands on the
    // target and not beyond it.
    const float t = std::clamp(Platform::Clock::Default().DeltaTime() * SmoothingRate, 0.0f, 1.0f);
    const float eased = _smoothLoadProgress + (_loadProgress - _smoothLoadProgress) * t;
    // The minimum matters when the target is lowered: the displayed value drops to it at once
    // instead of easing down.
    _smoothLoadProgress = std::min(_loadProgress, eased);
  } else {
    // Easing only approaches its target, and with rounding down the screen could hang at 99. A
    // full target is therefore taken over directly, and one above 1 still shows 100.
    _smoothLoadProgress = std::min(_loadProgress, 1.0f);
  }
}

Platform::Task<std::string> BootClientView::ShowSetupBattleAddress() {
  SetupBattleAddressView* entry = _setupBattleAddressView.Get();
  if (entry == nullptr)
    throw Lumora::InvalidOperationException("[BootClientView] - ShowSetupBattleAddress: no address entry");
  // The entry may be destroyed during the waits, so after the first co_await it is reached only
  // through this reference and tested for null each time.
  const Platform::ObjectRef<SetupBattleAddressView> ref(entry);
  entry->Open();
  Platform::Task<void> shown = Platform::Delay(1.0);
  co_await shown;
  // The wait ends on a hidden entry, also when a parent was switched off, and on a destroyed one,
  // which would otherwise keep it pending for good. The check after it tells the two apart.
  Platform::Task<void> closed = Platform::WaitUntil([ref] {
    const SetupBattleAddressView* alive = ref.Get();
    return alive == nullptr || !alive->gameObject()->activeInHierarchy();
  });
  co_await closed;
  const SetupBattleAddressView* alive = ref.Get();
  if (alive == nullptr)
    throw Lumora::InvalidOperationException("[BootClientView] - ShowSetupBattleAddress: the entry is gone");
  co_return alive->BattleAddress();
}

Platform::Task<Profile::Store::ConnectionId> BootClientView::ShowAuthDialog() {
  AuthorizationView* dialog = _authorizationView.Get();
  if (dialog == nullptr)
    throw Lumora::InvalidOperationException("[BootClientView] - ShowAuthDialog: no login dialog");
  const Platform::ObjectRef<AuthorizationView> ref(dialog);
  // Created (with its completion source) before it is awaited; shown while it is.
  Platform::Task<Profile::Store::ConnectionId> result = dialog->ShowDialog();
  dialog->gameObject()->SetActive(true);
  Profile::Store::ConnectionId id = co_await result;
  // The identity is already a local here, so it is returned even if the dialog was destroyed
  // meanwhile.
  if (AuthorizationView* alive = ref.Get()) alive->gameObject()->SetActive(false);
  co_return id;
}

void BootClientView::Describe(Platform::ClassBuilder<BootClientView>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  // The property strings must match those passed to RebindProperty. "StateGameLoad" is served by
  // GetStateGameLoad because the class uses the plain name for its enum alias.
  c.Name("Korvane.View.BootClientView")
      .Base<APropertyBindableBehaviour>()
      .Field("_authorizationView", &BootClientView::_authorizationView)
      .Field("_setupBattleAddressView", &BootClientView::_setupBattleAddressView)
      .Property("StateBundleLoad", &BootClientView::StateBundleLoad, bindable)
      .Property("StateGameLoad", &BootClientView::GetStateGameLoad, bindable)
      .Property("IsGameLoad", &BootClientView::IsGameLoad, bindable)
      .Property("PercentComplete", &BootClientView::PercentComplete, bindable)
      .Property("SystemLanguage", &BootClientView::SystemLanguage, bindable);
}

}  // namespace Korvane::View
