// Scheduler of delayed and repeating callbacks on game time (scaled, pauses) or real time, advanced once
// per frame by its owner. A small handle: copies share the same entry lists. Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "framework/action.h"

namespace Platform {
class Clock;
}

namespace Lumora::Utils {

struct ActionEntry {
  Lumora::Action Action;
  // Due time, seconds of the list's clock. Double, not float: a float due time stops moving by a 0.1 s
  // repeat after about 24 days, and a battle server runs that long.
  double Time = 0.0;
  float RepeatDelta = std::numeric_limits<float>::quiet_NaN();  // repeat interval in seconds; NaN: run once
};

class ActionTimeline {
 public:
  static constexpr float NoRepeat = std::numeric_limits<float>::quiet_NaN();

  // A timeline that was never constructed: Update logs an error and does nothing.
  ActionTimeline() = default;
  // Both lists get room for `actionsCapacity` entries. Times come from `clock` (default: the process
  // clock), which must outlive the timeline.
  explicit ActionTimeline(std::int32_t actionsCapacity, Platform::Clock* clock = nullptr);

  // Due at now + deltaSeconds on real time (isUnscaledTime) or game time. repeatDelta NaN: once. Throws
  // ArgumentOutOfRangeException for a non-finite delay, an infinite repeat, a repeat of 0 or less, or one
  // too small to move the due time (each would never run or run forever in one Update).
  void AddAction(const Action& action, float deltaSeconds, float repeatDelta = NoRepeat,
                 bool isUnscaledTime = false);
  void AddUnscaledAction(const Action& action, float deltaSeconds, float repeatDelta = NoRepeat);
  // Every pending entry equal to `action`, game-time list first, then real-time.
  void RemoveAllActionOccurrences(const Action& action);
  // Runs what is due: game-time entries, then real-time ones. A throwing callback is logged; the rest run.
  void Update();

  // Pending entries (tests and debugging).
  std::size_t ScaledCount() const;
  std::size_t UnscaledCount() const;

 private:
  struct State {
    std::vector<ActionEntry> _scaledEntries;  // latest due at index 0, earliest at the back
    std::vector<ActionEntry> _unscaledEntries;
    Platform::Clock* clock = nullptr;
  };
  static void Insert(std::vector<ActionEntry>& list, ActionEntry entry);
  static void Process(std::vector<ActionEntry>& list, double now);
  double Now(bool unscaled) const;

  std::shared_ptr<State> _state;
};

}  // namespace Lumora::Utils
