// Keyed curve stand-in for the engine's animation curve stored in design data: keys with time, value,
// tangents and weights, wrap modes before and after the keys, and Evaluate. Plain value; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Platform {

// Once and Clamp are one value, as the engine stores them.
enum class WrapMode : std::int32_t {
  Default = 0,
  Once = 1,
  Clamp = 1,
  Loop = 2,
  PingPong = 4,
  ClampForever = 8
};

// Which tangent weights of a key are in use.
enum class WeightedMode : std::int32_t { None = 0, In = 1, Out = 2, Both = 3 };

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  WeightedMode weightedMode = WeightedMode::None;
  float inWeight = 0;
  float outWeight = 0;

  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

  // Keys sorted by time (a stable sort keeps the given order of equal times).
  void SetKeys(std::vector<Keyframe> keys);
  std::span<const Keyframe> keys() const { return _keys; }
  int length() const { return static_cast<int>(_keys.size()); }

  WrapMode preWrapMode = WrapMode::Default;
  WrapMode postWrapMode = WrapMode::Default;

  // Value at time t: cubic Hermite between neighbouring keys from their out/in tangents (weights are
  // kept but evaluated unweighted); outside the keys per the wrap modes (Loop, PingPong; anything else
  // holds the end value). No keys: 0.
  float Evaluate(float t) const;

  friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

 private:
  std::vector<Keyframe> _keys;
};

}  // namespace Platform
