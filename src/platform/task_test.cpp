// Tests of awaitable tasks: delays on game and real time, phases, errors, cancellation, when-all.
#include "platform/task.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/frame_loop.h"

namespace Platform {
namespace {

// Drives task coroutines by stepping a frame loop by hand, so the outcome depends on the step
// sizes passed in and not on wall time. A typical test starts a coroutine, which runs up to its
// first suspension, then steps frames and reads the task's state. The default clock and the main
// scheduler are shared by the whole process, so the fixture resets both before and after a test.
// Errors that no one observed are collected as strings in the fixture, where tests can compare
// them.
class TaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::ResetDefault();
    TaskScheduler::Main().Reset();
    // The handler captures this fixture, so it must be replaced before the fixture is destroyed;
    // TearDown does that.
    SetUnobservedTaskErrorHandler([this](std::exception_ptr error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        unobserved.push_back(e.what());
      }
    });
  }
  void TearDown() override {
    // Suspended frames are destroyed first, while the handler and the vector it writes to still
    // exist.
    TaskScheduler::Main().Reset();
    SetUnobservedTaskErrorHandler({});
    Clock::ResetDefault();
  }
  // A loop of its own so other tests' handlers never run here.
  FrameLoop loop{Clock::Default()};
  std::vector<std::string> unobserved;
};

// Writes the clock's frame number through a reference on resumption, so the caller's variable must
// outlive the coroutine.
Task<void> AwaitDelay(double seconds, EDelayType type, int& frameDone, FrameLoop& loop) {
  co_await Delay(seconds, type);
  frameDone = static_cast<int>(loop.GetClock().FrameCount());
}

TEST_F(TaskTest, DelayCountsGameTimeUnderTimeScaleAndRealTimeWithoutIt) {
  struct Case {
    EDelayType Type;
    double Seconds;
    int ExpectedFrame;  // frames of 0.25 s real time at time scale 0.5
  };
  // At scale 0.5 a 0.25 s step adds 0.125 s of game time, so 1.5 s game takes 12 frames, while 1.5
  // s real takes 1.5 / 0.25 = 6. These values are exact in binary, so accumulated rounding cannot
  // shift the due frame by one.
  const Case cases[] = {
      {EDelayType::GameTime, 1.5, 12},  // 1.5 s game = 3 s real
      {EDelayType::Realtime, 1.5, 6},   // scale ignored
      {EDelayType::GameTime, 0.125, 1},
  };
  for (const auto& c : cases) {
    // Expected frames are counted from 1 in each case, so the clock must restart here, and the
    // scheduler's times with it.
    Clock::ResetDefault();
    TaskScheduler::Main().Reset();
    Clock::Default().SetTimeScale(0.5f);
    int frameDone = -1;
    auto task = AwaitDelay(c.Seconds, c.Type, frameDone, loop);
    // The limit of 20 lies above the largest expected frame, 12, so a delay that never ends fails
    // the checks below and does not hang the test.
    for (int frame = 1; frame <= 20 && !task.IsCompleted(); ++frame) loop.StepFrame(0.25);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(frameDone, c.ExpectedFrame) << "delay " << c.Seconds << " type " << static_cast<int>(c.Type);
  }
}

TEST_F(TaskTest, NonPositiveDelayCompletesAtOnceAndNaNFails) {
  EXPECT_TRUE(Delay(0).IsCompletedSuccessfully());
  EXPECT_TRUE(Delay(-1).IsCompletedSuccessfully());
  // NaN compares false with every number, so a plain "not positive" test would not catch it. The
  // error is stored in the task and surfaces at GetResult, not at the call to Delay.
  auto nan = Delay(std::nan(""));
  ASSERT_TRUE(nan.IsFaulted());
  EXPECT_THROW(nan.GetResult(), std::invalid_argument);
}

Task<void> RecordPhases(std::vector<EFramePhase>& seen) {
  co_await Delay(0.1, EDelayType::GameTime, {}, EFramePhase::LateUpdate);
  seen.push_back(TaskScheduler::Main().CurrentPhase());
  co_await NextFrame(EFramePhase::EndOfFrame);
  seen.push_back(TaskScheduler::Main().CurrentPhase());
  // WorldsSimulation comes before EndOfFrame in the phase order, so it has already passed in this
  // frame and the switch lands in the next one.
  co_await SwitchTo(EFramePhase::WorldsSimulation);
  seen.push_back(TaskScheduler::Main().CurrentPhase());
}

TEST_F(TaskTest, ContinuationsRunOnTheLoopAtTheAskedPhase) {
  std::vector<EFramePhase> seen;
  auto task = RecordPhases(seen);
  // The 0.1 s delay is shorter than the 0.2 s step, so it is due in the first frame.
  loop.StepFrame(0.2);  // delay due: LateUpdate of frame 1
  ASSERT_EQ(seen.size(), 1u);
  loop.StepFrame(0.2);  // EndOfFrame of frame 2, then WorldsSimulation of frame 3
  ASSERT_EQ(seen.size(), 2u);
  loop.StepFrame(0.2);
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(seen, (std::vector<EFramePhase>{EFramePhase::LateUpdate, EFramePhase::EndOfFrame,
                                            EFramePhase::WorldsSimulation}));
}

// The source task is a by-value parameter and so lives in the coroutine frame, which keeps it
// valid while this coroutine is suspended.
Task<int> AddOne(Task<int> source) {
  co_return co_await source + 1;
}

TEST_F(TaskTest, CompletionSourceResumesAwaitersOnTheLoopNotInline) {
  TaskCompletionSource<int> source;
  auto task = AddOne(source.Task());
  source.SetResult(41);
  EXPECT_FALSE(task.IsCompleted()) << "continuation must wait for the frame loop";
  loop.StepFrame(0.1);
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(task.GetResult(), 42);
  // A source completes only once: SetResult throws on a second attempt, while TrySetResult reports
  // it by returning false.
  EXPECT_THROW(source.SetResult(1), std::logic_error);
  EXPECT_FALSE(source.TrySetResult(1));
}

// The text is taken by value because it is read after the suspension, when a caller's temporary
// would be gone. Waiting a frame first makes the failure happen after the caller has stored or
// dropped the task.
Task<void> Fail(std::string text) {
  co_await NextFrame();
  throw std::runtime_error(text);
}
Task<std::string> Catch(Task<void> inner) {
  try {
    co_await inner;
  } catch (const std::exception& e) {
    co_return std::string(e.what());
  }
  co_return std::string("none");
}

TEST_F(TaskTest, FailureReachesTheAwaiterAndUnobservedFailuresAreReportedOnce) {
  auto caught = Catch(Fail("observed"));
  { auto dropped = Fail("unobserved"); }  // nobody keeps or awaits it
  loop.StepFrame(0.1);
  // The second frame leaves room for the awaiter to resume after the failure, and would also
  // expose a repeated report.
  loop.StepFrame(0.1);
  ASSERT_TRUE(caught.IsCompleted());
  EXPECT_EQ(caught.GetResult(), "observed");
  EXPECT_EQ(unobserved, std::vector<std::string>{"unobserved"});
}

TEST_F(TaskTest, CancellationEndsADelayEarlyWithoutReportingAnError) {
  CancellationTokenSource cts;
  auto task = Delay(10, EDelayType::Realtime, cts.Token());
  loop.StepFrame(0.1);
  EXPECT_EQ(TaskScheduler::Main().PendingTimerCount(), 1u);
  cts.Cancel();
  // Cancel removes the timer at once, before another frame runs; the task's own state is checked
  // only after the next step.
  EXPECT_EQ(TaskScheduler::Main().PendingTimerCount(), 0u);
  loop.StepFrame(0.1);
  ASSERT_TRUE(task.IsCanceled());
  EXPECT_THROW(task.GetResult(), OperationCanceledException);
  // Already-canceled token: fails at once.
  EXPECT_TRUE(Delay(1, EDelayType::GameTime, cts.Token()).IsCanceled());
  // The already-canceled delay above was dropped without reading its result, so an empty list
  // shows that cancellation does not count as an unobserved error.
  EXPECT_TRUE(unobserved.empty());
}

TEST_F(TaskTest, WaitUntilCompletesOnTheFirstFrameThePredicateHoldsAndHonoursCancellation) {
  int value = 0;
  auto task = WaitUntil([&value] { return value >= 3; });
  CancellationTokenSource cts;
  auto never = WaitUntil([] { return false; }, cts.Token());
  // Two steps bring the value to 2, one short of the predicate's 3, so the third increment decides
  // the frame.
  for (int i = 0; i < 2; ++i) {
    ++value;
    loop.StepFrame(0.1);
  }
  EXPECT_FALSE(task.IsCompleted());
  ++value;
  loop.StepFrame(0.1);
  EXPECT_TRUE(task.IsCompletedSuccessfully());
  cts.Cancel();
  loop.StepFrame(0.1);
  EXPECT_TRUE(never.IsCanceled());
}

TEST_F(TaskTest, WhenAllWaitsForEveryTaskAndRethrowsTheFirstFailure) {
  TaskCompletionSource<int> a, b;
  auto all = WhenAll(std::vector<Task<int>>{a.Task(), b.Task()});
  // The second task completes first, yet the result is {1, 2}: results follow the input order, not
  // the order of completion.
  b.SetResult(2);
  loop.StepFrame(0.1);
  EXPECT_FALSE(all.IsCompleted());
  a.SetResult(1);
  loop.StepFrame(0.1);
  ASSERT_TRUE(all.IsCompletedSuccessfully());
  EXPECT_EQ(all.GetResult(), (std::vector<int>{1, 2}));

  TaskCompletionSource<void> c, d, e;
  auto failing = WhenAll(std::vector<Task<void>>{c.Task(), d.Task(), e.Task()});
  // The third task fails before the second, but "second" is expected below: the first failure is
  // chosen by position in the list, not by time.
  e.SetException(std::make_exception_ptr(std::runtime_error("third")));
  d.SetException(std::make_exception_ptr(std::runtime_error("second")));
  c.SetResult();
  loop.StepFrame(0.1);
  ASSERT_TRUE(failing.IsFaulted());
  try {
    failing.GetResult();
    FAIL();
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "second");
  }
  EXPECT_TRUE(unobserved.empty()) << "when-all observes every failure";
}

Task<std::unique_ptr<int>> MakeBox(int value) {
  co_await NextFrame();
  co_return std::make_unique<int>(value);
}
Task<int> Unbox() {
  // A unique_ptr cannot be copied, so this compiles only if awaiting moves the result out of the
  // task.
  auto box = co_await MakeBox(7);
  co_return *box;
}

TEST_F(TaskTest, MoveOnlyResultsPassThroughAwait) {
  auto task = Unbox();
  loop.StepFrame(0.1);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult(), 7);
}

// The source is copied into the coroutine frame, so destroying the frame while it is suspended
// also destroys this copy.
Task<void> WaitForever(TaskCompletionSource<void> source) {
  co_await source.Task();
}

TEST_F(TaskTest, ResetDestroysSuspendedTasksAndLeavesSourcesSafeToComplete) {
  TaskCompletionSource<void> source;
  auto waiting = WaitForever(source);
  auto delayed = Delay(100);
  // Only a lower bound is checked, so the test does not depend on how many frames the helpers
  // create internally.
  EXPECT_GE(TaskScheduler::Main().LiveTaskCount(), 2u);
  TaskScheduler::Main().Reset();
  EXPECT_EQ(TaskScheduler::Main().LiveTaskCount(), 0u);
  EXPECT_EQ(TaskScheduler::Main().PendingTimerCount(), 0u);
  source.SetResult();  // the destroyed waiter left the source's waiters
  loop.StepFrame(0.1);
  // The task object outlives its destroyed frame and can still be queried; it stays incomplete,
  // since nothing is left to resume.
  EXPECT_FALSE(waiting.IsCompleted());
}

}  // namespace
}  // namespace Platform
