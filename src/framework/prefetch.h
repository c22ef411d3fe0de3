// Asking for a record's cache lines ahead of its use. The host's per-frame walks read records several
// hundred bytes long which, at a thousand sessions, live in memory rather than cache: requesting the next
// ones while the current one is worked on overlaps the misses instead of paying them one after another.
#pragma once

#include <cstddef>

namespace Lumora::Utils {

// Every cache line of [begin, begin + bytes); nothing else happens.
inline void PrefetchBytes(const void* begin, std::size_t bytes) {
  const auto* p = static_cast<const char*>(begin);
  for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(p + at);
  if (bytes > 0) __builtin_prefetch(p + bytes - 1);
}

// The lines of one whole record.
template <class T>
inline void PrefetchRecord(const T* record) {
  PrefetchBytes(record, sizeof(T));
}

}  // namespace Lumora::Utils
