// Main-loop scheduler of coroutine continuations: per-phase ready queues, next-frame queues and timers on
// game and real time, plus the registry of live task frames. Owned process-wide; main thread only.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

namespace Platform {

// Fixed phases of one frame, in the order the frame loop runs them. The three World* phases carry the
// initialisation, simulation and presentation root groups of every attached ECS world.
enum class EFramePhase : std::uint8_t {
  Update = 0,
  LateUpdate = 1,
  WorldsInitialization = 2,
  WorldsSimulation = 3,
  WorldsPresentation = 4,
  EndOfFrame = 5,
};
constexpr int FramePhaseCount = 6;

enum class EDelayType : std::uint8_t {
  GameTime = 0,  // scaled by the clock's time scale
  Realtime = 1,  // unscaled real time since start
};

// Called with a task error that nobody observed (never awaited, never read); also gets errors thrown by
// cancellation callbacks. Default writes to stderr; a higher layer installs the framework logger.
using UnobservedTaskErrorHandler = std::function<void(std::exception_ptr)>;
void SetUnobservedTaskErrorHandler(UnobservedTaskErrorHandler handler);  // empty restores the default
void ReportUnobservedTaskError(std::exception_ptr error) noexcept;

namespace Detail {
class TaskPromiseBase;
}

class TaskScheduler {
 public:
  struct TimerId {
    std::uint32_t Slot = UINT32_MAX;
    std::uint32_t Generation = 0;
  };

  TaskScheduler();
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // The one scheduler every task and awaiter of the process uses.
  static TaskScheduler& Main();

  // [Frame loop side]
  // Start of a frame: fixes "now" for this frame (seconds) and moves due timers and next-frame entries into
  // the ready queues of their phases.
  void BeginFrame(double gameTime, double realTime);
  // Marks the phase as running; continuations completed meanwhile go to its queue and run in this frame.
  void EnterPhase(EFramePhase phase);
  // Runs the phase's ready queue until it is empty (entries added while draining run in the same drain).
  void DrainPhase(EFramePhase phase);
  void LeavePhase();
  // A frame that runs only the Update phase: what a test or a headless pump needs to let due
  // continuations run.
  void RunUpdateFrame(double gameTime, double realTime);
  // Destroys every suspended task frame, drops every queued entry and timer and sets the times back to 0
  // (process quit, tests; reset the clock with it).
  void Reset();

  // [Coroutine side]
  // Resumes the handle at the given phase: this frame when the phase has not passed yet, else the next.
  void Post(std::coroutine_handle<> handle, EFramePhase phase);
  // Resumes the handle at the given phase of the next frame.
  void PostNextFrame(std::coroutine_handle<> handle, EFramePhase phase);
  // Resumes the handle at the phase of the first frame whose time reaches dueTime.
  TimerId AddTimer(double dueTime, EDelayType type, std::coroutine_handle<> handle, EFramePhase phase);
  // True when the timer was still pending; it will not fire, and resuming is the caller's business.
  bool CancelTimer(TimerId id);

  // Phase whose drain or handlers run now; Update between phases and frames.
  EFramePhase CurrentPhase() const { return _inPhase ? _currentPhase : EFramePhase::Update; }
  bool InPhase() const { return _inPhase; }
  double GameTime() const { return _gameTime; }  // seconds, this frame's start
  double RealTime() const { return _realTime; }  // seconds, this frame's start
  std::size_t PendingTimerCount() const { return _activeTimers; }
  std::size_t LiveTaskCount() const { return _liveCount; }

  // Task frame registry, used by the task promise only.
  void Track(Detail::TaskPromiseBase* promise);
  void Untrack(Detail::TaskPromiseBase* promise);

 private:
  struct TimerSlot {
    std::coroutine_handle<> Handle;
    std::uint32_t Generation = 0;
    EFramePhase Phase = EFramePhase::Update;
    bool Active = false;
  };
  struct TimerEntry {
    double Due = 0;
    std::uint64_t Sequence = 0;  // keeps equal due times in registration order
    std::uint32_t Slot = 0;
    std::uint32_t Generation = 0;
  };
  struct Queued {
    std::coroutine_handle<> Handle;
  };

  void FireDue(std::vector<TimerEntry>& heap, double now);

  std::vector<Queued> _ready[FramePhaseCount];
  std::vector<Queued> _nextFrame[FramePhaseCount];
  std::vector<TimerEntry> _gameTimers;  // min-heaps on (Due, Sequence)
  std::vector<TimerEntry> _realTimers;
  std::vector<TimerSlot> _slots;
  std::vector<std::uint32_t> _freeSlots;
  std::uint64_t _timerSequence = 0;
  std::size_t _activeTimers = 0;
  double _gameTime = 0;
  double _realTime = 0;
  EFramePhase _currentPhase = EFramePhase::Update;
  bool _inPhase = false;
  Detail::TaskPromiseBase* _liveHead = nullptr;
  std::size_t _liveCount = 0;
};

}  // namespace Platform
