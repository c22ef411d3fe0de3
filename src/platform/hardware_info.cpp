// Storage of the device hardware stand-in. Main thread only.
#include "platform/hardware_info.h"

#include <utility>

namespace Platform {

namespace {
HardwareInfo& Value() {
  static HardwareInfo info;
  return info;
}
}  // namespace

const HardwareInfo& HardwareInfo::Current() {
  return Value();
}
void HardwareInfo::SetCurrent(HardwareInfo info) {
  Value() = std::move(info);
}
void HardwareInfo::ResetForTests() {
  Value() = HardwareInfo{};
}

}  // namespace Platform
