// Tests of the byte cursor: exact little-endian bytes, short and fixed strings, alignment, points in time.
#include "framework/store_ptr.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <vector>

#include "framework/errors.h"
#include "framework/small_types.h"

namespace Lumora::Utils {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct alignas(8) Buffer {
  std::array<std::uint8_t, 512> Data{};
  std::uint8_t* Start() { return Data.data(); }
  Bytes Written(const StorePtr& p) { return Bytes(Data.data(), p.RawPtr()); }
};

struct ScalarCase {
  const char* Name;
  std::function<void(StorePtr&)> Write;
  Bytes Expected;
  std::function<bool(StorePtr&)> ReadsBack;
};

TEST(StorePtr, ScalarsAreLittleEndianAndAdvanceByTheirWidth) {
  const std::vector<ScalarCase> cases = {
      {"byte",
       [](StorePtr& p) { p.WriteByte(0xAB); },
       {0xAB},
       [](StorePtr& p) { return p.ReadByte() == 0xAB; }},
      {"sbyte",
       [](StorePtr& p) { p.WriteSByte(-2); },
       {0xFE},
       [](StorePtr& p) { return p.ReadSByte() == -2; }},
      {"int16",
       [](StorePtr& p) { p.WriteInt16(-2); },
       {0xFE, 0xFF},
       [](StorePtr& p) { return p.ReadInt16() == -2; }},
      {"uint16",
       [](StorePtr& p) { p.WriteUInt16(0x0102); },
       {0x02, 0x01},
       [](StorePtr& p) { return p.ReadUInt16() == 0x0102; }},
      {"int32",
       [](StorePtr& p) { p.WriteInt32(-1); },
       {0xFF, 0xFF, 0xFF, 0xFF},
       [](StorePtr& p) { return p.ReadInt32() == -1; }},
      {"uint32",
       [](StorePtr& p) { p.WriteUInt32(0x01020304); },
       {0x04, 0x03, 0x02, 0x01},
       [](StorePtr& p) { return p.ReadUInt32() == 0x01020304u; }},
      {"int64",
       [](StorePtr& p) { p.WriteInt64(std::numeric_limits<std::int64_t>::min()); },
       {0, 0, 0, 0, 0, 0, 0, 0x80},
       [](StorePtr& p) { return p.ReadInt64() == std::numeric_limits<std::int64_t>::min(); }},
      {"uint64",
       [](StorePtr& p) { p.WriteUInt64(0x0102030405060708ull); },
       {8, 7, 6, 5, 4, 3, 2, 1},
       [](StorePtr& p) { return p.ReadUInt64() == 0x0102030405060708ull; }},
      {"single",
       [](StorePtr& p) { p.WriteSingle(1.0f); },
       {0x00, 0x00, 0x80, 0x3F},
       [](StorePtr& p) { return p.ReadSingle() == 1.0f; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Buffer b;
    StorePtr w(b.Start());
    c.Write(w);
    EXPECT_EQ(b.Written(w), c.Expected);
    StorePtr r(b.Start());
    EXPECT_TRUE(c.ReadsBack(r));
    EXPECT_EQ(r.RawPtr(), w.RawPtr());
  }
}

struct ShortStringCase {
  const char* Name;
  std::optional<std::string> Value;
  Bytes Expected;
  std::optional<std::string> ReadBack;
};

TEST(StorePtr, ShortStringsWriteOneByteLowBitsPerCodeUnit) {
  const std::vector<ShortStringCase> cases = {
      {"missing", std::nullopt, {0xFF}, std::nullopt},
      {"empty", std::string(), {0x00}, std::string()},
      {"ascii", std::string("abc"), {0x03, 0x61, 0x62, 0x63}, std::string("abc")},
      // U+0141 keeps only its low byte 0x41.
      {"above 255", std::string("\xC5\x81"), {0x01, 0x41}, std::string("A")},
      // U+00E9 survives as a Latin-1 byte and comes back as UTF-8.
      {"latin-1", std::string("caf\xC3\xA9"), {0x04, 'c', 'a', 'f', 0xE9}, std::string("caf\xC3\xA9")},
      // U+1F600 is two UTF-16 units D83D DE00.
      {"surrogate pair", std::string("\xF0\x9F\x98\x80"), {0x02, 0x3D, 0x00}, std::string("=\0", 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Buffer b;
    StorePtr w(b.Start());
    w.WriteUtf8_L254(c.Value ? std::optional<std::string_view>(*c.Value) : std::nullopt);
    EXPECT_EQ(b.Written(w), c.Expected);
    EXPECT_EQ(StorePtr::ShortStringSize(c.Value ? std::optional<std::string_view>(*c.Value) : std::nullopt),
              static_cast<std::int32_t>(c.Expected.size()));
    StorePtr r(b.Start());
    EXPECT_EQ(r.ReadUtf8_L254(), c.ReadBack);
    EXPECT_EQ(r.RawPtr(), w.RawPtr());
  }
}

TEST(StorePtr, ShortStringOverLimitIsRefusedWithoutWriting) {
  Buffer b;
  StorePtr w(b.Start());
  w.WriteUtf8_L254(std::string(254, 'x'));
  EXPECT_EQ(w.GetWritenBytesCount(b.Start()), 255);
  StorePtr r(b.Start());
  EXPECT_EQ(r.ReadUtf8_L254(), std::string(254, 'x'));

  Buffer c;
  StorePtr tooLong(c.Start());
  EXPECT_THROW(tooLong.WriteUtf8_L254(std::string(255, 'x')), ArgumentException);
  EXPECT_EQ(tooLong.RawPtr(), c.Start());
  EXPECT_EQ(c.Data[0], 0);
}

TEST(StorePtr, FixedStringIsCountAndBytes) {
  Buffer b;
  StorePtr w(b.Start());
  w.WriteUtf8String64(NString30("hi"));
  EXPECT_EQ(b.Written(w), (Bytes{0x02, 0x68, 0x69}));
  StorePtr r(b.Start());
  const NString30 back = r.ReadUtf8String64();
  EXPECT_EQ(back.Length, 2);
  EXPECT_EQ(back.ToString(), "hi");
  EXPECT_EQ(r.RawPtr(), w.RawPtr());
}

TEST(StorePtr, FixedStringCountAboveCapacityKeeps62AndStaysInStep) {
  // A stream count of 70 then 70 bytes then a 32-bit field: the field after it must still read right.
  Buffer b;
  b.Data[0] = 70;
  for (int i = 1; i <= 70; ++i) b.Data[i] = static_cast<std::uint8_t>('a' + i % 26);
  StorePtr w(b.Start() + 71);
  w.WriteInt32(0x11223344);

  StorePtr r(b.Start());
  const NString30 value = r.ReadUtf8String64();
  EXPECT_EQ(value.Length, 62);
  EXPECT_EQ(value[61], 'a' + 62 % 26);
  EXPECT_EQ(r.GetWritenBytesCount(b.Start()), 71);
  EXPECT_EQ(r.ReadInt32(), 0x11223344);
}

TEST(StorePtr, AlignmentsMoveToTheNextMultipleWithoutWriting) {
  struct Case {
    int Offset;
    int After2, After4, After8;
  };
  const Case cases[] = {{0, 0, 0, 0}, {1, 2, 4, 8}, {3, 4, 4, 8}, {9, 10, 12, 16}, {16, 16, 16, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Offset);
    Buffer b;
    b.Data.fill(0xCC);
    StorePtr p2(b.Start() + c.Offset), p4(b.Start() + c.Offset), p8(b.Start() + c.Offset),
        pg(b.Start() + c.Offset);
    p2.Align2();
    p4.Align4();
    p8.Align8();
    pg.Align(8);
    EXPECT_EQ(p2.GetWritenBytesCount(b.Start()), c.After2);
    EXPECT_EQ(p4.GetWritenBytesCount(b.Start()), c.After4);
    EXPECT_EQ(p8.GetWritenBytesCount(b.Start()), c.After8);
    EXPECT_EQ(pg.GetWritenBytesCount(b.Start()), c.After8);
    for (auto byte : b.Data) ASSERT_EQ(byte, 0xCC);
  }
}

TEST(StorePtr, WrittenBytesCountAndMoveBytes) {
  Buffer b;
  StorePtr p(b.Start());
  p.WriteInt16(1);
  p.WriteInt64(2);
  EXPECT_EQ(p.GetWritenBytesCount(b.Start()), 10);
  p.MoveBytes(-4);
  EXPECT_EQ(p.GetWritenBytesCount(b.Start()), 6);
  p.MoveBytes(7);
  EXPECT_EQ(p.GetWritenBytesCount(b.Start()), 13);
}

// [SECTION] Points in time

TEST(StorePtr, PointInTimeIsFileTimeOfUtc) {
  const DateTime epoch1601 = *DateTime::FromParts(1601, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
  Buffer b;
  StorePtr w(b.Start());
  w.WriteDateTime(epoch1601);
  EXPECT_EQ(b.Written(w), Bytes(8, 0));

  // 2026-12-18 07:21:37.1234567 UTC; a value without a zone is counted as if it were UTC.
  const DateTime utc = *DateTime::FromParts(2026, 12, 18, 7, 21, 37, 1234567, DateTimeKind::Utc);
  const DateTime unspecified{utc.Ticks, DateTimeKind::Unspecified};
  const std::int64_t expected = utc.Ticks - DateTime::FileTimeEpochTicks;
  for (const DateTime& value : {utc, unspecified, utc.ToLocalTime()}) {
    SCOPED_TRACE(static_cast<int>(value.Kind));
    StorePtr p(b.Start());
    p.WriteDateTime(value);
    StorePtr r(b.Start());
    EXPECT_EQ(r.ReadInt64(), expected);
    StorePtr back(b.Start());
    const DateTime read = back.ReadDateTime();
    EXPECT_EQ(read.Kind, DateTimeKind::Local);
    EXPECT_EQ(read.ToUniversalTime().Ticks, utc.Ticks);
  }
}

TEST(StorePtr, WildFileTimesReadAsClampedValuesNotOverflow) {
  for (std::int64_t wild :
       {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
    const DateTime t = DateTime::FromFileTime(wild);
    EXPECT_GE(t.Ticks, 0);
    EXPECT_LE(t.Ticks, DateTime::MaxTicks);
  }
}

TEST(DateTime, CivilPartsRoundTripAndInvalidPartsAreRefused) {
  struct Case {
    int Y, Mo, D, H, Mi, S;
    std::int64_t F;
  };
  const Case valid[] = {{1, 1, 1, 0, 0, 0, 0},        {1601, 1, 1, 0, 0, 0, 0},
                        {1970, 1, 1, 0, 0, 0, 0},     {2000, 2, 29, 23, 59, 59, 1},
                        {2026, 12, 18, 7, 21, 37, 0}, {9999, 12, 31, 23, 59, 59, 9999999}};
  for (const auto& c : valid) {
    SCOPED_TRACE(c.Y);
    const auto t = DateTime::FromParts(c.Y, c.Mo, c.D, c.H, c.Mi, c.S, c.F, DateTimeKind::Utc);
    ASSERT_TRUE(t.has_value());
    const auto p = t->ToParts();
    EXPECT_EQ(std::tie(p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.FractionTicks),
              std::tie(c.Y, c.Mo, c.D, c.H, c.Mi, c.S, c.F));
  }
  EXPECT_EQ(DateTime::FromParts(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc)->Ticks, DateTime::UnixEpochTicks);
  EXPECT_EQ(DateTime::FromParts(9999, 12, 31, 23, 59, 59, 9999999, DateTimeKind::Utc)->Ticks,
            DateTime::MaxTicks);
  const Case invalid[] = {{0, 1, 1, 0, 0, 0, 0},     {2023, 2, 29, 0, 0, 0, 0},
                          {2024, 4, 31, 0, 0, 0, 0}, {2024, 13, 1, 0, 0, 0, 0},
                          {2024, 1, 1, 24, 0, 0, 0}, {2024, 1, 1, 0, 0, 0, 10000000}};
  for (const auto& c : invalid) {
    EXPECT_FALSE(DateTime::FromParts(c.Y, c.Mo, c.D, c.H, c.Mi, c.S, c.F, DateTimeKind::Utc).has_value());
  }
}

}  // namespace
}  // namespace Lumora::Utils
