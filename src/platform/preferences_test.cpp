// Tests of the key-value preferences: typed values, persistence, atomic save.
#include "platform/preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log_output.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test: CTest runs the tests of this suite in parallel processes.
    _dir = fs::path(KORVANE_TEST_TMP) /
           ("preferences_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    _file = (_dir / "sub" / "prefs.json").string();
    Preferences::SetFilePath(_file);
  }
  void TearDown() override {
    Preferences::ResetForTests();
    fs::remove_all(_dir);
  }
  fs::path _dir;
  std::string _file;
};

TEST_F(PreferencesTest, TypedValuesAndDefaults) {
  EXPECT_EQ(Preferences::GetInt("missing", 7), 7);
  Preferences::SetInt("i", -3);
  Preferences::SetFloat("f", 2.5f);
  Preferences::SetString("s", "text");
  EXPECT_EQ(Preferences::GetInt("i"), -3);
  EXPECT_EQ(Preferences::GetFloat("f"), 2.5f);
  EXPECT_EQ(Preferences::GetString("s"), "text");
  EXPECT_EQ(Preferences::GetInt("f", 9), 9) << "another type reads as the default";
  EXPECT_EQ(Preferences::GetString("i", "d"), "d");
  EXPECT_TRUE(Preferences::HasKey("i"));
  Preferences::DeleteKey("i");
  EXPECT_FALSE(Preferences::HasKey("i"));
}

TEST_F(PreferencesTest, SaveAndReloadKeepsTypes) {
  Preferences::SetInt("i", 5);
  Preferences::SetFloat("whole", 3.0f);
  Preferences::SetString("s", "a \"quoted\" ü");
  ASSERT_TRUE(Preferences::Save());
  EXPECT_FALSE(fs::exists(_file + ".tmp"));
  Preferences::SetFilePath(_file);  // drops memory, reads the file again
  EXPECT_EQ(Preferences::GetInt("i"), 5);
  EXPECT_EQ(Preferences::GetFloat("whole", -1.0f), 3.0f);
  EXPECT_EQ(Preferences::GetInt("whole", -1), -1);
  EXPECT_EQ(Preferences::GetString("s"), "a \"quoted\" ü");
}

TEST_F(PreferencesTest, UnreadableFileStartsEmptyAndIsLogged) {
  fs::create_directories(fs::path(_file).parent_path());
  std::ofstream(_file) << "{not json";
  LogCapture capture;
  Preferences::SetFilePath(_file);
  EXPECT_FALSE(Preferences::HasKey("x"));
  EXPECT_TRUE(capture.Contains("unreadable preferences file"));
}

TEST_F(PreferencesTest, FailedSaveLeavesOldFile) {
  Preferences::SetInt("i", 1);
  ASSERT_TRUE(Preferences::Save());
  fs::create_directories(_file + ".tmp");  // a directory where the temp file must go
  Preferences::SetInt("i", 2);
  LogCapture capture;
  EXPECT_FALSE(Preferences::Save());
  fs::remove_all(_file + ".tmp");
  Preferences::SetFilePath(_file);
  EXPECT_EQ(Preferences::GetInt("i"), 1);
}

}  // namespace
}  // namespace Platform
