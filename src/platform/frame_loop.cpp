// Frame loop: clock step, phases, handlers and task continuations. Main thread only.
#include "platform/frame_loop.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "platform/ecs_system.h"
#include "platform/log_output.h"

namespace Platform {

FrameLoop::FrameLoop(Clock& clock, TaskScheduler& scheduler) : _clock(&clock), _scheduler(&scheduler) {
  for (auto& entries : _entries) entries.reserve(16);
}

FrameLoop::~FrameLoop() {
  for (auto& entries : _entries) {
    for (auto& entry : entries) Drop(*entry);
  }
}

// Only marks the entry; Compact erases it later. Removed is set and the callback moved out before
// the call, so a callback that leads back here for the same entry returns at once and runs only
// once.
void FrameLoop::Drop(Entry& entry) {
  if (entry.Removed) return;
  entry.Removed = true;
  _needsCompact = true;
  if (entry.OnDropped) {
    auto onDropped = std::move(entry.OnDropped);
    onDropped();
  }
}

FrameLoop& FrameLoop::Main() {
  static FrameLoop loop(Clock::Default(), TaskScheduler::Main());
  return loop;
}

FrameLoop::HandlerId FrameLoop::Add(EFramePhase phase, std::function<void()> handler, bool custom,
                                    std::function<void()> onDropped) {
  if (!handler) throw std::invalid_argument("FrameLoop: empty handler");
  auto entry = std::make_unique<Entry>();
  // Ids are unique across all phases and start at 1, so 0 can stand for no handler.
  entry->Id = _nextId++;
  entry->Handler = std::move(handler);
  entry->Custom = custom;
  entry->OnDropped = std::move(onDropped);
  const HandlerId id = entry->Id;
  _entries[static_cast<int>(phase)].push_back(std::move(entry));
  return id;
}

FrameLoop::HandlerId FrameLoop::AddHandler(EFramePhase phase, std::function<void()> handler) {
  return Add(phase, std::move(handler), false, {});
}

FrameLoop::HandlerId FrameLoop::AddLoopSystem(EFramePhase phase, std::function<void()> handler,
                                              std::function<void()> onDropped) {
  return Add(phase, std::move(handler), true, std::move(onDropped));
}

// Unlike Drop, this leaves OnDropped uncalled, since the caller already knows. An unknown or
// already removed id changes nothing.
void FrameLoop::Remove(HandlerId id) {
  for (auto& entries : _entries) {
    for (auto& entry : entries) {
      if (entry->Id == id && !entry->Removed) {
        entry->Removed = true;
        _needsCompact = true;
      }
    }
  }
  // During a frame the erasing waits for the end of RunFrame: doing it now would shift the entries
  // RunPhase is indexing and could destroy the handler that is running.
  if (_running == 0) Compact();
}

void FrameLoop::RestoreDefaultLoop() {
  for (auto& entries : _entries) {
    for (auto& entry : entries) {
      if (entry->Custom) Drop(*entry);
    }
  }
  if (_running == 0) Compact();
}

void FrameLoop::ClearHandlers() {
  for (auto& entries : _entries) {
    for (auto& entry : entries) Drop(*entry);
  }
  if (_running == 0) Compact();
}

std::size_t FrameLoop::HandlerCount(EFramePhase phase) const {
  const auto& entries = _entries[static_cast<int>(phase)];
  return static_cast<std::size_t>(
      std::count_if(entries.begin(), entries.end(), [](const auto& entry) { return !entry->Removed; }));
}

bool FrameLoop::Contains(HandlerId id) const {
  for (const auto& entries : _entries) {
    for (const auto& entry : entries) {
      if (entry->Id == id) return !entry->Removed;
    }
  }
  return false;
}

void FrameLoop::Compact() {
  if (!_needsCompact) return;
  for (auto& entries : _entries) {
    std::erase_if(entries, [](const auto& entry) { return entry->Removed; });
  }
  _needsCompact = false;
}

void FrameLoop::RunPhase(EFramePhase phase) {
  _scheduler->EnterPhase(phase);
  _scheduler->DrainPhase(phase);
  auto& entries = _entries[static_cast<int>(phase)];
  // Indexing with a fresh size each turn survives handlers that add entries and make the vector
  // reallocate. An entry added to the phase being run therefore still runs in this frame.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Entry& entry = *entries[i];
    if (entry.Removed) continue;
    try {
      entry.Handler();
    } catch (...) {
      ReportUnhandledError(std::current_exception());
    }
  }
  _scheduler->DrainPhase(phase);
  _scheduler->LeavePhase();
}

void FrameLoop::RunFrame() {
  _clock->BeginFrame();
  // Must follow the clock's BeginFrame, so that the scheduler gets the times of this frame and not
  // of the last.
  _scheduler->BeginFrame(_clock->Time(), _clock->UnscaledTime());
  // While this is above zero, removals only mark entries.
  ++_running;
  for (int phase = 0; phase < FramePhaseCount; ++phase) RunPhase(static_cast<EFramePhase>(phase));
  --_running;
  Compact();
}

void FrameLoop::StepFrame(double realSeconds) {
  _clock->AdvanceRealTime(realSeconds);
  RunFrame();
}

double FrameLoop::FrameStepSeconds() const {
  return 1.0 / (_targetFrameRate > 0 ? _targetFrameRate : SteppedFallbackFrameRate);
}

void FrameLoop::Run(const std::function<bool()>& keepRunning) {
  // The clock source is looked at once, so switching it inside the loop does not change how this
  // call of Run paces.
  if (_clock->Source() == Clock::ESource::Manual) {
    while (keepRunning()) {
      // Read every frame: the game changes its target rate as it goes.
      _clock->AdvanceRealTime(FrameStepSeconds());
      RunFrame();
      LogOutput::Flush();
    }
    return;
  }
  WallClock& wall = _clock->Wall();
  // An absolute deadline, moved on by one step per frame, so the work of a frame shortens its
  // sleep. At 30 frames per second the step is 33,333,333 ns, and a frame that took 10 ms sleeps
  // about 23.3 ms.
  auto next = wall.SteadyNow();
  while (keepRunning()) {
    RunFrame();
    LogOutput::Flush();  // a frame's log lines reach the log by its end, however quiet the frames after
    if (_targetFrameRate > 0) {
      next += std::chrono::nanoseconds(1'000'000'000LL / _targetFrameRate);
      const auto now = wall.SteadyNow();
      if (next > now) {
        wall.SleepUntil(next);
      } else {
        // After a 100 ms frame at 30 per second, the deadline moves from 33.3 to 100 ms, and the
        // next one is 133.3 ms. This also renews a deadline left standing while there was no
        // target rate.
        next = now;  // behind: do not try to catch up with a burst of frames
      }
    }
  }
}

}  // namespace Platform
