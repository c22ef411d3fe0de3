// Tests of the match results: final score and reward figures, who wins in team and team-less modes, the
// store flow with the profile side (state, messages, no second store), failures and late answers, and
// the one-second wait before a session may end.
#include "battle/world/match_results.h"

#include <gtest/gtest.h>

#include "battle/world/battle_world_fixture_test.h"
#include "battle/world/protocol_test_support_test.h"
#include "core/shipped_design_data_test.h"
#include "gamedata/match_info.h"
#include "platform/clock.h"

namespace Korvane::Battle::Testing {
namespace {

using GDI::MatchMutipliersInfo;
using GDI::Matches::MatchInfo;

// Round figures for sums that can be checked by hand: a win at place 0 with a raw score of 100
// gives 100 × 1.5 + 50 + 30 = 230. Fields not set here keep their defaults. The caller owns the
// result.
std::unique_ptr<MatchMutipliersInfo> Multipliers() {
  auto m = std::make_unique<MatchMutipliersInfo>();
  m->ScoreMultiplier = 1.5f;
  m->Score_Win = 50;
  m->Score_WinPlace1 = 30;
  m->KBattleScoreToXp = 25;
  m->KBattleScoreToGlory = 0;
  return m;
}

TEST(MatchRewards, FinalScoreAddsWinAndPlaceBonuses) {
  MatchInfo match;
  match._multipliers = Multipliers();
  EXPECT_EQ(MatchResultManager::CalculateFinalBattleScore(match, {}, EWinState::Win, 100, 0, 1), 230);
  // Place 9 earns the win bonus but not the first-place one: 150 + 50 = 200.
  EXPECT_EQ(MatchResultManager::CalculateFinalBattleScore(match, {}, EWinState::Win, 100, 9, 1), 200);
  // Training gets the multiplier only, even at place 0: 100 × 1.5 = 150.
  EXPECT_EQ(MatchResultManager::CalculateFinalBattleScore(match, {}, EWinState::Training, 100, 0, 1), 150);
  match._multipliers->Score_Loose = -500;
  EXPECT_EQ(MatchResultManager::CalculateFinalBattleScore(match, {}, EWinState::Defeat, 10, 20, 1), 0)
      << "a negative sum is clamped, not wrapped";
}

// Runs the manager against a server world with one known set of multipliers and a profile side
// whose answer the test releases by hand, so each stage of a store can be looked at while it is
// still pending.
class MatchResultsTest : public BattleWorldTest {
 protected:
  void SetUp() override {
    BattleWorldTest::SetUp();
    const auto& gd = Common::Core::Testing::UseShippedDesignData();
    (void)gd;
    // The const_cast is needed because the test edits the loaded design data in place. That entry
    // is shared with whatever else looks up 0xC003, so the edit must be undone after each test.
    match = const_cast<MatchInfo*>(dynamic_cast<const MatchInfo*>(GDI::EntityType(0xC003).Info()));
    ASSERT_NE(match, nullptr);
    saved = std::move(match->_multipliers);
    match->_multipliers = Multipliers();
    manager.SetProfileApi(&profile);
  }
  void TearDown() override {
    // Puts the original multipliers back before the base is torn down; this also discards changes
    // a test made to the replacement set.
    match->_multipliers = std::move(saved);
    BattleWorldTest::TearDown();
  }
  Entity Session(GDI::EGameMode mode) {
    GameModeData record = HostSession(6);
    record._state = GameModes::GameMode::EState::GameLoop;
    record._matchSetting._matchId = GDI::EntityType(0xC003);
    record._matchSetting._mode = mode;
    record._matchSetting._players = GDI::EPlayerCount::_8;
    record.Score.Reset(6);
    return EntitiesWorld::CreateSession(Server(), record);
  }
  // The world assigns the slot, so the first player created in a test is slot 0, the index used
  // for _statePerPlayer and the score table. A uid of 0 makes the player count as a bot for
  // rewards.
  Entity Player(std::uint64_t uid, std::uint8_t team) {
    return EntitiesWorld::CreatePlayer(Server(), 6, [&](PlayerId id) {
      PlayerData p;
      p.Id = id;
      p.Uid = uid;
      p.TeamId = team;
      p.MatchId = GDI::EntityType(0xC003);
      return p;
    });
  }
  // Returns a copy: changes to it reach the session only through SetGameSession, and later changes
  // in the session show up only in a fresh call.
  GameModeData Record() { return EntitiesWorld::GetGameSession(6); }
  void Pump(int frames = 3) {
    for (int i = 0; i < frames; ++i) loop.StepFrame(0.05);
  }

  // Counts the calls and returns the task of one completion source, so a store stays pending until
  // the test sets the answer. Repeated calls share that single answer.
  struct Profile final : IBattleProfileApi {
    Platform::Task<std::vector<std::uint8_t>> ApplyResultsAsync(std::uint64_t uid,
                                                                const BattleResults&) override {
      ++calls;
      lastUid = uid;
      return answer.Task();
    }
    Platform::TaskCompletionSource<std::vector<std::uint8_t>> answer;
    int calls = 0;
    std::uint64_t lastUid = 0;
  } profile;
  MatchResultManager manager;
  RecordingClientApi client;
  MatchInfo* match = nullptr;
  std::unique_ptr<MatchMutipliersInfo> saved;
};

TEST_F(MatchResultsTest, TeamsWithEqualScoresBothLoseAndTheHigherTeamWins) {
  Session(GDI::EGameMode::TeamDeathMatch);
  PlayerData red = Server().GetComponentData<PlayerData>(Player(1, 0));
  PlayerData blue = Server().GetComponentData<PlayerData>(Player(2, 1));
  GameModeData record = Record();
  record.Score._teamScores[0] = 10;
  record.Score._teamScores[1] = 10;
  // A tie has no winner: at 10 to 10 both teams get Defeat, not a draw or a shared win.
  EXPECT_EQ(manager.GetBattleResults(record, red).WinState, EWinState::Defeat);
  EXPECT_EQ(manager.GetBattleResults(record, blue).WinState, EWinState::Defeat);
  // The results follow the record passed in, so lowering team 0 to 9 in this local copy is enough
  // to make blue win.
  record.Score._teamScores[0] = 9;
  EXPECT_EQ(manager.GetBattleResults(record, blue).WinState, EWinState::Win);
  EXPECT_EQ(manager.GetBattleResults(record, red).WinState, EWinState::Defeat);
}

TEST_F(MatchResultsTest, RewardsOfARealPlayerAndNoneForABot) {
  Session(GDI::EGameMode::TeamDeathMatch);
  PlayerData human = Server().GetComponentData<PlayerData>(Player(1, 0));
  GameModeData record = Record();
  // The raw score comes from the player's slot in the table. It stays visible as the private score
  // of 100, while the final score becomes 150 + 50 + 30 = 230.
  record.Score.Table._scores[0].Score = 100;
  record.Score._teamScores[0] = 5;  // team 0 wins; place 0
  const BattleResults r = manager.GetBattleResults(record, human);
  EXPECT_EQ(r.BattleScore, 230);
  EXPECT_EQ(r.BattleScorePrivate, 100);
  EXPECT_EQ(r.Reward.Xp, 5800) << "round(25 × 230 × 0.01) = 58, × 100";
  BattleResults xp;
  xp.WinState = EWinState::Defeat;
  xp.BattleScore = 250;
  // With a neutral multiplier and no defeat bonuses the Xp depends on the 250 alone: 25 × 250 ×
  // 0.01 = 62.5. Rounding halves up would give 63 and so 6300.
  match->_multipliers->ScoreMultiplier = 1;
  match->_multipliers->Score_Loose = 0;
  match->_multipliers->Score_LoosePlace1 = 0;
  MatchResultManager::CalculateMatchRewards(xp, GDI::EntityType(0xC003), 1, 0, GDI::EGameMode::TeamDeathMatch,
                                            {}, {});
  EXPECT_EQ(xp.Reward.Xp, 6200) << "62.5 rounds to the even 62";

  PlayerData bot = Server().GetComponentData<PlayerData>(Player(0, 0));
  // Team 0 still leads in this record, so the win bonus of 50 alone would earn a human some Xp;
  // the zero therefore comes from the player being a bot.
  const BattleResults b = manager.GetBattleResults(record, bot);
  EXPECT_EQ(b.Reward.Xp, 0);
}

TEST_F(MatchResultsTest, AFinishedPlayerIsStoredOnceAndGetsRewardsAndResults) {
  const Entity session = Session(GDI::EGameMode::DeathMatch);
  const Entity player = Player(1001, 0);
  GameModeData record = Record();
  auto task = manager.StoreFinishedPlayer(Server(), player, session, record, client);
  // The state is set before the call returns, while the profile answer is still pending, which
  // lets a second store be recognised.
  EXPECT_EQ(record._statePerPlayer[0], GameModes::GameMode::EState::Ending);
  // The store marked the local copy, so it is written back for the world's session to carry the
  // Ending state too.
  EntitiesWorld::SetGameSession(record);
  EXPECT_TRUE(Server().GetComponentData<PlayerData>(player).IsFinisher());
  // Leaving after finishing returns a completed task at once and starts nothing, so the profile
  // call count stays at 1.
  EXPECT_TRUE(manager.StoreLeaverPlayer(Server(), player, session, record, client).IsCompleted());
  EXPECT_EQ(profile.calls, 1);
  EXPECT_FALSE(manager.IsAllStoreCompleted(record));

  profile.answer.SetResult({9, 8, 7});
  // Setting the answer alone is not relied on to finish the store; a few frames give its remaining
  // steps time to run.
  Pump();
  ASSERT_TRUE(task.IsCompleted());
  task.GetResult();
  EXPECT_EQ(Record()._statePerPlayer[0], GameModes::GameMode::EState::Done);
  EXPECT_EQ(client.Rewards, (std::vector<std::uint8_t>{9, 8, 7}));
  ASSERT_EQ(client.Calls.size(), 2u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  // Rewards must reach the client before results.
  EXPECT_EQ(client.Calls[0].rfind("TakeRewards 3 ", 0), 0u);
  EXPECT_EQ(client.Calls[1].rfind("TakeResults", 0), 0u);

  // Ends one second after the last store completed, at the first poll after that.
  EXPECT_FALSE(manager.IsAllStoreCompleted(record));
  Platform::Clock::Default().AdvanceRealTime(0.5);
  EXPECT_FALSE(manager.IsAllStoreCompleted(record));
  // 0.5 + 0.6 = 1.1 seconds in total, just past the one-second wait.
  Platform::Clock::Default().AdvanceRealTime(0.6);
  EXPECT_TRUE(manager.IsAllStoreCompleted(record));
}

TEST_F(MatchResultsTest, FailedOrMissingProfileAnswersStillLetTheSessionEnd) {
  const Entity session = Session(GDI::EGameMode::DeathMatch);
  manager.SetProfileApi(nullptr);
  GameModeData record = Record();
  const Entity leaver = Player(7, 0);
  auto task = manager.StoreLeaverPlayer(Server(), leaver, session, record, client);
  Pump();
  // Without a profile side the failure ends up in the task and is not thrown at the caller. The
  // player is still marked as a leaver.
  EXPECT_TRUE(task.IsFaulted());
  (void)task.Exception();
  EXPECT_TRUE(Server().GetComponentData<PlayerData>(leaver).IsLeaver());
  // A failed store also gets the one-second wait, so the session cannot end on this poll.
  EXPECT_FALSE(manager.IsAllStoreCompleted(record));
  EXPECT_EQ(CountLog("[GM_Session] - EndingWait: Some exception while store battle results for player (6:0)"),
            1u);
  Platform::Clock::Default().AdvanceRealTime(1.1);
  EXPECT_TRUE(manager.IsAllStoreCompleted(record));
  EXPECT_TRUE(client.Calls.empty()) << "no rewards or results for a failed store";

  // An answer that never comes counts as failed after the bound.
  manager.ClearMatchResults(record);
  manager.SetProfileApi(&profile);
  auto pending = manager.StoreFinishedPlayer(Server(), Player(8, 0), session, record, client);
  EXPECT_FALSE(manager.IsAllStoreCompleted(record));
  Platform::Clock::Default().AdvanceRealTime(MatchResultManager::StoreTimeoutSeconds + 1);
  // The bound has passed, yet this poll still answers false; the session may end only after the
  // further wait below.
  EXPECT_FALSE(manager.IsAllStoreCompleted(record));
  Platform::Clock::Default().AdvanceRealTime(1.1);
  EXPECT_TRUE(manager.IsAllStoreCompleted(record));
  (void)pending;
}

// Regression: an answer arriving after the session ended wrote into a destroyed session.
TEST_F(MatchResultsTest, AStoreFinishingAfterItsSessionIsGoneTouchesNothing) {
  const Entity session = Session(GDI::EGameMode::DeathMatch);
  GameModeData record = Record();
  // The order matters: the store must be pending when the session is destroyed, and the answer
  // must come after that.
  auto task = manager.StoreFinishedPlayer(Server(), Player(1001, 0), session, record, client);
  EntitiesWorld::DestroySession(6);
  profile.answer.SetResult({1});
  Pump();
  // The store still runs to its end and does not hang, but the client gets neither rewards nor
  // results.
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_TRUE(client.Calls.empty());
}

}  // namespace
}  // namespace Korvane::Battle::Testing
