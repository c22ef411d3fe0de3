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
  float Time = 0.0f;                                            // due time, seconds of the list's clock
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

  // Due at now + deltaSeconds on real time (isUnscaledTime) or game time. repeatDelta NaN: once; a
  // repeat interval of 0 or less throws ArgumentOutOfRangeException (it would run forever in one Update).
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
  static void Process(std::vector<ActionEntry>& list, float now);
  float Now(bool unscaled) const;

  std::shared_ptr<State> _state;
};

}  // namespace Lumora::Utils
