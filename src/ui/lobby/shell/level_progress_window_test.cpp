// Tests of the level progress screen: the progress within the level (not the total over what is
// missing), the ladder's tiers of 15 and their buttons rebuilt at each show, the restored selection, the
// unlock slot table and the recommended damage colour state.
#include "ui/lobby/shell/level_progress_window.h"

#include <gtest/gtest.h>

#include "core/game_settings.h"
#include "gamedata/gd_info.h"
#include "gamedata/levels_info.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_shell_test_support_test.h"
#include "ui/lobby/shell/ui_notification_manager.h"
#include "uikit/binding/bindable_data_store.h"

namespace Korvane::Testing {
namespace {

using View::UI::LevelProgressViewModel;
using View::UI::LevelProgressWindow;
using View::UI::UnlockedItem;
using View::UI::UnlockItemViewModel;

// The percent is the position of xp inside from..to: 1234 in 0..10000 gives 12, and 5000 in
// 4000..6000 is 1000 of 2000, so 50. Experience below the span gives 0 and above it 100. The last
// case has an empty span, where a plain division would be by zero; it is expected to count as
// complete.
TEST(LevelProgressPercent, IsTheProgressWithinTheLevelClamped) {
  struct Case {
    std::uint32_t xp, from, to;
    std::int32_t percent;
  };
  for (const Case& c : {Case{1234, 0, 10000, 12}, Case{5000, 4000, 6000, 50}, Case{3000, 4000, 6000, 0},
                        Case{9000, 4000, 6000, 100}, Case{7000, 7000, 7000, 100}}) {
    EXPECT_EQ(LevelProgressWindow::ProgressPercent(c.xp, c.from, c.to), c.percent)
        << c.xp << " in " << c.from << ".." << c.to;
  }
}

// The arguments are the value, the recommended value and two shortfall limits in percent. Against
// 100, a value of 60 is short by 40 and gives 2, 80 is short by 20, between the limits, and gives
// 1, and 95 is short by 5 and gives 0. The upper limit is inclusive, as 70 shows, and a
// recommended value of 0 gives state 0 whatever the value is.
TEST(LevelProgressColour, FollowsTheShortfallAgainstTheThresholds) {
  EXPECT_EQ(LevelProgressViewModel::ColorState(50, 0, 10, 30), 0) << "no recommended value";
  EXPECT_EQ(LevelProgressViewModel::ColorState(60, 100, 10, 30), 2);
  EXPECT_EQ(LevelProgressViewModel::ColorState(70, 100, 10, 30), 2) << "exactly at red";
  EXPECT_EQ(LevelProgressViewModel::ColorState(80, 100, 10, 30), 1);
  EXPECT_EQ(LevelProgressViewModel::ColorState(95, 100, 10, 30), 0);
  EXPECT_EQ(LevelProgressViewModel::ColorState(0, 100, 10, 30), 2) << "a weapon time of 0 gives 0 dps";
}

// Builds a small lobby with one level progress window, a scroll of three entries and a container
// for tier buttons. The tests drive it through the lobby, so the window receives its match group
// the way a player's click would give it.
class LevelProgress : public LobbyShellTest {
 protected:
  void SetUp() override {
    LobbyShellTest::SetUp();
    // Lobby and window both keep state that outlives their objects, such as whether a first show
    // has happened, so it is cleared before the scene is built; otherwise the result would depend
    // on which test ran earlier.
    ResetLobbyStatics();
    LevelProgressWindow::Internal::ResetForTests();
    // The root starts inactive and is activated at the end of SetUp, when the fields below are
    // already filled, so start-up code does not run against empty references.
    Platform::GameObject* root = Make("Lobby", nullptr, false);
    lobby = root->AddComponent<View::UI::Lobby>();
    lobby->_desktopWindow = Make("Home", root, false)->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
    Platform::GameObject* object = Make("LevelProgressWindow", root, false);
    window = object->AddComponent<LevelProgressWindow>();
    Platform::GameObject* scrollObject = Make("Scroll", object);
    scroll = scrollObject->AddComponent<CustomUI::CustomScrollRect>();
    Platform::GameObject* content = Make("Content", scrollObject);
    scroll->SetContent(content->AddComponent<Platform::RectTransform>());
    // Three entries make 2 the highest valid index, which the clamping test relies on.
    for (int i = 0; i < 3; ++i)
      Make("Entry" + std::to_string(i), content)->AddComponent<Platform::RectTransform>();
    window->_scrollVariants = scroll;
    buttons = Make("TierButtons", object);
    window->_gameModesButtonsContainer = &buttons->transform();
    window->_gameModeButtonPrefab =
        Make("TierButton", object)->AddComponent<Lumora::Binding::BindableDataStore>();
    lobby->_levelProgressWindow = window;
    root->SetActive(true);
    Frame();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  void Show() {
    lobby->OpenWindow(window, GDI::MatchesGdInfoSection::MultiplayerGroup());
    Frames(4);
  }
  void Leave() {
    lobby->Back();
    Frames(3);
  }

  View::UI::Lobby* lobby = nullptr;
  LevelProgressWindow* window = nullptr;
  CustomUI::CustomScrollRect* scroll = nullptr;
  Platform::GameObject* buttons = nullptr;
};

TEST_F(LevelProgress, TheWindowShowsTheProgressWithinTheLevelNotThousands) {
  const GDI::LevelsInfo* levels = Common::Engine::Game::Info()->Levels();
  auto& stats = profile->StatsMut();
  // The level is set again after each SetXp, so the expectations concern level 5 whatever SetXp
  // does to the level.
  stats._level = 5;
  const std::int32_t from = levels->GetExperience(5);
  const std::int32_t to = levels->GetExperience(6);
  // Without a real span the halfway point below would mean nothing, since an empty span counts as
  // 100 percent.
  ASSERT_GT(to, from);
  stats.SetXp(static_cast<std::uint32_t>(from + (to - from) / 2));
  stats._level = 5;
  EXPECT_EQ(window->LevelProgressPercent(), "50");
  EXPECT_EQ(window->LevelProgressPercentWithText(), "LEVEL PROGRESS: 50%");
  // The tolerance absorbs the integer halving above, which loses half a point when the span is
  // odd.
  EXPECT_NEAR(window->SliderLevelProgress(), 0.5f, 0.01f);
  // The experience text counts the same span as the percent: half of the level's experience.
  EXPECT_EQ(window->Experience(),
            "EXP: " + std::to_string((to - from) / 2) + "/" + std::to_string(to - from));
  stats.SetXp(static_cast<std::uint32_t>(from));
  stats._level = 5;
  EXPECT_EQ(window->Experience(), "EXP: 0/" + std::to_string(to - from));
  EXPECT_EQ(window->LevelProgressPercent(), "0");
}

TEST_F(LevelProgress, TiersOf15AndTheirButtonsAreRebuiltAtEachShow) {
  Show();
  ASSERT_EQ(window->MatchGroup(), GDI::MatchesGdInfoSection::MultiplayerGroup());
  const Lumora::Binding::Collection variants = window->Variants();
  ASSERT_TRUE(variants.GroupInjector());
  // Runs the group injector for one pair of neighbouring entries and tells whether it inserted
  // exactly one header. A negative previous level stands for no previous entry and is passed as
  // null.
  auto injects = [&](std::int64_t previous, std::int64_t level) {
    int inserted = 0;
    const Lumora::Binding::CollectionItem before(previous);
    const Lumora::Binding::CollectionItem item(level);
    const std::function<void(int, const Lumora::Binding::CollectionItem&)> insert =
        [&](int, const Lumora::Binding::CollectionItem&) { ++inserted; };
    variants.GroupInjector()({previous < 0 ? nullptr : &before, item, 0, 0, insert});
    return inserted == 1;
  };
  EXPECT_TRUE(injects(-1, 3)) << "the first entry opens a tier";
  // The tier is the level divided by 15 without remainder: 14 gives 0, 15 and 29 give 1, and 30
  // gives 2. A header is due where that number changes.
  EXPECT_TRUE(injects(14, 15)) << "14 and 15 fall into different tiers";
  EXPECT_FALSE(injects(15, 29)) << "15 and 29 share one";
  EXPECT_TRUE(injects(29, 30));

  Platform::GameObject* header = Make("TierHeader", scroll->content()->gameObject());
  header->AddComponent<Lumora::Binding::BindableDataStore>();
  // Each header setup adds one tier button and one item index. The same header object is used for
  // both tiers, which is why both record the same index.
  variants.GroupSetup()(*header, Lumora::Binding::CollectionItem(std::int64_t{15}));
  variants.GroupSetup()(*header, Lumora::Binding::CollectionItem(std::int64_t{30}));
  EXPECT_EQ(buttons->transform().childCount(), 2);
  EXPECT_EQ(window->GroupsItemIndex(), (std::vector<std::int32_t>{4, 4}));
  // A show binds the window twice; each build of the ladder starts its tier buttons anew.
  (void)window->Variants();
  Frame();
  EXPECT_EQ(buttons->transform().childCount(), 0) << "no stale buttons from the last build";
  EXPECT_TRUE(window->GroupsItemIndex().empty());
}

TEST_F(LevelProgress, TheFirstShowCentresEntryZeroAndLaterShowsTheStoredOneClamped) {
  // The stored 10 is deliberately beyond the three entries. The first show centres entry 0
  // regardless, and the 2 seen on the later show proves that the first one left the stored value
  // in place, since a stored 0 would have stayed 0.
  Common::Engine::Game::Settings()->SelectedBattleVar.Set(10);
  Show();
  EXPECT_EQ(scroll->CurrentSelectedItem(), 0) << "the first show of the run";
  Leave();
  Show();
  EXPECT_EQ(window->SelectedVariant(), 2) << "10 clamped to the last of three entries";
  // Moving the selection writes straight through to the settings, so the next show restores entry
  // 1.
  scroll->onSelectedItemChange.Invoke(1);
  EXPECT_EQ(static_cast<std::int32_t>(Common::Engine::Game::Settings()->SelectedBattleVar), 1);
}

TEST_F(LevelProgress, AnEntryHandsTheNewVariantBadgeAKeyOfItsType) {
  // Inactive until the badge's source is wired, so its first binding already sees the component
  // and member name.
  Platform::GameObject* entryObject = Make("Entry", nullptr, false);
  auto* entry = entryObject->AddComponent<LevelProgressViewModel>();
  auto* badge = Make("Badge", entryObject)->AddComponent<View::UI::UINotificationBinder>();
  badge->_notificationType = View::UI::UINotificationType::NewBattleVariant;
  badge->_useSource = true;
  badge->_battleVariantNotificationKeySource.Component = entry;
  badge->_battleVariantNotificationKeySource.MemberName = "BattleVariantNotificationKey";
  badge->_battleVariantNotificationKey.MapId = 77;  // what a source of another type would fall back to
  entryObject->SetActive(true);
  Frame();
  const View::UI::NotificationKey key = badge->CurrentKey();
  // The key is a variant, and get_if gives null when it holds another alternative, so the
  // assertion below checks the type before MapId is read. An untouched entry gives 0, which the
  // fixed 77 cannot be mistaken for.
  const auto* variant = std::get_if<View::UI::MatchSettingNotificationKey>(&key);
  ASSERT_NE(variant, nullptr);
  EXPECT_EQ(variant->MapId, 0) << "read from the entry, not the fixed key";
  EXPECT_FALSE(_log.Contains("no key property"));
}

TEST_F(LevelProgress, UnlocksFillTheSlotTableAndAShortSceneFillsWhatItHas) {
  // A pattern lists which of the five slots light up for a number of unlocks: one unlock uses slot
  // 1, four leave out slot 1.
  EXPECT_EQ(LevelProgressViewModel::SlotPattern(1), (std::vector<std::size_t>{1}));
  EXPECT_EQ(LevelProgressViewModel::SlotPattern(4), (std::vector<std::size_t>{0, 2, 3, 4}));
  Platform::GameObject* entryObject = Make("Entry");
  auto* entry = entryObject->AddComponent<LevelProgressViewModel>();
  std::vector<UnlockItemViewModel*> slots;
  for (int i = 0; i < 5; ++i) {
    slots.push_back(Make("Slot" + std::to_string(i), entryObject)->AddComponent<UnlockItemViewModel>());
    entry->_unlockItemViewModels.emplace_back(slots.back());
  }
  const UnlockedItem weapon{View::UI::EUnlockedItemType::Weapon, GDI::EntityType::FromUid(0x1101), 1};
  // Collects the indices of the active slots in ascending order, so the result compares directly
  // with a slot pattern.
  auto shown = [&] {
    std::vector<int> on;
    for (int i = 0; i < 5; ++i)
      if (slots[static_cast<std::size_t>(i)]->gameObject()->activeSelf()) on.push_back(i);
    return on;
  };
  entry->Setup(16, {weapon, weapon});
  EXPECT_EQ(shown(), (std::vector<int>{3, 4})) << "two unlocks: slots 3 and 4";
  entry->Setup(16, {});
  EXPECT_TRUE(shown().empty()) << "none shows none";
  // Seven unlocks exceed the five slots: all five are filled and the surplus is reported in the
  // log.
  entry->Setup(16, std::vector<UnlockedItem>(7, weapon));
  EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(_log.Contains("[LevelProgressViewModel] - Setup: "));
  entry->_unlockItemViewModels.resize(3);
  // Slots 3 and 4 have just left the entry's list, so Setup can no longer switch them off. They
  // are still on from the seven-unlock case and would spoil the expectation below.
  for (auto* slot : slots) slot->gameObject()->SetActive(false);
  entry->Setup(200, std::vector<UnlockedItem>(5, weapon));  // and a tier past the box table
  EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2}));
}

}  // namespace
}  // namespace Korvane::Testing
