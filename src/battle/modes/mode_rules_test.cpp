// Tests of the mode rules: the last-stand end check and the shooting range's target requests, end check
// and target list.
#include <gtest/gtest.h>

#include <limits>

#include "battle/modes/game_mode_test_support_test.h"

namespace Korvane::Battle::Testing {
namespace {

// Checks the mode rules by calling the systems' own methods on live sessions instead of waiting
// for a match to play out. A session is spawned and run for two frames, then the test builds or
// edits the records, hands them to the end check or target request, and compares the result with
// the events and log lines that appeared. Log lines and events pile up within a test, so most
// checks compare counts taken before and after a call. The target list test needs no session: it
// drives the list through a bare game-mode record and the server's entity manager.
constexpr std::uint16_t LastStand = 0xC006;  // 3 lives
constexpr std::uint16_t Range = 0xC102;      // shooting range

class ModeRulesTest : public GameModeTest {
 protected:
  // Null entries of the enumeration are not counted, so the result is the number of players
  // present and not of slots.
  int Seats(std::uint16_t session) {
    int n = 0;
    for (Entity p : EntitiesWorld::EnumeratePlayers(session)) n += p.IsNull() ? 0 : 1;
    return n;
  }
};

TEST_F(ModeRulesTest, LastStandEndsWhenAllButOneAreOut) {
  struct Case {
    const char* name;
    int outFrom;       // slots from here on have spent their lives
    int finisherSlot;  // -1: none
    bool ends;
    std::size_t winnerLines;
  };
  const Case cases[] = {
      {"all but slot 0 out", 1, -1, true, 1},
      {"all out: no winner, the duration decides", 0, -1, false, 0},
      {"a finisher counts as out", 2, 1, true, 1},
      {"two still in", 2, -1, false, 0},
  };
  std::uint16_t id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Spawn(id, LastStand);
    Frame();
    Frame();
    ASSERT_EQ(Record(id).State(), S::GameLoop);
    const int seats = Seats(id);
    // With fewer than three seats the rows that start at slot 2 would have nobody out, and the
    // "two still in" row would prove nothing.
    ASSERT_GE(seats, 3);
    for (int slot = 0; slot < seats; ++slot) {
      PlayerData p = Player(id, slot);
      // Three deaths use up the three lives and two leave one, so outFrom is the exact border
      // between out and still in.
      p.TotalDeaths = slot >= c.outFrom ? 3 : 2;
      p.SetIsFinisher(slot == c.finisherSlot);
      SetPlayer(p);
    }
    auto& system = System<GameModes::LastStandGameModeSystem>("LastStandGameModeSystem");
    GameModeData record = Record(id);
    auto mode =
        Server().GetComponentData<GameModes::LastStandGameModeData>(EntitiesWorld::GetGameSessionEntity(id));
    // The log keeps the lines of earlier rows, so each row measures its own growth.
    const std::size_t outBefore = CountLog("spent out all lives and finished match");
    const std::size_t winnersBefore = CountLog("was the last player in the match, winner");
    EXPECT_EQ(system.CheckSessionEnd(EntitiesWorld::GetGameSessionEntity(id), record, mode), c.ends);
    // A line is expected per player newly found out, and a slot that was already a finisher gets
    // none. In the finisher row, slot 1 lies below outFrom 2, so nothing is subtracted: five seats
    // would give three lines.
    const int out = seats - c.outFrom - (c.finisherSlot >= c.outFrom ? 1 : 0);
    EXPECT_EQ(CountLog("spent out all lives and finished match") - outBefore, static_cast<std::size_t>(out));
    EXPECT_EQ(CountLog("was the last player in the match, winner") - winnersBefore, c.winnerLines);
    if (c.winnerLines != 0) {
      // This count has no earlier value subtracted. It works because each row spawns a session
      // with a new id, so slot 0's player id is new to the log.
      EXPECT_EQ(
          CountLog("[LastStandGameModeSystem]-[CheckSessionEnd] Player (" + PlayerId(id, 0).ToString() + ")"),
          1u);
    }
    // The stored ones are finishers now: a second check stores nobody again.
    EXPECT_EQ(system.CheckSessionEnd(EntitiesWorld::GetGameSessionEntity(id), record, mode), c.ends);
    EXPECT_EQ(CountLog("spent out all lives and finished match") - outBefore, static_cast<std::size_t>(out));
    ++id;
  }
  EXPECT_EQ(ErrorLines(), 0u);
}

TEST_F(ModeRulesTest, TheShootingRangeEndsAtItsScoreOrTargetCountElseByTheDuration) {
  struct Case {
    std::uint16_t scoreToWin;
    std::uint8_t toFinish;
    std::uint16_t best;
    std::uint8_t added;
    bool ends;
  };
  // A limit of 0 counts as reached at once, as the first two rows show. Otherwise reaching either
  // limit exactly is enough: 1200 points of 1200 ends the match, as do 20 targets of 20, while
  // 1199 points with 19 targets goes on.
  const Case cases[] = {
      {0, 20, 0, 0, true},         {1200, 0, 0, 0, true},   {1200, 20, 1200, 0, true},
      {1200, 20, 1199, 19, false}, {1200, 20, 0, 20, true},
  };
  Spawn(1, Range);
  Frame();
  Frame();
  auto& system = System<GameModes::PveShootTargetsGameModeSystem>("PveShootTargetsGameModeSystem");
  for (const Case& c : cases) {
    // Each row scores into its own copy of the record; otherwise the 1200 points of the third row
    // would still be there when the fourth expects 1199.
    GameModeData record = Record(1);
    record.Score.Table.AddScore(PlayerId(1, 0), c.best, 1, 0, 0, 0);
    GameModes::PveShootTargetsGameModeData range;
    range.ScoreToWin = c.scoreToWin;
    range.TotalTargetsToFinish = c.toFinish;
    range.TargetCounter = c.added;
    EXPECT_EQ(system.CheckSessionEnd(EntitiesWorld::GetGameSessionEntity(1), record, range), c.ends)
        << c.scoreToWin << " " << int(c.toFinish) << " " << c.best << " " << int(c.added);
  }
}

TEST_F(ModeRulesTest, ATargetIsRequestedOnlyAfterTheDelayAndWhileTheListHasRoom) {
  Spawn(1, Range);
  Frame();
  Frame();
  auto& system = System<GameModes::PveShootTargetsGameModeSystem>("PveShootTargetsGameModeSystem");
  const Entity session = EntitiesWorld::GetGameSessionEntity(1);
  const auto* match = GDI::EntityType(Range).TypedInfo<GDI::Matches::MatchInfo>();
  // Copied so that the delay and limit set below stay in this test and do not change the loaded
  // design data.
  GDI::Matches::MatchInfoExtPvE ext = *dynamic_cast<const GDI::Matches::MatchInfoExtPvE*>(match->Ext());
  ext.SpawnDelay = 5;
  ext.MaxSimultaneousTargetsCount = 200;  // above the list's capacity
  struct Case {
    const char* name;
    float playTime;
    int live;
    bool requested;
  };
  // The last spawn time starts at 0 and the delay is 5, so 5.0 is still too early and 5.01 is
  // enough: the comparison is strict. The last two rows are well past the delay, which leaves the
  // list's room to decide.
  const Case cases[] = {
      {"play time equal to the delay", 5.0f, 0, false},
      {"just past the delay", 5.01f, 0, true},
      {"19 live", 6.0f, 19, true},
      {"20 live: the capacity holds", 6.0f, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameModeData record = Record(1);
    record._playTimeSynced = c.playTime;
    GameModes::PveShootTargetsGameModeData range;
    range.SessionId = 1;
    // Bare entities are enough here, since the rows depend on how many entries the list holds.
    for (int i = 0; i < c.live; ++i) range.Targets.Add(Server().CreateEntity());
    const int before = EventCount<GameModes::TargetSpawnEvent>();
    system.RequestTarget(session, record, range, ext);
    EXPECT_EQ(EventCount<GameModes::TargetSpawnEvent>() - before, c.requested ? 1 : 0);
    // A granted request stamps the play time, which starts the next delay; a refused one must
    // leave the stamp alone, or the wait would start over.
    EXPECT_EQ(range.LastSpawnTime, c.requested ? c.playTime : 0.0f);
  }
  // No target types or no point groups on the lines: nothing asked that frame.
  GameModeData record = Record(1);
  // Far past the delay and with an empty list, so a refusal below can come from neither of them.
  record._playTimeSynced = 100;
  GameModes::PveShootTargetsGameModeData range;
  auto noTypes = ext;
  noTypes.TargetTypes.clear();
  auto noLines = ext;
  noLines.SpawnLines = GDI::EShootingLine::R07;
  const int before = EventCount<GameModes::TargetSpawnEvent>();
  system.RequestTarget(session, record, range, noTypes);
  system.RequestTarget(session, record, range, noLines);
  EXPECT_EQ(EventCount<GameModes::TargetSpawnEvent>(), before);
  // Every id spent: one line, and no request ever again.
  range._idCounter = 255;
  system.RequestTarget(session, record, range, ext);
  // Moves the clock well past another delay, so the silence of the second call comes from the
  // spent ids and not from waiting.
  record._playTimeSynced = 1000;
  system.RequestTarget(session, record, range, ext);
  EXPECT_EQ(EventCount<GameModes::TargetSpawnEvent>(), before);
  EXPECT_EQ(CountLog("has used up its target ids"), 1u);
}

TEST_F(ModeRulesTest, TargetIdsAreNotReusedAndRunOutAt255) {
  GameModes::PveShootTargetsGameModeData range;
  range.SessionId = 1;
  auto& manager = Server();
  auto [first, id0] = range.AddNewTarget(manager);
  ASSERT_FALSE(first.IsNull());
  EXPECT_EQ(id0, 0);
  Entities::TargetData data;
  data.Id = 1;  // an existing target holding id 1: skipped
  manager.SetComponentData(range.AddExistingTarget(data, {}, manager), data);
  EXPECT_EQ(range.AddNewTarget(manager).second, 2);
  // The counter covers the existing target as well as the two new ones: ids 0, 1 and 2.
  EXPECT_EQ(range.TargetCounter, 3);
  range.RemoveTarget(first);
  range.RemoveTarget(first);  // absent: no effect
  EXPECT_EQ(range.Targets.Count(), 2);
  EXPECT_EQ(range.AddNewTarget(manager).second, 3) << "a removed target's id is not handed out again";
  while (range.Targets.Count() < 20) range.AddExistingTarget(data, {}, manager);
  EXPECT_TRUE(range.AddNewTarget(manager).first.IsNull()) << "a full list is not an error";
  EXPECT_TRUE(range.AddExistingTarget(data, {}, manager).IsNull());
  // Emptied first, because a full list returns a null entity before the id limit could show.
  range.Targets = {};
  range._idCounter = 254;
  // 254 is the last id handed out; the call after it finds the counter at 255 and throws.
  EXPECT_EQ(range.AddNewTarget(manager).second, 254);
  EXPECT_THROW(
      {
        try {
          range.AddNewTarget(manager);
        } catch (const Lumora::InvalidOperationException& e) {
          EXPECT_STREQ(e.what(), "Cannot get free target id");
          // Thrown again so that the outer check still sees the exception type after the message
          // has been compared.
          throw;
        }
      },
      Lumora::InvalidOperationException);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
