// Main loop of the engine stand-in: one frame = clock step, then the fixed phases Update, LateUpdate,
// the ECS worlds (initialisation, simulation, presentation) and EndOfFrame. In each phase, task
// continuations of that phase run, then the phase's handlers, then continuations they released.
// One process loop (Main) over the default clock and the main scheduler; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/task_scheduler.h"

namespace Platform {

class FrameLoop {
 public:
  using HandlerId = std::uint64_t;

  explicit FrameLoop(Clock& clock, TaskScheduler& scheduler = TaskScheduler::Main());
  FrameLoop(const FrameLoop&) = delete;
  FrameLoop& operator=(const FrameLoop&) = delete;
  ~FrameLoop();  // drops every entry, telling custom entries through their onDropped

  // The process loop over Clock::Default() and TaskScheduler::Main().
  static FrameLoop& Main();

  Clock& GetClock() const { return *_clock; }
  TaskScheduler& Scheduler() const { return *_scheduler; }

  // Frames per second Run aims at; 0 or less runs as fast as possible (a manual clock then steps at
  // SteppedFallbackFrameRate). Tests step frames by hand.
  int TargetFrameRate() const { return _targetFrameRate; }
  void SetTargetFrameRate(int framesPerSecond) { _targetFrameRate = framesPerSecond; }
  // Longest frame step fed to game time, seconds (the clock caps its delta).
  float MaximumDeltaTime() const { return _clock->MaximumDeltaTime(); }
  void SetMaximumDeltaTime(float seconds) { _clock->SetMaximumDeltaTime(seconds); }

  // An engine part of the loop: stays until removed (RestoreDefaultLoop keeps it).
  HandlerId AddHandler(EFramePhase phase, std::function<void()> handler);
  // A custom loop entry (worlds hook themselves in this way): RestoreDefaultLoop removes it. onDropped
  // runs when the loop drops the entry on its own (restore, clear, destruction), not on Remove.
  HandlerId AddLoopSystem(EFramePhase phase, std::function<void()> handler,
                          std::function<void()> onDropped = {});
  // Safe during a frame: a removed handler does not run again, even later in the same phase.
  void Remove(HandlerId id);
  // Back to the default loop: every custom loop entry is removed.
  void RestoreDefaultLoop();
  std::size_t HandlerCount(EFramePhase phase) const;
  bool Contains(HandlerId id) const;  // added and not removed

  // One frame: Clock::BeginFrame, then the phases in order. A throwing handler is reported through
  // ReportUnhandledError and the frame goes on.
  void RunFrame();
  // Manual clock: advance real time by the given seconds, then one frame (tests, tools).
  void StepFrame(double realSeconds);
  // Frames until keepRunning answers false; the log output is flushed after each frame. On a system clock
  // the frames are paced to TargetFrameRate by sleeping on the clock's wall clock; on a manual clock each
  // frame first advances real time by one frame step (FrameStepSeconds) and nothing sleeps, so the same
  // frames play as fast as the processor allows.
  void Run(const std::function<bool()>& keepRunning);
  // Real seconds of one stepped frame: 1 / TargetFrameRate, or 1 / SteppedFallbackFrameRate without one.
  double FrameStepSeconds() const;
  static constexpr int SteppedFallbackFrameRate = 30;  // the client's normal rate

  // Drops every handler and loop entry (tests); leaves the clock and scheduler alone.
  void ClearHandlers();

 private:
  struct Entry {
    HandlerId Id = 0;
    std::function<void()> Handler;
    std::function<void()> OnDropped;
    bool Custom = false;
    bool Removed = false;
  };
  HandlerId Add(EFramePhase phase, std::function<void()> handler, bool custom,
                std::function<void()> onDropped);
  void Drop(Entry& entry);
  void RunPhase(EFramePhase phase);
  void Compact();

  Clock* _clock;
  TaskScheduler* _scheduler;
  int _targetFrameRate = -1;
  HandlerId _nextId = 1;
  // unique_ptr: an entry stays put while its handler runs, even when that handler adds entries
  std::vector<std::unique_ptr<Entry>> _entries[FramePhaseCount];
  bool _needsCompact = false;
  int _running = 0;
};

}  // namespace Platform
