// Tests of the duration value's construction and text forms.
#include "framework/time_span.h"

#include <gtest/gtest.h>

#include "framework/errors.h"

namespace Lumora {
namespace {

// Covers both text forms, the rounding constructors and the refusals, comparing whole strings so
// that padding and sign are checked too.
TEST(TimeSpan, CustomFormatsAndErrors) {
  const TimeSpan span = TimeSpan(0, 25, 61, 59) + TimeSpan::FromMilliseconds(120);  // 1 day 02:01:59.12
  EXPECT_EQ(span.ToString("d\\.hh\\:mm\\:ss\\.fff"), "1.02:01:59.120");
  EXPECT_EQ(span.ToString("%h"), "2");
  EXPECT_EQ(span.ToString("ss\\.FFF"), "59.12");
  EXPECT_EQ(span.ToString("'in 'm' min'"), "in 1 min");
  // In turn: a run too long, an unknown letter, an unescaped colon and a backslash with nothing
  // after it.
  for (const char* bad : {"hhh", "x", "hh:mm", "\\"}) {
    EXPECT_THROW(span.ToString(bad), FormatException) << bad;
  }
}

TEST(TimeSpan, ConstantFormAndConstruction) {
  EXPECT_EQ(TimeSpan(1, 2, 3, 4).ToString(), "1.02:03:04");
  EXPECT_EQ(TimeSpan::FromSeconds(-1.5).ToString(), "-00:00:01.5000000");
  EXPECT_EQ(TimeSpan().ToString("c"), "00:00:00");
  EXPECT_EQ(TimeSpan::FromMinutes(90).Hours(), 1);
  EXPECT_EQ(TimeSpan::FromMilliseconds(1500).TotalSeconds(), 1.5);
  // The magnitude is 2^63 ticks, which only fits unsigned; a custom pattern writes no sign.
  EXPECT_EQ(TimeSpan(INT64_MIN).ToString("d"), "10675199");
  EXPECT_THROW(TimeSpan::FromDays(1e20), ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace Lumora
