// The installation's identifier and the machine's names; see device_identity.h. Main thread.
#include "platform/device_identity.h"

#include <sys/utsname.h>

#include <array>
#include <cctype>
#include <fstream>
#include <random>
#include <thread>

#include "platform/device_info.h"
#include "platform/hardware_info.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "platform/run_seed.h"

namespace Platform {

namespace {

// These files are a few KiB; a larger one is not what it claims to be.
constexpr std::size_t MaxSourceBytes = 64 * 1024;

std::string ReadSmallFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::string text(MaxSourceBytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

std::string Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return std::string(text);
}

// The value of the first "key<sep>value" line, trimmed and without surrounding quotes; empty when absent.
std::string Field(std::string_view text, std::string_view key, char separator) {
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    const std::size_t at = line.find(separator);
    if (at == std::string_view::npos || Trim(line.substr(0, at)) != key) continue;
    std::string value = Trim(line.substr(at + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    return value;
  }
  return {};
}

bool IsIdentifier(std::string_view text) {
  if (text.size() != 32) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c)))
      return false;
  return true;
}

std::string NewIdentifier() {
  static constexpr char Hex[] = "0123456789abcdef";
  std::mt19937 random(static_cast<std::uint32_t>(RunSeed::For("DeviceIdentity")));
  std::string id;
  id.reserve(32);
  for (int i = 0; i < 8; ++i) {
    const std::uint32_t word = random();
    for (int shift = 28; shift >= 0; shift -= 4) {
      if (id.size() < 32) id += Hex[(word >> shift) & 0xF];
    }
  }
  id.resize(32);
  return id;
}

}  // namespace

std::string DeviceIdentity::InstallationId() {
  std::string stored = Preferences::GetString(PreferenceKey);
  if (IsIdentifier(stored)) return stored;
  if (!stored.empty())
    LogOutput::Log(LogType::Warning,
                   "[DeviceIdentity] - the stored device identifier is damaged; a new one is made");
  std::string id = NewIdentifier();
  Preferences::SetString(PreferenceKey, id);
  // At once: a crash before the next pause or quit must not leave the installation without it.
  if (!Preferences::Save())
    LogOutput::Log(
        LogType::Error,
        "[DeviceIdentity] - the new device identifier could not be saved; the next start makes another");
  return id;
}

DeviceIdentity::MachineSources DeviceIdentity::ThisMachine() {
  MachineSources sources;
  utsname name{};
  if (::uname(&name) == 0) {
    sources.KernelName = name.sysname;
    sources.KernelRelease = name.release;
  }
  return sources;
}

void DeviceIdentity::ReadMachineNames(const MachineSources& sources, HardwareInfo& hardware,
                                      DeviceInfo& device) {
  const std::filesystem::path& root = sources.Root;
  const std::string osRelease = ReadSmallFile(root / "etc/os-release");
  std::string system = Field(osRelease, "PRETTY_NAME", '=');
  if (system.empty()) system = Field(osRelease, "NAME", '=');
  std::string kernel = Trim(sources.KernelName + " " + sources.KernelRelease);
  if (!system.empty() || !kernel.empty()) {
    hardware.OperatingSystem = system.empty() ? kernel : kernel.empty() ? system : system + " / " + kernel;
  }
  if (!sources.KernelName.empty()) hardware.OperatingSystemFamily = sources.KernelName;

  const std::string cpu = ReadSmallFile(root / "proc/cpuinfo");
  if (std::string model = Field(cpu, "model name", ':'); !model.empty()) hardware.ProcessorType = model;
  if (std::string mhz = Field(cpu, "cpu MHz", ':'); !mhz.empty()) {
    try {
      hardware.ProcessorFrequency = static_cast<std::int32_t>(std::stod(mhz));
    } catch (const std::exception&) {
      // not a number: the frequency stays unknown
    }
  }
  if (const unsigned count = std::thread::hardware_concurrency(); count > 0)
    hardware.ProcessorCount = static_cast<std::int32_t>(count);

  const std::string memory = Field(ReadSmallFile(root / "proc/meminfo"), "MemTotal", ':');
  if (!memory.empty()) {
    try {
      device.SystemMemorySize = static_cast<std::int32_t>(std::stoll(memory) / 1024);  // kB → MB
    } catch (const std::exception&) {
    }
  }

  const std::string vendor = Trim(ReadSmallFile(root / "sys/class/dmi/id/sys_vendor"));
  const std::string product = Trim(ReadSmallFile(root / "sys/class/dmi/id/product_name"));
  if (!product.empty()) {
    device.DeviceModel = vendor.empty() ? product : vendor + " " + product;
    // The model, never the host name: a host name is often the owner's own.
    hardware.DeviceName = product;
  }
  if (!vendor.empty() && hardware.PhoneBuild) hardware.PhoneBuild->Manufacturer = vendor;
  if (hardware.PhoneBuild && vendor.empty()) hardware.PhoneBuild->Manufacturer = "unknown";
  hardware.DeviceType = "Desktop";
}

void DeviceIdentity::InstallForThisMachine() {
  HardwareInfo hardware = HardwareInfo::Current();
  DeviceInfo device = DeviceInfo::Current();
  ReadMachineNames(ThisMachine(), hardware, device);
  hardware.DeviceUniqueIdentifier = InstallationId();
  HardwareInfo::SetCurrent(std::move(hardware));
  DeviceInfo::SetCurrent(std::move(device));
}

}  // namespace Platform
