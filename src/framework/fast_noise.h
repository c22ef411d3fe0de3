// Deterministic 2-D simplex noise (skew 1/2, unskew 1/4), the same on every device for the same seed and
// point. Used for values that must move smoothly with server time. Plain value; one owner.
#pragma once

#include <cstdint>

namespace Lumora::Utils {

class FastNoise {
 public:
  explicit FastNoise(std::int32_t seed = 1337) : _seed(seed) {}

  std::int32_t GetSeed() const { return _seed; }
  void SetSeed(std::int32_t seed) { _seed = seed; }
  float GetFrequency() const { return _frequency; }
  void SetFrequency(float frequency) { _frequency = frequency; }

  // Continuous in x and y, roughly within −1 … 1; 0 at the origin for every seed.
  float GetSimplex(float x, float y) const;

 private:
  std::int32_t _seed = 1337;
  float _frequency = 0.01f;
};

}  // namespace Lumora::Utils
