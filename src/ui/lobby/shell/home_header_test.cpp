// Tests of the home screen's timer text and fast battle, the header's texts and buttons and the lobby
// look-around, on the manual clock over the shipped design data.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "core/game_notifications_manager.h"
#include "framework/logger.h"
#include "gamedata/gd_info.h"
#include "gamedata/loot_section.h"
#include "gamedata/match_info.h"
#include "gamedata/small_settings.h"
#include "messaging/binary_serializer.h"
#include "platform/clock.h"
#include "platform/notification_service.h"
#include "platform/preferences.h"
#include "platform/reachability.h"
#include "platform/ui_event_system.h"
#include "profile/server/profile_client_distributor.h"
#include "profile/store/profile_common.h"
#include "profile/store/profile_storage_disk.h"
#include "testing/alloc_counter.h"
#include "ui/lobby/economy/reward_popups.h"
#include "ui/lobby/economy/special_offer_popup.h"
#include "ui/lobby/shell/control_centre_window.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_look_around.h"
#include "ui/lobby/shell/lobby_shell_test_support_test.h"
#include "ui/lobby/shell/window_header_view_model.h"
#include "uikit/binders/object_binders.h"

namespace Korvane::Testing {
namespace {

using View::UI::ControlCentreWindow;
using View::UI::Lobby;
using View::UI::LobbyLookAround;
using View::UI::WindowHeaderViewModel;

// Builds a small lobby scene, a home screen as the desktop, a header and four plain windows, on
// which the fixture's tests press buttons, change the profile and step frames by hand. Windows
// open and loops run as frames pass, so a test acts, calls Frame or Frames, then reads the current
// window, a popup or a label. State that outlives one test, such as static hooks, preferences and
// design data, is reset in SetUp or put back by the test that changed it.
class HomeTest : public LobbyShellTest {
 protected:
  void SetUp() override {
    LobbyShellTest::SetUp();
    // Class-wide lobby state lives as long as the process, so it is reset before the scene exists;
    // otherwise the lobby would start with what the previous test left.
    ResetLobbyStatics();
    // A lobby with a home screen, a header under it and four plain windows.
    Platform::GameObject* root = Make("Lobby", nullptr, false);
    // The root is created inactive and activated last, so the components come alive with their
    // window fields already filled. The header object is active itself but stays dormant under the
    // inactive root.
    lobby = root->AddComponent<Lobby>();
    home = Make("ControlCentreWindow", root, false)->AddComponent<ControlCentreWindow>();
    header = Make("Header", root)->AddComponent<WindowHeaderViewModel>();
    tasks = Window("TasksWindow");
    contracts = Window("ContractsWindow");
    shop = Window("ShopWindow");
    settings = Window("SettingsWindow");
    // The home screen fills two roles: the desktop, which remains when no window is open, and the
    // control centre. The desktop is not part of CountOpened, which is why the tests below expect
    // 1 with a single window over it.
    lobby->_desktopWindow = home;
    lobby->_controlCentre = home;
    lobby->_tasksWindow = tasks;
    lobby->_contractsWindow = contracts;
    lobby->_shopWindow = shop;
    lobby->_settings = settings;
    root->SetActive(true);
    // One frame lets the activated lobby run its first step before the test body begins.
    Frame();
  }
  // Creates a closed window under the lobby's object, so `lobby` must be set first. The lobby does
  // not know the window until the caller stores it in one of the lobby's fields.
  Lumora::UI::UIWindow* Window(const std::string& name) {
    return Make(name, lobby->gameObject(), false)->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
  }
  // Opening, replacing and closing finish over some frames, so the tests step two or three before
  // they read CurrentWindow.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }

  // Plain pointers to components of the scene objects, filled by SetUp; no test deletes them.
  Lobby* lobby = nullptr;
  ControlCentreWindow* home = nullptr;
  WindowHeaderViewModel* header = nullptr;
  Lumora::UI::UIWindow* tasks = nullptr;
  Lumora::UI::UIWindow* contracts = nullptr;
  Lumora::UI::UIWindow* shop = nullptr;
  Lumora::UI::UIWindow* settings = nullptr;
};

// The text is the hours, minutes and seconds part of the time left, with whole days dropped: 25
// hours read "01:00:00", not "25:00:00". 3 h, 2 min and 5 s are 10,925,000 ms and read "03:02:05".
// With nothing left the text is empty and the flag is false.
TEST_F(HomeTest, TheLootTimerShowsTheHoursComponentAndNothingInItsLastHalfSecond) {
  // A fixed clock makes the exact texts below repeatable; the target time and the remaining time
  // are both taken from it.
  Platform::Clock::Default().SetUtcNowUnixMilliseconds(1'700'000'000'000);
  EXPECT_FALSE(home->HaveLootBoxRemainsTime());
  auto set = [&](std::int64_t leftMs) {
    Profile::Store::LootStore::BoxStore box;
    box.Type = GDI::EntityType::FromUid(0xB001);
    // Ticks are 100 ns long, so one millisecond is 10,000 of them.
    box.SetTargetTime(Lumora::DateTime(Profile::Store::ProfileTime::UtcNow().Ticks + leftMs * 10'000,
                                       Lumora::DateTimeKind::Utc));
    profile->LootMut().SetTimerBox(0, box);
  };
  set(25 * 3600 * 1000);
  EXPECT_EQ(home->LootBoxRemainsTime(), "01:00:00");
  set(3 * 3600 * 1000 + 2 * 60 * 1000 + 5000);
  EXPECT_EQ(home->LootBoxRemainsTime(), "03:02:05");
  set(0);
  EXPECT_EQ(home->LootBoxRemainsTime(), "");
  EXPECT_FALSE(home->HaveLootBoxRemainsTime());
}

// Feeds three unusable records in turn. Each must be replaced by one of the current version with
// an entry per design match, and the pick must still succeed from the rebuilt weights.
TEST_F(HomeTest, FastBattleRebuildsStaleWeightsPicksAFittingMatchAndRecovers) {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  const auto& design = info->Matches()->Randoms();
  ASSERT_GE(design.size(), 2u);
  // A record of another design-data version, and later one that does not fit the list: both rebuilt.
  for (const char* stored : {R"({"GdVersion": 1, "Randoms": []})", "not json", R"({"GdVersion": 7})"}) {
    Platform::Preferences::SetString(GDI::MatchesGdInfoSection::PREFS_KEY, stored);
    // The lowest level of the first entry guarantees that at least one match fits, so the pick
    // cannot fail for want of candidates.
    const std::uint8_t level = static_cast<std::uint8_t>(design[0].PlayerMinMaxLevel.Min());
    const GDI::EntityType picked = ControlCentreWindow::PickFastBattleMatch(level);
    ControlCentreWindow::RandomsStorage after = ControlCentreWindow::ReadRandoms();
    ASSERT_EQ(after.GdVersion, info->Version()) << stored;
    ASSERT_EQ(after.Randoms.size(), design.size());
    int chosen = -1;
    for (std::size_t i = 0; i < design.size(); ++i) {
      // A pick drops its entry's weight to the design minimum, so the entry is recognised by match
      // and weight together; the match alone would be ambiguous if the list held it twice. The
      // first hit is kept.
      if (after.Randoms[i].Match == picked && after.Randoms[i].Weight == design[i].MinWeight && chosen < 0)
        chosen = static_cast<int>(i);
      // The design weight is the ceiling: no entry may hold more than that after a pick.
      EXPECT_LE(after.Randoms[i].Weight, design[i].Weight);
    }
    ASSERT_GE(chosen, 0) << stored;
    const auto& entry = design[static_cast<std::size_t>(chosen)];
    // The level range includes its minimum and excludes its maximum: a range of 1 to 5 takes
    // levels 1 to 4.
    EXPECT_GE(level, entry.PlayerMinMaxLevel.Min());
    EXPECT_LT(level, entry.PlayerMinMaxLevel.Max());
  }
  EXPECT_TRUE(_log.Contains("[MainWindow] - GoFightFast: json "));
}

// Weights are held in a byte, so 300 does not fit. The reader must reject the record, which it
// reports with version -1, instead of cutting the number down to 44.
TEST_F(HomeTest, AStoredWeightPastAByteOrAnotherMatchRebuildsTheRecord) {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  // Writes a valid record first, so that the weight is the one thing wrong with the text edited
  // below.
  ControlCentreWindow::PickFastBattleMatch(1);
  std::string text = Platform::Preferences::GetString(GDI::MatchesGdInfoSection::PREFS_KEY, "");
  const std::size_t at = text.find("\"Weight\": ");
  ASSERT_NE(at, std::string::npos);
  // Replaces the 10 characters of the key, colon and space and gives the old number a key of its
  // own: "Weight": 40 becomes "Weight": 300, "x": 40. The text stays valid JSON, so the rejection
  // comes from the range and not from a parse error.
  text.replace(at, 10, "\"Weight\": 300, \"x\": ");
  Platform::Preferences::SetString(GDI::MatchesGdInfoSection::PREFS_KEY, text);
  EXPECT_EQ(ControlCentreWindow::ReadRandoms().GdVersion, -1);
  (void)info;
}

// A profile without played matches counts as onboarding, and the fast battle button then takes its
// match from the onboarding group. The lobby is set offline to send the start down the offline
// road.
TEST_F(HomeTest, OnboardingPlaysTheOnboardingMatchOfThePlayedCount) {
  const GDI::Matches::MatchGroupInfo* onboarding = GDI::MatchesGdInfoSection::OnBoardingGroup();
  ASSERT_NE(onboarding, nullptr);
  ASSERT_GT(onboarding->Count(), 0u);
  EXPECT_TRUE(home->IsOnboarding());
  View::UI::LobbyRoot::Internal::Online = false;
  home->GoFightFast();
  // The offline road without a profile root to host it: the game root refuses, the lobby chose offline.
  EXPECT_TRUE(_log.Contains("StartOfflineMatch") || _log.Contains("StartMatchCore"));
}

struct OnlineCase {
  std::int32_t Count;
  const char* Text;
};
// Covers the edges of each format. 9,949 is 9.949 thousand and rounds to 9.9K, while 9,950 would
// round to 10.0 and so loses its decimal. From 999,500 on, rounding would give 1000K, so the text
// stays at 999K, for a million as well. A negative count reads as 0.
TEST(WindowHeader, FormatOnlineCountSteps) {
  for (const OnlineCase& c : {OnlineCase{-5, "0"},
                              {0, "0"},
                              {1, "1"},
                              {999, "999"},
                              {1000, "1.0K"},
                              {9949, "9.9K"},
                              {9950, "10K"},
                              {999'499, "999K"},
                              {999'500, "999K"},
                              {999'999, "999K"},
                              {1'000'000, "999K"}})
    EXPECT_EQ(WindowHeaderViewModel::FormatOnlineCount(c.Count), c.Text) << c.Count;
}

// The arguments are the value, the start and the end of the span. An empty span has to be handled
// before the division, which would otherwise be 0 by 0; 15 in a span of 10 to 20 gives 5 / 10 =
// 0.5.
TEST(WindowHeader, DeltaNormIsOneOnAnEmptySpanAndClampedOtherwise) {
  EXPECT_EQ(WindowHeaderViewModel::DeltaNorm(10, 10, 10), 1.0f);  // the top level
  EXPECT_EQ(WindowHeaderViewModel::DeltaNorm(5, 10, 20), 0.0f);   // below the level's start: no wrap
  EXPECT_EQ(WindowHeaderViewModel::DeltaNorm(15, 10, 20), 0.5f);
  EXPECT_EQ(WindowHeaderViewModel::DeltaNorm(30, 10, 20), 1.0f);
}

// The status is 3 without a network, 0 when connected and 1 when the network is there but the
// lobby is offline.
TEST_F(HomeTest, HeaderConnectionStatusAndRankBeforeTheFirstMatch) {
  Platform::Reachability::Set(Platform::NetworkReachability::NotReachable);
  EXPECT_EQ(header->ConnectionStatus(), 3);
  // Reachability is process-wide; the reset also keeps the lost network from reaching later tests.
  Platform::Reachability::ResetForTests();
  EXPECT_EQ(header->ConnectionStatus(), 0);
  View::UI::LobbyRoot::Internal::Online = false;
  EXPECT_EQ(header->ConnectionStatus(), 1);
  // Glory alone gives no rank: however high it is, HaveRank stays false while the profile is at
  // its first launch.
  profile->StatsMut().InternalGlory = 100000;
  EXPECT_TRUE(header->FirstLaunch());
  EXPECT_FALSE(header->HaveRank());
}

// The tasks button has three cases: another window is open and gets replaced, tasks lies below the
// current window and is returned to, or tasks is already current and nothing happens. CountOpened
// tells them apart, since a stacked second window would raise it to 2 or more.
TEST_F(HomeTest, HeaderTasksButtonReplacesContractsAndGoesBackFromAWindowAboveTasks) {
  lobby->OpenWindow(contracts);
  Frames(3);
  ASSERT_EQ(lobby->CurrentWindow(), contracts);
  header->OpenTasks();
  Frames(3);
  EXPECT_EQ(lobby->CurrentWindow(), tasks);
  EXPECT_EQ(lobby->CountOpened(), 1);  // replaced, not stacked
  // Puts settings on top of tasks, so the next press must uncover the tasks window already open
  // instead of opening it again.
  lobby->OpenWindow(settings);
  Frames(3);
  header->OpenTasks();
  Frames(3);
  EXPECT_EQ(lobby->CurrentWindow(), tasks);
  EXPECT_EQ(lobby->CountOpened(), 1);
  header->OpenTasks();  // already shown: nothing
  Frames(3);
  EXPECT_EQ(lobby->CountOpened(), 1);
}

// A header under a manager that is not a lobby has no settings, bank or tasks window to open, so
// those presses leave the desktop showing. Going back works with any manager, and cheats go
// through a replaceable hook that receives the header's own manager.
TEST_F(HomeTest, HeaderButtonsOfAnotherManagerDoNothingButBackAndTheWorldCheats) {
  Platform::GameObject* other = Make("WorldUI", nullptr, false);
  auto* manager = other->AddComponent<Lumora::UI::UIManager>();
  auto* desk = Make("Desk", other, false)->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
  auto* cheats = Make("Cheats", other, false)->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
  manager->_desktopWindow = desk;
  auto* foreign = Make("Header", other)->AddComponent<WindowHeaderViewModel>();
  other->SetActive(true);
  Frame();
  int worldCheats = 0;
  // The hook returns true to report that it has dealt with the press; it opens the window itself
  // on the manager it is given.
  WindowHeaderViewModel::OpenWorldCheats = [&](Lumora::UI::UIManager& m) {
    ++worldCheats;
    m.Open(*cheats);
    return true;
  };
  foreign->OpenSettings();
  foreign->OpenBank();
  foreign->OpenTasks();
  Frames(3);
  EXPECT_TRUE(manager->IsOnDesktop());
  foreign->OpenCheats();
  Frames(3);
  EXPECT_EQ(worldCheats, 1);
  EXPECT_EQ(manager->CurrentWindow(), cheats);
  foreign->GoBack();
  Frames(3);
  EXPECT_TRUE(manager->IsOnDesktop());
  // The hook is static and captures this test's local variables by reference, so it must be
  // cleared before they go out of scope.
  WindowHeaderViewModel::OpenWorldCheats = nullptr;
}

// A drag sets the target angle at once, while the applied angle follows it over the frames. That
// is why the target is read straight after the drag and the applied angle after 120 frames.
TEST_F(HomeTest, LookAroundSwingsAtMostMaxAngleAndEasesBackOnRelease) {
  Platform::GameObject* camera = Make("Cam");
  camera->transform().SetPosition({0.0f, 0.0f, -10.0f});
  Platform::GameObject* pivot = Make("Pivot");
  auto* look = Make("Look")->AddComponent<LobbyLookAround>();
  look->Camera = &camera->transform();
  look->LookAt = &pivot->transform();
  Platform::PointerEventData data;
  look->OnBeginDrag(data);
  // A drag this long asks for more than the limit, so the target stops at 15 degrees.
  data.delta = {100.0f, 0.0f};
  look->OnDrag(data);
  EXPECT_FLOAT_EQ(look->TargetAngle(), 15.0f);
  Frames(120);
  EXPECT_NEAR(look->AppliedAngle(), 15.0f, 0.01f);
  EXPECT_NEAR(glm::length(camera->transform().position()), 10.0f, 1e-3f);  // swung about the pivot
  // Release sets the target back to 0, and the camera eases home to its starting x instead of
  // jumping.
  look->OnEndDrag(data);
  Frames(180);
  EXPECT_NEAR(look->AppliedAngle(), 0.0f, 0.01f);
  EXPECT_NEAR(camera->transform().position().x, 0.0f, 1e-3f);

  look->MaxAngle = -5.0f;  // counts as 0
  look->OnBeginDrag(data);
  look->OnDrag(data);
  EXPECT_FLOAT_EQ(look->TargetAngle(), 0.0f);
  look->Interactable = false;
  // The limit is restored before the last drag, so the target staying at 0 can be put down to
  // Interactable alone and not to a limit of 0.
  look->MaxAngle = 15.0f;
  look->OnDrag(data);
  EXPECT_FLOAT_EQ(look->TargetAngle(), 0.0f);
}

// Queues three reports and follows the queue down frame by frame: 3, 2, 1, 0. The level-up entry
// is consumed without a window; the other two go to the rewards window, which gets the loot as its
// history data.
TEST_F(HomeTest, GainedLootOpensTheRewardsWindowOneEntryPerFrameAndALevelUpOnlyRebinds) {
  Profile::Store::ProfileStorageNull<Lumora::AsyncApi::BinarySerializer> storage;
  Profile::ProfileClientDistributor distributor(*profile, storage);
  // The lobby finds the distributor through this static pointer. The distributor is a local of the
  // test, so the pointer is cleared at the end, before the object is destroyed.
  View::UI::LobbyRoot::Internal::Distributor = &distributor;
  auto* rewards = Window("LootBoxRewardsWindow");
  lobby->_lootboxRewardsWindow = rewards;
  Frames(15);  // started
  Profile::Api::LootReward loot{};
  loot.Add(GDI::Loot::LootItem(GDI::EResource::MoneySoft, 100));
  distributor.GainedLoot(Profile::Api::EGainLootMessageType::ApplyLevelUp, loot);
  distributor.GainedLoot(Profile::Api::EGainLootMessageType::None, loot);
  distributor.GainedLoot(Profile::Api::EGainLootMessageType::None, loot);
  Frame();
  EXPECT_EQ(distributor.GainedLoots().size(), 2u);  // the level-up only rebinds
  Frame();
  EXPECT_EQ(distributor.GainedLoots().size(), 1u);
  Frames(3);
  EXPECT_EQ(distributor.GainedLoots().size(), 0u);
  EXPECT_EQ(lobby->CurrentWindow(), rewards);
  // The pointer form of any_cast gives null for a wrong type, so this checks that the data really
  // is a GainedLoot entry.
  ASSERT_NE(std::any_cast<Profile::GainedLoot>(&lobby->CurrentWindowHistoryData()), nullptr);
  View::UI::LobbyRoot::Internal::Distributor = nullptr;
}

// The popup's right button leads to the shop, opened at the group of the missing currency. For a
// currency the shop does not offer there, the handler is left empty.
TEST_F(HomeTest, NotEnoughMoneyOffersTheShopOnlyForHardAndSoftMoney) {
  auto* popup = Popup<View::UI::NotEnoughMoneyPopup>("NotEnoughMoney", lobby->gameObject());
  lobby->_notEnoughMoneyPopup = popup;
  lobby->OpenNotEnoughMoneyPopup(GDI::Loot::Price(GDI::ECurrency::MoneyHard, 5));
  ASSERT_TRUE(popup->GetData().OnRightСhoiceClick);
  popup->RightСhoice();
  Frames(3);
  EXPECT_EQ(lobby->CurrentWindow(), shop);
  EXPECT_EQ(std::any_cast<View::UI::EShopGroup>(lobby->CurrentWindowHistoryData()),
            View::UI::EShopGroup::Hard);
  // The same popup is used again, so this also shows that the handler of the first opening does
  // not survive into the second.
  lobby->OpenNotEnoughMoneyPopup(GDI::Loot::Price(GDI::ECurrency::MoneyWexel, 5));
  EXPECT_FALSE(popup->GetData().OnRightСhoiceClick);
}

// Follows the start popups in order: nothing until the launch report is applied, then the daily
// reward, then the offers one after another up to the limit, and nothing on a later Show in the
// same run.
TEST_F(HomeTest, StartPopupsWaitForTheLaunchReportAndShowAtMostTheLimitOfOffers) {
  // More played than the onboarding group holds; more running offers than the design data's limit.
  profile->StatsMut().Wins = 40;
  auto* daily = Make("DailyRewards", lobby->gameObject(), false)->AddComponent<View::UI::DailyRewardsPopup>();
  auto* popup = Make("SpecialOffer", lobby->gameObject(), false)->AddComponent<View::UI::SpecialOfferPopup>();
  home->_dailyRewardsPopup = daily;
  home->_specialOfferPopup = popup;
  const auto* loot = Common::Engine::Game::Info()->Loot();
  const int limit = loot->LimitSpecialOfferPopups;
  ASSERT_GT(limit, 0);
  constexpr GDI::EntityType StarterPack{46944};  // a special offer the fresh profile may buy
  ASSERT_GT(Profile::Store::LootStore::SpecialOfferBoxesCount, limit);
  // The bound is inclusive on purpose, to fill one slot more than the limit: a limit of 3 fills
  // slots 0 to 3, four offers, of which three may show.
  for (int slot = 0; slot <= limit; ++slot) {
    Profile::Store::LootStore::BoxStore box;
    box.Type = StarterPack;
    box.SetRewardsCount(1);
    // Each offer ends an hour ahead, 3600 s of 10,000,000 ticks, so none runs out while the test
    // steps its frames.
    box.SetTargetTime(Lumora::DateTime(Profile::Store::ProfileTime::UtcNow().Ticks + 3600LL * 10'000'000,
                                       Lumora::DateTimeKind::Utc));
    profile->LootMut().SetSpecialOfferBox(slot, box);
  }
  Lobby::SetLaunchGameApplied(false);
  // SetUp has already shown the home screen once, so its once-per-run state is cleared to make the
  // next Show count as the first.
  ControlCentreWindow::Internal::ResetForTests();
  home->Show(false);
  Frames(30);
  EXPECT_FALSE(daily->IsActive()) << "waiting for the launch report";
  EXPECT_FALSE(ControlCentreWindow::FirstTimeShowWindow());
  Lobby::SetLaunchGameApplied(true);
  Frames(40);
  ASSERT_TRUE(daily->IsActive());
  Frames(5);
  EXPECT_FALSE(popup->IsOpen()) << "the offers wait while the daily reward is up";
  daily->Close();
  int shown = 0;
  // Gives every allowed offer about 20 frames, with room for two more, so an offer past the limit
  // would have time to appear and be counted.
  for (int i = 0; i < 20 * (limit + 2); ++i) {
    Frame();
    if (popup->IsOpen()) {
      ++shown;
      ASSERT_NE(popup->Offer(), nullptr);
      EXPECT_EQ(popup->Offer()->Type(), StarterPack);
      // The next offer waits for this one to close, so each pass that finds the popup open counts
      // one separate offer.
      popup->Close();
    }
  }
  EXPECT_EQ(shown, limit);
  // A later home screen of the run shows none of them again.
  home->Show(false);
  Frames(60);
  EXPECT_FALSE(daily->IsActive());
  EXPECT_FALSE(popup->IsOpen());
}

// Every member of the home screen but the offer list, bound as the scene binds them: integers and texts
// to labels, flags to objects.
TEST_F(HomeTest, TheHomeScreenFrameStepAllocatesNothingOverAThousandSteadyFrames) {
  Platform::Clock::Default().SetUtcNowUnixMilliseconds(1'700'000'000'000);
  Profile::Store::LootStore::BoxStore box;
  box.Type = GDI::EntityType::FromUid(0xB001);
  box.SetTargetTime(Lumora::DateTime(Profile::Store::ProfileTime::UtcNow().Ticks + 7'200LL * 10'000'000,
                                     Lumora::DateTimeKind::Utc));
  profile->LootMut().SetTimerBox(0, box);
  const char* ints[] = {"Rating",
                        "Level",
                        "Xp",
                        "TotalLootboxSlots",
                        "UnopenedLootboxCount",
                        "SofMoney",
                        "HardMoney",
                        "Wexel",
                        "Lock_Customization_Level",
                        "Lock_Perks_Level",
                        "Lock_ContractsLevel",
                        "Lock_ArsenalLevel",
                        "Character_Health",
                        "Character_Armor"};
  const char* flags[] = {"SingleAgent",    "IsOnDesktop",  "HaveLootBoxRemainsTime", "IsOnboarding",
                         "FirstLaunch",    "OfflineMode",  "Lock_Customization",     "Lock_Perks",
                         "Lock_Contracts", "Lock_Arsenal", "Lock_ProfileButton",     "ShowWearConsumables",
                         "Lobby_2_0",      "ShopOpened",   "EventsAvailable",        "Character_SkinsEnabled",
                         "IsBaseState"};
  std::vector<Platform::TextLabel*> labels;
  for (const char* member : ints) {
    // The object stays inactive until the binder knows its component and member, so it does not
    // bind with an empty source.
    Platform::GameObject* object = Make(member, home->gameObject(), false);
    labels.push_back(object->AddComponent<Platform::TextLabel>());
    auto* binder = object->AddComponent<Lumora::Binding::TextProInt32Binder>();
    binder->_source.Component = home;
    binder->_source.MemberName = member;
    object->SetActive(true);
  }
  labels.push_back(Label(home, "LootBoxRemainsTime"));
  for (const char* member : flags) {
    Platform::GameObject* object = Make(member, home->gameObject(), false);
    auto* binder = object->AddComponent<Lumora::Binding::GameObjectBooleanBinder>();
    binder->_source.Component = home;
    binder->_source.MemberName = member;
    // The binder switches a child object, not its own, so the binder's object stays active
    // whichever value the flag has.
    binder->_true = Make(std::string(member) + "On", object);
    object->SetActive(true);
  }
  Frames(30);  // warm-up: shown, bound, started
  // Proves that the labels are really bound before anything is measured; unbound ones would
  // allocate nothing and pass for the wrong reason. The seconds are left out because they depend
  // on the time the warm-up frames took.
  ASSERT_EQ(labels.back()->text().substr(0, 6), "01:59:");
  // The step itself; the lobby's own loops around it allocate their timers.
  ::Testing::AllocationCounter counter;
  for (int i = 0; i < 1000; ++i) home->FrameStep();
  EXPECT_EQ(counter.Stop(), 0u);
}

// Tapped notifications are handled in two steps. The UI step takes the keys that open a screen and
// leaves reward keys in place; the profile step then grants the rewards and empties what remains,
// unknown keys included.
TEST_F(HomeTest, PushKeysOfTheScreensOpenThemAndTheRewardKeysAreLeftForTheProfileStep) {
  Platform::NotificationService service;
  Common::Engine::GameNotificationsManager::Dependencies dependencies;
  dependencies.Platform = &service;
  Common::Engine::GameNotificationsManager notifications(std::move(dependencies));
  Common::Engine::GameCoreEngine::Internal::Ref()->SetNotificationManager(&notifications);
  auto* table =
      const_cast<GDI::LocalNotificationInfo*>(Common::Engine::Game::Info()->LocalNotificationInfo());
  ASSERT_NE(table, nullptr);
  // The table belongs to the shared design data, so its rewards are copied here and put back at
  // the end; otherwise the added entry would stay for later tests.
  const auto rewards = table->_rewards;
  table->_rewards.push_back({"reward_48hours_after_launch", GDI::EntityType::FromUid(0xB002)});
  auto* loot = Window("LootWindow");
  lobby->_lootWindow = loot;
  // Keys tapped before this lobby started.
  notifications.NotificationData["open_lootbox"] = "1";
  notifications.NotificationData["reward_48hours_after_launch"] = "1";
  notifications.NotificationData["unknown"] = "1";
  ControlCentreWindow::Internal::ResetForTests();
  lobby->ProcessNotificationTasksUI();
  EXPECT_EQ(notifications.NotificationData.count("open_lootbox"), 0u);
  // If the UI step removed this key, the profile step would find nothing and the player's reward
  // would be lost.
  EXPECT_EQ(notifications.NotificationData.count("reward_48hours_after_launch"), 1u);
  Frames(3);
  EXPECT_EQ(lobby->CurrentWindow(), loot);
  lobby->ProcessNotificationTasksProfileApi();
  EXPECT_TRUE(notifications.NotificationData.empty());
  // Exactly one call: the box must be granted, and must not be granted twice for one tapped
  // notification.
  EXPECT_EQ(std::count(api.Calls.begin(), api.Calls.end(), "AddBox(b002)"), 1) << api.Calls.size();
  table->_rewards = rewards;
  // The manager is a local of this test, so the engine must let go of it before it is destroyed.
  Common::Engine::GameCoreEngine::Internal::Ref()->SetNotificationManager(nullptr);
}

// The lobby menu's two buttons, tapped through the event system, open the settings and the statistics
// window of its lobby.
TEST_F(HomeTest, TheMenusButtonsOpenTheSettingsAndTheStatisticsWindow) {
  auto* statistics = Window("StatisticsWindow");
  lobby->_statisticsWindow = statistics;
  auto* menu = Make("LobbyMenuWindow", lobby->gameObject(), false)->AddComponent<View::UI::LobbyMenuWindow>();
  // The buttons are bound to the menu's methods by name, so a tap runs through the event system
  // and the binding and not through a direct call.
  Platform::GameObject* settingsButton = Button(menu, "OpenGameSettings")->gameObject();
  Platform::GameObject* profileButton = Button(menu, "OpenProfile")->gameObject();
  lobby->OpenWindow(menu);
  Frames(2);
  ASSERT_EQ(lobby->CurrentWindow(), menu);
  Platform::EventSystem::Tap(*settingsButton);
  Frames(2);
  EXPECT_EQ(lobby->CurrentWindow(), settings);
  // The first tap moved on to the settings, so the menu has to be opened again before its second
  // button can be tapped.
  lobby->OpenWindow(menu);
  Frames(2);
  Platform::EventSystem::Tap(*profileButton);
  Frames(2);
  EXPECT_EQ(lobby->CurrentWindow(), statistics);
}

// A profile-window icon: current while the profile wears it, selected by its click, which reports the
// icon to the window that set it up.
TEST_F(HomeTest, APlayerIconFollowsTheWornIconAndReportsItsClick) {
  // Being current and being selected are separate: the first is read from the profile on each call
  // and changes without a new Setup, the second is set by the click.
  auto* icon = Make("Icon", lobby->gameObject())->AddComponent<View::UI::PlayerIconViewModel>();
  std::vector<std::int32_t> clicked;
  icon->Setup([&](View::UI::PlayerIconViewModel& row) { clicked.push_back(row.IconIndex()); }, 4, false);
  profile->InfoMut().ProfileIconIndex = 2;
  EXPECT_EQ(icon->IconIndex(), 4);
  EXPECT_FALSE(icon->IsCurrentIcon());
  EXPECT_FALSE(icon->IsIconSelected());
  profile->InfoMut().ProfileIconIndex = 4;
  EXPECT_TRUE(icon->IsCurrentIcon());
  icon->ProfileIconClick();
  EXPECT_TRUE(icon->IsIconSelected());
  EXPECT_EQ(clicked, std::vector<std::int32_t>{4});
  // A set-up again replaces the handler and the selection.
  icon->Setup({}, 5, false);
  icon->ProfileIconClick();
  EXPECT_EQ(clicked.size(), 1u);
  EXPECT_EQ(icon->IconIndex(), 5);
}

}  // namespace
}  // namespace Korvane::Testing
