// Test fixture of the content tests: a clean process state (clock, tasks, scenes, preferences, store
// packs, bundle manager) and a per-test streaming-assets folder to write bundle files into.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "bundles/bundle_manager.h"
#include "platform/asset_delivery.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/frame_loop.h"
#include "platform/preferences.h"
#include "platform/task_scheduler.h"

namespace Lumora::AssetBundles::Testing {

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::Clock::ResetDefault();
    Platform::TaskScheduler::Main().Reset();
    Platform::Preferences::ResetForTests();
    Platform::SceneManager::ResetMainForTests();
    Platform::SpriteAtlasManager::ResetForTests();
    Platform::AssetDelivery::ResetForTests();
    BundleManager::ResetForTests();
    // Per test and process: a test run twice at once (a repeat in parallel) must not clear the other's files.
    _root = std::filesystem::path(KORVANE_TEST_TMP) /
            ("content_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
             std::to_string(::getpid()));
    std::filesystem::remove_all(_root);
    Platform::Folders::SetStreamingAssetsPath(_root.string());
    Platform::Folders::SetPersistentDataPath((_root / "persistent").string());
  }
  void TearDown() override {
    BundleManager::ResetForTests();
    Platform::AssetDelivery::ResetForTests();
    Platform::TaskScheduler::Main().Reset();
    Platform::SceneManager::ResetMainForTests();
    Platform::Folders::ResetForTests();
    Platform::Preferences::ResetForTests();
    std::filesystem::remove_all(_root);
  }

  void Write(const std::string& bundle, const std::string& file, const std::string& text) {
    const std::filesystem::path path = _root / "Bundles" / bundle / file;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // Steps frames of 1/60 s until the task ends; past the bound the task is handed back unfinished.
  template <class T>
  Platform::Task<T> Pump(Platform::Task<T> task, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames && !task.IsCompleted(); ++i) Platform::FrameLoop::Main().StepFrame(1.0 / 60.0);
    EXPECT_TRUE(task.IsCompleted()) << "task did not end";
    return task;
  }
  template <class T>
  T Run(Platform::Task<T> task, int maxFrames = 2000) {
    return Pump(std::move(task), maxFrames).GetResult();
  }

  std::filesystem::path _root;
};

}  // namespace Lumora::AssetBundles::Testing
