// Tests of the keyed curve stand-in: key order, interpolation and wrap modes.
#include "platform/animation_curve.h"

#include <gtest/gtest.h>

namespace {

using Platform::AnimationCurve;
using Platform::Keyframe;
using Platform::WrapMode;

TEST(AnimationCurve, EvaluatesBetweenAndOutsideKeys) {
  // Linear ramp 0..10 over 0..1: tangents 10 give a straight line under Hermite interpolation.
  AnimationCurve curve({Keyframe{1, 10, 10, 10}, Keyframe{0, 0, 10, 10}});
  ASSERT_EQ(curve.keys()[0].time, 0);  // sorted by time
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 5);
  EXPECT_FLOAT_EQ(curve.Evaluate(-1), 0);  // clamps by default
  EXPECT_FLOAT_EQ(curve.Evaluate(2), 10);
  curve.postWrapMode = WrapMode::Loop;
  EXPECT_FLOAT_EQ(curve.Evaluate(1.25f), 2.5f);
  curve.postWrapMode = WrapMode::PingPong;
  EXPECT_FLOAT_EQ(curve.Evaluate(1.25f), 7.5f);
  EXPECT_EQ(AnimationCurve().Evaluate(3), 0);
  EXPECT_EQ(AnimationCurve({Keyframe{0, 4}}).Evaluate(3), 4);
}

}  // namespace
