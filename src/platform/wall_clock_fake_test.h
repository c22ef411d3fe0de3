// Test support: a wall clock that moves only when told to or slept on, so paced frame loops run without
// real sleeping. Header-only; tests only.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/clock.h"

namespace Platform::Testing {

class FakeWallClock final : public WallClock {
 public:
  using Duration = std::chrono::steady_clock::duration;

  std::chrono::steady_clock::time_point SteadyNow() const override {
    return std::chrono::steady_clock::time_point(Duration(_now.load()));
  }
  std::int64_t UtcNowUnixMilliseconds() const override {
    return UtcAtStartMs +
           std::chrono::duration_cast<std::chrono::milliseconds>(Duration(_now.load())).count();
  }
  // Sleeping takes no real time: the fake time jumps to the wake-up time.
  void SleepUntil(std::chrono::steady_clock::time_point when) override {
    ++Sleeps;
    _now = std::max(_now.load(), when.time_since_epoch().count());
  }
  // Time that passes while the program works (a slow frame, say).
  void Advance(Duration by) { _now += by.count(); }

  std::int64_t UtcAtStartMs = 1'767'225'600'000;  // 2026-01-01T00:00:00Z
  std::atomic<int> Sleeps{0};

 private:
  std::atomic<Duration::rep> _now{0};
};

}  // namespace Platform::Testing
