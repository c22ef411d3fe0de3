// Launch intent stand-in; see launch_intent.h. Main thread only.
#include "platform/launch_intent.h"

#include <utility>

namespace Platform {

namespace {
// Holds the one process-wide launch intent, empty until Set replaces it whole and empty again
// after a reset; Current returns a reference to this slot, so later changes show through it.
std::optional<Intent>& Slot() {
  static std::optional<Intent> intent;
  return intent;
}
}  // namespace

std::int32_t Intent::GetIntExtra(std::string_view name, std::int32_t defaultValue) const {
  const auto it = Extras.find(name);
  return it != Extras.end() ? it->second : defaultValue;
}

const std::optional<Intent>& LaunchIntent::Current() {
  return Slot();
}
void LaunchIntent::Set(Intent intent) {
  Slot() = std::move(intent);
}
void LaunchIntent::ResetForTests() {
  Slot().reset();
}

}  // namespace Platform
