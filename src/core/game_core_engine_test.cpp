// Tests of the engine-side game root and the Common::Engine::Game facade: creation, timeline, log and
// error events, the quit step and the failed-initialisation state.
#include "core/game_core_engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/common_game.h"
#include "core/game_settings.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "messaging/udp/udp_hooks.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"
#include "platform/folders.h"
#include "platform/log_output.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace Korvane::Common::Engine {

namespace {

namespace fs = std::filesystem;
using Lumora::AsyncApi::Core::EMessageStatus;

// Gives every test its own folders and a fresh set of process-wide state, with an empty scene
// manager. No design data is in place until a test calls WriteBuiltIn, which is how the failed
// start is produced.
class GameCoreEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders.
    _dir = fs::path(KORVANE_TEST_TMP) / ("game_root_" + std::to_string(::getpid()));
    fs::remove_all(_dir);
    fs::create_directories(_dir / "resources");
    Platform::Folders::SetResourcesPath((_dir / "resources").string());
    // The data folder is only named here, not made: creating it is part of GameCore::Init.
    Platform::Folders::SetPersistentDataPath((_dir / "data").string());
    std::ifstream shipped(fs::path(KORVANE_CONTENT_DIR) / "resources" / "_GDInfo.json", std::ios::binary);
    std::ostringstream text;
    text << shipped.rdbuf();
    _designData = text.str();
    // These classes keep their state in statics, which outlive a fixture, so leftovers of an
    // earlier test are cleared before anything is built.
    Lumora::Utils::Logger::Debug::Internal::ResetForTests();
    Core::GameCore::Internal::ResetForTests();
    GameCoreEngine::Internal::ResetForTests();
  }
  void TearDown() override {
    // The scenes own the root objects, so they go first: the components are destroyed while the
    // statics and folders they may use are still in place.
    _scenes.reset();
    Platform::World::DisposeAllWorlds();
    GameCoreEngine::Internal::ResetForTests();
    Core::GameCore::Internal::ResetForTests();
    Platform::Folders::ResetForTests();
    fs::remove_all(_dir);
  }

  void WriteBuiltIn() { std::ofstream(_dir / "resources" / "_GDInfo.json") << _designData; }

  // Builds the root object inactive, configures it, then activates it, as the boot sequence does.
  GameCoreEngine* Boot() {
    Platform::GameObject* root = Platform::GameObject::Create("GameRoot", &_scenes->ActiveScene());
    // The object is inactive while the component is added, because Awake would otherwise run
    // before the build-info asset is assigned. The SetActive(true) below is what triggers Awake,
    // and so the whole start, before Boot returns.
    root->SetActive(false);
    auto* engine = root->AddComponent<GameCoreEngine>();
    engine->_buildInfoAsset = std::make_shared<Platform::TextAsset>(
        "buildInfo", R"({"Version": "1.2.3", "Build": "77", "Revision": "r9", "Pipeline": "ci"})");
    root->SetActive(true);
    return engine;
  }

  fs::path _dir;
  std::string _designData;
  std::unique_ptr<Platform::SceneManager> _scenes = std::make_unique<Platform::SceneManager>();
};

TEST_F(GameCoreEngineTest, CreationLoadsTheCoreAndMakesTheRootLive) {
  WriteBuiltIn();
  // Has to come before Boot: Awake asks for the factory once, and without one the settings stay
  // null.
  InstallSettingsFactory();
  EXPECT_FALSE(Game::IsAlive());
  Platform::LogCapture log;
  GameCoreEngine* engine = Boot();

  EXPECT_TRUE(Game::IsAlive());
  EXPECT_EQ(GameCoreEngine::Internal::Ref(), engine);
  ASSERT_NE(Game::Info(), nullptr);
  // The shipped file carries "_version" 1, and WriteBuiltIn writes it unchanged.
  EXPECT_EQ(Game::InfoVersion(), 1);
  EXPECT_EQ(Game::BuildInfo().InfoString, "ci 1.2.3");
  EXPECT_EQ(Game::SaveDir(), (_dir / "data").string());
  EXPECT_NE(Game::Settings(), nullptr);
  EXPECT_TRUE(log.Contains("[GameCoreEngine] - LoadVersion: VERSION DATA ci 1.2.3"));
  EXPECT_EQ(engine->gameObject()->scene(), &_scenes->DontDestroyOnLoadScene()) << "kept across scene loads";

  // The shared timeline runs from the root's per-frame step.
  int runs = 0;
  // The action is due after 0.05 s. The first Update comes with the clock unmoved, so it must not
  // run yet; StepFrame(0.1) then passes the due time and the second Update runs it once.
  Game::Timeline().AddAction(Lumora::Action::Keyed(&runs, nullptr, [&runs] { ++runs; }), 0.05f);
  _scenes->Update();
  EXPECT_EQ(runs, 0);
  Platform::Clock::Default().StepFrame(0.1);
  _scenes->Update();
  EXPECT_EQ(runs, 1);
  // The default clock is shared by the whole process, so the stepped time must not reach the next
  // test.
  Platform::Clock::ResetDefault();
}

TEST_F(GameCoreEngineTest, QuitDisposesWorldsAndEndsTheLiveRoot) {
  WriteBuiltIn();
  InstallSettingsFactory();
  GameCoreEngine* engine = Boot();
  // Both handles are kept, so a world can still be asked whether it is created after it has been
  // disposed.
  auto lobby = Platform::World::Create("Lobby");
  auto battle = Platform::World::Create("BattleServer");
  ASSERT_EQ(Platform::World::AllWorlds().size(), 2u);

  engine->OnApplicationQuit();
  EXPECT_TRUE(Platform::World::AllWorlds().empty());
  EXPECT_FALSE(lobby->IsCreated());
  EXPECT_FALSE(Game::IsAlive());
  EXPECT_EQ(Game::Settings(), nullptr);
  EXPECT_EQ(Game::StateManager(), nullptr);
  EXPECT_NE(Game::Info(), nullptr) << "the design data stays readable after quit";
  // The engine object still exists here; the facade refuses because it goes through the live-root
  // pointer, which the quit step cleared.
  EXPECT_THROW(Game::Timeline(), Lumora::InvalidOperationException);
}

TEST_F(GameCoreEngineTest, FailedInitialisationLeavesTheRootNotAlive) {
  Platform::LogCapture log;  // no design data at all
  // Init throws inside Awake, yet Boot returns normally: activation logs the error instead of
  // passing it on, so the half-started component can be examined.
  GameCoreEngine* engine = Boot();
  EXPECT_FALSE(Game::IsAlive());
  EXPECT_EQ(GameCoreEngine::Internal::Ref(), nullptr);
  EXPECT_EQ(Game::Info(), nullptr);
  EXPECT_EQ(Game::Settings(), nullptr);
  EXPECT_THROW(Game::Timeline(), Lumora::InvalidOperationException);
  EXPECT_TRUE(log.Contains("no design data"));
  // DontDestroyOnLoad comes after Init in Awake, so an object still in the active scene shows that
  // Awake stopped at the throw.
  EXPECT_EQ(engine->gameObject()->scene(), &_scenes->ActiveScene()) << "nothing after the failed step ran";
}

TEST_F(GameCoreEngineTest, LogAndErrorEventsReachTheirHandlers) {
  WriteBuiltIn();
  // No settings factory is installed, which costs only a warning: the log and error events do not
  // depend on the settings.
  Boot();
  std::vector<std::pair<GameNotificationType, std::string>> logs;
  std::vector<std::pair<GameErrorType, GameErrorCode>> errors;
  // The handlers capture local vectors by reference, so both tokens are needed to remove them
  // before the vectors go out of scope.
  const auto logToken =
      Game::AddGameLog([&](GameNotificationType t, const std::string& text) { logs.emplace_back(t, text); });
  const auto errorToken =
      Game::AddGameError([&](GameErrorType t, GameErrorCode c) { errors.emplace_back(t, c); });

  Game::LogInfo("Common/Dict/FailResolve");
  Game::LogWarning("plain text");
  Game::LogError(EMessageStatus::ProfileLoadFail);
  Game::LogInfo(EMessageStatus::TimeOut);
  Game::Error(GameErrorCode::Unknown);
  Game::Error(GameErrorType::ServerMaintenance);
  using L = std::pair<GameNotificationType, std::string>;
  // A text goes through unchanged, while a message status becomes "Common/Dict/" plus its name, so
  // TimeOut arrives as "Common/Dict/TimeOut".
  EXPECT_EQ(logs, (std::vector<L>{{GameNotificationType::Info, "Common/Dict/FailResolve"},
                                  {GameNotificationType::Warning, "plain text"},
                                  {GameNotificationType::Error, "Common/Dict/ProfileLoadFail"},
                                  {GameNotificationType::Info, "Common/Dict/TimeOut"}}));
  using E = std::pair<GameErrorType, GameErrorCode>;
  // The missing half of the pair is filled in: a bare code is sent with DefaultError, a bare type
  // with the code None.
  EXPECT_EQ(errors, (std::vector<E>{{GameErrorType::DefaultError, static_cast<GameErrorCode>(520)},
                                    {GameErrorType::ServerMaintenance, GameErrorCode::None}}));

  // The battle transport's on-screen errors reach the same event through the hook the root installs.
  Korvane::Network::Stack::UdpHooks::RaiseGameError("Common/Dict/FailResolve");
  // Four logs from above plus this one; the assertion also guards the back() call that follows.
  ASSERT_EQ(logs.size(), 5u);
  EXPECT_EQ(logs.back(), (L{GameNotificationType::Error, "Common/Dict/FailResolve"}));

  Game::RemoveGameLog(logToken);
  Game::RemoveGameError(errorToken);
  Game::LogError("after removal");
  Game::Error(GameErrorType::OutdatedVersion);
  EXPECT_EQ(logs.size(), 5u);
  EXPECT_EQ(errors.size(), 2u);
}

TEST_F(GameCoreEngineTest, CurrentMessageIsNoneOutsideAReplyAndInstantiateCopiesConfiguration) {
  // 255 stands for no message, and ResetForTests put that value there in SetUp.
  EXPECT_EQ(GameCoreEngine::Internal::CurrentMessage(), 255);
  GameCoreEngine::Internal::SetCurrentMessage(17);
  EXPECT_EQ(GameCoreEngine::Internal::CurrentMessage(), 17);
  GameCoreEngine::Internal::SetCurrentMessage(255);

  WriteBuiltIn();
  // Objects in the prefab store are not woken, so the template can be configured while active,
  // unlike the object in Boot.
  Platform::GameObject* prefab = Platform::GameObject::Create("RootTemplate", &_scenes->PrefabStore());
  auto* configured = prefab->AddComponent<GameCoreEngine>();
  configured->_buildInfoAsset =
      std::make_shared<Platform::TextAsset>("buildInfo", R"({"Version": "9", "Pipeline": "p"})");
  EXPECT_FALSE(Game::IsAlive()) << "templates never wake";
  Platform::GameObject* live = Platform::Instantiate(*prefab);
  EXPECT_TRUE(Game::IsAlive());
  EXPECT_EQ(GameCoreEngine::Internal::Ref(), live->GetComponent<GameCoreEngine>());
  // "p 9" can only come from the template's asset, so this shows that Clone carried it over before
  // the new component's Awake read it.
  EXPECT_EQ(Game::BuildInfo().InfoString, "p 9");
  Platform::DestroyImmediate(live);
  EXPECT_FALSE(Game::IsAlive()) << "destroying the root component ends it";
}

}  // namespace
}  // namespace Korvane::Common::Engine
