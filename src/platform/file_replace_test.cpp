/*
 * Checks ReplaceFile on real files: a new target, an existing one, a target that cannot be
 * replaced and a path with no file name. Each test works in its own folder, named after the test,
 * which is wiped before and removed after it. Leftover temporaries are found by counting folder
 * entries, since they would sit beside the target.
 */
#include "platform/file_replace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class FileReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = fs::path(KORVANE_TEST_TMP) /
           ("file_replace_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(_dir);
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::size_t EntryCount() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(_dir), fs::directory_iterator()));
  }

  fs::path _dir;
};

TEST_F(FileReplaceTest, WritesNewAndReplacesExistingLeavingNoTemporary) {
  const fs::path target = _dir / "sub" / "prefs.json";
  ASSERT_TRUE(Platform::ReplaceFile(target, "first"));
  EXPECT_EQ(Read(target), "first");
  // The explicit length keeps the zero byte in the middle; without it the string would end after
  // the first letter.
  std::string bytes("a\0b", 3);
  ASSERT_TRUE(Platform::ReplaceFile(target, bytes));
  EXPECT_EQ(Read(target), bytes);
  EXPECT_EQ(std::distance(fs::directory_iterator(_dir / "sub"), fs::directory_iterator()), 1);
}

TEST_F(FileReplaceTest, FailureKeepsOldFileAndLeavesNoTemporary) {
  // A folder standing where the file should go cannot be renamed over.
  const fs::path target = _dir / "cache.cfg";
  fs::create_directories(target / "inner");
  std::string error;
  EXPECT_FALSE(Platform::ReplaceFile(target, "new", &error));
  EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(target / "inner"));
  // Only the cache.cfg folder itself; a temporary left behind would make it two.
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(FileReplaceTest, RefusesPathWithoutFileName) {
  std::string error;
  EXPECT_FALSE(Platform::ReplaceFile(fs::path(), "x", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
