// Tests of the frame-rate meter: samples, the two windows, the clamp and frames that give no sample.
#include "game/fps_meter.h"

#include <gtest/gtest.h>

#include <limits>

namespace Korvane {
namespace {

// Feeds hand-made durations straight into Sample, so no clock is involved, and checks the raw
// estimate and the clamped FPS.
class Meter : public FPSMeter {};

TEST(FPSMeter, AShortFrameReportsSixty) {
  Meter meter;
  meter.Sample(1.0 / 200.0);
  EXPECT_FLOAT_EQ(meter.AverageFps(), 200.0f);
  EXPECT_EQ(meter.FPS(), 60);
}

TEST(FPSMeter, AnEmptyShortWindowLeavesTheLongMean) {
  Meter meter;
  meter._qCountSmall = 0;
  meter._qCountLong = 4;
  for (const double fps : {20.0, 40.0, 20.0, 40.0, 30.0}) meter.Sample(1.0 / fps);
  // The window keeps 40, 20, 40 and 30, which is 130 / 4; the empty short window has mean 0 and
  // loses to it.
  EXPECT_FLOAT_EQ(meter.AverageFps(), 32.5f) << "the last four samples";
  EXPECT_EQ(meter.FPS(), 33);
}

TEST(FPSMeter, AShortDropLowersTheEstimateOnlyToTheLargerMean) {
  Meter meter;
  meter._qCountSmall = 2;
  meter._qCountLong = 10;
  for (int i = 0; i < 10; ++i) meter.Sample(1.0 / 50.0);
  meter.Sample(1.0 / 10.0);
  meter.Sample(1.0 / 10.0);
  // The short window holds only the two slow frames, so its mean is 10 and the long mean wins.
  EXPECT_FLOAT_EQ(meter.AverageFps(), 42.0f) << "long mean (8 × 50 + 2 × 10) / 10";
}

TEST(FPSMeter, FramesWithoutADurationAddNoSample) {
  Meter meter;
  meter.Sample(1.0 / 30.0);
  for (const double bad :
       {0.0, -0.1, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::denorm_min()})
    meter.Sample(bad);
  EXPECT_FLOAT_EQ(meter.AverageFps(), 30.0f);
  EXPECT_EQ(meter.FPS(), 30);
}

TEST(FPSMeter, WindowLengthsAreHeldToTheirCapacities) {
  Meter meter;
  meter._qCountSmall = 255;
  meter._qCountLong = 255;
  for (int i = 0; i < 100; ++i) meter.Sample(1.0 / 10.0);
  for (int i = 0; i < 60; ++i) meter.Sample(1.0 / 40.0);
  // The lengths of 255 act as 30 and 60, so sixty samples at 40 push out all those at 10.
  EXPECT_FLOAT_EQ(meter.AverageFps(), 40.0f) << "only the last 60 samples count";
}

}  // namespace
}  // namespace Korvane
