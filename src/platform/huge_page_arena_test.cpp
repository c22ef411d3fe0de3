#include "platform/huge_page_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

namespace Platform {
namespace {

bool Overlap(const std::byte* a, std::size_t aSize, const std::byte* b, std::size_t bSize) {
  return a < b + bSize && b < a + aSize;
}

// Chunks of several sizes past the heap megabyte and across region ends, one larger than a region: each
// aligned, writable whole, and apart from every other.
TEST(HugePageArena, BlocksAreAlignedDisjointAndMoveToRegionsPastTheHeapShare) {
  HugePageArena arena;
  struct Block {
    std::byte* At;
    std::size_t Size;
  };
  std::vector<Block> blocks;
  const std::size_t sizes[] = {16384, 16384, 20000, 1, 16384, 3 * HugePageArena::RegionBytes, 16384};
  for (int round = 0; round < 70; ++round) {
    for (std::size_t size : sizes) {
      if (size > HugePageArena::RegionBytes && round % 20 != 0) continue;
      std::byte* at = arena.Allocate(size);
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(at) % 64, 0u);
      std::memset(at, round & 0xFF, size);
      blocks.push_back({at, size});
    }
  }
  EXPECT_LE(arena.HeapBytesUsed(), HugePageArena::HeapBytes);
  EXPECT_GT(arena.RegionCount(), 3u);  // the large blocks and the chunks past the heap share
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    for (std::size_t j = i + 1; j < blocks.size(); ++j)
      ASSERT_FALSE(Overlap(blocks[i].At, blocks[i].Size, blocks[j].At, blocks[j].Size)) << i << " " << j;
  }
}

TEST(HugePageArena, SmallWorldsStayOnTheHeap) {
  HugePageArena arena;
  for (int i = 0; i < 64; ++i) arena.Allocate(16384);
  EXPECT_EQ(arena.RegionCount(), 0u);
  arena.Allocate(64);
  EXPECT_EQ(arena.RegionCount(), 1u);
}

// A freed block comes back for the next request of its size and alignment, never for another size nor
// for a stricter alignment; blocks in use never overlap; oversized and over-aligned requests work too.
TEST(HugePagePool, RecyclesBlocksBySizeAndAlignmentWithoutOverlap) {
  HugePagePool& pool = HugePagePool::Shared();
  struct Block {
    void* At;
    std::size_t Size, Alignment;
  };
  std::vector<Block> live;
  const Block requests[] = {{nullptr, 144, 16}, {nullptr, 48, 16},    {nullptr, 6144, 64},
                            {nullptr, 1, 16},   {nullptr, 20000, 16}, {nullptr, 256, 128}};
  for (int round = 0; round < 200; ++round) {
    for (Block request : requests) {
      request.At = pool.Allocate(request.Size, request.Alignment);
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(request.At) % request.Alignment, 0u);
      std::memset(request.At, round & 0xFF, request.Size);
      live.push_back(request);
    }
  }
  std::set<std::pair<std::uintptr_t, std::uintptr_t>> spans;
  for (const Block& block : live) {
    const auto at = reinterpret_cast<std::uintptr_t>(block.At);
    const auto next = spans.lower_bound({at, 0});
    ASSERT_TRUE(next == spans.end() || next->first >= at + block.Size);
    ASSERT_TRUE(next == spans.begin() || std::prev(next)->second <= at);
    spans.insert({at, at + block.Size});
  }

  void* small = pool.Allocate(144);
  pool.Free(small, 144);
  void* other = pool.Allocate(160);
  EXPECT_NE(other, small);  // another size class
  void* aligned = pool.Allocate(144, 64);
  EXPECT_NE(aligned, small);  // a 16-byte block may not serve a 64-byte alignment
  EXPECT_EQ(pool.Allocate(144), small);
  pool.Free(small, 144);
  pool.Free(other, 160);
  pool.Free(aligned, 144, 64);
  for (const Block& block : live) pool.Free(block.At, block.Size, block.Alignment);
}

// The standard containers of pooled objects: a vector growing through many sizes keeps its elements.
TEST(HugePagePool, AllocatorServesAGrowingVector) {
  std::vector<int, HugePagePoolAllocator<int>> values;
  for (int i = 0; i < 5000; ++i) values.push_back(i);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(values[static_cast<std::size_t>(i)], i);
}

#if defined(__SANITIZE_ADDRESS__)
// Pooled memory is recycled, not freed: the sanitizer still sees a use after free through the poisoning.
TEST(HugePagePoolDeathTest, AUseAfterFreeIsReportedUnderTheAddressSanitizer) {
  void* block = HugePagePool::Shared().Allocate(144);
  HugePagePool::Shared().Free(block, 144);
  EXPECT_DEATH(static_cast<volatile char*>(block)[32] = 1, "use-after-poison");
  EXPECT_EQ(HugePagePool::Shared().Allocate(144), block);  // usable again once handed out
  HugePagePool::Shared().Free(block, 144);
}
#endif

}  // namespace
}  // namespace Platform
