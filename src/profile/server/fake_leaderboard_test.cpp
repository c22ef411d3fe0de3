// The generated leaderboard: seeded rows, progress over the period, the player's own row and its place.
#include <gtest/gtest.h>

#include "profile/server/analytic_helper.h"
#include "profile/server/controller_test_support_test.h"
#include "profile/server/fake_leaderboard.h"

namespace Korvane::Profile::Testing {
namespace {

using Lobby::Core::FakeLeaderboard;
using Store::ScoreItem;
using Store::ScoreResult;
using Store::Testing::Utc;

// Checks the generated leaderboard against a fixed clock, and the analytics reward rows of loot
// items. Boards with equal period and id are compared to show what the seed fixes, and a second
// board serves as reference for the progress cases. The placement cases run from a table of live
// results, each with its own board and its own checks.
constexpr std::uint64_t MyUid = 4242;
const GDI::EntityType Board(0xC0F0);

class FakeLeaderboardTest : public ControllerTest {
 protected:
  // The fixture sets the clock to 10 March 2026, 12:00, which is 32 hours into this week: 384 of
  // 2016 steps, a progress of about 0.19.
  FakeLeaderboard Week() { return FakeLeaderboard(Utc(2026, 3, 9, 4), Utc(2026, 3, 16, 4), Board); }
  static ScoreItem Row(std::int32_t place, std::int32_t score, std::int32_t second) {
    return ScoreItem(std::uint64_t{7}, place, score, 1, 1, Utc(2026, 3, 9, 5, 0, second), "live");
  }
};

TEST_F(FakeLeaderboardTest, TheSameDayAndBoardGiveTheSameRowsWithVaryingKills) {
  // 2259 is the number of whole days from 1 January 2020 to 9 March 2026.
  EXPECT_EQ(Week().Seed(), static_cast<std::int32_t>((2259u) | (0xC0F0u << 16)));
  FakeLeaderboard a = Week();
  FakeLeaderboard b = Week();
  // The shared generator gets a different seed before each fill, so only values drawn from it, the
  // kill and death factors, may differ between the two boards.
  Lumora::Utils::RandomManager::SeedForTests(1);
  const std::vector<ScoreItem> first = a.GetBots(100000, 0.5f);
  Lumora::Utils::RandomManager::SeedForTests(2);
  const std::vector<ScoreItem>& second = b.GetBots(100000, 0.5f);
  ASSERT_EQ(first.size(), 100u);
  ASSERT_EQ(second.size(), 100u);
  bool killsDiffer = false;
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].Nick, second[i].Nick);
    EXPECT_EQ(first[i].Score, second[i].Score);
    // Single rows may still agree after truncation, so one difference among the hundred is enough.
    killsDiffer = killsDiffer || first[i].Kills != second[i].Kills;
  }
  EXPECT_TRUE(killsDiffer);
  EXPECT_TRUE(std::is_sorted(first.begin(), first.end(),
                             [](const ScoreItem& x, const ScoreItem& y) { return x.Score > y.Score; }));
  // Within 15 minutes and for the same top score: the cache itself.
  EXPECT_EQ(&b.GetBots(100000, 0.9f), &second);
}

TEST_F(FakeLeaderboardTest, ProgressRunsFromTheLowShareToTheFullShare) {
  struct Case {
    Lumora::DateTime now;
    Lumora::DateTime start, finish;
    bool full;
  };
  // Now before the start gives negative elapsed steps, which are clamped to 0; now after the
  // finish is clamped to 1. The last two cases have no length to divide by and depend on the
  // finish alone.
  const std::vector<Case> cases = {
      {Utc(2026, 3, 1, 0), Utc(2026, 3, 9, 4), Utc(2026, 3, 16, 4), false},
      {Utc(2026, 4, 1, 0), Utc(2026, 3, 9, 4), Utc(2026, 3, 16, 4), true},
      // A period of no length: over from its end on, not begun before it.
      {Utc(2026, 3, 9, 4), Utc(2026, 3, 9, 4), Utc(2026, 3, 9, 4), true},
      {Utc(2026, 3, 9, 3), Utc(2026, 3, 9, 4), Utc(2026, 3, 9, 4), false},
  };
  for (const Case& c : cases) {
    Store::Testing::SetUtcNow(2000, 1, 1, 0);
    // The clock takes Unix milliseconds, so the ticks are first counted from the Unix epoch.
    Platform::Clock::Default().SetUtcNowUnixMilliseconds((c.now.Ticks - Lumora::DateTime::UnixEpochTicks) /
                                                         Lumora::DateTime::TicksPerMillisecond);
    FakeLeaderboard board(c.start, c.finish, Board);
    // A board of its own, because GetBots on the first board would return the rows cached by
    // GenerateFakeResult whatever time is passed.
    FakeLeaderboard reference(c.start, c.finish, Board);
    // The empty live result adds no rows, so the top holds just the 100 generated ones and can be
    // compared index by index.
    const ScoreResult result = board.GenerateFakeResult({}, 100, 10000, MyUid);
    const std::vector<ScoreItem>& expected = reference.GetBots(10000, c.full ? 1.0f : 0.0f);
    ASSERT_EQ(result.Top.size(), 100u);
    for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(result.Top[i].Score, expected[i].Score) << i;
  }
}

TEST_F(FakeLeaderboardTest, ThePlayersRowIsPlacedEstimatedOrLeftOut) {
  struct Case {
    const char* name;
    ScoreResult live;
    std::int32_t topCount;
    std::uint32_t topFaked;
    std::size_t rows;
    std::function<void(const ScoreResult&)> check;
  };
  // Carries Uid 7, while the player's copy gets MyUid before the comparison; the case expects the
  // two to count as equal all the same.
  const ScoreItem twin = Row(3, 500, 1);
  const std::vector<Case> cases = {
      {"a live row equal to mine is not added twice", ScoreResult({twin}, twin, 10), 200, 0, 101,
       [](const ScoreResult& r) {
         // With topFaked 0 the generated rows all score 0, so the live row with 500 leads.
         EXPECT_EQ(r.Top.front().Score, 500);
         EXPECT_EQ(r.Me.Place, 1);
         EXPECT_EQ(r.Me.Uid, MyUid);
         EXPECT_EQ(r.TotalScores, 10 + 101);
       }},
      {"below the shown rows with a live place below topCount: estimated and appended",
       ScoreResult({}, Row(10, 0, 2), 5), 50, 100000, 51,
       [](const ScoreResult& r) {
         // Generated scores start at about 1 percent of 100000, so a score of 0 lies below the
         // cut, and the live place 10 is under 50, which allows an estimate.
         EXPECT_GT(r.Me.Place, 50);
         EXPECT_EQ(r.Top.back().Place, r.Me.Place);
         // The appended row is the 51st in the list but is not counted in the total.
         EXPECT_EQ(r.TotalScores, 5 + 50);
       }},
      {"a live place of topCount or more and not shown: place 0, not appended",
       ScoreResult({}, Row(60, 0, 2), 5), 50, 100000, 50,
       [](const ScoreResult& r) { EXPECT_EQ(r.Me.Place, 0); }},
      // Every shown row scores 0: no spread to scale the estimate by.
      {"equal first and last rows: the estimate is n", ScoreResult({}, Row(10, -5, 2), 0), 50, 0, 51,
       [](const ScoreResult& r) { EXPECT_EQ(r.Me.Place, 51); }},
      {"topFaked 0: generated rows of nothing", ScoreResult(), 100, 0, 100,
       [](const ScoreResult& r) {
         for (const ScoreItem& row : r.Top)
           EXPECT_EQ(std::make_tuple(row.Score, row.Kills, row.Deaths), std::make_tuple(0, 0, 0));
       }},
      {"a negative topCount gives an empty top", ScoreResult({}, Row(1, 100, 2), 3), -4, 100, 0,
       [](const ScoreResult& r) { EXPECT_EQ(r.TotalScores, 3); }},
      {"a topFaked past the signed range is held to it", ScoreResult(), 10, 4294967295u, 10,
       [](const ScoreResult& r) {
         for (const ScoreItem& row : r.Top) EXPECT_GE(row.Score, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new board for each case, so that no rows cached by an earlier case are reused.
    FakeLeaderboard board = Week();
    const ScoreResult result = board.GenerateFakeResult(c.live, c.topCount, c.topFaked, MyUid);
    EXPECT_EQ(result.Top.size(), c.rows);
    c.check(result);
  }
}

TEST_F(FakeLeaderboardTest, AnalyticsRewardRowsOfLootItems) {
  using Lobby::Core::AnalyticHelper;
  const Lumora::Guid key = Lumora::Guid::FromFields(1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11});
  // An empty loot item must leave the instance key empty even though keys are passed in.
  const auto none = AnalyticHelper::GetReward(GDI::Loot::LootItem(), key, key, key, key);
  EXPECT_EQ(none.Amount, 0);
  EXPECT_TRUE(none.InstanceKey.IsEmpty());
  const auto soft =
      AnalyticHelper::GetReward(GDI::Loot::LootItem(GDI::EResource::MoneySoft, 300), key, key, key, key);
  EXPECT_EQ(soft.EntityName, "MoneySoft");
  EXPECT_EQ(soft.Amount, 300);
  EXPECT_EQ(soft.InstanceKey, key);
}

}  // namespace
}  // namespace Korvane::Profile::Testing
