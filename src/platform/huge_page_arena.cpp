// Block memory: the heap for the first megabyte, then huge-page regions mapped whole.
#include "platform/huge_page_arena.h"

#include <sys/mman.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <new>

namespace Platform {

namespace {

// Pool memory not handed out is poisoned under the address sanitizer, so a use after free of a pooled
// object is still reported.
#if defined(__SANITIZE_ADDRESS__)
void Poison(void* block, std::size_t bytes) {
  ASAN_POISON_MEMORY_REGION(block, bytes);
}
void Unpoison(void* block, std::size_t bytes) {
  ASAN_UNPOISON_MEMORY_REGION(block, bytes);
}
#else
void Poison(void*, std::size_t) {}
void Unpoison(void*, std::size_t) {}
#endif

std::size_t AlignUp(std::size_t value, std::size_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

// Room for one more entry, growing geometrically.
template <class T>
void Reserve(std::vector<T>& list) {
  if (list.size() == list.capacity()) list.reserve(list.empty() ? 16 : 2 * list.size());
}

}  // namespace

HugePageArena::~HugePageArena() {
  for (void* block : _heap) std::free(block);
  for (const Region& region : _regions) munmap(region.Base, region.Size);
}

std::byte* HugePageArena::Allocate(std::size_t bytes) {
  bytes = AlignUp(bytes == 0 ? 1 : bytes, 64);
  if (_heapBytes + bytes <= HeapBytes) {
    Reserve(_heap);  // before the allocation, so a failed push cannot leak it
    void* block = std::aligned_alloc(64, bytes);
    if (block == nullptr) throw std::bad_alloc();
    _heap.push_back(block);
    _heapBytes += bytes;
    return static_cast<std::byte*>(block);
  }
  if (bytes > _left) NewRegion(bytes);
  std::byte* block = _next;
  _next += bytes;
  _left -= bytes;
  return block;
}

void HugePageArena::NewRegion(std::size_t bytes) {
  // The rest of the current region is left unused: an owner's blocks are mostly of one size, so the tail
  // is at most a block.
  const std::size_t size = AlignUp(bytes, RegionBytes);
  Reserve(_regions);
  // Mapped with a region's worth to spare, then trimmed to a 2 MiB boundary: a huge page needs one.
  const std::size_t mapped = size + RegionBytes;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = AlignUp(start, RegionBytes);
  if (aligned != start) munmap(raw, aligned - start);
  const std::uintptr_t end = start + mapped;
  if (end != aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  void* base = reinterpret_cast<void*>(aligned);
  // Advice only: where the kernel has no huge pages the region works in small ones.
  madvise(base, size, MADV_HUGEPAGE);
  _regions.push_back({base, size});
  _next = static_cast<std::byte*>(base);
  _left = size;
}

HugePagePool& HugePagePool::Shared() {
  static HugePagePool* const pool = new HugePagePool();
  return *pool;
}

void* HugePagePool::Allocate(std::size_t bytes, std::size_t alignment) {
  alignment = AlignmentOf(alignment);
  if (!Pooled(bytes, alignment)) return ::operator new(bytes, std::align_val_t(alignment));
  const std::size_t size = BlockBytes(bytes);
  const std::lock_guard lock(_lock);
  FreeBlock*& head = _free[ClassOf(size, alignment)];
  if (head != nullptr) {
    FreeBlock* block = head;
    Unpoison(block, size);
    head = block->Next;
    return block;
  }
  // Carved in request order, so the objects a pawn is made of follow one another in memory.
  std::size_t pad =
      AlignUp(reinterpret_cast<std::uintptr_t>(_next), alignment) - reinterpret_cast<std::uintptr_t>(_next);
  if (_next == nullptr || pad + size > _left) {
    _next = _arena.Allocate(RunBytes);  // 64-byte aligned: no padding needed
    _left = RunBytes;
    pad = 0;
    Poison(_next, RunBytes);
  }
  std::byte* block = _next + pad;
  Unpoison(block, size);
  _next = block + size;
  _left -= pad + size;
  return block;
}

void HugePagePool::Free(void* block, std::size_t bytes, std::size_t alignment) noexcept {
  if (block == nullptr) return;
  alignment = AlignmentOf(alignment);
  if (!Pooled(bytes, alignment)) {
    ::operator delete(block, std::align_val_t(alignment));
    return;
  }
  const std::size_t size = BlockBytes(bytes);
  const std::lock_guard lock(_lock);
  FreeBlock*& head = _free[ClassOf(size, alignment)];
  head = new (block) FreeBlock{head};
  Poison(block, size);
}

}  // namespace Platform
