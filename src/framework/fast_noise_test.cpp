// Tests of the simplex noise: fixed values, origin, continuity.
#include "framework/fast_noise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Lumora::Utils {
namespace {

TEST(FastNoise, OriginIsZeroForEverySeed) {
  for (int seed : {0, 1, 1337, -7, 123456}) EXPECT_EQ(FastNoise(seed).GetSimplex(0, 0), 0.0f) << seed;
}

TEST(FastNoise, DeterministicBoundedAndContinuous) {
  const FastNoise a(1337);
  const FastNoise b(1337);
  const FastNoise other(1338);
  bool differs = false;
  for (int k = -50; k <= 50; ++k) {
    const float x = static_cast<float>(k) * 37.3f;
    const float y = static_cast<float>(k) * -11.9f + 5.0f;
    const float v = a.GetSimplex(x, y);
    EXPECT_EQ(v, b.GetSimplex(x, y));
    EXPECT_LE(std::fabs(v), 1.1f);
    // A small step moves the value a little (no jumps at lattice borders).
    EXPECT_LT(std::fabs(a.GetSimplex(x + 0.01f, y) - v), 0.01f);
    differs = differs || other.GetSimplex(x, y) != v;
  }
  EXPECT_TRUE(differs);
}

TEST(FastNoise, KnownValues) {
  // Computed by hand from the lattice hash for seed 1337 at frequency 1: the point (0.5, 0) lies in the
  // cell (0,0) with corners (0,0), (1,0) and (1,1).
  FastNoise noise(1337);
  noise.SetFrequency(1.0f);
  const auto grad = [](int seed, int a, int b, float x, float y) {
    std::uint32_t h = static_cast<std::uint32_t>(seed) ^ (1619u * static_cast<std::uint32_t>(a)) ^
                      (31337u * static_cast<std::uint32_t>(b));
    h = h * h * h * 60493u;
    h ^= h >> 13;
    const float gx[8] = {-1, 1, -1, 1, 0, -1, 0, 1};
    const float gy[8] = {-1, -1, 1, 1, -1, 0, 1, 0};
    return gx[h & 7] * x + gy[h & 7] * y;
  };
  const auto corner = [&](int a, int b, float x, float y) {
    float t = 0.5f - x * x - y * y;
    return t < 0 ? 0.0f : t * t * t * t * grad(1337, a, b, x, y);
  };
  // s = 0.25, i = 0, j = 0; x0 = 0.5, y0 = 0 → (i1, j1) = (1, 0).
  const float expected = 50 * (corner(0, 0, 0.5f, 0) + corner(1, 0, -0.25f, 0.25f) + corner(1, 1, 0, -0.5f));
  EXPECT_FLOAT_EQ(noise.GetSimplex(0.5f, 0), expected);
  EXPECT_NE(expected, 0.0f);
  EXPECT_EQ(noise.GetFrequency(), 1.0f);
}

}  // namespace
}  // namespace Lumora::Utils
