// A count of the changes to which objects are active in the hierarchy (an active flag, a parent or a
// scene changed), so the frame's component walks need not ask every component's parents again while it
// stands still. Main thread only.
#pragma once

#include <cstdint>

namespace Platform::Detail {

inline std::uint64_t HierarchyEpoch = 0;

inline void HierarchyChanged() {
  ++HierarchyEpoch;
}

}  // namespace Platform::Detail
