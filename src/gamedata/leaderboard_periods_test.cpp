// Tests of the renewal periods on UTC: next renewals from the anchor, board states, the season and the
// refusal of an unset period.
#include "gamedata/leaderboard_periods.h"

#include <gtest/gtest.h>

#include "framework/errors.h"
#include "gamedata/match_info.h"
#include "gamedata/progression_test_support_test.h"
#include "platform/clock.h"

namespace Korvane::GDI::Matches {
namespace {

using Lumora::DateTime;
using Lumora::DateTimeKind;

DateTime Utc(int y, int mo, int d, int h, int mi = 0) {
  return *DateTime::FromParts(y, mo, d, h, mi, 0, 0, DateTimeKind::Utc);
}

// Integer division drops anything below a millisecond. The clock takes this value as it is, while
// the season dates hold seconds, so the season test divides it by 1000 once more.
std::int64_t UnixMs(DateTime t) {
  return (t.Ticks - DateTime::UnixEpochTicks) / DateTime::TicksPerMillisecond;
}

class Periods : public ::testing::Test {
 protected:
  // Sets the process-wide default clock, which the period functions that take no time argument
  // read. A test must call it before GetBoardState, GetStartTime, GetRenewTime or GetEndTime, or
  // the result depends on when the test runs.
  void SetNow(DateTime t) { Platform::Clock::Default().SetUtcNowUnixMilliseconds(UnixMs(t)); }
  // Gives the default clock back after each test, so a fixed time does not leak into tests that
  // run later in the same process.
  ~Periods() override { Platform::Clock::ResetDefault(); }
};

TEST_F(Periods, NextRenewalsFallOnTheAnchorGrid) {
  struct Case {
    EPeriod Period;
    DateTime At, Next;
  };
  // The grid lies at 04:00 UTC, and a time exactly on it belongs to the period that starts there:
  // 04:00 on March 5 renews on March 6, while 03:59 renews a minute later. The four-hour grid also
  // passes through midnight, so 22:00 renews at 00:00 of the next day.
  const Case cases[] = {
      {EPeriod::Daily, Utc(2024, 3, 5, 3, 59), Utc(2024, 3, 5, 4)},
      {EPeriod::Daily, Utc(2024, 3, 5, 4), Utc(2024, 3, 6, 4)},
      {EPeriod::Weekly, Utc(2024, 3, 5, 4), Utc(2024, 3, 12, 4)},  // Tuesdays
      {EPeriod::Weekly, Utc(2024, 3, 4, 23), Utc(2024, 3, 5, 4)},
      {EPeriod::Each4Hours, Utc(2024, 3, 5, 1, 30), Utc(2024, 3, 5, 4)},
      {EPeriod::Each4Hours, Utc(2024, 3, 5, 22), Utc(2024, 3, 6, 0)},
      {EPeriod::Each2Days, Utc(2020, 1, 7, 4), Utc(2020, 1, 9, 4)},
  };
  for (const Case& c : cases) {
    // Adds the period's number to a failure message, since each row runs the same assertion line.
    SCOPED_TRACE(static_cast<int>(c.Period));
    EXPECT_EQ(EPeriodExt::GetNextRenewTime(c.Period, c.At), c.Next);
  }
}

TEST_F(Periods, LastHourOrDayOfAPeriodIsTheRewardingWindow) {
  // Half an hour before the 04:00 renewal, so inside the closing window of the daily board.
  SetNow(Utc(2024, 3, 5, 3, 30));
  EXPECT_EQ(EPeriodExt::GetBoardState(EPeriod::Daily), EPeriodState::Rewarding);
  SetNow(Utc(2024, 3, 5, 5));
  EXPECT_EQ(EPeriodExt::GetBoardState(EPeriod::Daily), EPeriodState::Active);
  EXPECT_EQ(EPeriodExt::GetRenewTime(EPeriod::Daily), Utc(2024, 3, 6, 4));
  EXPECT_EQ(EPeriodExt::GetStartTime(EPeriod::Daily), Utc(2024, 3, 5, 4));
  SetNow(Utc(2024, 3, 7, 12));                                              // a Thursday
  // The end is the renewal less the rewarding span: Tuesday March 12 04:00 minus 24 hours. From
  // then until the renewal the board is rewarding, as the check an hour later shows.
  EXPECT_EQ(EPeriodExt::GetEndTime(EPeriod::Weekly), Utc(2024, 3, 11, 4));  // Monday 04:00
  SetNow(Utc(2024, 3, 11, 5));
  EXPECT_EQ(EPeriodExt::GetBoardState(EPeriod::Weekly), EPeriodState::Rewarding);
}

TEST_F(Periods, SeasonRunsFromTheSectionDatesAndIsInactiveOutsideThem) {
  TestSupport::Tree tree;
  auto& matches = tree.Section(&GDInfo::_matches);
  matches._seasonDateStart.UnixSeconds = static_cast<std::uint32_t>(UnixMs(Utc(2024, 3, 1, 0)) / 1000);
  matches._seasonDateEnd.UnixSeconds = static_cast<std::uint32_t>(UnixMs(Utc(2024, 3, 31, 0)) / 1000);
  tree.Init();
  // The end date counts as a whole day: March 1 to March 31 at 00:00 is 30 days apart, yet the
  // season lasts 31 and renews on April 1.
  EXPECT_EQ(EPeriodExt::GetTotalTimeSpan(EPeriod::Season).TotalDays(), 31.0);
  EXPECT_EQ(EPeriodExt::GetNextRenewTime(EPeriod::Season, Utc(2024, 3, 10, 0)), Utc(2024, 4, 1, 0));
  SetNow(Utc(2024, 2, 20, 0));
  EXPECT_EQ(EPeriodExt::GetBoardState(EPeriod::Season), EPeriodState::InActive);
  SetNow(Utc(2024, 3, 15, 0));
  EXPECT_EQ(EPeriodExt::GetBoardState(EPeriod::Season), EPeriodState::Active);
  // Noon of the end date is still within the season, in its last day, hence rewarding and not
  // inactive.
  SetNow(Utc(2024, 3, 31, 12));
  EXPECT_EQ(EPeriodExt::GetBoardState(EPeriod::Season), EPeriodState::Rewarding);
  SetNow(Utc(2024, 4, 1, 1));
  EXPECT_EQ(EPeriodExt::GetBoardState(EPeriod::Season), EPeriodState::InActive);
}

TEST_F(Periods, UnsetPeriodIsRefusedInsteadOfDividingByZero) {
  SetNow(Utc(2024, 3, 5, 5));
  const auto unset = EPeriod{};
  EXPECT_THROW(EPeriodExt::GetNextRenewTime(unset, Utc(2024, 3, 5, 5)), Lumora::ArgumentOutOfRangeException);
  EXPECT_THROW(EPeriodExt::GetBoardState(unset), Lumora::ArgumentOutOfRangeException);
  MatchInfo match;  // a match whose period the data never set
  EXPECT_THROW(match.RefreshTimeLeft(), Lumora::ArgumentOutOfRangeException);
  match._rewardsRefreshPeriod = EPeriod::Each4Hours;
  // The clock stands at 05:00 and the next four-hour mark is 08:00, which leaves three hours.
  EXPECT_EQ(match.RefreshTimeLeft(), Lumora::TimeSpan(3, 0, 0));
}

TEST_F(Periods, LocalizationKeys) {
  (void)DesignDataCatalogue();
  EXPECT_EQ(EPeriodExt::GetLocalizationKey(EPeriod::Daily), "Common/Dict/Daily");
  EXPECT_EQ(EPeriodExt::GetLocalizationKey(EPeriod::Season), "Common/Dict/Season");
  // Unlike the two periods above, this one gives its bare name without the dictionary path.
  EXPECT_EQ(EPeriodExt::GetLocalizationKey(EPeriod::Each8Hours), "Each8Hours");
  EXPECT_EQ(EPeriodExt::GetRewardingTimeSpan(EPeriod::Weekly), Lumora::TimeSpan(24, 0, 0));
  // A two-day period has a window of one hour, not the full day that the weekly one has.
  EXPECT_EQ(EPeriodExt::GetRewardingTimeSpan(EPeriod::Each2Days), Lumora::TimeSpan(1, 0, 0));
}

}  // namespace
}  // namespace Korvane::GDI::Matches
