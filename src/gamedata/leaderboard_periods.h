// Renewal periods of match rewards and leaderboards (every few hours, daily, weekly, the season) and their
// UTC arithmetic, shared by the profile server, the match maker and the lobby. "Now" comes from the
// platform clock; main thread (the season reads the current design data).
#pragma once

#include <cstdint>
#include <string>

#include "framework/store_ptr.h"
#include "framework/time_span.h"

namespace Korvane::GDI::Matches {

// The number of a non-season period is its length in hours.
enum class EPeriod : std::uint8_t {
  Each4Hours = 4,
  Each8Hours = 8,
  Each12Hours = 12,
  Daily = 24,
  Each2Days = 48,
  Each4Days = 96,
  Weekly = 168,
  Season = 254
};

enum class EPeriodState : std::uint8_t { InActive = 0, Active = 1, Rewarding = 2 };

// Every time is UTC. Operations that divide by the period's length throw
// Lumora::ArgumentOutOfRangeException naming "period" for a period without a positive whole-hour length
// (the value 0 of unset data, or a season that ends before it starts).
namespace EPeriodExt {
// The season start of the current design data for Season; 2020-01-07 04:00:00 UTC for the others.
Lumora::DateTime GetStartCountTime(EPeriod period);
// Season: the season's length plus one day; others: the period's number of hours.
Lumora::TimeSpan GetTotalTimeSpan(EPeriod period);
// One day for Weekly and Season, one hour for the others.
Lumora::TimeSpan GetRewardingTimeSpan(EPeriod period);
// The first renewal after whole hours of `time` past the start (see the .cpp).
Lumora::DateTime GetNextRenewTime(EPeriod period, Lumora::DateTime time);
Lumora::DateTime GetRenewTime(EPeriod period);
Lumora::DateTime GetStartTime(EPeriod period);
Lumora::DateTime GetEndTime(EPeriod period);
EPeriodState GetBoardState(EPeriod period);
// "Common/Dict/Daily", "Common/Dict/Weekly", "Common/Dict/Season"; the member name for the others.
std::string GetLocalizationKey(EPeriod period);

// UTC now of the platform clock.
Lumora::DateTime UtcNow();
}  // namespace EPeriodExt

// Registers the period enumerations in the enumeration catalogue (idempotent).
void RegisterPeriodEnums();

}  // namespace Korvane::GDI::Matches
