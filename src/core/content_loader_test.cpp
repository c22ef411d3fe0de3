// Tests of the built-in content loader's choice of scene manager: a given manager, or the process manager
// as it is at each load (the process manager is replaced between one client session and the next in tests).
#include "core/content_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/folders.h"
#include "platform/scene.h"

namespace Korvane::Common::Core {
namespace {

namespace fs = std::filesystem;

class BuiltInContentLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = fs::path(KORVANE_TEST_TMP) / ("content_loader_" + std::to_string(::getpid()));
    fs::remove_all(_dir);
    const fs::path bundles = _dir / "Bundles";
    fs::create_directories(bundles / "catalog" / "assets");
    fs::create_directories(bundles / "arena" / "scenes");
    std::ofstream(bundles / "catalog" / "assets" / "catalog.txt") << R"({"Arena": "arena"})";
    std::ofstream(bundles / "arena" / "scenes" / "Arena.json") << R"({"objects": [{"name": "Marker"}]})";
    Platform::Folders::SetStreamingAssetsPath(_dir.string());
    ContentLoader::Install(nullptr);
    Platform::SceneManager::ResetMainForTests();
  }
  void TearDown() override {
    Platform::SceneManager::ResetMainForTests();
    Platform::Folders::ResetForTests();
    fs::remove_all(_dir);
  }
  static void Load(IContentLoader& loader) {
    auto task = loader.LoadScene("Arena", true, Platform::LoadSceneMode::Single, {});
    ASSERT_TRUE(task.IsCompleted());
    task.GetResult();  // rethrows a failed load
  }
  static bool HasArena(const Platform::SceneManager& scenes) {
    const Platform::Scene* arena = scenes.GetSceneByName("Arena");
    return arena != nullptr && arena->GetRootGameObjects().size() == 1;
  }
  fs::path _dir;
};

TEST_F(BuiltInContentLoaderTest, TheDefaultLoaderFollowsTheProcessManagerAcrossAReplacement) {
  Load(ContentLoader::Current());
  EXPECT_TRUE(HasArena(Platform::SceneManager::Main()));

  Platform::SceneManager::ResetMainForTests();  // the manager the first load went through is gone
  Load(ContentLoader::Current());
  EXPECT_TRUE(HasArena(Platform::SceneManager::Main()));

  Platform::SceneManager own;
  BuiltInContentLoader through(own);
  Platform::SceneManager::ResetMainForTests();
  Load(through);
  EXPECT_TRUE(HasArena(own));
  EXPECT_FALSE(HasArena(Platform::SceneManager::Main())) << "a given manager is the only one used";
}

}  // namespace
}  // namespace Korvane::Common::Core
