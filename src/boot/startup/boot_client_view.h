// What the client start-up needs of its boot screen: the load state and progress it shows, and the two
// questions it may put to the player (the login dialog, the battle address). The screen is a component of
// the boot screen template ("BootClientView") that the start-up instantiates under the boot component.
// A headless process has no one to ask: its template carries HeadlessBootClientView, which logs the
// states and answers the login dialog as a guest. HeadlessItemViews stands in for the item-view catalogue
// of the game view with the built-in localization tables. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "boot/gameroot/game_view_hooks.h"
#include "platform/component.h"
#include "platform/task.h"
#include "platform/type_catalogue.h"
#include "profile/store/connection_id.h"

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

const char* ToString(EGameLoadState state);
const char* ToString(EBundleState state);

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

// The item-view catalogue of a client without its icon screens: the built-in localization tables only.
class HeadlessItemViews final : public Platform::MonoBehaviour, public IItemViews {
 public:
  HeadlessItemViews();
  ~HeadlessItemViews() override;
  static void Describe(Platform::ClassBuilder<HeadlessItemViews>& c);

  void Init() override;
  GDI::LocalizationInfo* Localization() override { return _tables.get(); }

 private:
  std::unique_ptr<GDI::LocalizationInfo> _tables;
};

}  // namespace Korvane::Boot
