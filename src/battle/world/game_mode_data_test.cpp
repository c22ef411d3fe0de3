// Tests of the session record and score tables: state changes, time left, respawn delay, ranking, and the
// keyed score block with its bounded row count.
#include "battle/world/game_mode_data.h"

#include <gtest/gtest.h>

#include <array>

#include "battle/world/battle_world_fixture_test.h"
#include "framework/errors.h"
#include "messaging/binary_serializer.h"

namespace Korvane::Battle::Testing {
namespace {

using namespace GameModes;
using S = GameMode::EState;

TEST_F(BattleWorldTest, StateChangesLiftLowerPlayerStatesAndLogOnce) {
  GameModeData g = HostSession(3);
  g._statePerPlayer[0] = S::GameLoop;
  g._statePerPlayer[1] = S::Done;
  g.SetState(S::Ending);
  EXPECT_EQ(g._statePerPlayer[0], S::Ending);
  EXPECT_EQ(g._statePerPlayer[1], S::Done);
  EXPECT_EQ(g._statePerPlayer[2], S::Ending);
  EXPECT_TRUE(g.StateFirstEnter);
  g.StateFirstEnter = false;
  g.SetState(S::Ending);
  EXPECT_FALSE(g.StateFirstEnter);
  EXPECT_EQ(CountLog("[GameModeData] - State: 3 : None -> Ending"), 1u);
  EXPECT_THROW((void)g.ServerSessionId(), Lumora::InvalidOperationException);
}

TEST(GameModeData, TimeLeftAndRespawnDelay) {
  GameModeData g;
  g._matchSetting._duration = 100;
  g._matchSetting._spawnDelay = Lumora::Utils::RangeInt(2, 6);
  EXPECT_EQ(g.MatchTimeLeft().TotalSeconds(), 100);
  g._state = S::GameLoop;
  g._playTimeSynced = 120;
  EXPECT_EQ(g.MatchTimeLeft().TotalSeconds(), 0) << "never negative";
  EXPECT_EQ(g.GetRespawnDelay(0), 2.0f);
  EXPECT_EQ(g.GetRespawnDelay(50), 4.0f);
  EXPECT_EQ(g.GetRespawnDelay(500), 6.0f);
}

TEST_F(BattleWorldTest, ScoresRankByScoreDeathsAndTime) {
  MakeSession(2);
  for (int i = 0; i < 3; ++i) MakePlayer(2, 10 + i);
  ScoreTable table(2);
  table.AddScore(PlayerId(2, 0), 10, 5.0f, 0, 0, 0);
  table.AddScore(PlayerId(2, 1), 10, 3.0f, 0, 0, 0);
  table.AddScore(PlayerId(2, 2), 50, 1.0f, 0, 0, 1);
  table.AddScore(PlayerId(2, 5), 99, 1.0f, 0, 0, 0);  // no player entity: in the max, not in the lists
  EXPECT_EQ(table.GetMaxScore(), 99);
  auto sorted = table.GetSortedScores(GDI::ScoresSortingOrder::Score_Deaths_Time, -1);
  ASSERT_EQ(sorted.size(), 3u);
  EXPECT_EQ(sorted[0].Id, PlayerId(2, 2));
  EXPECT_EQ(sorted[1].Id, PlayerId(2, 1)) << "the earlier achiever first";
  sorted = table.GetSortedScores(GDI::ScoresSortingOrder::Deaths_Scores_Time, -1);
  EXPECT_EQ(sorted[2].Id, PlayerId(2, 2));
  PlayerData ghost;
  ghost.Id = PlayerId(2, 7);
  EXPECT_EQ(table.GetScore(ghost, true, GDI::ScoresSortingOrder::Score_Deaths_Time),
            (std::pair<std::uint16_t, std::uint8_t>{0, 3}));

  table.ChangeScore(PlayerId(2, 0), -20, 0);
  EXPECT_EQ(table[0].Score, 0);
  table._scores[0].Score = 65530;
  table.ChangeScore(PlayerId(2, 0), 10, 0);
  EXPECT_EQ(table[0].Score, 65535);
}

TEST(GameScore, TeamScoresIgnoreOtherTeams) {
  GameScore score;
  score.AddTeamScore(2, 5);
  EXPECT_FALSE(score._teamScoresDirty);
  EXPECT_EQ(score.GetBestTeam(), 0);
  EXPECT_EQ(score.GetWorstTeam(), 1);
}

TEST(GameScore, KeyedBlockWritesTheCountedRowsAndRefusesMoreThanSixteen) {
  GameScore score;
  score.Reset(0);
  score._teamScores[1] = 7;
  for (int i = 0; i < 3; ++i) score.Table._scores[i].Score = static_cast<std::uint16_t>(100 + i);
  std::array<std::uint8_t, 256> buffer{};
  Lumora::AsyncApi::BinarySerializer writer;
  writer.StartMessage(buffer.data(), static_cast<std::int32_t>(buffer.size()));
  score.Save(writer, 3);
  const std::int32_t size = writer.WriteEnd(buffer.data(), false);
  // team scores (4), count at 4, rows aligned to 4 from 8: 3 × (4 + 2 + 3) rounded = 8 + 12 + 12 + 9
  EXPECT_EQ(size, 41);

  GameScore read;
  read.Reset(5);
  read.Table._scores[3].Score = 42;
  Lumora::AsyncApi::BinarySerializer reader;
  reader.Read(buffer.data(), size);
  read.Load(reader);
  EXPECT_EQ(read.Table[2].Score, 102);
  EXPECT_EQ(read.Table[2].Id, PlayerId(5, 2)) << "ids rebuilt from the reader's own session";
  EXPECT_EQ(read.Table[3].Score, 42) << "rows past the count are left alone";
  EXPECT_EQ(read.TeamScores()[1], 7);

  buffer[4] = 17;  // "score_size"
  Lumora::AsyncApi::BinarySerializer hostile;
  hostile.Read(buffer.data(), size);
  EXPECT_THROW(read.Load(hostile), Lumora::FormatException);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
