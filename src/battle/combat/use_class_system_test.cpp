// Tests of the weapon use classes: trigger pulls with and without rounds, the dispersion fade, the
// client's fire direction, recoil and dispersion of bots, round-by-round reloads with a bolt cycle, the
// host's shortened durations, and pulls that fail (an item that cannot shoot, no projectile factory).
#include "battle/combat/use_class_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/combat/shooting_test_support_test.h"
#include "framework/random_manager.h"
#include "platform/clock.h"

namespace Korvane::Battle::Testing {
namespace {

using Entities::Mob;
using UseClasses::ActionTime;
using UseClasses::ShootUseClass;

// Drives ShootUseClass in two ways: through whole frames of the system, where a pull set by Fire
// is handled in Frame, and directly through Pull, where the mob, use data and input are local
// copies that a test sets and reads between calls. Several tests alter the weapon's shared design
// data, so SetUp remembers three of its fields and TearDown puts them back.
class UseClassTest : public ShootingTest {
 protected:
  // The three fields are saved before a test body can touch them. A test that alters another field
  // of the weapon has to extend Saved as well, or the change leaks into the tests after it.
  void SetUp() override {
    ShootingTest::SetUp();
    const GDI::ShootTypeInfo& w = Weapon();
    saved = {w.DispersionFadeTime, w.DispersionShootCup, w.IsSwappableMagazin};
  }
  void TearDown() override {
    GDI::ShootTypeInfo& w = Weapon();
    w.DispersionFadeTime = saved.fade;
    w.DispersionShootCup = saved.cup;
    w.IsSwappableMagazin = saved.swappable;
    ShootingTest::TearDown();
  }
  // One trigger pull of a host pawn outside the system; returns the spawn events it made.
  std::vector<Shooting::ProjectileSpawnEvent> Pull(Entity e, Entities::MobData& mob,
                                                   Entities::UseClassData& use, Entities::InputData& input) {
    // Clearing first means the returned events belong to this pull alone, which the loops below
    // rely on when they expect exactly one per pull.
    CleanUp();
    shoot.TryStartAction(Server(), e, mob, use, input);
    return Events<Shooting::ProjectileSpawnEvent>();
  }
  static float Now() { return static_cast<float>(Platform::Clock::Default().UnscaledTime()); }

  struct Saved {
    std::uint16_t fade = 0;
    std::uint8_t cup = 0;
    bool swappable = true;
  } saved;
  ShootUseClass shoot;
};

// An empty magazine turns the pull into a reload: no spawn event, no counted shot. The second half
// shows that the same pawn can shoot once the reload has run out.
TEST_F(UseClassTest, AnEmptyMagazineReloadsInsteadOfShooting) {
  const Entity pawn = Pawn({.magazine = 0});
  Fire(pawn);
  Frame(0.05f, false);
  EXPECT_TRUE(Events<Shooting::ProjectileSpawnEvent>().empty());
  EXPECT_EQ(Mob(pawn).States.UseState(), Mob::EUseState::Reload);
  EXPECT_EQ(Player(pawn).TotalShoots, 0);
  // 25 frames of 0.05 s make 1.25 s, enough for the reload to fill the magazine to 5 and for the
  // state to return to None.
  for (int i = 0; i < 25; ++i) Frame(0.05f);
  EXPECT_EQ(GDI::WeaponItem(Mob(pawn).ItemInHand).Magazine(), 5);
  EXPECT_EQ(Mob(pawn).States.UseState(), Mob::EUseState::None);

  // Then a pull shoots, counts and starts the shot's action.
  Fire(pawn);
  Frame(0.05f, false);
  EXPECT_EQ(Events<Shooting::ProjectileSpawnEvent>().size(), 1u);
  EXPECT_EQ(GDI::WeaponItem(Mob(pawn).ItemInHand).Magazine(), 4);
  EXPECT_EQ(Player(pawn).TotalShoots, 1);
  EXPECT_TRUE(Mob(pawn).IsMakeShot());
  EXPECT_TRUE(Server().GetComponentData<Entities::UseClassData>(pawn).HasActiveAction());
}

TEST_F(UseClassTest, DispersionFadesAfterAPause) {
  Weapon().DispersionShootCup = 8;
  Weapon().DispersionFadeTime = 100;
  const Entity e = Pawn({});
  auto mob = Mob(e);
  auto use = Server().GetComponentData<Entities::UseClassData>(e);
  Entities::InputData input;
  struct Case {
    float pauseMs;
    std::uint16_t before, after;
  };
  // A pull within the fade time keeps the grown number; three fade times after 10 shots with a cup of 8
  // leave max(0, trunc(8 × 0.6) − 3) = 1, then this shot adds one.
  for (const Case c : {Case{50, 10, 11}, Case{350, 10, 2}, Case{2000, 10, 1}}) {
    // In the first case 50 ms is less than one fade time of 100 ms, so 10 stays and the shot makes
    // it 11. In the last, 2000 ms is twenty fade times, which takes the number down to 0, and the
    // shot makes it 1.
    mob.Stats.ShootNumber = c.before;
    mob.States.SetUseState(Mob::EUseState::None);
    // Moving the end of the last action into the past stands for a pause, so the test need not
    // advance the clock.
    use.UseClassActionDoneTime = Now() - c.pauseMs / 1000.0f;
    ASSERT_EQ(Pull(e, mob, use, input).size(), 1u);
    EXPECT_EQ(mob.Stats.ShootNumber, c.after) << c.pauseMs;
  }
  // A fade time of 0 fades at once instead of dividing by zero.
  Weapon().DispersionFadeTime = 0;
  mob.Stats.ShootNumber = 10;
  use.UseClassActionDoneTime = Now() - 0.001f;
  Pull(e, mob, use, input);
  EXPECT_EQ(mob.Stats.ShootNumber, 1);
}

// A claimed direction of {3, 0, 0} is usable once scaled to length 1. A zero vector has no
// direction and a NaN cannot be scaled, so both fall back to the ray the host works out itself.
TEST_F(UseClassTest, TheClientsFireDirectionWinsWhenItIsADirection) {
  const Entity e = Pawn({});
  auto mob = Mob(e);
  auto use = Server().GetComponentData<Entities::UseClassData>(e);
  struct Case {
    glm::vec3 claimed;
    bool wins;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case c : {Case{{3, 0, 0}, true}, Case{{0, 0, 0}, false}, Case{{nan, 0, 1}, false}}) {
    Entities::InputData input;
    input.FireDirection = c.claimed;
    mob.States.SetUseState(Mob::EUseState::None);
    const auto spawned = Pull(e, mob, use, input);
    ASSERT_EQ(spawned.size(), 1u);
    const glm::vec3 d = spawned[0].SourceRay.Direction;
    EXPECT_NEAR(glm::length(d), 1.0f, 1e-4f);
    if (c.wins) {
      EXPECT_NEAR(d.x, 1.0f, 1e-4f);
    } else {
      // Only a lower bound is checked, because the host's ray is bent by random dispersion and
      // does not point exactly along z.
      EXPECT_GT(d.z, 0.9f) << "the host's dispersed forward ray";
      EXPECT_EQ(input.FireDirection, d) << "filled with the host's direction";
    }
  }
}

// Both pawns get the same recoil and are out of aim, so a difference in the result can come only
// from one being a bot.
TEST_F(UseClassTest, BotsGetNoRecoilAndNoOutOfAimFactor) {
  const Entity playerPawn = Pawn({});
  const Entity botPawn = Pawn({.bot = true});
  for (const Entity e : {playerPawn, botPawn}) {
    auto mob = Mob(e);
    mob.Stats._recoil = {10, 50};
    mob.Stats._recoilMult = 1;
    Server().SetComponentData(e, mob);
  }
  for (const Entity e : {playerPawn, botPawn}) {
    auto mob = Mob(e);
    auto use = Server().GetComponentData<Entities::UseClassData>(e);
    Entities::InputData input;
    Pull(e, mob, use, input);
    if (mob.IsBot()) {
      EXPECT_EQ(mob.BodyAngle, 0.0f);
      EXPECT_EQ(mob.HeadAngle, 0.0f);
    } else {
      // A recoil of 10 turns the body by about 0.0573 degrees. The vertical 50 gives about 0.2864
      // and is subtracted from the head angle.
      EXPECT_NEAR(mob.BodyAngle, 10 * ShootUseClass::RecoilDegreesPerUnit, 1e-6f);
      EXPECT_NEAR(mob.HeadAngle, -50 * ShootUseClass::RecoilDegreesPerUnit, 1e-6f);
    }
  }
  // With the same draws, the player's out-of-aim deviation is the bot's times K_NotInAimDispersion.
  Platform::AnimationCurve curve;
  // A flat curve makes the dispersion 20 whatever position on it is read, which leaves the random
  // draws and the aim factor as the variables. It also gives the upper bound checked on the bot's
  // deviation.
  curve.SetKeys({Platform::Keyframe{0, 20}, Platform::Keyframe{100, 20}});
  Lumora::Utils::RandomManager::SeedForTests(7);
  const glm::vec2 player = shoot.GetDispersionDeviation(Mob(playerPawn), curve);
  Lumora::Utils::RandomManager::SeedForTests(7);
  const glm::vec2 bot = shoot.GetDispersionDeviation(Mob(botPawn), curve);
  EXPECT_GT(glm::length(bot), 0.0f);
  EXPECT_NEAR(player.x, bot.x * Weapon().K_NotInAimDispersion, 1e-3f);
  EXPECT_LE(glm::length(bot), 20.0f + 1e-4f);
}

// Without a swappable magazine each finished reload adds one round and starts the next. From 2
// rounds the steps go 3, 4, 5, so three reloads pass before the full magazine leads to the bolt
// cycle.
TEST_F(UseClassTest, RoundByRoundReloadsEndWithABoltCycle) {
  Weapon().IsSwappableMagazin = false;
  ASSERT_TRUE(Weapon().IsBolt());
  const Entity e = Pawn({.magazine = 2});
  auto mob = Mob(e);
  auto use = Server().GetComponentData<Entities::UseClassData>(e);
  Entities::InputData input;
  int reloads = 0;
  ActionTime t = shoot.StartReloadAction(mob, input, true);
  // The limit of 10 ends the loop if a reload keeps restarting, so such a mistake fails the count
  // below instead of hanging the test.
  while (t.HasStartedAction() && mob.States.UseState() == Mob::EUseState::Reload && reloads < 10) {
    ++reloads;
    t = shoot.ActionDone(mob, use, input, false);
  }
  EXPECT_EQ(reloads, 3);
  EXPECT_EQ(mob.States.UseState(), Mob::EUseState::BoltAction);
  EXPECT_EQ(GDI::WeaponItem(mob.ItemInHand).Magazine(), 5);
  // A full magazine starts no reload.
  mob.States.SetUseState(Mob::EUseState::None);
  EXPECT_FALSE(shoot.StartReloadAction(mob, input, false).HasStartedAction());
}

// With a frame of 66 ms, 100 ms becomes 34. For 50 ms the difference would be negative, and the
// result is held at 1 because a duration of 0 means that no action was started.
TEST_F(UseClassTest, TheHostShortensDurationsByTheFrame) {
  Platform::Clock::Default().StepFrame(0.066);
  auto host = Mob(Pawn({}));
  EXPECT_EQ(ShootUseClass::Duration(host, 100).ActionTimeMiliseconds, 34);
  EXPECT_EQ(ShootUseClass::Duration(host, 50).ActionTimeMiliseconds, 1);
  auto local = Mob(Pawn({.session = 0}), 0);
  EXPECT_EQ(ShootUseClass::Duration(local, 100).ActionTimeMiliseconds, 100);
}

// When the ray runs along the up vector, their cross product is zero and gives no sideways axis;
// normalizing it would yield NaN. The deviation must still leave a unit direction close to the
// original.
TEST_F(UseClassTest, DeviationAlongTheUpAxisStaysFinite) {
  Shooting::Ray ray{{0, 0, 0}, {0, 1, 0}};
  ShootUseClass::ApplyDeviation(ray, {0, 1, 0}, {30, 40});
  EXPECT_TRUE(std::isfinite(ray.Direction.x) && std::isfinite(ray.Direction.y) &&
              std::isfinite(ray.Direction.z));
  EXPECT_NEAR(glm::length(ray.Direction), 1.0f, 1e-4f);
  EXPECT_GT(ray.Direction.y, 0.99f);
  // One unit is 1 mm at 10 m.
  Shooting::Ray forward{{0, 0, 0}, {0, 0, 1}};
  // 1000 units are 1 m at a distance of 10 m, hence the slope of 0.1.
  ShootUseClass::ApplyDeviation(forward, {0, 1, 0}, {0, 1000});
  EXPECT_NEAR(forward.Direction.y / forward.Direction.z, 0.1f, 1e-4f);
}

// A pull that throws must cost only its own pawn: the other pawn still shoots in the same frame,
// the failure is logged once, and the failed pawn's record stays as it was before the pull.
TEST_F(UseClassTest, APawnWhoseItemCannotShootIsReportedAndTheOthersGoOn) {
  const Entity broken = Pawn({});
  const Entity fine = Pawn({.position = {5, 0, 0}});
  auto mob = Mob(broken);
  GDI::WeaponItem unknown(GDI::EntityType(0x11FF), false);  // no such weapon in the design data
  unknown.SetMagazine(5);
  mob.ItemInHand = unknown._innerItem;
  Server().SetComponentData(broken, mob);
  Fire(broken);
  Fire(fine);
  log.Clear();
  Frame(0.05f, false);
  EXPECT_EQ(Events<Shooting::ProjectileSpawnEvent>().size(), 1u);
  EXPECT_EQ(CountLog("has no shooting info"), 1u);
  EXPECT_EQ(Mob(broken).States.UseState(), Mob::EUseState::None) << "nothing of the failed pull is kept";

  // Without a projectile factory every pull fails, late in the pull: still nothing of it is kept.
  const Entity unarmed = Pawn({.position = {-5, 0, 0}});
  World::Factories::ProjectileFactory::Install(nullptr);
  const Entities::MobData before = Mob(unarmed);
  Fire(unarmed);
  log.Clear();
  Frame(0.05f, false);
  // Put back before the checks, so that the factory is in place again for whatever runs next.
  World::Factories::ProjectileFactory::Install(&factory);
  EXPECT_EQ(CountLog("no projectile factory is installed"), 1u);
  // State, magazine and shot number are compared because a pull changes them; finding them
  // unchanged shows that the step worked on copies that were never stored.
  const Entities::MobData after = Mob(unarmed);
  EXPECT_EQ(after.States.UseState(), Mob::EUseState::None);
  EXPECT_EQ(GDI::WeaponItem(after.ItemInHand).Magazine(), GDI::WeaponItem(before.ItemInHand).Magazine());
  EXPECT_EQ(after.Stats.ShootNumber, before.Stats.ShootNumber);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
