// A count of the changes to what the frame's component walks meet: an active flag, a parent or a scene
// changed, an object or component was made, or one was destroyed or asked to be. While it stands still
// the scene manager keeps its walk lists and each object its last activeInHierarchy answer. Main thread
// only.
#pragma once

#include <cstdint>

namespace Platform::Detail {

inline std::uint64_t HierarchyEpoch = 0;

inline void HierarchyChanged() {
  ++HierarchyEpoch;
}

}  // namespace Platform::Detail
