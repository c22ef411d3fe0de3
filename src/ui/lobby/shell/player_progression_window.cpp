// Unlock collectors, the unlock widget and the level-up and rank-up windows; see
// player_progression_window.h. Main thread only.
#include "ui/lobby/shell/player_progression_window.h"

#include <algorithm>

#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "game/game_view.h"
#include "game/icons/ui_info.h"
#include "gamedata/equipment_info.h"
#include "gamedata/game_modes.h"
#include "gamedata/gd_info.h"
#include "gamedata/levels_info.h"
#include "gamedata/match_info.h"
#include "gamedata/weapon_info.h"
#include "platform/clip_animation.h"
#include "platform/ui_widgets.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/economy/arsenal_window.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_root.h"
#include "ui/lobby/shell/progression_support.h"
#include "ui/lobby/shell/window_header_view_model.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/widgets/custom_scroll_rect.h"
#include "uikit/widgets/items_panel.h"

namespace Korvane::View::UI {

using GDI::Loot::LootItem;
using GDI::Loot::RewardType;

namespace {

// Gathers from the design data what each level or rank unlocks, shows a single unlock in a widget,
// and shows the reward windows for a new level or rank. The collectors return lists keyed by level
// or rank, and a flag on each weapon or equipment item decides which collector takes it. A reward
// window gets its loot as open data: Open hands it to the manager, Show reads it back, fills the
// rows and rebinds. A listener added in Awake plays the coin sound once the opening clip ends.
// Missing design data, icons or profile give empty results.
const char* TypeName(EUnlockedItemType type) {
  switch (type) {
    case EUnlockedItemType::Weapon:
      return "Weapon";
    case EUnlockedItemType::Equipment:
      return "Equipment";
    case EUnlockedItemType::MultiplayerMatch:
      return "MultiplayerMatch";
  }
  // Reached only by a number outside the enum; ToString then prints that number instead of a name.
  return nullptr;
}

const GDI::Matches::MatchInfo* MatchOf(GDI::EntityType id) {
  const GDI::GDInfo* info = Progression::Info();
  // The cast gives null both for an unknown id and for an id of another kind, so callers need a
  // single check.
  return info != nullptr ? dynamic_cast<const GDI::Matches::MatchInfo*>(info->Get(id)) : nullptr;
}

void Add(UnlockedItemsByKey& items, std::uint8_t key, UnlockedItem item) {
  // Indexing creates the list on first use, and appending keeps the order in which the collectors
  // run.
  items[key].push_back(item);
}

// Steps 1 and 2 of both collectors: weapons and equipment upgrades, by level (byRank false) or by rank.
void CollectWeaponsAndEquipment(UnlockedItemsByKey& items, bool byRank) {
  const GDI::GDInfo* info = Progression::Info();
  if (info == nullptr) return;
  if (const GDI::WeaponsGdInfoSection* weapons = info->Weapons()) {
    for (const auto& type : weapons->Types()) {
      // Entries that are not of this weapon type come out as null and are skipped below.
      const auto* weapon = dynamic_cast<const GDI::ShootTypeInfo*>(type.get());
      if (weapon == nullptr || weapon->DontShowInArsenal || weapon->IsTempWeapon ||
          weapon->AccessByRank != byRank)
        continue;
      if (weapon->BodyLevels.size() < 2) continue;  // no body level 1: nothing unlocks it
      // The size check above makes index 1 valid. The lock of body level 1 is the key, and the
      // item's value is that same level.
      Add(items, weapon->BodyLevels[1].AccessLock, {EUnlockedItemType::Weapon, weapon->Type(), 1});
    }
  }
  if (const GDI::EquipmentsGdInfoSection* equipment = info->Equipment()) {
    for (const auto& type : equipment->Types()) {
      const auto* wear = dynamic_cast<const GDI::EquipmentInfo*>(type.get());
      // IsRanks belongs to the whole item, so all its upgrades land in the same collector, never
      // split between levels and ranks.
      if (wear == nullptr || wear->Type().SubCategory() == 10 || wear->IsRanks() != byRank) continue;
      const auto& upgrades = wear->Upgrades();
      // Upgrade levels count from 1 while the array counts from 0. Upgrades with locks 0, 4 and 9
      // become levels 1, 2 and 3 under keys 0, 4 and 9; the collector later drops key 0. The key
      // is the low byte of the lock.
      for (std::size_t j = 0; j < upgrades.size(); ++j)
        Add(items, static_cast<std::uint8_t>(upgrades[j].AccessLock & 0xFF),
            {EUnlockedItemType::Equipment, wear->Type(), static_cast<std::int32_t>(j + 1)});
    }
  }
}

}  // namespace

// [SECTION] Unlocked item and collectors

std::string UnlockedItem::ToString() const {
  const char* type = TypeName(UnlockedItemType);
  if (type == nullptr)
    return Lumora::StringFormat("{0}-{1}-{2}", static_cast<std::int32_t>(UnlockedItemType),
                                EntityType.ToString(), Value);
  // The id's text is the starting value, so an item the design data lacks still gets a readable
  // line. Matches keep it, as neither branch below applies to them.
  std::string name = EntityType.ToString();
  const GDI::GDInfo* info = Progression::Info();
  const GDI::TypeInfo* item = info != nullptr ? info->Get(EntityType) : nullptr;
  if (UnlockedItemType == EUnlockedItemType::Weapon) {
    // Weapons carry a Name of their own, apart from the name field that equipment uses.
    if (const auto* weapon = dynamic_cast<const GDI::ShootTypeInfo*>(item)) name = weapon->Name;
  } else if (UnlockedItemType == EUnlockedItemType::Equipment && item != nullptr) {
    name = item->name;
  }
  return Lumora::StringFormat("{0}-{1}-lvl{2}", type, name, Value);
}

UnlockedItemsByKey PlayerProgressionWindow::CollectUnlockedItemsPerLevels() {
  UnlockedItemsByKey items;
  // Runs before the matches, so under one key weapons come first, then equipment, then matches.
  CollectWeaponsAndEquipment(items, false);
  if (const GDI::Matches::MatchGroupInfo* group = GDI::MatchesGdInfoSection::MultiplayerGroup()) {
    // Per map (in order of first appearance), per mode: the match with the lowest lock; on equal locks
    // the later one.
    std::vector<std::pair<std::pair<std::uint16_t, std::uint8_t>, const GDI::Matches::MatchInfo*>> kept;
    for (const GDI::Matches::MatchInfo* match : group->GetMatches()) {
      // A match without any settings has no variant to play and is not listed as an unlock.
      if (match == nullptr || match->GetMatchSettings().empty()) continue;
      const std::pair<std::uint16_t, std::uint8_t> key{match->MapId().RawUid(),
                                                       static_cast<std::uint8_t>(match->Mode())};
      // A linear search over a vector keeps the order of first appearance, which a sorted map
      // would lose. For one map and mode with locks 5, 3 and 3, the first 3 replaces the 5 and the
      // second 3 replaces the first, since only a strictly lower kept lock survives. A replacement
      // stays in the slot of the entry it replaces.
      auto it = std::find_if(kept.begin(), kept.end(), [&](const auto& entry) { return entry.first == key; });
      if (it == kept.end())
        kept.emplace_back(key, match);
      else if (!(it->second->LevelLock() < match->LevelLock()))
        it->second = match;
    }
    // Grouped by map first: the kept list is ordered by each map's first appearance, then mode.
    std::vector<std::uint16_t> maps;
    // Collects each map once: kept entries on maps A, B, A give the list A, B.
    for (const auto& entry : kept)
      if (std::find(maps.begin(), maps.end(), entry.first.first) == maps.end())
        maps.push_back(entry.first.first);
    // Walks the kept entries once per map, so A, B, A is added as A, A, B. The lock is clamped to
    // fit the byte key: 300 goes under 255, and a negative one under 0. The value 0 is passed
    // because a match has no upgrade level.
    for (std::uint16_t map : maps)
      for (const auto& entry : kept)
        if (entry.first.first == map)
          Add(items, static_cast<std::uint8_t>(std::clamp(entry.second->LevelLock(), 0, 255)),
              {EUnlockedItemType::MultiplayerMatch, entry.second->Type(), 0});
  }
  // Key 0 holds what is open from the start and so is never unlocked. It goes last because each
  // step above may add to it; erasing an absent key does nothing.
  items.erase(0);
  return items;
}

UnlockedItemsByKey PlayerProgressionWindow::CollectUnlockedItemsPerRanks() {
  UnlockedItemsByKey items;
  // Ranks unlock only weapons and equipment here; matches are collected by level alone.
  CollectWeaponsAndEquipment(items, true);
  items.erase(0);
  return items;
}

void PlayerProgressionWindow::Describe(Platform::ClassBuilder<PlayerProgressionWindow>& c) {
  c.Name("Korvane.View.UI.PlayerProgressionWindow").Base<Lumora::UI::UIWindow>();
}

// [SECTION] Unlock widget

void UnlockItemViewModel::Setup(const UnlockedItem& item) {
  // The item has to be stored before the rebind, because the bound getters read it.
  _unlockedItem = item;
  MakeBindReadyAndRebindAll();
}

Platform::Sprite* UnlockItemViewModel::WeaponIcon() const {
  const UIInfo* icons = Progression::Icons();
  // The widget binds the icons of all kinds at once, so each getter returns nothing for an item of
  // another kind.
  if (icons == nullptr || _unlockedItem.UnlockedItemType != EUnlockedItemType::Weapon) return nullptr;
  return icons->GetWeaponIcon(_unlockedItem.EntityType, TypeWeaponIcon::Renderer);
}
std::string UnlockItemViewModel::WeaponName() const {
  // A row not yet given its item holds no weapon either.
  if (_unlockedItem.UnlockedItemType != EUnlockedItemType::Weapon ||
      _unlockedItem.EntityType == GDI::EntityType::None)
    return {};
  return Progression::Localize(_unlockedItem.EntityType.LocalizeNameKey());
}
Platform::Sprite* UnlockItemViewModel::EquipmentIcon() const {
  const UIInfo* icons = Progression::Icons();
  if (icons == nullptr || _unlockedItem.UnlockedItemType != EUnlockedItemType::Equipment) return nullptr;
  // Levels count from 1 and icons from 0: level 3 asks for icon 2. The max keeps a value of 0 at
  // icon 0; without it, -1 would become 255 in the byte.
  return icons->GetEquipmentIcon(_unlockedItem.EntityType,
                                 static_cast<std::uint8_t>(std::max(0, _unlockedItem.Value - 1)));
}
std::int32_t UnlockItemViewModel::EquipmentLevel() const {
  return _unlockedItem.UnlockedItemType == EUnlockedItemType::Equipment ? _unlockedItem.Value : 0;
}
Platform::Sprite* UnlockItemViewModel::MapIcon() const {
  const UIInfo* icons = Progression::Icons();
  // The kind is checked before the lookup, so a weapon or equipment id is never looked up as a
  // match.
  const GDI::Matches::MatchInfo* match = _unlockedItem.UnlockedItemType == EUnlockedItemType::MultiplayerMatch
                                             ? MatchOf(_unlockedItem.EntityType)
                                             : nullptr;
  return icons != nullptr && match != nullptr ? icons->GetMatchIcon(match->MatchImage()) : nullptr;
}
Platform::Sprite* UnlockItemViewModel::MatchModeIcon() const {
  const UIInfo* icons = Progression::Icons();
  const GDI::Matches::MatchInfo* match = _unlockedItem.UnlockedItemType == EUnlockedItemType::MultiplayerMatch
                                             ? MatchOf(_unlockedItem.EntityType)
                                             : nullptr;
  return icons != nullptr && match != nullptr ? icons->GetGameModeIcon(match->Mode()) : nullptr;
}
std::string UnlockItemViewModel::ModeName() const {
  if (_unlockedItem.UnlockedItemType != EUnlockedItemType::MultiplayerMatch) return {};
  const GDI::Matches::MatchInfo* match = MatchOf(_unlockedItem.EntityType);
  return match != nullptr
             ? Progression::Localize(GDI::EGameModeExtensions::GetNameLocalizationKey(match->Mode()))
             : std::string();
}
std::string UnlockItemViewModel::MapName() const {
  if (_unlockedItem.UnlockedItemType != EUnlockedItemType::MultiplayerMatch) return {};
  const GDI::Matches::MatchInfo* match = MatchOf(_unlockedItem.EntityType);
  return match != nullptr ? Progression::Localize(match->MapId().LocalizeNameKey()) : std::string();
}

std::function<void(Lobby&, GDI::EntityType)>& UnlockItemViewModel::ArsenalOpener() {
  // One opener is shared by all widgets. It is returned by reference so that other code can assign
  // it, and it is empty until then.
  static std::function<void(Lobby&, GDI::EntityType)> opener;
  return opener;
}

void UnlockItemViewModel::GoToDetails() {
  switch (_unlockedItem.UnlockedItemType) {
    case EUnlockedItemType::Weapon:
    case EUnlockedItemType::Equipment: {
      auto* lobby = dynamic_cast<Lobby*>(GameView::Lobby());
      // Outside a lobby the click does nothing.
      if (lobby == nullptr) return;
      // An assigned opener takes precedence; otherwise the lobby's arsenal window is opened on the
      // item, if there is one.
      if (ArsenalOpener())
        ArsenalOpener()(*lobby, _unlockedItem.EntityType);
      else if (auto* arsenal = dynamic_cast<ArsenalWindow*>(lobby->ArsenalWindow()))
        arsenal->Open(_unlockedItem.EntityType, Lobby::EOpenType::Open);  // the window's own open data
      return;
    }
    // A match has no details to go to, but it needs its own case so as not to reach the throw
    // below.
    case EUnlockedItemType::MultiplayerMatch:
      return;
  }
  // Only a value outside the enum gets here, as each case returns.
  throw Lumora::ArgumentOutOfRangeException("UnlockedItemType");
}

void UnlockItemViewModel::Describe(Platform::ClassBuilder<UnlockItemViewModel>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  using U = UnlockItemViewModel;
  c.Name("Korvane.View.UI.UnlockItemViewModel")
      .Base<APropertyBindableBehaviour>()
      .Property("ItemType", &U::ItemType, bindable)
      .Property("WeaponIcon", &U::WeaponIcon, bindable)
      .Property("WeaponName", &U::WeaponName, bindable)
      .Property("EquipmentIcon", &U::EquipmentIcon, bindable)
      .Property("EquipmentLevel", &U::EquipmentLevel, bindable)
      .Property("MapIcon", &U::MapIcon, bindable)
      .Property("MatchModeIcon", &U::MatchModeIcon, bindable)
      .Property("ModeName", &U::ModeName, bindable)
      .Property("MapName", &U::MapName, bindable)
      .Method("GoToDetails", &U::GoToDetails, {"Callable"});
}

// [SECTION] Level-up and rank-up windows

Lobby* ProgressionRewardWindow::LobbyManager() {
  // Null when the window has no manager or its manager is not a lobby, so callers check it.
  return dynamic_cast<Lobby*>(Manager());
}

void ProgressionRewardWindow::Awake() {
  UIWindow::Awake();
  if (Platform::Animation* animation = _openAnimation.Get()) {
    // The listener holds an object reference instead of the raw pointer, so a clip that ends after
    // the window is gone finds null and does nothing.
    const Platform::ObjectRef<ProgressionRewardWindow> self(this);
    _animationListener = animation->AddClipEndListener([self](const std::string& clip) {
      ProgressionRewardWindow* window = self.Get();
      // The listener is told of each clip that ends on this animation, and only the opening one
      // may start the sound.
      if (window != nullptr && clip == window->_openAnimationClip) window->OnOpenAnimationFinish();
    });
  }
}

void ProgressionRewardWindow::OnDestroy() {
  // Uses the handle saved in Awake and runs before the base class tears down. With the animation
  // already gone there is nothing to detach from.
  if (Platform::Animation* animation = _openAnimation.Get())
    animation->RemoveClipEndListener(_animationListener);
  UIWindow::OnDestroy();
}

std::vector<LootItem> ProgressionRewardWindow::LootItemsEnumerator() {
  std::vector<LootItem> rows;
  // The health row comes before the loot, and it is there even when the loot is empty because the
  // early return follows it.
  if (WithHealthRow()) {
    const GDI::GDInfo* info = Progression::Info();
    const GDI::LevelsInfo* levels = info != nullptr ? info->Levels() : nullptr;
    // Without level data the row shows 0. Only the low 16 bits are passed on, so 70000 would read
    // 4464.
    const std::int32_t hp = levels != nullptr ? levels->HpAddPerLevel() : 0;
    rows.emplace_back(RewardType::HealthPoints, GDI::EntityType::None,
                      static_cast<std::int32_t>(hp & 0xFFFF));
  }
  if (_lootResult.IsEmpty()) return rows;
  Lobby* lobby = LobbyManager();
  for (const LootItem& item : _lootResult.NonEmptyItems()) {
    // A loot box becomes no row; its own info is opened instead, or it is left out when there is
    // no lobby. Building the list therefore has a side effect, and calling this twice for one
    // reward would open the info twice.
    if (item.Reward == RewardType::Lootbox) {
      if (lobby != nullptr) Progression::OpenLootInfo(*lobby, item);
      continue;
    }
    rows.push_back(item);
  }
  return rows;
}

void ProgressionRewardWindow::Show(bool fromHistory) {
  CustomUI::CustomScrollRect* scroll = _scroll.Get();
  Platform::RectTransform* content = scroll != nullptr ? scroll->content() : nullptr;
  // Puts the rows back at their start position before the window shows, so a scroll from an
  // earlier opening does not carry over.
  if (content != nullptr) content->anchoredPosition.x = RowsStartX;
  UIWindow::Show(fromHistory);
  if (Platform::Animation* animation = _openAnimation.Get()) animation->Play(_openAnimationClip);
  // The pointer form of any_cast gives null on another type instead of throwing, and the previous
  // loot then stays. This has to run before the refill below, which builds its rows from
  // _lootResult.
  if (const auto* reward = std::any_cast<Profile::Loot::LootReward>(&HistoryData())) _lootResult = *reward;
  if (content != nullptr && _rewardPrefab.Get() != nullptr)
    Lumora::UI::AnItemsPanel::RefillItems(*content->transform(), *_rewardPrefab.Get(), LootItemsEnumerator(),
                                          [](Lumora::Binding::BindableDataStore& row, const LootItem& item) {
                                            Progression::SetupRewardRow(row.gameObject(), item);
                                          });
  // Comes after the loot is stored and the rows are filled, so the bindings see the new state.
  WindowRebindAll();
  // The header is a separate component with bindings of its own, and a window may lack it.
  if (auto* header = gameObject()->GetComponent<WindowHeaderViewModel>()) header->MakeBindReadyAndRebindAll();
}

void ProgressionRewardWindow::OnOpenAnimationFinish() {
  // Stops at the first money item, so a reward with both soft and hard money plays one sound, and
  // one without money plays none.
  for (const LootItem& item : _lootResult.NonEmptyItems()) {
    // The kind is tested first, since Resource() is meant for resource items.
    if (item.Reward != RewardType::Resource) continue;
    const GDI::EResource resource = item.Resource();
    if (resource != GDI::EResource::MoneySoft && resource != GDI::EResource::MoneyHard &&
        resource != GDI::EResource::MoneyWexel)
      continue;
    // Counted even when there is no game view to play the sound.
    ++_coinsSounds;
    if (GameView* view = GameView::Ref()) view->GetCoins.PlaySimple(this);
    return;
  }
}

void ProgressionRewardWindow::Describe(Platform::ClassBuilder<ProgressionRewardWindow>& c) {
  using W = ProgressionRewardWindow;
  c.Name("Korvane.View.UI.ProgressionRewardWindow")
      .Base<Lumora::UI::UIWindow>()
      .Abstract()
      .Field("_openAnimation", &W::_openAnimation)
      .Field("_openAnimationClip", &W::_openAnimationClip)
      .Field("_scroll", &W::_scroll)
      .Field("_rewardPrefab", &W::_rewardPrefab)
      .Method("OnOpenAnimationFinish", &W::OnOpenAnimationFinish, {"Callable"});
}

Lumora::UI::UIManager::WindowHandle LevelUpWindow::Open(const Profile::Loot::LootReward& reward) {
  Lumora::UI::UIManager* manager = Manager();
  // The reward goes along as the open data and must stay a LootReward, the type Show looks for.
  // Without a manager nothing opens and the handle is empty.
  return manager != nullptr ? manager->Open(*this, reward) : Lumora::UI::UIManager::WindowHandle{};
}
std::int32_t LevelUpWindow::Level() const {
  const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
  // The level is read from the profile at bind time, not from the reward, so the profile must
  // already hold the new level when the window shows.
  return profile != nullptr ? profile->Stats().Level() : 0;
}
void LevelUpWindow::Describe(Platform::ClassBuilder<LevelUpWindow>& c) {
  c.Name("Korvane.View.UI.LevelUpWindow")
      .Base<ProgressionRewardWindow>()
      .Property("Level", &LevelUpWindow::Level, {"Bindable"});
}

Lumora::UI::UIManager::WindowHandle RankUpWindow::Open(const Profile::Loot::LootReward& reward) {
  Lumora::UI::UIManager* manager = Manager();
  // Works as in LevelUpWindow: Show finds the reward by its type.
  return manager != nullptr ? manager->Open(*this, reward) : Lumora::UI::UIManager::WindowHandle{};
}
std::int32_t RankUpWindow::Rank() const {
  const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
  // A missing profile gives rank 0, which both icon getters then use.
  return profile != nullptr ? profile->Stats().Rank() : 0;
}
Platform::Sprite* RankUpWindow::NewRank() const {
  const UIInfo* icons = Progression::Icons();
  return icons != nullptr ? icons->GetRankIcon(Rank()) : nullptr;
}
Platform::Sprite* RankUpWindow::OldRank() const {
  const UIInfo* icons = Progression::Icons();
  // The old rank is taken to be one below the current one: at rank 5 it shows icon 4. At rank 0
  // the max keeps the index at 0, so both icons are the same.
  return icons != nullptr ? icons->GetRankIcon(std::max(0, Rank() - 1)) : nullptr;
}
void RankUpWindow::Describe(Platform::ClassBuilder<RankUpWindow>& c) {
  using W = RankUpWindow;
  c.Name("Korvane.View.UI.RankUpWindow")
      .Base<ProgressionRewardWindow>()
      .Property("Rank", &W::Rank, {"Bindable"})
      .Property("NewRank", &W::NewRank, {"Bindable"})
      .Property("OldRank", &W::OldRank, {"Bindable"});
}

}  // namespace Korvane::View::UI
