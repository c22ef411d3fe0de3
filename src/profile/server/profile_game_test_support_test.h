// Test fixture of the profile game root: a temporary save folder with the shipped design data, fresh
// preferences, the engine-side root, and the profile root created on demand and driven frame by frame on
// the manual clock. Tests only.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/battle_storage_ram.h"
#include "core/ecs_bootstrapper.h"
#include "core/game_core.h"
#include "core/game_core_engine.h"
#include "core/game_settings.h"
#include "core/game_storage_settings.h"
#include "core/state_manager.h"
#include "framework/logger.h"
#include "integrations/crash_report.h"
#include "messaging/config_serializer.h"
#include "messaging/current_message.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"
#include "platform/folders.h"
#include "platform/frame_loop.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/task_scheduler.h"
#include "profile/server/match_maker.h"
#include "profile/server/profile_game.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_storage_disk.h"

namespace Korvane::Profile::Testing {

class ProfileGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    ResetProcessState();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("profile_game_") + info->name() + "_" + std::to_string(::getpid());
    for (char& c : name)
      if (c == '/') c = '_';
    dir = fs::path(KORVANE_TEST_TMP) / name;
    fs::remove_all(dir);
    fs::create_directories(dir / "resources");
    fs::create_directories(dir / "data");
    fs::copy_file(fs::path(KORVANE_CONTENT_DIR) / "resources" / "_GDInfo.json",
                  dir / "resources" / "_GDInfo.json");
    StartEngineRoot();
  }

  // The folders, preferences and engine-side root of one run of the program.
  void StartEngineRoot() {
    Platform::Preferences::SetFilePath((dir / "preferences.json").string());
    Platform::Preferences::SetInt("LogModules", -1);
    Platform::Folders::SetResourcesPath((dir / "resources").string());
    Platform::Folders::SetPersistentDataPath((dir / "data").string());
    Common::Engine::InstallSettingsFactory();

    auto& scene = Platform::SceneManager::Main().ActiveScene();
    Platform::GameObject* core = Platform::GameObject::Create("GameRoot", &scene);
    core->SetActive(false);
    auto* engine = core->AddComponent<Common::Engine::GameCoreEngine>();
    engine->_buildInfoAsset = std::make_shared<Platform::TextAsset>("buildInfo", R"({"Version": "1.0.5"})");
    engine->_stateManager = core->AddComponent<Common::Engine::StateManager>();
    core->SetActive(true);
  }

  void TearDown() override {
    Platform::TaskScheduler::Main().Reset();
    Platform::SceneManager::ResetMainForTests();
    Platform::World::DisposeAllWorlds();
    ECS::ECSBootstrapper::RestorePlayerLoop();
    ResetProcessState();
    Platform::Folders::ResetForTests();
    std::filesystem::remove_all(dir);
  }

  static void ResetProcessState() {
    Platform::Preferences::ResetForTests();
    Lumora::Utils::Logger::Debug::Internal::ResetForTests();
    Platform::Clock::ResetDefault();
    Platform::TaskScheduler::Main().Reset();
    Platform::SceneManager::ResetMainForTests();
    Game::Internal::ResetForTests();
    Lobby::Core::MatchMaker::Internal::ResetForTests();
    Common::Core::BattleStorageRam::ResetForTests();
    Common::Core::GameStorageSettings::ResetForTests();
    Common::Core::GameCore::Internal::ResetForTests();
    Common::Engine::GameCoreEngine::Internal::ResetForTests();
    Integrations::CrashReport::Internal::ResetForTests();
    Lumora::AsyncApi::CurrentMessage::Set(Lumora::AsyncApi::CurrentMessage::None);
  }

  // The next run of the program on the same folders: the running one ends (its preferences saved, its
  // objects and worlds gone, the process-wide state reset), then a new engine root and profile root start.
  Game& RestartRoot() {
    Platform::Preferences::Save();
    Platform::TaskScheduler::Main().Reset();
    Platform::SceneManager::ResetMainForTests();
    Platform::World::DisposeAllWorlds();
    ECS::ECSBootstrapper::RestorePlayerLoop();
    ResetProcessState();
    StartEngineRoot();
    return StartRoot();
  }

  // Creates the profile root (its start-up runs now).
  Game& StartRoot() {
    auto& scene = Platform::SceneManager::Main().ActiveScene();
    Platform::GameObject* object = Platform::GameObject::Create("ProfileRoot", &scene);
    object->SetActive(false);
    root = object->AddComponent<Game>();
    object->SetActive(true);
    return *root;
  }

  void Frame(double seconds = 0.1) { Platform::FrameLoop::Main().StepFrame(seconds); }
  bool FramesUntil(const std::function<bool()>& done, int maxFrames = 200, double seconds = 0.1) {
    for (int i = 0; i < maxFrames && !done(); ++i) Frame(seconds);
    return done();
  }

  std::string CacheFile() const { return (dir / "data" / "cache.cfg").string(); }
  static std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The profile stored on disk, read back by a storage of its own that writes nothing.
  Store::PlayerProfile StoredProfile(std::uint64_t uid) {
    Store::PlayerProfile profile = Store::PlayerProfile::CreateEmpty();
    Store::ProfileStorageDisk<Lumora::AsyncApi::ConfigSerializer> reader(true);
    Platform::Task<void> load = reader.Load(profile, uid);
    EXPECT_TRUE(load.IsCompleted());
    if (load.IsCompleted()) load.GetResult();
    return profile;
  }
  std::size_t CountLog(const std::string& text) const {
    std::size_t n = 0;
    for (const auto& m : log.Messages()) n += m.find(text) != std::string::npos;
    return n;
  }

  std::filesystem::path dir;
  Game* root = nullptr;
  Platform::LogCapture log;
};

}  // namespace Korvane::Profile::Testing
