// Keyed curve stand-in: key ordering, wrap modes and Hermite evaluation between keys.
#include "platform/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Platform {

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  // Insertion sort: stable, in place, and curves hold a handful of keys.
  for (std::size_t i = 1; i < keys.size(); ++i)
    for (std::size_t j = i; j > 0 && keys[j].time < keys[j - 1].time; --j) std::swap(keys[j], keys[j - 1]);
  // Evaluate searches by time and takes the first and last key as the curve's ends, so keys are
  // stored only once sorted.
  _keys = std::move(keys);
}

namespace {

// Maps a time outside the keys back into start..end. With keys at 0 and 1, Loop turns 1.25 into
// 0.25, and -0.25 into 0.75, because fmod keeps the sign and the negative remainder is lifted by
// one span.
float WrapTime(float t, float start, float end, WrapMode mode, bool before) {
  const float span = end - start;
  // Keys that all share one time leave no span to wrap over, and fmod by zero gives NaN.
  if (span <= 0) return start;
  if (mode == WrapMode::Loop) {
    float r = std::fmod(t - start, span);
    if (r < 0) r += span;
    return start + r;
  }
  if (mode == WrapMode::PingPong) {
    // One period runs forth and back, hence twice the span. For keys at 0 and 1, time 1.25 leaves
    // r = 1.25, which is past the span and mirrors to 1 - 0.25 = 0.75.
    float r = std::fmod(t - start, 2 * span);
    if (r < 0) r += 2 * span;
    return r <= span ? start + r : end - (r - span);
  }
  return before ? start : end;
}

}  // namespace

float AnimationCurve::Evaluate(float t) const {
  if (_keys.empty()) return 0;
  if (_keys.size() == 1) return _keys.front().value;
  const float start = _keys.front().time;
  const float end = _keys.back().time;
  if (t < start) t = WrapTime(t, start, end, preWrapMode, true);
  if (t > end) t = WrapTime(t, start, end, postWrapMode, false);

  // Finds the first key strictly later than t, so at a time shared by several keys the last of
  // them is the left neighbour. At the end time there is no later key and the last value is
  // returned.
  const auto upper = std::upper_bound(_keys.begin(), _keys.end(), t,
                                      [](float time, const Keyframe& k) { return time < k.time; });
  if (upper == _keys.begin()) return _keys.front().value;
  if (upper == _keys.end()) return _keys.back().value;
  const Keyframe& a = *(upper - 1);
  const Keyframe& b = *upper;
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  // Infinite tangents mark a step: hold the left value.
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  // Tangents are slopes per unit of time, so they are scaled by dt to fit s in 0..1. For a ramp
  // from 0 to 10 over one unit with tangents 10, s = 0.5 gives 0 + 1.25 + 5 - 1.25 = 5.
  const float s = (t - a.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace Platform
