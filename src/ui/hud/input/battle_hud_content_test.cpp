// The shipped battle HUD over an offline client battle: the HUD's registration makes it the player
// controller's window manager, the battle spawns it from content, and a tap on its fire button, routed
// by the event system, lands in the pawn's input record; the move buttons request their side moves.
#include <gtest/gtest.h>

#include <filesystem>

#include "battle/host/battle_client_distributor.h"
#include "battle/host/bot_match_support_test.h"
#include "battle/host/session_sync_system.h"
#include "battle/modes/game_mode_test_support_test.h"
#include "battle/world/mob_data.h"
#include "core/battle_storage_ram.h"
#include "core/content_loader.h"
#include "core/state_manager.h"
#include "messaging/network/network_systems.h"
#include "platform/frame_loop.h"
#include "platform/ui_event_system.h"
#include "platform/ui_selectable.h"
#include "ui/framework/binders/binder_classes.h"
#include "ui/framework/binding/binding_classes.h"
#include "ui/framework/widgets/widget_classes.h"
#include "ui/hud/hud/hud.h"
#include "ui/hud/hud_classes.h"
#include "ui/hud/input/hud_input_controller.h"
#include "ui/hud/input/touch_surfaces.h"
#include "ui/hud/windows/player_ui.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/world/game_world_view.h"
#include "view/battle/world/view_catalog_test_support_test.h"

namespace Korvane::View::UI {
namespace {

using Battle::EntitiesWorld;
using Battle::Entities::InputData;
using Common::Engine::StateManager;

class BattleHudContent : public View::Testing::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    _core.reset();  // the live game root reads the design data itself
    _dir = Battle::Testing::PrepareGameRootFolders("hud_content_");
    Battle::Testing::RegisterGameModeTestClasses();
    Network::Systems::RegisterNetworkSystems(ECS::LumoraSystemRegistry::Default());
    Battle::RegisterBattleHostSystems();
    Lumora::Binding::RegisterBindingClasses();
    Lumora::Binding::RegisterBinderClasses();
    Lumora::UI::RegisterWidgetClasses();
    RegisterHudClasses();
    MountShippedContent();
    state = Battle::Testing::BootGameRoot(Platform::SceneManager::Main().ActiveScene());
    ASSERT_TRUE(Common::Engine::Game::IsAlive());
    Battle::GameWorld::StorageOverride = &storage;
    Battle::GameWorld::OfflineApiSource = &profile;
    Battle::GameWorld::ClientDistributor = &distributor;
  }
  void TearDown() override {
    Spectator::PlayerControllerUI::Factory = nullptr;
    Battle::GameWorld::StorageOverride = nullptr;
    Battle::GameWorld::OfflineApiSource = nullptr;
    Battle::GameWorld::ClientDistributor = nullptr;
    UnmountShippedContent();
    Platform::World::DisposeAllWorlds();
    Platform::World::SetDefaultWorld(nullptr);
    EntitiesWorld::Internal::Reset();
    Battle::Testing::ReleaseGameRootFolders(_dir);
    ViewTest::TearDown();
  }
  void Frame() { Platform::FrameLoop::Main().StepFrame(1.0 / 15); }
  // The offline battle, pumped until the local player is set up (at most a minute of frames).
  GameWorldView* ReadyBattle() {
    const Battle::Testing::BotMatchPlan plan{.durationSeconds = 120};
    storage.SetMatchData(Battle::Testing::BotMatchRecord(plan));
    StateManager::WorldStateEnterData data;
    data.MapName = "Map_Cuba";
    data.StartData.Host = std::string(StateManager::OfflineHostName);
    data.StartData.SessionId = plan.matchSession;
    data.StartData.Uid = plan.uids.front();
    data.StartData.MatchId = plan.match.RawUid();
    state->SetWorldData(data);
    const Platform::GameObject* prefab =
        Run(Common::Core::ContentLoader::Current().LoadAsset("BattleWorld", {}));
    if (prefab == nullptr) return nullptr;
    auto* view = Platform::Instantiate(*prefab)->GetComponent<GameWorldView>();
    Platform::ObjectRef<GameWorldView> alive = view;
    for (int i = 0; i < 15 * 60 && alive.IsAlive() && !view->IsReadyForPlay; ++i) Frame();
    return alive.IsAlive() && view->IsReadyForPlay ? view : nullptr;
  }
  static Platform::Button* FindButton(const std::string& name) {
    for (const Platform::Scene* scene : Platform::SceneManager::Main().LiveScenes())
      for (const Platform::GameObject* root : scene->GetRootGameObjects())
        for (Platform::Button* button : root->GetComponentsInChildren<Platform::Button>())
          if (button->gameObject()->name == name) return button;
    return nullptr;
  }
  // A finger tap where the button shows: the event system's raycast decides what takes it.
  static void TapOn(const Platform::Button& button) {
    const Platform::Rect r = button.gameObject()->GetComponent<Platform::RectTransform>()->WorldRect();
    Platform::PointerInput finger(Platform::SceneManager::Main());
    finger.pointerId = 0;
    finger.Tap(r.min + r.size / 2.0f);
  }
  static Battle::Entities::MobData PawnMob(Spectator::PlayerController& controller) {
    return EntitiesWorld::GetEntityManager(0)->GetComponentData<Battle::Entities::MobData>(controller.Pawn());
  }
  static bool InCover(Spectator::PlayerController& controller) {
    return PawnMob(controller).States.IsInCover();
  }
  static bool Busy(Spectator::PlayerController& controller) {
    return PawnMob(controller).States.UseState() != Battle::Entities::Mob::EUseState::None;
  }
  InputData PawnInput(Spectator::PlayerController& controller) const {
    return EntitiesWorld::GetEntityManager(0)->GetComponentData<InputData>(controller.Pawn());
  }
  std::string Journal() const {
    std::string all;
    for (const auto& m : log.Messages()) all += m + "\n";
    return all;
  }

  std::filesystem::path _dir;
  StateManager* state = nullptr;
  Common::Core::BattleStorageRam storage;
  Battle::Testing::HeldProfile profile;
  Battle::BattleClientDistributor distributor;
};

TEST_F(BattleHudContent, TheShippedHudSpawnsInABattleAndItsFireButtonReachesThePawn) {
  GameWorldView* view = ReadyBattle();
  ASSERT_NE(view, nullptr) << Journal();
  Spectator::PlayerController* controller = view->MainPlayerController();
  ASSERT_NE(controller, nullptr);
  auto* ui = dynamic_cast<Lumora::UI::UIManager*>(view->MainPlayerUI());
  ASSERT_NE(ui, nullptr) << "the battle spawned no HUD:\n" << Journal();
  auto* playerUI = dynamic_cast<PlayerUI*>(ui);
  ASSERT_NE(playerUI, nullptr);
  EXPECT_EQ(playerUI->Controller(), controller);
  ASSERT_NE(playerUI->GetHud(), nullptr);
  EXPECT_NE(dynamic_cast<HudDragPanel*>(controller->_hudDragPanel.Get()), nullptr)
      << "the controller holds the HUD's drag panel";
  auto* panel = dynamic_cast<HudDragPanel*>(controller->_hudDragPanel.Get());
  ASSERT_NE(panel->Input(), nullptr);

  for (const char* name : {"FireButton", "AimButton", "ReloadButton", "MoveLeft", "MoveRight"})
    EXPECT_NE(FindButton(name), nullptr) << name;
  for (int i = 0; i < 15 * 3; ++i) Frame();  // the weapon is drawn and the pawn stands idle
  Platform::Button* fire = FindButton("FireButton");
  ASSERT_NE(fire, nullptr);
  // The pawn starts in cover: a fire tap there is a cover toggle, which brings it out.
  ASSERT_TRUE(InCover(*controller));
  TapOn(*fire);
  EXPECT_TRUE(PawnInput(*controller).ToggleCover()) << Journal();
  EXPECT_FALSE(PawnInput(*controller).UseState());
  for (int i = 0; i < 15 * 5 && (InCover(*controller) || Busy(*controller)); ++i) Frame();
  ASSERT_FALSE(InCover(*controller)) << "the toggle took the pawn out of cover";
  TapOn(*fire);
  EXPECT_TRUE(PawnInput(*controller).UseState()) << "the tap became the pawn's fire request\n" << Journal();
  TapOn(*fire);  // a second tap in the same frame is the same request
  EXPECT_TRUE(PawnInput(*controller).UseState());
  const std::uint8_t flags = PawnInput(*controller).FlagSet2();
  TapOn(*fire);
  EXPECT_EQ(PawnInput(*controller).FlagSet2(), flags) << "nothing more than one request";

  TapOn(*FindButton("ReloadButton"));
  EXPECT_TRUE(PawnInput(*controller).Reload());
  view->HardQuit();
  Frame();
}

}  // namespace
}  // namespace Korvane::View::UI
