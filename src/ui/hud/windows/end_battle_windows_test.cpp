// The end of a battle with the shipped battle content as the program makes it: the overlay and the HUD
// come from the battle's assets through the factories the client installs, the HUD's window manager takes
// its copies of the overlay's level-up, rank-up, loot-info and temporary-weapon windows, and a battle that
// gains a level and a rank and ends a temporary weapon opens each of them in turn, closed through their
// own buttons; the loot information of a box opens in the HUD's own copy. The rewards window shows one
// condition card per reward group of the match and animates them from the last one, and the box button of
// a battle reward row opens that player's loot information on the box.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/world/battle_world_classes.h"
#include "core/content_loader.h"
#include "core/state_manager.h"
#include "gamedata/consumables.h"
#include "gamedata/levels_info.h"
#include "gamedata/localization.h"
#include "gamedata/match_info.h"
#include "gamedata/match_rewards.h"
#include "gamedata/ranks_info.h"
#include "messaging/binary_serializer.h"
#include "platform/folders.h"
#include "platform/scene.h"
#include "platform/ui_execute_events.h"
#include "platform/ui_widgets.h"
#include "profile/store/stats_store.h"
#include "ui/hud/hud_test_support_test.h"
#include "ui/hud/input/battle_hud_player_ui.h"
#include "ui/hud/windows/battle_summary_window.h"
#include "ui/hud/windows/death_window.h"
#include "ui/hud/windows/match_rewards_window.h"
#include "ui/hud/windows/player_ui.h"
#include "ui/hud/windows/stats_windows.h"
#include "ui/hud/windows/world_ui.h"
#include "ui/lobby/economy/arsenal_temp_weapon_window.h"
#include "ui/lobby/economy/loot_info_window.h"
#include "ui/lobby/economy/reward_popups.h"
#include "ui/lobby/shell/conditional_reward_view_model.h"
#include "ui/lobby/shell/lobby_classes.h"
#include "ui/lobby/shell/player_progression_window.h"
#include "view/battle/player/camera_controller.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/world/game_world_view.h"

namespace Korvane::View::UI {
namespace {

using Battle::GameModes::GameMode;
using Lumora::UI::UIWindow;
using Profile::Controllers::BattleRewards;
using Profile::Loot::LootReward;

// Drives the shipped battle HUD frame by frame through a fake battle, taps its buttons through the
// event system and reads back windows, labels and recorded requests. The fixture builds the
// overlay first, then the player's controller and HUD, which copies windows from that overlay.
// EndBattle feeds the results and the encoded rewards in and steps to the rewards window; WaitFor
// then paces the taps that follow. The death window fixture reuses that set-up but keeps the match
// running. Encode writes the rewards into 4096 bytes and cuts the buffer to the length WriteEnd
// returns.
std::vector<std::uint8_t> Encode(const BattleRewards& rewards) {
  std::vector<std::uint8_t> buffer(4096);
  Lumora::AsyncApi::BinarySerializer writer;
  writer.StartMessage(buffer.data(), static_cast<std::int32_t>(buffer.size()));
  rewards.Save(writer);
  buffer.resize(static_cast<std::size_t>(writer.WriteEnd(buffer.data(), false)));
  return buffer;
}

// The amount is the reward's first item, which is where the tests read it back, as Items[0].Value.
LootReward Soft(std::int32_t amount) {
  LootReward reward;
  reward.Add(GDI::Loot::LootItem(GDI::EResource::MoneySoft, amount));
  return reward;
}

// The uid 50945 is also what the tests write into MatchId, so the match setting and the results
// name the same match; change one and the other has to follow.
const GDI::EntityType OnboardingMatch = GDI::EntityType::FromUid(50945);
const GDI::EntityType EasyBox = GDI::EntityType::FromUid(45828);
const GDI::EntityType FirstRifle = GDI::EntityType::FromUid(4353);
const GDI::EntityType SeveralRewardsBox = GDI::EntityType::FromUid(45315);

// A condition reward in a box of several rewards (its popup opens), holding two more of that box.
LootReward BoxReward() {
  LootReward reward;
  reward.Lootbox = SeveralRewardsBox;
  reward.Add(GDI::Loot::LootItem(GDI::EResource::MoneySoft, 50));
  // The count of 2 comes back later as the "x2" of the loot information window.
  reward.Add(GDI::Loot::LootItem(GDI::Loot::RewardType::Lootbox, SeveralRewardsBox, 2));
  return reward;
}

// Holds one world object with its overlay and one player's HUD. The factories and localizers it
// installs are static, so whatever SetUp puts in place has to be taken out again in TearDown.
class EndBattleWindowsTest : public Testing::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // The classes are registered before the overlay and the HUD are made, as the shipped assets
    // name them.
    RegisterLobbyShellClasses();
    Battle::RegisterBattleWorldClasses();  // the shipped HUD's battle map carries the map's point groups
    Platform::Folders::SetStreamingAssetsPath(
        (std::filesystem::path(KORVANE_CONTENT_DIR) / "streaming_assets").string());
    Common::Core::BuiltInContentLoader::InstallAssetLoader();
    // The shipped tables in English, looked up as the game view's start installs its localizers.
    tables = GDI::LocalizationInfo::CreateBuiltIn();
    // The localizers capture this raw pointer while the fixture's tables member owns the object,
    // so they must be cleared before the fixture is destroyed; TearDown does that.
    GDI::LocalizationInfo* shipped = tables.get();
    Lumora::Binding::ABinder::LocalizerFunc = [shipped](const std::string& key) {
      return shipped->GetString(key);
    };
    Common::Engine::Game::LocalizerFunc = Lumora::Binding::ABinder::LocalizerFunc;
    // Has to run before the overlay factory is called just below and before InitUI makes the HUD.
    InstallBattleHud();
    // The world view's own start makes a battle world; these tests need only its overlay and its HUD.
    worldObject = Make("BattleWorld", nullptr, false);
    view = worldObject->AddComponent<GameWorldView>();
    // The overlay must be in place before InitUI, because the HUD fills its level-up, rank-up,
    // loot-info and temporary-weapon windows from the overlay's templates.
    view->_worldUI = GameWorldView::OverlayFactory(*view);
    ASSERT_NE(dynamic_cast<WorldUI*>(view->_worldUI.Get()), nullptr);
    Platform::GameObject* player = Make("Player");
    auto* camera = player->AddComponent<Platform::Camera>();
    auto* cameraController = player->AddComponent<Spectator::CameraController>();
    cameraController->_camera = camera;
    controller = player->AddComponent<Spectator::PlayerController>();
    controller->_cameraController = cameraController;
    Battle::PlayerData data;
    // A default entity and empty player data will do here. The death window tests read the id back
    // from the controller, so their scores belong to this same player.
    controller->Init(view, Platform::Entity{}, data);
    controller->InitUI();
    ui = dynamic_cast<PlayerUI*>(view->MainPlayerUI());
    ASSERT_NE(ui, nullptr);
    Frame();
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped at an assertion, and then ui may still be null.
    if (ui != nullptr) Platform::DestroyImmediate(ui->gameObject());
    if (view->_worldUI.IsAlive()) Platform::DestroyImmediate(view->_worldUI.Get()->gameObject());
    // All of these outlive the test. Left set, the localizers would point into tables that are
    // gone, and the next test would start with this one's factories and asset loader.
    GameWorldView::OverlayFactory = nullptr;
    Spectator::PlayerControllerUI::Factory = nullptr;
    Platform::SceneAssets::SetLoader(nullptr);
    Lumora::Binding::ABinder::LocalizerFunc = nullptr;
    Common::Engine::Game::LocalizerFunc = nullptr;
    HudTest::TearDown();
  }
  // The chain stops at the first event that returns false, so true means the press, the release
  // and the click were each taken.
  static bool Tap(Platform::GameObject& target) {
    Platform::PointerEventData data;
    return Platform::ExecuteEvents::PointerDown(target, data) &&
           Platform::ExecuteEvents::PointerUp(target, data) &&
           Platform::ExecuteEvents::PointerClick(target, data);
  }
  // The active button of that name under the window.
  static Platform::GameObject* Button(UIWindow& window, const std::string& name) {
    // Inactive objects are not searched, so a button that exists but is hidden gives null, and a
    // caller can use that to see whether there is something to tap yet.
    for (Platform::Button* b : window.gameObject()->GetComponentsInChildren<Platform::Button>())
      if (b->gameObject()->name == name) return b->gameObject();
    return nullptr;
  }
  // The player before the battle: one point short of the next level and of the next rank.
  void KnownOneShortOfLevelAndRank(std::uint8_t level) {
    const GDI::LevelsInfo* levels = Common::Engine::Game::Info()->Levels();
    const GDI::RanksInfo* ranks = Common::Engine::Game::Info()->Ranks();
    Profile::Store::StatsStore stats;
    stats._level = level;
    // Experience is stored within the level, so the lower threshold is taken off. With thresholds
    // of 100 and 250, for example, the player starts at 250 - 100 - 1 = 149, and the 10 points
    // EndBattle awards carry him over the 150 needed.
    stats._xpOnCurrentLevel =
        static_cast<std::uint32_t>(levels->GetExperience(level + 1) - levels->GetExperience(level) - 1);
    // Glory is compared with the rank's full threshold, so nothing is subtracted but the one
    // missing point.
    stats.InternalGlory = static_cast<std::uint32_t>(ranks->GetRankPoints(1) - 1);
    state->LastKnownStatsStore = stats;
  }
  // Ends the match and plays the summary and the team board through to the rewards window.
  MatchRewardsWindow* EndBattle(const BattleRewards& rewards) {
    battle.game._matchSetting = GameSpecific::GDI::Matches::BattleMatchSetting(
        OnboardingMatch, 0, GDI::Matches::MatchInfo::EMapAppearance::Day);
    // The results start as a copy of played, so counters a test has set there survive, while the
    // match, the win and the reward are the same for each caller. A test must therefore fill
    // played before it calls this.
    battle.results = played;
    battle.results->MatchId = 50945;
    battle.results->WinState = Common::Core::BattleResults::EWinState::Win;
    // Ten points are enough to close the one-point gap left by KnownOneShortOfLevelAndRank, yet
    // too few to leave level 3 from its start, which the test with no gains depends on.
    battle.results->Reward.Xp = 10;
    battle.results->Reward.GloryPoints = 10;
    battle.rewards = Encode(rewards);
    // One frame in the running state comes first, so that Done reaches the HUD as the end of a
    // match that was being played.
    battle.SetState(GameMode::EState::GameLoop);
    Frame();
    battle.SetState(GameMode::EState::Done);
    for (int i = 0; i < 300; ++i) {
      Frame(0.1);
      UIWindow* stats = ui->GameModeStatsUI();
      // The board is tapped again on each frame it is current. Taps in a button's first moments
      // are ignored, so a single tap could be lost and the loop would then wait for nothing.
      if (stats != nullptr && ui->CurrentWindow() == stats) {
        if (Platform::GameObject* next = Button(*stats, "ContinueButton")) Tap(*next);
      }
      // The window is handed back on the first frame it is seen as current, which lets a test look
      // at the cards before their bars have moved.
      if (auto* window = dynamic_cast<MatchRewardsWindow*>(ui->CurrentWindow())) return window;
    }
    // After 300 frames of 0.1 s, 30 s in all, the sequence counts as stuck and the caller's
    // assertion on null fails the test.
    return nullptr;
  }
  // Steps frames of 0.1 s until the window shows (at most 30 s), then half a second more: a button
  // ignores taps in its first moments on screen, as a player's first look at the window.
  bool WaitFor(UIWindow* window) {
    // A null window never matches, so the call runs through all its frames and returns false
    // instead of crashing.
    for (int i = 0; i < 300; ++i) {
      if (window != nullptr && ui->CurrentWindow() == window && window->gameObject()->activeInHierarchy()) {
        Frames(5, 0.1);
        // Asked a second time because another window may have come to the front during the extra
        // half second.
        return ui->CurrentWindow() == window;
      }
      Frame(0.1);
    }
    return false;
  }

  // The active children of a container: the cards of the list, the rows of a card.
  static std::vector<Platform::GameObject*> Shown(Platform::Transform& container) {
    std::vector<Platform::GameObject*> shown;
    // The child's own switch decides, not that of its parents, so the rows of a container that is
    // itself hidden are still listed.
    for (Platform::Transform* t : container.Children())
      if (t->gameObject()->activeSelf()) shown.push_back(t->gameObject());
    return shown;
  }
  // Looks at direct children only, active or not, and takes the first of that name; null when
  // there is none. Callers that need a deeper object go down one level at a time.
  static Platform::GameObject* Child(Platform::GameObject& parent, const std::string& name) {
    for (Platform::Transform* t : parent.transform().Children())
      if (t->gameObject()->name == name) return t->gameObject();
    return nullptr;
  }
  // The card must have a direct child "Progress" carrying an Image; its fill runs from 0 for empty
  // to 1 for full.
  static float BarOf(Platform::GameObject& card) {
    return Child(card, "Progress")->GetComponent<Platform::Image>()->fillAmount();
  }
  // The box button of the first row under the container that shows a box, or null.
  static Platform::GameObject* BoxButton(Platform::Transform& rows) {
    // The search ends at the first row whose box view is switched on, so null can mean either that
    // no row shows a box or that this box has no "BoxInfo" child.
    for (Platform::GameObject* row : Shown(rows)) {
      Platform::GameObject* box = Child(*row, "LootboxView");
      if (box != nullptr && box->activeSelf()) return Child(*box, "BoxInfo");
    }
    return nullptr;
  }
  // The appearance has to be the one EndBattle gives the match setting, or the cards would be
  // compared with another set of groups. The result refers into the game data and is not a copy.
  const std::vector<GDI::Matches::ImmediateRewards::Group>& DayGroups() const {
    const auto* match =
        Common::Engine::Game::Info()->Matches()->Get<GDI::Matches::MatchInfo>(OnboardingMatch);
    return match->Rewards()->GetGroups(GDI::Matches::MatchInfo::EMapAppearance::Day);
  }

  Common::Core::BattleResults played;  // what the battle ends with; EndBattle sets its match and reward
  Platform::GameObject* worldObject = nullptr;
  GameWorldView* view = nullptr;
  Spectator::PlayerController* controller = nullptr;
  PlayerUI* ui = nullptr;
  std::unique_ptr<GDI::LocalizationInfo> tables;
};

TEST_F(EndBattleWindowsTest, TheHudTakesItsOwnCopiesOfTheOverlaysWindows) {
  // The four windows are held by their base type here, so the loop can check what they have in
  // common; the casts after it check that each one is of its own class.
  const struct {
    UIWindow* window;
    const char* name;
  } fields[] = {{ui->LevelUpWindow(), "LevelUpWindow"},
                {ui->RankUpWindow(), "RankUpWindow"},
                {ui->LootInfoWindow(), "LootInfoWindow"},
                {ui->ArsenalTempWeaponWindow(), "ArsenalTempWeaponWindow"}};
  for (const auto& field : fields) {
    SCOPED_TRACE(field.name);
    ASSERT_NE(field.window, nullptr);
    EXPECT_EQ(field.window->gameObject()->name, field.name);
    EXPECT_TRUE(field.window->transform()->IsChildOf(*ui->transform())) << "a copy under this manager";
    EXPECT_EQ(field.window->Manager(), ui);
    EXPECT_FALSE(field.window->gameObject()->activeSelf()) << "closed until the sequence opens it";
  }
  EXPECT_NE(dynamic_cast<LevelUpWindow*>(ui->LevelUpWindow()), nullptr);
  EXPECT_NE(dynamic_cast<RankUpWindow*>(ui->RankUpWindow()), nullptr);
  EXPECT_NE(dynamic_cast<LootInfoWindow*>(ui->LootInfoWindow()), nullptr);
  EXPECT_NE(dynamic_cast<ArsenalTempWeaponWindow*>(ui->ArsenalTempWeaponWindow()), nullptr);

  // Adopting again (a second init) leaves the filled fields as they are.
  UIWindow* before = ui->LevelUpWindow();
  ui->AdoptWindowTemplates(dynamic_cast<WorldUI*>(view->_worldUI.Get())->_playerWindowTemplates);
  EXPECT_EQ(ui->LevelUpWindow(), before);
  // Inactive objects are counted as well, since the copies are closed at this point and a second
  // one would otherwise go unseen.
  EXPECT_EQ(ui->gameObject()->GetComponentsInChildren<LevelUpWindow>(true).size(), 1u);
}

TEST_F(EndBattleWindowsTest, ALevelARankAndAnEndedTemporaryWeaponEachOpenTheirWindow) {
  // Starting from level 3, the battle's reward brings both the level and the rank over their
  // thresholds, so one battle opens both windows.
  KnownOneShortOfLevelAndRank(3);
  BattleRewards rewards;
  rewards.LevelUpReward = Soft(500);
  rewards.RankUpReward = Soft(200);
  rewards.EndedTempWeapon = Profile::Store::ArsenalStore::TempWeapon(GDI::WeaponItem(FirstRifle, true), 0);
  MatchRewardsWindow* window = EndBattle(rewards);
  ASSERT_NE(window, nullptr);

  // The waits follow the order of the sequence: level, rank, then weapon. Each window has to be
  // closed through its button before the next wait can succeed, so these blocks cannot be swapped.
  ASSERT_TRUE(WaitFor(ui->LevelUpWindow())) << "a level gained";
  auto* levelUp = dynamic_cast<LevelUpWindow*>(ui->LevelUpWindow());
  EXPECT_EQ(levelUp->LootResult().Items[0].Value, 500);
  ASSERT_NE(Button(*levelUp, "CloseButton"), nullptr);
  EXPECT_TRUE(Tap(*Button(*levelUp, "CloseButton")));

  ASSERT_TRUE(WaitFor(ui->RankUpWindow())) << "a rank gained";
  auto* rankUp = dynamic_cast<RankUpWindow*>(ui->RankUpWindow());
  EXPECT_EQ(rankUp->LootResult().Items[0].Value, 200);
  EXPECT_TRUE(Tap(*Button(*rankUp, "CloseButton")));

  ASSERT_TRUE(WaitFor(ui->ArsenalTempWeaponWindow())) << "a temporary weapon ended";
  auto* temp = dynamic_cast<ArsenalTempWeaponWindow*>(ui->ArsenalTempWeaponWindow());
  EXPECT_EQ(temp->State(), ArsenalTempWeaponWindow::WindowState::Discard);
  EXPECT_EQ(temp->Record().Weapon.Type(), FirstRifle);
  ASSERT_NE(Button(*temp, "BackButton"), nullptr);
  EXPECT_TRUE(Tap(*Button(*temp, "BackButton")));

  // Gives the sequence up to 10 s to finish after its last window and leaves the loop as soon as
  // it has.
  for (int i = 0; i < 100 && window->AnimationInProgress(); ++i) Frame(0.1);
  EXPECT_FALSE(window->AnimationInProgress()) << "the sequence reached its end";
  EXPECT_EQ(ui->CurrentWindow(), window);
  EXPECT_EQ(CountLog("is not in this scene"), 0u);
}

TEST_F(EndBattleWindowsTest, NothingGainedOpensNoneOfThem) {
  Profile::Store::StatsStore stats;
  // Level 3 with no experience on it: the 10 points of experience and glory reach neither
  // threshold, and the empty rewards name no ended weapon.
  stats._level = 3;
  state->LastKnownStatsStore = stats;
  MatchRewardsWindow* window = EndBattle(BattleRewards{});
  ASSERT_NE(window, nullptr);
  for (int i = 0; i < 100 && window->AnimationInProgress(); ++i) Frame(0.1);
  EXPECT_FALSE(window->AnimationInProgress());
  for (UIWindow* w : {ui->LevelUpWindow(), ui->RankUpWindow(), ui->ArsenalTempWeaponWindow()})
    EXPECT_FALSE(w->gameObject()->activeSelf()) << w->name();
  EXPECT_EQ(CountLog("is not in this scene"), 0u);
}

TEST_F(EndBattleWindowsTest, TheLootInformationOfABoxOpensInThePlayersOwnManager) {
  // What a reward row's box command opens in a battle: the loot information window of this player's HUD.
  auto* info = dynamic_cast<LootInfoWindow*>(ui->LootInfoWindow());
  ASSERT_NE(info, nullptr);
  // Opened straight on the window, with no battle ended first, so a failure here points at the
  // window or the manager and not at the rewards sequence.
  info->Open(GDI::Loot::LootItem(GDI::Loot::RewardType::Lootbox, EasyBox, 1),
             LootInfoWindow::ELabelState::ItemsInLootbox);
  ASSERT_TRUE(WaitFor(info));
  // The window is expected to log once per showing, so an opening that ran twice would be caught
  // here.
  EXPECT_EQ(CountLog("[LootInfoWindow] - Show: "), 1u);
  ASSERT_NE(Button(*info, "Close"), nullptr);
  EXPECT_TRUE(Tap(*Button(*info, "Close")));
  Frame();
  EXPECT_FALSE(info->gameObject()->activeSelf());
}

// The shipped rewards window over a match with reward conditions: one card per group with its step rows
// and page indicator; the cards animate from the last one, each bar moving only at its card's turn, and
// the first condition reward's popup comes after the last card, the other cards after it is closed.
TEST_F(EndBattleWindowsTest, OneCardPerConditionGroupAnimatesInTurnFromTheLast) {
  Profile::Store::StatsStore stats;
  stats._level = 3;
  state->LastKnownStatsStore = stats;
  const auto& groups = DayGroups();
  ASSERT_GE(groups.size(), 2u);
  // Each group's bar reads the counter at its MaxIndex. A count of 1 lifts every bar off 0, which
  // is what lets the loop below see the order in which they move.
  for (const auto& group : groups) played.MatchCounters[group.MaxIndex] = 1;  // every bar moves
  BattleRewards rewards;
  // Only one condition reward is given, so there is one popup for the loop below to close.
  rewards.MatchRewards[0] = BoxReward();
  MatchRewardsWindow* window = EndBattle(rewards);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->_scrollConditions.Get(), nullptr);
  Frame();
  // The card at index i is compared with the group at index i from here on, so the list's child
  // order has to be the order of the groups.
  const std::vector<Platform::GameObject*> cards = Shown(*window->_scrollConditions->content()->transform());
  ASSERT_EQ(cards.size(), groups.size());
  EXPECT_EQ(Shown(*window->_conditionsIndicatorPanel.Get()).size(), groups.size()) << "one page dot per card";
  for (std::size_t i = 0; i < cards.size(); ++i) {
    SCOPED_TRACE(i);
    auto* page = cards[i]->GetComponent<ConditionalRewardViewModel>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Shown(Child(*cards[i], "Steps")->transform()).size(), groups[i].Rewards.size());
    EXPECT_FLOAT_EQ(BarOf(*cards[i]), 0.0f) << "the bar waits for its card's animation";
    EXPECT_EQ(Child(*cards[i], "Done")->GetComponent<Platform::TextLabel>()->text(),
              "0/" + std::to_string(groups[i].MaxDoneCount()))
        << "the done count of its own group";
  }

  auto* popup = dynamic_cast<RewardsPopup*>(window->_rewardsPopup.Get());
  ASSERT_NE(popup, nullptr);
  std::vector<std::size_t> order;  // cards in the order their bars moved
  std::vector<std::size_t> beforePopup;
  bool popupClosed = false;
  // The second condition keeps the loop going while another window covers this one, even if no
  // animation is reported then. 600 frames of 0.1 s set a limit of about a minute.
  for (int i = 0; i < 600 && (window->AnimationInProgress() || ui->CurrentWindow() != window); ++i) {
    Frame(0.1);
    // A card is entered once, on the first frame its bar is above 0. Two bars that started in the
    // same frame would be entered in ascending order and so fail the comparison with the
    // descending list.
    for (std::size_t c = 0; c < cards.size(); ++c)
      if (BarOf(*cards[c]) > 0.0f && std::find(order.begin(), order.end(), c) == order.end())
        order.push_back(c);
    if (!popupClosed && ui->CurrentWindow() == popup && popup->gameObject()->activeInHierarchy()) {
      // The copy is taken before WaitFor, which steps frames of its own in which the bars are not
      // sampled.
      beforePopup = order;
      ASSERT_TRUE(WaitFor(popup));
      ASSERT_NE(Button(*popup, "CloseButton"), nullptr);
      EXPECT_TRUE(Tap(*Button(*popup, "CloseButton")));
      popupClosed = true;
    }
  }
  EXPECT_FALSE(window->AnimationInProgress()) << "the sequence reached its end";
  EXPECT_TRUE(popupClosed) << "the first condition reward's popup opened";
  // With three cards, for example, the list must be just {2}: the last card has moved and the
  // others are still waiting behind the popup.
  EXPECT_EQ(beforePopup, std::vector<std::size_t>{cards.size() - 1}) << "the last card comes first";
  std::vector<std::size_t> lastFirst;
  // The test and the decrement are one step, so the unsigned index can include 0 and still end the
  // loop: three cards give 2, 1, 0.
  for (std::size_t c = cards.size(); c-- > 0;) lastFirst.push_back(c);
  EXPECT_EQ(order, lastFirst);
  // The counters were set to 1, so each bar has to come to rest at the fill its group gives for a
  // count of 1.
  for (std::size_t i = 0; i < cards.size(); ++i)
    EXPECT_FLOAT_EQ(BarOf(*cards[i]), ConditionalRewardViewModel::Progress(groups[i], 1)) << i;
}

// The box button of a reward row, in the rewards popup and on a card's step, opens the loot information
// window of this player's HUD on that box.
TEST_F(EndBattleWindowsTest, TheBoxButtonOfABattleRewardRowOpensThePlayersLootInformation) {
  // The battle world as the game view finds it: its main player interface is this HUD.
  auto* world = Make("ClientWorld")->AddComponent<Korvane::Testing::FakeWorldView>();
  // Without this link the row's command would have no main player interface to open the
  // information window in.
  world->hud = ui;
  Profile::Store::StatsStore stats;
  stats._level = 3;
  state->LastKnownStatsStore = stats;
  BattleRewards rewards;
  rewards.MatchRewards[0] = BoxReward();
  MatchRewardsWindow* window = EndBattle(rewards);
  ASSERT_NE(window, nullptr);
  auto* popup = dynamic_cast<RewardsPopup*>(window->_rewardsPopup.Get());
  auto* info = dynamic_cast<LootInfoWindow*>(ui->LootInfoWindow());
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(info, nullptr);

  ASSERT_TRUE(WaitFor(popup));
  Platform::GameObject* rowButton = BoxButton(*popup->_scroll->content()->transform());
  ASSERT_NE(rowButton, nullptr) << "the popup's box row has its button";
  EXPECT_TRUE(Tap(*rowButton));
  ASSERT_TRUE(WaitFor(info));
  // The box and its count come from BoxReward: the item inside it, two boxes of this type, is the
  // row that was tapped.
  EXPECT_EQ(info->_lootReward.EntityType, SeveralRewardsBox);
  EXPECT_EQ(info->LootRewardCount(), "x2");
  EXPECT_EQ(info->LabelState(), LootInfoWindow::ELabelState::ItemsInLootbox);
  EXPECT_TRUE(Tap(*Button(*info, "Close")));
  // The popup has to be in front again before its own close button is tapped, and the sequence
  // only moves on once it is closed.
  ASSERT_TRUE(WaitFor(popup)) << "back to the popup";
  EXPECT_TRUE(Tap(*Button(*popup, "CloseButton")));
  // The sequence is run to its end first, so the tap on the card's row below does not compete with
  // a window that the sequence opens.
  for (int i = 0; i < 100 && window->AnimationInProgress(); ++i) Frame(0.1);
  EXPECT_FALSE(window->AnimationInProgress());

  // A card whose top step pays a box shows it with the same button.
  const GDI::Loot::LootItem* stepBox = nullptr;
  // This loop keeps the last box step of the day's groups, while the search over the cards below
  // keeps the first box button. The comparison after the tap relies on both being the same box and
  // count.
  for (const auto& group : DayGroups())
    for (const auto* step : group.Rewards)
      if (step->Reward.Reward == GDI::Loot::RewardType::Lootbox) stepBox = &step->Reward;
  ASSERT_NE(stepBox, nullptr) << "the match pays a box for a condition";
  Platform::GameObject* stepButton = nullptr;
  for (Platform::GameObject* card : Shown(*window->_scrollConditions->content()->transform()))
    if (stepButton == nullptr) stepButton = BoxButton(Child(*card, "Steps")->transform());
  ASSERT_NE(stepButton, nullptr);
  EXPECT_TRUE(Tap(*stepButton));
  ASSERT_TRUE(WaitFor(info));
  EXPECT_EQ(info->_lootReward.EntityType, stepBox->EntityType);
  EXPECT_EQ(info->LootRewardCount(), "x" + std::to_string(stepBox->Value));
  // Two showings in all: one from the popup's row and one from the card's step.
  EXPECT_EQ(CountLog("[LootInfoWindow] - Show: "), 2u);
}

// [SECTION] The shipped death window

class ShippedDeathWindowTest : public EndBattleWindowsTest {
 protected:
  void SetUp() override {
    EndBattleWindowsTest::SetUp();
    // An assertion that fails in the base set-up only leaves that function, so without this check
    // the lines below would go on with a HUD that may be null.
    if (HasFatalFailure()) return;
    battle.game._matchSetting = GameSpecific::GDI::Matches::BattleMatchSetting(
        GDI::EntityType::FromUid(49153), 0, GDI::Matches::MatchInfo::EMapAppearance::Day);
    // The delay drawn from this range is the 12 seconds that the window is later expected to show
    // as "00:12".
    battle.game._matchSetting._spawnDelay = Lumora::Utils::RangeInt(12, 13);
    // With 40 played out of a duration of 300, the match is far from its end when the window
    // opens, so a respawn is still to come.
    battle.game._matchSetting._duration = 300;
    battle.game._playTimeSynced = 40.0f;
    battle.SetState(GameMode::EState::GameLoop);
    // The id is taken from the controller so that the player data, the score record and the HUD's
    // own player agree.
    me.Id = controller->PlayerData().Id;
    me._name = Battle::InlineText62("Me");
    killer.Id = Battle::Entities::PlayerId(0, 4);
    killer.Uid = 7;  // the scripted entity of index 7
    killer._name = Battle::InlineText62("Bot7");
    Battle::GameModes::ScoreRecord first, second;
    first.Id = killer.Id;
    first.Score = 120;
    second.Id = me.Id;
    second.Score = 30;
    // The killer's 120 points come before the player's 30, and the window is expected to show them
    // as places 1 and 2.
    battle.scores = {first, second};
    window = dynamic_cast<Lumora::UI::DeathWindow*>(ui->DeathWindow());
    ASSERT_NE(window, nullptr);
  }
  void OpenWith(std::uint32_t hardMoney) {
    // The amount is set before the copies are made, since both localPlayer and the players list
    // take their own copy of me.
    me._hardMoney = hardMoney;
    battle.localPlayer = me;
    battle.players = {me, killer};
    Platform::Entity killerEntity;
    // The index equals the killer's Uid set in SetUp, which ties the entity handed to Open to that
    // player's name and score.
    killerEntity.Index = 7;
    window->Open(killerEntity);
    ASSERT_TRUE(WaitFor(window));
  }
  // Searches the whole subtree, closed popups included, and returns the first match. Names such as
  // "Price", "Title" and "RightButton" are used in several places, so callers pass the card or
  // popup they mean as the parent.
  Platform::GameObject* Under(Platform::GameObject& parent, const std::string& name) const {
    for (Platform::Transform* t : parent.GetComponentsInChildren<Platform::Transform>(true))
      if (t->gameObject()->name == name) return t->gameObject();
    return nullptr;
  }
  std::string Text(Platform::GameObject& parent, const std::string& name) const {
    Platform::GameObject* o = Under(parent, name);
    const auto* label = o != nullptr ? o->GetComponent<Platform::TextLabel>() : nullptr;
    // A missing object or label comes back as a readable text such as "<no Title>", so the
    // comparison fails with the name instead of the test crashing.
    return label != nullptr ? label->text() : "<no " + name + ">";
  }
  Platform::GameObject* Popup(const std::string& name) const { return Under(*window->gameObject(), name); }

  Battle::PlayerData me, killer;
  Lumora::UI::DeathWindow* window = nullptr;
};

TEST_F(ShippedDeathWindowTest, ShowsBothSidesAndPaysTheRespawnWithMoneyInHand) {
  // Five is exactly the price on the button, so this also covers the edge where the money just
  // suffices.
  OpenWith(5);
  Platform::GameObject& root = *window->gameObject();
  EXPECT_EQ(Text(root, "KillerName"), "Bot7");
  EXPECT_EQ(Text(root, "KillerScore"), "Score: 120");
  EXPECT_EQ(Text(root, "KillerPlace"), "Place: 1");
  EXPECT_EQ(Text(root, "PlayerName"), "Me");
  EXPECT_EQ(Text(root, "PlayerScore"), "Score: 30");
  EXPECT_EQ(Text(root, "PlayerPlace"), "Place: 2");
  EXPECT_EQ(Text(root, "TimeToRespawn"), "00:12");
  EXPECT_EQ(Text(*Under(root, "ForceRespawnButton"), "Price"),
            "5<sprite=\"currency\" name=\"hard\">");  // the currency's key names its sprite

  ASSERT_TRUE(Tap(*Under(root, "ForceRespawnButton")));
  Frame();
  Platform::GameObject* confirm = Popup("ForceRespawnPopup");
  ASSERT_TRUE(confirm->activeSelf()) << "the paid respawn asks first";
  // A search from position 0 can only match at the very start, so this is a prefix test; what
  // follows the amount is left open.
  EXPECT_EQ(Text(*confirm, "Title").rfind("Respawn now for 5", 0), 0u) << Text(*confirm, "Title");
  EXPECT_FALSE(Popup("NotMoneyPopup")->activeSelf());
  EXPECT_TRUE(battle.requests.empty()) << "nothing is sent before the confirmation";
  ASSERT_TRUE(Tap(*Under(*confirm, "RightButton")));
  ASSERT_EQ(battle.requests.size(), 1u);
  EXPECT_EQ(battle.requests[0].first, Battle::Api::EBattleApiMessage::ForceRespawn);
  EXPECT_FALSE(confirm->activeSelf());
}

TEST_F(ShippedDeathWindowTest, WithoutTheMoneyTheRespawnAndTheShopOpenTheNotEnoughMoneyPopup) {
  OpenWith(0);
  Platform::GameObject& root = *window->gameObject();
  ASSERT_TRUE(Tap(*Under(root, "ForceRespawnButton")));
  Frame();
  Platform::GameObject* notMoney = Popup("NotMoneyPopup");
  ASSERT_TRUE(notMoney->activeSelf());
  EXPECT_EQ(Text(*notMoney, "Title"), "Not enough money");
  EXPECT_FALSE(Popup("ForceRespawnPopup")->activeSelf());
  ASSERT_TRUE(Tap(*Under(*notMoney, "RightButton")));
  EXPECT_FALSE(notMoney->activeSelf()) << "its one button closes it";

  Platform::GameObject* medkit = Under(root, "MedkitCard");
  ASSERT_TRUE(Tap(*Under(*medkit, "BuyButton")));
  Frame();
  // This is the same popup that was closed a few steps earlier, so its being active again can only
  // come from the shop's button.
  EXPECT_TRUE(notMoney->activeSelf()) << "the shop's pack costs money too";
  EXPECT_FALSE(Popup("BuyConsumablePopup")->activeSelf());
  EXPECT_TRUE(battle.requests.empty());
}

TEST_F(ShippedDeathWindowTest, TheShopCardsOfferTheBattlePacksAndAskBeforeBuying) {
  // Ten has to cover the price of each pack, or the not-enough-money popup would open in place of
  // the purchase question.
  OpenWith(10);
  const auto* packs = Common::Engine::Game::Info()->Consumables();
  ASSERT_NE(packs, nullptr);
  const struct {
    const char* card;
    const GDI::Perks::Consumables::ConsumablePackInfo* pack;
    Battle::Api::EBattleApiMessage kind;
  } cases[] = {{"MedkitCard", packs->MedkitPackInBattle.get(), Battle::Api::EBattleApiMessage::BuyMedkit},
               {"AmmoCard", packs->AmmoPackInBattle.get(), Battle::Api::EBattleApiMessage::BuyAmmo}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card);
    ASSERT_NE(c.pack, nullptr);
    // Emptied for each card, so the single request found after the confirmation belongs to this
    // card and not to the one before.
    battle.requests.clear();
    Platform::GameObject* card = Under(*window->gameObject(), c.card);
    EXPECT_EQ(Text(*card, "OfferCount"), "x" + std::to_string(c.pack->Count));
    EXPECT_EQ(Text(*card, "HaveCount"), "You have: 0");
    EXPECT_EQ(Text(*card, "Price").rfind("Buy: " + std::to_string(c.pack->Price.Amount), 0), 0u)
        << Text(*card, "Price");
    ASSERT_TRUE(Tap(*Under(*card, "BuyButton")));
    Frame();
    Platform::GameObject* buy = Popup("BuyConsumablePopup");
    ASSERT_TRUE(buy->activeSelf());
    EXPECT_TRUE(battle.requests.empty());
    ASSERT_TRUE(Tap(*Under(*buy, "RightButton")));
    ASSERT_EQ(battle.requests.size(), 1u);
    EXPECT_EQ(battle.requests[0].first, c.kind);
    // Answers the request through its stored callback, so the first purchase is settled before the
    // next card is tapped.
    battle.requests[0].second(Battle::Api::EMessageStatus::Ok);
  }
}

// [SECTION] The shipped end windows' results

TEST_F(EndBattleWindowsTest, TheSummaryShowsTheOutcomeAndTheRewardsTheirCountersAndBars) {
  Profile::Store::StatsStore stats;
  stats._level = 3;
  state->LastKnownStatsStore = stats;
  played.Kills = 4;
  played.Deaths = 2;
  played.BattleScore = 345;
  played.HeadShots = 3;
  played.Hits = 3;
  // Three hits out of four shots are the 75% accuracy expected from the rewards window.
  played.Shoots = 4;
  auto* summary = dynamic_cast<BattleSummaryWindow*>(ui->_battleSummaryWindow.Get());
  ASSERT_NE(summary, nullptr);
  Platform::GameObject* win = nullptr;
  // Inactive objects are searched too, as the summary is still closed now. Keeping the pointer
  // lets the loop below ask only whether it shows.
  for (Platform::Transform* t : summary->gameObject()->GetComponentsInChildren<Platform::Transform>(true))
    if (t->gameObject()->name == "Win") win = t->gameObject();
  ASSERT_NE(win, nullptr);
  bool shownWin = false;
  Battle::PlayerData me;
  me.Id = Battle::Entities::PlayerId(0, 2);
  me._name = Battle::InlineText62("Me");
  battle.players = {me};
  // The board's row is filled from this record and the player of the same id, the rewards window
  // from the results. The values 4, 2 and 345 are therefore set in both places.
  Battle::GameModes::ScoreRecord record;
  record.Id = me.Id;
  record.Kills = 4;
  record.Death = 2;
  record.Score = 345;
  battle.scores = {record};
  std::vector<std::string> row;  // the board's first row: name, kills, deaths, score
  // The summary's outcome is read while it shows; the rest of the way is the stats board and the rewards.
  battle.game._matchSetting = GameSpecific::GDI::Matches::BattleMatchSetting(
      OnboardingMatch, 0, GDI::Matches::MatchInfo::EMapAppearance::Day);
  // The end is set up by hand here and not through EndBattle, which steps past the summary without
  // looking at it.
  battle.results = played;
  battle.results->MatchId = 50945;
  battle.results->WinState = Common::Core::BattleResults::EWinState::Win;
  battle.results->Reward.Xp = 10;
  battle.results->Reward.GloryPoints = 10;
  battle.rewards = Encode(BattleRewards{});
  battle.SetState(GameMode::EState::GameLoop);
  Frame();
  battle.SetState(GameMode::EState::Done);
  MatchRewardsWindow* rewards = nullptr;
  for (int i = 0; i < 300 && rewards == nullptr; ++i) {
    Frame(0.1);
    // Remembered once seen: the summary closes by itself, so the win is visible in only some of
    // the frames.
    shownWin = shownWin || (summary->gameObject()->activeInHierarchy() && win->activeInHierarchy());
    UIWindow* board = ui->GameModeStatsUI();
    if (board != nullptr && ui->CurrentWindow() == board) {
      // Filled from the first visible row only, and before the tap below, since that tap may take
      // the board away.
      for (Platform::Transform* t : board->gameObject()->GetComponentsInChildren<Platform::Transform>())
        if (row.empty() && t->gameObject()->name.starts_with("Row") && t->gameObject()->activeInHierarchy())
          for (const char* cell : {"Name", "Kills", "Death", "Score"})
            row.push_back(Child(*t->gameObject(), cell)->GetComponent<Platform::TextLabel>()->text());
      if (Platform::GameObject* next = Button(*board, "ContinueButton")) Tap(*next);
    }
    rewards = dynamic_cast<MatchRewardsWindow*>(ui->CurrentWindow());
  }
  EXPECT_TRUE(shownWin) << "the summary showed the win";
  EXPECT_EQ(row, (std::vector<std::string>{"Me", "4", "2", "345"})) << "the board's row of the player";
  ASSERT_NE(rewards, nullptr);
  // Two seconds for the counters and the bars to run before their texts and values are read.
  Frames(20, 0.1);
  // An object of the right name but without a label is passed over and the search goes on, so a
  // container that shares the label's name does not end it.
  const auto text = [&](const std::string& name) {
    for (Platform::Transform* t : rewards->gameObject()->GetComponentsInChildren<Platform::Transform>(true))
      if (t->gameObject()->name == name)
        if (const auto* label = t->gameObject()->GetComponent<Platform::TextLabel>()) return label->text();
    return "<no " + name + ">";
  };
  EXPECT_EQ(text("Kills"), "Kills: 4");
  EXPECT_EQ(text("Deaths"), "Deaths: 2");
  EXPECT_EQ(text("BattleScore"), "Score: 345");
  EXPECT_EQ(text("HeadShots"), "Head shots: 3");
  EXPECT_EQ(text("Accuracy"), "Accuracy: 75%");
  for (const char* bar : {"XpBar", "GloryBar"}) {
    SCOPED_TRACE(bar);
    Platform::GameObject* o = Child(*rewards->gameObject(), bar);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->activeInHierarchy());
    const auto* slider = o->GetComponent<Platform::Slider>();
    ASSERT_NE(slider, nullptr);
    // Each bar is made of two sliders, one on the object and one on its "Bottom" child. The gain
    // may show on either, so their sum is tested.
    EXPECT_GT(Child(*o, "Bottom")->GetComponent<Platform::Slider>()->value() + slider->value(), 0.0f)
        << "the bar filled with the battle's gain";
  }
}

}  // namespace
}  // namespace Korvane::View::UI
