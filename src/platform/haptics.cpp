// Device haptics stand-in; see haptics.h.
#include "platform/haptics.h"

#include "platform/clock.h"

namespace Platform {
namespace {

struct HapticsState {
  int initialised = 0;
  std::vector<HapticCall> calls;
};

// Built on first use and shared by all the static methods below.
HapticsState& State() {
  static HapticsState state;
  return state;
}

void Record(HapticKind kind) {
  // The time is read at the call, so calls made within one frame carry the same stamp.
  State().calls.push_back({kind, Clock::Default().Time()});
}

}  // namespace

void Haptics::Initialise() {
  ++State().initialised;
}
bool Haptics::IsInitialised() {
  return State().initialised > 0;
}
int Haptics::InitialiseCount() {
  return State().initialised;
}
void Haptics::Pop() {
  Record(HapticKind::Pop);
}
void Haptics::Peek() {
  Record(HapticKind::Peek);
}
void Haptics::Vibrate() {
  Record(HapticKind::Vibrate);
}
const std::vector<HapticCall>& Haptics::Calls() {
  return State().calls;
}
void Haptics::ResetForTests() {
  // Clears the count and the calls together. A reference obtained earlier from Calls() still
  // refers to the same vector, now empty.
  State() = HapticsState{};
}

}  // namespace Platform
