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

// Many battle-server processes run on one machine: with memory only, none reads or writes a shared file.
TEST_F(PreferencesTest, MemoryOnlyReadsAndWritesNoFile) {
  Preferences::SetInt("i", 5);
  ASSERT_TRUE(Preferences::Save());
  Preferences::UseMemoryOnly();
  EXPECT_TRUE(Preferences::IsMemoryOnly());
  EXPECT_EQ(Preferences::FilePath(), "");
  EXPECT_FALSE(Preferences::HasKey("i")) << "the file is not read";
  Preferences::SetInt("j", 7);
  EXPECT_EQ(Preferences::GetInt("j"), 7);
  const auto saved = fs::last_write_time(_file);
  EXPECT_TRUE(Preferences::Save());
  EXPECT_EQ(fs::last_write_time(_file), saved) << "nothing written";
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(_dir)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);

  Preferences::SetFilePath(_file);  // back to a file
  EXPECT_FALSE(Preferences::IsMemoryOnly());
  EXPECT_EQ(Preferences::GetInt("i"), 5);
  EXPECT_FALSE(Preferences::HasKey("j"));
}

TEST_F(PreferencesTest, SaveAndReloadKeepsTypes) {
  Preferences::SetInt("i", 5);
  Preferences::SetFloat("whole", 3.0f);
  Preferences::SetString("s", "a \"quoted\" ü");
  ASSERT_TRUE(Preferences::Save());
  for (const auto& entry : fs::directory_iterator(fs::path(_file).parent_path())) {
    EXPECT_EQ(entry.path(), fs::path(_file)) << "left behind";
  }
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
  // The target is now a folder with something in it: the rename over it fails.
  const std::string blocked = _file + ".blocked";
  fs::create_directories(blocked + "/inside");
  Preferences::SetFilePath(blocked);
  Preferences::SetInt("i", 2);
  LogCapture capture;
  EXPECT_FALSE(Preferences::Save());
  EXPECT_TRUE(capture.Contains("[Preferences] - Save: "));
  EXPECT_TRUE(fs::is_directory(blocked + "/inside"));
  for (const auto& entry : fs::directory_iterator(fs::path(_file).parent_path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
  Preferences::SetFilePath(_file);
  EXPECT_EQ(Preferences::GetInt("i"), 1);
}

// Regression: a stored text that is not UTF-8 made Save throw, and every later save with it.
TEST_F(PreferencesTest, AValueThatCannotBeWrittenIsLeftOutAndTheRestSaved) {
  Preferences::SetInt("i", 3);
  Preferences::SetString("bad", std::string("\xff\xfe"));
  Preferences::SetString("good", "ok");
  LogCapture capture;
  bool saved = true;
  EXPECT_NO_THROW(saved = Preferences::Save());
  EXPECT_FALSE(saved);
  EXPECT_TRUE(capture.Contains("not UTF-8"));
  EXPECT_NO_THROW(saved = Preferences::Save());  // and again: still no throw
  Preferences::SetFilePath(_file);
  EXPECT_EQ(Preferences::GetInt("i"), 3);
  EXPECT_EQ(Preferences::GetString("good"), "ok");
  EXPECT_FALSE(Preferences::HasKey("bad"));
  EXPECT_TRUE(Preferences::Save());
}

}  // namespace
}  // namespace Platform
