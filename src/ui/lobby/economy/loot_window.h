// The loot-box screen: the bought boxes waiting to be opened, then the timer slots, each a card that
// counts down, is accelerated with hard money, opened when ready or bought as an extra slot; beside them
// the player's counters and the league box of the player's tier, which is bought. The server does the
// work; the screen reads the cache, asks through the purchase pattern and rebinds. A confirmed action
// is sent only while its slot still holds the box the player saw. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/loot_info.h"
#include "profile/store/loot_store.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "uikit/binding/collection.h"
#include "uikit/widgets/custom_scroll_rect.h"
#include "uikit/widgets/ui_manager.h"

namespace Platform {
class Sprite;
}

namespace Korvane::View::UI {

class Lobby;
class LootWindow;

// One carousel entry.
struct LootboxViewModelData {
  using BoxStore = Profile::Store::LootStore::BoxStore;
  using ELootBoxType = Profile::Store::ELootBoxType;
  static constexpr std::uint8_t LeagueIndex = 255;

  BoxStore Box;  // a copy of the profile's slot
  ELootBoxType Group = ELootBoxType::Timer;
  std::uint8_t Index = 0;

  // Looked up from the box type on first use; null for an empty slot or a box without design data.
  const GDI::Loot::LootBoxInfo* Info() const;
  bool IsNone() const { return Box.IsNone(); }

 private:
  mutable const GDI::Loot::LootBoxInfo* _info = nullptr;
  mutable bool _looked = false;
};

namespace ViewModels {

class LootBoxViewModel final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  enum class ETimerLootboxState : std::int32_t {
    Empty = 0,
    BuySlot = 1,
    Accelerate = 2,
    Open = 3,
    InProgress = 4
  };

  void Setup(const LootboxViewModelData& entry);
  const LootboxViewModelData& Data() const { return _data; }

  // [SECTION] Bindable
  std::int32_t TimerBoxIndex() const;
  // The slot's badge key for the slot's badge binder: its timer slot index, 255 (no badge) for others.
  std::uint8_t LootboxNotificationKey() const { return static_cast<std::uint8_t>(TimerBoxIndex()); }
  std::int32_t BuySlotPrice() const;
  GDI::Loot::ELootboxType LootboxType() const;
  Platform::Sprite* Icon() const;
  bool ShowLootboxXCount() const;
  std::string LootRewardCount() const;
  // The time left as hh:mm:ss (hours of the day; whole days are not shown); at zero it also rebinds the
  // slot state, so a countdown that ends turns the card to Open.
  std::string TimeToOpen();
  ETimerLootboxState TimerLootboxState() const;
  bool IsTimerLootboxState(std::int32_t state) const {
    return static_cast<std::int32_t>(TimerLootboxState()) == state;
  }
  bool IsBoxNull() const { return _data.IsNone(); }
  bool ShowTimer() const;
  float Progress() const;
  std::string AcceleratePrice(const std::string& t) const;
  std::string OpenPayBoxPrice(const std::string& t) const;
  bool IsOffline() const;

  // [SECTION] Commands
  void OpenRewardInfo();
  void BuySlot();
  void BuyLootbox();
  void OpenLootbox() { OpenBox(); }
  void AccelerateLootboxClick();
  // The confirmed actions.
  void OpenBox();
  void AccelerateLootBox(GDI::Loot::Price price);

  // The price of opening a timer box now: ceiling(per-hour price × hours left) in hard money; NaN or a
  // negative product gives 0 and a huge one the largest amount.
  static GDI::Loot::Price AcceleratePriceFor(double secondsLeft);
  double SecondsLeft() const;

  static void Describe(Platform::ClassBuilder<LootBoxViewModel>& c);

 private:
  LootWindow* Window() const;
  Lobby* LobbyOf() const;
  // The slot still holds the box shown; otherwise the window rebinds (logged) and false.
  bool SlotUnchanged(std::string_view action);
  void RebindWindow() const;

  LootboxViewModelData _data;
};

}  // namespace ViewModels

class LootWindow final : public Lumora::UI::SimpleOpenUIWindow {
 public:
  static constexpr float ArrowSpeed = 800.0f;

  Platform::ObjectRef<ChoosePopupView> _accelerateBoxPopup;
  Platform::ObjectRef<ChoosePopupView> _buyBoxPopup;
  Platform::ObjectRef<CustomUI::CustomScrollRect> _scroll;
  Platform::ObjectRef<ViewModels::LootBoxViewModel> _leagueBox;

  // [SECTION] Bindable
  std::int32_t SoftMoney() const;
  std::int32_t PremMoney() const;
  std::int32_t Wexel() const;
  std::int32_t QualityPoints() const;
  std::int32_t PerkPoints() const;
  std::int32_t TechPoints() const;
  std::int32_t WeaponSkin() const;
  std::int32_t CharacterSkinScheme() const;
  std::int32_t Consumable_MedKit() const;
  std::int32_t Consumable_Drones() const;
  std::int32_t Consumable_AmmoKit() const;
  bool LeftArrowActive();
  bool RightArrowActive();
  Lumora::Binding::Collection LootBoxes() const;
  ChoosePopupView* AccelerateBoxPopup() const { return _accelerateBoxPopup.Get(); }
  ChoosePopupView* BuyBoxPopup() const { return _buyBoxPopup.Get(); }
  Lobby* LobbyManager();

  // [SECTION] Commands
  void MoveLeftButton();
  void MoveRightButton();

  // The carousel entries: the Pay boxes present, then every Timer slot up to the design limit.
  static std::vector<LootboxViewModelData> Entries();
  // The league card's entry for the cache's tier; a tier past the table takes its last entry (logged);
  // nothing without entries.
  static std::optional<LootboxViewModelData> LeagueEntry();

  void Show(bool fromHistory) override;
  static void Describe(Platform::ClassBuilder<LootWindow>& c);

 protected:
  void Update() override;

 private:
  void SetupLeagueBox();
};

}  // namespace Korvane::View::UI
