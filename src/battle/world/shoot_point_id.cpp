// Shoot point and group ids. Any thread (the log is thread-safe).
#include "battle/world/shoot_point_id.h"

#include "framework/logger.h"
#include "framework/string_format.h"

namespace Korvane::Battle::Movement {

// Builds group ids with a range check and gives the text form of both id kinds. A number out of
// range is logged yet still masked: 64 becomes 0, the undefined id, and 65 becomes 1.
ShootGroupId::ShootGroupId(std::int32_t number) : _data(static_cast<std::uint8_t>(number & 63)) {
  if (number < 1 || number > 63)
    Lumora::Utils::Logger::Debug::LogError(Lumora::StringFormat("Incorrect shoot group id {0}", number));
}

std::string ShootGroupId::ToString() const {
  return IsUndefined() ? "Undefined" : Lumora::StringFormat("({0})", _data);
}

// Raw 13 prints (3:1); raw 2 has group 0 and prints Undefined despite its index.
std::string ShootPointId::ToString() const {
  return IsUndefined() ? "Undefined" : Lumora::StringFormat("({0}:{1})", Group()._data, Index());
}

}  // namespace Korvane::Battle::Movement
