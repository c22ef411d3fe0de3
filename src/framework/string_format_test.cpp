// Tests of the composite formatter against the managed runtime's invariant-culture output.
#include "framework/string_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "framework/errors.h"
#include "framework/time_span.h"

namespace Lumora {
namespace {

// Checks the formatter through its public functions, mostly with tables of expected and actual
// text. Each table is built in full before ExpectAll compares its rows, so an exception from one
// formatting call ends that test before any row is compared. The remaining checks cover the
// exceptions and the text of the index error.
struct Case {
  std::string expected;
  std::string actual;
};

// EXPECT_EQ carries on after a mismatch, so one run reports every wrong row, and the printed
// position, counted from zero, identifies it.
void ExpectAll(const std::vector<Case>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
  }
}

// The row with three braces on each side shows the reading order: the first two make a literal
// brace, the third opens the item, and after the item closes the last pair makes the other
// literal. "abcdef" in width 2 shows that alignment does not truncate.
TEST(StringFormat, PatternEscapesIndexesAndAlignment) {
  ExpectAll({
      {"a 1 b", StringFormat("a {0} b", 1)},
      {"{x}", StringFormat("{{x}}")},
      {"{5}", StringFormat("{{{0}}}", 5)},
      {"2 1 2", StringFormat("{1} {0} {1}", 1, 2)},
      {"  7|", StringFormat("{0,3}|", 7)},
      {"7  |", StringFormat("{0,-3}|", 7)},
      {"1   : [ 2.5][3.0 ]", StringFormat("{0,-4}: [{1,4:N1}][{2,-4:N1}]", 1, 2.5f, 3.0f)},
      {"abcdef", StringFormat("{0,2}", "abcdef")},
      {"True False x", StringFormat("{0} {1} {2}", true, false, 'x')},
      {"text", StringFormat("{0}", std::string("text"))},
  });
}

TEST(StringFormat, BadPatternsThrowFormatException) {
  // Argument 0 exists for each of these patterns, so the exception comes from the syntax and not
  // from a missing argument.
  for (const char* pattern : {"{", "}", "{0", "{a}", "{0,}", "{0:N1", "x}y", "{0,-}"}) {
    EXPECT_THROW(StringFormat(pattern, 1), FormatException) << pattern;
  }
  try {
    StringFormat("{1}", 1);
    // Reached only if no exception was thrown; without it the test would pass silently in that
    // case.
    FAIL();
  } catch (const FormatException& e) {
    EXPECT_STREQ(
        e.what(),
        "Index (zero based) must be greater than or equal to zero and less than the size of the argument "
        "list.");
  }
  // D exists for integers only, and Q for no number. Both have the shape of a standard specifier,
  // so they throw instead of being printed as custom text.
  EXPECT_THROW(StringFormat("{0:D2}", 1.5), FormatException);
  EXPECT_THROW(StringFormat("{0:Q}", 1), FormatException);
}

// The hex rows pass -1 in several widths, as the digits depend on the size of the argument's type.
// The extremes of the 64-bit types cover the magnitude conversion. The E and P rows pass doubles
// and so run through the floating formatter.
TEST(StringFormat, IntegersStandardFormats) {
  ExpectAll({
      {"-42", StringFormat("{0}", -42)},
      {"18446744073709551615", StringFormat("{0}", std::numeric_limits<std::uint64_t>::max())},
      {"-9223372036854775808", StringFormat("{0}", std::numeric_limits<std::int64_t>::min())},
      {"007", StringFormat("{0:D3}", 7)},
      {"-007", StringFormat("{0:D3}", -7)},
      {"1234", StringFormat("{0:D3}", 1234)},
      {"FF", StringFormat("{0:X}", 255)},
      {"00ff", StringFormat("{0:x4}", 255)},
      {"FFFFFFFF", StringFormat("{0:X}", -1)},
      {"FF", StringFormat("{0:X}", static_cast<std::int8_t>(-1))},
      {"FFFF", StringFormat("{0:X}", static_cast<std::int16_t>(-1))},
      {"1,234,567", StringFormat("{0:N0}", 1234567)},
      {"1,234.00", StringFormat("{0:N}", 1234)},
      {"-1,234.0", StringFormat("{0:N1}", -1234)},
      {"12.00", StringFormat("{0:F}", 12)},
      {"5", StringFormat("{0:G}", 5)},
      {"1.2346E+05", StringFormat("{0:G5}", 123456)},
      {"1.234560E+003", StringFormat("{0:E}", 1234.56)},
      {"50.00 %", StringFormat("{0:P}", 0.5)},
  });
}

// "##" prints nothing for zero while "#,##0" prints 0, because only a '0' placeholder forces a
// digit. In "0,k" the comma scales by a thousand, and the result is rounded, not cut: 1234567
// becomes 1235.
TEST(StringFormat, IntegersCustomFormats) {
  ExpectAll({
      {"05", StringFormat("{0:00}", 5)},
      {"123", StringFormat("{0:00}", 123)},
      {"-05", StringFormat("{0:00}", -5)},
      {"00:05:09", StringFormat("{0:00}:{1:00}:{2:00}", 0, 5, 9)},
      {"1,234,567", StringFormat("{0:#,##0}", 1234567)},
      {"0", StringFormat("{0:#,##0}", 0)},
      {"", StringFormat("{0:##}", 0)},
      {"12", StringFormat("{0:##}", 12)},
      {"5.0", StringFormat("{0:0.0}", 5)},
      {"(5)", StringFormat("{0:#;(#)}", -5)},
      {"zero", StringFormat("{0:#;(#);zero}", 0)},
      {"1235k", StringFormat("{0:0,k}", 1234567)},
      {"#5", StringFormat("{0:\\#0}", 5)},
      {"x5y", StringFormat("{0:'x'0'y'}", 5)},
  });
}

// Pairs such as 1e14 and 1e15, 1e8f and 1e9f, or 0.0001 and 0.00001 sit on either side of the
// switch to E notation. Negative zero keeps its sign.
TEST(StringFormat, FloatingDefaultIsShortestRoundTrip) {
  ExpectAll({
      {"0.1", StringFormat("{0}", 0.1f)},
      {"0.1", StringFormat("{0}", 0.1)},
      {"25.5", StringFormat("{0}", 255 * 0.1f)},
      {"3.4028235E+38", StringFormat("{0}", std::numeric_limits<float>::max())},
      {"1E+15", StringFormat("{0}", 1e15)},
      {"100000000000000", StringFormat("{0}", 1e14)},
      {"100000000", StringFormat("{0}", 1e8f)},
      {"1E+09", StringFormat("{0}", 1e9f)},
      {"0.0001", StringFormat("{0}", 0.0001)},
      {"1E-05", StringFormat("{0}", 0.00001)},
      {"-1.5", StringFormat("{0}", -1.5)},
      {"0", StringFormat("{0}", 0.0)},
      {"-0", StringFormat("{0}", -0.0)},
      {"NaN", StringFormat("{0}", std::numeric_limits<double>::quiet_NaN())},
      {"-Infinity", StringFormat("{0}", -std::numeric_limits<double>::infinity())},
      {"1.2345679", StringFormat("{0}", 1.23456789f)},
  });
}

// The expected texts follow the binary value, not the decimal literal, so 1.005 goes down and
// 0.125, which is stored exactly, goes up. -0.001 keeps its sign even though its digits round to
// zero.
TEST(StringFormat, FloatingFixedFormatsRoundHalfAwayOnTheExactValue) {
  ExpectAll({
      {"0.13", StringFormat("{0:F2}", 0.125)},  // exact tie: away from zero
      {"1.00", StringFormat("{0:F2}", 1.005)},  // 1.00499999…: below the tie
      {"3", StringFormat("{0:F0}", 2.5)},
      {"-3", StringFormat("{0:F0}", -2.5)},
      {"0.3", StringFormat("{0:F1}", 0.35f)},  // the float is 0.3499999…
      {"2.5", StringFormat("{0:N1}", 2.5f)},
      {"1,234.6", StringFormat("{0:N1}", 1234.56)},
      {"1,000", StringFormat("{0:N0}", 999.5)},
      {"0.123", StringFormat("{0:N3}", 0.1234f)},
      {"0.00", StringFormat("{0:F2}", 0.004)},
      {"0.01", StringFormat("{0:F2}", 0.005)},  // 0.005000000000000000104…
      {"-0.00", StringFormat("{0:F2}", -0.001)},
      {"0.9", StringFormat("{0:F1}", 0.95)},  // 0.94999999999999995559…
      {"100000000000000000000.00", StringFormat("{0:F2}", 1e20)},
  });
}

// 1.005 gives 1.01 here but 1.00 with F2, since the custom path rounds twice. The last row differs
// from F2 as well: the sign is dropped once the value has rounded to zero.
TEST(StringFormat, FloatingCustomFormatsRoundToTypePrecisionFirst) {
  ExpectAll({
      {"06", StringFormat("{0:00}", 5.7f)},
      {"1.01", StringFormat("{0:0.00}", 1.005)},  // 15 digits first: 1.00500000000000
      {"2.5", StringFormat("{0:0.0}", 2.5f)},
      {"0.5", StringFormat("{0:0.#}", 0.5)},
      {"3", StringFormat("{0:0.#}", 3.0)},
      {".50", StringFormat("{0:#.00}", 0.5)},
      {"50%", StringFormat("{0:0%}", 0.5)},
      {"-1.5", StringFormat("{0:0.0}", -1.5)},
      {"0.0", StringFormat("{0:0.0}", -0.01)},
  });
}

TEST(StringFormat, CustomArgumentTypes) {
  // Has only a ToString without a format parameter, so it exercises that branch of MakeArg. The
  // argument holds a pointer to the temporary, which lives until the full expression ends and so
  // outlasts the call.
  struct Named {
    std::string ToString() const { return "named"; }
  };
  // With no ToString the enumeration goes through its underlying type. That type is an unsigned
  // integer and not char, so the output is the digit 3.
  enum class E : std::uint8_t { A = 3 };
  ExpectAll({
      {"named", StringFormat("{0}", Named{})},
      {"3", StringFormat("{0}", E::A)},
      {"01:02:03", StringFormat("{0:hh\\:mm\\:ss}", TimeSpan(1, 2, 3))},
      {"05:07", StringFormat("{0:mm\\:ss}", TimeSpan::FromSeconds(307.4))},
      {"1.02:03:04", StringFormat("{0}", TimeSpan(1, 2, 3, 4))},
      {"-00:00:01.5000000", TimeSpan::FromSeconds(-1.5).ToString()},
      {"12", ToStringFormat(12)},
      {"12.0", ToStringFormat(12.0f, "N1")},
  });
}

}  // namespace
}  // namespace Lumora
