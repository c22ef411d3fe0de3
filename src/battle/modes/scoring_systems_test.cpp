// Tests of kill, damage and target scoring on the host world.
#include "battle/modes/scoring_systems.h"

#include <gtest/gtest.h>

#include <limits>

#include "battle/modes/game_mode_test_support_test.h"

namespace Korvane::Battle::Testing {
namespace {

using GameModes::GM_DistributeDamageScoresOfMob;
using GameModes::GM_DistributeScoresOfKiller;

// Checks how kills, deaths and target hits become score lines, team scores and kill streaks. Pure
// rules are called as static functions, without a world. The other tests start a session with
// Ready and then take one of two paths: Kill builds an event that is handed straight to Score,
// while Death puts an event entity into the server world that the next Frame processes. Results
// are read back through Line, Record and Player, which show the state after the scoring has run.
constexpr std::uint16_t DM = 0xC001;  // 6 seats, each its own team

class ScoringTest : public GameModeTest {
 protected:
  void SetUp() override {
    GameModeTest::SetUp();
    auto& b = const_cast<GDI::BattleInfo&>(GameModes::BattleSettings());
    // The award values differ from each other, so a sum shows which awards went into it: 24 can
    // only be Liquidation 8 plus Headshot 16, and 1002 is Kill 2 plus Revange 1000.
    b.Finish = 1, b.Kill = 2, b.ClearKill = 4, b.Liquidation = 8, b.Headshot = 16, b.KillSeries = 100;
    b.Revange = 1000, b.Rescue = 2000, b.DamageScore = 90, b.Assist = 7;
  }
  // A DeathMatch in its loop: pawns on slots 0 and 1 (the scene's two groups), every player of the match.
  void Ready() {
    Spawn(1, DM);
    for (int i = 0; i < 10; ++i) Frame();
    ASSERT_EQ(MobCount(1), 2);
    ASSERT_FALSE(EntitiesWorld::GetMobFromId(PlayerId(1, 1)).IsNull());
    for (int slot = 0; slot < 6; ++slot) {
      PlayerData p = Player(1, slot);
      p.MatchId = GDI::EntityType(DM);  // kill streaks count for a match's players
      SetPlayer(p);
    }
  }
  // A negative killer gives the null id, which stands for a death that nobody is credited with.
  // The event is a plain value and no entity is created for it.
  static Entities::MobKillEvent Kill(int killer, int victim, float percent, bool head) {
    Entities::MobKillEvent kill;
    kill.killer = killer < 0 ? PlayerId::Null() : PlayerId(1, killer);
    kill.Victim = PlayerId(1, victim);
    kill.DamagePercent = percent;
    kill.BodyParts = head ? Shooting::BodyParts::Head : Shooting::BodyParts::Chest;
    return kill;
  }
  GM_DistributeScoresOfKiller& Killer() {
    return System<GM_DistributeScoresOfKiller>("GM_DistributeScoresOfKiller");
  }
  GameModes::ScoreRecord Line(int slot) { return Record(1).Score.Table[slot]; }
  Entities::MobData Mob(int slot) {
    return Server().GetComponentData<Entities::MobData>(EntitiesWorld::GetMobFromId(PlayerId(1, slot)));
  }
  // Mob returns a copy, so a changed copy has to be written back here before the scoring can see
  // it.
  void SetMob(int slot, const Entities::MobData& mob) {
    Server().SetComponentData(EntitiesWorld::GetMobFromId(PlayerId(1, slot)), mob);
  }
  // Only queues the death. Nothing is scored or removed until the next Frame, so a test can queue
  // several deaths and have them handled together.
  void Death(int victim, int killer, bool fake = false) {
    const Entity e = Server().CreateEntity(EntitiesWorld::MobDeathEventArchetype(Server()));
    Entities::MobDeathEvent death;
    death.Victim = PlayerId(1, victim);
    death.Killer = PlayerId(1, killer);
    death.FakeDeath = fake;
    Server().SetComponentData(e, death);
  }
};

TEST(ScoringRules, KillKindSeriesAndTargetValues) {
  using K = EKillStreak;
  // The rows sit on the borders: 0.75 already counts as the upper band and 0.5 as a Kill, while
  // 0.4999 falls to FinishHim. The head flag splits the 0.75 rows into Liquidation and ClearKill,
  // but a head hit at 0.5 is still a Kill.
  const struct {
    float percent;
    bool head;
    K kind;
  } kinds[] = {{0.75f, true, K::Liquidation},
               {0.75f, false, K::ClearKill},
               {0.5f, true, K::Kill},
               {0.4999f, false, K::FinishHim},
               {0.0f, false, K::FinishHim}};
  for (const auto& c : kinds)
    EXPECT_EQ(GM_DistributeScoresOfKiller::KillKind(c.percent, c.head), c.kind) << c.percent;
  EXPECT_EQ(GM_DistributeScoresOfKiller::SeriesAward(100, 2), 200);
  EXPECT_EQ(GM_DistributeScoresOfKiller::SeriesAward(60000, 255), 65535) << "saturates, no wrap";
  // The multiplier applies to head hits only: 100 × 2.5 gives 250 with a head hit and stays 100
  // without one. 30000 × 4 is beyond 16 bits and stops at 32767, its negative twin stops at
  // -32768, and a multiplier that is not finite gives 0.
  const struct {
    std::int16_t score;
    float mult;
    bool head;
    std::int16_t value;
  } targets[] = {{100, 2.5f, true, 250},
                 {100, 2.5f, false, 100},
                 {-30, 1.5f, true, -45},
                 {30000, 4.0f, true, 32767},
                 {-30000, 4.0f, true, -32768},
                 {100, std::numeric_limits<float>::infinity(), true, 0},
                 {100, std::numeric_limits<float>::quiet_NaN(), true, 0}};
  for (const auto& c : targets)
    EXPECT_EQ(GM_DistributeDamageScoresOfMob::TargetValue(c.score, c.mult, c.head), c.value)
        << c.score << " " << c.mult;
  // The share is the hit's damage times the award, divided by the total damage: 1 × 100 / 3 gives
  // 33. The largest case, 65535 × 65535 / (65535 × 20), is 3276.75 and is cut to 3276. A total of
  // 0 gives 0 instead of a division by zero.
  EXPECT_EQ(GM_DistributeDamageScoresOfMob::Share(30, 90, 90), 30);
  EXPECT_EQ(GM_DistributeDamageScoresOfMob::Share(1, 3, 100), 33) << "truncated";
  EXPECT_EQ(GM_DistributeDamageScoresOfMob::Share(65535, 65535u * 20, 65535), 3276) << "no 16-bit wrap";
  EXPECT_EQ(GM_DistributeDamageScoresOfMob::Share(5, 0, 90), 0);
}

TEST_F(ScoringTest, ScoringWaitsForTheFirstInit) {
  EXPECT_FALSE(Killer().Enabled());
  EXPECT_FALSE(System<GM_DistributeDamageScoresOfMob>("GM_DistributeDamageScoresOfMob").Enabled());
  Spawn(1, DM);
  Frame();
  EXPECT_TRUE(Killer().Enabled());
  EXPECT_TRUE(System<GM_DistributeDamageScoresOfMob>("GM_DistributeDamageScoresOfMob").Enabled());
}

TEST_F(ScoringTest, TheKillerScoresByKindHeadshotAndSeries) {
  Ready();
  // Each row has its own killer, so every line starts from zero and no series builds up. The
  // shared victim in slot 5 collects the four deaths checked below.
  const struct {
    int killer;
    float percent;
    bool head;
    std::uint16_t score;
  } cases[] = {{0, 0.75f, true, 8 + 16}, {1, 0.75f, false, 4}, {2, 0.5f, false, 2}, {3, 0.4999f, false, 1}};
  for (const auto& c : cases) {
    Killer().Score(Kill(c.killer, 5, c.percent, c.head));
    EXPECT_EQ(Line(c.killer).Score, c.score) << c.killer;
    EXPECT_EQ(Line(c.killer).Kills, 1);
    EXPECT_EQ(Line(c.killer).HeadShots, c.head ? 1 : 0);
  }
  EXPECT_EQ(Line(5).Death, 4);
  EXPECT_EQ(Record(1).Score.TeamScores()[0], 24) << "the killer's team score (team 0: slot 0)";
  EXPECT_TRUE(Player(1, 0).HasKillStreak(EKillStreak::Liquidation));
  EXPECT_TRUE(Player(1, 0).HasKillStreak(EKillStreak::Headshot));

  // The second kill of a series adds KillSeries × 2.
  Killer().Score(Kill(4, 5, 0.5f, false));
  EXPECT_FALSE(Player(1, 4).HasKillStreak(EKillStreak::KillSeries));
  // This is the same killer's second kill, so the series award is 100 × 2 on top of two plain
  // kills at 2 each, 204 in all.
  Killer().Score(Kill(4, 5, 0.5f, false));
  EXPECT_EQ(Line(4).Score, 2 + 2 + 200);
  EXPECT_TRUE(Player(1, 4).HasKillStreak(EKillStreak::KillSeries));

  // A null killer: the victim's death only.
  const std::uint16_t before = Record(1).Score.Table.GetMaxScore();
  Killer().Score(Kill(-1, 3, 1.0f, true));
  EXPECT_EQ(Line(3).Death, 1);
  // The 1 is what slot 3 earned earlier with its own 0.4999 kill. Dying to nobody neither adds to
  // it nor takes from it.
  EXPECT_EQ(Line(3).Score, 1);
  EXPECT_EQ(Record(1).Score.Table.GetMaxScore(), before);
}

TEST_F(ScoringTest, RevengeAndFirstMinuteConditions) {
  Ready();
  // Slot 1 had killed slot 0: slot 0 killing slot 1 is revenge (the killer himself counts).
  auto victim = Mob(1);
  // The revenge check reads the victim's own list of players it has killed, so the record goes on
  // the mob of slot 1 and names the player entity of slot 0.
  victim.KillPlayerRecords[0] = EntitiesWorld::GetPlayerFromId(PlayerId(1, 0));
  SetMob(1, victim);
  Killer().Score(Kill(0, 1, 0.5f, false));
  EXPECT_EQ(Line(0).Score, 2 + 1000);
  EXPECT_TRUE(Player(1, 0).HasKillStreak(EKillStreak::Revenge));

  // The third kill of a human player counts in the first minute only.
  PlayerData human = Player(1, 2);
  human.Uid = 9;
  human.BotEntity = Entity::Null();
  human.InterestedConditions[0] = GDI::Quests::EBattleCondition::Kill3_InFirstMinuteOfMatch;
  const struct {
    float playTime;
    std::uint16_t counted;
  } times[] = {{59.9f, 1}, {60.0f, 0}};
  for (const auto& t : times) {
    // Both values are reset each round because the Score call of the round before has changed the
    // stored player. Starting from 2 makes the next kill the third.
    human.TotalKills = 2;
    human.ConditionsCounters[0] = 0;
    SetPlayer(human);
    GameModeData record = Record(1);
    record._playTimeSynced = t.playTime;
    // The limit is exclusive: a kill at 59.9 seconds counts, one at exactly 60.0 does not.
    SetRecord(record);
    Killer().Score(Kill(2, 3, 0.5f, false));
    EXPECT_EQ(Player(1, 2).ConditionsCounters[0], t.counted) << t.playTime;
  }
}

TEST_F(ScoringTest, AVictimHitOnlyByItsKillerGivesItTheWholeDamageScore) {
  Ready();
  auto victim = Mob(1);
  // The killer's 30 is all the damage recorded, so its share is 30 × 90 / 30, the full 90.
  victim.HitRecords.Add(30, PlayerId(1, 0));
  SetMob(1, victim);
  Death(1, 0);
  Frame();
  EXPECT_EQ(Line(0).Score, 90);
  EXPECT_FALSE(Player(1, 0).HasKillStreak(EKillStreak::Assist));
  EXPECT_EQ(Player(1, 0).GetLastDamageScore(), 90);
  EXPECT_EQ(Player(1, 1).TotalDeaths, 1);
  EXPECT_TRUE(EntitiesWorld::GetMobFromId(PlayerId(1, 1)).IsNull()) << "removed in the frame of its death";
}

TEST_F(ScoringTest, AFakeDeathOrAVanishedVictimSharesNothingAndTheNextEventStillCounts) {
  Ready();
  auto victim = Mob(0);
  victim.HitRecords.Add(30, PlayerId(1, 1));
  SetMob(0, victim);
  victim = Mob(1);
  victim.HitRecords.Add(30, PlayerId(1, 0));
  SetMob(1, victim);
  // The two events that must share nothing are queued ahead of the good one, so a loop that
  // stopped at either of them would leave slot 0 without its 90.
  Death(0, 1, true);  // fake
  Death(15, 0);       // no such mob
  Death(1, 2);        // slot 2 killed, slot 0 only hit: an assist
  Frame();
  EXPECT_EQ(Line(1).Score, 0) << "a fake death shares nothing";
  EXPECT_EQ(Player(1, 0).TotalDeaths, 0) << "and counts no death";
  EXPECT_TRUE(EntitiesWorld::GetMobFromId(PlayerId(1, 0)).IsNull()) << "but the mob is removed";
  EXPECT_EQ(Line(0).Score, 90) << "the event after the bad one is still scored";
  EXPECT_TRUE(Player(1, 0).HasKillStreak(EKillStreak::Assist));
  // The assist value of 7 shows up in the log, while the line of slot 0 stays at the 90 of its
  // damage share.
  EXPECT_EQ(CountLog("[GM_DistributeScoresOfKiller] - OnExecute: Assist: 7"), 1u);
  EXPECT_EQ(Player(1, 1).TotalDeaths, 1);
  EXPECT_GE(CountLog("no mob for victim"), 1u);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
