// Tests of the stat accumulator: rounding and clamping of the upgrade, percent bookkeeping, perk
// parameters and the row walk.
#include "gamedata/stats_accum.h"

#include <gtest/gtest.h>

#include "framework/errors.h"
#include "gamedata/perk_settings.h"

namespace Korvane::GDI {
namespace {

// Checks the accumulator against results worked out by hand. Integer stats run as a table of cases
// through one helper that sets a percentage and a base value and reads back the upgraded field.
// The remaining tests cover float scaling, wrapping sums, applying and discarding buff parameters,
// the row walk and the rate of fire. Each test builds its own accumulator or base record, so they
// do not depend on order.
TEST(StatsAccum, ZeroAccumulatorUpgradesToZero) {
  EXPECT_EQ(StatsAccum{}.GetUpgradedStats(), Base{});
}

struct IntCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* Name;
  MobStatType Stat;
  std::uint16_t BaseValue;
  std::int16_t Percent;
  std::uint16_t Expected;
};

class UpgradedIntegerStat : public testing::TestWithParam<IntCase> {};

// Writes the base value into the field the stat names and reads back the upgraded field.
std::uint16_t Upgrade(MobStatType stat, std::uint16_t value, std::int16_t percent) {
  StatsAccum a;
  // Adding the percentage before the base is set is fine: both are read only when the upgrade is
  // computed.
  a.AddPercent(stat, percent);
  switch (stat) {
    case MobStatType::Health:
      a.BaseStats.Health = value;
      return a.GetUpgradedStats().Health;
    case MobStatType::Damage:
      a.BaseStats.Damage = value;
      return a.GetUpgradedStats().Damage;
    case MobStatType::MagazineCapacity:
      // Narrowed to 8 bits, so a case for this stat needs a base value of at most 255.
      a.BaseStats.MagazineCapacity = static_cast<std::uint8_t>(value);
      return a.GetUpgradedStats().MagazineCapacity;
    case MobStatType::ReloadTime:
      a.BaseStats.ReloadTime = value;
      return a.GetUpgradedStats().ReloadTime;
    default:
      // A stat this helper does not handle must fail here, or the returned 0 could match an
      // expected 0.
      ADD_FAILURE();
      return 0;
  }
}

TEST_P(UpgradedIntegerStat, RoundsHalfToEvenAndClampsToItsWidth) {
  const IntCase& c = GetParam();
  EXPECT_EQ(Upgrade(c.Stat, c.BaseValue, c.Percent), c.Expected);
}

// Worked values: 200 × -0.5 = -100 clamps to 0, 60000 × 2 = 120000 clamps to 65535, and 25 × 1.1 =
// 27.5 is a tie that goes to the even 28.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpgradedIntegerStat,
    testing::Values(IntCase{"HealthPlus15", MobStatType::Health, 200, 15, 230},
                    IntCase{"HealthMinus150ClampsTo0", MobStatType::Health, 200, -150, 0},
                    IntCase{"HealthAboveRangeClamps", MobStatType::Health, 60000, 100, 65535},
                    IntCase{"MagazineClampsTo255", MobStatType::MagazineCapacity, 200, 50, 255},
                    IntCase{"Damage27_5RoundsTo28", MobStatType::Damage, 25, 10, 28},
                    IntCase{"Damage49_5RoundsTo50", MobStatType::Damage, 45, 10, 50},
                    IntCase{"ReloadMinus20", MobStatType::ReloadTime, 2500, -20, 2000}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(StatsAccum, FloatStatsAreScaledWithoutRounding) {
  StatsAccum a;
  a.BaseStats.MaxZoom = 7;
  a.BaseStats.WeaponShake = 3;
  a.AddPercent(MobStatType::MaxZoom, 50);
  a.AddPercent(MobStatType::WeaponShake, -10);
  a.AddPercent(MobStatType::ActivePerkCooldown, 20);
  a.BaseStats.ActivePerkCooldownMult = 1;
  const Base u = a.GetUpgradedStats();
  // 7 × 1.5 stays 10.5; an integer stat would have been rounded.
  EXPECT_FLOAT_EQ(u.MaxZoom, 10.5f);
  EXPECT_FLOAT_EQ(u.WeaponShake, 2.7f);
  EXPECT_FLOAT_EQ(u.ActivePerkCooldownMult, 1.2f);
  // Computing the upgrade leaves the stored percentage as it was.
  EXPECT_EQ(a.Percents.ActivePerkCooldownMult, 20);
}

TEST(StatsAccum, AddPercentWrapsAndRefusesStatsWithoutAField) {
  StatsAccum a;
  a.AddPercent(MobStatType::Armor, std::vector<std::int16_t>{30000, 30000});
  // 60000 - 65536 = -5536.
  EXPECT_EQ(a.Percents.Armor, static_cast<std::int16_t>(-5536));
  // The enumeration has a fixed underlying type, so 99 is a valid value of it without being a
  // named kind.
  for (const auto stat : {MobStatType::MoveSpeed_NE, MobStatType::ConsumablesCooldown_NE, MobStatType{99}}) {
    try {
      a.AddPercent(stat, 1);
      // Reached only when nothing was thrown.
      ADD_FAILURE() << static_cast<int>(stat);
    } catch (const Lumora::ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.ParamName(), "stat");
    }
  }
}

TEST(StatsAccum, CalcStatForms) {
  EXPECT_FLOAT_EQ(StatsAccum::CalcStat(2.0f, std::int16_t{25}), 2.5f);
  // The typed value picks the overload; a plain int would be ambiguous between the three forms.
  EXPECT_EQ(StatsAccum::CalcStat(std::uint16_t{45}, 10), 50);
  EXPECT_EQ(StatsAccum::CalcStat(std::uint8_t{200}, 50), 255);
  EXPECT_EQ(StatsAccum::CalcStat(std::uint8_t{10}, -200), 0);
}

TEST(StatsAccum, ApplyThenDiscardBuffParamsRestoresThePercentages) {
  // Values are listed by level, starting with BaseLevel. Health appears twice so that its entries
  // must add up: 10 + 1 = 11 at Level1.
  const std::vector<Perks::BuffParam> params = {{MobStatType::Health, {5, 10, 15, 20, 25, 30}},
                                                {MobStatType::Damage, {7}},
                                                {MobStatType::Health, {1, 1, 1}}};
  StatsAccum a;
  // Starts above zero, so discarding has to restore the earlier percentage and not merely clear
  // it.
  a.AddPercent(MobStatType::Damage, 3);
  const StatsAccum before = a;
  a.ApplyBuffParams(params, Perks::BuffLevel::Level1);
  EXPECT_EQ(a.Percents.Health, 11);
  EXPECT_EQ(a.Percents.Damage, 3);  // (7) holds no Level1 value
  a.DiscardBuffParams(params, Perks::BuffLevel::Level1);
  EXPECT_EQ(a, before);
  a.ApplyBuffParams(params, Perks::BuffLevel::BaseLevel);
  // The 3 from before plus the BaseLevel value 7.
  EXPECT_EQ(a.Percents.Damage, 10);
}

TEST(StatsAccum, WalkYieldsEighteenNamedRowsOfTheUpgradedCopy) {
  StatsAccum a;
  a.BaseStats.ReloadTime = 2000;
  a.AddPercent(MobStatType::ReloadTime, -25);
  a.BaseStats.Damage = 100;
  auto walk = a.GetEnumerator();
  a.BaseStats.ReloadTime = 1;  // the walk holds its own copy

  const char* names[] = {"Health",
                         "Armor",
                         "ActivePerkCooldownMult",
                         "CharacterShake",
                         "MoveCooldown",
                         "CoverCooldown",
                         "BulletSpeed",
                         "BoltTime",
                         "UseTime",
                         "ReloadTime",
                         "MagazineCapacity",
                         "MaxZoom",
                         "RecoilDecrease",
                         "Damage",
                         "WeaponShake",
                         "MoveDamageEvade",
                         "DeathAvoidChance",
                         "PiercingBulletDamage"};
  int i = 0;
  while (walk.MoveNext()) {
    // Stops the test before names is read past its end, should the walk yield too many rows.
    ASSERT_LT(i, 18);
    const auto& row = walk.Current();
    EXPECT_EQ(row.Name, names[i]);
    if (row.Name == "ReloadTime") {
      // Still the 2000 set before the walk was made; 2000 × 0.75 = 1500.
      EXPECT_FLOAT_EQ(row.BaseValue, 2000);
      EXPECT_EQ(row.Percent, -25);
      EXPECT_FLOAT_EQ(row.UpgradedValue, 1500);
    }
    if (row.Name == "Damage") {
      EXPECT_FLOAT_EQ(row.UpgradedValue, 100);
    }
    ++i;
  }
  // Catches a walk that ends early, which the checks inside the loop would not notice.
  EXPECT_EQ(i, 18);
  EXPECT_THROW(walk.Reset(), Lumora::NotSupportedException);
}

TEST(StatsAccum, RateOfFireOfBase) {
  Base b;
  b.UseTime = 100;
  EXPECT_EQ(b.RateOfFire(), 600);
  b.UseTime = 1000;
  b.BoltTime = 1500;
  // Both times count towards the period: 60000 / 2500 = 24.
  EXPECT_EQ(b.RateOfFire(), 24);
  EXPECT_EQ(Base{}.RateOfFire(), 0);  // no period: no rate rather than a division by zero
}

}  // namespace
}  // namespace Korvane::GDI
