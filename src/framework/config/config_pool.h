// Process-wide free queues behind the config model's pooled objects (items, values, walkers, codecs).
// Main thread only (no lock). Pools never shrink and live until the process ends.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Lumora::Config::Internal {

// Keeps a value alive past static destruction: trees held by other statics may still give their
// objects back while the process exits.
template <class T>
class NoDestructor {
 public:
  NoDestructor() { ::new (static_cast<void*>(_storage)) T(); }
  NoDestructor(const NoDestructor&) = delete;
  NoDestructor& operator=(const NoDestructor&) = delete;
  T& Get() { return *std::launder(reinterpret_cast<T*>(_storage)); }

 private:
  alignas(T) unsigned char _storage[sizeof(T)];
};

// First-in-first-out queue over a ring buffer: steady push/pop cycles allocate nothing.
template <class T>
class RingQueue {
 public:
  std::size_t Count() const { return _count; }

  void Push(T value) {
    if (_count == _items.size()) Grow();
    _items[(_head + _count) % _items.size()] = value;
    ++_count;
  }

  bool TryPop(T& out) {
    if (_count == 0) return false;
    out = _items[_head];
    _head = (_head + 1) % _items.size();
    --_count;
    return true;
  }

 private:
  void Grow() {
    std::vector<T> grown(_items.empty() ? 64 : _items.size() * 2);
    for (std::size_t i = 0; i < _count; ++i) grown[i] = _items[(_head + i) % _items.size()];
    _items = std::move(grown);
    _head = 0;
  }

  std::vector<T> _items;
  std::size_t _head = 0;
  std::size_t _count = 0;
};

// Free queue plus the storage that owns every object ever made for it, free or in use. Callers give
// back whatever they stop using, so the storage stops growing once the busiest tree has been made.
template <class T>
class ObjectPool {
 public:
  // The oldest free object, else a new one from make().
  template <class Make>
  T* Take(Make&& make) {
    T* object = nullptr;
    if (_free.TryPop(object)) return object;
    return Adopt(make());
  }
  // Takes ownership of an object made outside the pool (not handed out from the free queue).
  T* Adopt(std::unique_ptr<T> object) {
    _all.push_back(std::move(object));
    return _all.back().get();
  }
  void Put(T* object) { _free.Push(object); }
  std::size_t FreeCount() const { return _free.Count(); }
  std::size_t MadeCount() const { return _all.size(); }  // every object made so far

 private:
  RingQueue<T*> _free;
  std::vector<std::unique_ptr<T>> _all;
};

// One pool per type for the whole process.
template <class T>
ObjectPool<T>& PoolOf() {
  static NoDestructor<ObjectPool<T>> pool;
  return pool.Get();
}

}  // namespace Lumora::Config::Internal
