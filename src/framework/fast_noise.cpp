// 2-D simplex noise with integer lattice hashing in wrap-around 32-bit arithmetic.
#include "framework/fast_noise.h"

namespace Lumora::Utils {
namespace {

// Computes noise by skewing the scaled point onto an integer lattice, finding the triangle that
// holds it and summing the contributions of its three corners. Each corner hashes its lattice
// position with the seed to pick a gradient, so no table or state is kept between calls.
constexpr float G2 = 0.25f;
constexpr float Grad2X[8] = {-1, 1, -1, 1, 0, -1, 0, 1};
constexpr float Grad2Y[8] = {-1, -1, 1, 1, -1, 0, 1, 0};

// Truncation for v ≥ 0, truncation − 1 below (so −1.0 gives −2).
std::int32_t FastFloor(float v) {
  return v >= 0 ? static_cast<std::int32_t>(v) : static_cast<std::int32_t>(v) - 1;
}

float GradCoord(std::int32_t seed, std::int32_t a, std::int32_t b, float xd, float yd) {
  std::uint32_t h = static_cast<std::uint32_t>(seed);
  h ^= 1619u * static_cast<std::uint32_t>(a);
  h ^= 31337u * static_cast<std::uint32_t>(b);
  h = h * h * h * 60493u;
  // Folds higher bits into the low three, which choose the gradient.
  h ^= h >> 13;
  const unsigned k = h & 7u;
  return xd * Grad2X[k] + yd * Grad2Y[k];
}

float Corner(std::int32_t seed, std::int32_t a, std::int32_t b, float xd, float yd) {
  float t = 0.5f - xd * xd - yd * yd;
  // The weight reaches zero at squared distance 0.5, so cutting it off here leaves no jump.
  if (t < 0) return 0.0f;
  t *= t;
  return t * t * GradCoord(seed, a, b, xd, yd);
}

}  // namespace

float FastNoise::GetSimplex(float x, float y) const {
  x *= _frequency;
  y *= _frequency;
  const float s = (x + y) * 0.5f;
  const std::int32_t i = FastFloor(x + s);
  const std::int32_t j = FastFloor(y + s);
  // Unskews the cell corner: point (1, 0.5) gives s 0.75, cell (1, 1), u 0.5 and offsets (0.5, 0).
  const float u = static_cast<float>(i + j) * G2;
  const float x0 = x - (static_cast<float>(i) - u);
  const float y0 = y - (static_cast<float>(j) - u);
  std::int32_t i1 = 0;
  std::int32_t j1 = 1;
  if (x0 > y0) {
    i1 = 1;
    j1 = 0;
  }
  const float x1 = x0 - static_cast<float>(i1) + G2;
  const float y1 = y0 - static_cast<float>(j1) + G2;
  const float x2 = x0 - 1 + 2 * G2;
  const float y2 = y0 - 1 + 2 * G2;
  const float n = Corner(_seed, i, j, x0, y0) + Corner(_seed, i + i1, j + j1, x1, y1) +
                  Corner(_seed, i + 1, j + 1, x2, y2);
  return 50 * n;
}

}  // namespace Lumora::Utils
