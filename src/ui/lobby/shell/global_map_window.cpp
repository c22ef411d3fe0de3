// The global map and its tabs; see global_map_window.h. Main thread only.
#include "ui/lobby/shell/global_map_window.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "core/common_game.h"
#include "core/state_manager.h"
#include "framework/logger.h"
#include "game/client_game.h"
#include "game/game_view.h"
#include "game/icons/ui_info.h"
#include "gamedata/game_modes.h"
#include "gamedata/gd_info.h"
#include "gamedata/levels_info.h"
#include "gamedata/map_info.h"
#include "gamedata/quests_info.h"
#include "gamedata/ranks_info.h"
#include "gamedata/small_settings.h"
#include "network/network_manager.h"
#include "platform/preferences.h"
#include "platform/tween.h"
#include "platform/type_catalogue.h"
#include "platform/ui_widgets.h"
#include "profile/server/match_maker_cache.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "ui/lobby/shell/contracts_window.h"
#include "ui/lobby/shell/control_centre_window.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_root.h"
#include "ui/lobby/shell/match_setting_view_model.h"
#include "ui/lobby/shell/progression_support.h"
#include "ui/lobby/shell/window_header_view_model.h"
#include "uikit/binding/bindable_data_store.h"

namespace Korvane::View::UI {

using Lumora::Utils::Logger::Debug;
using Store = Profile::Store::PlayerProfile;
using EMapAppearance = GDI::Matches::MatchInfo::EMapAppearance;
using Setting = GameSpecific::GDI::Matches::BattleMatchSetting;

namespace {

// Answers what the map screen shows about locations, matches and progress, and turns its buttons
// into a chosen tab, another lobby window or a started match. The window keeps the selected tab
// and progression keys in shared statics and the chosen map in the preferences; a selection writes
// there first and then rebinds, and the rebind fills just the tab that is selected. The match tab
// orders the location's matches, remembers a position per map and runs a press of Play as a
// coroutine that may stop at warnings. A second coroutine, restarted by each Show, watches the
// selected match and fades between the day and night pictures. Missing profile or design data
// reads as level 0, lock 0 or an empty list, so the screen still draws.
std::int32_t PlayerLevel() {
  const Store* profile = LobbyRoot::ProfileCache();
  return profile != nullptr ? profile->Stats().Level() : 0;
}

// A match without settings counts as lock 0 and its own LevelLock is not asked, so it is open to
// every player.
std::int32_t LockOf(const GDI::Matches::MatchInfo& match) {
  return match.GetMatchSettings().empty() ? 0 : match.LevelLock();
}

bool Locked(const GDI::Matches::MatchInfo& match) {
  return PlayerLevel() < LockOf(match);
}

// The appearance comes from the match maker's list. A match that is not listed, or a cache that is
// not there, gives Day.
EMapAppearance ListedAppearance(GDI::EntityType match) {
  if (const Profile::MatchMakerCache* cache = LobbyRoot::MatchMakerCache())
    for (const auto& entry : cache->MatchesEnvironment())
      if (entry.Match == match) return entry.Appearance;
  return EMapAppearance::Day;
}

// Reads one field of the level locks through the given function. Without design data the answer is
// 0, and since a lock means "level below this number", nothing is locked then.
template <class F>
std::int32_t LockLevel(F read) {
  const GDI::GDInfo* info = Progression::Info();
  const GDI::UILevelLocks* locks = info != nullptr ? info->UILevelLocks() : nullptr;
  return locks != nullptr ? read(*locks) : 0;
}

// A shared sprite that does not own the catalogue's picture.
Lumora::Binding::SpriteHandle Borrowed(Platform::Sprite* sprite) {
  // Aliasing an empty owner gives a handle with no reference count, so dropping the last copy
  // deletes nothing. The picture therefore has to outlive the handles made from it.
  return Lumora::Binding::SpriteHandle(std::shared_ptr<void>(), sprite);
}

}  // namespace

// [SECTION] Locations

const GDI::MapInfo* MapLocations::MapOf(std::int32_t index) {
  // Null stands for every way of having no map: an index outside the range, the NoMap mark itself,
  // or design data that is not loaded. Callers test the pointer and need no range check of their
  // own.
  const GDI::GDInfo* info = Progression::Info();
  if (index < 0 || index >= NoMap || info == nullptr || info->Maps() == nullptr) return nullptr;
  return info->Maps()->Get<GDI::MapInfo>(GDI::EntityTypes::GetMapType(static_cast<std::uint8_t>(index)));
}

std::vector<const GDI::Matches::MatchInfo*> MapLocations::MatchesOf(std::int32_t index) {
  std::vector<const GDI::Matches::MatchInfo*> matches;
  const GDI::Matches::MatchGroupInfo* group = GDI::MatchesGdInfoSection::MultiplayerGroup();
  // The upper bound protects the cast below: 256 would become 0 and return the matches of another
  // location.
  if (group == nullptr || index < 0 || index > 255) return matches;
  const GDI::EntityType map = GDI::EntityTypes::GetMapType(static_cast<std::uint8_t>(index));
  for (const GDI::Matches::MatchInfo* match : group->GetMatches())
    if (match != nullptr && match->MapId() == map) matches.push_back(match);
  return matches;
}

// A location opens with its easiest match, so its lock is the lowest among them. With matches
// locked at 5, 3 and 8 the result is 3: a player of level 2 finds the location locked, one of
// level 3 does not.
std::int32_t MapLocations::MapLockedLevel(std::int32_t index) {
  const std::vector<const GDI::Matches::MatchInfo*> matches = MatchesOf(index);
  if (matches.empty()) return 0;  // a location without matches is not locked
  std::int32_t lowest = LockOf(*matches.front());
  for (const GDI::Matches::MatchInfo* match : matches) lowest = std::min(lowest, LockOf(*match));
  return lowest;
}

bool MapLocations::IsMapLocked(std::int32_t index) {
  return PlayerLevel() < MapLockedLevel(index);
}

// The share of the reward line that the player's score has covered: a score of 30 on a line of 120
// gives 0.25. A location whose contract group or pack cannot be read ends in the catch with a
// warning and 0, so one bad entry does not break the binding of the whole window.
float MapLocations::MapContractsProgress(std::int32_t index) {
  const Store* profile = LobbyRoot::ProfileCache();
  const GDI::GDInfo* info = Progression::Info();
  const GDI::Quests::QuestsInfo* quests = info != nullptr ? info->Quests() : nullptr;
  if (profile == nullptr || quests == nullptr || index < 0 || index > 255) return 0.0f;
  try {
    const GDI::Quests::EQuestGroup group =
        GDI::MapsGdInfoSection::GetGroup(GDI::EntityTypes::GetMapType(static_cast<std::uint8_t>(index)));
    const std::uint16_t line = quests->GetContractPack(group).RewardLineMaxScore();
    if (line == 0) return 0.0f;  // no reward line: nothing to progress along
    Profile::Store::QuestsStore copy = profile->Quests();
    return static_cast<float>(copy.Pack(group).Score) / static_cast<float>(line);
  } catch (const std::exception& error) {
    Debug::LogWarning(std::string("[GlobalMapWindow] - no contracts for the location: ") + error.what());
    return 0.0f;
  }
}

// Shows the location's part of the total online count by its weight: 1001 players and a weight of
// 0.25 give 250.25, rounded to 250. Without a network or while offline it shows a dash, which
// differs from a counted zero.
std::string MapLocations::MapOnlineCount(std::int32_t index) {
  const Network::NetworkManager* network = Korvane::Game::Network();
  if (network == nullptr || !network->IsOnline) return "-";
  const GDI::MapInfo* map = MapOf(index);
  const double share = std::nearbyint(static_cast<double>(map != nullptr ? map->FakeOnlineWeight : 0.0f) *
                                      static_cast<double>(network->OnlineCount));
  // Converting a double that does not fit into an int is undefined in C++, so an infinite,
  // not-a-number or too large share becomes 0 before the cast.
  return WindowHeaderViewModel::FormatOnlineCount(
      std::isfinite(share) && std::abs(share) < 2147483647.0 ? static_cast<std::int32_t>(share) : 0);
}

// The stored number is checked against the design data as well as the range, because a preference
// can name a map that the loaded data does not have. Such a value reads as NoMap, the same as a
// preference that was never written.
std::uint8_t MapLocations::StoredMapIndex() {
  const std::int32_t stored = Platform::Preferences::GetInt(SelectedMapIndexKey, NoMap);
  if (stored < 0 || stored >= NoMap || MapOf(stored) == nullptr) return NoMap;
  return static_cast<std::uint8_t>(stored);
}

void MapLocations::StoreMapIndex(std::uint8_t index) {
  Platform::Preferences::SetInt(SelectedMapIndexKey, index);
}

// The feature toggle decides between two windows. The older one gets an integer argument: 0 here
// and for the weapon warning in PlayRoutine, 1 for the armour warning there.
void MapLocations::OpenArsenal(Lobby& lobby) {
  if (Progression::Toggles().Arsenal_2_0)
    lobby.OpenWindow(lobby.ArsenalV3Window());
  else
    lobby.OpenWindow(lobby.ArsenalWindow(), std::int32_t{0});
}

// The contracts window opens itself on the group when it has the expected class; a window of
// another class goes through the lobby with the group as its argument, so the button works either
// way.
void MapLocations::OpenContracts(Lobby& lobby, std::uint8_t group) {
  if (auto* contracts = dynamic_cast<ContractsWindow*>(lobby.ContractsWindow()))
    contracts->Open(group, Lumora::UI::UIManager::EOpenType::Open);
  else
    lobby.OpenWindow(lobby.ContractsWindow(), group);
}

void MapLocations::OpenLeaderboards(Lobby& lobby) {
  lobby.OpenWindow(lobby.LeaderboardsWindow(), GDI::MatchesGdInfoSection::MultiplayerGroup());
}

// [SECTION] Match tab

std::vector<const GDI::Matches::MatchInfo*> GlobalMapWindow_MatchTab::OrderMatches(
    std::vector<const GDI::Matches::MatchInfo*> matches, std::int32_t playerLevel) {
  // Sorts by three keys: unlocked before locked, then DeathMatchLastStand before the other modes,
  // then the lower lock first. For level 5 and the matches A (lock 3), B (lock 1, last stand), C
  // (lock 7, last stand) and D (lock 1) the order is B, D, A, C. The sort is stable, so matches
  // equal in all three keep the order of the design data and do not jump between rebinds.
  std::stable_sort(matches.begin(), matches.end(), [playerLevel](const auto* a, const auto* b) {
    const bool lockedA = playerLevel < LockOf(*a);
    const bool lockedB = playerLevel < LockOf(*b);
    if (lockedA != lockedB) return !lockedA;
    const bool notLastStandA = a->Mode() != GDI::EGameMode::DeathMatchLastStand;
    const bool notLastStandB = b->Mode() != GDI::EGameMode::DeathMatchLastStand;
    if (notLastStandA != notLastStandB) return !notLastStandA;
    return LockOf(*a) < LockOf(*b);
  });
  return matches;
}

std::uint8_t GlobalMapWindow_MatchTab::MapIndex() const {
  return _mapInfo != nullptr ? _mapInfo->Type().Element() : MapLocations::NoMap;
}

// Takes the map to show, or null to empty the tab. The matches are gathered and ordered again on
// each call, because the order depends on the player's level, which may have risen since.
void GlobalMapWindow_MatchTab::SetupMap(const GDI::MapInfo* mapInfo) {
  _mapInfo = mapInfo;
  _matches.clear();
  if (_mapInfo != nullptr) {
    // try_emplace writes 0 for a map seen for the first time and leaves a remembered position
    // alone, so coming back to a map shows the match last chosen there.
    SelectedMatchIndexPerMapId().try_emplace(MapIndex(), std::uint8_t{0});
    _matches = OrderMatches(MapLocations::MatchesOf(MapIndex()), PlayerLevel());
  }
  MakeBindReadyAndRebindAll();
}

// What is remembered is a position in the ordered list, not a match. It is clamped on reading
// because the list may have become shorter: a stored 4 with three matches gives 2. An empty list
// gives -1, which MakeBindReadyAndRebindAll turns into no selected match.
std::int32_t GlobalMapWindow_MatchTab::SelectedMatchIndex() const {
  if (_matches.empty()) return -1;
  const auto& positions = SelectedMatchIndexPerMapId();
  const auto it = positions.find(MapIndex());
  const std::int32_t stored = it != positions.end() ? it->second : 0;
  return std::clamp(stored, 0, MatchesLastIndex());
}

std::string GlobalMapWindow_MatchTab::SelectedMatchMode() const {
  if (_selectedMatch == nullptr) return {};
  return Progression::Localize(GDI::EGameModeExtensions::GetNameLocalizationKey(_selectedMatch->Mode()));
}

// The selected match is set before the base class rebinds, since the bound SelectedMatchMode reads
// it; the other way round the label would show the mode of the previous match.
void GlobalMapWindow_MatchTab::MakeBindReadyAndRebindAll() {
  const std::int32_t index = SelectedMatchIndex();
  _selectedMatch = index >= 0 ? _matches[static_cast<std::size_t>(index)] : nullptr;
  APropertyBindableBehaviour::MakeBindReadyAndRebindAll();
  MatchSettingViewModel* card = _battleVariantViewModel.Get();
  if (card == nullptr || _selectedMatch == nullptr) return;
  float sum = 0.0f;
  for (const GDI::Matches::MatchInfo* match : _matches) sum += match->FakeOnlineWeight;
  const auto level = static_cast<std::uint8_t>(PlayerLevel());
  // The card gets the settings that fit the player's level and the match's share of the weights on
  // this map. Weights 3 and 1 give the first match 3 / 4 = 0.75. The divisor is at least 1, which
  // avoids a division by zero when all weights are 0; weights of 0.2 and 0.2 therefore stay 0.2
  // each.
  card->Setup(_selectedMatch->Type(),
              Setting(_selectedMatch->Type(), _selectedMatch->GetMatchSettingIndexForLevel(level),
                      Setting::EMapAppearance::Day),
              0, _selectedMatch->FakeOnlineWeight / std::max(1.0f, sum));
}

// Only the sign of the direction counts, so the step is one match whatever the number, and both
// ends wrap. With three matches, a step forward from 2 gives 3 and becomes 0, and a step back from
// 0 gives -1 and becomes 2.
void GlobalMapWindow_MatchTab::ChangeMatchButton(std::int32_t direction) {
  if (direction == 0 || _matches.empty()) return;
  std::int32_t position = SelectedMatchIndex() + (direction > 0 ? 1 : -1);
  if (position > MatchesLastIndex()) position = 0;
  if (position < 0) position = MatchesLastIndex();
  SelectedMatchIndexPerMapId()[MapIndex()] =
      static_cast<std::uint8_t>(std::clamp(position, 0, MatchesLastIndex()));
  MakeBindReadyAndRebindAll();
}

void GlobalMapWindow_MatchTab::OnPlayButtonClick() {
  // A press while a warning waits would start a second routine, and with it a second match.
  if (_playing || _selectedMatch == nullptr) return;
  Platform::Task<void> routine = PlayRoutine();
  (void)routine;
}

// One press of Play from start to end: the armour warning, the weapon warning, then the match.
// Each warning waits for the player across frames, in which the tab, the lobby or the popups can
// be destroyed, so objects are held through references and looked up again after each wait. The
// press goes on past a warning only when the player chose to ignore it; opening the arsenal or
// closing the popup ends it.
Platform::Task<void> GlobalMapWindow_MatchTab::PlayRoutine() {
  const Platform::ObjectRef<GlobalMapWindow_MatchTab> self(this);
  _playing = true;
  struct Ending {  // the flag drops however the routine ends, while the tab lives
    Platform::ObjectRef<GlobalMapWindow_MatchTab> tab;
    ~Ending() {
      if (GlobalMapWindow_MatchTab* alive = tab.Get()) alive->_playing = false;
    }
  } ending{self};
  auto* lobby = dynamic_cast<Lobby*>(GameView::Lobby());
  const Platform::ObjectRef<Lobby> lobbyRef(lobby);
  // Shared ownership, because the popup's actions hold the flag and may outlive this routine's
  // frame. The left choice sets it, and the routine reads it once the popup is gone.
  const auto ignored = std::make_shared<bool>(false);
  // Waits while one of the popups is on screen; false when the tab went meanwhile. A popup of a hidden
  // window counts as closed (the map left with a warning up ends the press), so the routine never
  // waits on a question the player cannot see.
  const auto waitWhile =
      [self](std::vector<Platform::ObjectRef<ChoosePopupView>> popups) -> Platform::Task<bool> {
    // The popups come in by value, since the coroutine keeps its parameters across a suspension
    // while a reference to a temporary would dangle. The captured self lives in the lambda object,
    // which stays in the caller's frame until both waits are over.
    for (;;) {
      if (self.Get() == nullptr) co_return false;
      bool shown = false;
      for (const auto& popup : popups)
        if (const ChoosePopupView* view = popup.Get();
            view != nullptr && view->gameObject()->activeInHierarchy())
          shown = true;
      if (!shown) co_return true;
      co_await Platform::NextFrame();
    }
  };

  MatchSettingViewModel* card = _battleVariantViewModel.Get();
  if (card != nullptr && !card->IsArmorSuitable()) {
    if (ChoosePopupView* popup = _upgradeArmor.Get()) {
      ChoosePopupView::Data data;
      // The right choice leads to the arsenal and leaves the flag false, so the routine ends
      // instead of starting a match behind the window that was opened.
      data.OnRightСhoiceClick = PopupAction([lobbyRef] {
        if (Lobby* alive = lobbyRef.Get()) alive->OpenWindow(alive->ArsenalWindow(), std::int32_t{1});
      });
      data.OnLeftСhoiceClick = PopupAction([ignored] { *ignored = true; });
      popup->Open(data);
      Platform::Task<bool> wait = waitWhile({_upgradeArmor});
      const bool alive = co_await wait;
      if (!alive || !*ignored) co_return;
    }
  }

  // The card is fetched again through self, because the pointer read before the armour warning may
  // be dead after the wait.
  card = self.Get() != nullptr ? self.Get()->_battleVariantViewModel.Get() : nullptr;
  if (self.Get() == nullptr) co_return;
  if (card != nullptr && !card->IsWeaponSuitable()) {
    *ignored = false;
    const Store* profile = LobbyRoot::ProfileCache();
    GDI::WeaponItem weapon;
    // Reading the weapon may throw when nothing fits the equipped index. It is logged and the
    // weapon stays empty, so an exception does not leave the coroutine.
    try {
      if (profile != nullptr)
        weapon = profile->Arsenal().GetWeaponItem(profile->Characters().EquippedWeaponIndex);
    } catch (const std::exception& error) {
      Debug::LogWarning(std::string("[GlobalMapWindow_MatchTab] - no equipped weapon: ") + error.what());
    }
    ChoosePopupView::Data data;
    data.OnLeftСhoiceClick = PopupAction([ignored] { *ignored = true; });
    ChoosePopupView* popup = nullptr;
    // The player is sent to another weapon only when this one has nothing left to improve. If
    // Barrel and Scope are maxed but Trigger is not, the modules popup opens and its button leads
    // to this weapon's own page.
    if (weapon.Exists() && weapon.IsModuleMaxed(GDI::EWeaponModule::Barrel) &&
        weapon.IsModuleMaxed(GDI::EWeaponModule::Scope) &&
        weapon.IsModuleMaxed(GDI::EWeaponModule::Trigger)) {
      popup = _upgradeWeapon.Get();
      if (const UIInfo* icons = Progression::Icons())
        data.MessageIcon = Borrowed(icons->GetWeaponIcon(weapon.Type(), TypeWeaponIcon::Renderer));
      data.OnRightСhoiceClick = PopupAction([lobbyRef] {
        if (Lobby* alive = lobbyRef.Get()) alive->OpenWindow(alive->ArsenalWindow(), std::int32_t{0});
      });
    } else {
      popup = _upgradeModules.Get();
      data.OnRightСhoiceClick = PopupAction([lobbyRef, weapon] {
        if (Lobby* alive = lobbyRef.Get()) alive->OpenWindow(alive->ArsenalItemWindow(), weapon);
      });
    }
    // A popup that the scene did not set skips its warning, and the press goes on to the match as
    // if it had been ignored.
    if (popup != nullptr) {
      popup->Open(data);
      // Both popups are passed although one was opened: the other is not on screen and counts as
      // closed.
      Platform::Task<bool> wait = waitWhile({_upgradeModules, _upgradeWeapon});
      const bool alive = co_await wait;
      if (!alive || !*ignored) co_return;
    }
  }

  // Time may have passed in the warnings, so the state is asked at the last moment; a match is not
  // requested while another state is loading.
  const Common::Engine::StateManager* states = Common::Engine::Game::StateManager();
  if (states != nullptr && states->IsLoading()) co_return;
  GlobalMapWindow_MatchTab* tab = self.Get();
  const Store* profile = LobbyRoot::ProfileCache();
  Lobby* target = lobbyRef.Get();
  // All that the start needs is read anew here. The match is the one selected now, not the one at
  // the time of the press, and if any part is missing the press ends quietly.
  if (tab == nullptr || tab->_selectedMatch == nullptr || profile == nullptr || target == nullptr) co_return;
  target->StartMatch(profile->Info().Uid, tab->_selectedMatch->Type());
}

void GlobalMapWindow_MatchTab::OnDisable() {
  // The map is leaving the screen: its questions go with it, so a later show starts clean.
  for (const Platform::ObjectRef<ChoosePopupView>* popup :
       {&_upgradeArmor, &_upgradeWeapon, &_upgradeModules})
    if (ChoosePopupView* view = popup->Get()) view->Close();
  APropertyBindableBehaviour::OnDisable();
}

// Members are registered under string names, with a tag that separates readable values from
// callable actions. The names are plain text to the compiler, so renaming a member does not rename
// its entry here or the bindings that use it.
void GlobalMapWindow_MatchTab::Describe(Platform::ClassBuilder<GlobalMapWindow_MatchTab>& c) {
  using T = GlobalMapWindow_MatchTab;
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  c.Name("Korvane.View.UI.GlobalMapWindow_MatchTab")
      .Base<Lumora::Binding::APropertyBindableBehaviour>()
      .Field("_battleVariantViewModel", &T::_battleVariantViewModel)
      .Field("_upgradeWeapon", &T::_upgradeWeapon)
      .Field("_upgradeModules", &T::_upgradeModules)
      .Field("_upgradeArmor", &T::_upgradeArmor)
      .Property("SelectedMatchMode", &T::SelectedMatchMode, bindable)
      .Property("MatchesCount", &T::MatchesCount, bindable)
      .Property("MatchesLastIndex", &T::MatchesLastIndex, bindable)
      .Property("SelectedMatchIndex", &T::SelectedMatchIndex, bindable)
      .Method("ChangeMatchButton", &T::ChangeMatchButton, callable)
      .Method("OnPlayButtonClick", &T::OnPlayButtonClick, callable);
}

// [SECTION] Level and rank tabs

namespace {
// Builds the rows of unlocked items for both the level and the rank tab. An item carries just its
// position, and the row callback looks up the entry in a shared copy of the list.
Lumora::Binding::Collection UnlockRows(const Platform::EngineObject& owner,
                                       const std::vector<UnlockedItem>& list) {
  std::vector<Lumora::Binding::CollectionItem> items;
  for (std::size_t i = 0; i < list.size(); ++i) items.emplace_back(static_cast<std::int64_t>(i));
  const Platform::ObjectRef<Platform::EngineObject> alive(const_cast<Platform::EngineObject*>(&owner));
  // The callback can run after Setup has replaced the tab's list, so it works on a copy that it
  // keeps alive itself. The positions and the entries then always belong together.
  auto copy = std::make_shared<const std::vector<UnlockedItem>>(list);
  return Lumora::Binding::Collection(
      std::move(items),
      [alive, copy](Platform::GameObject& row, const Lumora::Binding::CollectionItem& item, bool, int) {
        const auto index = static_cast<std::size_t>(item.Integer());
        // Rows are left untouched once the owner is gone, and a position beyond the copy is
        // refused before it is used as an index.
        if (alive.Get() == nullptr || index >= copy->size()) return;
        if (auto* view = row.GetComponent<UnlockItemViewModel>()) view->Setup((*copy)[index]);
      });
}
}  // namespace

// Both values are stored before the rebind, because the bound IsLocked, Level and UnlockedItems
// read them.
void GlobalMapWindow_LevelTab::Setup(std::uint8_t level, std::vector<UnlockedItem> unlockedItems) {
  _level = level;
  _unlockedItems = std::move(unlockedItems);
  MakeBindReadyAndRebindAll();
}
bool GlobalMapWindow_LevelTab::IsLocked() const {
  return PlayerLevel() < _level;
}
Lumora::Binding::Collection GlobalMapWindow_LevelTab::UnlockedItems() const {
  return UnlockRows(*this, _unlockedItems);
}
void GlobalMapWindow_LevelTab::Describe(Platform::ClassBuilder<GlobalMapWindow_LevelTab>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  c.Name("Korvane.View.UI.GlobalMapWindow_LevelTab")
      .Base<Lumora::Binding::APropertyBindableBehaviour>()
      .Property("IsLocked", &GlobalMapWindow_LevelTab::IsLocked, bindable)
      .Property("Level", &GlobalMapWindow_LevelTab::Level, bindable)
      .Property("UnlockedItems", &GlobalMapWindow_LevelTab::UnlockedItems, bindable);
}

void GlobalMapWindow_RankTab::Setup(std::uint8_t rank, std::vector<UnlockedItem> unlockedItems) {
  _rank = rank;
  _unlockedItems = std::move(unlockedItems);
  MakeBindReadyAndRebindAll();
}
// The rank is read at each binding and compared strictly, so the rank the player holds is already
// open. Without a profile the player counts as rank 0.
bool GlobalMapWindow_RankTab::IsLocked() const {
  const Store* profile = LobbyRoot::ProfileCache();
  return (profile != nullptr ? profile->Stats().Rank() : 0) < _rank;
}
Platform::Sprite* GlobalMapWindow_RankTab::RankIcon() const {
  const UIInfo* icons = Progression::Icons();
  return icons != nullptr ? icons->GetRankIcon(_rank) : nullptr;
}
Lumora::Binding::Collection GlobalMapWindow_RankTab::UnlockedItems() const {
  return UnlockRows(*this, _unlockedItems);
}
void GlobalMapWindow_RankTab::Describe(Platform::ClassBuilder<GlobalMapWindow_RankTab>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  c.Name("Korvane.View.UI.GlobalMapWindow_RankTab")
      .Base<Lumora::Binding::APropertyBindableBehaviour>()
      .Property("IsLocked", &GlobalMapWindow_RankTab::IsLocked, bindable)
      .Property("RankIcon", &GlobalMapWindow_RankTab::RankIcon, bindable)
      .Property("UnlockedItems", &GlobalMapWindow_RankTab::UnlockedItems, bindable);
}

// [SECTION] Window

Lobby* GlobalMapWindow::LobbyManager() {
  return dynamic_cast<Lobby*>(Manager());
}

void GlobalMapWindow::Open() {
  if (Lumora::UI::UIManager* manager = Manager())
    manager->Open(*this, {}, Lumora::UI::UIManager::EOpenType::Open);
}

// The tab is settled before the rebind, since the rebind fills only the selected one. A window
// still on tab 0 with a valid stored map moves to the match tab; tabs 2 and 3 are kept as they
// were left.
void GlobalMapWindow::Show(bool fromHistory) {
  UIWindow::Show(fromHistory);
  if (Statics().SelectedTab == 0 && MapLocations::StoredMapIndex() != MapLocations::NoMap)
    Statics().SelectedTab = 1;
  MakeBindReadyAndRebindAll();
  // Forgetting the applied appearance makes the next check set the day or night picture even if
  // the match has not changed. The new run number makes any earlier watch stop at its next frame,
  // so two never compete over the pictures.
  _appliedAppearance.reset();
  Platform::Task<void> watch = CheckSelectedMatch(++_watchRun);
  (void)watch;
}

// A fade under way is brought to its end rather than left: otherwise both pictures would stay half
// transparent until the next show.
void GlobalMapWindow::OnDisable() {
  ++_watchRun;  // the watch runs only while the window is active; Show starts it again
  CompleteCrossfade();
  UIWindow::OnDisable();
}

// Fills just the tab that is selected; the others keep their old content until they are chosen.
// The unlocked items are collected again each time, and a level or rank without an entry gets an
// empty list rather than the one of the previous selection.
void GlobalMapWindow::MakeBindReadyAndRebindAll() {
  UIWindow::MakeBindReadyAndRebindAll();
  switch (Statics().SelectedTab) {
    case 1:
      if (GlobalMapWindow_MatchTab* tab = _matchTab.Get())
        tab->SetupMap(MapLocations::MapOf(MapLocations::StoredMapIndex()));
      break;
    case 2:
      if (GlobalMapWindow_LevelTab* tab = _levelTab.Get()) {
        _unlockedItemsPerLevel = PlayerProgressionWindow::CollectUnlockedItemsPerLevels();
        const auto it = _unlockedItemsPerLevel.find(Statics().SelectedProgressionLevel);
        tab->Setup(Statics().SelectedProgressionLevel,
                   it != _unlockedItemsPerLevel.end() ? it->second : std::vector<UnlockedItem>{});
      }
      break;
    case 3:
      if (GlobalMapWindow_RankTab* tab = _rankTab.Get()) {
        _unlockedItemsPerRank = PlayerProgressionWindow::CollectUnlockedItemsPerRanks();
        const auto it = _unlockedItemsPerRank.find(Statics().SelectedProgressionRank);
        tab->Setup(Statics().SelectedProgressionRank,
                   it != _unlockedItemsPerRank.end() ? it->second : std::vector<UnlockedItem>{});
      }
      break;
    default:
      break;
  }
}

float GlobalMapWindow::RowProgress(std::int64_t key, std::int64_t next, std::int64_t player,
                                   std::int64_t value, std::int64_t keyValue, std::int64_t nextValue) {
  // The row that holds the player fills by the points within its span. With level 5 at 1000
  // points, level 6 at 1500 and a player of level 5 with 1200, the result is 200 / 500 = 0.4. Rows
  // the player has passed are full and rows ahead are empty.
  if (key <= player && player < next) {
    // This guard prevents a division by zero. It also catches the zeros that ProgressionRows
    // passes when the profile or the table is missing.
    if (nextValue <= keyValue) return 1.0f;  // no span to fill
    const float fraction = static_cast<float>(value - keyValue) / static_cast<float>(nextValue - keyValue);
    return std::clamp(fraction, 0.0f, 1.0f);
  }
  return key < player ? 1.0f : 0.0f;
}

// Makes one row for each key of the collected items, for ranks or for levels. The callback holds
// the keys in a shared list of its own, so a later refill of the member map does not disturb rows
// that are still bound to this collection.
Lumora::Binding::Collection GlobalMapWindow::ProgressionRows(bool ranks) {
  UnlockedItemsByKey& keys = ranks ? _unlockedItemsPerRank : _unlockedItemsPerLevel;
  keys = ranks ? PlayerProgressionWindow::CollectUnlockedItemsPerRanks()
               : PlayerProgressionWindow::CollectUnlockedItemsPerLevels();
  std::vector<Lumora::Binding::CollectionItem> items;
  auto sorted = std::make_shared<std::vector<std::uint8_t>>();
  for (const auto& [key, unlocked] : keys) {
    items.emplace_back(static_cast<std::int64_t>(key));
    sorted->push_back(key);
  }
  const Platform::ObjectRef<GlobalMapWindow> self(this);
  return Lumora::Binding::Collection(
      std::move(items), [self, sorted, ranks](Platform::GameObject& row,
                                              const Lumora::Binding::CollectionItem& item, bool, int) {
        auto* store = row.GetComponent<Lumora::Binding::BindableDataStore>();
        if (self.Get() == nullptr || store == nullptr) return;
        const auto key = static_cast<std::uint8_t>(item.Integer());
        const auto at = std::find(sorted->begin(), sorted->end(), key);
        // The span runs to the next listed key, not to key + 1: with the keys 2, 5 and 9, the row
        // of 5 fills towards the points of 9. A player of level 7 then stands within the row of 5.
        const std::uint8_t next = at != sorted->end() && at + 1 != sorted->end() ? *(at + 1) : key;
        const Store* profile = LobbyRoot::ProfileCache();
        const GDI::GDInfo* info = Progression::Info();
        std::int64_t player = 0;
        float progress = 0.0f;
        if (ranks) {
          player = profile != nullptr ? profile->Stats().Rank() : 0;
          const GDI::RanksInfo* table = info != nullptr ? info->Ranks() : nullptr;
          if (profile != nullptr && table != nullptr)
            progress = RowProgress(key, next, player, profile->Stats().InternalGlory,
                                   table->GetRankPoints(key), table->GetRankPoints(next));
          else
            progress = RowProgress(key, next, player, 0, 0, 0);
          const UIInfo* icons = Progression::Icons();
          store->SetValue("RankIcon", Borrowed(icons != nullptr ? icons->GetRankIcon(key) : nullptr));
        } else {
          player = PlayerLevel();
          const GDI::LevelsInfo* table = info != nullptr ? info->Levels() : nullptr;
          if (profile != nullptr && table != nullptr)
            progress = RowProgress(key, next, player, profile->Stats().Xp(), table->GetExperience(key),
                                   table->GetExperience(next));
          else
            progress = RowProgress(key, next, player, 0, 0, 0);
          store->SetValue("Level", static_cast<std::int32_t>(key));
        }
        store->SetValue("Progress", progress);
        store->SetValue("ColorAlpha", player < key ? 0.4f : 1.0f);
        const std::uint8_t selected =
            ranks ? Statics().SelectedProgressionRank : Statics().SelectedProgressionLevel;
        // Both the level and the rank selection are remembered, so the key alone is not enough:
        // the tab must match too, or a row would be marked in each list at once.
        store->SetValue("Selected", key == selected && Statics().SelectedTab == (ranks ? 3 : 2));
        // The row can outlive the window, so the click goes through the reference and does nothing
        // when the window is gone.
        store->Click = [self, key, ranks](Lumora::Binding::BindableDataStore&) {
          if (GlobalMapWindow* window = self.Get())
            ranks ? window->SelectRankProgression(key) : window->SelectLevelProgression(key);
        };
        // Comes last, when all values and the click are in place, so the row is drawn once with a
        // complete set.
        store->MakeBindReadyAndRebindAll();
      });
}

Lumora::Binding::Collection GlobalMapWindow::PlayerProgressionLevels() {
  return ProgressionRows(false);
}

Lumora::Binding::Collection GlobalMapWindow::PlayerProgressionRanks() {
  return ProgressionRows(true);
}

bool GlobalMapWindow::Lock_Arsenal() const {
  return PlayerLevel() < Lock_ArsenalLevel();
}
std::int32_t GlobalMapWindow::Lock_ArsenalLevel() const {
  return LockLevel([](const GDI::UILevelLocks& l) { return l.MainWindow_Arsenal; });
}
bool GlobalMapWindow::Lock_Leaderboard() const {
  return PlayerLevel() < Lock_LeaderboardLevel();
}
std::int32_t GlobalMapWindow::Lock_LeaderboardLevel() const {
  return LockLevel([](const GDI::UILevelLocks& l) { return l.GlobalMap_Leaderboards; });
}
bool GlobalMapWindow::Lock_CubaContracts() const {
  return PlayerLevel() < Lock_CubaContractsLevel();
}
std::int32_t GlobalMapWindow::Lock_CubaContractsLevel() const {
  return LockLevel([](const GDI::UILevelLocks& l) { return l.GlobalMap_CubaContracts; });
}

// A row carries the raw id of its shop box, which the callback turns back into the box type; no
// pointer to an offer is kept. A click opens the shop on the special offers, and an offer whose
// time is over rebinds the window, which asks for the active boxes again and so drops it.
Lumora::Binding::Collection GlobalMapWindow::ActiveSpecialOffers() {
  std::vector<Lumora::Binding::CollectionItem> items;
  for (const GDI::EntityType box : ControlCentreWindow::ActiveOfferBoxes())
    items.emplace_back(static_cast<std::int64_t>(box.RawUid()));
  const Platform::ObjectRef<GlobalMapWindow> self(this);
  return Lumora::Binding::Collection(
      std::move(items),
      [self](Platform::GameObject& widget, const Lumora::Binding::CollectionItem& item, bool, int) {
        if (self.Get() == nullptr) return;
        SetupOfferRow(
            widget, GDI::EntityType::FromUid(static_cast<std::uint16_t>(item.Integer())),
            [self] {
              if (GlobalMapWindow* window = self.Get())
                if (Lobby* lobby = window->LobbyManager()) lobby->OpenShop(EShopGroup::SpecialOffers);
            },
            [self] {
              if (GlobalMapWindow* window = self.Get()) window->WindowRebindAll();
            });
      });
}

void GlobalMapWindow::OpenArsenal() {
  if (Lobby* lobby = LobbyManager()) MapLocations::OpenArsenal(*lobby);
}
// This button and the next two differ only in the contract group: 0, 1 and 2.
void GlobalMapWindow::OpenContractsCuba() {
  if (Lobby* lobby = LobbyManager()) MapLocations::OpenContracts(*lobby, 0);
}
void GlobalMapWindow::OpenContractsHotel() {
  if (Lobby* lobby = LobbyManager()) MapLocations::OpenContracts(*lobby, 1);
}
void GlobalMapWindow::OpenContractsAirport() {
  if (Lobby* lobby = LobbyManager()) MapLocations::OpenContracts(*lobby, 2);
}
void GlobalMapWindow::OpenLeaderboards() {
  if (Lobby* lobby = LobbyManager()) MapLocations::OpenLeaderboards(*lobby);
}

// The index is clamped to what a byte can hold before the cast; without that, 300 would wrap to 44
// and select some other map. The map is stored before the rebind, because the rebind reads it back
// from the preferences.
void GlobalMapWindow::SelectMap(std::int32_t index) {
  MapLocations::StoreMapIndex(static_cast<std::uint8_t>(std::clamp(index, 0, 255)));
  Statics().SelectedTab = 1;
  WindowRebindAll();
}

// Choosing a level also forgets the stored map. Otherwise a Show that starts from tab 0 would find
// that map and go to the match tab. SelectRankProgression follows the same rule.
void GlobalMapWindow::SelectLevelProgression(std::int32_t level) {
  MapLocations::StoreMapIndex(MapLocations::NoMap);
  Statics().SelectedProgressionLevel = static_cast<std::uint8_t>(std::clamp(level, 0, 255));
  Statics().SelectedTab = 2;
  WindowRebindAll();
}

void GlobalMapWindow::SelectRankProgression(std::int32_t rank) {
  MapLocations::StoreMapIndex(MapLocations::NoMap);
  Statics().SelectedProgressionRank = static_cast<std::uint8_t>(std::clamp(rank, 0, 255));
  Statics().SelectedTab = 3;
  WindowRebindAll();
}

// [SECTION] Day and night

Platform::Task<void> GlobalMapWindow::CheckSelectedMatch(std::uint64_t run) {
  // Looks at the selected match once a frame and starts a fade when its appearance differs from
  // the one applied. It ends when the window is gone or hidden, or when a newer Show has raised
  // the run number.
  const Platform::ObjectRef<GlobalMapWindow> self(this);
  for (;;) {
    co_await Platform::NextFrame();
    GlobalMapWindow* window = self.Get();
    if (window == nullptr || window->_watchRun != run || !window->gameObject()->activeInHierarchy())
      co_return;
    const GlobalMapWindow_MatchTab* tab = window->_matchTab.Get();
    const GDI::Matches::MatchInfo* match = tab != nullptr ? tab->SelectedMatch() : nullptr;
    // With no match selected the picture stays as it is, but the watch goes on, since the player
    // may choose a map later.
    if (match == nullptr) continue;
    // A locked match does not bring its own appearance: it keeps that of the last unlocked one.
    // Going from an unlocked night match to a locked day match leaves the night picture in place.
    EMapAppearance appearance = window->_unlockedRememberedAppearance;
    if (!Locked(*match)) {
      appearance = ListedAppearance(match->Type());
      window->_unlockedRememberedAppearance = appearance;
    }
    if (window->_appliedAppearance == appearance) continue;
    // Recorded before the fade starts, so the next frame sees no difference and does not restart
    // it.
    window->_appliedAppearance = appearance;
    window->Crossfade(appearance);
  }
}

// Brings the fade to its final state at once, whether it is running, has just ended or never
// began. The tween is killed first, so it cannot write another value after the finish.
void GlobalMapWindow::CompleteCrossfade() {
  if (_crossfade != 0) Platform::Tweens::Main().Kill(_crossfade);
  _crossfade = 0;
  // The finish is moved out and the member cleared before the call, so it runs once at most, even
  // if something in it led back here.
  std::function<void()> finish = std::move(_finishCrossfade);
  _finishCrossfade = nullptr;
  if (finish) finish();
}

void GlobalMapWindow::Crossfade(EMapAppearance appearance) {
  // A running fade is finished first, so the new one starts from a settled pair of pictures and
  // not from two half-visible ones.
  CompleteCrossfade();
  const bool night = appearance != EMapAppearance::Day;
  const Platform::ObjectRef<Platform::CanvasGroup> shown = night ? _nightMapMap : _dayMap;
  const Platform::ObjectRef<Platform::CanvasGroup> hidden = night ? _dayMap : _nightMapMap;
  // Without a picture to show nothing is faded, and the other one stays visible instead of leaving
  // the map blank.
  Platform::CanvasGroup* target = shown.Get();
  if (target == nullptr) return;
  // The previous fade may have switched this picture off, so it is activated before its alpha
  // starts to rise.
  target->gameObject()->SetActive(true);
  // The two alphas always add up to 1: at 0.25 the new picture has 0.25 and the old one 0.75. Each
  // is looked up on its own, so one missing picture does not stop the other.
  const auto apply = [shown, hidden](float value) {
    if (Platform::CanvasGroup* group = shown.Get()) group->alpha = value;
    if (Platform::CanvasGroup* group = hidden.Get()) group->alpha = 1.0f - value;
  };
  // Setting the full value here makes the end exact also when the fade is cut short. The hidden
  // picture is then switched off, so it is not left active at alpha 0.
  _finishCrossfade = [apply, hidden] {
    apply(1.0f);
    if (Platform::CanvasGroup* group = hidden.Get()) group->gameObject()->SetActive(false);
  };
  const Platform::ObjectRef<GlobalMapWindow> self(this);
  Platform::Tweens::Options options;
  options.duration = CrossfadeSeconds;
  options.onComplete = [self] {
    if (GlobalMapWindow* window = self.Get()) {
      // The tween has ended by itself, so its id is cleared first and CompleteCrossfade only runs
      // the finish, with nothing to kill.
      window->_crossfade = 0;
      window->CompleteCrossfade();
    }
  };
  // The fade starts from the picture's present alpha, not from 0, so a picture that is already
  // fully shown does not flash when the window opens again.
  _crossfade = Platform::Tweens::Main().Float(*this, target->alpha, 1.0f, options, apply);
}

void GlobalMapWindow::Describe(Platform::ClassBuilder<GlobalMapWindow>& c) {
  using W = GlobalMapWindow;
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  c.Name("Korvane.View.UI.GlobalMapWindow")
      .Base<Lumora::UI::UIWindow>()
      .Field("_matchTab", &W::_matchTab)
      .Field("_levelTab", &W::_levelTab)
      .Field("_rankTab", &W::_rankTab)
      .Field("_dayMap", &W::_dayMap)
      .Field("_nightMapMap", &W::_nightMapMap)
      .Property("SelectedTab", &W::SelectedTab, bindable)
      .Method("IsSelectedMap", &W::IsSelectedMap, bindable)
      .Method("MapLockedLevel", &W::MapLockedLevel, bindable)
      .Method("IsMapLocked", &W::IsMapLocked, bindable)
      .Method("MapContractsProgress", &W::MapContractsProgress, bindable)
      .Method("MapContractsResetTime", &W::MapContractsResetTime, bindable)
      .Method("MapOnlineCount", &W::MapOnlineCount, bindable)
      .Method("PlayerProgressionLevels", &W::PlayerProgressionLevels, bindable)
      .Method("PlayerProgressionRanks", &W::PlayerProgressionRanks, bindable)
      .Property("Lock_Arsenal", &W::Lock_Arsenal, bindable)
      .Property("Lock_ArsenalLevel", &W::Lock_ArsenalLevel, bindable)
      .Property("Lock_Leaderboard", &W::Lock_Leaderboard, bindable)
      .Property("Lock_LeaderboardLevel", &W::Lock_LeaderboardLevel, bindable)
      .Property("Lock_CubaContracts", &W::Lock_CubaContracts, bindable)
      .Property("Lock_CubaContractsLevel", &W::Lock_CubaContractsLevel, bindable)
      .Method("ActiveSpecialOffers", &W::ActiveSpecialOffers, bindable)
      .Method("SelectMap", &W::SelectMap, callable)
      .Method("SelectLevelProgression", &W::SelectLevelProgression, callable)
      .Method("SelectRankProgression", &W::SelectRankProgression, callable);
  // These buttons take no argument and share one method type, so a table can register them. The
  // Select methods take a number and are registered above.
  for (const auto& [name, method] : std::initializer_list<std::pair<const char*, void (W::*)()>>{
           {"OpenArsenal", &W::OpenArsenal},
           {"OpenContractsCuba", &W::OpenContractsCuba},
           {"OpenContractsHotel", &W::OpenContractsHotel},
           {"OpenContractsAirport", &W::OpenContractsAirport},
           {"OpenLeaderboards", &W::OpenLeaderboards}})
    c.Method(name, method, callable);
}

}  // namespace Korvane::View::UI
