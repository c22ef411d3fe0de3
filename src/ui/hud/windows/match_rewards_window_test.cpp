// Tests of the match rewards window: the rewards bytes decoded or not, the bar passes with their level-up
// and rank-up windows (the table's top included), the pairing of cards with match rewards, the counters'
// texts and the close and restart buttons.
#include "ui/hud/windows/match_rewards_window.h"

#include <gtest/gtest.h>

#include "core/state_manager.h"
#include "gamedata/levels_info.h"
#include "gamedata/ranks_info.h"
#include "messaging/binary_serializer.h"
#include "platform/clock.h"
#include "platform/ui_widgets.h"
#include "profile/store/stats_store.h"
#include "ui/hud/hud_test_support_test.h"
#include "ui/lobby/shell/conditional_reward_view_model.h"

namespace Korvane::View::UI {
namespace {

using Battle::GameModes::GameMode;
using Lumora::UI::SimpleOpenUIWindow;
using Lumora::UI::UIManager;
using Profile::Controllers::BattleRewards;
using Profile::Loot::LootReward;

// Produces the bytes that Open expects by saving the record with the same serializer that reads it
// back. The buffer starts with room to spare and is then cut to the length reported by WriteEnd,
// so no trailing zeros are passed on.
std::vector<std::uint8_t> Encode(const BattleRewards& rewards) {
  std::vector<std::uint8_t> buffer(4096);
  Lumora::AsyncApi::BinarySerializer writer;
  writer.StartMessage(buffer.data(), static_cast<std::int32_t>(buffer.size()));
  rewards.Save(writer);
  buffer.resize(static_cast<std::size_t>(writer.WriteEnd(buffer.data(), false)));
  return buffer;
}

// The amount doubles as a label: RunSequence prints the first item's value, which lets a test tell
// which reward a window was opened with.
LootReward Reward(std::int32_t soft, GDI::EntityType box = GDI::EntityType::None) {
  LootReward reward;
  reward.Lootbox = box;
  reward.Add(GDI::Loot::LootItem(GDI::EResource::MoneySoft, soft));
  return reward;
}

// Builds a small scene with the real manager and rewards window, plus plain windows in place of
// the level-up, rank-up and popup ones. Tests set the player with Known, open with OpenWith and
// drive time with RunSequence.
class MatchRewardsWindowTest : public Testing::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    Platform::GameObject* root = Make("PlayerUI", nullptr, false);
    ui = root->AddComponent<PlayerUI>();
    ui->SetDesktop(*Make("Hud", root, false)->AddComponent<SimpleOpenUIWindow>());
    battle.started = false;  // the manager's own end-of-battle sequence stays out of these tests
    window = Make("MatchRewardsWindow", root, false)->AddComponent<MatchRewardsWindow>();
    levelUp = Make("LevelUpWindow", root, false)->AddComponent<SimpleOpenUIWindow>();
    rankUp = Make("RankUpWindow", root, false)->AddComponent<SimpleOpenUIWindow>();
    popup = Make("RewardsPopup", root, false)->AddComponent<SimpleOpenUIWindow>();
    ui->_matchRewardsWindow = window;
    ui->_levelUpWindow = levelUp;
    ui->_rankUpWindow = rankUp;
    window->_rewardsPopup = popup;
    // The root is activated only after the windows are assigned to the manager, and the popup to
    // the rewards window, so that they start up fully wired.
    root->SetActive(true);
    Frame();
    levels = Common::Engine::Game::Info()->Levels();
    ranks = Common::Engine::Game::Info()->Ranks();
  }
  // The player before the battle: level and experience into it, rank points.
  void Known(std::uint8_t level, std::uint32_t xpIntoLevel, std::uint32_t glory) {
    // Must run before OpenWith, because Show and FillBarsAsync read this record to place the bars.
    Profile::Store::StatsStore stats;
    stats._level = level;
    stats._xpOnCurrentLevel = xpIntoLevel;
    stats.InternalGlory = glory;
    state->LastKnownStatsStore = stats;
  }
  void OpenWith(const BattleRewards& rewards, std::uint16_t xp, std::int8_t glory) {
    results.Reward.Xp = xp;
    results.Reward.GloryPoints = glory;
    window->Open(Lobby::Core::Profile::Store::MatchData{}, results, Encode(rewards), false);
  }
  // Expected values are built from the loaded table through this helper, so the tests hold no
  // fixed experience numbers.
  std::int32_t Width(std::int32_t level) const {
    return levels->GetExperience(level + 1) - levels->GetExperience(level);
  }
  // Steps frames of 0.1 s, closing each reward window that shows and noting its name, until the sequence
  // ends (at most 60 s).
  std::vector<std::string> RunSequence() {
    std::vector<std::string> shown;
    // A closed window may still be the current one on the next frame. Comparing the view uid keeps
    // it from being noted twice, while a second opening of the same window has a new uid and is
    // noted again.
    std::int16_t lastUid = -1;
    for (int i = 0; i < 600; ++i) {
      Frame(0.1);
      UIWindow* current = ui->CurrentViewWindow();
      if ((current == levelUp || current == rankUp || current == popup) && ui->CurrentViewUid() != lastUid) {
        lastUid = ui->CurrentViewUid();
        std::string entry = current->name();
        if (const auto* reward = std::any_cast<LootReward>(&current->HistoryData()))
          entry += " " + std::to_string(reward->Items[0].Value);
        shown.push_back(entry);
        current->Close();
      }
      // Both conditions are needed: the flag must be down and the rewards window must be on top
      // again, with no reward window left above it.
      if (ui->CurrentWindow() == window && !window->AnimationInProgress()) break;
    }
    return shown;
  }
  using UIWindow = Lumora::UI::UIWindow;

  PlayerUI* ui = nullptr;
  MatchRewardsWindow* window = nullptr;
  SimpleOpenUIWindow* levelUp = nullptr;
  SimpleOpenUIWindow* rankUp = nullptr;
  SimpleOpenUIWindow* popup = nullptr;
  const GDI::LevelsInfo* levels = nullptr;
  const GDI::RanksInfo* ranks = nullptr;
  Common::Core::BattleResults results;
};

TEST_F(MatchRewardsWindowTest, AccuracyCountsNoShotsAsOne) {
  const struct {
    std::uint16_t hits, shoots;
    std::int32_t percent;
  } cases[] = {{0, 0, 0}, {3, 4, 75}, {1, 3, 33}, {2, 0, 200}, {65535, 65535, 100}};
  // The cases cover no shots at all, an exact ratio, truncation (1 of 3 is 33), hits without shots
  // (200) and the largest counter values.
  for (const auto& c : cases)
    EXPECT_EQ(MatchRewardsWindow::AccuracyPercent(c.hits, c.shoots), c.percent) << c.hits << "/" << c.shoots;
}

TEST_F(MatchRewardsWindowTest, RewardBytesThatDoNotDecodeOpenTheWindowWithNoRewards) {
  Known(3, 0, 0);
  BattleRewards full;
  full.LevelUpReward = Reward(500);
  const std::vector<std::uint8_t> good = Encode(full);
  const struct {
    std::vector<std::uint8_t> bytes;
    bool levelUp;
    bool logged;
  } cases[] = {{{}, false, false}, {{0xFF, 0x01, 0x02}, false, true}, {good, true, false}};
  // Empty bytes open silently, broken bytes open with one log line, and valid bytes keep their
  // level-up reward. The log is cleared for each case so that the counts are its own, and the
  // window is closed at the end so that the next Open starts afresh.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    log.Clear();
    window->Open(Lobby::Core::Profile::Store::MatchData{}, results, c.bytes, false);
    Frames(3);
    EXPECT_EQ(ui->CurrentWindow(), window);
    EXPECT_EQ(window->Rewards().LevelUpReward.IsEmpty(), !c.levelUp);
    EXPECT_EQ(CountLog("the rewards do not decode"), c.logged ? 1u : 0u);
    EXPECT_EQ(CountLog("[MatchRewardsWindow] - Open: "), 1u);
    RunSequence();
    window->Close();
    Frames(3);
  }
}

TEST_F(MatchRewardsWindowTest, TwoLevelUpsRebuildTheExperienceBarTwiceAndOpenTheRewardEachTime) {
  Known(3, 10, 0);
  BattleRewards rewards;
  rewards.LevelUpReward = Reward(500);
  // The gain fills the remaining Width(3) - 10, then all of level 4, and leaves 7 for level 5, so
  // exactly two steps are expected.
  const std::int32_t xp = Width(3) - 10 + Width(4) + 7;  // to level 5 and 7 into it
  OpenWith(rewards, static_cast<std::uint16_t>(xp), 0);
  // Two frames are enough to reach the first bar target but not the end of the pause after it, so
  // the bar of level 3 can still be checked.
  Frames(2);
  EXPECT_FLOAT_EQ(window->XpPoints().CurValue, 10.0f);
  EXPECT_FLOAT_EQ(window->XpPoints().NewValue(), static_cast<float>(Width(3)))
      << "the first target is a full bar";
  EXPECT_TRUE(window->AnimationInProgress());
  const auto shown = RunSequence();
  EXPECT_EQ(shown, (std::vector<std::string>{"LevelUpWindow 500", "LevelUpWindow 500"}));
  EXPECT_FLOAT_EQ(window->XpPoints().MaxValue, static_cast<float>(Width(5))) << "the bar of level 5";
  // The rebuilt bar starts at 0 and carries the remainder in Delta, which is why CurValue is not
  // 7.
  EXPECT_FLOAT_EQ(window->XpPoints().CurValue, 0.0f);
  EXPECT_FLOAT_EQ(window->XpPoints().Delta, 7.0f);
  EXPECT_FALSE(window->AnimationInProgress());
}

TEST_F(MatchRewardsWindowTest, ARankPointLossLowersTheRankBarWithoutARankStep) {
  const std::uint32_t base = ranks->GetRankPoints(2);
  Known(3, 0, base + 5);
  BattleRewards rewards;
  // The rank-up reward is filled in on purpose: a wrong rank step would then open a window and the
  // list of shown windows would not be empty.
  rewards.RankUpReward = Reward(20);
  OpenWith(rewards, 0, -3);
  Frames(2);
  EXPECT_FLOAT_EQ(window->GloryPoints().CurValue, 5.0f);
  EXPECT_FLOAT_EQ(window->GloryPoints().NewValue(), 2.0f);
  EXPECT_TRUE(RunSequence().empty());
  EXPECT_FALSE(window->IsGloryUp());
  EXPECT_FALSE(window->AnimationInProgress());
}

TEST_F(MatchRewardsWindowTest, TheTopOfBothTablesEndsTheBarStepsWithFullBars) {
  // Level 100 has no next level and the last rank no next rank: widths of 0 would step for ever.
  Known(100, 0, ranks->GetRankPoints(GDI::RanksInfo::RanksCount - 1) + 50);
  BattleRewards rewards;
  rewards.LevelUpReward = Reward(1);
  // Both bars have a width of 0 from the start, so they count as being at the top before the first
  // pass, however much is gained.
  OpenWith(rewards, 5000, 100);
  const auto shown = RunSequence();
  EXPECT_FALSE(window->AnimationInProgress()) << "the sequence reached its end";
  EXPECT_TRUE(shown.empty()) << "a bar already at the top takes no step";

  // One level below the top: one step onto the last level, then a full bar.
  window->Close();
  Frames(3);
  // Starts 10 short of the last level. The gain of 60000 passes it by far, yet one step is taken,
  // because the level after it has no width and the bar is then frozen as full.
  Known(99, static_cast<std::uint32_t>(Width(99) - 10), 0);
  OpenWith(rewards, 60000, 0);
  const auto last = RunSequence();
  EXPECT_EQ(last, (std::vector<std::string>{"LevelUpWindow 1"}));
  EXPECT_FALSE(window->AnimationInProgress());
  EXPECT_FLOAT_EQ(window->XpPoints().CurValue, window->XpPoints().MaxValue);
  // Guards the check above: a bar of 0 of 0 would also have equal values.
  EXPECT_GT(window->XpPoints().MaxValue, 0.0f);
}

TEST_F(MatchRewardsWindowTest, TheLastCardTakesTheFirstNonEmptyRewardAndSingleTypeBoxesOpenNoPopup) {
  Platform::GameObject* scroll = Make("Scroll", window->gameObject());
  auto* rect = scroll->AddComponent<CustomUI::CustomScrollRect>();
  Platform::GameObject* content = Make("Content", scroll);
  rect->SetContent(content->AddComponent<Platform::RectTransform>());
  // These cards have no view model, so the sequence skips their animations and the test sees the
  // pairing alone.
  for (int i = 0; i < 5; ++i)
    Make("Card" + std::to_string(i), content)->AddComponent<Platform::RectTransform>();
  window->_scrollConditions = rect;
  Known(3, 0, 0);
  const GDI::EntityType multiBox = GDI::EntityType::FromUid(45315);   // a box of several rewards
  const GDI::EntityType singleBox = GDI::EntityType::FromUid(46593);  // a box of one reward type
  BattleRewards rewards;
  // With five cards, card 4 takes slot 1, card 3 slot 4, card 2 slot 6 and card 1 slot 7, and card
  // 0 finds nothing left. Slot 6 holds a box of a single type and slot 7 no box, so two popups
  // remain.
  rewards.MatchRewards[1] = Reward(11, multiBox);
  rewards.MatchRewards[4] = Reward(44, multiBox);
  rewards.MatchRewards[6] = Reward(66, singleBox);
  rewards.MatchRewards[7] = Reward(77);  // no box
  OpenWith(rewards, 0, 0);
  EXPECT_EQ(RunSequence(), (std::vector<std::string>{"RewardsPopup 11", "RewardsPopup 44"}));
  EXPECT_FALSE(window->AnimationInProgress());
  EXPECT_FALSE(window->IsOneRewardCondition());

  window->ArrowButton(0);
  EXPECT_FALSE(rect->HasCentringTarget() && rect->CurrentItem() != 0) << "0 moves nothing";
}

// Cards with their view model: each card's reward animation runs in turn, last card first, and the
// sequence goes on only when its callback came; the pairing with the rewards stays as without them.
TEST_F(MatchRewardsWindowTest, EachCardsAnimationRunsToItsCallbackBeforeTheSequenceGoesOn) {
  Platform::GameObject* scroll = Make("Scroll", window->gameObject());
  auto* rect = scroll->AddComponent<CustomUI::CustomScrollRect>();
  Platform::GameObject* content = Make("Content", scroll);
  rect->SetContent(content->AddComponent<Platform::RectTransform>());
  for (int i = 0; i < 2; ++i) {
    Platform::GameObject* card = Make("Card" + std::to_string(i), content);
    card->AddComponent<Platform::RectTransform>();
    // With a view model on both cards the sequence has to wait for two callbacks, one after the
    // other.
    card->AddComponent<ConditionalRewardViewModel>();
  }
  window->_scrollConditions = rect;
  Known(3, 0, 0);
  BattleRewards rewards;
  rewards.MatchRewards[0] = Reward(11, GDI::EntityType::FromUid(45315));
  OpenWith(rewards, 0, 0);
  const double start = Platform::Clock::Default().Time();
  EXPECT_EQ(RunSequence(), (std::vector<std::string>{"RewardsPopup 11"}));
  EXPECT_FALSE(window->AnimationInProgress());
  // Only a lower bound is checked: two start waits in a row must have passed, which would fail if
  // the cards ran at the same time or were not awaited.
  EXPECT_GE(Platform::Clock::Default().Time() - start, 2 * ConditionalRewardViewModel::StartWaitSeconds)
      << "the sequence waited for both cards' animations";
}

TEST_F(MatchRewardsWindowTest, CloseQuitsOnlyAFinishedBattleAndRestartNeedsOneToo) {
  Known(3, 0, 0);
  OpenWith(BattleRewards{}, 0, 0);
  RunSequence();
  // Ending is not yet Done, so restart has no effect and close must not reach the battle at all;
  // the empty call list shows both.
  battle.SetState(GameMode::EState::Ending);
  window->BattleRestart();
  window->BattleClose();
  Frames(3);
  EXPECT_TRUE(battle.calls.empty());
  EXPECT_NE(ui->CurrentWindow(), window) << "an unfinished battle closes the window only";

  // The first close took the window away, so it is opened again for the finished battle.
  OpenWith(BattleRewards{}, 0, 0);
  RunSequence();
  battle.SetState(GameMode::EState::Done);
  window->BattleRestart();
  window->BattleClose();
  // The order of the calls follows the two presses above, restart first and then close.
  EXPECT_EQ(battle.calls, (std::vector<std::string>{"restart", "hard quit"}));
}

TEST_F(MatchRewardsWindowTest, CountersFormatWithTheWidgetsTemplate) {
  // The counters are set on the shared results record before OpenWith, because Open copies it into
  // the history data.
  results.Kills = 7;
  results.Deaths = 2;
  results.BattleScore = 1234;
  results.HeadShots = 3;
  results.Hits = 3;
  results.Shoots = 4;
  Known(3, 0, 0);
  OpenWith(BattleRewards{}, 0, 0);
  Frames(2);
  EXPECT_EQ(window->Kills("K {0}"), "K 7");
  EXPECT_EQ(window->Deaths("{0}"), "2");
  EXPECT_EQ(window->BattleScore("{0}"), "1234");
  EXPECT_EQ(window->HeadShots("{0}"), "3");
  // 3 hits of 4 shots give 75; the percent sign comes from the format and not from the method.
  EXPECT_EQ(window->Accuracy("{0}%"), "75%");
}

}  // namespace
}  // namespace Korvane::View::UI
