// Counts the heap allocations of a whole test or bench executable, for the checks that a hot path
// allocates nothing after warm-up. Linking this library replaces the global allocation functions of the
// executable that uses it (only when AllocationCounter is referenced); they count and forward to malloc.
#pragma once

#include <cstddef>

namespace Testing {

// Total calls of every global operator new variant since the process started, from any thread.
std::size_t TotalAllocations();

// Counts the allocations made between construction and Stop (or destruction).
class AllocationCounter {
 public:
  AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  // Allocations since construction; later calls return the same number.
  std::size_t Stop();
  std::size_t Count() const;

 private:
  std::size_t _start;
  std::size_t _end = 0;
  bool _stopped = false;
};

}  // namespace Testing
