// The device stand-in on the machine the program runs on: the installation's own identifier (random,
// made at the first start, kept in the preferences and saved at once) and the machine's real operating
// system and hardware names, in place of the fixed records tests use. Main thread; once at start, after
// the preferences have their file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Platform {

struct DeviceInfo;
struct HardwareInfo;

class DeviceIdentity {
 public:
  DeviceIdentity() = delete;

  // Preference holding the identifier: 32 lower-case hexadecimal digits.
  static constexpr std::string_view PreferenceKey = "Device/UniqueIdentifier";

  // The stored identifier, or a new one that is saved before it is returned, so nothing is keyed to an
  // identifier the next start would not find. A stored text of another form is replaced (logged). A save
  // that fails is logged; the identifier still serves this run.
  static std::string InstallationId();

  // Where the names are read: the files below `root` ("/etc/os-release", "/proc/cpuinfo",
  // "/proc/meminfo", "/sys/class/dmi/id/{sys_vendor,product_name}") and the kernel's name and release.
  struct MachineSources {
    std::filesystem::path Root = "/";
    std::string KernelName;     // uname's sysname, e.g. "Linux"
    std::string KernelRelease;  // uname's release
  };
  static MachineSources ThisMachine();
  // Overwrites the names the machine gives; what it does not give keeps its value.
  static void ReadMachineNames(const MachineSources& sources, HardwareInfo& hardware, DeviceInfo& device);

  // Both into the process's records: HardwareInfo::Current() and DeviceInfo::Current().
  static void InstallForThisMachine();
};

}  // namespace Platform
