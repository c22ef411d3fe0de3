// Tests of the client battle world view's own rules: hits and deaths reach every local controller and
// then the subscribers, the split screen by controller count, and the pause rule's 39 s and end time.
#include "view/battle/world/game_world_view.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "battle/host/battle_client_distributor.h"
#include "core/entity_extensions.h"
#include "core/lumora_system_registry.h"
#include "gamedata/gd_info.h"
#include "gamedata/small_settings.h"
#include "network/network_manager_settings.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"
#include "platform/scene.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/world/view_catalog_test_support_test.h"

namespace Korvane::View {
namespace {

using Spectator::PlayerController;

// Each controller writes to one shared journal, so a test can check the order across controllers
// and event subscribers and not just that each was called.
class RecordingController final : public PlayerController {
 public:
  void OnMobDie(Platform::Entity victim, Platform::Entity, GDI::Item, glm::vec3,
                const Battle::Entities::MobDeathEvent&) override {
    (*journal).push_back(name() + " died " + std::to_string(victim.Index));
    // The entry is written before the throw, so a failing controller still shows in the journal
    // and the test can tell that it was reached.
    if (fail) throw std::runtime_error("controller failed");
  }
  void OnMobHit(Platform::Entity victim, Platform::Entity, const Battle::Entities::HitComponent&) override {
    (*journal).push_back(name() + " hit " + std::to_string(victim.Index));
  }
  // Borrowed from the fixture and dereferenced unchecked by both overrides, so it must be set
  // before a hit or death is delivered.
  std::vector<std::string>* journal = nullptr;
  bool fail = false;
};

// Holds one view on an inactive object plus the journal that its controllers share. Tests add
// controllers through AddController, which works on whatever `view` points to at that moment.
class GameWorldViewTest : public Testing::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // Not woken: these rules need no battle worlds.
    root = Platform::GameObject::Create("World", &Platform::SceneManager::Main().ActiveScene());
    // Switched off before the component is added; on an active object the view would wake as it is
    // attached.
    root->SetActive(false);
    view = root->AddComponent<GameWorldView>();
    // The lambda reads the fixture's flag at each call, so a test can turn offline mode on or off
    // midway without setting the hook again.
    view->IsOfflineGameSource = [this] { return offline; };
  }
  // Wires camera, camera controller and player controller by hand, then registers the result. The
  // order of calls is the order of controllers, which decides the main controller and the screen
  // parts.
  RecordingController* AddController(const std::string& name) {
    auto* object = Platform::GameObject::Create(name, &Platform::SceneManager::Main().ActiveScene());
    auto* camera = object->AddComponent<Platform::Camera>();
    auto* cameraController = object->AddComponent<Spectator::CameraController>();
    cameraController->_camera = camera;
    auto* controller = object->AddComponent<RecordingController>();
    controller->_cameraController = cameraController;
    controller->journal = &journal;
    view->AddPlayerController(controller);
    return controller;
  }
  // Flattens the camera's rectangle to x, y, width, height, so that it compares directly with the
  // vectors in the test tables.
  static glm::vec4 RectOf(PlayerController* c) {
    const Platform::Rect r = c->GetCameraController()->Camera()->rect;
    return {r.min.x, r.min.y, r.size.x, r.size.y};
  }

  Platform::GameObject* root = nullptr;
  GameWorldView* view = nullptr;
  std::vector<std::string> journal;
  bool offline = false;
};

// P1 throws on a death. P2 and the subscribers must still hear of it, and the error must end up in
// the log instead of leaving OnMobDie.
TEST_F(GameWorldViewTest, HitsAndDeathsReachEveryControllerThenTheSubscribers) {
  AddController("P1")->fail = true;
  AddController("P2");
  view->MobDied.Subscribe([&](Platform::Entity victim, Platform::Entity, Battle::Entities::MobDeathEvent) {
    journal.push_back("event died " + std::to_string(victim.Index));
  });
  view->MobHit.Subscribe([&](Platform::Entity victim, Platform::Entity, Battle::Entities::HitComponent) {
    journal.push_back("event hit " + std::to_string(victim.Index));
  });
  // Only the index, 7, appears in the journal text.
  const Platform::Entity victim{7, 1};
  view->OnMobHit(victim, {}, Battle::Entities::HitComponent{});
  view->OnMobDie(victim, {}, GDI::Item(), glm::vec3(0), Battle::Entities::MobDeathEvent{});
  // Comparing the whole list pins both the order and the number of calls: a controller told twice,
  // or a subscriber told before P2, fails here.
  EXPECT_EQ(journal, (std::vector<std::string>{"P1 hit 7", "P2 hit 7", "event hit 7", "P1 died 7",
                                               "P2 died 7", "event died 7"}));
  EXPECT_TRUE(log.Contains("controller failed"));
  EXPECT_EQ(view->MainPlayerController()->name(), "P1");
}

TEST_F(GameWorldViewTest, SplitScreenByControllerCount) {
  // Rectangles are x, y, width and height as fractions of the screen. Two controllers share it
  // side by side; three take quarters and leave {0.5, 0, 0.5, 0.5} unused; a fifth one gets the
  // full screen.
  const glm::vec4 full{0, 0, 1, 1};
  const struct {
    int count;
    std::vector<glm::vec4> rects;
  } cases[] = {
      {1, {full}},
      {2, {{0, 0, 0.5f, 1}, {0.5f, 0, 0.5f, 1}}},
      {3, {{0, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0.5f, 0.5f}}},
      {5, {{0, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0.5f, 0.5f}, {0.5f, 0, 0.5f, 0.5f}, full}},
  };
  for (const auto& c : cases) {
    GameWorldView* fresh = root->AddComponent<GameWorldView>();
    // AddController registers with the member `view`, so the new view is swapped in there and each
    // case starts with no controllers. The earlier views stay on the root object.
    std::swap(view, fresh);
    std::vector<PlayerController*> made;
    for (int i = 0; i < c.count; ++i) made.push_back(AddController("C" + std::to_string(i)));
    view->DistributeScreenSpaceBetweenPlayerControllers();
    // Exact comparison of floats works here, as 0, 0.5 and 1 are all represented exactly.
    for (int i = 0; i < c.count; ++i)
      EXPECT_EQ(RectOf(made[i]), c.rects[i]) << c.count << " controllers, #" << i;
  }
  // `view` is still the one from the last case, so it has a main controller to call. A value
  // outside the known parts must throw, not leave some odd rectangle behind.
  EXPECT_THROW(view->MainPlayerController()->SetViewport(static_cast<Spectator::ViewportPart>(8)),
               Lumora::ArgumentOutOfRangeException);
}

TEST_F(GameWorldViewTest, PauseRuleCountsRealSecondsAndTheBattleEnd) {
  // The clock is moved by hand, so no real time passes. The expected pause time of 5.0 relies on
  // the real-time count starting at zero.
  auto& clock = Platform::Clock::Default();
  view->ResetBattleEndTime();
  clock.AdvanceRealTime(5.0);
  view->OnApplicationPause(true);
  EXPECT_FLOAT_EQ(view->LastPausedTime(), 5.0f);
  // The pause began at 5 s, so the clock now reads 44 s and exactly 39 s have passed. Half a
  // second more makes 39.5 s, which is over the limit.
  clock.AdvanceRealTime(39.0);
  EXPECT_FALSE(view->ResumeEndsBattle()) << "exactly 39 s keeps the battle";
  clock.AdvanceRealTime(0.5);
  EXPECT_TRUE(view->ResumeEndsBattle());

  // Past the battle's end time even a short pause ends it.
  view->OnApplicationPause(true);
  // The second pause began at 44.5 s and has lasted 1 s. The false result shows that a new pause
  // restarts the count and that the earlier overrun does not stick.
  clock.AdvanceRealTime(1.0);
  EXPECT_FALSE(view->ResumeEndsBattle());
  // One millisecond past the end time is enough, although the pause itself is far below 39 s.
  clock.SetUtcNowUnixMilliseconds(view->BattleEndTimeUtcMs() + 1);
  EXPECT_TRUE(view->ResumeEndsBattle());

  // An offline game ignores pauses.
  offline = true;
  // Still the 44.5 s of the second pause. Neither the pause nor the resume below may change it,
  // hence the exact comparison.
  const float before = view->LastPausedTime();
  clock.AdvanceRealTime(100.0);
  view->OnApplicationPause(true);
  view->OnApplicationPause(false);
  EXPECT_EQ(view->LastPausedTime(), before);
}

TEST_F(GameWorldViewTest, BothWorldsForOfflineHostAndLocalOnlineBattles) {
  using Korvane::Network::EConnectMode;
  using Type = GameWorldView::InitType;
  EXPECT_EQ(view->ChooseInitType(), Type::ClientOnly) << "no network settings: an online client";
  auto* settingsObject =
      Platform::GameObject::Create("Network", &Platform::SceneManager::Main().ActiveScene());
  // The view is not handed these settings; it must find the component by itself once it exists.
  auto* settings = settingsObject->AddComponent<Korvane::Network::NetworkManagerSettings>();
  const struct {
    bool offline;
    bool host;
    EConnectMode mode;
    Type expected;
  } cases[] = {{false, false, EConnectMode::Inet, Type::ClientOnly},
               {true, false, EConnectMode::Inet, Type::ServerAndClient},
               {false, true, EConnectMode::Inet, Type::ServerAndClient},
               {false, false, EConnectMode::LocalOnline, Type::ServerAndClient}};
  // The first row sets none of the three conditions and stays a client. Each other row sets just
  // one, so each is shown to be enough alone for both worlds.
  for (const auto& c : cases) {
    offline = c.offline;
    settings->_startAsBattleHost = c.host;
    settings->_connectMode = c.mode;
    EXPECT_EQ(view->ChooseInitType(), c.expected) << c.offline << c.host << static_cast<int>(c.mode);
  }
  // Removed at once, so that the settings are gone before another test asks for them.
  Platform::DestroyImmediate(settingsObject);
}

// Opens the client side's set-up steps that the battle root calls.
class OpenWorldView final : public GameWorldView {
 public:
  using GameWorldView::InitBattleClientApi;
  using GameWorldView::InitWorld;
};

TEST_F(GameWorldViewTest, LocalHostMessagesReachTheDistributorInTheClientReceiveStep) {
  Battle::BattleClientDistributor distributor;
  // A static pointer to a local object: it has to be cleared before this test returns, which the
  // end of the test does.
  Battle::GameWorld::ClientDistributor = &distributor;
  // The view systems are registered before InitWorld makes the client world whose frames deliver
  // the message.
  RegisterBattleViewSystems(ECS::LumoraSystemRegistry::Default());
  Battle::EntitiesWorld::Internal::Reset();
  auto* open = root->AddComponent<OpenWorldView>();
  open->InitWorld(GameWorldView::InitType::ClientOnly);
  ASSERT_NE(open->ClientWorld(), nullptr);
  Battle::Api::IBattleClientApi* api = open->InitBattleClientApi();
  ASSERT_NE(api, nullptr);
  std::vector<Battle::Api::EMessageStatus> answers;
  ASSERT_TRUE(distributor.SubscribeOnce(
      Battle::Api::EBattleApiMessage::StartPlay, [&](Battle::Api::EMessageStatus s) { answers.push_back(s); },
      false));
  api->StatusMessage(Battle::Api::EBattleApiMessage::StartPlay, Battle::Api::EMessageStatus::Locked);
  EXPECT_TRUE(answers.empty()) << "delivered a frame later, in the receive step";
  // Stops at the first answer. The limit of three frames makes a lost message fail the comparison
  // below instead of looping for ever.
  for (int i = 0; i < 3 && answers.empty(); ++i) Platform::FrameLoop::Main().StepFrame(1.0 / 60.0);
  EXPECT_EQ(answers, (std::vector<Battle::Api::EMessageStatus>{Battle::Api::EMessageStatus::Locked}));
  // Worlds, entity manager and distributor are process-wide state, so they are put back for the
  // tests that follow.
  Battle::GameWorld::ClientDistributor = nullptr;
  ECS::EntityExtensions::SetEntityManager(nullptr);
  Platform::World::DisposeAllWorlds();
  Platform::World::SetDefaultWorld(nullptr);
  Battle::EntitiesWorld::Internal::Reset();
}

// Stands in for the battle overlay and records show, hide and pause calls in order. Closing the
// pause menu leaves no entry.
class RecordingOverlay final : public Platform::MonoBehaviour, public UI::IWorldUI {
 public:
  void ShowMatchRewards() override { calls.push_back("show"); }
  void HideMatchRewards() override { calls.push_back("hide"); }
  bool IsPauseMenuOpen() const override { return false; }
  void OpenPauseMenu() override { calls.push_back("pause"); }
  void ClosePauseMenu() override {}
  std::vector<std::string> calls;
};

TEST_F(GameWorldViewTest, AStartWithoutSessionIdShowsTheRewardsPanelAndWaitsForNothing) {
  auto* overlay = root->AddComponent<RecordingOverlay>();
  view->_worldUI = overlay;
  // The cast lets the test write to the game data that the view itself reads, so the new value
  // takes effect without a hook.
  auto* toggles = const_cast<GDI::FeatureTogglesGdInfoSection*>(Info()->FeatureToggles());
  toggles->Battle_StartCameraSpan = false;
  Platform::Task<void> setup = view->FinalSetup_OnGameWorldReady();
  // No frame has been stepped yet, so a completed task proves that nothing was waited for.
  EXPECT_TRUE(setup.IsCompleted()) << "no camera span: on at once";
  EXPECT_EQ(overlay->calls, (std::vector<std::string>{"show"}));
  EXPECT_TRUE(log.Contains(
      "[GameWorldView] - GetSession_OnGameWorldReady: Started without session id so just do nothing"));
  EXPECT_TRUE(view->PlayerControllers().empty());

  // With the camera span on, the panel waits a second of game time first.
  toggles->Battle_StartCameraSpan = true;
  Platform::Task<void> span = view->FinalSetup_OnGameWorldReady();
  // Half of the one-second wait has passed, so the task must still be open. The loop then allows
  // up to three more half seconds, one or two more than the wait needs.
  Platform::FrameLoop::Main().StepFrame(0.5);
  EXPECT_FALSE(span.IsCompleted());
  for (int i = 0; i < 3 && !span.IsCompleted(); ++i) Platform::FrameLoop::Main().StepFrame(0.5);
  EXPECT_TRUE(span.IsCompleted());
  // The list keeps growing over both runs: one "show" from the first and one from the second.
  EXPECT_EQ(overlay->calls.size(), 2u);
}

TEST_F(GameWorldViewTest, NoWelcomeWithinFortyPollsIsAGameErrorAndAQuit) {
  root->SetActive(true);  // woken: its client world exists, the host never answers
  // The quit destroys the object behind `root`, so its end is checked through this reference;
  // afterwards `root` and `view` must not be used.
  Platform::ObjectRef<Platform::GameObject> held = root;
  Platform::Task<void> wait = view->WaitAndSetupLocalPlayer();
  double waited = 0;
  // Forty polls of 0.5 s make 20 s. The loop gives up at 30 s, so a wait that never ends fails the
  // assertion below.
  for (; waited < 30.0 && !wait.IsCompleted(); waited += 0.1) Platform::FrameLoop::Main().StepFrame(0.1);
  ASSERT_TRUE(wait.IsCompleted());
  // The bounds leave room for rounding in the summed 0.1 s steps and for polls that fall between
  // two frames.
  EXPECT_GE(waited, 19.9) << "forty polls of half a second";
  EXPECT_LE(waited, 21.0);
  EXPECT_TRUE(log.Contains("[GameWorldView] - WaitAndSetupLocalPlayer: Common/Dict/CantCreateBattleSession"));
  EXPECT_TRUE(log.Contains("[GameWorld] - HardQuit: Immediate quit"));
  EXPECT_FALSE(held.IsAlive()) << "the quit destroys the kept world object";
  Platform::World::DisposeAllWorlds();
  Platform::World::SetDefaultWorld(nullptr);
  ECS::EntityExtensions::SetEntityManager(nullptr);
  Battle::EntitiesWorld::Internal::Reset();
}

TEST_F(GameWorldViewTest, ControllersAreMadeOnceAndOnlyForLocalPlayers) {
  // Caught by hand instead of with EXPECT_THROW, because the message is checked as well.
  try {
    view->SpawnPlayerControllers();
    ADD_FAILURE() << "no local player must fail";
  } catch (const Lumora::InvalidOperationException& error) {
    EXPECT_STREQ(error.what(), "There are no local players found in game!");
  }
  AddController("P1");
  // There is still no local player, so this call would throw if it searched again. The controller
  // already registered must make it return early.
  view->SpawnPlayerControllers();
  EXPECT_EQ(view->PlayerControllers().size(), 1u) << "a second call does nothing";
}

TEST_F(GameWorldViewTest, ViewsGoThroughTheBattleAssetsAndKeepTheirIds) {
  auto* assets = root->AddComponent<Assets>();
  view->_assets = assets;
  // The factory creates a new object at each call, so getting the same pointer back later proves
  // that the pool was used and not the factory.
  const std::function<Shooting::ShootMark*()> make = [] {
    return Platform::GameObject::Create("Tracer", &Platform::SceneManager::Main().ActiveScene())
        ->AddComponent<Shooting::ShootMark>();
  };
  Shooting::ShootMark* first = view->GetView<Shooting::ShootMark>(make);
  ASSERT_NE(first, nullptr);
  const std::int32_t id = first->PoolId();
  EXPECT_EQ(view->GetView<Shooting::ShootMark>(id), first);
  // Releasing switches the object off but does not destroy it, which is why `first` can still be
  // read below.
  view->ReleaseView(first);
  EXPECT_FALSE(first->gameObject()->activeSelf());
  EXPECT_EQ(view->GetView<Shooting::ShootMark>(make), first) << "taken again from its pool";
  EXPECT_EQ(first->PoolId(), id);
  // An unknown id gives null, not an exception.
  EXPECT_EQ(view->GetView<Shooting::ShootMark>(-1), nullptr);
}

}  // namespace
}  // namespace Korvane::View
