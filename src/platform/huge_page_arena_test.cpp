#include "platform/huge_page_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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

}  // namespace
}  // namespace Platform
