// Tests of the session record and score tables: state changes, time left, respawn delay, ranking, and the
// keyed score block with its bounded row count.
#include "battle/world/game_mode_data.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "battle/world/battle_world_fixture_test.h"
#include "core/shipped_design_data_test.h"
#include "framework/errors.h"
#include "messaging/binary_serializer.h"
#include "messaging/json_serializer.h"

namespace Korvane::Battle::Testing {
namespace {

using namespace GameModes;
using S = GameMode::EState;

// SetState raises the per-player slots that lag behind the new session state and leaves those
// already beyond it. With Ending (30), slot 0 goes up from GameLoop (20) and slot 2 from None (0),
// while slot 1 keeps Done (100), so a player who has finished is never pulled back.
TEST_F(BattleWorldTest, StateChangesLiftLowerPlayerStatesAndLogOnce) {
  GameModeData g = HostSession(3);
  g._statePerPlayer[0] = S::GameLoop;
  g._statePerPlayer[1] = S::Done;
  g.SetState(S::Ending);
  EXPECT_EQ(g._statePerPlayer[0], S::Ending);
  EXPECT_EQ(g._statePerPlayer[1], S::Done);
  EXPECT_EQ(g._statePerPlayer[2], S::Ending);
  EXPECT_TRUE(g.StateFirstEnter);
  // Cleared by hand, so that the repeated SetState below would show up if it signalled a second
  // entry into the same state.
  g.StateFirstEnter = false;
  g.SetState(S::Ending);
  EXPECT_FALSE(g.StateFirstEnter);
  // Counted after both calls: a log line from the repeat would make it 2. The 3 in the text is the
  // session id given to HostSession.
  EXPECT_EQ(CountLog("[GameModeData] - State: 3 : None -> Ending"), 1u);
  EXPECT_THROW((void)g.ServerSessionId(), Lumora::InvalidOperationException);
}

TEST(GameModeData, TimeLeftAndRespawnDelay) {
  GameModeData g;
  g._matchSetting._duration = 100;
  g._matchSetting._spawnDelay = Lumora::Utils::RangeInt(2, 6);
  EXPECT_EQ(g.MatchTimeLeft().TotalSeconds(), 100);
  g._state = S::GameLoop;
  // 20 seconds past the duration of 100, so a plain subtraction would give -20.
  g._playTimeSynced = 120;
  EXPECT_EQ(g.MatchTimeLeft().TotalSeconds(), 0) << "never negative";
  EXPECT_EQ(g.GetRespawnDelay(0), 2.0f);
  // The delay grows with the play time of death across the spawn range: 2 + (6 - 2) × 50 / 100 =
  // 4. A death at 500 lies past the duration and is held at the upper end, 6.
  EXPECT_EQ(g.GetRespawnDelay(50), 4.0f);
  EXPECT_EQ(g.GetRespawnDelay(500), 6.0f);
}

// Score_Deaths_Time compares higher score, then fewer deaths, then earlier time. Slot 2 leads with
// 50 points; slots 0 and 1 tie on 10 points and no deaths, so time 3 beats time 5. The lists hold
// only slots that have a player entity, whereas GetMaxScore reads the table alone.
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
  // With deaths as the first key, the single death of slot 2 outweighs its 50 points and puts it
  // last.
  sorted = table.GetSortedScores(GDI::ScoresSortingOrder::Deaths_Scores_Time, -1);
  EXPECT_EQ(sorted[2].Id, PlayerId(2, 2));
  PlayerData ghost;
  ghost.Id = PlayerId(2, 7);
  // A player missing from the ranking gets the place after all ranked ones: three records take
  // places 0 to 2, so the result is 3, with a score of 0.
  EXPECT_EQ(table.GetScore(ghost, true, GDI::ScoresSortingOrder::Score_Deaths_Time),
            (std::pair<std::uint16_t, std::uint8_t>{0, 3}));

  // Adding 0 points still moves the time of the record, here from 3 to 5.
  table.AddScore(PlayerId(2, 1), 0, 5.0f, 0, 0, 0);  // now equal to slot 0 in all three keys
  sorted = table.GetSortedScores(GDI::ScoresSortingOrder::Score_Deaths_Time, -1);
  EXPECT_EQ(sorted[1].Id, PlayerId(2, 0)) << "full ties keep slot order";
  EXPECT_EQ(sorted[2].Id, PlayerId(2, 1));

  // 10 - 20 stops at 0; in the unsigned 16-bit field a wrap would turn the loser into the leader.
  table.ChangeScore(PlayerId(2, 0), -20, 0);
  EXPECT_EQ(table[0].Score, 0);
  // Set directly to sit just under the limit: 65530 + 10 would wrap to 4.
  table._scores[0].Score = 65530;
  table.ChangeScore(PlayerId(2, 0), 10, 0);
  EXPECT_EQ(table[0].Score, 65535);
  table.AddScore(PlayerId(2, 0), 10, 0, 250, 250, 250);
  // The 8-bit counters stand at 250 from the line before, so 250 + 10 would wrap to 4 without the
  // cap at 255.
  table.AddScore(PlayerId(2, 0), 1, 0, 10, 10, 10);
  EXPECT_EQ(table[0].Score, 65535) << "a top score never wraps";
  EXPECT_EQ(table[0].Kills, 255);
  EXPECT_EQ(table[0].Death, 255) << "deaths never wrap to 0";
}

TEST(GameScore, TeamScoresIgnoreOtherTeamsAndSaturate) {
  GameScore score;
  // Team 2 has no slot in the two-element array; the call must return before it touches the scores
  // or the dirty flag.
  score.AddTeamScore(2, 5);
  EXPECT_FALSE(score._teamScoresDirty);
  EXPECT_EQ(score.TeamScores()[0] + score.TeamScores()[1], 0);
  // At equal scores team 0 counts as best, because GetBestTeam asks for strictly more from team 1.
  // The worst team is always the other one, even in a tie.
  EXPECT_EQ(score.GetBestTeam(), 0);
  EXPECT_EQ(score.GetWorstTeam(), 1);
  score.AddTeamScore(1, 65000);
  // 65000 + 1000 = 66000, which would wrap to 464 in 16 bits.
  score.AddTeamScore(1, 1000);
  EXPECT_TRUE(score._teamScoresDirty);
  EXPECT_EQ(score.GetMaxTeamScore(), 65535);
  EXPECT_EQ(score.GetBestTeam(), 1);
}

// Saves three rows in binary, checks the bytes, then loads them into a score of another session.
// The wire carries neither row ids nor a session id, so the reader has to supply its own.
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
  // Byte for byte: "_0", "_1", the count, then per row (aligned to 4) time, score, kills, head shots, death.
  const std::uint8_t expected[41] = {0, 0, 7, 0,   3, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0,   0, 0, 0, 0, 0,
                                     0, 0, 0, 101, 0, 0, 0, 0, 0, 0, 0, 0, 0,   0, 0, 102, 0, 0, 0, 0};
  for (int i = 0; i < 41; ++i) EXPECT_EQ(buffer[static_cast<std::size_t>(i)], expected[i]) << "byte " << i;

  GameScore read;
  read.Reset(5);
  // Slot 3 lies just past the three saved rows; a Load that cleared or rebuilt the whole table
  // would lose the 42.
  read.Table._scores[3].Score = 42;
  Lumora::AsyncApi::BinarySerializer reader;
  reader.Read(buffer.data(), size);
  read.Load(reader);
  EXPECT_EQ(read.Table[2].Score, 102);
  EXPECT_EQ(read.Table[2].Id, PlayerId(5, 2)) << "ids rebuilt from the reader's own session";
  EXPECT_EQ(read.Table[3].Score, 42) << "rows past the count are left alone";
  EXPECT_EQ(read.TeamScores()[1], 7);

  // 17 is the first count above Capacity and 255 the largest a byte can hold.
  for (const std::uint8_t hostile : {std::uint8_t{17}, std::uint8_t{255}}) {
    SCOPED_TRACE(int(hostile));
    std::array<std::uint8_t, 256> bad = buffer;
    // High byte of "_0", making team 0 read as 9 × 256 = 2304. Load reads it before it reaches the
    // count, so it would stick if team scores were stored as they arrive.
    bad[1] = 9;        // a team score that must not land either
    bad[4] = hostile;  // "score_size"
    Lumora::AsyncApi::BinarySerializer in;
    in.Read(bad.data(), static_cast<std::int32_t>(bad.size()));
    // The snapshot takes in the team scores, the dirty flag and the row ids, so the comparison
    // catches a partial write anywhere in the record.
    const GameScore before = read;
    EXPECT_THROW(read.Load(in), Lumora::FormatException);
    EXPECT_EQ(std::memcmp(&before, &read, sizeof(GameScore)), 0) << "a refused block writes nothing";
  }
  Lumora::AsyncApi::BinarySerializer refused;
  refused.StartMessage(buffer.data(), static_cast<std::int32_t>(buffer.size()));
  EXPECT_THROW(score.Save(refused, 17), Lumora::ArgumentOutOfRangeException);
}

// The same Save and Load templates run on the JSON serializer, where the alignment calls leave no
// trace in the text. The count selects leading slots, not used ones: the untouched slot 0 is
// written too, which keeps slot 1 at index 1 when read back.
TEST(GameScore, KeyedBlockInJsonNamesEveryField) {
  GameScore score;
  score.Reset(1);
  score._teamScores[0] = 3;
  score.Table._scores[1].Score = 20;
  score.Table._scores[1].Kills = 2;
  score.Table._scores[1].Time = 1.5f;
  Lumora::AsyncApi::JsonSerializer writer;
  writer.StartMessage();
  score.Save(writer, 2);
  EXPECT_EQ(writer.ToString(),
            R"({"teamScores":[{"_0":3},{"_1":0}],"score_size":2,"scores":[{"time":0.0,"score":0,"kills":0,)"
            R"("headShots":0,"death":0},{"time":1.5,"score":20,"kills":2,"headShots":0,"death":0}]})");
  GameScore read;
  read.Reset(0);
  Lumora::AsyncApi::JsonSerializer reader;
  reader.Read(writer.ToString());
  read.Load(reader);
  EXPECT_EQ(read.Table[1].Score, 20);
  EXPECT_EQ(read.Table[1].Time, 1.5f);
  EXPECT_EQ(read.TeamScores()[0], 3);
}

TEST(GameModeData, OneTeamModesStartRebalancedAndTimeLeftFollowsTheState) {
  Common::Core::Testing::UseShippedDesignData();
  // Pairs a match id with the flag expected straight after construction.
  for (const auto& [match, rebalanced] :
       {std::pair{0xC001, true}, {0xC002, false}, {0xC003, false}, {0xC007, true}}) {
    GameModes::BattleMatchSetting setting(GDI::EntityType(static_cast<std::uint16_t>(match)), 0,
                                          GDI::Matches::MatchInfo::EMapAppearance::Day);
    // Passing a wind keeps the constructor away from the current map and its random draw; this
    // test loads no map.
    GameModeData g(setting, 1, true, 4, 5, 1, {}, {}, glm::vec3(0));
    EXPECT_EQ(g.BotsRebalanced(), rebalanced) << std::hex << match;
    EXPECT_EQ(g.State(), S::None);
    // In state None nothing has been played, so the whole duration is left.
    EXPECT_EQ(g.MatchTimeLeft().TotalSeconds(), setting.Duration());
  }
  // The same death at time 0 gives 2 in the test above with a duration of 100; with no duration to
  // measure against, the upper end of the range applies.
  GameModeData zero;
  zero._matchSetting._spawnDelay = Lumora::Utils::RangeInt(2, 6);
  EXPECT_EQ(zero.GetRespawnDelay(0), 6.0f) << "a duration of 0 waits the longest";
}

}  // namespace
}  // namespace Korvane::Battle::Testing
