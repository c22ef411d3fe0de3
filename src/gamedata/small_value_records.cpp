// Stored fields of the range and UTC second records.
#include "gamedata/small_value_records.h"

namespace Korvane::GDI {

// Lists the stored field names of both records under the framework's type names and ties them to
// the members inherited from the framework types.
void RangeIntRecord::Describe(Platform::ClassBuilder<RangeIntRecord>& c) {
  using Lumora::Utils::RangeInt;
  // The casts turn pointers to base members into pointers to members of the record being
  // described.
  c.Name("Lumora.Utils.RangeInt")
      .Field("_min", static_cast<std::int32_t RangeIntRecord::*>(&RangeInt::_min))
      .Field("_max", static_cast<std::int32_t RangeIntRecord::*>(&RangeInt::_max));
}

void UnixDateTimeUtcRecord::Describe(Platform::ClassBuilder<UnixDateTimeUtcRecord>& c) {
  using Lumora::Utils::UnixDateTimeUtc;
  c.Name("Lumora.Utils.UnixDateTimeUtc")
      .Field("UnixSeconds",
             static_cast<std::uint32_t UnixDateTimeUtcRecord::*>(&UnixDateTimeUtc::UnixSeconds));
}

}  // namespace Korvane::GDI
