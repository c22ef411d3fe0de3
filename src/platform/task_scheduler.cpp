// Main-loop scheduler: ready queues per phase, next-frame queues, timer heaps and the live task registry.
// Main thread only.
#include "platform/task_scheduler.h"

#include <algorithm>
#include <string>

#include "platform/error_hook.h"
#include "platform/task.h"

namespace Platform {

namespace {

// Keeps suspended coroutine handles in queues and resumes them phase by phase as the frame loop
// asks. BeginFrame stores both clocks, then moves next-frame entries and due timers into the ready
// queues, which DrainPhase works off. A timer is a heap entry plus a reusable slot, matched by a
// generation number, so canceling needs no heap search. Task frames are linked in a list through
// their promises, which lets Reset destroy those that never finished.
ErrorHook& UnobservedErrors() {
  static ErrorHook hook("Unobserved task error");
  return hook;
}

bool Later(const auto& a, const auto& b) {  // min-heap order for std::push_heap
  // The standard heap keeps the greatest element in front, so the later timer must compare as
  // less. Equal due times fall back to the sequence, so those timers fire in the order they were
  // added.
  return a.Due != b.Due ? a.Due > b.Due : a.Sequence > b.Sequence;
}

// Frame deltas are summed in doubles; a sub-microsecond tolerance keeps an exact-looking due time (1.5 s
// after twelve steps of 0.125 s) from slipping a frame through rounding.
constexpr double DueTolerance = 1e-9;

}  // namespace

void SetUnobservedTaskErrorHandler(UnobservedTaskErrorHandler handler) {
  UnobservedErrors().Set(std::move(handler));
}

void ReportUnobservedTaskError(std::exception_ptr error) noexcept {
  UnobservedErrors().Report(error);
}

TaskScheduler::TaskScheduler() {
  for (auto& queue : _ready) queue.reserve(64);
  for (auto& queue : _nextFrame) queue.reserve(64);
}

TaskScheduler::~TaskScheduler() {
  Reset();
}

TaskScheduler& TaskScheduler::Main() {
  static TaskScheduler scheduler;
  return scheduler;
}

void TaskScheduler::BeginFrame(double gameTime, double realTime) {
  _gameTime = gameTime;
  _realTime = realTime;
  for (int p = 0; p < FramePhaseCount; ++p) {
    auto& next = _nextFrame[p];
    if (next.empty()) continue;
    // Appended behind handles already waiting for this phase, and ahead of the timers fired below.
    _ready[p].insert(_ready[p].end(), next.begin(), next.end());
    next.clear();
  }
  FireDue(_gameTimers, gameTime);
  FireDue(_realTimers, realTime);
}

void TaskScheduler::FireDue(std::vector<TimerEntry>& heap, double now) {
  // With a due time of 1.5 and a clock of 1.4999999995, the tolerance lifts the right side to
  // 1.5000000005 and the timer fires in this frame.
  while (!heap.empty() && heap.front().Due <= now + DueTolerance) {
    std::pop_heap(heap.begin(), heap.end(),
                  [](const TimerEntry& a, const TimerEntry& b) { return Later(a, b); });
    const TimerEntry entry = heap.back();
    heap.pop_back();
    TimerSlot& slot = _slots[entry.Slot];
    // A canceled timer leaves its entry in the heap. If it held generation 5, canceling raised the
    // slot to 6, so the entry is skipped even when a new timer already uses the slot.
    if (!slot.Active || slot.Generation != entry.Generation) continue;  // canceled
    slot.Active = false;
    ++slot.Generation;
    _freeSlots.push_back(entry.Slot);
    --_activeTimers;
    _ready[static_cast<int>(slot.Phase)].push_back({slot.Handle});
  }
}

void TaskScheduler::EnterPhase(EFramePhase phase) {
  _currentPhase = phase;
  _inPhase = true;
}

void TaskScheduler::LeavePhase() {
  _inPhase = false;
}

void TaskScheduler::RunUpdateFrame(double gameTime, double realTime) {
  BeginFrame(gameTime, realTime);
  // Entered before the drain, so that tasks completing during it post their waiters to the phase
  // being drained.
  EnterPhase(EFramePhase::Update);
  DrainPhase(EFramePhase::Update);
  LeavePhase();
}

void TaskScheduler::DrainPhase(EFramePhase phase) {
  auto& queue = _ready[static_cast<int>(phase)];
  // Index loop: resumed code may append to this queue; those entries run in this drain too.
  for (std::size_t i = 0; i < queue.size(); ++i) {
    // Copied out because the resumed code may append to the queue and move its storage. Waits for
    // the next frame go to _nextFrame, so a loop that awaits NextFrame does not prolong this
    // drain.
    const auto handle = queue[i].Handle;
    handle.resume();  // task promises keep their own errors; nothing escapes a resume
  }
  queue.clear();
}

void TaskScheduler::Reset() {
  const auto clearQueues = [this] {
    for (auto& queue : _ready) queue.clear();
    for (auto& queue : _nextFrame) queue.clear();
  };
  clearQueues();
  _gameTimers.clear();
  _realTimers.clear();
  for (auto& slot : _slots) {
    // Ids handed out earlier stay invalid even after their slot is used again.
    if (slot.Active) ++slot.Generation;
    slot.Active = false;
  }
  // Rebuilt from nothing so that each slot is listed exactly once, whether it was free or active
  // before.
  _freeSlots.clear();
  for (std::uint32_t i = 0; i < _slots.size(); ++i) _freeSlots.push_back(i);
  _activeTimers = 0;
  // Destroying a frame runs its destructors, which may complete sources or free other frames.
  while (_liveHead != nullptr) {
    // The promise lives inside the frame, so it is unlinked before the destroy. The head is read
    // afresh on each pass because a destructor may have removed other frames from the list.
    auto frame = _liveHead->Frame;
    Untrack(_liveHead);
    frame.destroy();
  }
  // Sources completed by those destructors may have posted handles of frames that are now gone;
  // this second clearing drops them.
  clearQueues();
  _inPhase = false;
  _gameTime = 0;
  _realTime = 0;
}

void TaskScheduler::Post(std::coroutine_handle<> handle, EFramePhase phase) {
  _ready[static_cast<int>(phase)].push_back({handle});
}

void TaskScheduler::PostNextFrame(std::coroutine_handle<> handle, EFramePhase phase) {
  _nextFrame[static_cast<int>(phase)].push_back({handle});
}

TaskScheduler::TimerId TaskScheduler::AddTimer(double dueTime, EDelayType type,
                                               std::coroutine_handle<> handle, EFramePhase phase) {
  std::uint32_t index;
  if (!_freeSlots.empty()) {
    index = _freeSlots.back();
    _freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(_slots.size());
    _slots.emplace_back();
  }
  // Taken only after the vector has grown, since growth may move the slots.
  TimerSlot& slot = _slots[index];
  slot.Handle = handle;
  slot.Phase = phase;
  slot.Active = true;
  ++_activeTimers;
  auto& heap = type == EDelayType::GameTime ? _gameTimers : _realTimers;
  // The generation is copied unchanged; it rises when the timer fires, is canceled or is reset,
  // which is what makes old entries and ids stop matching.
  heap.push_back({dueTime, _timerSequence++, index, slot.Generation});
  std::push_heap(heap.begin(), heap.end(),
                 [](const TimerEntry& a, const TimerEntry& b) { return Later(a, b); });
  return {index, slot.Generation};
}

bool TaskScheduler::CancelTimer(TimerId id) {
  if (id.Slot >= _slots.size()) return false;
  TimerSlot& slot = _slots[id.Slot];
  // False means the timer already fired or was canceled, or the slot now belongs to another timer.
  // TimerAwaiter relies on this answer to avoid posting its handle twice.
  if (!slot.Active || slot.Generation != id.Generation) return false;
  slot.Active = false;
  ++slot.Generation;
  _freeSlots.push_back(id.Slot);
  --_activeTimers;
  return true;
}

void TaskScheduler::Track(Detail::TaskPromiseBase* promise) {
  promise->Prev = nullptr;
  // New promises go to the front, so Reset destroys the newest frames first.
  promise->Next = _liveHead;
  if (_liveHead) _liveHead->Prev = promise;
  _liveHead = promise;
  promise->Tracked = true;
  ++_liveCount;
}

void TaskScheduler::Untrack(Detail::TaskPromiseBase* promise) {
  if (!promise->Tracked) return;
  if (promise->Prev) promise->Prev->Next = promise->Next;
  if (promise->Next) promise->Next->Prev = promise->Prev;
  if (_liveHead == promise) _liveHead = promise->Next;
  promise->Prev = promise->Next = nullptr;
  promise->Tracked = false;
  --_liveCount;
}

}  // namespace Platform
