// Tests of the small value types: conversions, rounding, inline texts and the in-place text buffer.
#include "framework/small_types.h"

#include <gtest/gtest.h>

#include <limits>

#include "framework/errors.h"
#include "framework/logger.h"
#include "platform/log_output.h"

namespace Lumora::Utils {
namespace {

// Pins down the raw values, rounding and limits of the small value types, mostly as tables of
// input and expected result. The float cases sit on ties and range ends, where a change of
// precision or rounding mode would show. The buffer tests compare the text up to the cursor or the
// whole buffer, depending on whether the unwritten tail matters. Stored data depends on several of
// these results, such as the hex digit order, so a changed expectation means a changed format.
TEST(ByteMult, FromFloatRoundsHalfToEvenAndSaturates) {
  const std::pair<float, int> cases[] = {{0.25f, 2},
                                         {0.35f, 4},
                                         {25.5f, 255},
                                         {30.0f, 255},
                                         {-1.0f, 0},
                                         {0.0f, 0},
                                         {1.0f, 10},
                                         {0.04f, 0},
                                         {0.06f, 1},
                                         {std::numeric_limits<float>::quiet_NaN(), 0},
                                         {std::numeric_limits<float>::infinity(), 255},
                                         {-std::numeric_limits<float>::infinity(), 0}};
  for (const auto& [value, raw] : cases) EXPECT_EQ(ByteMult(value).GetRawData(), raw) << value;
  // Exact comparison holds because 255 * 0.1f and 10 * 0.1f round to these floats.
  EXPECT_EQ(static_cast<float>(ByteMult::MaxValue), 25.5f);
  EXPECT_EQ(static_cast<float>(ByteMult::One), 1.0f);
  EXPECT_EQ(ByteMult::FromRawData(7), ByteMult(std::uint8_t{7}));
  EXPECT_EQ(ByteMult::FromRawData(7).GetHashCode(), 7);
}

TEST(Flags, IndexerSetsAndClearsOneBit) {
  ByteFlags b(0b1000'0001);
  // On a non-const object the index gives a FlagRef, and assigning to it rewrites just that bit of
  // Value; bit 7 stays set.
  b[3] = true;
  b[0] = false;
  EXPECT_EQ(b.Value, 0b1000'1000);
  EXPECT_TRUE(b[7]);
  EXPECT_FALSE(b[0]);
  Int16Flags f;
  f[15] = true;
  // Setting a flag twice leaves it set, so the assignment is not a toggle.
  f[15] = true;
  EXPECT_EQ(f.Value, 0x8000);
  EXPECT_EQ(Int16Flags::Count, 16);
}

TEST(RangeInt, InvertedRangeLogsAndCollapsesToMax) {
  (void)Logger::Debug::EnabledModules();  // the logger's own settings line comes first
  Platform::LogCapture capture;
  const RangeInt r(5, 3);
  EXPECT_EQ(capture.Messages(),
            (std::vector<std::string>{"[RangeInt] - RangeInt: Incorrect Range min must be less then max"}));
  EXPECT_EQ(r.Min(), 3);
  EXPECT_EQ(r.Max(), 3);
  // With both bounds at 3 the half-open range holds nothing, while the inclusive one still holds
  // 3.
  EXPECT_FALSE(r.ContainsExclusive(3));
  EXPECT_TRUE(r.ContainsInclusive(3));
  EXPECT_EQ(r.ToString(), "[3,3]");
  struct AverageCase {
    RangeInt range;
    std::int32_t average;
  };
  // The negative odd sum shows the truncation: (-4 + -3) / 2 gives -3, where rounding down would
  // give -4. The last two rows have sums that do not fit in 32 bits.
  for (const AverageCase& c :
       {AverageCase{RangeInt(1, 1), 1}, AverageCase{RangeInt(3, 5), 4}, AverageCase{RangeInt(3, 4), 3},
        AverageCase{RangeInt(-5, -3), -4}, AverageCase{RangeInt(-4, -3), -3},
        AverageCase{RangeInt(0, 100), 50}, AverageCase{RangeInt(INT32_MAX - 2, INT32_MAX), INT32_MAX - 1},
        AverageCase{RangeInt(INT32_MIN, INT32_MIN + 2), INT32_MIN + 1}})
    EXPECT_EQ(c.range.Average(), c.average) << c.range.ToString();
  EXPECT_TRUE(RangeInt().IsZero());
}

TEST(NString30, KeepsLowBytesOfUtf16UnitsUpTo62) {
  const NString30 longText(std::string(70, 'x'));
  EXPECT_EQ(longText.Length, 62);
  EXPECT_EQ(longText.ToString(), std::string(62, 'x'));
  const NString30 cyr("\xD0\x96é");  // U+0416, U+00E9
  EXPECT_EQ(cyr.Length, 2);
  // 0x0416 keeps only 0x16, so the Cyrillic letter does not survive, while U+00E9 fits in one byte
  // and does.
  EXPECT_EQ(cyr[0], 0x16);
  EXPECT_EQ(cyr[1], 0xE9);
  EXPECT_EQ(cyr.ToString(), "\x16\xC3\xA9");  // bytes read back as code points 0 … 255
  NString30 n("ab");
  n.Set(1, u'\u0141');
  EXPECT_EQ(n[1], 0x41);
}

TEST(MutString, IntegersAndFloats) {
  // Room for the longest row, "-2147483648", which has 11 characters.
  MutString s(12);
  const std::string* same = &s.Value();
  struct Row {
    std::int64_t value;
    int minSize;
    const char* text;
  };
  for (const Row& r : {Row{0, 2, "00"}, Row{123, 2, "123"}, Row{7, 3, "007"}, Row{-42, 3, "-042"},
                       Row{std::numeric_limits<std::int32_t>::min(), 0, "-2147483648"}}) {
    s.SetValue(r.value, r.minSize);
    // Cut at the cursor because the rest of the buffer holds '\0'.
    EXPECT_EQ(s.Value().substr(0, s.Cursor()), r.text);
    EXPECT_EQ(&s.Value(), same) << "the buffer object never changes";
  }
  struct FloatRow {
    float value;
    int digits;
    const char* text;
  };
  // -2.5 with no decimals is a tie and goes to the even 2.
  for (const FloatRow& r : {FloatRow{3.14159f, 2, "3.14"}, FloatRow{0.05f, 2, "0.05"},
                            FloatRow{-2.5f, 0, "-2"}, FloatRow{2.5f, 1, "2.5"}, FloatRow{12.0f, 1, "12.0"}}) {
    // Appending a float continues at the cursor, unlike SetValue, so each row must clear first.
    s.Clear();
    s.AppendValue(r.value, r.digits);
    EXPECT_EQ(s.Value().substr(0, s.Cursor()), r.text) << r.value;
  }
  MutString tiny(3);
  tiny.AppendValue(1.5f, 2);  // capacity below pointDigits + 2
  EXPECT_EQ(tiny.Cursor(), 0u);
}

TEST(MutString, TextAppendsNeverOverflow) {
  MutString s(5);
  s.AppendValue("abc");
  s.AppendValue("def");  // does not fit whole: nothing
  EXPECT_EQ(s.Cursor(), 3u);
  // The explicit length keeps the two trailing '\0' characters, which a plain literal would lose
  // on conversion.
  EXPECT_EQ(s.Value(), std::string("abc\0\0", 5));
  s.AppendValue('d');
  s.AppendValue('e');
  s.AppendValue('f');
  EXPECT_EQ(s.Value(), "abcde");
  s.SetValue(1234567, 0);  // longer than the buffer: cut at the capacity
  EXPECT_EQ(s.Value(), "12345");
  s.Clear('-');
  EXPECT_EQ(s.Value(), "-----");
}

TEST(MutString, HexDigitOrderIsLowNibbleFirst) {
  MutString s(18);
  s.AppendHexDashed(0);
  EXPECT_EQ(s.Value(), "0000-0000-00000000");
  s.AppendHexDashed(0);  // no room: nothing
  EXPECT_EQ(s.Cursor(), 18u);
  s.Clear();
  // Bytes keep their order and only the two digits of each swap: 0x01 gives "10", 0x23 gives "32".
  s.AppendHexDashed(0x0123456789ABCDEFull);
  EXPECT_EQ(s.Value(), "1032-5476-98badcfe");
  MutString h(6);
  h.AppendHex(std::uint8_t{0x1F});
  h.AppendHex(std::uint16_t{0x1234});
  EXPECT_EQ(h.Value(), "f12143");
  // One place short of the 18 needed, so not even the first group is written.
  MutString small(17);
  small.AppendHexDashed(1);
  EXPECT_EQ(small.Cursor(), 0u);
}

TEST(TimeValues, ConversionsAndRefusals) {
  // Copy initialisation goes through the implicit conversion to DateTime.
  const DateTime epoch = UnixDateTimeUtc{0};
  EXPECT_EQ(epoch.Ticks, DateTime::UnixEpochTicks);
  EXPECT_EQ(epoch.Kind, DateTimeKind::Utc);
  EXPECT_EQ(TimeSpanEngine(TimeSpan::FromSeconds(90.9)).Seconds, 90u);
  EXPECT_THROW(TimeSpanEngine(TimeSpan::FromSeconds(-1)), ArgumentOutOfRangeException);
  EXPECT_EQ(TimeSpanEngine(TimeSpan::FromSeconds(5)).ToTimeSpan(), TimeSpan(0, 0, 5));
}

TEST(BitPacker, ReadsAndWritesBitRanges) {
  std::uint8_t b = 0;
  BitPacker::WriteBit(b, 7, true);
  // The mask is 0b0001'1100, so the surplus bits of 0xFF are dropped and bit 7 from the line
  // before stays.
  BitPacker::WriteBits(b, 2, 3, std::uint8_t{0xFF});
  EXPECT_EQ(b, 0b1001'1100);
  EXPECT_EQ(BitPacker::ReadBits(b, 2, 3), 7);
  std::uint16_t w = 0xFFFF;
  BitPacker::WriteBit(w, 15, false);
  EXPECT_FALSE(BitPacker::ReadBit(w, 15));
  EXPECT_TRUE(BitPacker::ReadBit(w, 14));

  const std::uint64_t store = 0xF123456789ABCDEFull;
  // 63 is the longest length allowed: for 64 the shift that builds the mask would be undefined.
  EXPECT_EQ(BitPacker::ReadBits(store, 1, 63), store >> 1);
  EXPECT_EQ(BitPacker::ReadBits(store, 0, 40), store & 0xFFFFFFFFFFull);
  std::uint64_t s = store;
  // Clears bits 60 to 62 of the top digit: 0xF becomes 0x8, and bit 63 is kept.
  BitPacker::WriteBits(s, 60, 3, 0);
  EXPECT_EQ(s, 0x8123456789ABCDEFull);
}

TEST(Reinterpret, SameBytesAsAnotherType) {
  struct Pair {
    std::uint32_t a;
    std::uint32_t b;
  };
  // The first field lands in the low half, which holds on a little-endian machine.
  EXPECT_EQ(Reinterpret::ToUInt64(Pair{1, 2}), 0x0000000200000001ull);
  // The IEEE 754 bits of -1.0: the sign bit, exponent 0x3FF and a zero fraction.
  EXPECT_EQ(Reinterpret::ToInt64(-1.0), static_cast<std::int64_t>(0xBFF0000000000000ull));
  EXPECT_EQ((Reinterpret::ToType<Pair>(0x0000000200000001ull).b), 2u);
}

}  // namespace
}  // namespace Lumora::Utils
