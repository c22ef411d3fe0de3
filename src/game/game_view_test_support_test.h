// Shared fixture of the game-root view tests: a live engine root over the shipped design data with the
// player settings and the state manager, a scene manager on the main frame loop, the binding classes,
// and stand-ins for what the game view reaches above it (item views with a small localization table,
// the notification queue, a battle world view with its HUD window manager).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/host/game_world.h"
#include "game/game_view.h"
#include "game/game_view_hooks.h"
#include "core/common_game.h"
#include "core/ecs_bootstrapper.h"
#include "core/game_core.h"
#include "core/game_settings.h"
#include "core/state_manager.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "gamedata/localization.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"
#include "platform/folders.h"
#include "platform/frame_loop.h"
#include "platform/log_output.h"
#include "platform/memory.h"
#include "platform/preferences.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/task_scheduler.h"
#include "platform/ui_widgets.h"
#include "platform/url_opener.h"
#include "profile/server/profile_game.h"
#include "profile/store/player_profile.h"
#include "uikit/binders/binder_classes.h"
#include "uikit/binding/binding_classes.h"
#include "uikit/widgets/widget_classes.h"

namespace Korvane::Testing {

namespace fs = std::filesystem;

// The item-view catalogue as the game view sees it: counts its Init and holds three small tables.
class FakeItemViews final : public Platform::MonoBehaviour, public IItemViews {
 public:
  // Owned by this component, while Localization() hands out a bare pointer that is valid only as
  // long as the component lives. Null until a test or MakeGameView fills it.
  std::unique_ptr<GDI::LocalizationInfo> tables;
  // Borrowed and optional. A test points it at its own list to check where Init falls among other
  // recorded steps; with null only the counter moves.
  std::vector<std::string>* journal = nullptr;
  int inits = 0;

  void Init() override {
    ++inits;
    if (journal != nullptr) journal->push_back("ItemViews.Init");
  }
  GDI::LocalizationInfo* Localization() override { return tables.get(); }
};

class FakeNotifications final : public Platform::MonoBehaviour, public IGameNotifications {
 public:
  // Kept in order of arrival and never drained here, so a test sees repeated notifications as
  // separate entries.
  std::vector<std::pair<Common::Engine::GameNotificationType, std::string>> queued;
  void AddInQ(Common::Engine::GameNotificationType type, const std::string& text) override {
    queued.emplace_back(type, text);
  }
};

// A client battle world that never starts a battle: only what the game view reads of it.
class FakeWorldView final : public Battle::GameWorld, public IGameWorldView {
 public:
  // Borrowed; stays null until a test assigns it, and MainPlayerUI() then reports that no HUD
  // exists.
  Lumora::UI::UIManager* hud = nullptr;
  Lumora::UI::UIManager* MainPlayerUI() const override { return hud; }

 protected:
  // Empty overrides keep the frame loop from running the battle world's own start and update when
  // a test steps frames.
  void Start() override {}
  void Update() override {}
};

// Builds the three language tables. Turkish is left empty, and so is Russian unless given, so a
// key listed only in English is absent from the other two.
inline std::unique_ptr<GDI::LocalizationInfo> MakeTables(
    std::vector<GDI::LocalizationAsset::Pair> english,
    std::vector<GDI::LocalizationAsset::Pair> russian = {}) {
  auto tables = std::make_unique<GDI::LocalizationInfo>();
  tables->Version = "1.0.0.0";
  auto table = [](const char* code, std::vector<GDI::LocalizationAsset::Pair> pairs) {
    auto asset = std::make_unique<GDI::LocalizationAsset>();
    asset->_code = code;
    asset->_strings = std::move(pairs);
    return asset;
  };
  tables->_en = table("en", std::move(english));
  tables->_ru = table("ru", std::move(russian));
  tables->_tr = table("tr", {});
  return tables;
}

class GameViewTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, not per test, so these registrations have to
  // outlast the resets in SetUp and TearDown.
  static void SetUpTestSuite() {
    Lumora::Binding::RegisterBindingClasses();
    Lumora::Binding::RegisterBinderClasses();
    Lumora::UI::RegisterWidgetClasses();
    RegisterGameRootViewClasses();
  }

  void SetUp() override {
    // These are process-wide statics, so they are reset here as well as in TearDown: another suite
    // in the same process may have left them changed.
    Lumora::Utils::Logger::Debug::Internal::ResetForTests();
    Platform::Clock::ResetDefault();
    Platform::Clock::Default().SetMaximumDeltaTime(100.0f);  // tests step whole seconds
    Platform::FrameLoop::Main().SetTargetFrameRate(-1);
    Platform::TaskScheduler::Main().Reset();
    Platform::Application::ResetForTests();
    Platform::Preferences::ResetForTests();
    Platform::Memory::ResetForTests();
    Platform::UrlOpener::ResetForTests();
    Lumora::Binding::ResetBindingStaticsForTests();
    // A fixed seed makes random draws repeat from one run to the next.
    Lumora::Utils::RandomManager::SeedForTests(11);
    Common::Core::GameCore::Internal::ResetForTests();
    Common::Engine::GameCoreEngine::Internal::ResetForTests();
    Game::Internal::ResetForTests();
    Profile::Game::Internal::ResetForTests();
    GameView::SetLobby(nullptr);

    // The directory carries the test's name, so tests running in parallel processes do not share
    // files. It is wiped first because an aborted run never reaches TearDown.
    _dir = fs::path(KORVANE_TEST_TMP) /
           ("gameroot_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(_dir);
    fs::create_directories(_dir / "resources");
    fs::copy_file(fs::path(KORVANE_CONTENT_DIR) / "resources" / "_GDInfo.json",
                  _dir / "resources" / "_GDInfo.json");
    Platform::Folders::SetResourcesPath((_dir / "resources").string());
    Platform::Folders::SetPersistentDataPath((_dir / "data").string());
    Common::Engine::InstallSettingsFactory();

    _scenes = std::make_unique<Platform::SceneManager>();
    _scenes->AttachTo(Platform::FrameLoop::Main());
    // The root stays inactive while the build info and the state manager are assigned, so the
    // engine finds both once SetActive(true) brings its components to life.
    Platform::GameObject* root = Make("GameRoot", nullptr, false);
    auto* engine = root->AddComponent<Common::Engine::GameCoreEngine>();
    engine->_buildInfoAsset = std::make_shared<Platform::TextAsset>("buildInfo", R"({"Version": "1.0.5"})");
    state = root->AddComponent<Common::Engine::StateManager>();
    engine->_stateManager = state;
    root->SetActive(true);
    // A failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(Common::Engine::Game::IsAlive());
  }

  void TearDown() override {
    // Pending tasks are dropped before the scenes go, since a queued continuation could still
    // point at scene objects.
    Platform::TaskScheduler::Main().Reset();
    _scenes.reset();  // the game view's destroy runs while the engine root still lives
    Common::Engine::GameCoreEngine::Internal::ResetForTests();
    Common::Core::GameCore::Internal::ResetForTests();
    Lumora::Binding::ResetBindingStaticsForTests();
    Platform::Application::ResetForTests();
    Platform::Preferences::ResetForTests();
    Platform::Folders::ResetForTests();
    Platform::Clock::ResetDefault();
    Platform::World::DisposeAllWorlds();
    ECS::ECSBootstrapper::RestorePlayerLoop();
    Game::Internal::ResetForTests();
    Profile::Game::Internal::ResetForTests();
    GameView::SetLobby(nullptr);
    fs::remove_all(_dir);
  }

  // The active state is applied before the caller can add a component. Passing false therefore
  // allows components to be added and wired first and woken together later.
  Platform::GameObject* Make(const std::string& name, Platform::GameObject* parent = nullptr,
                             bool active = true) {
    Platform::GameObject* object = Platform::GameObject::Create(name, &_scenes->ActiveScene());
    if (parent != nullptr) object->transform().SetParent(&parent->transform());
    object->SetActive(active);
    return object;
  }

  // The game view as boot instantiates it, with its overlay widgets and catalogue stand-ins; not yet
  // initialised.
  GameView* MakeGameView() {
    // The children below are active themselves but sit under an inactive parent, so nothing wakes
    // until the view's fields are all set and the last SetActive(true) runs.
    Platform::GameObject* object = Make("GameView", nullptr, false);
    view = object->AddComponent<GameView>();
    Platform::GameObject* panel = Make("BlackOut", object);
    panel->AddComponent<Platform::CanvasGroup>();
    view->_blackOut = panel;
    view->_blackOutMessage = Make("BlackOutMessage", object)->AddComponent<Platform::TextLabel>();
    view->_publicIdText = Make("PublicId", object)->AddComponent<Platform::TextLabel>();
    itemViews = Make("ItemViews", object)->AddComponent<FakeItemViews>();
    itemViews->tables = MakeTables({{"Lobby/Shop/Title", "Shop"}, {"Common/Dict/Ok", "OK"}});
    view->_itemViews = itemViews;
    notifications = Make("Notifications", object)->AddComponent<FakeNotifications>();
    view->_gameNotifications = notifications;
    object->SetActive(true);
    return view;
  }

  // Runs a task to its end over frames of 1/60 s.
  void Run(Platform::Task<void> task) {
    // The limit of 100 frames, about 1.67 s of game time, turns a task that never ends into a
    // failure instead of a hang. A task already complete steps no frame.
    for (int i = 0; i < 100 && !task.IsCompleted(); ++i) Frame();
    // A fatal assertion leaves only Run, not the test that called it; the caller continues unless
    // it checks HasFatalFailure().
    ASSERT_TRUE(task.IsCompleted());
    task.GetResult();
  }

  // SetUp raised the clock's maximum delta to 100 s, so a long step such as Frame(5.0) is not cut
  // short.
  void Frame(double seconds = 1.0 / 60) { Platform::FrameLoop::Main().StepFrame(seconds); }

  fs::path _dir;
  // Owns the scene objects behind the raw pointers below, which dangle once TearDown resets it.
  std::unique_ptr<Platform::SceneManager> _scenes;
  // SetUp does not clear the capture, so a test that counts messages should first clear what
  // engine start-up logged.
  Platform::LogCapture _log;
  Common::Engine::StateManager* state = nullptr;
  // This and the two pointers after it are null until MakeGameView runs, and a second call
  // redirects them to the newer objects.
  GameView* view = nullptr;
  FakeItemViews* itemViews = nullptr;
  FakeNotifications* notifications = nullptr;
};

}  // namespace Korvane::Testing
