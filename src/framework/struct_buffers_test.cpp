// Tests of the byte-indexed buffers and the array and list over them.
#include "framework/struct_buffers.h"

#include <gtest/gtest.h>

namespace Lumora::Utils::StructBuffer {
namespace {

// Checks the byte-indexed buffers by their exact failure texts as well as by their values, through
// MessageOf. It runs the callable and returns the text of the expected exception type, or a marker
// text when nothing is thrown; an exception of another type escapes and fails the test.
template <typename E, typename F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "<no error>";
}

TEST(SBuff, IndexAtOrPastCapacityFailsWithText) {
  SBuff8<int> b8;
  EXPECT_EQ(MessageOf<IndexOutOfRangeException>([&] { (void)b8.GetElement(8); }),
            "Index out of Range [0;8) - 8");
  SBuff32<std::uint8_t> b32;
  EXPECT_EQ(MessageOf<IndexOutOfRangeException>([&] { b32.SetElement(200, 1); }),
            "Index out of Range [0;32) - 200");
  SBuff4<int> b4;
  b4.SetElement(3, 9);
  EXPECT_EQ(b4.GetElement(3), 9);
  EXPECT_EQ(SBuff4<int>::Capacity(), 4);
}

TEST(SArray, LengthIsTheCapacity) {
  SArray<SBuff8<std::uint32_t>, std::uint32_t> a;
  EXPECT_EQ(a.Length(), 8);
  a[7] = 5;
  EXPECT_EQ(a[7], 5u);
  EXPECT_THROW((void)a[8], IndexOutOfRangeException);
}

TEST(SList, HoldsCapacityMinusOne) {
  SList<SBuff32<std::uint8_t>, std::uint8_t> list;
  // The zeroed slots must not count as stored zeros. The counter is an int because a byte would
  // wrap before 256.
  for (int v = 0; v < 256; ++v) EXPECT_FALSE(list.Contains(static_cast<std::uint8_t>(v)));
  for (int i = 0; i < 31; ++i) list.Add(static_cast<std::uint8_t>(i + 1));
  // With 31 stored, 31 + 1 reaches 32 and Add throws before writing.
  EXPECT_EQ(MessageOf<ArgumentOutOfRangeException>([&] { list.Add(99); }), "Index 32 out of capacity 32");
  EXPECT_EQ(list.Count(), 31);
  EXPECT_TRUE(list.Contains(31));
  EXPECT_FALSE(list.Contains(99));
  EXPECT_FALSE(list.Contains(0));
}

}  // namespace
}  // namespace Lumora::Utils::StructBuffer
