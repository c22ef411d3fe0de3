// The lobby's home screen: the desktop window shown when no other lobby window is open, and the view model
// of its widgets (level, money, loot-box timer, feature locks, active offers) and buttons, which open the
// other lobby windows. It also runs the fast battle (a persisted weighted pick of a match), the start
// popups of the first show of a run, and the set-up of the look-around camera. The economy's pieces it
// shows (weapon card, lobby hero, daily-reward and offer popups, offer rows) are plain calls into the same
// library. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/entity_type.h"
#include "gamedata/match_info.h"
#include "gamedata/mob_view_skin.h"
#include "gamedata/owned_items.h"
#include "platform/task.h"
#include "platform/ui_color.h"
#include "ui/lobby/shell/lobby.h"
#include "uikit/binding/collection.h"
#include "uikit/widgets/ui_manager.h"

namespace Korvane::View::UI {

class LobbyLookAround;
class DailyRewardsPopup;
class SpecialOfferPopup;
namespace ViewModels {
class WeaponViewModel;
}

// The lobby's match group window on a group (the plain window field when the scene put another class there).
void OpenMatchGroup(Lobby& lobby, const GDI::Matches::MatchGroupInfo* group);
// One offer row of a lobby collection: the widget's shop card gets the box's shop info, its click and its
// time-over actions; a widget without a card or a box without shop info is logged and left as it is.
void SetupOfferRow(Platform::GameObject& widget, GDI::EntityType shopBox, std::function<void()> onClick,
                   std::function<void()> onTimeOver);

class ControlCentreWindow final : public Lumora::UI::SimpleOpenUIWindow {
 public:
  enum class EState : std::int32_t { Base = 0, RatingRoom = 1 };

  // The persisted fast-battle weights.
  struct RandomsStorage {
    std::int32_t GdVersion = -1;
    std::vector<GDI::MatchesGdInfoSection::WeightedMatchInfo> Randoms;
  };

  // [SECTION] Set in the scene
  Platform::ObjectRef<LobbyLookAround> _lookAround;
  // The equipped weapon's card (economy, same library: a plain call); may be absent.
  Platform::ObjectRef<ViewModels::WeaponViewModel> _weaponViewModel;
  // The start popups; an empty field is skipped. The lobby fills them from its popup templates.
  Platform::ObjectRef<DailyRewardsPopup> _dailyRewardsPopup;
  Platform::ObjectRef<SpecialOfferPopup> _specialOfferPopup;

  // [SECTION] Bindable members
  bool SingleAgent() const { return true; }
  std::int32_t Rating() const;
  bool IsOnDesktopNow() const;
  Platform::Sprite* Icon() const { return nullptr; }
  std::int32_t Level() const;
  std::int32_t Xp() const;
  std::int32_t TotalLootboxSlots() const;
  std::int32_t UnopenedLootboxCount() const;
  bool HaveLootBoxRemainsTime() const { return !LootBoxRemainsTime().empty(); }
  std::string LootBoxRemainsTime() const;
  bool IsOnboarding() const;
  std::int32_t SofMoney() const;
  std::int32_t HardMoney() const;
  std::int32_t Wexel() const;
  bool FirstLaunch() const { return false; }
  bool OfflineMode() const;
  bool Lock_Customization() const;
  std::int32_t Lock_Customization_Level() const;
  bool Lock_Perks() const;
  std::int32_t Lock_Perks_Level() const;
  bool Lock_Contracts() const;
  std::int32_t Lock_ContractsLevel() const;
  bool Lock_Arsenal() const;
  std::int32_t Lock_ArsenalLevel() const;
  bool Lock_ProfileButton() const { return false; }
  bool ShowWearConsumables() const;
  bool Lobby_2_0() const;
  bool ShopOpened() const { return Lobby_2_0(); }
  bool EventsAvailable() const;
  bool Character_SkinsEnabled() const;
  EState State() const { return _state; }
  bool IsBaseState() const { return _state == EState::Base; }
  std::int32_t Character_Health() const;
  std::int32_t Character_Armor() const;
  Lumora::Binding::Collection ActiveSpecialOffers() const;

  // [SECTION] Buttons
  void OpenShop();
  void OpenProfileWindow();
  void OpenRanks();
  void QuitGame();
  void OpenCustomization();
  void OpenPerks();
  void OpenLootboxes();
  void OpenArsenal();
  void OpenEquippedWeapon();
  void OpenWear();
  void OpenEventsSpecial();
  void OpenEvents();
  void OpenCampaign();
  void OpenMultiplayer();
  void OpenGlobalMap();
  void OpenLevelProgressWindow();
  void OpenLevels() {}
  void OpenEasterEggs();
  void OpenMedals();
  void OpenDailyTasks();
  void OpenContracts();
  void OpenLeaderBoards();
  void GoFightFast();
  void GoToRatingRoomState();
  void GoToBaseState();

  // [SECTION] Window operations
  void Show(bool fromHistory) override;
  void Hide(bool toHistory) override;
  void SetupLookAround(Lobby::ECameraState state);
  // The per-frame step: every member but the offer list rebound, the hero's skin followed.
  void FrameStep();
  static bool IsAvailableInShop(GDI::EntityType shopBox);
  // The boxes of the special-offer slots that are filled, still running and buyable, in slot order.
  static std::vector<GDI::EntityType> ActiveOfferBoxes();

  // Reads the stored fast-battle record; a record that is unreadable or does not fit the design data's
  // list comes back with GdVersion -1, so that it is rebuilt.
  static RandomsStorage ReadRandoms();
  // The weighted pick and the weight recovery; the chosen match (None when there is no entry).
  static GDI::EntityType PickFastBattleMatch(std::uint8_t level);

  static bool FirstTimeShowWindow() { return FirstShow(); }
  struct Internal {
    static void ResetForTests() { FirstShow() = true; }
  };

  static void Describe(Platform::ClassBuilder<ControlCentreWindow>& c);

 protected:
  void Update() override;

 private:
  static bool& FirstShow() {
    static bool first = true;
    return first;
  }
  Lobby* LobbyManager();
  Platform::Task<void> ShowStartPopups();
  Platform::Task<void> ReenableLookAround(std::uint64_t generation);

  EState _state = EState::Base;
  Platform::ObjectRef<Platform::Transform> _cameraStateTransform;
  std::uint64_t _lookAroundGeneration = 0;  // a newer set-up supersedes a pending re-enable
  std::vector<std::string> _frameExcluded{"ActiveSpecialOffers"};
};

}  // namespace Korvane::View::UI
