// What unlocks with progression: the two collectors that list, from the design data, what each player
// level and each rank unlocks; the widget of one unlocked thing; and the level-up and rank-up windows that
// present a reward with an opening animation and reward rows (windows of the battle's player window
// manager, opened by the end-of-battle sequence). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gamedata/entity_type.h"
#include "profile/store/loot_reward.h"
#include "uikit/binding/binder.h"
#include "uikit/widgets/custom_scroll_rect.h"
#include "uikit/widgets/ui_manager.h"

namespace Platform {
class Animation;
class Sprite;
}  // namespace Platform
namespace Lumora::Binding {
class BindableDataStore;
}

namespace Korvane::View::UI {

class Lobby;

enum class EUnlockedItemType : std::int32_t { Weapon = 0, Equipment = 1, MultiplayerMatch = 2 };

struct UnlockedItem {
  EUnlockedItemType UnlockedItemType = EUnlockedItemType::Weapon;
  GDI::EntityType EntityType;
  std::int32_t Value = 0;  // 1 for a weapon, the 1-based upgrade for equipment, 0 for a match

  // "{type}-{name}-lvl{value}".
  std::string ToString() const;
  friend bool operator==(const UnlockedItem&, const UnlockedItem&) = default;
};

// Key: the player level or rank, ascending; values in the order they were added.
using UnlockedItemsByKey = std::map<std::uint8_t, std::vector<UnlockedItem>>;

class PlayerProgressionWindow final : public Lumora::UI::UIWindow {
 public:
  static UnlockedItemsByKey CollectUnlockedItemsPerLevels();
  static UnlockedItemsByKey CollectUnlockedItemsPerRanks();
  static void Describe(Platform::ClassBuilder<PlayerProgressionWindow>& c);
};

class UnlockItemViewModel final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  void Setup(const UnlockedItem& item);
  const UnlockedItem& Item() const { return _unlockedItem; }

  std::int32_t ItemType() const { return static_cast<std::int32_t>(_unlockedItem.UnlockedItemType); }
  Platform::Sprite* WeaponIcon() const;
  std::string WeaponName() const;
  Platform::Sprite* EquipmentIcon() const;
  std::int32_t EquipmentLevel() const;
  Platform::Sprite* MapIcon() const;
  Platform::Sprite* MatchModeIcon() const;
  std::string ModeName() const;
  std::string MapName() const;

  // The lobby's arsenal on a weapon or equipment; nothing for a match or outside the lobby. Another type
  // throws Lumora::ArgumentOutOfRangeException.
  void GoToDetails();
  // The economy's arsenal opener; unset, the lobby's arsenal window field opens with the entity id.
  static std::function<void(Lobby&, GDI::EntityType)>& ArsenalOpener();

  static void Describe(Platform::ClassBuilder<UnlockItemViewModel>& c);

 private:
  UnlockedItem _unlockedItem;
};

// The level-up and rank-up windows: the same show step, the rank-up one without the health row.
class ProgressionRewardWindow : public Lumora::UI::UIWindow {
 public:
  // Where the rows start, left of the view, before the opening animation brings them in.
  static constexpr float RowsStartX = 1200.0f;

  // [SECTION] Set in the scene
  Platform::ObjectRef<Platform::Animation> _openAnimation;
  std::string _openAnimationClip = "Open";
  Platform::ObjectRef<CustomUI::CustomScrollRect> _scroll;
  Platform::ObjectRef<Lumora::Binding::BindableDataStore> _rewardPrefab;

  Lobby* LobbyManager();
  const Profile::Loot::LootReward& LootResult() const { return _lootResult; }
  int CoinsSoundsPlayed() const { return _coinsSounds; }

  void Show(bool fromHistory) override;
  // Run by the open animation's end: the coins sound once for a reward holding money.
  void OnOpenAnimationFinish();

  static void Describe(Platform::ClassBuilder<ProgressionRewardWindow>& c);

 protected:
  virtual bool WithHealthRow() const = 0;
  void Awake() override;
  void OnDestroy() override;

 private:
  // The rows in order; each loot box opens the lobby's information window instead of a row. Run once per
  // show, since it opens windows as it goes.
  std::vector<GDI::Loot::LootItem> LootItemsEnumerator();

  Profile::Loot::LootReward _lootResult;
  std::uint64_t _animationListener = 0;
  int _coinsSounds = 0;
};

class LevelUpWindow final : public ProgressionRewardWindow {
 public:
  Lumora::UI::UIManager::WindowHandle Open(const Profile::Loot::LootReward& reward);
  std::int32_t Level() const;
  static void Describe(Platform::ClassBuilder<LevelUpWindow>& c);

 protected:
  bool WithHealthRow() const override { return true; }
};

class RankUpWindow final : public ProgressionRewardWindow {
 public:
  Lumora::UI::UIManager::WindowHandle Open(const Profile::Loot::LootReward& reward);
  std::int32_t Rank() const;
  Platform::Sprite* NewRank() const;
  Platform::Sprite* OldRank() const;  // rank 0's icon at rank 0
  static void Describe(Platform::ClassBuilder<RankUpWindow>& c);

 protected:
  bool WithHealthRow() const override { return false; }
};

}  // namespace Korvane::View::UI
