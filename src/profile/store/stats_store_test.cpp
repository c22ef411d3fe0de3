// Tests of the Stats section: derived values and their bounds, the stored layout and load-time rules,
// and the leaderboard line.
#include "profile/store/stats_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "profile/store/profile_common.h"
#include "profile/store/profile_test_support_test.h"

namespace Korvane::Profile::Store {
namespace {

using Testing::ProfileDesignData;
using Testing::RoundTrip;

class StatsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The default clock is shared by the whole process; resetting it keeps one test's time from
    // reaching the next.
    Platform::Clock::ResetDefault();
    design.Use();
  }
  // Refers into the fixture's own design tree, the same table that the store under test reads
  // after Use().
  const GDI::LevelsInfo& Levels() { return *design.tree.root->Levels(); }
  ProfileDesignData design;
};

// The numbers differ from field to field, so a Save or Load that swaps two of them fails the
// comparison. NeedFullFlush is left off because it isn't stored and would break equality after a
// round trip.
StatsStore Distinct() {
  StatsStore s;
  s.InternalGlory = 1001;
  s._level = 12;
  s._xpOnCurrentLevel = 3;
  s.Kills = 4;
  s.Deaths = 5;
  s.Wins = 6;
  s.Looses = 7;
  s.Shoots = 8;
  s.Hits = 9;
  s.HeadShots = 10;
  s.TimeInGame = 11;
  s.LaunchGame = 13;
  s.MaxVictorySeries = 14;
  s.CurrentVictorySeries = 15;
  s.CurrentLoseSeries = 16;
  s.CurrentNoMvpSeries = 17;
  s.MaxScoreInBattle = 18;
  s.MaxFragCount = 19;
  s.MaxKillSeries = 20;
  s.SetServerProfile(true);
  s._lastLaunchTimeInGame = 21;
  return s;
}

TEST_F(StatsStoreTest, RoundTripsThroughEverySerializerWithVersion21120) {
  StatsStore expected = Distinct();
  // Equality includes Version, so the expected record carries the constant although the input
  // carries 7.
  expected.Version = ProfileLayoutVersion;
  StatsStore in = Distinct();
  in.Version = 7;  // not what is written
  std::string json;
  std::string config;
  EXPECT_EQ(RoundTrip<StatsStore>::Binary(in), expected);
  EXPECT_EQ(RoundTrip<StatsStore>::Json(in, &json), expected);
  EXPECT_EQ(RoundTrip<StatsStore>::Config(in, &config), expected);
  // A round trip would still pass if Save and Load both changed a name; checking the text pins the
  // stored names and the form of the flag.
  EXPECT_NE(json.find(R"("version":21120)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("flags":{"serverProfile":1})"), std::string::npos) << json;
  EXPECT_NE(config.find("version : 21120us,"), std::string::npos) << config;
}

TEST_F(StatsStoreTest, TierAndHealthFollowTheLevel) {
  StatsStore s;
  // Pairs on both sides of the 15-level steps: 14 / 15 is 0, 15 / 15 is 1, 29 / 15 is 1 and 99 /
  // 15 is 6.
  for (auto [level, tier] : {std::pair{14, 0}, {15, 1}, {29, 1}, {30, 2}, {99, 6}}) {
    s._level = static_cast<std::uint8_t>(level);
    EXPECT_EQ(s.Tier(), tier) << level;
  }
  s._level = 10;
  EXPECT_EQ(s.Health(), 130);  // 100 + 3 × 10, whatever the health start point
  // Edits the table in use, and the store sees it without a reload: 100 - 1000 × 10 is -9900,
  // below the lower bound.
  design.tree.root->_levels->_hpAddPerLevel = -1000;
  EXPECT_EQ(s.Health(), 0);
  // 100 + 100000 × 10 is 1000100, above what 16 bits hold.
  design.tree.root->_levels->_hpAddPerLevel = 100000;
  EXPECT_EQ(s.Health(), 65535);
}

TEST_F(StatsStoreTest, ExperienceSetsLevelAndStopsAtTheTop) {
  StatsStore s;
  // Seven points into level 5, so the split into level and remainder can be checked exactly.
  const std::uint32_t xp = static_cast<std::uint32_t>(Levels().GetExperience(5)) + 7;
  s.SetXp(xp);
  EXPECT_EQ(s.Level(), 5);
  EXPECT_EQ(s._xpOnCurrentLevel, 7u);
  EXPECT_EQ(s.Xp(), xp);
  EXPECT_EQ(s.XpToNextLevel(), static_cast<std::uint32_t>(Levels().GetExperience(6)) - xp);

  // Set directly, bypassing SetXp, to put the store at the top level.
  s._level = 100;
  s._xpOnCurrentLevel = 5;
  EXPECT_EQ(s.XpToNextLevel(), 0u);
  // Any positive level start added to this remainder exceeds 32 bits, so Xp() must saturate.
  s._xpOnCurrentLevel = 0xFFFFFFFFu;
  EXPECT_EQ(s.Xp(), 0xFFFFFFFFu);
}

TEST_F(StatsStoreTest, LoadBoundsExperienceAndLevelAndClearsFullFlush) {
  StatsStore s = Distinct();
  s._level = 5;
  // The span itself is the smallest value out of bounds, so the load must bring it down by exactly
  // one.
  const std::int64_t span = Levels().GetExperience(6) - Levels().GetExperience(5);
  s._xpOnCurrentLevel = static_cast<std::uint32_t>(span);
  s.SetNeedFullFlush(true);
  const StatsStore loaded = RoundTrip<StatsStore>::Json(s);
  EXPECT_EQ(loaded._xpOnCurrentLevel, span - 1);
  EXPECT_FALSE(loaded.NeedFullFlush());
  EXPECT_TRUE(loaded.ServerProfile());

  // Unbounded, 200 / 15 would give tier 13; held to level 100 the tier is 6.
  s._level = 200;  // beyond the level table
  const StatsStore high = RoundTrip<StatsStore>::Binary(s);
  EXPECT_EQ(high.Level(), 100);
  EXPECT_LT(high.Tier(), GDI::LevelsInfo::TierCount());
}

TEST_F(StatsStoreTest, LastLaunchTime) {
  Testing::SetUtcNow(2026, 3, 1, 10);
  StatsStore s;
  // The new store holds 0, so this read fills in the current time, and the next line checks that
  // it was stored.
  EXPECT_EQ(s.LastLaunchTimeInGame(), Testing::Utc(2026, 3, 1, 10));
  EXPECT_EQ(s._lastLaunchTimeInGame, Common::Core::GameCore::UtcNowTime());
  // One minute and five seconds after the start of 2020, which is the reference point, hence 65.
  s.SetLastLaunchTimeInGame(Testing::Utc(2020, 1, 1, 0, 1, 5));
  EXPECT_EQ(s._lastLaunchTimeInGame, 65u);
  s.SetLastLaunchTimeInGame(Testing::Utc(2019, 6, 1, 0));
  EXPECT_EQ(s._lastLaunchTimeInGame, 0u);
}

TEST_F(StatsStoreTest, Ratios) {
  StatsStore s;
  s.Kills = 7;
  EXPECT_FLOAT_EQ(s.KillPerDie(), 7.0f);
  s.Deaths = 2;
  EXPECT_FLOAT_EQ(s.KillPerDie(), 3.5f);
  // No battles and no shots yet, so both ratios must avoid a division by zero.
  EXPECT_FLOAT_EQ(s.WinPercent(), 0.0f);
  EXPECT_FLOAT_EQ(s.AverageAccuracy(), 0.0f);
  // The true sum is 2^32, one more than the result can hold.
  s.Wins = 0xFFFFFFFFu;
  s.Looses = 1;
  EXPECT_EQ(s.MatchPlayed(), 0xFFFFFFFFu);
}

TEST(ScoreItem, OrderEqualityAndText) {
  const Lumora::DateTime early = Testing::Utc(2021, 5, 1, 8, 30);
  const Lumora::DateTime late = Testing::Utc(2021, 5, 1, 9, 0);
  // The ids are typed explicitly because a plain int literal would be ambiguous between the signed
  // and unsigned constructors. The two lines with 50 points differ in time, so they test the
  // tie-break.
  std::vector<ScoreItem> lines = {ScoreItem(std::uint64_t{1}, 0, 50, 0, 0, late, "a"),
                                  ScoreItem(std::uint64_t{2}, 0, 50, 0, 0, early, "b"),
                                  ScoreItem(std::uint64_t{3}, 0, 90, 0, 0, late, "c")};
  std::sort(lines.begin(), lines.end(),
            [](const ScoreItem& a, const ScoreItem& b) { return a.CompareTo(b) < 0; });
  EXPECT_EQ(lines[0].Nick, "c");
  EXPECT_EQ(lines[1].Nick, "b");
  EXPECT_EQ(lines[2].Nick, "a");

  // The two differ in id, place, kills, deaths and nick, but share score and time, which is enough
  // for equality and the same hash.
  const ScoreItem x(std::uint64_t{1}, 1, 50, 1, 2, early, "x");
  const ScoreItem y(std::int64_t{-5}, 9, 50, 7, 0, early, "y");
  EXPECT_TRUE(x.Equals(y));
  EXPECT_EQ(x.GetHashCode(), y.GetHashCode());
  EXPECT_FLOAT_EQ(y.KD(), 7.0f);

  // The last hour of 2019 falls just before the first year whose time is printed.
  EXPECT_EQ(ScoreItem(std::uint64_t{1}, 3, 40, 0, 0, Testing::Utc(2019, 12, 31, 23), "old").ToString(),
            "[3] 40 = 'old'");
  EXPECT_EQ(ScoreItem(std::uint64_t{1}, 3, 40, 0, 0, Testing::Utc(2021, 5, 1, 8, 30), "new").ToString(),
            "[3] 40 = 'new' (05/01/2021 08:30)");
  EXPECT_TRUE(ScoreItem().IsEmpty());
}

}  // namespace
}  // namespace Korvane::Profile::Store
