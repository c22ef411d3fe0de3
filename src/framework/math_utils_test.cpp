// Tests of clamping, rounding, saturating arithmetic and comparison by operator value.
#include "framework/math_utils.h"

#include <gtest/gtest.h>

#include <limits>

#include "framework/store_ptr.h"

namespace Lumora::Utils {
namespace {

// Pins the edge results of the math helpers with small tables and single checks: bounds, ties,
// rounding halves, NaN, infinities and the ends of the integer ranges. The helpers are stateless,
// so the tests share nothing and may run in any order. Only the saturating extensions change their
// argument, which is why that test carries variables from one check to the next.
TEST(MathUtils, ClampChecksBoundsAndTreatsNaNAsLowest) {
  try {
    // The bounds are compared before the value, so 10 above 1 throws although 5 lies between them.
    MathUtils::Clamp(5, 10, 1);
    FAIL();
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "<max> must be greater of <min>!");
  }
  // Equal bounds are valid and force the result to that one value.
  EXPECT_EQ(MathUtils::Clamp(5, 1, 1), 1);
  EXPECT_EQ(MathUtils::Clamp(0u, 2u, 4u), 2u);
  EXPECT_EQ(MathUtils::Clamp(3.0, 1.0, 2.0), 2.0);
  // NaN orders below every number, so it counts as less than min and min is returned.
  EXPECT_EQ(MathUtils::Clamp(std::numeric_limits<float>::quiet_NaN(), -1.0f, 1.0f), -1.0f);
  EXPECT_EQ(MathUtils::ClampByte(300), 255);
  EXPECT_EQ(MathUtils::ClampByte(-3), 0);
  EXPECT_EQ(MathUtils::ClampUInt16(70000), 65535);
}

TEST(MathUtils, Rounding) {
  // Halves go to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4.
  const std::pair<float, int> cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {2.4f, 2}, {-0.6f, -1}};
  for (const auto& [v, r] : cases) EXPECT_EQ(MathUtils::RoundToInt(v), r) << v;
  // Floor goes towards minus infinity; a plain cast would truncate -0.5 to 0.
  EXPECT_EQ(MathUtils::FloorToInt(-0.5f), -1);
  EXPECT_EQ(MathUtils::Ceil(1.2f), 2.0f);
}

TEST(MathUtils, RoundingOfHostileFloatsSaturatesAndNaNIsZero) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  constexpr int maxInt = std::numeric_limits<int>::max();
  constexpr int minInt = std::numeric_limits<int>::min();
  // Casting a float outside the int range is undefined behaviour, so both functions must test the
  // range first. The last two rows sit on the edges: -2^31 is itself a valid int, and floats just
  // below 2^31 are 128 apart, which makes 2147483520 the last one that converts unchanged.
  const struct {
    float v;
    int round, floor;
  } cases[] = {{std::numeric_limits<float>::quiet_NaN(), 0, 0},
               {inf, maxInt, maxInt},
               {-inf, minInt, minInt},
               {1e10f, maxInt, maxInt},
               {-1e10f, minInt, minInt},
               {2147483648.0f, maxInt, maxInt},  // 2^31: first float past the int range
               {-2147483648.0f, minInt, minInt},
               {2147483520.0f, 2147483520, 2147483520}};  // largest float below 2^31
  for (const auto& c : cases) {
    EXPECT_EQ(MathUtils::RoundToInt(c.v), c.round) << c.v;
    EXPECT_EQ(MathUtils::FloorToInt(c.v), c.floor) << c.v;
  }
}

TEST(MathUtils, InterpolationAndAngles) {
  // The factor is clamped to 0 … 1, so 2.0 ends at b instead of running on to 20.
  EXPECT_EQ(MathUtils::Lerp(0, 10, 2.0f), 10.0f);
  EXPECT_EQ(MathUtils::Lerp(0, 10, 0.5f), 5.0f);
  // Equal ends would divide by zero; the early return gives 0 whatever the value.
  EXPECT_EQ(MathUtils::InverseLerp(3, 3, 7), 0.0f);
  EXPECT_EQ(MathUtils::InverseLerp(0, 4, 1), 0.25f);
  EXPECT_EQ(MathUtils::InverseLerp(0, 4, 9), 1.0f);
  // 540 leaves 180 after fmod and stays, since only angles beyond ±180 are shifted; -190 gains 360
  // and becomes 170.
  const std::pair<float, float> angles[] = {{540, 180}, {-190, 170}, {180, 180}, {-180, -180}, {725, 5}};
  for (const auto& [a, w] : angles) EXPECT_EQ(MathUtils::WrapAngle(a), w) << a;
  // Huge and non-finite angles used to loop for ever.
  constexpr float inf = std::numeric_limits<float>::infinity();
  // 1e9 is exact as a float: 1e9 - 2777777 * 360 = 280, and 280 - 360 = -80.
  const std::pair<float, float> hostile[] = {{1e9f, -80.0f},
                                             {-1e9f, 80.0f},
                                             {inf, 0.0f},
                                             {-inf, 0.0f},
                                             {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  for (const auto& [a, w] : hostile) EXPECT_EQ(MathUtils::WrapAngle(a), w) << a;
  // -1e30 has no exact float form, so only the range of the result is checked.
  const float huge = MathUtils::WrapAngle(-1e30f);
  EXPECT_TRUE(huge >= -180.0f && huge <= 180.0f);
  EXPECT_EQ(MathUtils::Max(2, 3), 3);
}

TEST(MathUtils, SaturatingArithmetic) {
  EXPECT_EQ(MathUtils::SafeSubstraction(3, 5), 0u);
  EXPECT_EQ(MathUtils::SafeSubstraction(5, 3), 2u);
  std::uint8_t b = 250;
  // 250 + 10 = 260 is summed in a wider type and capped at 255; in a byte it would wrap to 4.
  ByteExtensions::SafeIncrease(b, 10);
  EXPECT_EQ(b, 255);
  std::uint16_t w = 3;
  UInt16Extensions::SafeDecrease(w, 5);
  EXPECT_EQ(w, 0);
  // A value above the signed 32-bit range shows that the subtraction is done in 64 bits and the
  // top bit is not read as a sign.
  std::uint32_t d = 0xFFFFFFFF;
  UInt32Extensions::SafeDecrease(d, 1);
  EXPECT_EQ(d, 0xFFFFFFFEu);
  UInt32Extensions::SafeDecrease(d, 0xFFFFFFFF);
  EXPECT_EQ(d, 0u);
}

TEST(MathUtils, SmallExtensions) {
  EXPECT_EQ(Vector3Extensions::SquareDistanceTo({1, 2, 3}, {1, 0, 0}), 13.0f);
  // Equal ticks with different kinds make a tie whose winner can still be told apart.
  const DateTime a(10, DateTimeKind::Utc);
  const DateTime b(10, DateTimeKind::Local);
  EXPECT_EQ(DateTimeExtensions::Max(a, b).Kind, DateTimeKind::Local) << "a tie gives the second";
  EXPECT_EQ(DateTimeExtensions::Min(a, b).Kind, DateTimeKind::Local);
  EXPECT_EQ(DateTimeExtensions::Max(DateTime(5, DateTimeKind::Utc), a).Ticks, 10);
}

TEST(ECompareType, CompareTable) {
  struct Row {
    ECompareType type;
    bool less, equal, more;  // results for compare 1, 2, 3 against control 2
  };
  // The last row casts 9, which matches no case of the switch, and expects false for every pair.
  const Row rows[] = {
      {ECompareType::Equal, false, true, false},           {ECompareType::NotEqual, true, false, true},
      {ECompareType::MoreThan, false, false, true},        {ECompareType::LessThan, true, false, false},
      {ECompareType::EqualAndMore, false, true, true},     {ECompareType::EqualAndLess, true, true, false},
      {static_cast<ECompareType>(9), false, false, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ECompareTypeExtensions::Compare(r.type, 1, 2), r.less) << static_cast<int>(r.type);
    EXPECT_EQ(ECompareTypeExtensions::Compare(r.type, 2, 2), r.equal) << static_cast<int>(r.type);
    EXPECT_EQ(ECompareTypeExtensions::Compare(r.type, 3, 2), r.more) << static_cast<int>(r.type);
  }
}

}  // namespace
}  // namespace Lumora::Utils
