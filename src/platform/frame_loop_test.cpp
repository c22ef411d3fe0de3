// Tests of the frame loop: phase order, handler errors, removal during a frame, default-loop restore, and
// Run on a stepped (manual) clock and on a paced one over a fake wall clock.
#include "platform/frame_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ecs_system.h"
#include "platform/task.h"
#include "platform/wall_clock_fake_test.h"

namespace Platform {
namespace {

class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::ResetDefault();
    SetUnhandledErrorHandler([this](std::exception_ptr) { ++errors; });
  }
  void TearDown() override {
    SetUnhandledErrorHandler({});
    Clock::ResetDefault();
  }
  FrameLoop loop{Clock::Default()};
  int errors = 0;
};

TEST_F(FrameLoopTest, RunsPhasesInFixedOrderAndAdvancesTheClock) {
  std::vector<int> order;
  // Added in reverse to show the phase, not the adding order, decides.
  for (int p = FramePhaseCount - 1; p >= 0; --p) {
    loop.AddHandler(static_cast<EFramePhase>(p), [&order, p] { order.push_back(p); });
  }
  loop.StepFrame(0.05);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(loop.GetClock().FrameCount(), 1);
  EXPECT_FLOAT_EQ(loop.GetClock().DeltaTime(), 0.05f);
}

TEST_F(FrameLoopTest, LongFrameIsCappedAtTheMaximumStep) {
  loop.SetMaximumDeltaTime(0.5f);
  loop.StepFrame(2.0);
  EXPECT_FLOAT_EQ(loop.GetClock().DeltaTime(), 0.5f);
  EXPECT_DOUBLE_EQ(loop.GetClock().UnscaledTime(), 2.0);
}

TEST_F(FrameLoopTest, ThrowingHandlerIsReportedAndTheFrameGoesOn) {
  int after = 0;
  loop.AddHandler(EFramePhase::Update, [] { throw std::runtime_error("boom"); });
  loop.AddHandler(EFramePhase::Update, [&after] { ++after; });
  loop.StepFrame(0.1);
  loop.StepFrame(0.1);
  EXPECT_EQ(errors, 2);
  EXPECT_EQ(after, 2);
}

TEST_F(FrameLoopTest, HandlerRemovedDuringAFrameDoesNotRunAgain) {
  int second = 0;
  FrameLoop::HandlerId secondId = 0;
  loop.AddHandler(EFramePhase::Update, [&] { loop.Remove(secondId); });
  secondId = loop.AddHandler(EFramePhase::Update, [&second] { ++second; });
  loop.StepFrame(0.1);
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(loop.Contains(secondId));
  EXPECT_EQ(loop.HandlerCount(EFramePhase::Update), 1u);
}

TEST_F(FrameLoopTest, RestoreDefaultLoopDropsOnlyCustomEntries) {
  int engine = 0, custom = 0;
  loop.AddHandler(EFramePhase::Update, [&engine] { ++engine; });
  loop.AddLoopSystem(EFramePhase::WorldsSimulation, [&custom] { ++custom; });
  loop.RestoreDefaultLoop();
  loop.StepFrame(0.1);
  EXPECT_EQ(engine, 1);
  EXPECT_EQ(custom, 0);
}

// Runs `frames` frames of the loop, recording each frame's deltas.
struct RunRecord {
  std::vector<float> Deltas, Unscaled;
};
RunRecord RunFrames(FrameLoop& loop, int frames) {
  RunRecord record;
  int left = frames;
  loop.Run([&] {
    if (left < frames) {
      record.Deltas.push_back(loop.GetClock().DeltaTime());
      record.Unscaled.push_back(loop.GetClock().UnscaledDeltaTime());
    }
    return left-- > 0;
  });
  return record;
}

TEST_F(FrameLoopTest, RunOnAManualClockStepsOneFrameOfTheTargetRateAndNeverSleeps) {
  Testing::FakeWallClock wall;
  loop.GetClock().SetWallClock(&wall);
  loop.SetTargetFrameRate(30);
  TaskScheduler::Main().Reset();
  // A delay on real time is due after its seconds of stepped frames, not of wall time.
  bool delayed = false;
  int frameAtDelay = 0;
  [[maybe_unused]] auto task = [](bool& done, int& at, FrameLoop& l) -> Task<void> {
    co_await Delay(2.0, EDelayType::Realtime);
    done = true;
    at = static_cast<int>(l.GetClock().FrameCount());
  }(delayed, frameAtDelay, loop);
  const RunRecord record = RunFrames(loop, 90);
  EXPECT_EQ(loop.GetClock().FrameCount(), 90);
  EXPECT_NEAR(loop.GetClock().RealtimeSinceStartup(), 3.0, 1e-9);
  EXPECT_NEAR(loop.GetClock().Time(), 3.0, 1e-4);
  for (const float d : record.Deltas) EXPECT_FLOAT_EQ(d, 1.0f / 30);
  EXPECT_EQ(wall.Sleeps, 0);
  EXPECT_EQ(wall.SteadyNow().time_since_epoch().count(), 0) << "the wall clock is never read for time";
  EXPECT_TRUE(delayed);
  EXPECT_NEAR(frameAtDelay, 60, 1);

  loop.SetTargetFrameRate(0);  // no target: the fallback step
  RunFrames(loop, 3);
  EXPECT_NEAR(loop.GetClock().RealtimeSinceStartup(), 3.0 + 3.0 / FrameLoop::SteppedFallbackFrameRate, 1e-9);
}

TEST_F(FrameLoopTest, RunOnASystemClockPacesOnTheWallClockWithoutCatchingUp) {
  Testing::FakeWallClock wall;
  loop.GetClock().SetWallClock(&wall);
  loop.GetClock().UseSystemTime();
  loop.SetTargetFrameRate(30);
  const RunRecord paced = RunFrames(loop, 60);
  EXPECT_EQ(wall.Sleeps, 60);
  EXPECT_NEAR(loop.GetClock().RealtimeSinceStartup(), 2.0, 1e-6);
  for (std::size_t i = 1; i < paced.Deltas.size(); ++i) EXPECT_NEAR(paced.Deltas[i], 1.0f / 30, 1e-6);
  EXPECT_NEAR(loop.GetClock().UtcNowUnixMilliseconds(), wall.UtcAtStartMs + 2000, 1) << "UTC is the wall's";

  // A frame that takes three steps of work: the next frames do not come in a burst to catch up.
  int frame = 0;
  loop.AddHandler(EFramePhase::Update, [&] {
    if (frame++ == 0) wall.Advance(std::chrono::milliseconds(100));
  });
  const RunRecord slow = RunFrames(loop, 4);
  ASSERT_EQ(slow.Unscaled.size(), 4u);
  EXPECT_NEAR(slow.Unscaled[1], 0.1f, 1e-6) << "the frame after the slow one starts late";
  EXPECT_NEAR(slow.Unscaled[2], 1.0f / 30, 1e-6) << "and the next one a whole step after it";
  EXPECT_NEAR(slow.Unscaled[3], 1.0f / 30, 1e-6);
}

}  // namespace
}  // namespace Platform
