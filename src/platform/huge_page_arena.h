// Memory handed out in blocks and held until the arena ends: an entity manager's chunks, a map's pose
// histories. A big host touches tens of megabytes of such blocks every frame; in 4 KiB pages nearly every
// block touched misses the TLB, so past a first megabyte blocks come from 2 MiB-aligned regions the kernel
// may back with huge pages. Owners that stay under that megabyte (a client world, a test) stay on the heap
// and never fault in a 2 MiB page; a block larger than what is left of it goes to a region at once. Not
// thread-safe: one owner's thread.
#pragma once

#include <cstddef>
#include <vector>

namespace Platform {

class HugePageArena {
 public:
  static constexpr std::size_t HeapBytes = std::size_t{1} << 20;    // handed out from the heap first
  static constexpr std::size_t RegionBytes = std::size_t{2} << 20;  // one huge page

  HugePageArena() = default;
  HugePageArena(const HugePageArena&) = delete;
  HugePageArena& operator=(const HugePageArena&) = delete;
  ~HugePageArena();

  // `bytes` of 64-byte aligned memory, valid until the arena ends. std::bad_alloc when none is left.
  std::byte* Allocate(std::size_t bytes);

  std::size_t HeapBytesUsed() const { return _heapBytes; }
  std::size_t RegionCount() const { return _regions.size(); }

 private:
  struct Region {
    void* Base;
    std::size_t Size;
  };
  void NewRegion(std::size_t bytes);

  std::vector<void*> _heap;
  std::size_t _heapBytes = 0;
  std::vector<Region> _regions;
  std::byte* _next = nullptr;  // the free tail of the newest region
  std::size_t _left = 0;
};

}  // namespace Platform
