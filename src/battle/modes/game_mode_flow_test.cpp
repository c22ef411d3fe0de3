// End-to-end runs of whole sessions on the host world at 15 frames per second: a DeathMatch of bots whose
// kills are written here as the shooting chain leaves them (hit record, kill and death events), with one real
// player in a bot's seat, from Init to its destruction; and the last stand and the shooting range ending by
// their own rules. The bots' own shots decide a match in the host's bot-match tests.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/modes/game_mode_test_support_test.h"

namespace Korvane::Battle::Testing {
namespace {

constexpr std::uint16_t DM = 0xC001;
constexpr std::uint16_t LastStand = 0xC006;
constexpr std::uint16_t Range = 0xC102;

class GameModeFlowTest : public GameModeTest {
 protected:
  // A kill of victim by shooter as the shooting chain leaves it: the victim's hit record, a kill and a death.
  void Kill(PlayerId shooter, PlayerId victim) {
    const Entity victimMob = EntitiesWorld::GetMobFromId(victim);
    auto mob = Server().GetComponentData<Entities::MobData>(victimMob);
    mob.HitRecords.Add(mob.HitPoints(), shooter);
    mob.SetHitPoints(0);
    Server().SetComponentData(victimMob, mob);
    Entities::MobKillEvent kill;
    kill.killer = shooter;
    kill.Victim = victim;
    kill.DamagePercent = 1;
    Server().SetComponentData(Server().CreateEntity(EntitiesWorld::MobKillEventArchetype(Server())), kill);
    Entities::MobDeathEvent death;
    death.Victim = victim;
    death.Killer = shooter;
    Server().SetComponentData(Server().CreateEntity(EntitiesWorld::MobDeathEventArchetype(Server())), death);
  }
  // The first pawn of the session kills the second, or the second the first, by turns.
  void KillNow(std::uint16_t session, bool turn) {
    PlayerId alive[2];
    int n = 0;
    for (const auto& slot : EntitiesWorld::SessionSlots(session)) {
      const auto* mob = slot.Mob.IsNull() ? nullptr : Server().GetComponentPtr<Entities::MobData>(slot.Mob);
      if (mob != nullptr && n < 2) alive[n++] = mob->Id();
    }
    if (n == 2) Kill(alive[turn ? 1 : 0], alive[turn ? 0 : 1]);
  }
};

TEST_F(GameModeFlowTest, ADeathMatchOfBotsRunsFromInitToItsDestruction) {
  Spawn(1, DM);
  GameModeData record = Record(1);
  record._matchSetting._duration = 20;
  SetRecord(record);
  Frame();
  Frame();
  ASSERT_EQ(Record(1).State(), S::GameLoop);
  // A real player takes slot 2's seat.
  PlayerData human = Player(1, 2);
  EntitiesWorld::DestroyBot(Server(), human);
  human.Uid = 77;
  human.MatchId = GDI::EntityType(DM);  // as the hand-over record of a joining player carries it
  human.SetIsConnected(true);
  human.LastInputTime = static_cast<float>(Platform::Clock::Default().Time());
  SetPlayer(human);

  int frames = 0;
  bool sawEnding = false;
  std::size_t stored = 0;
  while (Record(1).State() == S::GameLoop && frames < 15 * 30) {
    if (frames % 15 == 14) KillNow(1, frames % 30 == 29);
    PlayerData p = Player(1, 2);
    p.LastInputTime = static_cast<float>(Platform::Clock::Default().Time());  // the player keeps playing
    SetPlayer(p);
    Frame();
    ++frames;
  }
  ASSERT_EQ(Record(1).State(), S::Ending);
  sawEnding = true;
  int kills = 0, deaths = 0;
  for (int slot = 0; slot < 6; ++slot) {
    kills += Record(1).Score.Table[slot].Kills;
    deaths += Record(1).Score.Table[slot].Death;
  }
  EXPECT_GE(kills, 5) << "the bots killed each other";
  EXPECT_EQ(kills, deaths);
  while (Record(1).State() == S::Ending && frames < 15 * 40) {
    if (const auto* results = modeWorld.results.GetMatchResults(Record(1)))
      stored = std::max(stored, results->size());
    Frame();
    ++frames;
  }
  EXPECT_TRUE(sawEnding);
  ASSERT_EQ(Record(1).State(), S::Done);
  EXPECT_EQ(stored, 6u) << "every player's results";
  EXPECT_EQ(std::count(profile.uids.begin(), profile.uids.end(), 77u), 1)
      << "the real player is uploaded once";
  for (int i = 0; i < 14; ++i) Frame();
  EXPECT_TRUE(EntitiesWorld::SessionExists(1)) << "still there just under a second after Done";
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_FALSE(EntitiesWorld::SessionExists(1));
  EXPECT_EQ(ErrorLines(), 0u);
}

TEST_F(GameModeFlowTest, LastStandAndTheShootingRangeEndByTheirOwnRules) {
  Lumora::Utils::RandomManager::SeedForTests(11);  // target types and points are drawn
  Spawn(1, LastStand);
  Spawn(2, Range);
  Frame();
  Frame();
  for (int slot = 1; slot < 16; ++slot) {
    const Entity p = EntitiesWorld::GetPlayerFromId(PlayerId(1, slot));
    if (p.IsNull()) continue;
    PlayerData data = Server().GetComponentData<PlayerData>(p);
    data.TotalDeaths = 3;  // all lives spent
    Server().SetComponentData(p, data);
  }
  auto range = Server().GetComponentData<GameModes::PveShootTargetsGameModeData>(
      EntitiesWorld::GetGameSessionEntity(2));
  range.TotalTargetsToFinish = 2;
  Server().SetComponentData(EntitiesWorld::GetGameSessionEntity(2), range);
  int frames = 0;
  while (Record(2).State() == S::GameLoop && frames < 15 * 30) {
    // Every live target is shot in the head: the chain's death records of targets.
    for (const Entity target :
         Server()
             .GetComponentData<GameModes::PveShootTargetsGameModeData>(EntitiesWorld::GetGameSessionEntity(2))
             .Targets) {
      const Entity e = Server().CreateEntity(EntitiesWorld::TargetDeathEventArchetype(Server()));
      Server().SetComponentData(
          e, Entities::TargetDeathEvent{PlayerId(2, 0), target, Entities::BodyParts::Head});
    }
    Frame();
    ++frames;
  }
  EXPECT_FALSE(EntitiesWorld::SessionExists(1)) << "the last one in won at once: done and destroyed";
  EXPECT_EQ(CountLog("was the last player in the match, winner"), 1u);
  EXPECT_GE(Record(2).State(), S::Ending) << "ended by its target count";
  EXPECT_LT(Record(2).PlayTimeSynced(), static_cast<float>(Record(2).Settings().Duration()));
  EXPECT_GT(Record(2).Score.Table[0].Score, 0) << "the shot targets scored";
  EXPECT_EQ(ErrorLines(), 0u);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
