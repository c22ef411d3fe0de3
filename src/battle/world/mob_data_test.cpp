// Tests of the pawn components: the state word, hit points, the prediction tick, weapon damage and the
// shake curves at their edges.
#include "battle/world/mob_data.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gamedata/mob_info.h"

namespace Korvane::Battle::Entities {
namespace {

// Checks the pawn components on hand-built values, mostly by writing the public stat fields
// directly instead of loading design data. The cases sit at the edges: undefined states, full and
// empty hit points, tick wrap-around, saturating damage and zero periods. Since the health and
// armor setters clamp to the maxima in Stats, the hit point tests fill those maxima first.
TEST(MobStates, ReadsAndWritesItsPackedFields) {
  MobStates s;
  // 0x0A83 splits into 3 for the move state, 8 for the use state and 0x0A for the flags, which
  // sets bits 1 and 3.
  s.SetValue(0x0A83);
  EXPECT_EQ(s.MobState(), Mob::EState::Run);
  EXPECT_EQ(s.UseState(), Mob::EUseState::Reload);
  EXPECT_TRUE(s.IsWantsAim());
  EXPECT_TRUE(s.IsSeekingCover());
  EXPECT_FALSE(s.IsAim());
  EXPECT_FALSE(s.IsInCover());
  s.SetValue(0x0005);
  EXPECT_EQ(static_cast<int>(s.MobState()), 5) << "undefined values read back unchanged";
  // Starts with only the wish to aim; seeking cover must clear that bit while setting its own, and
  // ending the search must not bring it back.
  s.SetValue(0x0200);
  s.SetIsSeekingCover(true);
  EXPECT_EQ(s.Value(), 0x0800);
  s.SetIsSeekingCover(false);
  EXPECT_EQ(s.Value(), 0x0000);
}

TEST(MobStates, CoverChangeRestartsTheCooldownOnlyWhenTheBitChanges) {
  MobData mob;
  mob.Stats._stats.CoverCooldown = 2;
  mob.States.Internal_SetIsInCover(true, mob);
  EXPECT_EQ(mob.CoverCooldownTimer, 2.0f);
  // Half a second differs from both 0 and the full cooldown, so a wrongful restart would show.
  mob.CoverCooldownTimer = 0.5f;
  mob.States.Internal_SetIsInCover(true, mob);
  EXPECT_EQ(mob.CoverCooldownTimer, 0.5f);
}

// Sets only the maxima; current health and armor stay 0 until the test sets them.
MobData MobWithMaxima(std::uint16_t health, std::uint16_t armor) {
  MobData mob;
  mob.Stats._stats.Health = health;
  mob.Stats._stats.Armor = armor;
  return mob;
}

TEST(MobData, HitPointsFillHealthFirstAndArmorAbsorbsFirst) {
  struct Case {
    std::uint16_t damage, health, armor;
  };
  // From a total of 150: 30 damage comes out of armor alone, 70 uses up armor and takes 20 health,
  // and 500 stops at zero.
  for (const Case c : {Case{30, 100, 20}, Case{70, 80, 0}, Case{500, 0, 0}}) {
    MobData mob = MobWithMaxima(100, 50);
    mob.SetHealth(100);
    mob.SetArmor(50);
    mob.DecreaseHitPoints(c.damage);
    EXPECT_EQ(mob.Health(), c.health) << c.damage;
    EXPECT_EQ(mob.Armor(), c.armor) << c.damage;
  }
  MobData mob = MobWithMaxima(100, 50);
  mob.SetHitPoints(130);
  EXPECT_EQ(mob.Health(), 100);
  EXPECT_EQ(mob.Armor(), 30);
  // Health takes 100 and the other 100 is cut to the armor maximum of 50.
  mob.SetHitPoints(200);
  EXPECT_EQ(mob.Armor(), 50);
  mob.SetHealth(90);
  mob.SetArmor(0);
  mob.IncreaseHitPoints(20);
  EXPECT_EQ(mob.Health(), 100);
  EXPECT_EQ(mob.Armor(), 10);
  EXPECT_FALSE(mob.IsDead());
  EXPECT_EQ(MobWithMaxima(65535, 65535).Stats.MaxHitPoints(), 65535) << "the sum saturates";
}

TEST(MobData, TickCountsOnlyForClientPawnsAndIsActualAcrossTheWrap) {
  MobData mob;
  // Session 2 is not client space, so the tick must stay at 0.
  mob._id = PlayerId(2, 1);
  EXPECT_EQ(mob.IncrementTick(), 0);
  mob._id = PlayerId(0, 1);
  EXPECT_EQ(mob.IncrementTick(), 1);
  mob.UpdateTick(10);
  EXPECT_TRUE(mob.IsActual(10));
  EXPECT_TRUE(mob.IsActual(200));
  EXPECT_FALSE(mob.IsActual(9));
  // Tick 3 is numerically smaller than 250 but 247 away, so it counts as past the wrap.
  mob.UpdateTick(250);
  EXPECT_TRUE(mob.IsActual(3));
}

TEST(MobStats, WeaponDamageWithCoverPiercingAmmo) {
  MobStats stats;
  stats._stats.Damage = 50;
  stats._stats.PiercingBulletDamage = 150;
  EXPECT_EQ(stats.WeaponDamage(), 50);
  stats.SetActiveAttackConsumable(GDI::Perks::BuffKind::ExplosiveAmmo);
  EXPECT_EQ(stats.BulletType(), EBullet::CoverPiercingBullet);
  EXPECT_EQ(stats.WeaponDamage(), 75);
  // 65535 × 255 / 100 is 167114, well over 16 bits.
  stats._stats.Damage = 65535;
  stats._stats.PiercingBulletDamage = 255;
  EXPECT_EQ(stats.WeaponDamage(), 65535) << "computed wide and saturated, not wrapped";
}

TEST(MobStats, ZeroPeriodsAndDistanceModifierGiveFiniteValues) {
  GDI::Entities::CreatureInfo creature;
  creature.ShakeXPeriod = 0;
  creature.ShakeYPeriod = 0;
  GDI::Base base;
  base.MaxZoom = 4;
  base.WeaponShake = 1;
  // The last argument, a distance modifier of 0, must act as 1, leaving the maximum zoom of 4
  // unscaled.
  const MobStats stats(creature, GDI::WeaponItem(), base, 0);
  EXPECT_EQ(stats.DistanceModifer(), 1.0f);
  EXPECT_EQ(stats.ZoomMax(), 4.0f);
  EXPECT_EQ(stats.KillerShotPerkMultiplier(), 1.0f);
  // At a nonzero time, dividing by a zero period would give infinity, whose sine is NaN.
  const glm::vec2 creatureShake = stats.GetCreatureShake(3.3f, true);
  const glm::vec2 weaponShake = stats.GetWeaponShake(3.3f);
  EXPECT_EQ(creatureShake, glm::vec2(0)) << "no shake rather than NaN";
  EXPECT_TRUE(std::isfinite(weaponShake.x) && std::isfinite(weaponShake.y));
}

}  // namespace
}  // namespace Korvane::Battle::Entities
