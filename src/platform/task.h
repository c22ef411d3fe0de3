// Awaitable tasks on C++20 coroutines: Task<T>, completion sources, cancellation tokens, delays on game and
// real time, next-frame and condition waits, when-all. Main thread only; every continuation is resumed by
// the frame loop through TaskScheduler::Main(), never inline from the code that completes a task.
//
// Semantics:
// - A task function starts at once and runs until its first suspension (eager, like the rest of the game
//   code expects). Task<T> is a shared handle to the result; copies see the same task.
// - Awaiting a finished task goes on at once. Otherwise the awaiter resumes in the phase that is running
//   when the task completes (Update when it completes between phases); Delay, NextFrame, WaitUntil and
//   SwitchTo resume at the phase they are asked for.
// - A failing task's error is rethrown to whoever awaits it or calls GetResult. A failure nobody observed
//   goes to the unobserved-error handler when the last handle drops. Cancellation is not a failure there.
// - Task frames are owned by the scheduler: a task finishes and frees itself, or lives until
//   TaskScheduler::Reset (quit, end of a test). Abandoned waits end through a CancellationToken.
#pragma once

#include <cmath>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/task_scheduler.h"

namespace Platform {

// Thrown into a task that was canceled; awaiting a canceled task rethrows it.
class OperationCanceledException : public std::runtime_error {
 public:
  OperationCanceledException() : std::runtime_error("The operation was canceled.") {}
};

// [SECTION] Cancellation

namespace Detail {
class CancellationState {
 public:
  bool Canceled = false;
  std::uint64_t NextId = 1;
  std::vector<std::pair<std::uint64_t, std::function<void()>>> Callbacks;
  void Cancel();
  void Unregister(std::uint64_t id);
};
}  // namespace Detail

// Removes its callback from the token when disposed or destroyed. Move-only.
class CancellationRegistration {
 public:
  CancellationRegistration() = default;
  CancellationRegistration(std::weak_ptr<Detail::CancellationState> state, std::uint64_t id)
      : _state(std::move(state)), _id(id) {}
  CancellationRegistration(CancellationRegistration&& other) noexcept
      : _state(std::move(other._state)), _id(std::exchange(other._id, 0)) {}
  CancellationRegistration& operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
      Dispose();
      _state = std::move(other._state);
      _id = std::exchange(other._id, 0);
    }
    return *this;
  }
  CancellationRegistration(const CancellationRegistration&) = delete;
  CancellationRegistration& operator=(const CancellationRegistration&) = delete;
  ~CancellationRegistration() { Dispose(); }
  void Dispose();

 private:
  std::weak_ptr<Detail::CancellationState> _state;
  std::uint64_t _id = 0;
};

// A token that can be asked whether cancellation was requested; the default token never cancels.
class CancellationToken {
 public:
  CancellationToken() = default;
  explicit CancellationToken(std::shared_ptr<Detail::CancellationState> state) : _state(std::move(state)) {}
  static CancellationToken None() { return {}; }

  bool CanBeCanceled() const { return _state != nullptr; }
  bool IsCancellationRequested() const { return _state && _state->Canceled; }
  void ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException();
  }
  // Runs the callback when cancellation is requested (at once when it already was). The callback runs
  // inside Cancel(): it must not resume coroutines itself (post them instead).
  [[nodiscard]] CancellationRegistration Register(std::function<void()> callback) const;

 private:
  std::shared_ptr<Detail::CancellationState> _state;
};

class CancellationTokenSource {
 public:
  CancellationTokenSource() : _state(std::make_shared<Detail::CancellationState>()) {}
  CancellationToken Token() const { return CancellationToken(_state); }
  bool IsCancellationRequested() const { return _state->Canceled; }
  // Idempotent. Runs the registered callbacks in registration order; a throwing callback is reported to
  // the unobserved-error handler and the others still run.
  void Cancel() { _state->Cancel(); }

 private:
  std::shared_ptr<Detail::CancellationState> _state;
};

// [SECTION] Task state

template <class T>
class Task;

namespace Detail {

enum class ETaskStatus : std::uint8_t { Running, Succeeded, Faulted, Canceled };

class TaskStateBase {
 public:
  TaskStateBase() = default;
  TaskStateBase(const TaskStateBase&) = delete;
  TaskStateBase& operator=(const TaskStateBase&) = delete;
  ~TaskStateBase();

  ETaskStatus Status() const { return _status; }
  bool IsCompleted() const { return _status != ETaskStatus::Running; }
  void AddWaiter(std::coroutine_handle<> handle);
  void RemoveWaiter(std::coroutine_handle<> handle);
  bool TrySetException(std::exception_ptr error);  // OperationCanceledException makes it Canceled
  bool TrySetCanceled();
  // Throws the stored error (marking it observed) when the task failed or was canceled.
  void RethrowIfFailed();
  std::exception_ptr Exception() {
    _observed = true;
    return _status == ETaskStatus::Faulted ? _error : nullptr;
  }

 protected:
  bool BeginComplete() { return _status == ETaskStatus::Running; }
  void FinishComplete(ETaskStatus status);

 private:
  ETaskStatus _status = ETaskStatus::Running;
  bool _observed = false;
  std::exception_ptr _error;
  std::coroutine_handle<> _firstWaiter;  // most tasks have exactly one awaiter
  std::vector<std::coroutine_handle<>> _moreWaiters;
};

template <class T>
class TaskState : public TaskStateBase {
 public:
  template <class U>
  bool TrySetResult(U&& value) {
    if (!BeginComplete()) return false;
    _value.emplace(std::forward<U>(value));
    FinishComplete(ETaskStatus::Succeeded);
    return true;
  }
  T& Value() { return *_value; }

 private:
  std::optional<T> _value;
};

template <>
class TaskState<void> : public TaskStateBase {
 public:
  bool TrySetResult() {
    if (!BeginComplete()) return false;
    FinishComplete(ETaskStatus::Succeeded);
    return true;
  }
};

// Registers the frame with the scheduler so Reset can destroy it; unregisters when the frame ends.
class TaskPromiseBase {
 public:
  TaskPromiseBase() = default;
  TaskPromiseBase(const TaskPromiseBase&) = delete;
  TaskPromiseBase& operator=(const TaskPromiseBase&) = delete;
  ~TaskPromiseBase();
  std::suspend_never initial_suspend() noexcept { return {}; }
  std::suspend_never final_suspend() noexcept { return {}; }

  std::coroutine_handle<> Frame;
  TaskPromiseBase* Prev = nullptr;
  TaskPromiseBase* Next = nullptr;
  bool Tracked = false;

 protected:
  void TrackFrame(std::coroutine_handle<> frame);
};

template <class T>
class TaskPromise : public TaskPromiseBase {
 public:
  Task<T> get_return_object();
  template <class U>
  void return_value(U&& value) {
    _state->TrySetResult(std::forward<U>(value));
  }
  void unhandled_exception() { _state->TrySetException(std::current_exception()); }

 private:
  std::shared_ptr<TaskState<T>> _state = std::make_shared<TaskState<T>>();
};

template <>
class TaskPromise<void> : public TaskPromiseBase {
 public:
  Task<void> get_return_object();
  void return_void() { _state->TrySetResult(); }
  void unhandled_exception() { _state->TrySetException(std::current_exception()); }

 private:
  std::shared_ptr<TaskState<void>> _state = std::make_shared<TaskState<void>>();
};

// Awaits a task state; removes itself from the waiters when its frame is destroyed while suspended.
template <class T, bool MoveOut>
class TaskAwaiter {
 public:
  explicit TaskAwaiter(std::shared_ptr<TaskState<T>> state) : _state(std::move(state)) {}
  TaskAwaiter(const TaskAwaiter&) = delete;
  TaskAwaiter& operator=(const TaskAwaiter&) = delete;
  ~TaskAwaiter() {
    if (_waiting) _state->RemoveWaiter(_waiting);
  }
  bool await_ready() const { return _state->IsCompleted(); }
  void await_suspend(std::coroutine_handle<> handle) {
    _waiting = handle;
    _state->AddWaiter(handle);
  }
  decltype(auto) await_resume() {
    _waiting = {};
    _state->RethrowIfFailed();
    if constexpr (std::is_void_v<T>) {
      return;
    } else if constexpr (MoveOut) {
      return std::move(_state->Value());
    } else {
      return T(_state->Value());
    }
  }

 private:
  std::shared_ptr<TaskState<T>> _state;
  std::coroutine_handle<> _waiting;
};

}  // namespace Detail

// [SECTION] Task

template <class T = void>
class [[nodiscard]] Task {
 public:
  using promise_type = Detail::TaskPromise<T>;
  using ValueType = T;

  Task() = default;  // no task: IsValid() is false
  explicit Task(std::shared_ptr<Detail::TaskState<T>> state) : _state(std::move(state)) {}

  template <class U = T>
  requires(!std::is_void_v<U>) static Task FromResult(U value) {
    auto state = std::make_shared<Detail::TaskState<T>>();
    state->TrySetResult(std::move(value));
    return Task(std::move(state));
  }
  static Task CompletedTask() requires std::is_void_v<T> {
    auto state = std::make_shared<Detail::TaskState<void>>();
    state->TrySetResult();
    return Task(std::move(state));
  }
  static Task FromException(std::exception_ptr error) {
    auto state = std::make_shared<Detail::TaskState<T>>();
    state->TrySetException(std::move(error));
    return Task(std::move(state));
  }
  static Task FromCanceled() {
    auto state = std::make_shared<Detail::TaskState<T>>();
    state->TrySetCanceled();
    return Task(std::move(state));
  }

  bool IsValid() const { return _state != nullptr; }
  bool IsCompleted() const { return _state->IsCompleted(); }
  bool IsCompletedSuccessfully() const { return _state->Status() == Detail::ETaskStatus::Succeeded; }
  bool IsFaulted() const { return _state->Status() == Detail::ETaskStatus::Faulted; }
  bool IsCanceled() const { return _state->Status() == Detail::ETaskStatus::Canceled; }
  // The failure, or null; reading it counts as observing it.
  std::exception_ptr Exception() const { return _state->Exception(); }

  // Result of a finished task; rethrows its error. Not finished: std::logic_error.
  decltype(auto) GetResult() const {
    if (!_state->IsCompleted()) throw std::logic_error("The task has not completed yet.");
    _state->RethrowIfFailed();
    if constexpr (!std::is_void_v<T>) return static_cast<T&>(_state->Value());
  }

  auto operator co_await() const& { return Detail::TaskAwaiter<T, false>(_state); }
  auto operator co_await() && { return Detail::TaskAwaiter<T, true>(std::move(_state)); }

 private:
  std::shared_ptr<Detail::TaskState<T>> _state;
};

template <class T>
Task<T> Detail::TaskPromise<T>::get_return_object() {
  TrackFrame(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
  return Task<T>(_state);
}
inline Task<void> Detail::TaskPromise<void>::get_return_object() {
  TrackFrame(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
  return Task<void>(_state);
}

// [SECTION] Completion source

// A task completed by hand. Completing twice with Set* is std::logic_error; the TrySet* forms answer false.
template <class T = void>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : _state(std::make_shared<Detail::TaskState<T>>()) {}
  Platform::Task<T> Task() const { return Platform::Task<T>(_state); }

  template <class U = T>
  requires(!std::is_void_v<U>) bool TrySetResult(U value) { return _state->TrySetResult(std::move(value)); }
  bool TrySetResult() requires std::is_void_v<T> { return _state->TrySetResult(); }
  template <class U = T>
  requires(!std::is_void_v<U>) void SetResult(U value) {
    if (!_state->TrySetResult(std::move(value))) ThrowCompleted();
  }
  void SetResult() requires std::is_void_v<T> {
    if (!_state->TrySetResult()) ThrowCompleted();
  }
  bool TrySetException(std::exception_ptr error) { return _state->TrySetException(std::move(error)); }
  void SetException(std::exception_ptr error) {
    if (!_state->TrySetException(std::move(error))) ThrowCompleted();
  }
  bool TrySetCanceled() { return _state->TrySetCanceled(); }
  void SetCanceled() {
    if (!_state->TrySetCanceled()) ThrowCompleted();
  }

 private:
  [[noreturn]] static void ThrowCompleted() {
    throw std::logic_error(
        "An attempt was made to transition a task to a final state when it had already completed.");
  }
  std::shared_ptr<Detail::TaskState<T>> _state;
};

// [SECTION] Frame awaiters

namespace Detail {

// Resumes at a phase of the next frame. Allocation-free: loops that wait a frame at a time may use it.
class NextFrameAwaiter {
 public:
  explicit NextFrameAwaiter(EFramePhase phase) : _phase(phase) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) { TaskScheduler::Main().PostNextFrame(handle, _phase); }
  void await_resume() const noexcept {}

 private:
  EFramePhase _phase;
};

// Resumes at a phase: this frame when the phase is still to come, else the next frame.
class SwitchToAwaiter {
 public:
  explicit SwitchToAwaiter(EFramePhase phase) : _phase(phase) {}
  bool await_ready() const noexcept {
    auto& s = TaskScheduler::Main();
    return s.InPhase() && s.CurrentPhase() == _phase;
  }
  void await_suspend(std::coroutine_handle<> handle) { TaskScheduler::Main().Post(handle, _phase); }
  void await_resume() const noexcept {}

 private:
  EFramePhase _phase;
};

// Waits for a timer of the scheduler; a cancellation resumes it early with OperationCanceledException.
class TimerAwaiter {
 public:
  TimerAwaiter(double dueTime, EDelayType type, EFramePhase phase, CancellationToken token)
      : _due(dueTime), _type(type), _phase(phase), _token(std::move(token)) {}
  TimerAwaiter(const TimerAwaiter&) = delete;
  TimerAwaiter& operator=(const TimerAwaiter&) = delete;
  ~TimerAwaiter();
  bool await_ready() const { return _token.IsCancellationRequested(); }
  void await_suspend(std::coroutine_handle<> handle);
  void await_resume();

 private:
  double _due;
  EDelayType _type;
  EFramePhase _phase;
  CancellationToken _token;
  CancellationRegistration _registration;
  TaskScheduler::TimerId _timer;
  std::coroutine_handle<> _handle;
  bool _pending = false;
  bool _canceled = false;
};

}  // namespace Detail

// Resumes at the given phase of the next frame.
inline Detail::NextFrameAwaiter NextFrame(EFramePhase phase = EFramePhase::Update) {
  return Detail::NextFrameAwaiter(phase);
}
// Resumes at the given phase (this frame when it is still to come).
inline Detail::SwitchToAwaiter SwitchTo(EFramePhase phase) {
  return Detail::SwitchToAwaiter(phase);
}

// Completes at the given phase of the first frame whose game time (or real time) is at least now +
// seconds; seconds <= 0 completes at once. NaN is std::invalid_argument. A cancellation ends it with
// OperationCanceledException at the next phase drain.
Task<void> Delay(double seconds, EDelayType type = EDelayType::GameTime, CancellationToken token = {},
                 EFramePhase phase = EFramePhase::Update);

// Completes once the predicate holds, checked now and then once per frame at the given phase.
Task<void> WaitUntil(std::function<bool()> predicate, CancellationToken token = {},
                     EFramePhase phase = EFramePhase::Update);

// Completes when every task has. Every failure is observed; the first failure in list order is rethrown,
// else a cancellation when any task was canceled.
Task<void> WhenAll(std::vector<Task<void>> tasks);

template <class T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
  std::exception_ptr firstError;
  bool canceled = false;
  std::vector<T> results;
  results.reserve(tasks.size());
  for (auto& task : tasks) {
    try {
      results.push_back(co_await task);
    } catch (const OperationCanceledException&) {
      canceled = true;
    } catch (...) {
      if (!firstError) firstError = std::current_exception();
    }
  }
  if (firstError) std::rethrow_exception(firstError);
  if (canceled) throw OperationCanceledException();
  co_return results;
}

}  // namespace Platform
