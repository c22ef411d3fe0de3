// Tests of the inline arrays: layout, in-place writes, enumerator, hash.
#include "framework/struct_array.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Lumora::Utils::StructBuffer {
namespace {

// Pins down what code that embeds these arrays relies on: the exact byte layout, element access
// that stays inside its slot, and the XOR hash. Record puts a marker byte on each side of an array
// so that a stray write shows up, while Packed proves that neighbouring arrays leave no gaps. The
// tests need no shared fixture; each builds its own arrays.
struct Record {
  std::uint8_t head = 0xAA;
  StructArray10<std::uint16_t> counters;
  std::uint8_t tail = 0xBB;
};

// A record laying several arrays back to back at 2-byte alignment.
struct Packed {
  StructArray18<std::uint8_t> conditions;
  StructArray18<std::uint16_t> counters;
  StructArray10<std::uint16_t> events;
};
// 18 bytes plus 18 × 2 plus 10 × 2 gives 74, with no padding because 18 is already even.
static_assert(sizeof(Packed) == 18 + 36 + 20);
static_assert(offsetof(Packed, counters) == 18 && offsetof(Packed, events) == 54);

TEST(StructArray, DefaultIsZeroAndEnumeratorWalksAllSlots) {
  StructArray18<std::uint16_t> a;
  int n = 0;
  for (auto e = a.GetEnumerator(); e.MoveNext();) {
    EXPECT_EQ(e.Current(), 0);
    ++n;
  }
  EXPECT_EQ(n, 18);
  EXPECT_EQ(a.ToArray(), std::vector<std::uint16_t>(18, 0));
  EXPECT_EQ(StructArray18<std::uint16_t>::Length, 18);
  EXPECT_EQ(a.Capacity(), 18);
}

TEST(StructArray, EnumeratorStopsAfterNAndWritesInPlace) {
  StructArray6<float> a;
  auto e = a.GetEnumerator();
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(e.MoveNext());
    e.Current() = static_cast<float>(i);
  }
  // Six steps from −1 leave the index at 5, so Current is the array's own last slot and not a
  // copy.
  EXPECT_EQ(&e.Current(), &a[5]);
  EXPECT_FALSE(e.MoveNext());
  EXPECT_EQ(a[3], 3.0f);
  EXPECT_EQ(StructArray6<float>::LENGTH, 6);
}

TEST(StructArray, HashIsXorOfElements) {
  StructArray18<std::uint16_t> a;
  EXPECT_EQ(a.GetHashCode(), 0);
  a[0] = 1;
  a[1] = 3;
  // 1 XOR 3 is 2, and the sixteen zero slots change nothing.
  EXPECT_EQ(a.GetHashCode(), 2);
  StructArray18<std::uint16_t> b;
  b[4] = 5;
  b[9] = 5;
  EXPECT_EQ(b.GetHashCode(), 0);
  StructArray3<std::int8_t> s;
  s[0] = -1;  // zero-extended from its own width
  // Sign extension would give −1 here instead of 255.
  EXPECT_EQ(s.GetHashCode(), 0xFF);
}

TEST(StructArray, IndexerWritesOnlyItsSlot) {
  Record r;
  unsigned char before[sizeof(Record)];
  std::memcpy(before, &r, sizeof r);
  r.counters[9] = 7;
  unsigned char after[sizeof(Record)];
  std::memcpy(after, &r, sizeof r);
  // The array starts at byte 2, after one padding byte, so slot 9 is at 20. The 7 is expected in
  // the lower byte, as on a little-endian target.
  const std::size_t slot = offsetof(Record, counters) + 9 * sizeof(std::uint16_t);
  for (std::size_t i = 0; i < sizeof(Record); ++i) {
    if (i == slot) {
      EXPECT_EQ(after[i], 7);
    } else if (i == slot + 1) {
      EXPECT_EQ(after[i], 0);
    } else if (i < offsetof(Record, counters) + sizeof(r.counters) || i == offsetof(Record, tail)) {
      EXPECT_EQ(after[i], before[i]) << i;
    }
  }
  EXPECT_EQ(r.tail, 0xBB);
}

TEST(StructArray, IndexOutsideTheSlotsIsRefused) {
  StructArray2<int> a;
  EXPECT_THROW(a[2] = 1, IndexOutOfRangeException);
  // The index is signed, so the check needs its lower bound too.
  EXPECT_THROW(a[-1] = 1, IndexOutOfRangeException);
  StructArray256<bool> flags;
  flags[255] = true;
  EXPECT_EQ(sizeof(flags), 256u);
}

}  // namespace
}  // namespace Lumora::Utils::StructBuffer
