// Shared helpers of the profile sections: the stored layout version, the profile's time reference and
// the current design data. Main thread (the design data is read-only while sections use it).
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/store_ptr.h"

namespace Korvane::GDI {
class GDInfo;
}

namespace Korvane::Profile::Store {

// Every section writes this layout version, whatever its in-memory Version holds.
inline constexpr std::uint16_t ProfileLayoutVersion = 21120;

namespace ProfileTime {

// 2020-01-01 00:00:00 UTC, the point every profile time counts from.
Lumora::DateTime RefPoint();
// UTC now of the platform clock.
Lumora::DateTime UtcNow();
// Whole seconds from the reference point to the UTC time (fraction dropped toward the past), in 64 bits.
std::int64_t SecondsFromRef(const Lumora::DateTime& utc);
// The reference point plus the seconds.
Lumora::DateTime FromRefSeconds(std::int64_t seconds);
// Clamped into the unsigned 32-bit range.
std::uint32_t ClampToUInt32(std::int64_t value);
std::int32_t ClampToInt32(std::int64_t value);

}  // namespace ProfileTime

// The design data sections read (the root EntityType lookups use). Throws
// Lumora::InvalidOperationException when no design data is loaded.
const GDI::GDInfo& CurrentInfo();
// nullptr when no design data is loaded.
const GDI::GDInfo* CurrentInfoOrNull();

}  // namespace Korvane::Profile::Store
