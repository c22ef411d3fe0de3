// Tests of the injectable clock in manual mode.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Platform {
namespace {

TEST(Clock, ManualFramesScaleAndClampDeltas) {
  Clock clock;
  clock.StepFrame(0.1);
  EXPECT_EQ(clock.FrameCount(), 1);
  EXPECT_FLOAT_EQ(clock.DeltaTime(), 0.1f);
  EXPECT_DOUBLE_EQ(clock.RealtimeSinceStartup(), 0.1);

  clock.SetTimeScale(0.5f);
  clock.StepFrame(0.2);
  EXPECT_FLOAT_EQ(clock.DeltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(clock.UnscaledDeltaTime(), 0.2f);
  // Game time is 0.1 + 0.2 × 0.5 = 0.2, real time 0.1 + 0.2 = 0.3. Game time sums float deltas,
  // hence its wider tolerance.
  EXPECT_NEAR(clock.Time(), 0.2, 1e-6);
  EXPECT_NEAR(clock.UnscaledTime(), 0.3, 1e-9);

  clock.SetTimeScale(1.0f);
  clock.SetMaximumDeltaTime(0.5f);
  clock.StepFrame(2.0);  // a long stall advances game time by the maximum step only
  EXPECT_FLOAT_EQ(clock.DeltaTime(), 0.5f);
  EXPECT_FLOAT_EQ(clock.UnscaledDeltaTime(), 2.0f);

  clock.SetTimeScale(0.0f);
  clock.StepFrame(1.0);
  // An exact comparison works because the capped delta is multiplied by zero.
  EXPECT_EQ(clock.DeltaTime(), 0.0f);
  EXPECT_EQ(clock.FrameCount(), 4);
}

TEST(Clock, RealTimeBetweenFramesAndUtc) {
  Clock clock;
  const auto utc0 = clock.UtcNowUnixMilliseconds();
  EXPECT_EQ(utc0, Clock::DefaultManualUtcMs);
  clock.AdvanceRealTime(1.5);
  EXPECT_EQ(clock.UtcNowUnixMilliseconds(), utc0 + 1500);
  EXPECT_EQ(clock.FrameCount(), 0);  // frame values move only with BeginFrame
  // Real time stands at 1.5 s, so the base becomes 1000 − 1500 = −500; at 1.75 s the clock then
  // reads 1750 − 500 = 1250.
  clock.SetUtcNowUnixMilliseconds(1000);
  clock.AdvanceRealTime(0.25);
  EXPECT_EQ(clock.UtcNowUnixMilliseconds(), 1250);
}

TEST(Clock, RefusesBadValues) {
  Clock clock;
  EXPECT_THROW(clock.AdvanceRealTime(-1.0), std::out_of_range);
  EXPECT_THROW(clock.SetTimeScale(-0.1f), std::out_of_range);
  EXPECT_THROW(clock.SetMaximumDeltaTime(0.0f), std::out_of_range);
  clock.UseSystemTime();
  // std::out_of_range derives from std::logic_error and would satisfy this check too, so a valid
  // amount is passed to leave the mode as the only reason to throw.
  EXPECT_THROW(clock.AdvanceRealTime(1.0), std::logic_error);
  EXPECT_GE(clock.RealtimeSinceStartup(), 0.0);
}

// The default clock is shared by the whole process, so the test also leaves it reset for those
// that follow.
TEST(Clock, DefaultInstanceResets) {
  Clock::ResetDefault();  // earlier tests in this process may have stepped it
  Clock::Default().StepFrame(3.0);
  EXPECT_EQ(Clock::Default().FrameCount(), 1);
  Clock::ResetDefault();
  EXPECT_EQ(Clock::Default().FrameCount(), 0);
  EXPECT_EQ(Clock::Default().RealtimeSinceStartup(), 0.0);
}

}  // namespace
}  // namespace Platform
