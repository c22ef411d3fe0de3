// Device haptics stand-in: initialise once, then short pops, peeks and the standard vibration. Nothing
// vibrates; each call is recorded with the default clock's game time, so tests read what the player
// would have felt and when. Process-wide; main thread only.
#pragma once

#include <cstdint>
#include <vector>

namespace Platform {

enum class HapticKind : std::uint8_t { Pop = 0, Peek = 1, Vibrate = 2 };

struct HapticCall {
  HapticKind Kind = HapticKind::Pop;
  double Time = 0.0;  // game seconds of the frame the call was made in
};

class Haptics {
 public:
  Haptics() = delete;

  // Repeated calls are harmless; the count tells tests how often it was asked.
  static void Initialise();
  static bool IsInitialised();
  static int InitialiseCount();
  static void Pop();      // a short, weak tap
  static void Peek();     // a medium tap
  static void Vibrate();  // the platform's standard vibration
  static const std::vector<HapticCall>& Calls();
  static void ResetForTests();
};

}  // namespace Platform
