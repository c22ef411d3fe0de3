// Tests of the frame loop: phase order, handler errors, removal during a frame, default-loop restore.
#include "platform/frame_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ecs_system.h"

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

}  // namespace
}  // namespace Platform
