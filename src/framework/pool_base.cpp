// Pool base: capacity-limited cache of returned objects.
#include "framework/pool_base.h"

#include <algorithm>

#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"

namespace Lumora::Utils::Pooling {

using Logger::Debug;

// Keeps returned objects in a vector used as a stack and decides in Put whether an object is
// cached, makes room by trimming, or is handed to Destroy. The constructor fixes the capacities,
// and the room in the cache is MaxCapacity times Factor. Put and CachedCount work under one
// recursive lock, so hooks and Destroy may call back into the pool.
PoolBase::PoolBase(std::int32_t startCapacity, std::int32_t maxCapacity, bool overflowEnabled) {
  if (maxCapacity < startCapacity && !overflowEnabled) {
    throw ArgumentException("Start capacity larger than maximum capacity");
  }
  OverflowEnabled = overflowEnabled;
  StartCapacity = startCapacity;
  MaxCapacity = maxCapacity;
  Factor = 1;
  // A negative start capacity would turn into a huge size_t, so it reserves nothing.
  Cache.reserve(static_cast<std::size_t>(startCapacity < 0 ? 0 : startCapacity));
}

void PoolBase::Put(IPoolable* obj) {
  if (obj == nullptr || obj->IsCached()) return;
  std::lock_guard lock(_lock);
  // The flag above is read before the lock, so the cache itself is searched too; a duplicate
  // leaves before UsedObjects changes.
  if (std::find(Cache.begin(), Cache.end(), obj) != Cache.end()) {
    Debug::LogError("Surprise! (:");
    return;
  }
  --UsedObjects;
  // Multiplied in 64 bits, as the product can exceed the int range.
  const auto limit = static_cast<std::int64_t>(MaxCapacity) * Factor;
  if (static_cast<std::int64_t>(Cache.size()) < limit || OverflowEnabled) {
    obj->OnPutToPool();
    Cache.push_back(obj);
    obj->SetIsCached(true);
  } else if (Cache.size() > 32) {
    Debug::Log("Cache clear due to unused objects greater than 32");
    for (int i = 0; i < 16; ++i) {
      IPoolable* dropped = Cache.back();
      Cache.pop_back();
      Destroy(dropped);
    }
    // The returned object takes the freed room rather than being lost.
    obj->OnPutToPool();
    Cache.push_back(obj);
    obj->SetIsCached(true);
  } else {
    // The text is taken before Destroy, which may end the object's life.
    Debug::Log(StringFormat("Object {0} removed from pool due to max size overflow", obj->ToString()));
    Destroy(obj);
  }
}

void PoolBase::Destroy(IPoolable*) {}

std::size_t PoolBase::CachedCount() const {
  std::lock_guard lock(_lock);
  return Cache.size();
}

}  // namespace Lumora::Utils::Pooling
