/*
 * Exercises FolderLock on a real temporary folder: two locks contending, handover by move and
 * release, and the error text when the file cannot be opened. The fixture makes the folder before
 * each test and deletes it with its contents afterwards.
 */
#include "platform/folder_lock.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class FolderLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    _folder = fs::temp_directory_path() / ("folder_lock_" + std::to_string(::getpid()));
    fs::create_directories(_folder);
  }
  void TearDown() override { fs::remove_all(_folder); }
  fs::path _folder;
};

// Each lock opens the file anew, so two locks in one process contend like two processes do.
TEST_F(FolderLockTest, OneHolderAtATimeAndTheLockPassesOnWhenReleasedOrMoved) {
  Platform::FolderLock first;
  ASSERT_TRUE(first.TryLock(_folder));

  Platform::FolderLock second;
  std::string error;
  EXPECT_FALSE(second.TryLock(_folder, &error));
  EXPECT_NE(error.find("another process holds"), std::string::npos) << error;
  EXPECT_FALSE(second.Held());

  Platform::FolderLock moved = std::move(first);
  EXPECT_TRUE(moved.Held());
  EXPECT_FALSE(second.TryLock(_folder)) << "moving the lock keeps it held";

  moved.Release();
  EXPECT_TRUE(second.TryLock(_folder));
}

TEST_F(FolderLockTest, AFolderThatCannotHoldTheFileIsAnError) {
  Platform::FolderLock lock;
  std::string error;
  // Neither level exists, and TryLock is expected to report that rather than create them.
  EXPECT_FALSE(lock.TryLock(_folder / "missing" / "deeper", &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
