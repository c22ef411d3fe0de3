// Tests of damage application: the game-loop gate, the damage factors, armor before health, deaths and
// kills with their numbers, fraud deaths, training targets, and a shooter without a player record.
#include "battle/combat/mob_hit_system.h"

#include <gtest/gtest.h>

#include "battle/combat/shooting_test_support_test.h"
#include "battle/world/move_data.h"

namespace Korvane::Battle::Testing {
namespace {

using Shooting::BodyParts;
using Shooting::EBullet;

// Hit creates one event in the server world and runs the system on it at once, so results can be
// read as soon as it returns. Calculate calls the damage formula alone, without counters, gates or
// write-back.
class MobHitTest : public ShootingTest {
 protected:
  void Hit(Entity shooter, Entity target, std::uint16_t damage, BodyParts part = BodyParts::Chest,
           EBullet bullet = EBullet::Bullet, float headMult = 0) {
    CleanUp();  // the events of the previous call
    Entities::HitComponent hit;
    // A null shooter stands for one without a pawn; the source then comes from shooterId, which
    // the test sets first.
    hit.Source = shooter.IsNull() ? shooterId : Mob(shooter).Id();
    hit.TargetEntity = target;
    hit.Damage = damage;
    hit.BodyParts = part;
    hit.Bullet = bullet;
    hit.HeadDamageMult = headMult;
    const Entity e =
        Server().CreateEntity(Server().CreateArchetype<Entities::HitComponent, Entities::EventTag>());
    Server().SetComponentData(e, hit);
    server->GetExistingSystem<Shooting::Shooting_MobHitSystem>()->Update();
  }
  // The victim is read back from the world, so a test has to store its changes first; the shooter
  // is passed as is.
  float Calculate(Entity victim, const Entities::HitComponent& hit, const Entities::MobData* shooter) {
    return Shooting::Shooting_MobHitSystem::CalculateDamage(hit, Mob(victim), victim, shooter, Server());
  }
  PlayerId shooterId;
};

TEST_F(MobHitTest, OutsideTheGameLoopNothingChanges) {
  const Entity shooter = Pawn({});
  const Entity victim = Pawn({.position = {0, 0, 10}, .team = 1});
  SetState(1, GameModes::GameMode::EState::Ending);
  Hit(shooter, victim, 40);
  EXPECT_EQ(Mob(victim).Health(), 100);
  EXPECT_EQ(Player(shooter).TotalHits, 0);
}

TEST_F(MobHitTest, DamageFactorsApplyInOrder) {
  const Entity shooter = Pawn({});
  const Entity victim = Pawn({.position = {0, 0, 10}, .team = 1});
  auto killer = Mob(shooter);
  killer.Stats.SetKillerShotPerkMult(Lumora::Utils::ByteMult(2.0f));
  Entities::HitComponent hit;
  hit.Damage = 40;
  // A headMult of 0 means that the hit brings no head multiplier of its own, so the shipped 2
  // applies: 40 gives 80, against 100 with 2.5. withShooter false passes a null shooter, which
  // leaves a killer shot at 40.
  struct Case {
    const char* name;
    BodyParts part;
    EBullet bullet;
    float headMult;
    bool withShooter;
    float expected;
  };
  // The shipped factors: head 2, chest 1, stomach 0.9.
  for (const Case c :
       {Case{"head multiplier wins", BodyParts::Head, EBullet::Bullet, 2.5f, true, 100},
        Case{"head default", BodyParts::Head, EBullet::Bullet, 0, true, 80},
        Case{"stomach", BodyParts::Stomach, EBullet::Bullet, 0, true, 36},
        Case{"other codes", BodyParts::Total, EBullet::Bullet, 0, true, 40},
        Case{"killer shot", BodyParts::Chest, EBullet::KillerShotBullet, 0, true, 80},
        Case{"killer shot, shooter gone", BodyParts::Chest, EBullet::KillerShotBullet, 0, false, 40}}) {
    hit.BodyParts = c.part;
    hit.Bullet = c.bullet;
    hit.HeadDamageMult = c.headMult;
    EXPECT_FLOAT_EQ(Calculate(victim, hit, c.withShooter ? &killer : nullptr), c.expected) << c.name;
  }
  auto moving = Mob(victim);
  // The evade stat works only together with the moving flag, so both are stored on the victim: 40
  // loses 20 percent and gives 32.
  moving.Stats._stats.MoveDamageEvade = 20;
  Server().SetComponentData(victim, moving);
  auto move = Server().GetComponentData<Movement::MoveData>(victim);
  move.SetIsMoving(true);
  Server().SetComponentData(victim, move);
  hit.BodyParts = BodyParts::Chest;
  hit.Bullet = EBullet::Bullet;
  EXPECT_FLOAT_EQ(Calculate(victim, hit, &killer), 32);
}

TEST_F(MobHitTest, ArmorAbsorbsFirstAndAZeroHitChangesNoVictim) {
  const Entity shooter = Pawn({});
  const Entity victim = Pawn({.position = {0, 0, 10}, .team = 1, .health = 100, .armor = 30});
  Hit(shooter, victim, 0);
  EXPECT_EQ(Mob(victim).HitPoints(), 130);
  EXPECT_EQ(Player(shooter).TotalHits, 1) << "counted before the damage";
  // 20 on the head doubles to 40: 30 come off the armor and 10 off the health.
  Hit(shooter, victim, 20, BodyParts::Head);
  EXPECT_EQ(Mob(victim).Armor(), 0);
  EXPECT_EQ(Mob(victim).Health(), 90);
  EXPECT_EQ(Player(shooter).TotalHeadShots, 1);
  EXPECT_EQ(Mob(victim).HitRecords.Item(Mob(shooter).Id().Player()).Damage, 40);
  EXPECT_EQ(Mob(shooter).LastHittedRoomId, Mob(victim).Id());
  EXPECT_TRUE(Mob(shooter).IsMakeDamage());
}

TEST_F(MobHitTest, ALethalHitKillsAndReportsTheKill) {
  const Entity shooter = Pawn({});
  const Entity victim = Pawn({.position = {0, 0, 10}, .team = 1, .health = 25});
  // Moves the clock on so that the kill time differs from 0, which is what the check of
  // _lastKillTimesStack looks for.
  Platform::Clock::Default().StepFrame(1.0);
  log.Clear();
  Hit(shooter, victim, 40);
  EXPECT_EQ(Mob(victim).HitPoints(), 0);
  const auto deaths = Events<Entities::MobDeathEvent>();
  ASSERT_EQ(deaths.size(), 1u);
  EXPECT_EQ(deaths[0].Victim, Mob(victim).Id());
  EXPECT_EQ(deaths[0].Killer, Mob(shooter).Id());
  EXPECT_EQ(deaths[0].KilledIn, BodyParts::Chest);
  const auto kills = Events<Entities::MobKillEvent>();
  ASSERT_EQ(kills.size(), 1u);
  // Of the 40 only 25 could be dealt, so the ratio is 0.625; the victim has a single hitter, whose
  // share is 1.
  EXPECT_FLOAT_EQ(kills[0].FactCriticalDamage, 25.0f / 40.0f);
  EXPECT_FLOAT_EQ(kills[0].DamagePercent, 1.0f);
  EXPECT_FALSE(Player(victim).ReadyForSpawn);
  EXPECT_NE(Player(shooter)._lastKillTimesStack[0], 0.0f);
  // The use data is cleared on death, but its Kind has to survive that.
  EXPECT_EQ(Server().GetComponentData<Entities::UseClassData>(victim).Kind, GDI::UseClassKind::ShootHit);
  EXPECT_EQ(CountLog("[Shooting_MobHitSystem] - OnExecute: Death -> "), 1u);
  // A victim at 0 ignores further hits.
  Hit(shooter, victim, 40);
  // Hit cleans up the first death's event before it runs, so an empty list means the second hit
  // created none.
  EXPECT_TRUE(Events<Entities::MobDeathEvent>().empty());
}

TEST_F(MobHitTest, ACertainDeathAvoidChanceGivesAFraudDeath) {
  const Entity shooter = Pawn({});
  const Entity victim = Pawn({.position = {0, 0, 10}, .team = 1, .health = 25});
  auto m = Mob(victim);
  // 100 percent makes the roll certain, so the test needs no fixed random seed.
  m.Stats._stats.DeathAvoidChance = 100;
  Server().SetComponentData(victim, m);
  Hit(shooter, victim, 40);
  EXPECT_TRUE(Mob(victim).IsDeathAvoid());
  EXPECT_TRUE(Events<Entities::MobDeathEvent>().empty());
  EXPECT_EQ(CountLog("Fraud death -> "), 1u);
}

TEST_F(MobHitTest, TrainingTargetsLoseHealthOnTheHostOnly) {
  const Entity shooter = Pawn({});
  const Entity target = Server().CreateEntity(EntitiesWorld::TargetArchetype(Server()));
  Entities::TargetData data;
  // The target needs a session entity, since a hit on it is dropped when the session is not found
  // or not the host's.
  data.Session = EntitiesWorld::GetGameSessionEntity(1);
  data.Health = 50;
  Server().SetComponentData(target, data);
  Hit(shooter, target, 30);
  EXPECT_EQ(Server().GetComponentData<Entities::TargetData>(target).Health, 20);
  EXPECT_TRUE(Events<Entities::TargetDeathEvent>().empty());
  // The head hit still counts as plain 30, because targets take the event's damage without
  // body-part factors; the remaining 20 stop at 0.
  Hit(shooter, target, 30, BodyParts::Head);
  EXPECT_EQ(Server().GetComponentData<Entities::TargetData>(target).Health, 0);
  const auto deaths = Events<Entities::TargetDeathEvent>();
  ASSERT_EQ(deaths.size(), 1u);
  EXPECT_EQ(deaths[0].Victim, target);
  EXPECT_EQ(deaths[0].HitPart, BodyParts::Head);
}

TEST_F(MobHitTest, AShooterWithoutAPlayerRecordIsReported) {
  const Entity victim = Pawn({.position = {0, 0, 10}, .team = 1});
  shooterId = PlayerId(1, 15);  // nobody sits in that slot
  log.Clear();
  Hit(Entity::Null(), victim, 40);
  EXPECT_EQ(Mob(victim).Health(), 100);
  // Exactly one report for the one hit; the unchanged health shows that its damage was not
  // applied.
  EXPECT_EQ(CountLog("There is no such component on entity"), 1u);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
