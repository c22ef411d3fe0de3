// Internet reachability stand-in: whether the device can reach the internet and through which kind of
// network. Process-wide; tests set it. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

namespace Platform {

enum class NetworkReachability : std::int32_t {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,  // mobile data
  ReachableViaLocalAreaNetwork = 2,    // Wi-Fi or cable
};

std::string_view ToString(NetworkReachability value);

class Reachability {
 public:
  Reachability() = delete;

  // Default: the local area network (a desktop or a test machine).
  static NetworkReachability Current();
  static void Set(NetworkReachability value);
  static bool IsReachable() { return Current() != NetworkReachability::NotReachable; }
  static void ResetForTests();
};

}  // namespace Platform
