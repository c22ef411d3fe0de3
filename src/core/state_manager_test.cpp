// Tests of the loading state manager: stage and progress, what a battle load remembers, the scene
// sequence through the content loader, refusing a second load, and a failed load returning to idle.
#include "core/state_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/content_loader.h"
#include "core/ecs_test_support_test.h"
#include "framework/errors.h"
#include "platform/preferences.h"
#include "platform/scene.h"

namespace Korvane::Common::Engine {
namespace {

using Stage = StateManager::GameLoadingStageKind;
using Menu = StateManager::MenuLoadingStageKind;

// Records the scene sequence; fails the scene named in failOn.
class RecordingLoader final : public Core::IContentLoader {
 public:
  // The built-in loader does the real work on the same scene manager. The extra reference is kept
  // for LoadAsset, which registers a prefab there.
  explicit RecordingLoader(Platform::SceneManager& scenes) : builtIn(scenes), _scenes(scenes) {}
  Platform::Task<void> DownloadDependencies(std::string_view s, Core::ProgressCallback p) override {
    return builtIn.DownloadDependencies(s, std::move(p));
  }
  Platform::Task<void> LoadScene(std::string_view s, bool a, Platform::LoadSceneMode m,
                                 Core::ProgressCallback p) override {
    // The call is recorded before the failure check, so a failed scene still appears in calls. The
    // suffix lets a test tell an additive load from a single one.
    calls.push_back("scene " + std::string(s) + (m == Platform::LoadSceneMode::Additive ? " additive" : ""));
    // The failure arrives through a faulted task, so it reaches the manager at its co_await and
    // not as a throw from the call.
    if (s == failOn)
      return Platform::Task<void>::FromException(std::make_exception_ptr(std::runtime_error("no scene")));
    return builtIn.LoadScene(s, a, m, std::move(p));
  }
  Platform::Task<const Platform::GameObject*> LoadAsset(std::string_view s,
                                                        Core::ProgressCallback p) override {
    calls.push_back("asset " + std::string(s));
    // The shipped battle world holds the battle view's classes, registered above this library: a bare
    // stand-in of the same name here.
    if (s == "BattleWorld")
      return Platform::Task<const Platform::GameObject*>::FromResult(
          &_scenes.LoadPrefabFromJson("BattleWorld", R"({"object": {"name": "BattleWorld"}})"));
    return builtIn.LoadAsset(s, std::move(p));
  }
  Platform::Task<void> UnloadUnusedAssets() override {
    calls.push_back("unload");
    // Recorded and then passed on, which lets the lobby test check that unloading falls between
    // the two scenes.
    return builtIn.UnloadUnusedAssets();
  }
  Core::BuiltInContentLoader builtIn;
  std::vector<std::string> calls;
  std::string failOn;

 private:
  Platform::SceneManager& _scenes;
};

class StateManagerTest : public ECS::Testing::EcsCoreTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first. The manager then gets the recording loader, which takes
    // precedence over the current content loader.
    EcsCoreTest::SetUp();
    manager.Loader = &loader;
  }
  // The uid inside data is 5 while the load is given 77, so a test can see which of the two the
  // manager keeps. The text "stats" stands for the statistics record.
  Platform::Task<void> Load(std::uint16_t match, std::string host, bool localOnline = false) {
    Core::BattleConnectData data;
    data.Host = std::move(host);
    data.Uid = 5;
    data.MatchId = match;
    return manager.LoadWorld(match, GDI::Matches::MatchInfo::EMapAppearance::Night, 77, "Map_Cuba",
                             GDI::EGameMode::DeathMatch, data, 1000, localOnline, std::string("stats"));
  }
  // Declaration order matters: loader is built from scenes, and manager points at loader. Members
  // are destroyed in reverse, so neither reference outlives its target.
  Platform::SceneManager scenes;
  RecordingLoader loader{scenes};
  StateManager manager;
};

TEST_F(StateManagerTest, ProgressIsClampedAndLoadingMeansStagesOneTo254) {
  manager.SetProgress(Stage::LoadingMap, 1.5f);
  EXPECT_EQ(manager.OverallProgress(), 1.0f);
  manager.SetProgress(Stage::LoadingMap, -0.2f);
  EXPECT_EQ(manager.OverallProgress(), 0.0f);
  // 0 and 255 are the two idle values. The casts allow bytes without an enumerator, such as 100
  // and 254 below, which count as loading too.
  for (int stage : {0, 255}) {
    manager.SetProgress(static_cast<Stage>(stage), 0);
    EXPECT_FALSE(manager.IsLoading()) << stage;
  }
  for (int stage : {1, 2, 100, 254}) {
    manager.SetProgress(static_cast<Stage>(stage), 0);
    EXPECT_TRUE(manager.IsLoading()) << stage;
  }
}

TEST_F(StateManagerTest, ABattleLoadRemembersItsLaunchAndMakesTheWorld) {
  int changes = 0;
  manager.ProgressChanged.Subscribe([&] { ++changes; });
  // This subscriber throws on purpose: the load must still complete, and the message must reach
  // the log.
  manager.ProgressChanged.Subscribe([] { throw std::runtime_error("screen gone"); });
  auto task = Load(0xC123, "Offline");
  // No frame is stepped here: with this loader the battle load finishes within the call. GetResult
  // then rethrows an error the task might hold.
  ASSERT_TRUE(task.IsCompleted());
  task.GetResult();
  // 0xC123 is 49443, above the signed 16-bit range, so a narrowing to a signed short would show as
  // a negative number.
  EXPECT_EQ(Platform::Preferences::GetInt("LastMatchId"), 49443);
  EXPECT_EQ(StateManager::LastMatchId(), 0xC123);
  EXPECT_EQ(manager.WorldData().StartData.Uid, 77u) << "the uid given to the load, not the caller's";
  EXPECT_TRUE(manager.WorldData().IsOfflineGame());
  EXPECT_EQ(manager.WorldData().MapName, "Map_Cuba");
  EXPECT_EQ(std::any_cast<std::string>(manager.LastKnownStatsStore), "stats");
  EXPECT_EQ(manager.Stage(), static_cast<std::uint8_t>(Stage::InitWorld));
  // The load itself reports one stage, InitWorld, so one change is counted and the throwing
  // subscriber is logged once.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(CountLog("screen gone"), 1u);
  EXPECT_EQ(CountLog("[StateManager] - LoadWorld: match:49443 player:77 map:Map_Cuba isOffline:True"), 1u);
  EXPECT_EQ(loader.calls, (std::vector<std::string>{"scene x.Dummy", "asset BattleWorld"}));
  ASSERT_NE(manager.WorldInstance(), nullptr);

  // The view reports the later stages; until then another load is refused.
  EXPECT_THROW((void)Load(0xC123, "Offline"), Lumora::InvalidOperationException);
  // The lobby load shares the lock with the battle load, so a battle still at InitWorld blocks it
  // as well.
  EXPECT_THROW((void)manager.LoadLobby(), Lumora::InvalidOperationException);
  // Finish releases the lock, as the view would do at the end of a real battle load.
  manager.SetProgress(Stage::Finish, 1);
  manager.LoadSyncAdditive = true;
  (void)Load(0xC123, "10.0.0.1");
  EXPECT_FALSE(manager.WorldData().IsOfflineGame());
  // The first load made calls 0 and 1, and the refused ones added none, so index 2 is the opening
  // scene of this load.
  EXPECT_EQ(loader.calls[2], "scene x.Dummy additive");
}

TEST_F(StateManagerTest, AFailedLoadReturnsToIdle) {
  // The first scene of the sequence fails, so the error comes up before the world asset is
  // requested.
  loader.failOn = "x.Dummy";
  auto task = Load(0xC001, "Offline");
  ASSERT_TRUE(task.IsFaulted());
  EXPECT_THROW(task.GetResult(), std::runtime_error);
  // The stage went from InitWorld back to 255, which means a new load would be accepted.
  EXPECT_FALSE(manager.IsLoading());
  // No reload action has been set yet, so this checks the refusal. The same call succeeds once the
  // action below is in place.
  EXPECT_THROW(manager.ReloadBattle(), Lumora::InvalidOperationException);
  int reloads = 0;
  manager.ProcessReloadRequest = [&] { ++reloads; };
  manager.ReloadBattle();
  EXPECT_EQ(reloads, 1);
}

TEST_F(StateManagerTest, TheLobbyLoadRunsItsStagesOverFrames) {
  auto task = manager.LoadLobby();
  EXPECT_EQ(manager.Stage(), static_cast<std::uint8_t>(Menu::StopTheWorld));
  std::vector<float> progress;
  // Subscribed after LoadLobby has already reported StopTheWorld, so the first value collected is
  // the 0.1 of LoadMainMenu.
  manager.ProgressChanged.Subscribe([&] { progress.push_back(manager.OverallProgress()); });
  // The load waits 1.0 and then 0.2, about a dozen steps of 0.1. The limit of 100 steps ends the
  // loop if the task never completes, and the assertion below then fails.
  for (int frame = 0; frame < 100 && !task.IsCompleted(); ++frame) loop.StepFrame(0.1);
  ASSERT_TRUE(task.IsCompleted());
  task.GetResult();
  EXPECT_EQ(loader.calls, (std::vector<std::string>{"scene x.Dummy", "unload", "scene 1.MainMenu"}));
  // 255 is Finish, but also the value after a failure. GetResult above has already ruled the
  // failure out.
  EXPECT_EQ(manager.Stage(), 255);
  EXPECT_EQ(progress.front(), 0.1f);
  EXPECT_EQ(progress.back(), 1.0f);
  ASSERT_NE(scenes.GetSceneByName("1.MainMenu"), nullptr);
}

}  // namespace
}  // namespace Korvane::Common::Engine
