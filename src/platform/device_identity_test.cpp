// Tests of the device stand-in on a real machine: the installation's identifier made once, saved at once
// and found again by later starts, also when a kill interrupts a later save (a fault hook stops the
// replacement before its rename, leaving its temporary as a kill would); stale temporaries removed at
// start; the machine's names read from a fake file tree.
#include "platform/device_identity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/device_info.h"
#include "platform/file_replace.h"
#include "platform/hardware_info.h"
#include "platform/log_output.h"
#include "platform/preferences.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

int CountTemporaries(const fs::path& folder) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    n += entry.path().filename().string().find(".tmp.") != std::string::npos;
  return n;
}

class DeviceIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir =
        fs::path(KORVANE_TEST_TMP) /
        ("device_identity_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    _file = _dir / "preferences.json";
    Start();
  }
  void TearDown() override {
    FileReplaceTesting::SetFaultHook(nullptr);
    Preferences::ResetForTests();
    HardwareInfo::ResetForTests();
    DeviceInfo::ResetForTests();
    fs::remove_all(_dir);
  }
  // A new process on the same data folder: nothing in memory, the start's clean-up.
  void Start() {
    Preferences::ResetForTests();
    Preferences::SetFilePath(_file.string());
    RemoveStaleReplacementTemporaries(_dir);
  }
  fs::path _dir, _file;
};

// Every replacement stops before its rename, as a kill there would.
bool KillBeforeRename(const fs::path&) {
  return false;
}

TEST_F(DeviceIdentityTest, TheIdentifierIsMadeOnceSavedAtOnceAndSurvivesAKillDuringALaterSave) {
  const std::string id = DeviceIdentity::InstallationId();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
  EXPECT_NE(id, "0123456789abcdef0123456789abcdef");
  ASSERT_TRUE(fs::exists(_file)) << "saved at once, not at the next pause or quit";

  // A later save (another preference changed) is killed half way: the saved file keeps the identifier.
  FileReplaceTesting::SetFaultHook(&KillBeforeRename);
  Preferences::SetInt("Volume", 3);
  EXPECT_FALSE(Preferences::Save());
  EXPECT_EQ(CountTemporaries(_dir), 1) << "what a kill leaves behind";
  FileReplaceTesting::SetFaultHook(nullptr);

  Start();
  EXPECT_EQ(CountTemporaries(_dir), 0) << "removed at start";
  EXPECT_EQ(DeviceIdentity::InstallationId(), id) << "the same installation";
  Start();
  EXPECT_EQ(DeviceIdentity::InstallationId(), id);

  // Another installation (another data folder) has its own.
  Preferences::ResetForTests();
  Preferences::SetFilePath((_dir / "other" / "preferences.json").string());
  EXPECT_NE(DeviceIdentity::InstallationId(), id);
}

TEST_F(DeviceIdentityTest, AKillDuringTheFirstSaveLeavesNoIdentifierBehindAndADamagedOneIsReplaced) {
  LogCapture log;
  FileReplaceTesting::SetFaultHook(&KillBeforeRename);
  const std::string lost = DeviceIdentity::InstallationId();
  EXPECT_TRUE(log.Contains("the new device identifier could not be saved"));
  FileReplaceTesting::SetFaultHook(nullptr);
  EXPECT_FALSE(fs::exists(_file));

  // The next start makes its own and keeps it: nothing was keyed to the lost one on disk.
  Start();
  const std::string id = DeviceIdentity::InstallationId();
  EXPECT_NE(id, lost);
  Start();
  EXPECT_EQ(DeviceIdentity::InstallationId(), id);

  Preferences::SetString(DeviceIdentity::PreferenceKey, "not-an-id");
  EXPECT_NE(DeviceIdentity::InstallationId(), "not-an-id");
  EXPECT_TRUE(log.Contains("the stored device identifier is damaged"));
}

TEST_F(DeviceIdentityTest, OnlyTemporariesOfReplacementsAreRemoved) {
  for (const char* name : {".cache.cfg.tmp.Ab12Cd", ".preferences.json.tmp.x9Y8z7"})
    Write(_dir / name, "half");
  for (const char* name : {".cache.cfg", "cache.cfg.tmp.Ab12Cd", ".notes.tmp.short", "profile.tmp.json"})
    Write(_dir / name, "keep");
  Write(_dir / "Users" / ".deep.tmp.Ab12Cd", "below: not this folder's");
  EXPECT_EQ(RemoveStaleReplacementTemporaries(_dir), 2);
  EXPECT_FALSE(fs::exists(_dir / ".cache.cfg.tmp.Ab12Cd"));
  for (const char* name : {".cache.cfg", "cache.cfg.tmp.Ab12Cd", ".notes.tmp.short", "profile.tmp.json"})
    EXPECT_TRUE(fs::exists(_dir / name)) << name;
  EXPECT_EQ(RemoveStaleReplacementTemporaries(_dir / "missing"), 0);
}

TEST_F(DeviceIdentityTest, TheMachinesNamesReplaceTheFixedOnesAndMissingSourcesKeepThem) {
  const fs::path root = _dir / "root";
  Write(root / "etc/os-release",
        "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
  Write(root / "proc/cpuinfo", "processor\t: 0\nmodel name\t: AMD EPYC 7B13\ncpu MHz\t\t: 2450.000\n");
  Write(root / "proc/meminfo", "MemTotal:       16314200 kB\nMemFree: 1 kB\n");
  Write(root / "sys/class/dmi/id/sys_vendor", "Acme Computers\n");
  Write(root / "sys/class/dmi/id/product_name", "Workstation 9\n");
  HardwareInfo hardware;
  DeviceInfo device;
  DeviceIdentity::ReadMachineNames({root, "Linux", "6.1.0-18-amd64"}, hardware, device);
  EXPECT_EQ(hardware.OperatingSystem, "Debian GNU/Linux 12 (bookworm) / Linux 6.1.0-18-amd64");
  EXPECT_EQ(hardware.OperatingSystemFamily, "Linux");
  EXPECT_EQ(hardware.ProcessorType, "AMD EPYC 7B13");
  EXPECT_EQ(hardware.ProcessorFrequency, 2450);
  EXPECT_EQ(device.SystemMemorySize, 15931);
  EXPECT_EQ(device.DeviceModel, "Acme Computers Workstation 9");
  EXPECT_EQ(hardware.DeviceName, "Workstation 9");
  ASSERT_TRUE(hardware.PhoneBuild.has_value());
  EXPECT_EQ(hardware.PhoneBuild->Manufacturer, "Acme Computers");

  // A machine that gives nothing but its kernel.
  HardwareInfo bare;
  DeviceInfo bareDevice;
  DeviceIdentity::ReadMachineNames({_dir / "empty", "Linux", "6.1"}, bare, bareDevice);
  EXPECT_EQ(bare.OperatingSystem, "Linux 6.1");
  EXPECT_EQ(bareDevice.DeviceModel, DeviceInfo{}.DeviceModel);
  EXPECT_NE(bare.PhoneBuild->Manufacturer, "Korvane");

  // This machine: its own names, never the fixed record's.
  DeviceIdentity::InstallForThisMachine();
  EXPECT_NE(HardwareInfo::Current().OperatingSystem, "Android OS 13 / API-33");
  EXPECT_NE(HardwareInfo::Current().DeviceUniqueIdentifier, HardwareInfo{}.DeviceUniqueIdentifier);
  EXPECT_EQ(HardwareInfo::Current().DeviceUniqueIdentifier,
            Preferences::GetString(DeviceIdentity::PreferenceKey));
}

}  // namespace
}  // namespace Platform
