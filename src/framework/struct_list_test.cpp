// Tests of the inline counted lists: add, remove, version, enumerator.
#include "framework/struct_list.h"

#include <gtest/gtest.h>

namespace Lumora::Utils::StructBuffer {
namespace {

// Exercises the list's three pieces of state together: slots, count and version. Removal shifts
// slots without clearing the tail, successful Add and RemoveAt calls raise the version, and an
// enumerator compares that version with the one it captured.
TEST(StructList, RemoveAtShiftsDownAndKeepsTheOldTail) {
  StructList20<std::uint64_t> list;
  for (std::uint64_t v : {10u, 20u, 30u}) list.Add(v);
  list.RemoveAt(0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.m_Version, 4);
  EXPECT_EQ(list[0], 20u);
  EXPECT_EQ(list[1], 30u);
  EXPECT_EQ(list[2], 30u) << "slot past the end is not cleared";
  list.RemoveAt(1);  // the last used slot: nothing moves
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.m_Version, 5);
  EXPECT_EQ(list[1], 30u);
  EXPECT_EQ(StructList20<int>::MaxCount(), 20);
}

TEST(StructList, EnumeratorWalksTheCapturedCount) {
  StructList20<int> list;
  for (int v : {1, 2, 3}) list.Add(v);
  int n = 0;
  for (auto e = list.GetEnumerator(); e.MoveNext();) {
    // Writing through Current leaves the version alone, so the walk may go on.
    e.Current() *= 10;
    ++n;
  }
  EXPECT_EQ(n, 3);
  EXPECT_EQ(list[2], 30);
  auto e = list.GetEnumerator();
  list.Add(4);
  // The enumerator captured version 3 and the list is now at 4; MoveNext compares them before it
  // steps.
  EXPECT_THROW(e.MoveNext(), InvalidOperationException) << "changed while walked";
}

TEST(StructList, LimitsAreRefusedWithoutWritingPastTheEnd) {
  StructList6<std::uint16_t> list;
  for (int i = 0; i < 6; ++i) list.Add(static_cast<std::uint16_t>(i));
  EXPECT_THROW(list.Add(9), InvalidOperationException);
  EXPECT_EQ(list.Count(), 6);
  EXPECT_THROW(list.RemoveAt(6), ArgumentOutOfRangeException);
  EXPECT_THROW(list.RemoveAt(-1), ArgumentOutOfRangeException);
  // Only the six successful adds count, since refused calls throw before touching any state.
  EXPECT_EQ(list.m_Version, 6);
  EXPECT_THROW((void)list[6], IndexOutOfRangeException);
  list.SetElement(0, 42);
  EXPECT_EQ(list.GetElement(0), 42);
  EXPECT_EQ(list.m_Version, 6);
}

}  // namespace
}  // namespace Lumora::Utils::StructBuffer
