// Shared helpers of the profile sections. Main thread.
#include "profile/store/profile_common.h"

#include <limits>

#include "core/game_core.h"
#include "framework/errors.h"
#include "gamedata/gd_info.h"
#include "platform/clock.h"

namespace Korvane::Profile::Store {

namespace ProfileTime {

namespace {
// Converts between UTC times and seconds counted from the profile's reference point, narrows
// 64-bit values by clamping, and gives access to the current design data. Both conversions use
// this one tick constant, so whole seconds survive a round trip. SecondsFromRef returns 64 bits,
// and a caller storing 32 bits has to pass the result through a clamp.
constexpr std::int64_t RefTicks =
    Lumora::DateTime::UnixEpochTicks + Common::Core::GameCore::UtcRefPoint * Lumora::DateTime::TicksPerSecond;
}

Lumora::DateTime RefPoint() {
  return Lumora::DateTime(RefTicks, Lumora::DateTimeKind::Utc);
}

Lumora::DateTime UtcNow() {
  const std::int64_t ms = Platform::Clock::Default().UtcNowUnixMilliseconds();
  return Lumora::DateTime(Lumora::DateTime::UnixEpochTicks + ms * Lumora::DateTime::TicksPerMillisecond,
                          Lumora::DateTimeKind::Utc);
}

std::int64_t SecondsFromRef(const Lumora::DateTime& utc) {
  const std::int64_t delta = utc.Ticks - RefTicks;
  std::int64_t seconds = delta / Lumora::DateTime::TicksPerSecond;
  // Division truncates toward zero, so half a second before the reference would give 0. The
  // negative remainder takes one more off and gives -1.
  if (delta % Lumora::DateTime::TicksPerSecond < 0) --seconds;
  return seconds;
}

Lumora::DateTime FromRefSeconds(std::int64_t seconds) {
  return Lumora::DateTime(RefTicks + seconds * Lumora::DateTime::TicksPerSecond, Lumora::DateTimeKind::Utc);
}

std::uint32_t ClampToUInt32(std::int64_t value) {
  // Tested before the cast, which would turn -1 into 4294967295.
  if (value < 0) return 0;
  if (value > std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

std::int32_t ClampToInt32(std::int64_t value) {
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

}  // namespace ProfileTime

const GDI::GDInfo& CurrentInfo() {
  const GDI::GDInfo* info = CurrentInfoOrNull();
  if (info == nullptr) throw Lumora::InvalidOperationException("No design data is loaded");
  return *info;
}

const GDI::GDInfo* CurrentInfoOrNull() {
  return GDI::GDInfo::Internal::InfoRef;
}

}  // namespace Korvane::Profile::Store
