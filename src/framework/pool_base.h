// Base of object pools: a capacity-limited LIFO cache of returned objects, safe against concurrent
// returns (one lock, shared with the subclass's Get). The pool borrows objects; the subclass owns and
// destroys them in Destroy.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Lumora::Utils::Pooling {

class IPoolable {
 public:
  virtual ~IPoolable() = default;
  virtual std::int32_t PoolId() const = 0;  // the pool that owns the object
  virtual void SetPoolId(std::int32_t id) = 0;
  virtual bool IsCached() const = 0;
  virtual void SetIsCached(bool cached) = 0;
  virtual void OnGetFromPool() = 0;
  virtual void OnPutToPool() = 0;
  // Text form used in the pool's messages.
  virtual std::string ToString() const { return "IPoolable"; }
};

class PoolBase {
 public:
  // Throws ArgumentException "Start capacity larger than maximum capacity" when maxCapacity <
  // startCapacity and overflow is off.
  PoolBase(std::int32_t startCapacity, std::int32_t maxCapacity, bool overflowEnabled);
  virtual ~PoolBase() = default;
  PoolBase(const PoolBase&) = delete;
  PoolBase& operator=(const PoolBase&) = delete;

  // Takes an object back: cached while there is room (or overflow is on); a full cache of more than 32
  // trims 16 and keeps this one; otherwise the object is destroyed. Null and cached objects are ignored.
  virtual void Put(IPoolable* obj);
  // Called for every object the pool drops; the base does nothing.
  virtual void Destroy(IPoolable* obj);
  // Hands out an object: pops the cache under CacheLock() or creates one; calls OnGetFromPool, clears
  // IsCached, raises UsedObjects.
  virtual IPoolable* Get() = 0;

  bool OverflowEnabled = false;
  std::int32_t StartCapacity = 0;
  std::int32_t MaxCapacity = 0;
  std::int32_t Factor = 1;
  bool IsDisposed = false;
  bool Initialized = false;
  std::int32_t UsedObjects = 0;

  std::size_t CachedCount() const;

 protected:
  // Recursive: hooks and Destroy may call back into the pool under the lock.
  std::recursive_mutex& CacheLock() const { return _lock; }
  std::vector<IPoolable*> Cache;  // LIFO: back is the top

 private:
  mutable std::recursive_mutex _lock;
};

}  // namespace Lumora::Utils::Pooling
