// Tests of the fixed-capacity text buffer, its number texts and the GUID text.
#include "framework/config/string_free.h"

#include "framework/errors.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace {

using Lumora::Config::GuidConverter;
using Lumora::Config::StringFree;

// The 9999 characters plus the zero terminator fill all 10000 units, so one more character must be
// refused. Value() spans the whole storage, which is why index 9999 can be read to check the
// terminator.
TEST(StringFree, HoldsCapacityMinusOneAndRefusesMoreNamingIdx) {
  StringFree buffer(10000);
  buffer.Append(std::string(9999, 'x'));
  EXPECT_EQ(buffer.Length(), 9999);
  EXPECT_EQ(buffer.Value()[9999], '\0');
  try {
    buffer.Append(std::string_view("y"));
    FAIL() << "append past the capacity did not fail";
  } catch (const Lumora::ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ParamName(), "idx");
  }
  buffer.Clear();
  EXPECT_THROW(buffer.SetChar(10000, 'a'), Lumora::ArgumentOutOfRangeException);
  EXPECT_THROW(buffer.GetChar(-1), Lumora::ArgumentOutOfRangeException);
}

TEST(StringFree, CutsTextAtFirstZeroCharacter) {
  StringFree buffer(16);
  // The explicit length 5 keeps the embedded zero inside the view; built from the bare literal,
  // the view would already end at "ab" and the buffer's own cut would go untested.
  buffer.Append(std::string_view("ab\0cd", 5));
  EXPECT_EQ(buffer.View(), "ab");
  buffer.Append(std::string_view("xyz"), 2);
  EXPECT_EQ(buffer.View(), "abxy");
}

TEST(StringFree, IntegerTexts) {
  StringFree buffer(64);
  // The generic parameter keeps each argument's exact type, so every call below picks the Append
  // overload for that width. Clearing first keeps earlier texts out of the result.
  const auto text = [&](auto value) {
    buffer.Clear();
    buffer.Append(value);
    return std::string(buffer.View());
  };
  EXPECT_EQ(text(std::int64_t{-5}), "-5");
  EXPECT_EQ(text(std::uint64_t{0}), "0");
  EXPECT_EQ(text(std::uint8_t{200}), "200");
  EXPECT_EQ(text(std::int8_t{-128}), "-128");
  // The magnitude 9223372036854775808 does not fit in a signed 64-bit integer, so this value
  // checks that the sign is handled without a signed negation.
  EXPECT_EQ(text(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(text(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(text(true), "true");
  EXPECT_EQ(StringFree::GetIntLength(9), 1);
  EXPECT_EQ(StringFree::GetIntLength(10), 2);
}

TEST(StringFree, FloatingTextsCutAfterFiveDigits) {
  struct Case {
    double value;
    bool asFloat;
    const char* text;
  };
  // Fractions are cut, so 1.999999 gives "1.99999". When all five digits are zero the point goes
  // too, but the sign stays: -0.000001 gives "-0".
  const Case cases[] = {
      {0.5, true, "0.50000"},
      {2.0, true, "2"},
      {0.05, true, "0.05000"},
      {-0.25, true, "-0.25000"},
      {0.000001, true, "0"},
      {1.999999, false, "1.99999"},
      {-1.25, false, "-1.25000"},
      {0.1, true, "0.10000"},
      {-0.000001, false, "-0"},
      {2147483647.0, false, "2147483647"},
      // Beyond the 32-bit range the integer part stays exact instead of being held at its limit.
      {3e9, true, "3000000000"},
      {-5e9 - 0.5, false, "-5000000000.50000"},
      {1e20, false, "100000000000000000000"},
  };
  StringFree buffer(400);
  for (const auto& c : cases) {
    buffer.Clear();
    if (c.asFloat)
      buffer.Append(static_cast<float>(c.value));
    else
      buffer.Append(c.value);
    EXPECT_EQ(buffer.View(), c.text) << c.value;
  }
  buffer.Clear();
  buffer.Append(FLT_MAX);
  // FLT_MAX is a whole number of 39 digits, far beyond 64 bits, so its integer part cannot pass
  // through the integer overloads.
  EXPECT_EQ(buffer.View(), "340282346638528859811704183484516925440");
  buffer.Clear();
  buffer.Append(std::nanf(""));
  EXPECT_EQ(buffer.View(), "NaN");
  buffer.Clear();
  buffer.Append(-std::numeric_limits<double>::infinity());
  EXPECT_EQ(buffer.View(), "-Infinity");
}

TEST(StringFree, HashCodeTakesCharactersInPairs) {
  StringFree buffer(8);
  buffer.Append(std::string_view("abc"));
  // Worked out, 97 * 31 + 98 = 3105, and 3105 * 31 + 99 = 96354. Three characters also cover a
  // text of odd length.
  EXPECT_EQ(buffer.GetHashCode(), ((97 * 31 + 98) * 31) + 99);
  buffer.Clear();
  EXPECT_EQ(buffer.GetHashCode(), 0);
}

TEST(GuidConverter, WritesLowercaseEightFourFourFourTwelve) {
  EXPECT_EQ(GuidConverter::Convert(Lumora::Guid()).View(), "00000000-0000-0000-0000-000000000000");
  const auto guid =
      Lumora::Guid::FromFields(0x00112233, 0x4455, 0x6677, {0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff});
  EXPECT_EQ(guid.Bytes[0], 0x33);  // first field little-endian in memory
  EXPECT_EQ(GuidConverter::Convert(guid).View(), "00112233-4455-6677-8899-aabbccddeeff");
  EXPECT_EQ(guid.ToString(), "00112233-4455-6677-8899-aabbccddeeff");
  EXPECT_EQ(Lumora::Guid::TryParse("00112233-4455-6677-8899-AABBCCDDEEFF"), guid);
  // In order: one digit short, a non-hex last digit, the right length of 36 with misplaced dashes,
  // and surrounding braces.
  for (const char* bad : {"00112233-4455-6677-8899-aabbccddeef", "00112233-4455-6677-8899-aabbccddeefg",
                          "0011223344556677-8899-aabbccddeeff--", "{00112233-4455-6677-8899-aabbccddeeff}"})
    EXPECT_FALSE(Lumora::Guid::TryParse(bad)) << bad;
}

}  // namespace
