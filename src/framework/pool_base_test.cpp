// Tests of the pool base's return path: caching, trimming and destroying.
#include "framework/pool_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/errors.h"
#include "framework/logger.h"
#include "platform/log_output.h"

namespace Lumora::Utils::Pooling {
namespace {

// Runs PoolBase::Put through its outcomes with a minimal poolable item and a pool that records
// what it drops. TestPool owns the items it creates and its Get mirrors the return path: pop or
// create, run the hook, clear the flag, count up. Objects declared in a test body stand for
// returns the pool never handed out, which lets a test push a full cache over its limit.
struct Item final : IPoolable {
  std::int32_t PoolId() const override { return poolId; }
  void SetPoolId(std::int32_t id) override { poolId = id; }
  bool IsCached() const override { return cached; }
  void SetIsCached(bool c) override { cached = c; }
  void OnGetFromPool() override {}
  void OnPutToPool() override { ++puts; }
  std::string ToString() const override { return "Item"; }
  std::int32_t poolId = 0;
  bool cached = false;
  int puts = 0;
};

class TestPool final : public PoolBase {
 public:
  using PoolBase::PoolBase;
  IPoolable* Get() override {
    std::lock_guard lock(CacheLock());
    IPoolable* obj = nullptr;
    if (!Cache.empty()) {
      obj = Cache.back();
      Cache.pop_back();
    } else {
      // Each item has its own allocation, so the raw pointers handed out stay valid when the
      // vector grows.
      items.push_back(std::make_unique<Item>());
      obj = items.back().get();
    }
    obj->OnGetFromPool();
    obj->SetIsCached(false);
    ++UsedObjects;
    return obj;
  }
  // Only records the pointer; nothing is freed, so tests can still look at dropped objects.
  void Destroy(IPoolable* obj) override { destroyed.push_back(obj); }

  std::vector<std::unique_ptr<Item>> items;
  std::vector<IPoolable*> destroyed;
};

// Fills the cache with `n` objects handed out and returned.
void Fill(TestPool& pool, int n) {
  std::vector<IPoolable*> out;
  // All objects are taken before any is returned; returning each at once would pass the same one
  // around and leave one in the cache.
  for (int i = 0; i < n; ++i) out.push_back(pool.Get());
  for (auto* o : out) pool.Put(o);
}

TEST(PoolBase, StartAboveMaximumIsRefusedWithoutOverflow) {
  try {
    TestPool pool(10, 5, false);
    FAIL();
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Start capacity larger than maximum capacity");
  }
  // With overflow on, a start capacity above the maximum is accepted.
  TestPool overflow(10, 5, true);
  EXPECT_EQ(overflow.Factor, 1);
}

TEST(PoolBase, FullSmallCacheDestroysTheReturnedObject) {
  (void)Logger::Debug::EnabledModules();
  TestPool pool(0, 10, false);
  Fill(pool, 10);
  IPoolable* extra = pool.Get();  // taken from the cache
  Item outsider;
  pool.Put(extra);      // back into the freed room
  // Ten cached objects reach the limit but are not more than 32, so nothing is trimmed and the
  // newcomer itself is dropped, its flag still false.
  pool.Put(&outsider);  // cache full (10): destroyed
  EXPECT_EQ(pool.CachedCount(), 10u);
  EXPECT_EQ(pool.destroyed, (std::vector<IPoolable*>{&outsider}));
  EXPECT_FALSE(outsider.cached);
}

TEST(PoolBase, FullLargeCacheTrimsSixteen) {
  (void)Logger::Debug::EnabledModules();
  Platform::LogCapture capture;
  TestPool pool(0, 40, false);
  // Forty objects fill the cache to its limit and exceed 32, so the next return takes the trimming
  // branch: 40 - 16 + 1 = 25.
  Fill(pool, 40);
  Item outsider;
  pool.Put(&outsider);
  EXPECT_EQ(pool.destroyed.size(), 16u);
  EXPECT_EQ(pool.CachedCount(), 25u);  // 24 left plus the returned one
  EXPECT_TRUE(outsider.cached);
}

TEST(PoolBase, DoubleReturnsAreIgnored) {
  (void)Logger::Debug::EnabledModules();
  Platform::LogCapture capture;
  TestPool pool(0, 10, false);
  IPoolable* a = pool.Get();
  pool.Put(a);
  pool.Put(a);  // IsCached: ignored silently
  EXPECT_EQ(pool.CachedCount(), 1u);
  // One Get and one counted Put balance out; the ignored second Put did not push the count to -1.
  EXPECT_EQ(pool.UsedObjects, 0);
  // Clearing the flag gets the object past the first check, so the search of the cache has to
  // catch it.
  a->SetIsCached(false);  // a broken flag: the cache itself still knows it
  pool.Put(a);
  EXPECT_TRUE(capture.Contains("Surprise! (:"));
  EXPECT_EQ(pool.CachedCount(), 1u);
  pool.Put(nullptr);
}

}  // namespace
}  // namespace Lumora::Utils::Pooling
