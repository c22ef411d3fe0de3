// Storage of the reachability stand-in. Main thread only.
#include "platform/reachability.h"

namespace Platform {

namespace {
// Keeps one process-wide reachability value in a function-local static, which Set and
// ResetForTests overwrite and Current reads back. ToString stands apart and maps a value to its
// enumerator's name.
NetworkReachability& Value() {
  static NetworkReachability value = NetworkReachability::ReachableViaLocalAreaNetwork;
  return value;
}
}  // namespace

std::string_view ToString(NetworkReachability value) {
  switch (value) {
    case NetworkReachability::NotReachable:
      return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork:
      return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork:
      return "ReachableViaLocalAreaNetwork";
  }
  // Reached by a number outside the three enumerators, such as a cast 7.
  return "Unknown";
}

NetworkReachability Reachability::Current() {
  return Value();
}
void Reachability::Set(NetworkReachability value) {
  Value() = value;
}
void Reachability::ResetForTests() {
  Value() = NetworkReachability::ReachableViaLocalAreaNetwork;
}

}  // namespace Platform
