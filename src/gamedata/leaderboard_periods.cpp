// Renewal periods: anchors, lengths, the next renewal and the board state, all on UTC.
#include "gamedata/leaderboard_periods.h"

#include <mutex>

#include "framework/errors.h"
#include "gamedata/gd_info.h"
#include "gamedata/match_info.h"
#include "platform/clock.h"
#include "platform/type_catalogue_enum.h"

namespace Korvane::GDI::Matches {

namespace {

using Lumora::DateTime;
using Lumora::DateTimeKind;
using Lumora::TimeSpan;

// 2020-01-07 04:00:00 UTC, a Tuesday: weekly periods renew on Tuesdays, daily ones at 04:00.
constexpr std::int64_t AnchorTicks = 637'139'664'000'000'000;

// Null when no root is current or when the root has no matches section, so callers need a fallback
// for both. It is looked up on every call, which lets a newly initialised root take effect at
// once.
const MatchesGdInfoSection* CurrentMatches() {
  const GDInfo* info = GDInfo::Internal::InfoRef;
  return info ? info->Matches() : nullptr;
}

std::int64_t WholeHours(std::int64_t ticks) {
  return ticks / TimeSpan::TicksPerHour;  // truncated toward zero
}

}  // namespace

DateTime EPeriodExt::UtcNow() {
  // The clock counts milliseconds from the Unix epoch while DateTime counts ticks from its own
  // origin, hence the scaling and the added epoch offset.
  const std::int64_t ms = Platform::Clock::Default().UtcNowUnixMilliseconds();
  return DateTime(DateTime::UnixEpochTicks + ms * DateTime::TicksPerMillisecond, DateTimeKind::Utc);
}

DateTime EPeriodExt::GetStartCountTime(EPeriod period) {
  if (period == EPeriod::Season) {
    const MatchesGdInfoSection* matches = CurrentMatches();
    return matches ? matches->SeasonStartDate() : Lumora::Utils::UnixDateTimeUtc{}.ToDateTime();
  }
  return DateTime(AnchorTicks, DateTimeKind::Utc);
}

TimeSpan EPeriodExt::GetTotalTimeSpan(EPeriod period) {
  if (period == EPeriod::Season) {
    const MatchesGdInfoSection* matches = CurrentMatches();
    const TimeSpan season = matches ? matches->SeasonTimeSpan() : TimeSpan();
    // The added day is the rewarding day of GetRewardingTimeSpan. A 30-day season gets a 31-day
    // cycle, and taking the rewarding day off again puts GetEndTime at the season's end.
    return season + TimeSpan(TimeSpan::TicksPerDay);
  }
  // Season must have returned above, since its enum value is no length. Weekly is 168 hours, that
  // is 7 days.
  return TimeSpan(static_cast<std::int64_t>(period) * TimeSpan::TicksPerHour);
}

TimeSpan EPeriodExt::GetRewardingTimeSpan(EPeriod period) {
  if (period == EPeriod::Weekly || period == EPeriod::Season) return TimeSpan(TimeSpan::TicksPerDay);
  return TimeSpan(TimeSpan::TicksPerHour);
}

DateTime EPeriodExt::GetNextRenewTime(EPeriod period, DateTime time) {
  const DateTime start = GetStartCountTime(period);
  const std::int64_t hours = WholeHours(GetTotalTimeSpan(period).Ticks);
  // Refused: the unset period 0 (or a season ending before it starts) would divide by zero hours.
  if (hours <= 0)
    throw Lumora::ArgumentOutOfRangeException(
        "period", "The period " + std::to_string(static_cast<unsigned>(period)) + " has no length in hours");
  // Hours are narrowed, not ticks: the full DateTime range is under 88 million hours and fits in
  // 32 bits.
  const auto elapsed = static_cast<std::int32_t>(WholeHours(time.Ticks - start.Ticks));
  // The +1 makes the result later than a time lying exactly on a renewal. Daily, 53.5 hours after
  // the start: elapsed 53, 53 / 24 + 1 = 3, renewal at hour 72. At exactly hour 48 the result is
  // also hour 72.
  const std::int64_t cycles = elapsed / hours + 1;
  return DateTime(start.Ticks + cycles * hours * TimeSpan::TicksPerHour, DateTimeKind::Utc);
}

DateTime EPeriodExt::GetRenewTime(EPeriod period) {
  return GetNextRenewTime(period, UtcNow());
}

// Each call reads the clock anew, so a start and an end fetched separately around a renewal can
// belong to different cycles.
DateTime EPeriodExt::GetStartTime(EPeriod period) {
  return DateTime(GetRenewTime(period).Ticks - GetTotalTimeSpan(period).Ticks, DateTimeKind::Utc);
}

// The end is where rewarding begins, not the renewal. For Weekly on 2020-01-09 the cycle starts on
// 01-07 04:00, ends on 01-13 04:00 and renews on 01-14 04:00.
DateTime EPeriodExt::GetEndTime(EPeriod period) {
  return DateTime(GetRenewTime(period).Ticks - GetRewardingTimeSpan(period).Ticks, DateTimeKind::Utc);
}

EPeriodState EPeriodExt::GetBoardState(EPeriod period) {
  // Read once, so the season check and the renewal below judge the same instant.
  const DateTime now = UtcNow();
  if (period == EPeriod::Season) {
    const MatchesGdInfoSection* matches = CurrentMatches();
    const DateTime start =
        matches ? matches->SeasonStartDate() : Lumora::Utils::UnixDateTimeUtc{}.ToDateTime();
    const DateTime end = matches ? matches->SeasonEndDate() : Lumora::Utils::UnixDateTimeUtc{}.ToDateTime();
    // GetNextRenewTime repeats cycles without end, so a finished season would look active again
    // without this check. The extra day keeps the board open for rewarding after the season's end.
    if (now < start || now.Ticks > end.Ticks + TimeSpan::TicksPerDay) return EPeriodState::InActive;
  }
  const DateTime rewardingFrom(GetNextRenewTime(period, now).Ticks - GetRewardingTimeSpan(period).Ticks,
                               DateTimeKind::Utc);
  // Strictly later: a Daily board is still Active at exactly 03:00 UTC, Rewarding after that, and
  // Active again from 04:00, when the next cycle begins.
  return now > rewardingFrom ? EPeriodState::Rewarding : EPeriodState::Active;
}

std::string EPeriodExt::GetLocalizationKey(EPeriod period) {
  switch (period) {
    case EPeriod::Daily:
      return "Common/Dict/Daily";
    case EPeriod::Weekly:
      return "Common/Dict/Weekly";
    case EPeriod::Season:
      return "Common/Dict/Season";
    default:
      break;
  }
  // Periods without a dictionary key get their catalogue name. If the catalogue has no entry for
  // EPeriod, the number is returned instead, such as "4" for Each4Hours.
  if (const Platform::EnumType* type = Platform::EnumCatalogue::Of<EPeriod>())
    return type->Format(static_cast<std::int64_t>(period));
  return std::to_string(static_cast<unsigned>(period));
}

void RegisterPeriodEnums() {
  static std::once_flag once;
  // Concurrent callers wait until the registration is finished; if it throws, the flag stays unset
  // and the next call tries again.
  std::call_once(once, [] {
    using Platform::EnumCatalogue;
    const std::string ns = "Korvane.GDI.Matches";
    using P = EPeriod;
    // GetLocalizationKey can return these names as text, so renaming one changes what its callers
    // receive.
    EnumCatalogue::Register<P>(ns + ".EPeriod", ns, false,
                               {{"Each4Hours", P::Each4Hours},
                                {"Each8Hours", P::Each8Hours},
                                {"Each12Hours", P::Each12Hours},
                                {"Daily", P::Daily},
                                {"Each2Days", P::Each2Days},
                                {"Each4Days", P::Each4Days},
                                {"Weekly", P::Weekly},
                                {"Season", P::Season}});
    using S = EPeriodState;
    EnumCatalogue::Register<S>(
        ns + ".EPeriodState", ns, false,
        {{"InActive", S::InActive}, {"Active", S::Active}, {"Rewarding", S::Rewarding}});
  });
}

}  // namespace Korvane::GDI::Matches
