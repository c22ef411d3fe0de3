// Injectable clock of the engine stand-in: game time (scaled), real time since start, frame count and
// deltas. Manual mode (the default, for tests and headless scenario runs) moves real time only when told
// to, and a frame loop running on it steps one frame of its target rate at a time; system mode reads the
// wall clock (the machine's, or a fake one a test installs). The frame loop calls BeginFrame once per
// frame. Frame values: main thread; real time and UTC now: any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace Platform {

// The machine's time: what a system-mode clock reads and what a paced frame loop sleeps on. Tests install
// a fake one so that paced play runs without real sleeping. Implementations must be thread-safe.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual std::chrono::steady_clock::time_point SteadyNow() const = 0;
  virtual std::int64_t UtcNowUnixMilliseconds() const = 0;
  virtual void SleepUntil(std::chrono::steady_clock::time_point when) = 0;
  // The operating system's clocks and sleep; lives for the process.
  static WallClock& System();
};

class Clock {
 public:
  enum class ESource : std::uint8_t {
    Manual = 0,  // real time moves only through AdvanceRealTime / StepFrame
    System = 1,  // real time is a monotonic system clock; UTC is the system wall clock
  };

  Clock() = default;
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;

  // The process clock every subsystem reads; the same object for the whole process, so references to
  // it stay valid. ResetDefault returns it to a fresh manual clock at time 0.
  static Clock& Default();
  static void ResetDefault();
  void Reset();

  ESource Source() const;
  // Switching to System starts real time counting from the current real time value.
  void UseSystemTime();
  // The wall clock System mode reads; nullptr restores WallClock::System(). Borrowed: it must outlive its
  // use. Set it before UseSystemTime.
  void SetWallClock(WallClock* wall);
  WallClock& Wall() const { return *_wall; }

  // [SECTION] Frame values (snapshot taken by BeginFrame)
  // Starts a frame: unscaled delta = real time now − real time at the previous BeginFrame; delta =
  // min(unscaled delta, MaximumDeltaTime) × TimeScale; Time advances by delta; FrameCount by 1.
  void BeginFrame();
  std::int64_t FrameCount() const { return _frameCount; }
  double Time() const { return _time; }                  // game seconds at this frame's start
  double UnscaledTime() const { return _unscaledTime; }  // real seconds at this frame's start
  float DeltaTime() const { return _deltaTime; }         // game seconds of this frame
  float UnscaledDeltaTime() const { return _unscaledDeltaTime; }

  float TimeScale() const { return _timeScale; }
  void SetTimeScale(float scale);  // 0 pauses game time; negative throws std::out_of_range
  float MaximumDeltaTime() const { return _maximumDeltaTime; }
  void SetMaximumDeltaTime(float seconds);  // must be > 0, else std::out_of_range

  // [SECTION] Real time
  double RealtimeSinceStartup() const;  // unscaled seconds, never decreases
  // Milliseconds since 1970-01-01 UTC. Manual mode: a settable base (default 2024-01-01) plus real time.
  std::int64_t UtcNowUnixMilliseconds() const;
  void SetUtcNowUnixMilliseconds(std::int64_t unixMs);  // manual mode only, else std::logic_error

  // [SECTION] Manual driving (tests)
  void AdvanceRealTime(double seconds);  // manual mode only; negative throws std::out_of_range
  // AdvanceRealTime(seconds) then BeginFrame().
  void StepFrame(double seconds);

  static constexpr float DefaultMaximumDeltaTime = 1.0f / 3.0f;      // seconds; engine default
  static constexpr std::int64_t DefaultManualUtcMs = 1704067200000;  // 2024-01-01T00:00:00Z

 private:
  double RealNowLocked() const;

  mutable std::mutex _mutex;  // guards the real-time state below
  ESource _source = ESource::Manual;
  double _manualReal = 0.0;
  double _systemBase = 0.0;  // real time value when System mode started
  std::chrono::steady_clock::time_point _systemStart{};
  WallClock* _wall = &WallClock::System();
  std::int64_t _manualUtcBaseMs = DefaultManualUtcMs;  // UTC at real time 0 in manual mode

  double _lastFrameReal = 0.0;
  std::int64_t _frameCount = 0;
  double _time = 0.0;
  double _unscaledTime = 0.0;
  float _deltaTime = 0.0f;
  float _unscaledDeltaTime = 0.0f;
  float _timeScale = 1.0f;
  float _maximumDeltaTime = DefaultMaximumDeltaTime;
};

}  // namespace Platform
