// Task states, cancellation, timers and the frame awaiters built on the main-loop scheduler.
// Main thread only.
#include "platform/task.h"

#include <algorithm>

namespace Platform {

// [SECTION] Cancellation

void Detail::CancellationState::Cancel() {
  if (Canceled) return;
  Canceled = true;
  // The list is moved out before the walk, so a callback that registers or disposes something
  // changes the member and not the list being iterated. The flag is already set, so a nested
  // Cancel returns at once.
  auto callbacks = std::move(Callbacks);
  Callbacks.clear();
  for (auto& [id, callback] : callbacks) {
    try {
      callback();
    } catch (...) {
      ReportUnobservedTaskError(std::current_exception());
    }
  }
}

void Detail::CancellationState::Unregister(std::uint64_t id) {
  auto it =
      std::find_if(Callbacks.begin(), Callbacks.end(), [id](const auto& entry) { return entry.first == id; });
  if (it != Callbacks.end()) Callbacks.erase(it);
}

void CancellationRegistration::Dispose() {
  // Ids start at 1, so 0 marks an empty or already disposed registration and makes a repeated call
  // harmless. The weak pointer does not keep the state alive; once it is gone there is nothing to
  // remove.
  if (_id == 0) return;
  if (auto state = _state.lock()) state->Unregister(_id);
  _id = 0;
  _state.reset();
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
  if (!_state) return {};
  if (_state->Canceled) {
    callback();
    return {};
  }
  const std::uint64_t id = _state->NextId++;
  _state->Callbacks.emplace_back(id, std::move(callback));
  return CancellationRegistration(_state, id);
}

// [SECTION] Task state

Detail::TaskStateBase::~TaskStateBase() {
  if (_status == ETaskStatus::Faulted && !_observed) ReportUnobservedTaskError(_error);
}

void Detail::TaskStateBase::AddWaiter(std::coroutine_handle<> handle) {
  // The first waiter sits in its own field, so the usual single awaiter needs no vector
  // allocation. If that field was emptied by RemoveWaiter, the next waiter takes it and is posted
  // ahead of older ones in _moreWaiters.
  if (!_firstWaiter) {
    _firstWaiter = handle;
  } else {
    _moreWaiters.push_back(handle);
  }
}

void Detail::TaskStateBase::RemoveWaiter(std::coroutine_handle<> handle) {
  if (_firstWaiter == handle) {
    _firstWaiter = {};
    return;
  }
  auto it = std::find(_moreWaiters.begin(), _moreWaiters.end(), handle);
  if (it != _moreWaiters.end()) _moreWaiters.erase(it);
}

bool Detail::TaskStateBase::TrySetException(std::exception_ptr error) {
  if (!BeginComplete()) return false;
  ETaskStatus status = ETaskStatus::Faulted;
  try {
    // An exception_ptr reveals its type only by being thrown, so it is rethrown here just to tell
    // a cancellation from a failure.
    std::rethrow_exception(error);
  } catch (const OperationCanceledException&) {
    status = ETaskStatus::Canceled;
  } catch (...) {
  }
  // Stored for both outcomes and before the waiters are posted, because RethrowIfFailed throws it
  // for Faulted and Canceled alike.
  _error = std::move(error);
  FinishComplete(status);
  return true;
}

bool Detail::TaskStateBase::TrySetCanceled() {
  if (!BeginComplete()) return false;
  _error = std::make_exception_ptr(OperationCanceledException());
  FinishComplete(ETaskStatus::Canceled);
  return true;
}

void Detail::TaskStateBase::RethrowIfFailed() {
  _observed = true;
  if (_status == ETaskStatus::Faulted || _status == ETaskStatus::Canceled) std::rethrow_exception(_error);
}

void Detail::TaskStateBase::FinishComplete(ETaskStatus status) {
  _status = status;
  // Continuations go to the phase running now, so they run in this drain when completed inside one.
  auto& scheduler = TaskScheduler::Main();
  const EFramePhase phase = scheduler.CurrentPhase();
  if (_firstWaiter) scheduler.Post(std::exchange(_firstWaiter, {}), phase);
  for (auto handle : _moreWaiters) scheduler.Post(handle, phase);
  _moreWaiters.clear();
}

// [SECTION] Promise registry

void Detail::TaskPromiseBase::TrackFrame(std::coroutine_handle<> frame) {
  // Runs from get_return_object, before the task body starts, so the frame is registered even when
  // the body finishes without suspending.
  Frame = frame;
  TaskScheduler::Main().Track(this);
}

Detail::TaskPromiseBase::~TaskPromiseBase() {
  // Reset untracks a promise before destroying its frame, so the flag is already false on that
  // path.
  if (Tracked) TaskScheduler::Main().Untrack(this);
}

// [SECTION] Timers

Detail::TimerAwaiter::~TimerAwaiter() {
  // Frame destroyed while waiting (scheduler reset): drop the timer so it never resumes a dead frame.
  if (_pending) TaskScheduler::Main().CancelTimer(_timer);
}

void Detail::TimerAwaiter::await_suspend(std::coroutine_handle<> handle) {
  auto& scheduler = TaskScheduler::Main();
  _handle = handle;
  // The timer and _pending are set before Register, which runs the callback at once on a canceled
  // token and needs both.
  _timer = scheduler.AddTimer(_due, _type, handle, _phase);
  _pending = true;
  if (_token.CanBeCanceled()) {
    _registration = _token.Register([this] {
      // CancelTimer answers false once the timer has fired. The handle is then already in a ready
      // queue, and posting it again would resume the coroutine twice.
      if (_pending && TaskScheduler::Main().CancelTimer(_timer)) {
        _pending = false;
        _canceled = true;
        TaskScheduler::Main().Post(_handle, _phase);
      }
    });
  }
}

void Detail::TimerAwaiter::await_resume() {
  _pending = false;
  _registration.Dispose();
  // The token is asked as well as the flag: await_ready skips suspension on a canceled token, and
  // a cancellation may also arrive after the timer fired but before this resume.
  if (_canceled || _token.IsCancellationRequested()) throw OperationCanceledException();
}

Task<void> Delay(double seconds, EDelayType type, CancellationToken token, EFramePhase phase) {
  // This is a coroutine, so the exception ends up in the returned task instead of leaving the
  // call. NaN needs its own test because it would fail the comparison with 0 below.
  if (std::isnan(seconds)) throw std::invalid_argument("Delay: seconds is NaN");
  token.ThrowIfCancellationRequested();
  if (seconds <= 0) co_return;
  auto& scheduler = TaskScheduler::Main();
  const double now = type == EDelayType::GameTime ? scheduler.GameTime() : scheduler.RealTime();
  // The due time counts from the clock value of the current frame: at game time 2.0, a delay of
  // 1.5 is due at 3.5.
  co_await Detail::TimerAwaiter(now + seconds, type, phase, std::move(token));
}

Task<void> WaitUntil(std::function<bool()> predicate, CancellationToken token, EFramePhase phase) {
  if (!predicate) throw std::invalid_argument("WaitUntil: predicate is empty");
  while (true) {
    // The token is polled, not registered with, so a cancellation is noticed at the next check,
    // where it wins over a predicate that holds.
    token.ThrowIfCancellationRequested();
    if (predicate()) co_return;
    co_await NextFrame(phase);
  }
}

Task<void> WhenAll(std::vector<Task<void>> tasks) {
  std::exception_ptr firstError;
  bool canceled = false;
  // Each error is caught inside the loop so that the remaining tasks are still awaited and
  // observed. With a canceled task followed by failures A and B, A is rethrown. An empty list
  // completes at once.
  for (auto& task : tasks) {
    try {
      co_await task;
    } catch (const OperationCanceledException&) {
      canceled = true;
    } catch (...) {
      if (!firstError) firstError = std::current_exception();
    }
  }
  if (firstError) std::rethrow_exception(firstError);
  if (canceled) throw OperationCanceledException();
}

}  // namespace Platform
