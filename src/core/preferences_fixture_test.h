// Test fixture for code over the engine preferences: a fresh preferences file in a per-test temp folder,
// and a "restart" that drops everything in memory and reads the same file again.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/folders.h"
#include "platform/preferences.h"

namespace Korvane::Testing {

class PreferencesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // TEST_P names hold '/'; one folder per test and process, as tests run in parallel.
    std::string name = std::string("core_") + info->test_suite_name() + "_" + info->name() + "_" +
                       std::to_string(::getpid());
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    _dir = std::filesystem::path(KORVANE_TEST_TMP) / name;
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    _file = (_dir / "preferences.json").string();
    Platform::Preferences::SetFilePath(_file);
    Platform::Folders::SetPersistentDataPath(_dir.string());
  }
  void TearDown() override {
    Platform::Preferences::ResetForTests();
    Platform::Folders::ResetForTests();
    std::filesystem::remove_all(_dir);
  }
  // The program stops (saving its preferences) and starts again over the same file.
  void Restart() {
    ASSERT_TRUE(Platform::Preferences::Save());
    Platform::Preferences::ResetForTests();
    Platform::Preferences::SetFilePath(_file);
  }

  std::filesystem::path _dir;
  std::string _file;
};

}  // namespace Korvane::Testing
