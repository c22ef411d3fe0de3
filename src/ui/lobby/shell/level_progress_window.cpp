// The level progress screen and its ladder entries; see level_progress_window.h. Main thread only.
#include "ui/lobby/shell/level_progress_window.h"

#include <algorithm>
#include <cmath>

#include "core/battle_data.h"
#include "core/common_game.h"
#include "core/game_settings.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "game/client_game.h"
#include "game/game_view.h"
#include "gamedata/battle_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/levels_info.h"
#include "gamedata/owned_items.h"
#include "gamedata/small_settings.h"
#include "gamedata/weapon_info.h"
#include "gamedata/weapon_stats.h"
#include "network/network_manager.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_root.h"
#include "ui/lobby/shell/match_group_window.h"
#include "ui/lobby/shell/match_setting_view_model.h"
#include "ui/lobby/shell/progression_support.h"
#include "ui/lobby/shell/window_header_view_model.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/widgets/items_panel.h"

namespace Korvane::View::UI {

using Lumora::Utils::Logger::Debug;
using Store = Profile::Store::PlayerProfile;

namespace {

// Null until both the game data and its levels section are there. Each caller in this file checks
// for that and falls back to a fixed value.
const GDI::LevelsInfo* Levels() {
  const GDI::GDInfo* info = Progression::Info();
  return info != nullptr ? info->Levels() : nullptr;
}

// Works out the equipped weapon's stats anew on each call. A missing profile, weapons section or
// weapon gives an empty result, which the damage, rate, zoom and range getters below turn into 0.
std::optional<GDI::WeaponStats> EquippedStats() {
  const Store* profile = LobbyRoot::ProfileCache();
  const GDI::GDInfo* info = Progression::Info();
  const GDI::WeaponsGdInfoSection* weapons = info != nullptr ? info->Weapons() : nullptr;
  if (profile == nullptr || weapons == nullptr) return std::nullopt;
  // The lookup by equipped index and the stats calculation both sit inside the try, so a standard
  // exception from either is logged and reads as "no weapon" instead of escaping into the binding
  // that asked for the value.
  try {
    const GDI::WeaponItem weapon =
        profile->Arsenal().GetWeaponItem(profile->Characters().EquippedWeaponIndex);
    if (!weapon.Exists()) return std::nullopt;
    return weapon.GetStats(*weapons->WeaponMainStatsCoeffs, weapons->ModulesPercents);
  } catch (const std::exception& error) {
    Debug::LogWarning(std::string("[LevelProgressViewModel] - no equipped weapon: ") + error.what());
    return std::nullopt;
  }
}

}  // namespace

// [SECTION] Window: experience

Lobby* LevelProgressWindow::LobbyManager() {
  // Null when there is no manager or when it is not a Lobby, so callers test the result before
  // using it.
  return dynamic_cast<Lobby*>(Manager());
}

std::int32_t LevelProgressWindow::ProgressPercent(std::uint32_t xp, std::uint32_t levelStart,
                                                  std::uint32_t nextLevel) {
  // Also keeps the division below from having a zero or negative span.
  if (nextLevel <= levelStart) return 100;
  // Both operands become doubles before the subtraction: in unsigned arithmetic an xp below the
  // level's start would wrap to a huge value, while here it goes negative and is clamped to 0.
  const double fraction =
      (static_cast<double>(xp) - levelStart) / (static_cast<double>(nextLevel) - levelStart);
  // The cast cuts the fraction off. With a level from 1000 to 3000, an xp of 1500 gives 25 and
  // 2990 gives 99, so 100 appears only once the next threshold is reached.
  return static_cast<std::int32_t>(std::clamp(fraction, 0.0, 1.0) * 100.0);
}

std::string LevelProgressWindow::Experience() const {
  const Store* profile = LobbyRoot::ProfileCache();
  const GDI::LevelsInfo* levels = Levels();
  if (profile == nullptr || levels == nullptr) return "EXP: 0/0";
  // Within the level, as the percent beside it: the total over the missing experience would disagree
  // with it (and reads past 100%).
  const std::int32_t level = profile->Stats().Level();
  // A negative threshold counts as 0. With thresholds 1000 and 3000 and a total of 1500, the text
  // becomes "EXP: 500/2000".
  const std::int64_t from = std::max(0, levels->GetExperience(level));
  // The end is never below the start, so a level without a higher next threshold reads "EXP: 0/0"
  // and the clamp below keeps its bounds in order.
  const std::int64_t to = std::max<std::int64_t>(from, levels->GetExperience(level + 1));
  const std::int64_t gained = std::clamp<std::int64_t>(profile->Stats().Xp() - from, 0, to - from);
  return Lumora::StringFormat("EXP: {0}/{1}", gained, to - from);
}

// Gives the bare number without a percent sign; LevelProgressPercentWithText adds the sign and the
// caption. Negative thresholds are raised to 0 before the cast to unsigned, where they would
// otherwise turn into huge values.
std::string LevelProgressWindow::LevelProgressPercent() const {
  const Store* profile = LobbyRoot::ProfileCache();
  const GDI::LevelsInfo* levels = Levels();
  if (profile == nullptr || levels == nullptr) return "0";
  const std::int32_t level = profile->Stats().Level();
  // Within the level, as the header: the total over the missing experience would show thousands.
  const std::int32_t percent = ProgressPercent(
      profile->Stats().Xp(), static_cast<std::uint32_t>(std::max(0, levels->GetExperience(level))),
      static_cast<std::uint32_t>(std::max(0, levels->GetExperience(level + 1))));
  return Lumora::StringFormat("{0}", percent);
}

std::string LevelProgressWindow::LevelProgressPercentWithText() const {
  return "LEVEL PROGRESS: " + LevelProgressPercent() + "%";
}

// Takes the same two thresholds as the percent text but leaves the scaling to the header's
// DeltaNorm, so that the two bars agree. Missing data leaves the slider at 0.
float LevelProgressWindow::SliderLevelProgress() const {
  const Store* profile = LobbyRoot::ProfileCache();
  const GDI::LevelsInfo* levels = Levels();
  if (profile == nullptr || levels == nullptr) return 0.0f;
  const std::int32_t level = profile->Stats().Level();
  return WindowHeaderViewModel::DeltaNorm(profile->Stats().Xp(), levels->GetExperience(level),
                                          levels->GetExperience(level + 1));
}

// [SECTION] Window: ladder and tiers

Lumora::Binding::Collection LevelProgressWindow::Variants() {
  // Each build of the ladder builds its tier buttons anew (a show binds the window twice): kept ones
  // would pile up, two buttons a tier, with stale positions.
  MatchVariants::ClearButtons(_gameModesButtonsContainer.Get(), _gameModeButtonPrefab.Get());
  // Emptied together with the buttons, because a button's index is matched against this list and
  // both have to start again from 0.
  _groupsItemIndex.clear();
  // Kept in a member because the collection items carry only the level; the entry callback looks
  // up the unlocked things here when a widget is filled.
  _ladder = PlayerProgressionWindow::CollectUnlockedItemsPerLevels();
  std::vector<Lumora::Binding::CollectionItem> items;
  for (const auto& [level, unlocked] : _ladder) items.emplace_back(static_cast<std::int64_t>(level));
  // The callbacks outlive this call, so they hold a reference to the window and test it each time
  // instead of capturing a bare pointer.
  const Platform::ObjectRef<LevelProgressWindow> self(this);
  return Lumora::Binding::Collection(
      std::move(items),
      [self](Platform::GameObject& widget, const Lumora::Binding::CollectionItem& item, bool, int) {
        LevelProgressWindow* window = self.Get();
        auto* entry = widget.GetComponent<LevelProgressViewModel>();
        if (window == nullptr || entry == nullptr) return;
        const auto level = static_cast<std::uint8_t>(item.Integer());
        const auto it = window->_ladder.find(level);
        // A level no longer in the ladder still goes through Setup with an empty list, which hides
        // the slots a widget may have shown before.
        entry->Setup(level, it != window->_ladder.end() ? it->second : std::vector<UnlockedItem>{});
      },
      [](const Lumora::Binding::GroupInjectorArgs& args) {
        // The tier is the whole quotient by 15: levels up to 14 are tier 0, 15 to 29 tier 1. A
        // header goes before the first item and wherever the quotient differs from the previous
        // item's, as between 14 and 15. Only neighbours are compared, so the levels of one tier
        // have to be adjacent.
        const std::int64_t level = args.Item.Integer();
        if (args.Previous == nullptr || args.Previous->Integer() / LevelsPerTier != level / LevelsPerTier)
          args.InsertGroup(0, args.Item);
      },
      [self](Platform::GameObject& header, const Lumora::Binding::CollectionItem&) {
        if (LevelProgressWindow* window = self.Get()) window->SetupTier(header);
      });
}

// Runs for each tier header as it is filled: it names the header and adds the tier's tab button,
// tying the button to the ladder position just after the header.
void LevelProgressWindow::SetupTier(Platform::GameObject& header) {
  if (auto* store = header.GetComponent<Lumora::Binding::BindableDataStore>()) {
    store->SetValue("Name", "Tier");
    store->MakeBindReadyAndRebindAll();
  }
  Platform::Transform* container = _gameModesButtonsContainer.Get();
  Lumora::Binding::BindableDataStore* prefab = _gameModeButtonPrefab.Get();
  if (container == nullptr || prefab == nullptr) return;
  // Read before the button is added, so the first button in an empty container gets 0. The
  // container should hold nothing but tier buttons, or this number drifts from the button's place
  // in _groupsItemIndex.
  const std::int32_t buttonIndex = container->childCount();
  // Sibling positions count the headers as well as the entries: a header at position 4 has its
  // tier's first entry at 5. The selection check and the centring on a click both use this
  // position, not the level.
  const std::int32_t firstEntry = header.transform().GetSiblingIndex() + 1;
  const Platform::ObjectRef<LevelProgressWindow> self(this);
  Lumora::UI::AnItemsPanel::FillItem(
      container, prefab, firstEntry,
      [self, buttonIndex](Lumora::Binding::BindableDataStore& button, const std::int32_t& entry) {
        LevelProgressWindow* window = self.Get();
        if (window == nullptr) return;
        window->_groupsItemIndex.push_back(entry);
        button.SetValue("Icon", std::int32_t{1});
        button.SetValue("Title", std::int32_t{1});
        // A getter instead of a stored flag, so the highlight is worked out from the scroll's
        // current item when the binding reads it.
        button.SetValue("IsSelected", Lumora::Binding::BindableDataStore::BoolGetter(
                                          [self, buttonIndex](Lumora::Binding::BindableDataStore&) {
                                            LevelProgressWindow* w = self.Get();
                                            return w != nullptr && w->IsSelectedGroup(buttonIndex);
                                          }));
        button.Click = [self, entry](Lumora::Binding::BindableDataStore&) {
          if (LevelProgressWindow* w = self.Get())
            if (CustomUI::CustomScrollRect* scroll = w->_scrollVariants.Get())
              scroll->SetCenteringTarget(entry);
        };
      });
}

// Without a scroll no tab counts as selected.
bool LevelProgressWindow::IsSelectedGroup(std::int32_t indexGroup) const {
  const CustomUI::CustomScrollRect* scroll = _scrollVariants.Get();
  return scroll != nullptr &&
         MatchVariants::IsSelectedGroup(scroll->CurrentItem(), _groupsItemIndex, indexGroup);
}

// [SECTION] Window: operations and lifecycle

void LevelProgressWindow::Open(const GDI::Matches::MatchGroupInfo* matchGroup) {
  // The match group travels as the window's history data, and Show takes it out again.
  if (Lumora::UI::UIManager* manager = Manager()) manager->Open(*this, matchGroup);
}

void LevelProgressWindow::GoToLootboxes() {
  if (Lobby* lobby = LobbyManager()) lobby->OpenWindow(lobby->LootWindow());
  if (ChoosePopupView* popup = _notAvaliableLootboxSlots.Get()) popup->Close();
}

void LevelProgressWindow::Show(bool fromHistory) {
  // The pointer form of any_cast gives null on a mismatch instead of throwing. The stored type
  // must be exactly this pointer to const; empty or other data leaves the window without a group.
  const auto* group = std::any_cast<const GDI::Matches::MatchGroupInfo*>(&HistoryData());
  _matchGroup = group != nullptr ? *group : nullptr;
  // Comes after the group is stored, so that bound members see the new one, and before the
  // selection is restored, which needs the ladder built.
  WindowRebindAll();
  UIWindow::Show(fromHistory);
  Platform::Task<void> selection =
      MatchVariants::RestoreSelection(_scrollVariants, ScrollToEvent(), _selectedVariant);
  (void)selection;
  // The token doubles as a "subscribed" mark: a second Show without a Hide in between does not add
  // a second listener.
  if (CustomUI::CustomScrollRect* scroll = _scrollVariants.Get(); scroll != nullptr && !_selectionToken) {
    const Platform::ObjectRef<LevelProgressWindow> self(this);
    _selectionToken = scroll->onSelectedItemChange.AddListener([self](int index) {
      LevelProgressWindow* window = self.Get();
      if (window == nullptr) return;
      // The member serves the next Show of this window, the setting keeps the index beyond it.
      // Without settings only the member changes.
      window->_selectedVariant = index;
      if (Common::Engine::GameSettings* settings = Common::Engine::Game::Settings())
        settings->SelectedBattleVar.Set(index);
    });
  }
}

void LevelProgressWindow::Hide(bool toHistory) {
  UIWindow::Hide(toHistory);
  if (CustomUI::CustomScrollRect* scroll = _scrollVariants.Get(); scroll != nullptr && _selectionToken)
    scroll->onSelectedItemChange.RemoveListener(*_selectionToken);
  // Cleared even when the scroll is gone, so that the next Show subscribes again.
  _selectionToken.reset();
}

// Called from both OnDisable and OnDestroy, so it has to cope with a missing lobby and with being
// run twice.
void LevelProgressWindow::ReleaseBlackout() {
  if (Lobby* lobby = LobbyManager()) GameView::DisableBlackout(lobby->TicketBlackout, 0.0f);
}

void LevelProgressWindow::OnDisable() {
  UIWindow::OnDisable();
  ReleaseBlackout();
}

void LevelProgressWindow::OnDestroy() {
  ReleaseBlackout();
  UIWindow::OnDestroy();
}

void LevelProgressWindow::Describe(Platform::ClassBuilder<LevelProgressWindow>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  using W = LevelProgressWindow;
  // The strings are the names under which the scene's fields and bindings find the members. They
  // are independent of the C++ identifiers: renaming a member must leave its string alone unless
  // the scene changes with it.
  c.Name("Korvane.View.UI.LevelProgressWindow")
      .Base<Lumora::UI::UIWindow>()
      .Field("_scrollVariants", &W::_scrollVariants)
      .Field("_gameModesButtonsContainer", &W::_gameModesButtonsContainer)
      .Field("_gameModeButtonPrefab", &W::_gameModeButtonPrefab)
      .Field("_notAvaliableLootboxSlots", &W::_notAvaliableLootboxSlots)
      .Property("Experience", &W::Experience, bindable)
      .Property("LevelProgressPercent", &W::LevelProgressPercent, bindable)
      .Property("LevelProgressPercentWithText", &W::LevelProgressPercentWithText, bindable)
      .Property("SliderLevelProgress", &W::SliderLevelProgress, bindable)
      .Property("HasLeaderboard", &W::HasLeaderboard, bindable)
      .Method("Variants", &W::Variants, bindable)
      .Method("IsSelectedGroup", &W::IsSelectedGroup, bindable)
      .Method("GoToLootboxes", &W::GoToLootboxes, callable)
      .Method("OpenLeaderboard", &W::OpenLeaderboard, callable);
}

// [SECTION] Ladder entry

std::vector<std::size_t> LevelProgressViewModel::SlotPattern(std::size_t count) {
  // Item i goes into the slot named at place i: four items fill slots 0, 2, 3 and 4 and leave slot
  // 1 hidden. A count of 0 would also take the default, so Setup asks only when there are items.
  switch (count) {
    case 1:
      return {1};
    case 2:
      return {3, 4};
    case 3:
      return {0, 1, 2};
    case 4:
      return {0, 2, 3, 4};
    default:
      return {0, 1, 2, 3, 4};
  }
}

// Fills the whole entry from scratch, so one widget can be set up repeatedly for different levels:
// rows first, then all slots hidden, then the needed ones shown, and the rebinding last.
void LevelProgressViewModel::Setup(std::uint8_t level, const std::vector<UnlockedItem>& items) {
  _level = level;
  const GDI::LevelsInfo* levels = Levels();
  const std::int32_t health = levels != nullptr ? levels->GetHealth(level) : 0;
  // Only the low 16 bits of the health go into the reward, so amounts up to 65535 pass unchanged.
  // Without level data the row gets 0.
  Progression::SetupRewardRow(_health.Get(), GDI::Loot::LootItem(GDI::Loot::RewardType::HealthPoints,
                                                                 GDI::EntityType::None, health & 0xFFFF));
  GDI::Loot::LootItem box;
  // The check for an empty table also protects the size minus one below, which would wrap around
  // in unsigned arithmetic. Without a table the row gets a default item.
  if (levels != nullptr && !levels->_perTierXpMultipliers.empty()) {
    // A tier past the table takes the last box.
    const std::size_t tier = std::min<std::size_t>(level / LevelProgressWindow::LevelsPerTier,
                                                   levels->_perTierXpMultipliers.size() - 1);
    // With a table of three tiers, level 50 gives 50 / 15 = 3, which is limited to index 2.
    box = levels->GetCommonBox(static_cast<std::uint8_t>(tier));
  }
  Progression::SetupRewardRow(_box.Get(), box);
  for (const auto& slot : _unlockItemViewModels)
    if (UnlockItemViewModel* view = slot.Get()) view->gameObject()->SetActive(false);
  if (!items.empty()) {
    // Too many items are only logged; the pattern ends at five, so the first five are shown and
    // the rest left out.
    if (items.size() > Slots) Debug::LogError("[LevelProgressViewModel] - Setup: ");
    const std::vector<std::size_t> pattern = SlotPattern(items.size());
    for (std::size_t i = 0; i < pattern.size() && i < items.size(); ++i) {
      // Fewer slots in the scene than the pattern names: fill those that exist.
      if (pattern[i] >= _unlockItemViewModels.size()) continue;
      UnlockItemViewModel* view = _unlockItemViewModels[pattern[i]].Get();
      // An unset slot loses its item; the item does not move on to another slot.
      if (view == nullptr) continue;
      view->gameObject()->SetActive(true);
      view->Setup(items[i]);
    }
  }
  MakeBindReadyAndRebindAll();
}

MatchSettingNotificationKey LevelProgressViewModel::BattleVariantNotificationKey() const {
  return MatchSettingViewModel::NotificationKeyOf(_battleVariant);
}

std::string LevelProgressViewModel::OnlineCount() const {
  return LobbyRoot::IsOnline() ? WindowHeaderViewModel::FormatOnlineCount(0) : std::string("-");
}
bool LevelProgressViewModel::ShowIntensity() const {
  return Progression::Toggles().Match_Intensities;
}
bool LevelProgressViewModel::IsShowOnlineCounter() const {
  return LobbyRoot::IsOnline();
}
std::int32_t LevelProgressViewModel::DamageValue() const {
  const auto stats = EquippedStats();
  return stats ? stats->Damage() : 0;
}
std::int32_t LevelProgressViewModel::ArmorValue() const {
  const Store* profile = LobbyRoot::ProfileCache();
  if (profile == nullptr) return 0;
  // The total comes from battle character data built anew on each read; a standard exception while
  // building it is logged and shown as 0.
  try {
    return profile->ConstructBattleCharacterData().TotalArmorValue();
  } catch (const std::exception& error) {
    Debug::LogWarning(std::string("[LevelProgressViewModel] - ArmorValue: ") + error.what());
    return 0;
  }
}
std::int32_t LevelProgressViewModel::DamagePerSecond() const {
  const auto stats = EquippedStats();
  if (!stats || stats->RateOfFire() <= 0.0f) return 0;  // no shots a minute: no rate
  // 60 over the rate is the seconds per shot: 50 damage at 120 shots a minute is 50 / 0.5 = 100.
  // In the default rounding mode halves go to the even number, so 12.5 becomes 12.
  return static_cast<std::int32_t>(
      std::nearbyint(static_cast<float>(stats->Damage()) / (60.0f / stats->RateOfFire())));
}
std::int32_t LevelProgressViewModel::Zoom() const {
  const auto stats = EquippedStats();
  return stats ? stats->MaxZoom() : 0;
}
std::int32_t LevelProgressViewModel::Range() const {
  const auto stats = EquippedStats();
  return stats ? stats->OptimalRange() : 0;
}

// Takes as the yardstick the arsenal weapon with the highest access lock the player's level has
// reached, and computes its damage rate at the second body level, whatever level the player's own
// copy has. At level 12, with locks of 5, 10 and 15, the weapon with lock 10 is used.
std::int32_t LevelProgressViewModel::RecommendedDamagePerSecond() const {
  const Store* profile = LobbyRoot::ProfileCache();
  if (profile == nullptr) return 0;
  const std::int32_t level = profile->Stats().Level();
  const GDI::ShootTypeInfo* best = nullptr;
  // Below a lock of 0, so a weapon with that lock can still be chosen.
  std::int32_t bestLock = -1;
  for (const GDI::WeaponItem& weapon : profile->Arsenal().GetAllWeapons(false)) {
    if (!weapon.Exists() || weapon.IsTempWeapon()) continue;
    const auto* info = weapon.Type().TypedInfo<GDI::ShootTypeInfo>();
    // The lock and later the damage are read from body entry 1, so at least two entries are
    // required. Weapons opened by rank are passed over.
    if (info == nullptr || info->AccessByRank || info->BodyLevels.size() < 2) continue;
    const std::int32_t lock = info->BodyLevels[1].AccessLock;
    if (level < lock) continue;
    if (lock >= bestLock) {  // the highest lock; on ties the last in arsenal order
      best = info;
      bestLock = lock;
    }
  }
  // The 0 returned here means "no recommendation" to ColorState, which then stays at state 0.
  if (best == nullptr) {
    Debug::LogError("max available weapon not found");
    return 0;
  }
  const auto& body = best->BodyLevels[1];
  // The times are in milliseconds: a UseTime of 300 and a BoltTime of 200 make 0.5 seconds, so 40
  // damage gives 80 a second.
  const double seconds = (static_cast<double>(body.UseTime) + body.BoltTime) / 1000.0;
  if (seconds <= 0.0) return 0;
  return static_cast<std::int32_t>(std::nearbyint(body.Damage / seconds));
}

std::int32_t LevelProgressViewModel::ColorState(std::int32_t dps, std::int32_t recommended,
                                                std::int32_t yellow, std::int32_t red) {
  // Also avoids dividing by zero below.
  if (recommended == 0) return 0;
  // The percentage by which dps falls short: 70 against 100 is 30, which with thresholds of 20 and
  // 50 gives state 1. A dps above the recommendation makes it negative.
  const auto shortfall = static_cast<std::int32_t>(
      std::nearbyint((1.0 - static_cast<double>(dps) / static_cast<double>(recommended)) * 100.0));
  // Red is tested first, since a shortfall past the red threshold normally passes the yellow one
  // too.
  if (shortfall >= red) return 2;
  return shortfall >= yellow ? 1 : 0;
}

// Without an equipped weapon the actual rate is 0, so any recommendation above 0 counts as a
// shortfall of 100 percent. Missing battle data gives state 0.
std::int32_t LevelProgressViewModel::RecommendedDamagePerSecondColorState() const {
  const GDI::GDInfo* info = Progression::Info();
  const GDI::BattleInfo* battle = info != nullptr ? info->BattleInfo() : nullptr;
  if (battle == nullptr) return 0;
  return ColorState(DamagePerSecond(), RecommendedDamagePerSecond(), battle->YellowThresholdPercent,
                    battle->RedThresholdPercent);
}

void LevelProgressViewModel::Describe(Platform::ClassBuilder<LevelProgressViewModel>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  using V = LevelProgressViewModel;
  // Only the three scene fields are registered; the level and the variant stay private to the
  // code. The property strings have to match the names used in the scene's bindings.
  c.Name("Korvane.View.UI.LevelProgressViewModel")
      .Base<APropertyBindableBehaviour>()
      .Field("_health", &V::_health)
      .Field("_box", &V::_box)
      .Field("_unlockItemViewModels", &V::_unlockItemViewModels)
      .Property("StarsCount", &V::StarsCount, bindable)
      .Property("BattleVariantNotificationKey", &V::BattleVariantNotificationKey, bindable)
      .Property("BattleComplexity", &V::BattleComplexity, bindable)
      .Property("DifficultyState", &V::DifficultyState, bindable)
      .Property("ContentSize", &V::ContentSize, bindable)
      .Property("PrecentComplete", &V::PrecentComplete, bindable)
      .Property("LoadedSize", &V::LoadedSize, bindable)
      .Property("MapName", &V::MapName, bindable)
      .Property("OnlineCount", &V::OnlineCount, bindable)
      .Property("ShowIntensity", &V::ShowIntensity, bindable)
      .Property("IsShowOnlineCounter", &V::IsShowOnlineCounter, bindable)
      .Property("DamageValue", &V::DamageValue, bindable)
      .Property("ArmorValue", &V::ArmorValue, bindable)
      .Property("DamagePerSecond", &V::DamagePerSecond, bindable)
      .Property("RecommendedDamagePerSecond", &V::RecommendedDamagePerSecond, bindable)
      .Property("RecommendedDamagePerSecondColorState", &V::RecommendedDamagePerSecondColorState, bindable)
      .Property("Zoom", &V::Zoom, bindable)
      .Property("Range", &V::Range, bindable)
      .Method("OnLoadButtonClick", &V::OnLoadButtonClick, {"Callable"});
}

}  // namespace Korvane::View::UI
