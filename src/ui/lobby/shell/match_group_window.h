// The match group window and its twin on the team desktop: the variants of one match group as a
// horizontal scroll of match cards, split into groups by intensity or game mode with a button per group,
// the selected scroll position kept in the "SelectedBattleVar" setting, and the match launch. The group
// window checks the loot-box slots first; the desktop also shows the player's figures, the equipped
// weapon's card and the global map's location figures. Windows of the lobby window manager; main thread
// only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/battle_match_setting.h"
#include "gamedata/entity_type.h"
#include "platform/task.h"
#include "platform/ui_event.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/binding/collection.h"
#include "uikit/widgets/custom_scroll_rect.h"
#include "uikit/widgets/ui_manager.h"

namespace Korvane::GDI::Matches {
class MatchGroupInfo;
class MatchInfo;
}  // namespace Korvane::GDI::Matches

namespace Korvane::View::UI {

class ChoosePopupView;
class Lobby;
namespace ViewModels {
class WeaponViewModel;
}

// One entry of the variant list.
struct UIMatchData {
  const GDI::Matches::MatchInfo* MatchInfo = nullptr;
  GameSpecific::GDI::Matches::BattleMatchSetting MatchSetting;
  bool IsOfflineCard = false;  // every entry built here is false
};

// What both windows of the variant scroll share: the list, its grouping, the group buttons and the
// restore of the selected position. The windows keep the scene fields and hand them in.
class MatchVariants {
 public:
  struct SceneFields {
    CustomUI::CustomScrollRect* Scroll = nullptr;
    Platform::Transform* ButtonsContainer = nullptr;
    const Lumora::Binding::BindableDataStore* ButtonPrefab = nullptr;
  };
  // What a group header and its button show.
  struct GroupLook {
    std::string HeaderKey;  // "Name" or "Title"
    std::string HeaderText;
    std::optional<std::int32_t> HeaderIcon;
    std::int32_t ButtonIcon = 0;
    std::string ButtonTitle;
  };

  // The group's matches in display order: by the mode's display index, then by lock level, then again
  // (stably) by intensity or by mode value. Also resets the weight sum and the group buttons' positions.
  void Build(const GDI::Matches::MatchGroupInfo* group);
  const std::vector<UIMatchData>& Entries() const { return _entries; }
  float FakeOnlineMatchesTotalSum() const { return _fakeOnlineMatchesTotalSum; }
  const std::vector<std::int32_t>& GroupsItemIndex() const { return _groupsItemIndex; }
  const UIMatchData* Find(GDI::EntityType match) const;

  // The list binding's collection: items are the matches' ids; a card is set up with the entry, a
  // header goes before the first entry and where the intensity (toggle on) or the mode changes.
  Lumora::Binding::Collection Collection(
      const Platform::EngineObject& owner,
      std::function<void(Platform::GameObject& card, const UIMatchData&)> card,
      std::function<void(Platform::GameObject& header, const UIMatchData&)> group) const;
  // The card's set-up: download size 0 and the entry's share of the listed weights.
  void SetupCard(Platform::GameObject& card, const UIMatchData& entry) const;
  // Header text and activity, then one group button from its template: its index, the group's first card
  // position (appended to the positions), the live selection and the centring click.
  void SetupGroup(Platform::GameObject& header, const GroupLook& look, bool headerActive,
                  const SceneFields& fields, std::function<bool(std::int32_t)> isSelected);
  bool IsSelectedGroup(const CustomUI::CustomScrollRect* scroll, std::int32_t indexGroup) const {
    return IsSelectedGroup(scroll != nullptr ? scroll->CurrentItem() : 0, _groupsItemIndex, indexGroup);
  }

  // Takes the button template out of the container (kept, inactive) and clears the old buttons, which
  // would otherwise pile up with stale positions.
  static void ClearButtons(Platform::Transform* container, Lumora::Binding::BindableDataStore* prefab);
  // Group k holds the positions from its first card up to the next group's first card; outside the
  // list, false.
  static bool IsSelectedGroup(std::int32_t current, const std::vector<std::int32_t>& firsts,
                              std::int32_t indexGroup);
  // The selected position: the stored one (negative counts as 0) held to the content; the first item
  // instead while scrollToEvent is set, which it clears. An empty scroll selects nothing. Waits a frame.
  static Platform::Task<void> RestoreSelection(Platform::ObjectRef<CustomUI::CustomScrollRect> scroll,
                                               bool& scrollToEvent, std::int32_t& selected);
  static bool IntensitiesOn();
  static std::string IntensityName(const GDI::Matches::MatchInfo& match);

 private:
  std::vector<UIMatchData> _entries;
  float _fakeOnlineMatchesTotalSum = 1.0f;
  std::vector<std::int32_t> _groupsItemIndex;
};

class MatchGroupWindow final : public Lumora::UI::UIWindow {
 public:
  // [SECTION] Set in the scene
  Platform::ObjectRef<CustomUI::CustomScrollRect> _scrollVariants;
  Platform::ObjectRef<Platform::Transform> _gameModesButtonsContainer;
  Platform::ObjectRef<Lumora::Binding::BindableDataStore> _gameModeButtonPrefab;
  Platform::ObjectRef<ChoosePopupView> _notAvaliableLootboxSlots;

  // Opens on a group, passed as the window's history data.
  void Open(const GDI::Matches::MatchGroupInfo* matchGroup);

  // [SECTION] Bound members
  Lumora::Binding::Collection Variants();
  bool IsSelectedGroup(std::int32_t indexGroup) const;
  bool HasLeaderboard() const { return false; }

  // [SECTION] Buttons
  void GoToLootboxes();
  void OpenLeaderboard() {}
  // Nothing while a scene loads; with no free timer slot the popup asks first, else the match starts.
  void PlayAction(GDI::EntityType matchId);

  void Show(bool fromHistory) override;
  void Hide(bool toHistory) override;
  void CurrentSelectedVariantChange(std::int32_t newSelected);

  const GDI::Matches::MatchGroupInfo* MatchGroup() const { return _matchGroup; }
  std::int32_t SelectedVariant() const { return _selectedVariant; }
  const MatchVariants& List() const { return _variants; }

  // Class-wide: the first restore of a run goes to the first item; shared with the team desktop.
  static bool& ScrollToEvent() {
    static bool first = true;
    return first;
  }
  struct Internal {
    static void ResetForTests() { ScrollToEvent() = true; }
  };

  static void Describe(Platform::ClassBuilder<MatchGroupWindow>& c);

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SetupGroup(Platform::GameObject& header, const UIMatchData& first);
  void ReleaseBlackout();

  const GDI::Matches::MatchGroupInfo* _matchGroup = nullptr;
  std::int32_t _selectedVariant = 0;
  MatchVariants _variants;
  std::optional<Platform::UIEvent<int>::Token> _selectionToken;
};

class GlobalMapTeamWindow final : public Lumora::UI::SimpleOpenUIWindow {
 public:
  // [SECTION] Set in the scene
  Platform::ObjectRef<CustomUI::CustomScrollRect> _scrollVariants;
  Platform::ObjectRef<Platform::Transform> _gameModesButtonsContainer;
  Platform::ObjectRef<Lumora::Binding::BindableDataStore> _gameModeButtonPrefab;
  Platform::ObjectRef<ViewModels::WeaponViewModel> _weaponViewModel;

  // [SECTION] Bound members
  Lumora::Binding::Collection Variants();
  bool IsSelectedGroup(std::int32_t indexGroup) const;
  bool HasLeaderboard() const { return false; }
  bool ShowMatches() const { return _matchGroup != nullptr; }
  std::string MatchesTitle() const;
  std::int32_t MapOnCenterScroll() const;
  std::int32_t Character_Health() const;
  std::int32_t Character_Armor() const;
  bool IsMapLocked(std::int32_t index) const;
  std::int32_t MapLockedLevel(std::int32_t index) const;
  float MapContractsProgress(std::int32_t index) const;
  std::string MapContractsResetTime(std::int32_t index) const;
  std::string MapOnlineCount(std::int32_t index) const;

  // [SECTION] Buttons
  void OpenMultiplayerMatches();
  void OpenRegularEventMatches();
  void OpenCompaignMatches() {}
  void OpenSpecialEventMatches() {}
  void OpenLeaderboard() {}
  void CloseMatches();
  // No loot-box slot check on the desktop; nothing while a scene loads.
  void PlayAction(GDI::EntityType matchId);
  void OpenControlCentre();
  void PlayFastBattle();
  void OpenArsenal();
  void OpenContractsCuba();
  void OpenContractsHotel();
  void OpenContractsAirport();
  void OpenLeaderboards();

  void Show(bool fromHistory) override;
  void Hide(bool toHistory) override;
  void CurrentSelectedVariantChange(std::int32_t newSelected);

  const GDI::Matches::MatchGroupInfo* MatchGroup() const { return _matchGroup; }
  std::int32_t SelectedVariant() const { return _selectedVariant; }
  const MatchVariants& List() const { return _variants; }

  static void Describe(Platform::ClassBuilder<GlobalMapTeamWindow>& c);

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OpenGroup(const GDI::Matches::MatchGroupInfo* group);
  void SetupGroup(Platform::GameObject& header, const UIMatchData& first);
  void ReleaseBlackout();
  Lobby* LobbyManager();

  const GDI::Matches::MatchGroupInfo* _matchGroup = nullptr;
  std::int32_t _selectedVariant = 0;
  MatchVariants _variants;
  std::optional<Platform::UIEvent<int>::Token> _selectionToken;
};

}  // namespace Korvane::View::UI
