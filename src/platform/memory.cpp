// The engine's memory figures from the C allocator; see memory.h. Main thread only.
#include "platform/memory.h"

#include <malloc.h>

namespace Platform {

Memory::MemoryFigures Memory::Current() {
  if (const std::optional<MemoryFigures>& set = Figures()) return *set;
  // mallinfo2: arena and mapped blocks are what the allocator holds; uordblks what is handed out.
  const struct mallinfo2 info = ::mallinfo2();
  MemoryFigures figures;
  figures.TotalReserved = static_cast<std::uint64_t>(info.arena + info.hblkhd);
  figures.TotalAllocated = static_cast<std::uint64_t>(info.uordblks + info.hblkhd);
  figures.TotalUnusedReserved =
      figures.TotalReserved > figures.TotalAllocated ? figures.TotalReserved - figures.TotalAllocated : 0;
  return figures;
}

}  // namespace Platform
