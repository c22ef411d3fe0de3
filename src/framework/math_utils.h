// Clamping, rounding and saturating helpers used all over the program, plus comparison by an operator
// value. Stateless; any thread.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include <glm/vec3.hpp>

#include "framework/errors.h"

namespace Lumora::Utils {

namespace Detail {
// Ordering as the managed CompareTo: a float NaN is below every number and equal to NaN.
template <typename T>
constexpr int CompareTo(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>) {
    const bool an = std::isnan(a);
    const bool bn = std::isnan(b);
    if (an || bn) return an && bn ? 0 : (an ? -1 : 1);
  }
  return a < b ? -1 : (b < a ? 1 : 0);
}
// A float already rounded to a whole number, to int: saturated at the int range, NaN to 0.
inline std::int32_t SaturateToInt(float whole) {
  if (std::isnan(whole)) return 0;
  if (whole >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (whole < -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(whole);
}
}  // namespace Detail

struct MathUtils {
  // Throws ArgumentException "<max> must be greater of <min>!" when min is above max.
  template <typename T>
  static T Clamp(const T& val, const T& min, const T& max) {
    if (Detail::CompareTo(min, max) > 0) throw ArgumentException("<max> must be greater of <min>!");
    if (Detail::CompareTo(val, min) < 0) return min;
    if (Detail::CompareTo(val, max) > 0) return max;
    return val;
  }
  static constexpr std::uint8_t ClampByte(std::int32_t v) {
    return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
  }
  static constexpr std::uint16_t ClampUInt16(std::int32_t v) {
    return static_cast<std::uint16_t>(v < 0 ? 0 : (v > 65535 ? 65535 : v));
  }
  static float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
  // Nearest integer, halves to the even neighbour (2.5 → 2, 3.5 → 4, −2.5 → −2). Beyond the int range
  // the result saturates; NaN gives 0 (a plain cast of either is undefined).
  static std::int32_t RoundToInt(float v) { return Detail::SaturateToInt(std::nearbyint(v)); }
  static std::int32_t FloorToInt(float v) { return Detail::SaturateToInt(std::floor(v)); }
  static float Ceil(float v) { return std::ceil(v); }
  template <typename T>
  static constexpr T Max(const T& a, const T& b) {
    return a > b ? a : b;
  }
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  // 0 when a == b; the ratio is computed in double precision.
  static float InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return Clamp01(static_cast<float>((static_cast<double>(value) - a) / (static_cast<double>(b) - a)));
  }
  // Degrees into −180 … 180; 180 and −180 stay as they are. fmod is exact, so the result equals what
  // repeated ±360 steps would give, without looping on huge angles; a non-finite angle gives 0.
  static float WrapAngle(float angle) {
    if (!std::isfinite(angle)) return 0.0f;
    float r = std::fmod(angle, 360.0f);  // (−360, 360), sign of angle
    if (r > 180.0f) r -= 360.0f;
    if (r < -180.0f) r += 360.0f;
    return r;
  }
  static constexpr std::uint32_t SafeSubstraction(std::uint32_t value1, std::uint32_t value2) {
    return value2 >= value1 ? 0u : value1 - value2;
  }
};

// [SECTION] Saturating extensions (change the value in place)

struct ByteExtensions {
  static constexpr void SafeIncrease(std::uint8_t& value, std::uint8_t delta) {
    const unsigned sum = static_cast<unsigned>(value) + delta;
    value = static_cast<std::uint8_t>(sum > 255u ? 255u : sum);
  }
};
struct UInt16Extensions {
  static constexpr void SafeDecrease(std::uint16_t& value, std::uint16_t delta) {
    value = static_cast<std::uint16_t>(delta >= value ? 0 : value - delta);
  }
};
struct UInt32Extensions {
  static constexpr void SafeDecrease(std::uint32_t& value, std::uint32_t delta) {
    const std::int64_t r = static_cast<std::int64_t>(value) - static_cast<std::int64_t>(delta);
    value = static_cast<std::uint32_t>(r < 0 ? 0 : r);
  }
};

struct Vector3Extensions {
  static float SquareDistanceTo(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
  }
};

// Works for any ordered date-time type; on a tie the second argument.
struct DateTimeExtensions {
  template <typename TDateTime>
  static constexpr TDateTime Max(const TDateTime& a, const TDateTime& b) {
    return a > b ? a : b;
  }
  template <typename TDateTime>
  static constexpr TDateTime Min(const TDateTime& a, const TDateTime& b) {
    return a < b ? a : b;
  }
};

// [SECTION] Comparison by operator value

enum class ECompareType : std::int32_t {
  Equal = 0,
  NotEqual = 1,
  MoreThan = 2,
  LessThan = 3,
  EqualAndMore = 4,
  EqualAndLess = 5,
};

struct ECompareTypeExtensions {
  // Any value outside the enumeration gives false.
  static constexpr bool Compare(ECompareType type, std::int32_t compareValue, std::int32_t controlValue) {
    switch (type) {
      case ECompareType::Equal:
        return compareValue == controlValue;
      case ECompareType::NotEqual:
        return compareValue != controlValue;
      case ECompareType::MoreThan:
        return compareValue > controlValue;
      case ECompareType::LessThan:
        return compareValue < controlValue;
      case ECompareType::EqualAndMore:
        return compareValue >= controlValue;
      case ECompareType::EqualAndLess:
        return compareValue <= controlValue;
    }
    return false;
  }
};

}  // namespace Lumora::Utils
