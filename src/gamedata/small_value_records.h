// Stored forms of the framework's integer range and UTC second stamp, for design-data fields: records
// tagged with the framework's type names that convert to the framework values wherever read. Plain values.
#pragma once

#include <cstdint>

#include "framework/small_types.h"
#include "platform/type_catalogue.h"

namespace Korvane::GDI {

// RangeInt as a design-data record ("_min", "_max").
struct RangeIntRecord : Lumora::Utils::RangeInt {
  constexpr RangeIntRecord() = default;
  // Stored as given (no min/max check: authored data and imports keep what they say).
  constexpr RangeIntRecord(std::int32_t min, std::int32_t max) {
    _min = min;
    _max = max;
  }
  constexpr RangeIntRecord(const Lumora::Utils::RangeInt& range) : RangeInt(range) {}  // NOLINT: a view

  static void Describe(Platform::ClassBuilder<RangeIntRecord>& c);
};
static_assert(sizeof(RangeIntRecord) == sizeof(Lumora::Utils::RangeInt));

// UnixDateTimeUtc as a design-data record ("UnixSeconds").
struct UnixDateTimeUtcRecord : Lumora::Utils::UnixDateTimeUtc {
  constexpr UnixDateTimeUtcRecord() = default;
  constexpr explicit UnixDateTimeUtcRecord(std::uint32_t unixSeconds) { UnixSeconds = unixSeconds; }

  static void Describe(Platform::ClassBuilder<UnixDateTimeUtcRecord>& c);
};

}  // namespace Korvane::GDI
