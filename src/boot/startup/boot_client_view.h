// What the client start-up needs of its boot screen: the load state and progress it shows, and the two
// questions it may put to the player (the login dialog, the battle address). The screen is a component of
// the boot screen template that the start-up instantiates under the boot component: BootClientView
// ("BootClientView"), the player's screen with its login dialog and battle-address entry, or, where no
// one is there to ask, HeadlessBootClientView ("HeadlessBootClientView"), which logs the states and
// answers the login dialog as a guest. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/component.h"
#include "platform/device_info.h"
#include "platform/task.h"
#include "platform/type_catalogue.h"
#include "profile/store/connection_id.h"
#include "uikit/binding/binder.h"

namespace Korvane::Boot {

enum class EGameLoadState : std::uint8_t {
  Prepare,
  LoadBundles,
  GetInit,
  Authorization,
  InitNetwork,
  SetupBattleAddress,
  LoadLobby,
  Complete,
};
enum class EBundleState : std::uint8_t { Prepare, NoConnection, Load };

// The names the boot screen's widgets know them by.
using StateGameLoad = EGameLoadState;
using StateLoadBundles = EBundleState;

const char* ToString(EGameLoadState state);
const char* ToString(EBundleState state);
// The boot channel's line of a state change, which both boot screens write.
void LogState(EGameLoadState state);
void LogState(EBundleState state);

class IBootClientView {
 public:
  virtual ~IBootClientView() = default;
  virtual void SetGameLoadState(EGameLoadState state) = 0;
  virtual void SetBundleState(EBundleState state) = 0;
  // 0 … 1.
  virtual void SetLoadProgress(float progress) = 0;
  // The login dialog: completes with the first identity the player's choice yields.
  virtual Platform::Task<Profile::Store::ConnectionId> ShowAuthDialog() = 0;
  // A battle address typed by the player: "Offline", a host, or host ":" port (checked by the caller).
  virtual Platform::Task<std::string> ShowSetupBattleAddress() = 0;
};

// The boot screen of a headless client. Its login answer is the guest's: an AdvertisingId identity, given
// once the analytics client has set a non-empty advertising id. It asks for no battle address ("Offline").
class HeadlessBootClientView final : public Platform::MonoBehaviour, public IBootClientView {
 public:
  void SetGameLoadState(EGameLoadState state) override;
  void SetBundleState(EBundleState state) override;
  void SetLoadProgress(float progress) override { _progress = progress; }
  Platform::Task<Profile::Store::ConnectionId> ShowAuthDialog() override;
  Platform::Task<std::string> ShowSetupBattleAddress() override;

  static void Describe(Platform::ClassBuilder<HeadlessBootClientView>& c);

  EGameLoadState GameLoadState() const { return _state; }
  EBundleState BundleState() const { return _bundleState; }
  float LoadProgress() const { return _progress; }

 private:
  EGameLoadState _state = EGameLoadState::Prepare;
  EBundleState _bundleState = EBundleState::Prepare;
  float _progress = 0.0f;
};

}  // namespace Korvane::Boot

namespace Korvane::View {

class AuthorizationView;
class SetupBattleAddressView;

// The player's boot screen: the start-up stage and bundle state its panels switch on, a smoothed load
// percentage, and the two dialogs it hosts (the login dialog, the battle-address entry; both set in the
// scene, inactive until asked for).
class BootClientView final : public Lumora::Binding::APropertyBindableBehaviour,
                             public Boot::IBootClientView {
 public:
  using StateGameLoad = Boot::StateGameLoad;
  using StateLoadBundles = Boot::StateLoadBundles;

  // Per second: the displayed progress moves this share of the way to the target each second.
  static constexpr float SmoothingRate = 1.5f;

  // [SECTION] Set in the scene
  Platform::ObjectRef<AuthorizationView> _authorizationView;
  Platform::ObjectRef<SetupBattleAddressView> _setupBattleAddressView;

  // [SECTION] Bound members
  StateLoadBundles StateBundleLoad() const { return _stateBundleLoad; }
  StateGameLoad GetStateGameLoad() const { return _stateGameLoad; }
  bool IsGameLoad() const { return _stateGameLoad != StateGameLoad::Complete; }
  // The displayed progress × 100, rounded down.
  float PercentComplete() const;
  // Russian on a Russian device, English on every other.
  Platform::SystemLanguage SystemLanguage() const;

  // [SECTION] Start-up calls
  void SetStateBundleLoad(StateLoadBundles state);
  // LoadBundles and LoadLobby start from 0: both the target and the displayed progress reset first.
  void SetStateGameLoad(StateGameLoad state);
  void SetLoadProgress(float progress) override { _loadProgress = progress; }
  float LoadProgress() const { return _loadProgress; }
  float SmoothLoadProgress() const { return _smoothLoadProgress; }
  // The entered address text (bounded in length), once the entry has been open a second and is closed.
  Platform::Task<std::string> ShowSetupBattleAddress() override;
  // Shows the login dialog while it is awaited; its first identity.
  Platform::Task<Profile::Store::ConnectionId> ShowAuthDialog() override;

  void SetGameLoadState(Boot::EGameLoadState state) override { SetStateGameLoad(state); }
  void SetBundleState(Boot::EBundleState state) override { SetStateBundleLoad(state); }

  static void Describe(Platform::ClassBuilder<BootClientView>& c);

 protected:
  void Update() override;

 private:
  float _loadProgress = 0.0f;        // target, 0 … 1
  float _smoothLoadProgress = 0.0f;  // displayed; never above the target
  StateLoadBundles _stateBundleLoad = StateLoadBundles::Prepare;
  StateGameLoad _stateGameLoad = StateGameLoad::Prepare;
};

}  // namespace Korvane::View
