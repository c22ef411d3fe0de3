// Injectable clock: manual or system real time, frame snapshot with scaled deltas.
#include "platform/clock.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace Platform {

namespace {

// Backs system mode with the standard library's clocks. It holds no state, so one shared instance
// can serve several threads at once.
class SystemWallClock final : public WallClock {
 public:
  std::chrono::steady_clock::time_point SteadyNow() const override {
    return std::chrono::steady_clock::now();
  }
  std::int64_t UtcNowUnixMilliseconds() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  void SleepUntil(std::chrono::steady_clock::time_point when) override {
    std::this_thread::sleep_until(when);
  }
};

}  // namespace

// Built on first use, which lets a Clock created during static initialisation take this address as
// its default.
WallClock& WallClock::System() {
  static SystemWallClock wall;
  return wall;
}

Clock& Clock::Default() {
  static Clock clock;
  return clock;
}

void Clock::ResetDefault() {
  Default().Reset();
}

// Puts the fields back in place rather than building a new clock, so references from Default stay
// valid. An installed wall clock is dropped here too.
void Clock::Reset() {
  std::lock_guard lock(_mutex);
  _source = ESource::Manual;
  _manualReal = 0.0;
  _systemBase = 0.0;
  _systemStart = {};
  _wall = &WallClock::System();
  _manualUtcBaseMs = DefaultManualUtcMs;
  _lastFrameReal = 0.0;
  _frameCount = 0;
  _time = 0.0;
  _unscaledTime = 0.0;
  _deltaTime = 0.0f;
  _unscaledDeltaTime = 0.0f;
  _timeScale = 1.0f;
  _maximumDeltaTime = DefaultMaximumDeltaTime;
}

Clock::ESource Clock::Source() const {
  std::lock_guard lock(_mutex);
  return _source;
}

void Clock::UseSystemTime() {
  std::lock_guard lock(_mutex);
  // A second call must not move the start point, or the time counted since the first would be
  // lost.
  if (_source == ESource::System) return;
  _systemBase = _manualReal;
  _systemStart = _wall->SteadyNow();
  _source = ESource::System;
}

void Clock::SetWallClock(WallClock* wall) {
  std::lock_guard lock(_mutex);
  // _systemStart was read from the current wall clock; subtracting it from another clock's reading
  // would give a meaningless elapsed time.
  if (_source == ESource::System) throw std::logic_error("Clock: the wall clock is set before system mode");
  _wall = wall != nullptr ? wall : &WallClock::System();
}

// The caller must hold _mutex. With a base of 5.0 and 2 s elapsed on the wall clock, system mode
// returns 7.0, so time carries on from the manual value.
double Clock::RealNowLocked() const {
  if (_source == ESource::Manual) return _manualReal;
  const auto elapsed = _wall->SteadyNow() - _systemStart;
  return _systemBase + std::chrono::duration<double>(elapsed).count();
}

double Clock::RealtimeSinceStartup() const {
  std::lock_guard lock(_mutex);
  return RealNowLocked();
}

std::int64_t Clock::UtcNowUnixMilliseconds() const {
  std::lock_guard lock(_mutex);
  if (_source == ESource::System) return _wall->UtcNowUnixMilliseconds();
  return _manualUtcBaseMs + static_cast<std::int64_t>(_manualReal * 1000.0);
}

void Clock::SetUtcNowUnixMilliseconds(std::int64_t unixMs) {
  std::lock_guard lock(_mutex);
  if (_source != ESource::Manual) throw std::logic_error("Clock: UTC can only be set in manual mode");
  _manualUtcBaseMs = unixMs - static_cast<std::int64_t>(_manualReal * 1000.0);
}

void Clock::AdvanceRealTime(double seconds) {
  std::lock_guard lock(_mutex);
  if (_source != ESource::Manual)
    throw std::logic_error("Clock: real time can only be advanced in manual mode");
  // Written as a negated comparison so that NaN is refused as well.
  if (!(seconds >= 0.0)) throw std::out_of_range("Clock: cannot advance by a negative time");
  _manualReal += seconds;
}

void Clock::StepFrame(double seconds) {
  // _mutex is not recursive, so each of the two calls locks for itself. A refused advance throws
  // before a frame begins.
  AdvanceRealTime(seconds);
  BeginFrame();
}

void Clock::SetTimeScale(float scale) {
  if (!(scale >= 0.0f)) throw std::out_of_range("Clock: time scale must not be negative");
  _timeScale = scale;
}

void Clock::SetMaximumDeltaTime(float seconds) {
  if (!(seconds > 0.0f)) throw std::out_of_range("Clock: maximum delta time must be positive");
  _maximumDeltaTime = seconds;
}

void Clock::BeginFrame() {
  double now;
  {
    std::lock_guard lock(_mutex);
    now = RealNowLocked();
  }
  const double unscaled = std::max(0.0, now - _lastFrameReal);
  _lastFrameReal = now;
  _unscaledDeltaTime = static_cast<float>(unscaled);
  // The cap comes before the scale: 1 s of real time with a cap of 0.5 and a scale of 2 gives 1
  // game second.
  _deltaTime = std::min(_unscaledDeltaTime, _maximumDeltaTime) * _timeScale;
  _time += _deltaTime;
  _unscaledTime = now;
  ++_frameCount;
}

}  // namespace Platform
