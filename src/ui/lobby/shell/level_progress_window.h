// The level progress screen: the experience towards the next level and a scrolling ladder of the levels
// at which something unlocks, grouped into tiers of 15 with a tab button per tier; the ladder remembers
// the entry looked at last in the "SelectedBattleVar" setting. One ladder entry shows the health at that
// level, the tier's level-up box and up to five unlocked things. A window of the lobby window manager;
// main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/battle_match_setting.h"
#include "gamedata/entity_type.h"
#include "platform/task.h"
#include "platform/ui_event.h"
#include "ui/lobby/shell/player_progression_window.h"
#include "ui/lobby/shell/ui_notifications.h"
#include "uikit/binding/binder.h"
#include "uikit/binding/collection.h"
#include "uikit/widgets/custom_scroll_rect.h"
#include "uikit/widgets/ui_manager.h"

namespace Lumora::Binding {
class BindableDataStore;
}
namespace Korvane::GDI::Matches {
class MatchGroupInfo;
}

namespace Korvane::View::UI {

class ChoosePopupView;
class Lobby;

class LevelProgressWindow final : public Lumora::UI::UIWindow {
 public:
  static constexpr int LevelsPerTier = 15;

  // [SECTION] Set in the scene
  Platform::ObjectRef<CustomUI::CustomScrollRect> _scrollVariants;
  Platform::ObjectRef<Platform::Transform> _gameModesButtonsContainer;
  Platform::ObjectRef<Lumora::Binding::BindableDataStore> _gameModeButtonPrefab;
  Platform::ObjectRef<ChoosePopupView> _notAvaliableLootboxSlots;

  Lobby* LobbyManager();

  // [SECTION] Bound members
  std::string Experience() const;
  std::string LevelProgressPercent() const;
  std::string LevelProgressPercentWithText() const;
  float SliderLevelProgress() const;
  bool HasLeaderboard() const { return false; }
  Lumora::Binding::Collection Variants();
  bool IsSelectedGroup(std::int32_t indexGroup) const;

  // The progress within the level in percent, 0 to 100, as the header fills its bar; 100 when the level
  // has no span (the top level).
  static std::int32_t ProgressPercent(std::uint32_t xp, std::uint32_t levelStart, std::uint32_t nextLevel);

  void Open(const GDI::Matches::MatchGroupInfo* matchGroup);
  void GoToLootboxes();
  void OpenLeaderboard() {}

  void Show(bool fromHistory) override;
  void Hide(bool toHistory) override;

  std::int32_t SelectedVariant() const { return _selectedVariant; }
  const std::vector<std::int32_t>& GroupsItemIndex() const { return _groupsItemIndex; }
  const GDI::Matches::MatchGroupInfo* MatchGroup() const { return _matchGroup; }
  struct Internal {
    static void ResetForTests() { ScrollToEvent() = true; }
  };

  static void Describe(Platform::ClassBuilder<LevelProgressWindow>& c);

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  static bool& ScrollToEvent() {
    static bool first = true;  // the first show of a run centres entry 0
    return first;
  }
  void SetupTier(Platform::GameObject& header);
  void ReleaseBlackout();

  const GDI::Matches::MatchGroupInfo* _matchGroup = nullptr;
  std::int32_t _selectedVariant = 0;
  std::vector<std::int32_t> _groupsItemIndex;
  UnlockedItemsByKey _ladder;
  std::optional<Platform::UIEvent<int>::Token> _selectionToken;
};

class LevelProgressViewModel final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  static constexpr std::size_t Slots = 5;

  // [SECTION] Set in the scene
  Platform::ObjectRef<Platform::GameObject> _health;  // reward rows
  Platform::ObjectRef<Platform::GameObject> _box;
  std::vector<Platform::ObjectRef<UnlockItemViewModel>> _unlockItemViewModels;

  // The slots used, in item order, for a count of items (1 to 5); other counts take the five-item
  // pattern.
  static std::vector<std::size_t> SlotPattern(std::size_t count);

  void Setup(std::uint8_t level, const std::vector<UnlockedItem>& items);
  std::uint8_t Level() const { return _level; }
  // The match-card members read a match variant the level progress screen never assigns: they show
  // nothing, and the load button does nothing, until a variant is set.
  void OnLoadButtonClick() {}

  // [SECTION] Bound members
  std::int32_t StarsCount() const { return 1; }
  // The new-variant badge key of the entry's variant, which this screen never assigns (a default one).
  MatchSettingNotificationKey BattleVariantNotificationKey() const;
  std::string BattleComplexity() const { return {}; }
  std::int32_t DifficultyState() const { return 0; }
  float ContentSize() const { return 0.0f; }
  std::int32_t PrecentComplete() const { return 0; }
  float LoadedSize() const { return 0.0f; }
  std::string MapName() const { return {}; }
  std::string OnlineCount() const;
  bool ShowIntensity() const;
  bool IsShowOnlineCounter() const;
  std::int32_t DamageValue() const;
  std::int32_t ArmorValue() const;
  std::int32_t DamagePerSecond() const;
  std::int32_t RecommendedDamagePerSecond() const;
  std::int32_t RecommendedDamagePerSecondColorState() const;
  std::int32_t Zoom() const;
  std::int32_t Range() const;

  // 2 from the red threshold of shortfall in percent, 1 from the yellow one, else 0; 0 without a
  // recommended value.
  static std::int32_t ColorState(std::int32_t dps, std::int32_t recommended, std::int32_t yellow,
                                 std::int32_t red);

  static void Describe(Platform::ClassBuilder<LevelProgressViewModel>& c);

 private:
  std::uint8_t _level = 0;
  GameSpecific::GDI::Matches::BattleMatchSetting _battleVariant;
};

}  // namespace Korvane::View::UI
