// Tests of the experience curve and the level lookups.
#include "gamedata/levels_info.h"

#include <gtest/gtest.h>

namespace Korvane::GDI {
namespace {

// Gives all tiers the same percent and builds the table at once, so tier borders play no part in
// the expected totals.
LevelsInfo WithMultiplier(std::int32_t m) {
  LevelsInfo levels;
  for (TierInfo& tier : levels._perTierXpMultipliers) tier.XpMultiplier = m;
  levels.RecomputeLevelsXp();
  return levels;
}

TEST(LevelsInfo, StepsGrowByTheTierPercentRoundedToThousands) {
  const LevelsInfo levels = WithMultiplier(10);
  EXPECT_EQ(levels.GetExperience(0), 0);
  EXPECT_EQ(levels.GetExperience(1), 10000);
  // 10 percent of the first step of 10000 is 1000, so level 2 adds 11000. For level 3 the growth
  // of 1100 rounds to 1000, and the step becomes 12000.
  EXPECT_EQ(levels.GetExperience(2), 21000);
  EXPECT_EQ(levels.GetExperience(3), 33000);
}

TEST(LevelsInfo, ZeroMultipliersGiveALinearCurve) {
  const LevelsInfo levels = WithMultiplier(0);
  for (int level : {1, 2, 15, 16, 37, 100}) EXPECT_EQ(levels.GetExperience(level), 10000 * level) << level;
}

TEST(LevelsInfo, TiersApplyToTheirLevelRanges) {
  LevelsInfo levels;
  levels._perTierXpMultipliers[1].XpMultiplier = 100;  // levels 16-30 double the step
  // Rebuilds the table explicitly, so that it reflects the multiplier set above.
  levels.RecomputeLevelsXp();
  EXPECT_EQ(levels.GetExperience(15) - levels.GetExperience(14), 10000);
  EXPECT_EQ(levels.GetExperience(16) - levels.GetExperience(15), 20000);
  // The doubling applies to the step of the level before, so it compounds: 10000, then 20000 at
  // level 16 and 40000 at level 17.
  EXPECT_EQ(levels.GetExperience(17) - levels.GetExperience(16), 40000);
}

TEST(LevelsInfo, LookupsClampAndFindTheLevelOfXp) {
  LevelsInfo levels;  // the table is built on first use
  // Must come before the first lookup, which fixes the table. 5 percent of 10000 is 500, a tie
  // that rounds up to 1000, so the steps do grow.
  for (TierInfo& tier : levels._perTierXpMultipliers) tier.XpMultiplier = 5;
  EXPECT_EQ(levels.GetExperience(-5), 0);
  EXPECT_EQ(levels.GetExperience(250), levels.GetExperience(100));
  const auto xp37 = static_cast<std::uint32_t>(levels.GetExperience(37));
  EXPECT_EQ(levels.GetLevelByXp(xp37), 37);
  // One point short of level 37's total still counts as level 36, which pins the boundary as
  // inclusive.
  EXPECT_EQ(levels.GetLevelByXp(xp37 - 1), 36);
  EXPECT_EQ(levels.GetLevelByXp(0), 0);
  // This value does not fit a signed 32-bit integer, so a narrow comparison would see it as
  // negative.
  EXPECT_EQ(levels.GetLevelByXp(4000000000u), 100);
  EXPECT_EQ(levels.GetHealth(10), 120);
}

TEST(LevelsInfo, BoxesByTierAndValidation) {
  LevelsInfo levels;
  levels._perTierXpMultipliers[3].LevelUpLootBox =
      Loot::LootItem(Loot::RewardType::Lootbox, EntityType(0xB203), 1);
  EXPECT_EQ(levels.GetCommonBox(3).EntityType, EntityType(0xB203));
  EXPECT_TRUE(levels.GetTierBox(3).IsEmpty());
  // Tier 9 is past the seven entries and must give an empty item instead of reading outside the
  // list.
  EXPECT_TRUE(levels.GetCommonBox(9).IsEmpty());
  // Shortens the list so that validation has to fill it up again.
  levels._perTierXpMultipliers.resize(2);
  levels.OnValidate();
  EXPECT_EQ(levels._perTierXpMultipliers.size(), 7u);
}

}  // namespace
}  // namespace Korvane::GDI
