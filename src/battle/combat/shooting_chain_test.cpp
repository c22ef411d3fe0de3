// Tests of the shooting chain end to end and per stage: the systems' order, a shot from trigger to
// damage on host and client, bullets against walls of each density and characters, flight steps, the
// hit-result rules, erase and destroy, and steady flight without allocations.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "battle/combat/mob_hit_system.h"
#include "battle/combat/projectile_systems.h"
#include "battle/combat/shooting_test_support_test.h"
#include "battle/combat/use_class_system.h"
#include "core/content_loader.h"
#include "testing/alloc_counter.h"

namespace Korvane::Battle::Testing {
namespace {

using Shooting::EBullet;
using Shooting::ProjectileData;
using HitState = ProjectileData::ProjectileHitState;
using State = ProjectileData::ProjectileState;

TEST_F(ShootingTest, TheShootingSystemsRunInTheirOrderInBothWorlds) {
  const std::vector<std::string> chain = {"Un_UseClassSystem",         "ProjectileFlySystem",
                                          "ProjectileHitResultSystem", "ProjectileGrenadeSystem",
                                          "ProjectileEraseSystem",     "ProjectileDestroySystem",
                                          "Shooting_MobHitSystem"};
  for (Platform::World* world : {server.get(), client.get()}) {
    auto* group = dynamic_cast<Platform::ComponentSystemGroup*>(world->GetExistingSystem("ShootingGroup"));
    ASSERT_NE(group, nullptr) << world->Name();
    std::vector<std::string> order;
    for (auto* s : group->Systems()) {
      // Other systems in the group are left out, so one may be added between these without
      // breaking the test; only the relative order counts.
      if (std::find(chain.begin(), chain.end(), s->Name()) != chain.end()) order.push_back(s->Name());
    }
    EXPECT_EQ(order, chain) << world->Name();
  }
}

// The worked example: 40 damage on the chest of a standing victim with armor 30 and health 100.
TEST_F(ShootingTest, AShotFromTriggerToDamageOnTheHostAndTheClient) {
  // A bot's bullet flies straight, so the drop over 20 m cannot change the body part hit.
  const Entity shooter = Pawn({.bot = true});
  const Entity victim = Pawn({.position = {0, 0, 20}, .team = 1, .health = 100, .armor = 30});
  Fire(shooter);
  Frame(0.02f);
  EXPECT_EQ(Player(shooter).TotalShoots, 1);
  // Stops at the first loss of health, so a shot that never lands fails the checks below instead
  // of looping on.
  for (int i = 0; i < 20 && Mob(victim).Health() == 100; ++i) Frame(0.05f);
  const auto hit = Mob(victim);
  // Armor takes 30 of the 40 damage and the remaining 10 come off health: 100 - 10 = 90.
  EXPECT_EQ(hit.Armor(), 0);
  EXPECT_EQ(hit.Health(), 90);
  EXPECT_EQ(hit.LastHitterRoomId, Mob(shooter).Id());
  EXPECT_EQ(Player(shooter).TotalHits, 1);
  EXPECT_EQ(Server().GetComponentData<Entities::UseClassData>(shooter).Kind, GDI::UseClassKind::ShootHit);

  // The same hit in the client world records the hitter and changes no hit points.
  const Entity localShooter = Pawn({.session = 0, .bot = true});
  const Entity localVictim =
      Pawn({.session = 0, .position = {0, 0, 20}, .team = 1, .health = 100, .armor = 30});
  // The bullet is placed directly, without the trigger, as only the handling of the hit matters
  // here.
  Bullet(localShooter, {0, 1.2f, 0}, {0, 0, 1}, EBullet::Bullet, true, false, 0);
  for (int i = 0; i < 10; ++i) Frame(0.05f);
  const auto seen = Mob(localVictim, 0);
  EXPECT_EQ(seen.Armor(), 30);
  EXPECT_EQ(seen.Health(), 100);
  EXPECT_EQ(seen.LastHitterRoomId, Mob(localShooter, 0).Id());
}

TEST_F(ShootingTest, TheIsGetDamageFlagShowsInTheFrameOfTheHit) {
  const Entity shooter = Pawn({.bot = true});
  const Entity victim = Pawn({.position = {0, 0, 20}, .team = 1});
  const Entity bullet = Bullet(shooter, {0, 1.2f, 0}, {0, 0, 1}, EBullet::Bullet);
  bool flagged = false;
  for (int i = 0; i < 10 && !flagged; ++i) {
    Frame(0.05f, false);
    // The flag is bit 0 and has to be read between the frame and CleanUp, which is why the two are
    // called apart.
    flagged = (Mob(victim)._combatEvents & 1) != 0;
    CleanUp();
  }
  EXPECT_TRUE(flagged);
  EXPECT_FALSE(Server().Exists(bullet)) << "the projectile ends in the frame of its hit";
}

// One bullet down one lane. The lane is the x coordinate shared by shooter, bullet and victim, and
// each lane of the test scene has its own wall or none, so the cases do not disturb each other.
struct WallCase {
  const char* name;
  float lane;
  EBullet bullet;
  bool fake;
  bool reachesVictim;  // the character behind the wall at z 20 is hit
  bool pierced;
};

class ShootingWalls : public ShootingTest, public testing::WithParamInterface<WallCase> {};

TEST_P(ShootingWalls, DensityDecidesWhatABulletPierces) {
  const WallCase& c = GetParam();
  // At 100 m/s a step covers 5 m, so the victim at 20 m is reached in four steps; twelve frames
  // leave plenty of room.
  const Entity shooter = Pawn({.position = {c.lane, 0, 0}, .bot = true, .bulletSpeed = 100});
  const Entity victim = Pawn({.position = {c.lane, 0, 20}, .team = 1});
  const Entity bullet = Bullet(shooter, {c.lane, 1.2f, 0}, {0, 0, 1}, c.bullet, true, c.fake);
  ProjectileData last;
  for (int i = 0; i < 12 && Server().Exists(bullet); ++i) {
    // Copied before and after the frame because the bullet may be destroyed within it. The last
    // copy then dates from the frame before the end, which is enough: a wall ahead of the victim
    // was passed in an earlier step.
    last = Projectile(bullet);
    Frame(0.05f, false);
    if (Server().Exists(bullet)) last = Projectile(bullet);
    CleanUp();
  }
  // Any loss of health counts as reached; the amount is not the subject here.
  EXPECT_EQ(Mob(victim).Health() < 100, c.reachesVictim);
  EXPECT_EQ(last.ObstaclePierced(), c.pierced);
}

// Lane 30 has a wall of default density, 20 an unpenetrable one and 10 a penetrable one. Lane 0
// has its wall behind the victim, 40 a wall on layer 10, 50 one on layer 5, and 60 has none. In
// lanes 50 and 60 the fake shot meets nothing its mask holds, so only the missing character layer
// keeps the victim unhurt.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShootingWalls,
    testing::Values(
        WallCase{"DefaultStopsABullet", 30, EBullet::Bullet, false, false, false},
        WallCase{"DefaultLetsPiercingThrough", 30, EBullet::CoverPiercingBullet, false, true, true},
        WallCase{"DefaultLetsKillerShotThrough", 30, EBullet::KillerShotBullet, false, true, true},
        WallCase{"UnpenetrableStopsPiercing", 20, EBullet::CoverPiercingBullet, false, false, false},
        WallCase{"UnpenetrableStopsABullet", 20, EBullet::Bullet, false, false, false},
        WallCase{"PenetrableNeverStops", 10, EBullet::Bullet, false, true, true},
        WallCase{"AWallBehindTheVictimDoesNotMatter", 0, EBullet::Bullet, false, true, false},
        WallCase{"Layer10IsLeftOutOfEveryBullet", 40, EBullet::Bullet, false, true, false},
        WallCase{"AFakeShotNeverHitsACharacter", 60, EBullet::Bullet, true, false, false},
        WallCase{"AFakeShotPassesOtherLayers", 50, EBullet::Bullet, true, false, false}),
    [](const testing::TestParamInfo<WallCase>& info) { return std::string(info.param.name); });

// FakeShotMask holds just bits 0 and 14. The first bullet must end at its wall, while the second
// must be past z 15 and still flying.
TEST_F(ShootingTest, FakeShotsStopOnlyAtLayersZeroAndFourteen) {
  const Entity shooter = Pawn({.position = {30, 0, 0}, .bot = true});
  const Entity a = Bullet(shooter, {30, 1.2f, 0}, {0, 0, 1}, EBullet::Bullet, true, true);  // layer 0 wall
  const Entity b = Bullet(shooter, {50, 1.2f, 0}, {0, 0, 1}, EBullet::Bullet, true, true);  // layer 5 wall
  Frame(0.05f);
  // No clean-up in this frame, so the state is read right after the systems ran.
  Frame(0.05f, false);
  EXPECT_FALSE(Server().Exists(a));
  ASSERT_TRUE(Server().Exists(b));
  EXPECT_GT(Projectile(b).Position.z, 15.0f);
}

TEST_F(ShootingTest, FlightStepsCatchUpWithRealTime) {
  const Entity shooter = Pawn({.position = {60, 0, 0}, .bulletSpeed = 100});
  // The two bullets differ in the bot flag: this one ignores gravity and drag, the next one feels
  // both.
  const Entity bot = Bullet(shooter, {60, 1.2f, 0}, {0, 0, 1}, EBullet::Bullet, true);
  const Entity player = Bullet(shooter, {62, 1.2f, 0}, {0, 0, 1}, EBullet::Bullet, false);
  auto p = Projectile(player);
  // At 100 m/s this takes 1 % of the velocity in a step, enough to see the slowdown.
  p.KWindSail = 0.0001f;
  Server().SetComponentData(player, p);
  Frame(0.02f);
  EXPECT_EQ(Projectile(bot).Step, 1) << "the first step starts at once";
  Frame(0.02f);
  // 0.04 s have passed in total, and the second step needs more than 0.05.
  EXPECT_EQ(Projectile(bot).Step, 1) << "a frame shorter than a step may advance it by none";
  Frame(0.2f);
  const auto straight = Projectile(bot);
  EXPECT_EQ(straight.Step, 5) << "0.24 s: four more steps";
  EXPECT_EQ(straight.Velocity, glm::vec3(0, 0, 100));
  // Five steps of 5 m each.
  EXPECT_NEAR(straight.Position.z, 25.0f, 1e-3f);
  const auto falling = Projectile(player);
  EXPECT_EQ(falling.Step, 5);
  // Five steps of gravity alone give -2.45 m/s, the lower bound below; drag keeps the value
  // slightly above it.
  EXPECT_LT(falling.Velocity.y, -2.0f);  // 0.49 m/s per step, a little less after drag
  EXPECT_GT(falling.Velocity.y, -5 * 0.49f - 1e-3f);
  EXPECT_LT(falling.Velocity.z, 100.0f);
  // The distance is summed step by step along a curve, so it may exceed the straight line a
  // little.
  EXPECT_NEAR(falling.LinearDistance, glm::length(falling.Position - glm::vec3(62, 1.2f, 0)), 0.05f);
}

// Regression: after a stall the catch-up ran elapsed / 0.05 steps per bullet.
TEST_F(ShootingTest, AStalledBulletCatchesUpNoFurtherThanItsLife) {
  const Entity shooter = Pawn({.position = {60, 0, 0}, .bulletSpeed = 10});
  const Entity bullet = Bullet(shooter, {60, 1.2f, 0}, {0, 0, 1}, EBullet::Bullet, true);
  // An hour would mean 72000 steps; the flight stops at 100 and marks the bullet for erasing.
  Platform::Clock::Default().AdvanceRealTime(3600);
  Frame(0.05f);
  EXPECT_FALSE(Server().Exists(bullet));
}

TEST_F(ShootingTest, OldAndSlowBulletsAreErased) {
  const Entity shooter = Pawn({.position = {60, 0, 0}, .bulletSpeed = 10});
  const Entity old = Bullet(shooter, {60, 1.2f, 0}, {0, 0, 1}, EBullet::Bullet, true);
  const Entity slow = Bullet(shooter, {62, 1.2f, 0}, {0, 0, 1}, EBullet::Bullet, true);
  auto p = Projectile(slow);
  // 0.5 m/s is below a tenth of the start speed of 10, so the first frame erases it.
  p.Velocity *= 0.05f;
  Server().SetComponentData(slow, p);
  Frame(0.05f);
  EXPECT_FALSE(Server().Exists(slow));
  // With the frame above this makes 99 frames of 0.05 s. The next 0.1 s bring the age to 5.05 s,
  // past the limit of 5. About 50 m flown is far from the distance limit, so age alone decides.
  for (int i = 0; i < 98; ++i) Frame(0.05f);
  EXPECT_TRUE(Server().Exists(old)) << "4.95 s";
  Frame(0.1f);
  EXPECT_FALSE(Server().Exists(old));
}

TEST_F(ShootingTest, HitRulesCancelSelfAndFriendlyHits) {
  const Entity shooter = Pawn({.bot = true});
  const Entity friendOfShooter = Pawn({.position = {0, 0, 10}, .team = 0});
  // Makes a bullet that already carries a character hit at z 5, so the rules can be tested without
  // flying or casting.
  const auto make = [&](Entity target) {
    const Entity e = Bullet(shooter, {0, 1.2f, 0}, {0, 0, 1}, EBullet::Bullet);
    auto p = Projectile(e);
    p.HitState = HitState::MobHit;
    p.Target = target;
    p.Position = {0, 1.2f, 5};
    Server().SetComponentData(e, p);
    return e;
  };
  const Entity self = make(shooter);
  const Entity team = make(friendOfShooter);
  // Updates this one system only. In a whole frame the flight would move the freed bullets on, and
  // ended ones would be destroyed before they could be checked.
  server->GetExistingSystem<Shooting::ProjectileHitResultSystem>()->Update();
  for (const Entity e : {self, team}) {
    const auto p = Projectile(e);
    EXPECT_EQ(p.State, State::Driven);
    EXPECT_EQ(p.HitState, HitState::Nothing);
    EXPECT_NEAR(p.Position.z, 6.0f, 1e-4f) << "moved 1 m on";
  }
  EXPECT_TRUE(Events<Entities::HitComponent>().empty());

  GameModeData record = EntitiesWorld::GetGameSession(1);
  // The enemy below is in another team, so nothing but this session rule can cancel the hit.
  record.SetDisallowMobHit(true);
  EntitiesWorld::SetGameSession(record);
  const Entity enemy = Pawn({.position = {0, 0, 10}, .team = 1});
  const Entity blocked = make(enemy);
  // A training target has no mob record: the hit stands whatever the rules say.
  const Entity target =
      Server().CreateEntity(Server().CreateArchetype<Entities::TargetData, Entities::TransformData>());
  const Entity onTarget = make(target);
  // The two bullets from the first part have no hit any more and are skipped, so the single event
  // below must come from the target.
  server->GetExistingSystem<Shooting::ProjectileHitResultSystem>()->Update();
  EXPECT_EQ(Projectile(blocked).State, State::Driven);
  EXPECT_EQ(Projectile(onTarget).State, State::Die);
  ASSERT_EQ(Events<Entities::HitComponent>().size(), 1u);
  EXPECT_EQ(Events<Entities::HitComponent>()[0].TargetEntity, target);
}

// Half the speed is lost, which costs 10 * (1 - 0.5) = 5 of the 40 damage. The range factor is 1
// up to 50, 0.5 at 100 and 0 from 150 on.
TEST_F(ShootingTest, DamageFallsWithSpeedLossAndRange) {
  ProjectileData p;
  p.RangedAttackPower = 40;
  p.K_DamageDecrease = 10;
  p.StartSpeed = 100;
  p.Velocity = {0, 0, 50};
  p.OptimalRange = 50;
  p.MaxRange = 150;
  p.DistanceModifier = 1;
  struct Case {
    float distance, expected;
  };
  for (const Case c : {Case{10, 35}, Case{50, 35}, Case{100, 17.5f}, Case{150, 0}, Case{400, 0}}) {
    p.LinearDistance = c.distance;
    EXPECT_NEAR(Shooting::ProjectileHitResultSystem::Damage(p), c.expected, 1e-4f) << c.distance;
  }
  // Equal ranges would divide by zero; the factor is taken as 0 instead.
  p.MaxRange = 50;
  EXPECT_EQ(Shooting::ProjectileHitResultSystem::Damage(p), 0.0f) << "equal ranges";
  p.MaxRange = 150;
  p.StartSpeed = 0;  // no speed-loss term rather than a division by zero
  p.LinearDistance = 10;
  // At 10 m the range term is 1.4 and is clamped to 1, so the full power of 40 remains.
  EXPECT_EQ(Shooting::ProjectileHitResultSystem::Damage(p), 40.0f);
}

TEST_F(ShootingTest, StepCastsHitTheNearerOfCharacterAndWall) {
  // The shooter stands 30 m behind the start of the cast, so its own body is not on the line.
  const Entity shooter = Pawn({.position = {30, 0, -30}, .bot = true});
  const Entity victim = Pawn({.position = {30, 0, 10}, .team = 1});
  ProjectileData p = Projectile(Bullet(shooter, {30, 1.2f, 0}, {0, 0, 1}, EBullet::Bullet));
  Shooting::ProjectileFlySystem::HitResult result;
  // One cast of 40 m takes in both the victim at 10 and the wall near 15, so the nearer one has to
  // be chosen.
  ASSERT_TRUE(Shooting::ProjectileFlySystem::Linecast(p, {30, 1.2f, 0}, {30, 1.2f, 40},
                                                      Shooting::ProjectileFlySystem::BulletMask,
                                                      Mob(shooter).Id(), 0, result));
  EXPECT_EQ(result.HitState, HitState::MobHit);
  EXPECT_EQ(result.Target, victim);
  EXPECT_EQ(result.HitPart, Shooting::BodyParts::Chest);
  // Behind the wall at 15 the wall wins.
  auto m = Mob(victim);
  // Now the wall lies between the start and the victim, and the same cast must report the
  // obstacle.
  m.Position = {30, 0, 20};
  Server().SetComponentData(victim, m);
  ASSERT_TRUE(Shooting::ProjectileFlySystem::Linecast(p, {30, 1.2f, 0}, {30, 1.2f, 40},
                                                      Shooting::ProjectileFlySystem::BulletMask,
                                                      Mob(shooter).Id(), 0, result));
  EXPECT_EQ(result.HitState, HitState::ObstacleHit);
  EXPECT_NEAR(result.Position.z, 14.9f, 1e-3f);
  EXPECT_NE(result.Obstacle, nullptr);
  // Only the actor layer: the scene is not cast.
  ASSERT_TRUE(Shooting::ProjectileFlySystem::Linecast(p, {30, 1.2f, 0}, {30, 1.2f, 40}, 1 << 11,
                                                      Mob(shooter).Id(), 0, result));
  EXPECT_EQ(result.HitState, HitState::MobHit);
  // A step without length finds nothing even with every layer set, since it has no direction to
  // cast along.
  EXPECT_FALSE(Shooting::ProjectileFlySystem::Linecast(p, {30, 1.2f, 0}, {30, 1.2f, 0}, -1, Mob(shooter).Id(),
                                                       0, result));
}

TEST_F(ShootingTest, SteadyFlightAllocatesNothing) {
  const Entity shooter = Pawn({.position = {60, 0, 0}, .bot = true, .bulletSpeed = 20});
  // These pawns stand more than 100 m to the side, so they are there for the hit test but no
  // bullet reaches them.
  for (int i = 0; i < 15; ++i) Pawn({.position = {-50.0f - i, 0, 50}, .team = 1});
  // The directions fan out slightly, and at 20 m/s the bullets fly about 42 m in 2.1 s, well
  // inside the limits of age and distance.
  for (int i = 0; i < 40; ++i)
    Bullet(shooter, {60, 1.2f, 0}, glm::normalize(glm::vec3(i * 0.01f, 0, 1)), EBullet::Bullet);
  Frame(0.05f);  // warm-up: the first steps and the metric names
  Frame(0.05f, false);
  ::Testing::AllocationCounter counter;
  for (int i = 0; i < 40; ++i) Frame(0.05f, false);
  EXPECT_EQ(counter.Stop(), 0u);
  // All bullets are still flying, so the count above covers real work for each of them.
  EXPECT_EQ(Events<ProjectileData>().size(), 40u);
}

}  // namespace
}  // namespace Korvane::Battle::Testing

namespace Korvane::Battle::Testing {
namespace {

// The worked example on a shipped map: the shooter stands on one of its shoot points and the victim 20 m
// away along a line no scene collider crosses.
class ShootingOnContentMapTest : public ShootingTest {
 protected:
  std::string SceneText() const override {
    std::ifstream file(Common::Core::BuiltInContentLoader::BundleFilePath("Map_Cuba", "scenes"));
    std::stringstream text;
    text << file.rdbuf();
    std::string json = text.str();
    // Swaps the map's type name for the test map's. 18 is the length of the searched name; if the
    // scene does not hold it, replace throws and the test fails at once.
    json.replace(json.find("Korvane.Battle.Map"), 18, "Tests.AliveTestMap");
    return json;
  }
};

TEST_F(ShootingOnContentMapTest, TheWorkedExampleOnMapCuba) {
  std::optional<std::pair<glm::vec3, float>> line;
  for (Platform::GameObject* root : scene->GetRootGameObjects()) {
    for (ShootPoint* point : root->GetComponentsInChildren<ShootPoint>()) {
      // Tries eight directions 45 degrees apart. Once a line is found the remaining points are
      // passed over without casting.
      for (int k = 0; k < 8 && !line; ++k) {
        const float yaw = 45.0f * k;
        const glm::vec3 from = point->ShootPosition();
        const glm::vec3 dir(std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw)));
        Platform::RaycastHit hit;
        bool clear = true;
        // Casts near the feet, at the bullet's height and near the head, so the whole body has a
        // free line. 25 m leaves 5 m behind the victim.
        for (float h : {0.2f, 1.2f, 1.9f})
          clear = clear && !Platform::Physics::Raycast(from + glm::vec3(0, h, 0), dir, hit, 25,
                                                       Shooting::ProjectileFlySystem::BulletMask);
        if (clear) line = std::make_pair(from, yaw);
      }
    }
  }
  ASSERT_TRUE(line.has_value()) << "no open line on the map";
  const auto [from, yaw] = *line;
  // Yaw 0 points along +z and 90 along +x, the same formula as in the search.
  const glm::vec3 dir(std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw)));
  const Entity shooter = Pawn({.position = from, .bot = true});
  const Entity victim = Pawn({.position = from + dir * 20.0f, .team = 1, .health = 100, .armor = 30});
  for (const Entity e : {shooter, victim}) {
    auto m = Mob(e);
    // Both bodies turn along the line, so the shooter faces the victim.
    m.BodyAngle = yaw;
    Server().SetComponentData(e, m);
  }
  Fire(shooter);
  for (int i = 0; i < 10 && Mob(victim).Health() == 100; ++i) Frame(0.05f);
  // Same numbers as in the test scene: 30 of 40 damage go to armor and 10 to health.
  EXPECT_EQ(Mob(victim).Armor(), 0);
  EXPECT_EQ(Mob(victim).Health(), 90);
  EXPECT_EQ(Mob(victim).LastHitterRoomId, Mob(shooter).Id());
  EXPECT_EQ(Player(shooter).TotalHits, 1);
}

}  // namespace
}  // namespace Korvane::Battle::Testing

namespace Korvane::Battle::Testing {
namespace {

// With the shipped weapon's drag a player's bullet slows a little per step and still reaches its target.
TEST_F(ShootingTest, APlayersBulletWithTheShippedDragReachesItsTarget) {
  // 700 m/s makes 35 m per step, so the target at 40 m is reached in the second one.
  const Entity shooter = Pawn({.position = {60, 0, 0}, .bulletSpeed = 700});
  const Entity victim = Pawn({.position = {60, 0, 40}, .team = 1});
  auto m = Mob(shooter);
  m.States.SetIsAim(true);  // aimed: the design dispersion, no out-of-aim factor
  Server().SetComponentData(shooter, m);
  auto input = Server().GetComponentData<Entities::InputData>(shooter);
  // The slope of 0.0035 raises the line by 0.14 m over 40 m.
  input.FireDirection = {0, 0.0035f, 1};  // the client's own ray, allowing for the drop over 40 m
  Server().SetComponentData(shooter, input);
  Fire(shooter);
  for (int i = 0; i < 10 && Mob(victim).Health() == 100; ++i) Frame(0.05f);
  // The bounds only ask that the bullet arrives and takes less than 40 points.
  EXPECT_LT(Mob(victim).Health(), 100);
  EXPECT_GT(Mob(victim).Health(), 60) << "the speed-loss term is small";
}

}  // namespace
}  // namespace Korvane::Battle::Testing
