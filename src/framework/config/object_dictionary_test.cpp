// Tests of the named-child dictionary: exact keys, insertion order, slot reuse, prime growth, walkers.
#include "framework/config/object_dictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/config/config_item.h"

namespace {

using Lumora::Config::ConfigItem;
using Lumora::Config::Collections::HashHelpers;
using Lumora::Config::Collections::ObjectDictionary;

// Stand-in items: the dictionary only stores and compares the pointers.
ConfigItem* Fake(std::uintptr_t n) {
  // The factor keeps the pointers distinct, and any n above 0 makes them non-null. They must never
  // be dereferenced.
  return reinterpret_cast<ConfigItem*>(n * 16);
}

// Copies each key into a string of its own, because the walker's view points into the dictionary's
// storage.
std::vector<std::string> KeysInOrder(const ObjectDictionary& d) {
  std::vector<std::string> keys;
  auto walk = d.GetEnumerator();
  while (walk.MoveNext()) keys.emplace_back(walk.Current().Key);
  return keys;
}

TEST(ObjectDictionary, KeysAreExactAndCaseSensitive) {
  ObjectDictionary d(16);
  d.Add("a", Fake(1));
  d.Add("A", Fake(2));
  EXPECT_EQ(d.Count(), 2);
  EXPECT_EQ(d.Get("a"), Fake(1));
  EXPECT_EQ(d.Get("A"), Fake(2));
  EXPECT_FALSE(d.ContainsKey("b"));
  EXPECT_THROW(d.Get("b"), Lumora::KeyNotFoundException);
  try {
    d.Add("a", Fake(3));
    FAIL() << "duplicate Add accepted";
  } catch (const Lumora::ArgumentException& e) {
    EXPECT_STREQ(e.what(), "SR.GetString(GetResourceName(resource))");
  }
  // The rejected Add must not have replaced the first item.
  EXPECT_EQ(d.Get("a"), Fake(1));
  EXPECT_TRUE(d.ContainsValue(Fake(2)));
  EXPECT_FALSE(d.ContainsValue(Fake(3)));
}

TEST(ObjectDictionary, ReplaceKeepsPlaceAndRemovedSlotIsReused) {
  ObjectDictionary d;
  d.Set("a", Fake(1));
  d.Set("b", Fake(2));
  d.Set("c", Fake(3));
  // Replacing writes into the existing entry, so "b" stays second in the walk.
  d.Set("b", Fake(4));
  EXPECT_EQ(KeysInOrder(d), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(d.Get("b"), Fake(4));
  EXPECT_TRUE(d.Remove("b"));
  EXPECT_FALSE(d.Remove("b"));
  // "b" held slot 1 and left it on the free list. "d" takes that slot, which places it between "a"
  // and "c" instead of last.
  d.Set("d", Fake(5));
  EXPECT_EQ(KeysInOrder(d), (std::vector<std::string>{"a", "d", "c"}));
  d.Clear();
  EXPECT_EQ(d.Count(), 0);
  // Clear sets the slot count back to 0, so "z" and "y" land in slots 0 and 1 and nothing of the
  // earlier order remains.
  d.Set("z", Fake(6));
  d.Set("y", Fake(7));
  EXPECT_EQ(KeysInOrder(d), (std::vector<std::string>{"z", "y"}));
}

TEST(ObjectDictionary, GrowsThroughListedPrimesKeepingOrder) {
  ObjectDictionary d(16);
  EXPECT_EQ(d.TableSize(), 17);
  std::vector<std::string> expected;
  // Fills all 17 slots exactly. Growth happens only when a key finds no slot left, so the size is
  // still 17 afterwards.
  for (int i = 0; i < 17; ++i) {
    expected.push_back("k" + std::to_string(i));
    d.Add(expected.back(), Fake(static_cast<std::uintptr_t>(i + 1)));
  }
  EXPECT_EQ(d.TableSize(), 17);
  expected.push_back("k17");
  // The eighteenth key forces the growth: 2 * 17 = 34, and the next listed prime is 37.
  d.Add("k17", Fake(18));
  EXPECT_EQ(d.TableSize(), 37);
  EXPECT_EQ(KeysInOrder(d), expected);
  // Looks up every key again, because growth rebuilds all chains for the new modulus and a badly
  // linked one would lose keys that a walk still shows.
  for (int i = 0; i < 18; ++i)
    EXPECT_EQ(d.Get("k" + std::to_string(i)), Fake(static_cast<std::uintptr_t>(i + 1)));

  ObjectDictionary fresh;
  EXPECT_EQ(fresh.TableSize(), 0);
  fresh.Set("x", Fake(1));
  EXPECT_EQ(fresh.TableSize(), 3);
  EXPECT_THROW(ObjectDictionary(-1), Lumora::ArgumentOutOfRangeException);
}

TEST(HashHelpers, PrimeList) {
  const auto& primes = HashHelpers::primes();
  EXPECT_EQ(primes.size(), 72u);
  EXPECT_EQ(primes[0], 3);
  EXPECT_EQ(primes[23], 1103);
  EXPECT_EQ(primes[71], 7199369);
  // GetPrime returns the first listed value that is large enough, so it depends on this strict
  // ascending order.
  for (std::size_t i = 1; i < primes.size(); ++i) EXPECT_LT(primes[i - 1], primes[i]);
  EXPECT_EQ(HashHelpers::GetPrime(34), 37);
  EXPECT_EQ(HashHelpers::GetPrime(0), 3);
  // One more than the last listed prime, so the answer has to come from the search beyond the
  // list.
  const std::int32_t beyond = HashHelpers::GetPrime(7199370);
  EXPECT_TRUE(HashHelpers::IsPrime(beyond));
  EXPECT_NE((beyond - 1) % 101, 0);
  EXPECT_THROW(HashHelpers::GetPrime(-1), Lumora::ArgumentException);
  // Doubling gives 2400000000, which exceeds the 32-bit range and must be capped rather than
  // wrapped.
  EXPECT_EQ(HashHelpers::ExpandPrime(1200000000), HashHelpers::MaxPrimeArrayLength);
}

TEST(ObjectDictionary, ChangeDuringWalkFailsNextStep) {
  ObjectDictionary d;
  d.Set("a", Fake(1));
  d.Set("b", Fake(2));
  auto walk = d.GetEnumerator();
  ASSERT_TRUE(walk.MoveNext());
  // Adding a key raises the version, so the walker's saved copy no longer matches.
  d.Set("c", Fake(3));
  EXPECT_THROW(walk.MoveNext(), Lumora::InvalidOperationException);

  auto* values = d.Values().GetEnumerator();
  ASSERT_TRUE(values->MoveNext());
  d.Set("a", Fake(9));  // a replacement changes the version too
  // This walk ends with an exception, so its walker is not put back in the pool. The pool test
  // below therefore measures against a starting count instead of assuming one.
  EXPECT_THROW(values->MoveNext(), Lumora::InvalidOperationException);
}

TEST(ObjectDictionary, ValueWalkerGoesBackToPoolWhenItEnds) {
  ObjectDictionary empty;
  const std::size_t before = ObjectDictionary::ValueCollection::Enumerator::PoolCount();
  auto* walker = empty.Values().GetEnumerator();
  const std::size_t taken = ObjectDictionary::ValueCollection::Enumerator::PoolCount();
  // Taking from an empty pool creates a walker and leaves the count at 0. The condition also keeps
  // the unsigned subtraction from wrapping.
  EXPECT_EQ(taken, before == 0 ? 0 : before - 1);
  // With no entries the first step is already the end, so this call returns the walker to the pool
  // and the pointer must not be used again.
  EXPECT_FALSE(walker->MoveNext());
  EXPECT_EQ(ObjectDictionary::ValueCollection::Enumerator::PoolCount(), taken + 1);
  // The same walker comes out again once the pool has been cycled to it.
  ObjectDictionary two;
  two.Set("a", Fake(1));
  two.Set("b", Fake(2));
  std::vector<ConfigItem*> seen;
  auto* again = two.Values().GetEnumerator();
  while (again->MoveNext()) seen.push_back(again->Current());
  EXPECT_EQ(seen, (std::vector<ConfigItem*>{Fake(1), Fake(2)}));
}

TEST(ObjectDictionary, ViewsAreReadOnly) {
  ObjectDictionary d;
  d.Set("a", Fake(1));
  EXPECT_EQ(d.Keys().Count(), 1);
  EXPECT_TRUE(d.Keys().Contains("a"));
  EXPECT_TRUE(d.Values().Contains(Fake(1)));
  EXPECT_THROW(d.Keys().Clear(), Lumora::NotSupportedException);
  EXPECT_THROW(d.Values().Add(Fake(2)), Lumora::NotSupportedException);
  // Keys() returns a temporary view, but the walker keeps a pointer to the dictionary itself and
  // so outlives that view.
  auto keys = d.Keys().GetEnumerator();
  ASSERT_TRUE(keys.MoveNext());
  EXPECT_EQ(keys.Current(), "a");
  EXPECT_FALSE(keys.MoveNext());
}

}  // namespace
