// Tests of the sequence helpers, the read-only view, the shared enumerable wrapper and the random source.
#include "framework/enumerable_extensions.h"

#include <gtest/gtest.h>

#include <list>
#include <set>

#include "framework/enumerable_wrapper.h"
#include "framework/ro_list.h"

namespace Lumora::Utils {
namespace {

using Extensions::EnumerableExtensions;

// Each group of helpers is run on small fixed sequences, with the edges given the most room: null,
// empty, negative and past-the-end input. Outputs are preset to values the call must overwrite,
// and random draws that check coverage are seeded. The last two tests deal with shared state, a
// view that follows its owner and a wrapper reused by nested loops.
TEST(EnumerableExtensions, JoinToString) {
  const std::vector<int>* none = nullptr;
  const std::vector<int> empty;
  const std::vector<int> numbers{1, 2, 3};
  EXPECT_EQ(EnumerableExtensions::JoinToString(none), "null");
  EXPECT_EQ(EnumerableExtensions::JoinToString(
                none, [](int) { return "x"; }, "|"),
            "null");
  EXPECT_EQ(EnumerableExtensions::JoinToString(
                empty, [](int) { return "x"; }, "|"),
            "empty");
  EXPECT_EQ(EnumerableExtensions::JoinToString(numbers), "1, 2, 3");
  EXPECT_EQ(EnumerableExtensions::JoinToString(
                numbers, [](int v) { return std::to_string(v * 2); }, "-"),
            "2-4-6");
  // A list has no index operator, so this shows that joining needs iteration only.
  EXPECT_EQ(EnumerableExtensions::JoinToString(std::list<float>{0.5f}), "0.5");
}

TEST(EnumerableExtensions, IndexOfFindsTheFirst) {
  const std::vector<int> v{4, 7, 7};
  EXPECT_EQ(EnumerableExtensions::IndexOf(v, 7), 1);
  EXPECT_EQ(EnumerableExtensions::IndexOf(v, 9), -1);
  EXPECT_EQ(EnumerableExtensions::IndexOf(std::set<int>{}, 0), -1);
}

TEST(IListExtensions, PopAndTryGet) {
  std::vector<int> v{1, 2, 3};
  // An index past the end is not an error: it returns the default 0 and leaves the list alone,
  // unlike a negative index.
  EXPECT_EQ(IListExtensions::PopAt(v, 5), 0);
  EXPECT_EQ(v.size(), 3u);
  EXPECT_THROW(IListExtensions::PopAt(v, -1), InvalidOperationException);
  EXPECT_EQ(IListExtensions::PopAt(v, 1), 2);
  EXPECT_EQ(v, (std::vector<int>{1, 3}));
  std::vector<int> empty;
  EXPECT_THROW(IListExtensions::PopAt(empty, 0), InvalidOperationException);
  EXPECT_THROW(IListExtensions::PopLast(empty), InvalidOperationException);
  std::vector<int> one{8};
  EXPECT_EQ(IListExtensions::PopLast(one), 8);
  EXPECT_TRUE(one.empty());

  // The preset 5 shows that a failed read overwrites the output with the default instead of
  // leaving it.
  int out = 5;
  EXPECT_FALSE(IListExtensions::TryGetElement(v, 2, out));
  EXPECT_EQ(out, 0);
  EXPECT_TRUE(IListExtensions::TryGetElement(v, 1, out));
  EXPECT_EQ(out, 3);
  out = 5;
  EXPECT_FALSE(IListExtensions::TryGetElement(v, -1, out)) << "a negative index answers false";
  EXPECT_EQ(out, 0);
  const int arr[] = {4, 5};
  EXPECT_FALSE(ArrayExtensions::TryGetElement(arr, -1, out));
  EXPECT_TRUE(ArrayExtensions::TryGetElement(arr, 1, out));
  EXPECT_EQ(out, 5);
}

TEST(IListExtensions, RandomElement) {
  EXPECT_EQ(IListExtensions::Random(std::vector<int>{}), 0);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(IListExtensions::Random(std::vector<int>{9}), 9);
  // The fixed seed makes the 200 draws repeatable, so the test cannot fail now and then by chance.
  RandomManager::SeedForTests(42);
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) seen.insert(IListExtensions::Random(std::vector<int>{1, 2, 3}));
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

TEST(RandomManager, RangesAndErrors) {
  RandomManager::SeedForTests(7);
  for (int i = 0; i < 500; ++i) {
    const int a = RandomManager::Next(3);
    EXPECT_TRUE(a >= 0 && a < 3);
    const int b = RandomManager::Next(-2, 2);
    // The upper bound is excluded for integers, while NextFloat below may reach 1.
    EXPECT_TRUE(b >= -2 && b < 2);
    const float f = RandomManager::NextFloat();
    EXPECT_TRUE(f >= 0.0f && f <= 1.0f);
  }
  // An empty range is accepted and returns its lower bound; only a reversed or negative one
  // throws.
  EXPECT_EQ(RandomManager::Next(0), 0);
  EXPECT_EQ(RandomManager::Next(5, 5), 5);
  EXPECT_THROW(RandomManager::Next(-1), ArgumentOutOfRangeException);
  EXPECT_THROW(RandomManager::Next(3, 2), ArgumentOutOfRangeException);
  // This range spans 2^32 - 1 values, more than a 32-bit signed difference can hold.
  EXPECT_GE(RandomManager::Next(INT32_MIN, INT32_MAX), INT32_MIN);
}

TEST(RoList, LiveReadOnlyView) {
  std::vector<int> owner{1, 2};
  const ReadOnlyWrappers::RoList<int> view(owner);
  // The vector may move its storage when it grows, so the view has to read through the owner
  // rather than keep a pointer to the elements.
  owner.push_back(3);
  EXPECT_EQ(view.Count(), 3);
  EXPECT_EQ(view[2], 3);
  EXPECT_TRUE(view.Contains(2));
  EXPECT_EQ(view.IndexOf(3), 2);
  EXPECT_TRUE(view.IsReadOnly());
  EXPECT_THROW((void)view[3], ArgumentOutOfRangeException);
  EXPECT_THROW(view.Add(4), NotImplementedException);
  EXPECT_THROW(view.Clear(), NotImplementedException);
  EXPECT_THROW(view.Set(0, 4), NotImplementedException);
  EXPECT_EQ(owner, (std::vector<int>{1, 2, 3}));
  int target[4] = {};
  view.CopyTo(target, 1);
  EXPECT_EQ(target[3], 3);
  // Three elements from index 2 would need five slots, and the target has four.
  EXPECT_THROW(view.CopyTo(target, 2), ArgumentException);
  int sum = 0;
  for (int v : view) sum += v;
  EXPECT_EQ(sum, 6);
}

struct CountDown {
  int left;
  // The value is tested before it is lowered, so a start of 3 yields 2, 1 and 0.
  bool MoveNext() { return left-- > 0; }
  int Current() const { return left; }
};

TEST(EnumerableWrapper, SharedInstanceAndNestedLoops) {
  using W = Runtime::EnumerableWrapper<int, CountDown>;
  W& a = W::Get(CountDown{3});
  std::vector<int> seen;
  for (int v : a) {
    seen.push_back(v);
    if (v == 2) {
      // The inner Get refills the same shared instance. The outer loop still goes on with 1 and 0,
      // so it must run on its own enumerator; the inner loop adds only 100 + 0.
      for (int inner : W::Get(CountDown{1})) seen.push_back(100 + inner);
    }
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 100, 1, 0}));
  EXPECT_EQ(&W::Get(CountDown{0}), &a);
  // The Get call just above refilled the shared instance with an empty countdown, which is why a
  // now has nothing to iterate.
  EXPECT_EQ(a.begin(), a.end());
  auto e = W::Get(CountDown{2}).GetEnumerator();
  EXPECT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current(), 1);
}

}  // namespace
}  // namespace Lumora::Utils
