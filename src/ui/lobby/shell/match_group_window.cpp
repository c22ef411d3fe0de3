// The match group window and the team desktop; see match_group_window.h. Main thread only.
#include "ui/lobby/shell/match_group_window.h"

#include <algorithm>
#include <exception>

#include "core/battle_data.h"
#include "core/common_game.h"
#include "core/game_settings.h"
#include "core/state_manager.h"
#include "framework/logger.h"
#include "game/game_view.h"
#include "gamedata/game_modes.h"
#include "gamedata/gd_info.h"
#include "gamedata/match_info.h"
#include "gamedata/small_settings.h"
#include "platform/type_catalogue.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/economy/weapon_view_model.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "ui/lobby/shell/control_centre_window.h"
#include "ui/lobby/shell/global_map_window.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_root.h"
#include "ui/lobby/shell/match_setting_view_model.h"
#include "ui/lobby/shell/progression_support.h"
#include "uikit/widgets/items_panel.h"

namespace Korvane::View::UI {

using Lumora::Utils::Logger::Debug;
using Store = Profile::Store::PlayerProfile;
using Setting = GameSpecific::GDI::Matches::BattleMatchSetting;

namespace {

// Without a profile the level is 0, so lists can still be built before the player's data is there.
std::int32_t PlayerLevel() {
  const Store* profile = LobbyRoot::ProfileCache();
  return profile != nullptr ? profile->Stats().Level() : 0;
}

// The lock level of a match; 0 for a match without variants (the design data gives every match some).
std::int32_t LockOf(const GDI::Matches::MatchInfo& match) {
  return match.GetMatchSettings().empty() ? 0 : match.LevelLock();
}

// Called from a sort comparison, so an exception is turned into an ordinary value here; if it
// escaped, it would abort the sort halfway. Several modes without a place all get 255, compare as
// equal, and are then ordered by lock level.
std::int32_t ModeIndex(GDI::EGameMode mode) {
  try {
    return GDI::EGameModeExtensions::GetIndex(mode);
  } catch (const std::exception&) {
    return 255;  // a mode without a display place goes last
  }
}

// A missing state manager counts as not loading, so it does not block the play buttons.
bool SceneLoading() {
  const Common::Engine::StateManager* states = Common::Engine::Game::StateManager();
  return states != nullptr && states->IsLoading();
}

// The last step of both windows' play actions. It repeats the null checks because the popup path
// calls it later, when the lobby or the profile may be gone.
void StartNow(Lobby* lobby, GDI::EntityType matchId) {
  const Store* profile = LobbyRoot::ProfileCache();
  if (lobby != nullptr && profile != nullptr) lobby->StartMatch(profile->Info().Uid, matchId);
}

// Keeps the window's own index and the saved setting in step. Both windows write the same setting,
// and RestoreSelection reads it back, so a choice made in one is also the starting point of the
// other.
void StoreSelection(std::int32_t& selected, std::int32_t newSelected) {
  selected = newSelected;
  if (Common::Engine::GameSettings* settings = Common::Engine::Game::Settings())
    settings->SelectedBattleVar.Set(newSelected);
}

// Subscribes once to the scroll's selection change.
template <class W>
void SubscribeSelection(W& window, CustomUI::CustomScrollRect* scroll,
                        std::optional<Platform::UIEvent<int>::Token>& token) {
  // The token doubles as the subscribed flag, so repeated shows add one listener. The listener
  // holds an object reference rather than the window itself, and does nothing once the window is
  // destroyed.
  if (scroll == nullptr || token) return;
  const Platform::ObjectRef<W> self(&window);
  token = scroll->onSelectedItemChange.AddListener([self](int index) {
    if (W* alive = self.Get()) alive->CurrentSelectedVariantChange(index);
  });
}
// The token is dropped even if the scroll no longer exists; otherwise SubscribeSelection would
// take the window for subscribed and never listen again.
void Unsubscribe(CustomUI::CustomScrollRect* scroll, std::optional<Platform::UIEvent<int>::Token>& token) {
  if (scroll != nullptr && token) scroll->onSelectedItemChange.RemoveListener(*token);
  token.reset();
}

// Finds the lobby through GameView and not through a window's Manager(), as it runs while windows
// are being disabled or destroyed. If there is no lobby, there is nothing to release.
void ReleaseLobbyBlackout() {
  if (auto* lobby = dynamic_cast<Lobby*>(GameView::Lobby()))
    GameView::DisableBlackout(lobby->TicketBlackout, 0.0f);
}

}  // namespace

// [SECTION] The variant list

bool MatchVariants::IntensitiesOn() {
  return Progression::Toggles().Match_Intensities;
}

std::string MatchVariants::IntensityName(const GDI::Matches::MatchInfo& match) {
  using EIntensity = GDI::Matches::MatchInfo::EIntensity;
  // Skirmish and any value not listed end at the last return, so the result is never empty.
  switch (match.Intencity()) {
    case EIntensity::SkilledSniper:
      return "SkilledSniper";
    case EIntensity::KillerShot:
      return "KillerShot";
    case EIntensity::Skirmish:
      break;
  }
  return "Skirmish";
}

// Rebuilds the list from scratch; a null group leaves it empty. Pointers from Find and the button
// indices of the previous list are void after this call.
void MatchVariants::Build(const GDI::Matches::MatchGroupInfo* group) {
  _entries.clear();
  _groupsItemIndex.clear();
  if (group != nullptr) {
    const auto level = static_cast<std::uint8_t>(PlayerLevel());
    for (const GDI::Matches::MatchInfo* match : group->GetMatches()) {
      // A match without settings has no variant to pick for the player's level, so it gets no
      // card.
      if (match == nullptr || match->GetMatchSettings().empty()) continue;
      _entries.push_back(
          {match,
           Setting(match->Type(), match->GetMatchSettingIndexForLevel(level), Setting::EMapAppearance::Day),
           false});
    }
  }
  // The first pass orders by the mode's display place, then by lock level. It prepares the order
  // inside the groups that the second pass forms.
  std::stable_sort(_entries.begin(), _entries.end(), [](const UIMatchData& a, const UIMatchData& b) {
    const std::int32_t ia = ModeIndex(a.MatchSetting.Mode());
    const std::int32_t ib = ModeIndex(b.MatchSetting.Mode());
    if (ia != ib) return ia < ib;
    return LockOf(*a.MatchInfo) < LockOf(*b.MatchInfo);
  });
  const bool intensities = IntensitiesOn();
  // The second pass gathers equal intensities, or equal modes with the toggle off, into unbroken
  // runs. It must be stable: entries with equal keys keep the first pass's order, so two matches
  // of one mode with lock levels 5 and 3 stay as 3, 5. Collection relies on the runs, since it
  // compares neighbours only.
  std::stable_sort(_entries.begin(), _entries.end(),
                   [intensities](const UIMatchData& a, const UIMatchData& b) {
                     if (intensities) return a.MatchInfo->Intencity() < b.MatchInfo->Intencity();
                     return a.MatchSetting.Mode() < b.MatchSetting.Mode();
                   });
  float sum = 0.0f;
  for (const UIMatchData& entry : _entries) sum += entry.MatchInfo->FakeOnlineWeight;
  // SetupCard divides by this sum. A zero or non-finite total becomes 1, so weights that are all
  // zero give shares of 0 instead of a division by zero. With weights 1 and 3 the sum is 4 and the
  // shares are 0.25 and 0.75.
  _fakeOnlineMatchesTotalSum = sum == 0.0f || !std::isfinite(sum) ? 1.0f : sum;
}

// Returns a pointer into _entries, valid only until the next Build, or null if the match is not in
// the list.
const UIMatchData* MatchVariants::Find(GDI::EntityType match) const {
  for (const UIMatchData& entry : _entries)
    if (entry.MatchInfo->Type() == match) return &entry;
  return nullptr;
}

// Turns the entries into a bound list with cards and group headers. The owner must be the object
// that holds this MatchVariants, as in both windows: the callbacks keep a plain pointer to the
// list and rely on the owner's reference to know that it still exists.
Lumora::Binding::Collection MatchVariants::Collection(
    const Platform::EngineObject& owner, std::function<void(Platform::GameObject&, const UIMatchData&)> card,
    std::function<void(Platform::GameObject&, const UIMatchData&)> group) const {
  std::vector<Lumora::Binding::CollectionItem> items;
  items.reserve(_entries.size());
  for (const UIMatchData& entry : _entries)
    items.emplace_back(static_cast<std::int64_t>(entry.MatchInfo->Type().RawUid()));
  // The fill may run over frames: each step finds its entry again, and a list rebuilt meanwhile (or
  // an owner gone) sets up nothing.
  const Platform::ObjectRef<Platform::EngineObject> alive(const_cast<Platform::EngineObject*>(&owner));
  const auto entryOf = [this, alive](const Lumora::Binding::CollectionItem& item) -> const UIMatchData* {
    // The owner is tested before Find touches the list; the order matters because the list goes
    // away with its owner.
    if (alive.Get() == nullptr || !item.IsInteger()) return nullptr;
    return Find(GDI::EntityType::FromUid(static_cast<std::uint16_t>(item.Integer())));
  };
  // Read once and captured, so every header of this fill is decided by the same rule even if the
  // toggle changes in between.
  const bool intensities = IntensitiesOn();
  return Lumora::Binding::Collection(
      std::move(items),
      [entryOf, card](Platform::GameObject& widget, const Lumora::Binding::CollectionItem& item, bool, int) {
        if (const UIMatchData* entry = entryOf(item)) card(widget, *entry);
      },
      [entryOf, intensities](const Lumora::Binding::GroupInjectorArgs& args) {
        const UIMatchData* entry = entryOf(args.Item);
        if (entry == nullptr) return;
        const UIMatchData* previous = args.Previous != nullptr ? entryOf(*args.Previous) : nullptr;
        // A header goes before the first item and wherever the key differs from the previous
        // item's. Keys A, A, B give two headers, before the first and the third item. A previous
        // entry that can no longer be found also starts a group.
        const bool starts = previous == nullptr ||
                            (intensities ? entry->MatchInfo->Intencity() != previous->MatchInfo->Intencity()
                                         : entry->MatchSetting.Mode() != previous->MatchSetting.Mode());
        if (starts) args.InsertGroup(0, args.Item);
      },
      [entryOf, group](Platform::GameObject& header, const Lumora::Binding::CollectionItem& item) {
        if (const UIMatchData* entry = entryOf(item)) group(header, *entry);
      });
}

// The card receives its share of the total weight, not the raw weight, so Build must have set the
// sum for the current list.
void MatchVariants::SetupCard(Platform::GameObject& card, const UIMatchData& entry) const {
  if (auto* view = card.GetComponent<MatchSettingViewModel>())
    view->Setup(entry.MatchInfo->Type(), entry.MatchSetting, 0,
                entry.MatchInfo->FakeOnlineWeight / _fakeOnlineMatchesTotalSum);
}

// Fills one header and adds the button that scrolls to its group. Headers must arrive in list
// order, because each call appends the next group's position.
void MatchVariants::SetupGroup(Platform::GameObject& header, const GroupLook& look, bool headerActive,
                               const SceneFields& fields, std::function<bool(std::int32_t)> isSelected) {
  if (auto* store = header.GetComponent<Lumora::Binding::BindableDataStore>()) {
    store->SetValue(look.HeaderKey, look.HeaderText);
    if (look.HeaderIcon) store->SetValue("Icon", *look.HeaderIcon);
    store->MakeBindReadyAndRebindAll();
  }
  header.SetActive(headerActive);
  // Leaves before a position is recorded: without a button container or prefab, _groupsItemIndex
  // stays empty and no group counts as selected.
  if (fields.ButtonsContainer == nullptr || fields.ButtonPrefab == nullptr) return;
  // The number of buttons already present becomes this button's group index. It matches the place
  // in _groupsItemIndex only if the container was emptied when the list was rebuilt, which is why
  // both Variants methods call ClearButtons first.
  const std::int32_t buttonIndex = fields.ButtonsContainer->childCount();
  // Headers share the scroll content with the cards, so a group's first card sits right after its
  // header. A header at 0 with three cards puts the next header at 4, and the recorded positions
  // are 1 and 5.
  const std::int32_t firstCard = header.transform().GetSiblingIndex() + 1;
  _groupsItemIndex.push_back(firstCard);
  const Platform::ObjectRef<CustomUI::CustomScrollRect> scroll(fields.Scroll);
  Lumora::UI::AnItemsPanel::FillItem(
      fields.ButtonsContainer, fields.ButtonPrefab, firstCard,
      [&look, scroll, buttonIndex, isSelected](Lumora::Binding::BindableDataStore& button,
                                               const std::int32_t& first) {
        button.SetValue("Icon", look.ButtonIcon);
        button.SetValue("Title", look.ButtonTitle);
        // Evaluated on each read of the binding, so the highlight follows the scroll without the
        // button being rebuilt.
        button.SetValue("IsSelected",
                        Lumora::Binding::BindableDataStore::BoolGetter(
                            [isSelected, buttonIndex](auto&) { return isSelected(buttonIndex); }));
        button.Click = [scroll, first](Lumora::Binding::BindableDataStore&) {
          if (CustomUI::CustomScrollRect* target = scroll.Get()) target->SetCenteringTarget(first);
        };
      });
}

void MatchVariants::ClearButtons(Platform::Transform* container, Lumora::Binding::BindableDataStore* prefab) {
  if (container == nullptr) return;
  // The button template may itself sit in the container, where the clearing below would take it
  // along. It is moved out to the container's parent and hidden; on later calls it is no longer a
  // child and this step is skipped.
  if (prefab != nullptr && prefab->gameObject()->transform().IsChildOf(*container)) {
    prefab->gameObject()->transform().SetParent(container->parent(), true);
    prefab->gameObject()->SetActive(false);
  }
  Lumora::UI::AnItemsPanel::ClearContainer(*container);
}

bool MatchVariants::IsSelectedGroup(std::int32_t current, const std::vector<std::int32_t>& firsts,
                                    std::int32_t indexGroup) {
  // The buttons are added over frames while the list fills: an index not there yet selects nothing.
  if (indexGroup < 0 || static_cast<std::size_t>(indexGroup) >= firsts.size()) return false;
  const auto k = static_cast<std::size_t>(indexGroup);
  // Group k covers the items from its first card up to the next group's first card. With firsts 1
  // and 5, item 3 belongs to group 0 and item 6 to group 1. Item 4 is the second header and still
  // counts for group 0.
  if (current < firsts[k]) return false;
  // The last group has no upper bound; every item from its first card on belongs to it.
  if (k + 1 == firsts.size()) return true;
  return current < firsts[k + 1];
}

Platform::Task<void> MatchVariants::RestoreSelection(
    Platform::ObjectRef<CustomUI::CustomScrollRect> scrollRef, bool& scrollToEvent, std::int32_t& selected) {
  const Common::Engine::GameSettings* settings = Common::Engine::Game::Settings();
  const std::int32_t stored =
      settings != nullptr ? static_cast<std::int32_t>(settings->SelectedBattleVar) : 0;
  CustomUI::CustomScrollRect* scroll = scrollRef.Get();
  const std::int32_t children =
      scroll != nullptr && scroll->content() != nullptr ? scroll->content()->transform()->childCount() : 0;
  // The stored index may come from a longer list, so it is limited to the children present: 7 with
  // four children becomes 3. With no children the inner minimum is at most -1 and the outer
  // maximum brings it back to 0.
  selected = std::max(0, std::min(stored, children - 1));
  // A pending scroll-to-event request shows the first item instead of the stored one. The flag is
  // cleared right after, so a request is used once.
  if (scroll != nullptr && children > 0) scroll->SetCurrentSelectedItem(scrollToEvent ? 0 : selected);
  scrollToEvent = false;
  co_await Platform::NextFrame();
}

// [SECTION] Match group window

void MatchGroupWindow::Open(const GDI::Matches::MatchGroupInfo* matchGroup) {
  if (Lumora::UI::UIManager* manager = Manager())
    manager->Open(*this, matchGroup, Lumora::UI::UIManager::EOpenType::Open);
}

// The order matters: the old buttons go first because new ones are numbered by the container's
// child count, then the entries are rebuilt, and only then is the collection made from them.
Lumora::Binding::Collection MatchGroupWindow::Variants() {
  MatchVariants::ClearButtons(_gameModesButtonsContainer.Get(), _gameModeButtonPrefab.Get());
  _variants.Build(_matchGroup);
  return _variants.Collection(
      *this,
      [this](Platform::GameObject& card, const UIMatchData& entry) {
        _variants.SetupCard(card, entry);
        ScrollToEvent() = false;
      },
      [this](Platform::GameObject& header, const UIMatchData& first) { SetupGroup(header, first); });
}

void MatchGroupWindow::SetupGroup(Platform::GameObject& header, const UIMatchData& first) {
  MatchVariants::GroupLook look;
  look.HeaderKey = "Name";
  if (MatchVariants::IntensitiesOn()) {
    look.HeaderText = MatchVariants::IntensityName(*first.MatchInfo);
    // Intensities share the icon value 0 and differ by title alone; in the mode branch the icon is
    // the mode's numeric value.
    look.ButtonIcon = 0;
    look.ButtonTitle = look.HeaderText;
  } else {
    const GDI::EGameMode mode = first.MatchSetting.Mode();
    look.HeaderText = Progression::Localize(GDI::EGameModeExtensions::GetNameLocalizationKey(mode));
    look.ButtonIcon = static_cast<std::int32_t>(mode);
    look.ButtonTitle = look.HeaderText;
  }
  const Platform::ObjectRef<MatchGroupWindow> self(this);
  // The separator toggle decides only whether the header is visible. The group's button and its
  // recorded position are made either way.
  _variants.SetupGroup(header, look, Progression::Toggles().Match_GroupSeparator,
                       {_scrollVariants.Get(), _gameModesButtonsContainer.Get(), _gameModeButtonPrefab.Get()},
                       [self](std::int32_t index) {
                         const MatchGroupWindow* window = self.Get();
                         return window != nullptr && window->IsSelectedGroup(index);
                       });
}

bool MatchGroupWindow::IsSelectedGroup(std::int32_t indexGroup) const {
  return _variants.IsSelectedGroup(_scrollVariants.Get(), indexGroup);
}

void MatchGroupWindow::Show(bool fromHistory) {
  // The pointer form of any_cast gives null instead of throwing when the window was opened with
  // other data or none. The type must match exactly what Open passes, const included.
  const auto* group = std::any_cast<const GDI::Matches::MatchGroupInfo*>(&HistoryData());
  _matchGroup = group != nullptr ? *group : nullptr;
  // Comes after _matchGroup is set, since the rebind makes Variants build its list from it, and
  // before the restore, which counts the scroll's children.
  MakeBindReadyAndRebindAll();
  UIWindow::Show(fromHistory);
  Platform::Task<void> restore =
      MatchVariants::RestoreSelection(_scrollVariants, ScrollToEvent(), _selectedVariant);
  (void)restore;
  SubscribeSelection(*this, _scrollVariants.Get(), _selectionToken);
}

void MatchGroupWindow::Hide(bool toHistory) {
  UIWindow::Hide(toHistory);
  Unsubscribe(_scrollVariants.Get(), _selectionToken);
}

void MatchGroupWindow::CurrentSelectedVariantChange(std::int32_t newSelected) {
  StoreSelection(_selectedVariant, newSelected);
}

void MatchGroupWindow::PlayAction(GDI::EntityType matchId) {
  if (SceneLoading()) return;
  const Store* profile = LobbyRoot::ProfileCache();
  auto* lobby = dynamic_cast<Lobby*>(Manager());
  // Asks first only when a real match is chosen and the profile has no free timer loot box slot.
  // If the popup is not set in the scene, the code falls through and the match starts without the
  // question.
  if (matchId != GDI::EntityType::None && profile != nullptr &&
      !profile->Loot().HaveAvailableTimerLootboxSlot()) {
    if (ChoosePopupView* popup = _notAvaliableLootboxSlots.Get()) {
      ChoosePopupView::Data data;
      // The popup can stay open for long, so its action holds a reference to the lobby and looks
      // it up again on the click. StartNow ignores a lobby that is gone.
      const Platform::ObjectRef<Lobby> lobbyRef(lobby);
      data.OnRightСhoiceClick = PopupAction(this, [lobbyRef, matchId] { StartNow(lobbyRef.Get(), matchId); });
      popup->Open(data);
      return;
    }
  }
  StartNow(lobby, matchId);
}

void MatchGroupWindow::GoToLootboxes() {
  if (auto* lobby = dynamic_cast<Lobby*>(Manager())) lobby->OpenWindow(lobby->LootWindow());
  if (ChoosePopupView* popup = _notAvaliableLootboxSlots.Get()) popup->Close();
}

void MatchGroupWindow::ReleaseBlackout() {
  ReleaseLobbyBlackout();
}

void MatchGroupWindow::OnDisable() {
  // The blackout is released both here and in OnDestroy, so it is lifted whichever way the window
  // goes away.
  UIWindow::OnDisable();
  ReleaseBlackout();
}

void MatchGroupWindow::OnDestroy() {
  ReleaseBlackout();
  UIWindow::OnDestroy();
}

void MatchGroupWindow::Describe(Platform::ClassBuilder<MatchGroupWindow>& c) {
  using W = MatchGroupWindow;
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  c.Name("Korvane.View.UI.MatchGroupWindow")
      .Base<Lumora::UI::UIWindow>()
      .Field("_scrollVariants", &W::_scrollVariants)
      .Field("_gameModesButtonsContainer", &W::_gameModesButtonsContainer)
      .Field("_gameModeButtonPrefab", &W::_gameModeButtonPrefab)
      .Field("_notAvaliableLootboxSlots", &W::_notAvaliableLootboxSlots)
      .Method("Variants", &W::Variants, bindable)
      .Method("IsSelectedGroup", &W::IsSelectedGroup, bindable)
      .Property("HasLeaderboard", &W::HasLeaderboard, bindable)
      .Method("GoToLootboxes", &W::GoToLootboxes, callable)
      .Method("OpenLeaderboard", &W::OpenLeaderboard, callable);
}

// [SECTION] Team desktop

Lobby* GlobalMapTeamWindow::LobbyManager() {
  return dynamic_cast<Lobby*>(Manager());
}

// Works like the match group window's list, but over the group last chosen with OpenGroup. The
// scroll-to-event flag belongs to MatchGroupWindow and is shared by both windows.
Lumora::Binding::Collection GlobalMapTeamWindow::Variants() {
  MatchVariants::ClearButtons(_gameModesButtonsContainer.Get(), _gameModeButtonPrefab.Get());
  _variants.Build(_matchGroup);  // none while no group is set
  return _variants.Collection(
      *this,
      [this](Platform::GameObject& card, const UIMatchData& entry) {
        _variants.SetupCard(card, entry);
        MatchGroupWindow::ScrollToEvent() = false;
      },
      [this](Platform::GameObject& header, const UIMatchData& first) { SetupGroup(header, first); });
}

void GlobalMapTeamWindow::SetupGroup(Platform::GameObject& header, const UIMatchData& first) {
  // Always by intensity on the desktop, whatever the toggle.
  MatchVariants::GroupLook look;
  look.HeaderKey = "Title";
  look.HeaderText = MatchVariants::IntensityName(*first.MatchInfo);
  // The icon index is the intensity's numeric value plus 3, so a value of 1 gives 4. The button
  // takes the same icon as the header.
  look.HeaderIcon = static_cast<std::int32_t>(first.MatchInfo->Intencity()) + 3;
  look.ButtonIcon = *look.HeaderIcon;
  look.ButtonTitle = look.HeaderText;
  const Platform::ObjectRef<GlobalMapTeamWindow> self(this);
  // Passing the header's own active state back leaves its visibility as the scene set it.
  _variants.SetupGroup(header, look, header.activeSelf(),
                       {_scrollVariants.Get(), _gameModesButtonsContainer.Get(), _gameModeButtonPrefab.Get()},
                       [self](std::int32_t index) {
                         const GlobalMapTeamWindow* window = self.Get();
                         return window != nullptr && window->IsSelectedGroup(index);
                       });
}

bool GlobalMapTeamWindow::IsSelectedGroup(std::int32_t indexGroup) const {
  return _variants.IsSelectedGroup(_scrollVariants.Get(), indexGroup);
}

std::string GlobalMapTeamWindow::MatchesTitle() const {
  if (_matchGroup == nullptr) return {};  // design data objects live as long as the data
  const std::string& name = _matchGroup->name.empty() ? _matchGroup->Name() : _matchGroup->name;
  // Keeps the part before the first dot: "Events.Summer" gives "Events". Without a dot, find
  // returns npos and substr returns the whole name.
  return name.substr(0, name.find('.'));
}

// Reads the map from the card in the centre of the scroll. A group header has no such view model,
// so while one is centred the result is 0, as it is with no scroll or no item.
std::int32_t GlobalMapTeamWindow::MapOnCenterScroll() const {
  const CustomUI::CustomScrollRect* scroll = _scrollVariants.Get();
  const Platform::Transform* item = scroll != nullptr ? scroll->CurrentItemTransform() : nullptr;
  const auto* card = item != nullptr ? item->gameObject()->GetComponent<MatchSettingViewModel>() : nullptr;
  return card != nullptr ? card->MapIndex() : 0;
}

std::int32_t GlobalMapTeamWindow::Character_Health() const {
  const Store* profile = LobbyRoot::ProfileCache();
  return profile != nullptr ? profile->Stats().Health() : 0;
}

std::int32_t GlobalMapTeamWindow::Character_Armor() const {
  const Store* profile = LobbyRoot::ProfileCache();
  if (profile == nullptr) return 0;
  // Building the battle character can throw; a bound property has to return a number, so the
  // failure is logged and shown as 0 armour.
  try {
    return profile->ConstructBattleCharacterData().TotalArmorValue();
  } catch (const std::exception& error) {
    Debug::LogWarning(std::string("[GlobalMapTeamWindow] - no battle character: ") + error.what());
    return 0;
  }
}

bool GlobalMapTeamWindow::IsMapLocked(std::int32_t index) const {
  return MapLocations::IsMapLocked(index);
}
std::int32_t GlobalMapTeamWindow::MapLockedLevel(std::int32_t index) const {
  return MapLocations::MapLockedLevel(index);
}
float GlobalMapTeamWindow::MapContractsProgress(std::int32_t index) const {
  return MapLocations::MapContractsProgress(index);
}
std::string GlobalMapTeamWindow::MapContractsResetTime(std::int32_t) const {
  return {};
}
std::string GlobalMapTeamWindow::MapOnlineCount(std::int32_t index) const {
  return MapLocations::MapOnlineCount(index);
}

// Sets the group before rebinding, so that getters run by the rebind see the new one. The string
// must equal the name registered in Describe. A null group only refreshes the property and leaves
// the scroll alone.
void GlobalMapTeamWindow::OpenGroup(const GDI::Matches::MatchGroupInfo* group) {
  _matchGroup = group;
  RebindProperty("ShowMatches");
  if (_matchGroup == nullptr) return;
  Platform::Task<void> restore =
      MatchVariants::RestoreSelection(_scrollVariants, MatchGroupWindow::ScrollToEvent(), _selectedVariant);
  (void)restore;
}

void GlobalMapTeamWindow::OpenMultiplayerMatches() {
  OpenGroup(GDI::MatchesGdInfoSection::MultiplayerGroup());
}
void GlobalMapTeamWindow::OpenRegularEventMatches() {
  OpenGroup(GDI::MatchesGdInfoSection::RegularEventsGroup());
}
void GlobalMapTeamWindow::CloseMatches() {
  _matchGroup = nullptr;
  RebindProperty("ShowMatches");
}

// Unlike the match group window, the desktop starts the match without asking about loot box slots.
void GlobalMapTeamWindow::PlayAction(GDI::EntityType matchId) {
  if (SceneLoading()) return;
  StartNow(LobbyManager(), matchId);
}

void GlobalMapTeamWindow::OpenControlCentre() {
  if (Lobby* lobby = LobbyManager()) lobby->OpenWindow(lobby->ControlCentre());
}
void GlobalMapTeamWindow::PlayFastBattle() {
  if (Lobby* lobby = LobbyManager())
    if (ControlCentreWindow* home = lobby->ControlCentre()) home->GoFightFast();
}
void GlobalMapTeamWindow::OpenArsenal() {
  if (Lobby* lobby = LobbyManager()) MapLocations::OpenArsenal(*lobby);
}
void GlobalMapTeamWindow::OpenContractsCuba() {
  if (Lobby* lobby = LobbyManager()) MapLocations::OpenContracts(*lobby, 0);
}
void GlobalMapTeamWindow::OpenContractsHotel() {
  if (Lobby* lobby = LobbyManager()) MapLocations::OpenContracts(*lobby, 1);
}
void GlobalMapTeamWindow::OpenContractsAirport() {
  if (Lobby* lobby = LobbyManager()) MapLocations::OpenContracts(*lobby, 2);
}
void GlobalMapTeamWindow::OpenLeaderboards() {
  if (Lobby* lobby = LobbyManager()) MapLocations::OpenLeaderboards(*lobby);
}

void GlobalMapTeamWindow::Show(bool fromHistory) {
  // The weapon card on every show, the first included: set only on a return from history, the desktop
  // would show an empty card from the lobby's start until the player first came back to it.
  const Store* profile = LobbyRoot::ProfileCache();
  if (ViewModels::WeaponViewModel* card = _weaponViewModel.Get(); card != nullptr && profile != nullptr) {
    // A failed lookup of the equipped weapon costs only the card; the rest of the window still
    // shows.
    try {
      card->SetItem(profile->Arsenal().GetWeaponItem(profile->Characters().EquippedWeaponIndex), false, -1);
    } catch (const std::exception& error) {
      Debug::LogWarning(std::string("[GlobalMapTeamWindow] - no equipped weapon: ") + error.what());
    }
  }
  // On a return from history the bindings and the scroll position are left as they were; only the
  // weapon card has been refreshed.
  if (fromHistory) {
    SimpleOpenUIWindow::Show(fromHistory);
    return;
  }
  MakeBindReadyAndRebindAll();
  SimpleOpenUIWindow::Show(fromHistory);
  SubscribeSelection(*this, _scrollVariants.Get(), _selectionToken);
  // No group may have been chosen yet; then there is no list whose position could be restored.
  if (_matchGroup != nullptr) {
    Platform::Task<void> restore =
        MatchVariants::RestoreSelection(_scrollVariants, MatchGroupWindow::ScrollToEvent(), _selectedVariant);
    (void)restore;
  }
}

void GlobalMapTeamWindow::Hide(bool toHistory) {
  SimpleOpenUIWindow::Hide(toHistory);
  Unsubscribe(_scrollVariants.Get(), _selectionToken);
}

void GlobalMapTeamWindow::CurrentSelectedVariantChange(std::int32_t newSelected) {
  StoreSelection(_selectedVariant, newSelected);
}

void GlobalMapTeamWindow::ReleaseBlackout() {
  ReleaseLobbyBlackout();
}

void GlobalMapTeamWindow::OnDisable() {
  SimpleOpenUIWindow::OnDisable();
  ReleaseBlackout();
}

void GlobalMapTeamWindow::OnDestroy() {
  ReleaseBlackout();
  SimpleOpenUIWindow::OnDestroy();
}

void GlobalMapTeamWindow::Describe(Platform::ClassBuilder<GlobalMapTeamWindow>& c) {
  using W = GlobalMapTeamWindow;
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  c.Name("Korvane.View.UI.GlobalMapTeamWindow")
      .Base<Lumora::UI::SimpleOpenUIWindow>()
      .Field("_scrollVariants", &W::_scrollVariants)
      .Field("_gameModesButtonsContainer", &W::_gameModesButtonsContainer)
      .Field("_gameModeButtonPrefab", &W::_gameModeButtonPrefab)
      .Field("_weaponViewModel", &W::_weaponViewModel)
      .Method("Variants", &W::Variants, bindable)
      .Method("IsSelectedGroup", &W::IsSelectedGroup, bindable)
      .Property("HasLeaderboard", &W::HasLeaderboard, bindable)
      .Property("ShowMatches", &W::ShowMatches, bindable)
      .Property("MatchesTitle", &W::MatchesTitle, bindable)
      .Property("MapOnCenterScroll", &W::MapOnCenterScroll, bindable)
      .Property("Character_Health", &W::Character_Health, bindable)
      .Property("Character_Armor", &W::Character_Armor, bindable)
      .Method("IsMapLocked", &W::IsMapLocked, bindable)
      .Method("MapLockedLevel", &W::MapLockedLevel, bindable)
      .Method("MapContractsProgress", &W::MapContractsProgress, bindable)
      .Method("MapContractsResetTime", &W::MapContractsResetTime, bindable)
      .Method("MapOnlineCount", &W::MapOnlineCount, bindable);
  // All of these take no arguments and return nothing, so one member pointer type fits and a loop
  // registers them. A callable with a parameter needs its own Method call.
  for (const auto& [name, method] : std::initializer_list<std::pair<const char*, void (W::*)()>>{
           {"OpenMultiplayerMatches", &W::OpenMultiplayerMatches},
           {"OpenRegularEventMatches", &W::OpenRegularEventMatches},
           {"OpenCompaignMatches", &W::OpenCompaignMatches},
           {"OpenSpecialEventMatches", &W::OpenSpecialEventMatches},
           {"OpenLeaderboard", &W::OpenLeaderboard},
           {"CloseMatches", &W::CloseMatches},
           {"OpenControlCentre", &W::OpenControlCentre},
           {"PlayFastBattle", &W::PlayFastBattle},
           {"OpenArsenal", &W::OpenArsenal},
           {"OpenContractsCuba", &W::OpenContractsCuba},
           {"OpenContractsHotel", &W::OpenContractsHotel},
           {"OpenContractsAirport", &W::OpenContractsAirport},
           {"OpenLeaderboards", &W::OpenLeaderboards}})
    c.Method(name, method, callable);
}

}  // namespace Korvane::View::UI
