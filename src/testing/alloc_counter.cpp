// Replaced global allocation functions that count every operator new and forward to malloc/free.
// All variants are replaced together (plain, array, nothrow, aligned), so every new meets its own delete.
#include "testing/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Counts each call of the replaced global operator new in one process-wide atomic, which
// AllocationCounter reads as the difference of two totals. The throwing and nothrow forms share
// Allocate and AllocateAligned, which count before they allocate, so a failed request counts too.
// Nothing is subtracted on delete: the total only grows.
std::atomic<std::size_t> g_allocations{0};

void* Allocate(std::size_t size) noexcept {
  // Relaxed order is enough because the number guards no other data; each increment is still
  // atomic across threads.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which operator new would take for a failure, so a request for 0
  // bytes asks for 1.
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a multiple of the alignment. For size 20 and alignment 16,
  // 35 / 16 * 16 gives 32; size 0 gives 0, and the next line then asks for one whole alignment.
  const std::size_t rounded = (size + align - 1) / align * align;
  return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}

}  // namespace

namespace Testing {

std::size_t TotalAllocations() {
  return g_allocations.load(std::memory_order_relaxed);
}

AllocationCounter::AllocationCounter() : _start(TotalAllocations()) {}

std::size_t AllocationCounter::Stop() {
  // Only the first call takes the end total, so allocations made between two calls of Stop do not
  // change the result.
  if (!_stopped) {
    _end = TotalAllocations();
    _stopped = true;
  }
  return _end - _start;
}

std::size_t AllocationCounter::Count() const {
  // While the counter runs this is a live reading; after Stop it stays at the frozen end.
  return (_stopped ? _end : TotalAllocations()) - _start;
}

}  // namespace Testing

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  if (void* p = AllocateAligned(size, alignment)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  if (void* p = AllocateAligned(size, alignment)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}

void operator delete(void* p) noexcept {
  // Memory from malloc and from aligned_alloc is both released with free, so all the delete forms
  // have the same body.
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
