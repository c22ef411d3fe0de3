// Memory handed out in blocks and held until the arena ends: an entity manager's chunks, a map's pose
// histories. A big host touches tens of megabytes of such blocks every frame; in 4 KiB pages nearly every
// block touched misses the TLB, so past a first megabyte blocks come from 2 MiB-aligned regions the kernel
// may back with huge pages. Owners that stay under that megabyte (a client world, a test) stay on the heap
// and never fault in a 2 MiB page; a block larger than what is left of it goes to a region at once. Not
// thread-safe: one owner's thread.
#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <new>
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

// Small objects that a big host makes once per pawn and walks every frame (the hit-test world's nodes and
// shapes): handed out in 16-byte steps from a HugePageArena and recycled by size, so a pawn's objects lie
// side by side in huge pages instead of scattered over the heap's small ones. Sizes past MaxBlockBytes
// and alignments past 64 go to the global heap. Thread-safe: a lock per call, as objects are made and
// freed at set-up, never per frame.
class HugePagePool {
 public:
  static constexpr std::size_t MaxBlockBytes = 8192;
  static constexpr std::size_t Step = 16;

  // The process's pool, never destroyed: objects freed during static destruction still find it.
  static HugePagePool& Shared();

  // `bytes` aligned to `alignment` (a power of two; at least 16, and 64 for anything between).
  // std::bad_alloc when no memory is left.
  void* Allocate(std::size_t bytes, std::size_t alignment = Step);
  // Takes back a block from Allocate with the same size and alignment.
  void Free(void* block, std::size_t bytes, std::size_t alignment = Step) noexcept;

 private:
  static constexpr std::size_t RunBytes = std::size_t{64} << 10;  // taken from the arena at a time
  // 16, or 64 for anything up to it; larger alignments stay as asked (and go to the global heap).
  static std::size_t AlignmentOf(std::size_t alignment) {
    return alignment <= Step ? Step : alignment <= 64 ? 64 : alignment;
  }
  static std::size_t BlockBytes(std::size_t bytes) {
    return (bytes == 0 ? Step : bytes + Step - 1) / Step * Step;
  }
  static bool Pooled(std::size_t bytes, std::size_t alignment) {
    return bytes <= MaxBlockBytes && alignment <= 64;
  }
  // The free list of a block size and alignment: a block keeps its alignment when recycled, so 64-byte
  // aligned blocks have lists of their own.
  static std::size_t ClassOf(std::size_t blockBytes, std::size_t alignment) {
    return blockBytes / Step + (alignment > Step ? MaxBlockBytes / Step + 1 : 0);
  }
  struct FreeBlock {
    FreeBlock* Next;
  };

  std::mutex _lock;
  HugePageArena _arena;
  std::array<FreeBlock*, 2 * (MaxBlockBytes / Step + 1)> _free{};
  std::byte* _next = nullptr;  // the free tail of the current run
  std::size_t _left = 0;
};

// A base whose class-specific new and delete use the shared pool: a type derives from it to have its
// objects pooled (over-aligned types too).
struct HugePagePooled {
  static void* operator new(std::size_t bytes) { return HugePagePool::Shared().Allocate(bytes); }
  static void* operator new(std::size_t bytes, std::align_val_t alignment) {
    return HugePagePool::Shared().Allocate(bytes, static_cast<std::size_t>(alignment));
  }
  static void operator delete(void* block, std::size_t bytes) { HugePagePool::Shared().Free(block, bytes); }
  static void operator delete(void* block, std::size_t bytes, std::align_val_t alignment) {
    HugePagePool::Shared().Free(block, bytes, static_cast<std::size_t>(alignment));
  }
};

// Standard-library allocator over the shared pool, for the containers of pooled objects.
template <class T>
struct HugePagePoolAllocator {
  using value_type = T;
  HugePagePoolAllocator() = default;
  template <class U>
  HugePagePoolAllocator(const HugePagePoolAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    return static_cast<T*>(HugePagePool::Shared().Allocate(n * sizeof(T), Alignment()));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    HugePagePool::Shared().Free(p, n * sizeof(T), Alignment());
  }
  friend bool operator==(const HugePagePoolAllocator&, const HugePagePoolAllocator&) { return true; }

 private:
  static constexpr std::size_t Alignment() { return alignof(T) > 16 ? alignof(T) : 16; }
};

}  // namespace Platform
