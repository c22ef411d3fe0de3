// Tests of match selection on the shipped design data: the variant order and grouping of the match group
// window, the group buttons following the scroll, the restored scroll position, the loot-slot check before
// a launch, the team desktop's differences, the goals window's pages, arrows and multipliers, the match
// card's buttons, and the global map's match order, selection wrap, stored map index, progression rows,
// day/night crossfade and the warnings before play.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/game_settings.h"
#include "gamedata/gd_info.h"
#include "gamedata/match_info.h"
#include "gamedata/small_settings.h"
#include "platform/preferences.h"
#include "platform/tween.h"
#include "platform/ui_widgets.h"
#include "profile/server/match_maker_cache.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "ui/lobby/shell/conditional_reward_view_model.h"
#include "ui/lobby/shell/global_map_window.h"
#include "ui/lobby/shell/lobby_shell_test_support_test.h"
#include "ui/lobby/shell/match_condition_window.h"
#include "ui/lobby/shell/match_group_window.h"
#include "ui/lobby/shell/match_setting_view_model.h"
#include "ui/lobby/shell/progression_support.h"
#include "uikit/binding/bindable_data_store.h"

namespace Korvane::Testing {
namespace {

using Lumora::Binding::BindableDataStore;
using Lumora::Binding::CollectionItem;
using View::UI::ChoosePopupView;
using View::UI::GlobalMapTeamWindow;
using View::UI::GlobalMapWindow;
using View::UI::GlobalMapWindow_MatchTab;
using View::UI::MapLocations;
using View::UI::MatchConditionWindow;
using View::UI::MatchGroupWindow;
using View::UI::MatchSettingViewModel;
using View::UI::MatchVariants;

// 49153 is 0xC001, the first id in the expected variant orders below.
constexpr GDI::EntityType CubaDeathMatch{49153};

// Flattens a built list to raw match ids in list order, so one comparison checks both which
// matches are in it and how they are sorted.
std::vector<std::uint16_t> Ids(const MatchVariants& list) {
  std::vector<std::uint16_t> ids;
  for (const auto& entry : list.Entries()) ids.push_back(entry.MatchInfo->Type().RawUid());
  return ids;
}

// A group owns the scroll positions from its first card up to, but not including, the first card
// of the next group, and the last group has no upper end. With firsts 1 and 5, item 4 belongs to
// group 0, while items 5 and 40 belong to group 1. Item 0 comes before any card and selects
// nothing, and group indexes outside the list, such as 2 or -1, are never selected.
TEST(MatchGroupSelection, FollowsTheFirstCardPositionOfEachGroup) {
  const std::vector<std::int32_t> firsts = {1, 5};
  struct Case {
    std::int32_t current, group;
    bool selected;
  };
  for (const Case& c :
       {Case{0, 0, false}, Case{1, 0, true}, Case{4, 0, true}, Case{5, 0, false}, Case{4, 1, false},
        Case{5, 1, true}, Case{40, 1, true}, Case{3, 2, false}, Case{3, -1, false}}) {
    EXPECT_EQ(MatchVariants::IsSelectedGroup(c.current, firsts, c.group), c.selected)
        << "item " << c.current << " group " << c.group;
  }
  EXPECT_FALSE(MatchVariants::IsSelectedGroup(0, {}, 0)) << "buttons not made yet";
}

// Builds a small lobby in code: the windows are wired by hand, match maker calls are recorded as
// text, and the answer to a launch is held back until a test gives it. The global map tests extend
// this same set-up.
class MatchSelection : public LobbyShellTest {
 protected:
  void SetUp() override {
    LobbyShellTest::SetUp();
    // Windows, stored preferences and settings keep values beyond a single test, so the resets
    // here come before any object is made. Otherwise a scroll position or map index left by an
    // earlier test would change what opens first.
    ResetLobbyStatics();
    MatchGroupWindow::Internal::ResetForTests();
    GlobalMapWindow::Internal::ResetForTests();
    Platform::Preferences::DeleteKey(MapLocations::SelectedMapIndexKey);
    Common::Engine::Game::Settings()->SelectedBattleVar.Set(0);
    // The toggles belong to the game info shared by all tests, so writing through the cast changes
    // them everywhere. Both values are saved first and put back in TearDown. Tests start with both
    // off and turn one on when they need it.
    toggles = const_cast<GDI::FeatureTogglesGdInfoSection*>(Common::Engine::Game::Info()->FeatureToggles());
    savedIntensities = toggles->Match_Intensities;
    savedGoals = toggles->Match_ShowGoalsBeforeLaunch;
    toggles->Match_Intensities = false;
    toggles->Match_ShowGoalsBeforeLaunch = false;
    View::UI::LobbyRoot::Internal::MatchMaker = &matchMaker;
    View::UI::LobbyRoot::Internal::MatchMakerCache = &cache;
    // Requests for a launch result are not answered here. Each handler is kept in the order asked,
    // so a test decides when and with which status a launch ends.
    View::UI::LobbyRoot::Internal::LastMatchMakerResult = [this](View::UI::LobbyRoot::StatusHandler handler) {
      handlers.push_back(std::move(handler));
    };
    profile->StatsMut()._level = 99;
    // The root is made inactive and switched on only after every window has its references, so no
    // component becomes active while half wired.
    root = Make("Lobby", nullptr, false);
    lobby = root->AddComponent<View::UI::Lobby>();
    lobby->_desktopWindow = Make("Home", root, false)->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
    lobby->_lootWindow = Make("LootWindow", root, false)->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
    lobby->_arsenalWindow =
        Make("ArsenalWindow", root, false)->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
    lobby->_arsenalItemWindow =
        Make("ArsenalItemWindow", root, false)->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
    groupWindow = Make("MatchGroupWindow", root, false)->AddComponent<MatchGroupWindow>();
    groupScroll = Scroll(groupWindow->gameObject(), 0);
    groupWindow->_scrollVariants = groupScroll;
    buttons = Make("Buttons", groupWindow->gameObject());
    groupWindow->_gameModesButtonsContainer = &buttons->transform();
    groupWindow->_gameModeButtonPrefab = Make("Button", buttons, false)->AddComponent<BindableDataStore>();
    slotsPopup = Popup<ChoosePopupView>("SlotsPopup", root);
    groupWindow->_notAvaliableLootboxSlots = slotsPopup;
    goals = Make("MatchConditionWindow", root, false)->AddComponent<MatchConditionWindow>();
    goalsScroll = Scroll(goals->gameObject(), 0);
    goals->_scrollConditions = goalsScroll;
    indicators = Make("Indicators", goals->gameObject());
    goals->_conditionsIndicatorPanel = &indicators->transform();
    goals->_conditionsIndicatorPrefab =
        Make("Indicator", indicators, false)->AddComponent<BindableDataStore>();
    lobby->_chooseMatchWindow = groupWindow;
    lobby->_matchConditionWindow = goals;
    // From here the tree is live. The frame that follows lets the components start before the test
    // body runs.
    root->SetActive(true);
    Frame();
    // Drops whatever was recorded while the lobby came up, so that a test sees only the calls it
    // causes.
    matchMaker.Calls.clear();
  }
  // The toggles go back before the base class tears down. A value left changed would reach later
  // tests through the shared game info.
  void TearDown() override {
    toggles->Match_Intensities = savedIntensities;
    toggles->Match_ShowGoalsBeforeLaunch = savedGoals;
    LobbyShellTest::TearDown();
  }
  // A scroll with a number of plain items in its content.
  CustomUI::CustomScrollRect* Scroll(Platform::GameObject* parent, int items) {
    Platform::GameObject* object = Make("Scroll", parent);
    auto* scroll = object->AddComponent<CustomUI::CustomScrollRect>();
    Platform::GameObject* content = Make("Content", object);
    scroll->SetContent(content->AddComponent<Platform::RectTransform>());
    for (int i = 0; i < items; ++i)
      Make("Item" + std::to_string(i), content)->AddComponent<Platform::RectTransform>();
    return scroll;
  }
  // Runs several frames in a row. Window changes do not finish within the call that asks for them,
  // so tests usually allow three frames before they look at the current window.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // Counts the recorded calls whose text begins with StartMatch, whatever arguments follow.
  // Searching backwards from position 0 can match only at the very start of the string. The count
  // covers the whole test, so later checks expect the running total.
  int Starts() const {
    return static_cast<int>(
        std::count_if(matchMaker.Calls.begin(), matchMaker.Calls.end(),
                      [](const std::string& c) { return c.rfind("StartMatch", 0) == 0; }));
  }
  // Puts a box in each available timer slot so that the loot store reports none free. The closing
  // assertion proves that state, but being inside a helper it leaves only the helper: the calling
  // test is marked failed and still runs on.
  void FillTimerSlots() {
    auto& loot = profile->LootMut();
    for (int i = 0; i < loot.AvailableTimerSlots(); ++i) {
      Profile::Store::LootStore::BoxStore box;
      box.Type = GDI::EntityType::FromUid(0xB001);
      loot.SetTimerBox(i, box);
    }
    ASSERT_FALSE(loot.HaveAvailableTimerLootboxSlot());
  }

  GDI::FeatureTogglesGdInfoSection* toggles = nullptr;
  // The toggle values found at set-up, kept only so that TearDown can restore them.
  bool savedIntensities = false;
  bool savedGoals = false;
  // The recorder and the cache are owned by the fixture, while the lobby root holds plain pointers
  // to them.
  Profile::Api::Testing::RecordingMatchMaker matchMaker;
  Profile::MatchMakerCache cache;
  // Launch answers still to be given. Tests fetch them with at(), which throws when no launch has
  // asked for a result.
  std::vector<View::UI::LobbyRoot::StatusHandler> handlers;
  Platform::GameObject* root = nullptr;
  View::UI::Lobby* lobby = nullptr;
  MatchGroupWindow* groupWindow = nullptr;
  CustomUI::CustomScrollRect* groupScroll = nullptr;
  Platform::GameObject* buttons = nullptr;
  ChoosePopupView* slotsPopup = nullptr;
  MatchConditionWindow* goals = nullptr;
  CustomUI::CustomScrollRect* goalsScroll = nullptr;
  Platform::GameObject* indicators = nullptr;
};

// [SECTION] Match group window

TEST_F(MatchSelection, VariantsGoByModeValueOrByIntensityKeepingTheModeIndexOrderInside) {
  MatchVariants list;
  list.Build(GDI::MatchesGdInfoSection::MultiplayerGroup());
  // By mode value: death match 10, team 11, duel 12, scored 13, scored team 14, last stand 15, sandbox 31
  // (the display index alone would put last stand second).
  EXPECT_EQ(Ids(list), (std::vector<std::uint16_t>{0xC001, 0xC002, 0xC003, 0xC004, 0xC005, 0xC006, 0xC007}));
  EXPECT_FLOAT_EQ(list.FakeOnlineMatchesTotalSum(), 15.0f);

  toggles->Match_Intensities = true;
  // The same list is built again on purpose: a build replaces the entries, so seven ids are
  // expected and not fourteen. The toggle is read during the build, so changing it has no effect
  // on a list built earlier.
  list.Build(GDI::MatchesGdInfoSection::MultiplayerGroup());
  // Skirmish first, in display index order (scored team 5 before scored 6), then the sniper duel, then
  // the killer-shot last stand.
  EXPECT_EQ(Ids(list), (std::vector<std::uint16_t>{0xC001, 0xC002, 0xC005, 0xC004, 0xC007, 0xC003, 0xC006}));

  // A null group is valid input and empties the list. The weight sum then falls back to 1 rather
  // than 0, so it can still serve as a divisor.
  list.Build(nullptr);
  EXPECT_TRUE(list.Entries().empty());
  EXPECT_FLOAT_EQ(list.FakeOnlineMatchesTotalSum(), 1.0f) << "no weights: the cards share by 1";
}

// Plays the part of the list binding by hand: for each entry it asks the injector whether a header
// is due, then adds the card. This shows that the header set-up also makes the group's button and
// notes where its first card will sit.
TEST_F(MatchSelection, HeadersAndButtonsSplitTheListAndFollowTheScroll) {
  groupWindow->Open(GDI::MatchesGdInfoSection::MultiplayerGroup());
  Frames(3);
  ASSERT_EQ(groupWindow->MatchGroup(), GDI::MatchesGdInfoSection::MultiplayerGroup());
  const Lumora::Binding::Collection variants = groupWindow->Variants();
  ASSERT_EQ(variants.Items().size(), 7u);
  // Lay the list out as the binding would: a header before every entry the injector asks for.
  Platform::Transform* content = groupScroll->content()->transform();
  std::vector<Platform::GameObject*> headers;
  // Null stands for no earlier entry, which is how the injector learns that the first item opens a
  // group.
  const CollectionItem* previous = nullptr;
  for (const CollectionItem& item : variants.Items()) {
    const std::function<void(int, const CollectionItem&)> insert = [&](int, const CollectionItem&) {
      Platform::GameObject* header = Make("Header", content->gameObject());
      header->AddComponent<BindableDataStore>();
      // Setting up the header does the grouping work as a side effect, so it must run while the
      // header is the last child. The card added next then takes the position noted for the group.
      variants.GroupSetup()(*header, item);
      headers.push_back(header);
    };
    // The child count is passed as the place of the next element and is read before any header
    // goes in. The injector calls insert only when the entry starts a new group.
    variants.GroupInjector()({previous, item, 0, content->childCount(), insert});
    Platform::GameObject* card = Make("Card", content->gameObject(), false);
    card->AddComponent<MatchSettingViewModel>();
    // The card is activated before its set-up runs, once its view model is in place.
    card->SetActive(true);
    variants.Setup()(*card, item, true, 0);
    previous = &item;
  }
  ASSERT_EQ(headers.size(), 7u) << "one mode per match: a header each";
  EXPECT_FALSE(headers[0]->activeSelf()) << "separators are off";
  // The button prefab was also made under this container, yet the count is one button per header:
  // seven, not eight.
  ASSERT_EQ(buttons->transform().childCount(), 7);
  auto* second = buttons->transform().GetChild(1)->gameObject()->GetComponent<BindableDataStore>();
  EXPECT_EQ(second->GetInt("Icon"), static_cast<std::int32_t>(GDI::EGameMode::TeamDeathMatch));
  // Headers take up scroll positions as well. Header, card, header, card puts the first cards at 1
  // and 3, so with one match per group, group g starts at 2g + 1.
  EXPECT_EQ(groupWindow->List().GroupsItemIndex().front(), 1);
  EXPECT_EQ(groupWindow->List().GroupsItemIndex()[1], 3);
  second->DoClick();
  EXPECT_EQ(groupScroll->CurrentItem(), 3) << "the button centres its first card";
  // Item 3 is where the second group starts, so the first group, which covers items 1 and 2, gives
  // up the selection.
  EXPECT_FALSE(groupWindow->IsSelectedGroup(0));
  EXPECT_TRUE(second->GetBoolean("IsSelected"));
  EXPECT_FALSE(MatchGroupWindow::ScrollToEvent()) << "a card set-up clears the first-restore flag";
}

// The stored position is held to the items that exist: with three items 10 becomes 2 and -4
// becomes 0, and empty content gives 0 rather than -1.
TEST_F(MatchSelection, TheRestoreHoldsTheStoredPositionToTheContentAfterAFrame) {
  CustomUI::CustomScrollRect* scroll = Scroll(root, 3);
  CustomUI::CustomScrollRect* empty = Scroll(root, 0);
  struct Case {
    std::int32_t stored;
    CustomUI::CustomScrollRect* scroll;
    std::int32_t selected;
  };
  for (const Case& c : {Case{10, scroll, 2}, Case{1, scroll, 1}, Case{-4, scroll, 0}, Case{3, empty, 0}}) {
    SCOPED_TRACE(c.stored);
    Common::Engine::Game::Settings()->SelectedBattleVar.Set(c.stored);
    bool first = true;
    // No case expects -7, so a restore that never writes its result cannot pass.
    std::int32_t selected = -7;
    // The flag and the result are written by the running task, so both locals have to stay alive
    // until it completes, which the frame below brings about.
    Platform::Task<void> restore = MatchVariants::RestoreSelection(c.scroll, first, selected);
    EXPECT_FALSE(restore.IsCompleted()) << "it waits one frame";
    Frame();
    EXPECT_TRUE(restore.IsCompleted());
    EXPECT_EQ(selected, c.selected);
    EXPECT_FALSE(first) << "only the first restore of a run goes to the start";
  }
  // A change of the scroll is stored for the next show.
  groupWindow->CurrentSelectedVariantChange(4);
  EXPECT_EQ(static_cast<std::int32_t>(Common::Engine::Game::Settings()->SelectedBattleVar), 4);
}

// With no free timer slot, play only raises the popup. Going to the loot boxes drops the launch,
// and the right button starts it all the same, so the start count moves only on that choice.
TEST_F(MatchSelection, WithEveryTimerSlotFullThePopupAsksAndOnlyItsRightButtonStarts) {
  groupWindow->PlayAction(CubaDeathMatch);
  EXPECT_EQ(Starts(), 1) << "a free slot: at once";
  // Ends the first launch before play is pressed again, so that the second press is judged on the
  // slots alone and not on a request still open.
  handlers.at(0)(EMessageStatus::TimeOut);
  Frames(2);

  FillTimerSlots();
  groupWindow->PlayAction(CubaDeathMatch);
  EXPECT_TRUE(slotsPopup->gameObject()->activeSelf());
  EXPECT_EQ(Starts(), 1);
  groupWindow->GoToLootboxes();
  Frames(3);
  EXPECT_FALSE(slotsPopup->gameObject()->activeSelf());
  // Going to the loot boxes closes the popup and switches the window without starting anything.
  EXPECT_EQ(lobby->CurrentWindow(), lobby->LootWindow());
  EXPECT_EQ(Starts(), 1);

  groupWindow->PlayAction(CubaDeathMatch);
  slotsPopup->RightСhoice();
  EXPECT_EQ(Starts(), 2);
}

// The team desktop shows a group inside itself rather than opening the group window. Before a
// group is opened, and again after it is closed, its list and title are empty rather than stale or
// null.
TEST_F(MatchSelection, TheTeamDesktopOpensGroupsInPlaceAndStartsWithoutASlotCheck) {
  auto* desktop = Make("TeamDesktop", root, false)->AddComponent<GlobalMapTeamWindow>();
  CustomUI::CustomScrollRect* scroll = Scroll(desktop->gameObject(), 0);
  desktop->_scrollVariants = scroll;
  Platform::GameObject* deskButtons = Make("Buttons", desktop->gameObject());
  desktop->_gameModesButtonsContainer = &deskButtons->transform();
  desktop->_gameModeButtonPrefab = Make("Button", deskButtons, false)->AddComponent<BindableDataStore>();
  desktop->gameObject()->SetActive(true);
  EXPECT_FALSE(desktop->ShowMatches());
  EXPECT_TRUE(desktop->Variants().IsEmpty());
  EXPECT_EQ(desktop->MatchesTitle(), "");

  desktop->OpenMultiplayerMatches();
  EXPECT_TRUE(desktop->ShowMatches());
  EXPECT_EQ(desktop->MatchesTitle(), "Multiplayer");
  // With the intensity toggle off the entries still sort by mode value, which puts the duel at
  // index 2. Only the header's title and icon go by intensity here.
  const Lumora::Binding::Collection variants = desktop->Variants();
  ASSERT_EQ(variants.Items().size(), 7u);
  Platform::GameObject* header = Make("Header", scroll->content()->gameObject());
  auto* headerStore = header->AddComponent<BindableDataStore>();
  variants.GroupSetup()(*header, variants.Items()[2]);  // the sniper duel
  EXPECT_EQ(headerStore->GetString("Title"), "SkilledSniper") << "by intensity whatever the toggle";
  EXPECT_EQ(headerStore->GetInt("Icon"), 4);
  // One header was set up, so exactly one button is expected, even though seven matches are
  // listed.
  ASSERT_EQ(deskButtons->transform().childCount(), 1);
  EXPECT_EQ(
      deskButtons->transform().GetChild(0)->gameObject()->GetComponent<BindableDataStore>()->GetInt("Icon"),
      4);

  FillTimerSlots();
  // The slots are full, the state in which the group window would raise its popup, but the desktop
  // launches at once.
  desktop->PlayAction(CubaDeathMatch);
  EXPECT_EQ(Starts(), 1) << "no loot-box slot check on the desktop";
  desktop->CloseMatches();
  EXPECT_FALSE(desktop->ShowMatches());
  EXPECT_TRUE(desktop->Variants().IsEmpty());
}

// [SECTION] Goals window and the card's buttons

TEST_F(MatchSelection, TheGoalsWindowPagesTheGroupsWithArrowsIndicatorsAndMultipliers) {
  const auto* match = Common::Engine::Game::Info()->Matches()->Get<GDI::Matches::MatchInfo>(CubaDeathMatch);
  // The page count comes from the design data rather than being fixed here, so the test keeps
  // working when groups are added.
  const std::size_t groups = match->Rewards()->GetGroups(GDI::Matches::MatchInfo::EMapAppearance::Day).size();
  // The second indicator and the right arrow exist only with two pages or more, so a smaller count
  // stops the test before it reads a child that is not there.
  ASSERT_GE(groups, 2u);
  goals->Open(match, false);
  Frames(3);
  ASSERT_EQ(lobby->CurrentWindow(), goals);
  EXPECT_EQ(goals->MapId(), 1);
  const Lumora::Binding::Collection pages = goals->RewardConditions();
  ASSERT_EQ(pages.Items().size(), groups);
  // Page set-up is what creates the indicators, so the pages are laid out by hand before the
  // indicators are read.
  for (const CollectionItem& item : pages.Items()) {
    Platform::GameObject* page = Make("Page", goalsScroll->content()->gameObject(), false);
    page->AddComponent<View::UI::ConditionalRewardViewModel>();
    page->SetActive(true);
    pages.Setup()(*page, item, true, 0);
  }
  ASSERT_EQ(indicators->transform().childCount(), static_cast<int>(groups));
  auto* first = indicators->transform().GetChild(0)->gameObject()->GetComponent<BindableDataStore>();
  auto* second = indicators->transform().GetChild(1)->gameObject()->GetComponent<BindableDataStore>();
  EXPECT_TRUE(first->GetBoolean("IsSelected"));
  EXPECT_FALSE(goals->LeftArrowActive());
  EXPECT_TRUE(goals->RightArrowActive());
  // An arrow value of 0 is no direction and must not set a centring target.
  goals->ArrowButton(0);
  EXPECT_FALSE(goalsScroll->HasCentringTarget());
  // Only the sign of the value matters: 3 still moves a single page, from 0 to 1.
  goals->ArrowButton(3);
  EXPECT_EQ(goalsScroll->CurrentItem(), 1);
  // Raises the scroll's own event as if the user had reached the last page. Both the selected page
  // and the arrows follow from it.
  goalsScroll->onSelectedItemChange.Invoke(static_cast<int>(groups) - 1);
  EXPECT_EQ(goals->SelectedVariant(), static_cast<std::int32_t>(groups) - 1);
  EXPECT_TRUE(goals->LeftArrowActive());
  EXPECT_FALSE(goals->RightArrowActive());
  // The last page is selected now. That is the second indicator only when there are two pages;
  // with three, the selection sits at index 2 and this one is off.
  EXPECT_EQ(second->GetBoolean("IsSelected"), groups == 2);

  // Multipliers of a match of its own (a copy of no design data: no pages, no arrows).
  GDI::Matches::MatchInfo own;
  own._multipliers = std::make_unique<GDI::MatchMutipliersInfo>();
  // Glory is shown per thousand of battle score, so 0.0015 reads x1.5, while experience is shown
  // unscaled and 2.0 reads x2 without decimals.
  own._multipliers->KBattleScoreToGlory = 0.0015f;
  own._multipliers->KBattleScoreToXp = 2.0f;
  goals->Open(&own, false);
  EXPECT_EQ(goals->GloryMultiplier(), "x1.5");
  EXPECT_EQ(goals->XpMultiplier(), "x2");
  EXPECT_EQ(goals->PageCount(), 0);
  // Having no pages does not count as having a single one.
  EXPECT_FALSE(goals->IsOneRewardCondition());

  // Going back to the design match replaces the local one, so that play launches a match with a
  // real type.
  goals->Open(match, false);
  goals->Play();
  EXPECT_EQ(Starts(), 1);
}

// The same card serves both paths without a second set-up, since the goals toggle is read when
// play is clicked. When it is on, the goals window opens and the start count stays at 1.
TEST_F(MatchSelection, TheCardPlaysThroughTheGroupWindowOrOpensTheGoalsFirst) {
  Platform::GameObject* object = Make("Card", root, false);
  auto* card = object->AddComponent<MatchSettingViewModel>();
  object->SetActive(true);
  card->Setup(CubaDeathMatch, GameSpecific::GDI::Matches::BattleMatchSetting(CubaDeathMatch, 0, {}), 0, 1.0f);
  EXPECT_EQ(card->MapName(),
            View::UI::Progression::Localize(GDI::EntityType::FromUid(0x8001).LocalizeNameKey()));
  card->OnPlayButtonClick();
  EXPECT_EQ(Starts(), 1);
  handlers.at(0)(EMessageStatus::TimeOut);
  Frames(2);

  toggles->Match_ShowGoalsBeforeLaunch = true;
  card->OnPlayButtonClick();
  Frames(3);
  EXPECT_EQ(Starts(), 1);
  EXPECT_EQ(lobby->CurrentWindow(), goals);
  EXPECT_EQ(goals->Match()->Type(), CubaDeathMatch);
  // Leaves the goals window first. Otherwise the last check would pass even if the rewards button
  // did nothing.
  lobby->Back();
  Frames(3);
  card->OnRewardsButtonClick();  // no leaderboard: its goals
  Frames(3);
  EXPECT_EQ(lobby->CurrentWindow(), goals);
}

// [SECTION] Global map

TEST(GlobalMapOrder, UnlockedFirstThenLastStandFirstThenLockLevel) {
  struct Spec {
    GDI::EGameMode mode;
    std::int32_t lock;
  };
  const std::vector<Spec> specs = {
      {GDI::EGameMode::DeathMatch, 12},    {GDI::EGameMode::DeathMatchLastStand, 20},
      {GDI::EGameMode::TeamDeathMatch, 8}, {GDI::EGameMode::DeathMatchLastStand, 15},
      {GDI::EGameMode::DeathMatch, 3},     {GDI::EGameMode::DeathMatchLastStand, 2}};
  std::vector<std::unique_ptr<GDI::Matches::MatchInfo>> owned;
  std::vector<const GDI::Matches::MatchInfo*> matches;
  for (const Spec& s : specs) {
    owned.push_back(std::make_unique<GDI::Matches::MatchInfo>());
    owned.back()->_mode = s.mode;
    // The first number is the level at which the match unlocks.
    owned.back()->_matchSettings[0].PlayerMinMaxLevel = {s.lock, 99};
    // The raw pointers stay good while the owning vector grows, because only the unique pointers
    // move and not the matches.
    matches.push_back(owned.back().get());
  }
  // Turns the sorted pointers back into positions in specs, so the expectations read as indexes.
  const auto order = [&](std::int32_t level) {
    std::vector<std::size_t> at;
    for (const auto* m : GlobalMapWindow_MatchTab::OrderMatches(matches, level))
      at.push_back(static_cast<std::size_t>(std::find(matches.begin(), matches.end(), m) - matches.begin()));
    return at;
  };
  EXPECT_EQ(order(1), (std::vector<std::size_t>{5, 3, 1, 4, 2, 0}))
      << "all locked: last stand first, then lock";
  // At level 10 locks 2, 3 and 8 are open. Among the locked rest, last stand at 15 and 20 comes
  // before the death match at 12, because mode outranks lock level.
  EXPECT_EQ(order(10), (std::vector<std::size_t>{5, 4, 2, 3, 1, 0})) << "level 10 plays 5, 4 and 2 first";
}

// A row is full once the player has reached the next key, empty below its own key, and in between
// shows the share of experience gained. For keys 5 and 10 with 650 experience that is (650 - 500)
// / (1000 - 500) = 0.3.
TEST(GlobalMapRows, LevelRowsFillBetweenTheirKeyAndTheNext) {
  // Keys 1, 5 and 10 with experience 100 per level; player level 7 with 650.
  const auto row = [](std::int64_t key, std::int64_t next, std::int64_t player, std::int64_t xp) {
    return GlobalMapWindow::RowProgress(key, next, player, xp, key * 100, next * 100);
  };
  EXPECT_FLOAT_EQ(row(1, 5, 7, 650), 1.0f);
  EXPECT_FLOAT_EQ(row(5, 10, 7, 650), 0.3f);
  EXPECT_FLOAT_EQ(row(10, 10, 7, 650), 0.0f);
  EXPECT_FLOAT_EQ(row(10, 10, 10, 1000), 0.0f) << "the last key is its own next";
  // Unlimited, this would be (2000 - 500) / 500 = 3, so the result is cut to 1.
  EXPECT_FLOAT_EQ(row(5, 10, 5, 2000), 1.0f) << "held to 0..1";
  // Here the keys differ but their experience does not, so the division has no span and the row
  // counts as full. That differs from the last key, whose next key is itself and which stays at 0.
  EXPECT_FLOAT_EQ(GlobalMapWindow::RowProgress(5, 10, 6, 50, 70, 70), 1.0f) << "no span: reached";
}

// Adds the global map to the lobby already running. Its window stays inactive until opened, so the
// tab, card, popups and maps can be wired after the root is live.
class GlobalMap : public MatchSelection {
 protected:
  void SetUp() override {
    MatchSelection::SetUp();
    Platform::GameObject* object = Make("GlobalMapWindow", root, false);
    map = object->AddComponent<GlobalMapWindow>();
    Platform::GameObject* tabObject = Make("MatchTab", object);
    tab = tabObject->AddComponent<GlobalMapWindow_MatchTab>();
    Platform::GameObject* cardObject = Make("Card", tabObject);
    card = cardObject->AddComponent<MatchSettingViewModel>();
    tab->_battleVariantViewModel = card;
    armour = Popup<ChoosePopupView>("UpgradeArmor", root);
    weapon = Popup<ChoosePopupView>("UpgradeWeapon", root);
    modules = Popup<ChoosePopupView>("UpgradeModules", root);
    tab->_upgradeArmor = armour;
    tab->_upgradeWeapon = weapon;
    tab->_upgradeModules = modules;
    day = Make("DayMap", object)->AddComponent<Platform::CanvasGroup>();
    // The night map starts hidden and fully transparent, which gives the crossfade a known
    // starting point.
    night = Make("NightMap", object, false)->AddComponent<Platform::CanvasGroup>();
    night->alpha = 0.0f;
    map->_matchTab = tab;
    map->_dayMap = day;
    map->_nightMapMap = night;
    lobby->_globalMapWindow = map;
  }
  void Show() {
    map->Open();
    Frames(3);
  }

  GlobalMapWindow* map = nullptr;
  GlobalMapWindow_MatchTab* tab = nullptr;
  MatchSettingViewModel* card = nullptr;
  ChoosePopupView* armour = nullptr;
  ChoosePopupView* weapon = nullptr;
  ChoosePopupView* modules = nullptr;
  Platform::CanvasGroup* day = nullptr;
  Platform::CanvasGroup* night = nullptr;
};

TEST_F(GlobalMap, AFreshInstallOpensOnNoTabAndAMapSelectionOpensItsMatchesAndCrossfades) {
  Show();
  EXPECT_EQ(map->SelectedTab(), 0);
  EXPECT_EQ(tab->SelectedMatch(), nullptr);
  EXPECT_FALSE(map->AppliedAppearance().has_value()) << "no match: the maps stay as the scene shows them";

  // The appearances must arrive before the map is selected, since the selected match's appearance
  // decides which map to fade to.
  cache.ReceiveMatchesEnvironment({{CubaDeathMatch, GDI::Matches::MatchInfo::EMapAppearance::Night}}, 600.0f);
  map->SelectMap(1);
  EXPECT_EQ(map->SelectedTab(), 1);
  EXPECT_EQ(Platform::Preferences::GetInt(MapLocations::SelectedMapIndexKey, -1), 1);
  EXPECT_TRUE(map->IsSelectedMap(1));
  ASSERT_EQ(tab->MatchesCount(), 3) << "the Cuba matches of the multiplayer group";
  EXPECT_EQ(tab->SelectedMatch()->Type(), CubaDeathMatch);
  EXPECT_EQ(card->MatchId(), CubaDeathMatch);
  // Selecting a map does not switch the appearance within the call; the window applies it on the
  // next frame.
  Frame();
  EXPECT_EQ(map->AppliedAppearance(), GDI::Matches::MatchInfo::EMapAppearance::Night);
  EXPECT_TRUE(night->gameObject()->activeSelf()) << "the night map shows as the fade starts";
  // A step of 0.25 lands inside the fade, where the two alphas must add up to 1. The further 0.3
  // goes past its end, and one more frame lets the end take effect.
  Frame(0.25);
  EXPECT_GT(night->alpha, 0.2f);
  EXPECT_LT(night->alpha, 0.8f);
  EXPECT_NEAR(day->alpha, 1.0f - night->alpha, 1e-5f);
  Frame(0.3);
  Frame();
  EXPECT_FLOAT_EQ(night->alpha, 1.0f);
  EXPECT_FALSE(day->gameObject()->activeSelf()) << "the day map goes when the fade ends";

  // A level row clears the stored map, so that the next run opens on no tab.
  map->SelectLevelProgression(5);
  EXPECT_EQ(map->SelectedTab(), 2);
  // Read through the accessor, a cleared preference comes back as no map.
  EXPECT_EQ(MapLocations::StoredMapIndex(), MapLocations::NoMap);
}

// Map indexes start at 1, so 0 is as invalid as a negative value. 200 is refused too, though
// positive and below 255, so the test is whether the map exists and not the number's range.
TEST_F(GlobalMap, StoredIndexesOutsideTheMapsAreNone) {
  for (std::int32_t stored : {-1, 255, 300, 200, 0}) {
    Platform::Preferences::SetInt(MapLocations::SelectedMapIndexKey, stored);
    EXPECT_EQ(MapLocations::StoredMapIndex(), MapLocations::NoMap) << stored;
  }
  Platform::Preferences::SetInt(MapLocations::SelectedMapIndexKey, 3);
  EXPECT_EQ(MapLocations::StoredMapIndex(), 3);
  Show();
  EXPECT_EQ(map->SelectedTab(), 1) << "a map was selected before";
  // A location without matches: lock 0 and an empty tab where play does nothing.
  EXPECT_EQ(MapLocations::MapLockedLevel(9), 0);
  EXPECT_FALSE(MapLocations::IsMapLocked(9));
  tab->SetupMap(nullptr);
  // An empty tab holds -1, and neither changing the match nor pressing play may move it or leave
  // the tab marked as playing.
  EXPECT_EQ(tab->SelectedMatchIndex(), -1);
  tab->ChangeMatchButton(1);
  tab->OnPlayButtonClick();
  EXPECT_FALSE(tab->IsPlaying());
  EXPECT_EQ(Starts(), 0);
}

// Moving past an end jumps to the opposite one and does not count round: from index 2 a step of 5
// gives 0, where a remainder would give (2 + 5) % 3 = 1.
TEST_F(GlobalMap, MatchSelectionWrapsAtBothEndsAndIsKeptPerLocation) {
  map->SelectMap(1);
  ASSERT_EQ(tab->MatchesCount(), 3);
  tab->ChangeMatchButton(0);
  EXPECT_EQ(tab->SelectedMatchIndex(), 0);
  tab->ChangeMatchButton(-1);
  EXPECT_EQ(tab->SelectedMatchIndex(), 2) << "below the first: the last";
  tab->ChangeMatchButton(5);
  EXPECT_EQ(tab->SelectedMatchIndex(), 0) << "past the last: the first";
  tab->ChangeMatchButton(1);
  // Visiting another location must not disturb the choice left at index 1 here; the other one
  // starts at its own first match.
  map->SelectMap(3);
  EXPECT_EQ(tab->SelectedMatchIndex(), 0);
  map->SelectMap(1);
  EXPECT_EQ(tab->SelectedMatchIndex(), 1);
  EXPECT_EQ(tab->SelectedMatch(), tab->Matches()[1]);
}

// Play walks through the warnings one popup at a time. The left button ignores a warning and goes
// on to the next check, while the right one leaves for the upgrade and ends the attempt without a
// launch.
TEST_F(GlobalMap, WarningsComeArmourFirstAndOnlyAnIgnoredOneGoesOn) {
  // A weapon in the arsenal but none equipped: the card falls short on both.
  GDI::WeaponData data;
  data.SetBodyLevel(1);
  profile->ArsenalMut().Weapon(1) = data;
  // The weapon sits in slot 1 but slot 2 is marked as equipped, so the card finds nothing suitable
  // in hand.
  profile->CharactersMut().EquippedWeaponIndex = 2;
  map->SelectMap(1);
  ASSERT_FALSE(card->IsArmorSuitable());
  ASSERT_FALSE(card->IsWeaponSuitable());

  tab->OnPlayButtonClick();
  EXPECT_TRUE(armour->gameObject()->activeSelf());
  // While an attempt waits on a popup the playing flag is set, and further presses neither start a
  // second attempt nor launch.
  tab->OnPlayButtonClick();  // a second press while the warning waits
  EXPECT_TRUE(tab->IsPlaying());
  armour->LeftСhoice();  // ignored
  Frame();
  // The card falls short on the weapon too, but with modules still to upgrade it is the modules
  // popup that comes up after the armour one.
  EXPECT_TRUE(modules->gameObject()->activeSelf()) << "the modules are not maxed";
  modules->RightСhoice();  // the weapon's detail instead
  Frames(3);
  // Leaving for the detail window must clear the flag, or the presses below would be ignored.
  EXPECT_FALSE(tab->IsPlaying());
  EXPECT_EQ(Starts(), 0);
  EXPECT_EQ(lobby->CurrentWindow(), lobby->ArsenalItemWindow());

  // Both ignored: one match, however often the button was pressed.
  tab->OnPlayButtonClick();
  tab->OnPlayButtonClick();
  armour->LeftСhoice();
  // The next popup appears only after a frame, so it cannot be answered straight after the first.
  Frame();
  modules->LeftСhoice();
  Frames(2);
  EXPECT_EQ(Starts(), 1);
}

}  // namespace
}  // namespace Korvane::Testing
