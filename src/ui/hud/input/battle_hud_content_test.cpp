// The shipped battle HUD over an offline client battle: the HUD's registration makes it the player
// controller's window manager, the battle spawns it from content, and a tap on its fire button, routed
// by the event system, lands in the pawn's input record once, whatever the number of taps in a frame.
#include <gtest/gtest.h>

#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "platform/log_output.h"
#include "platform/ui_event_system.h"
#include "platform/ui_selectable.h"
#include "ui/hud/hud/hud.h"
#include "ui/hud/input/hud_input_controller.h"
#include "ui/hud/input/touch_surfaces.h"
#include "ui/hud/offline_hud_test_support_test.h"
#include "ui/hud/windows/player_ui.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/world/game_world_view.h"

namespace Korvane::View::UI {
namespace {

using Battle::EntitiesWorld;
using Battle::Entities::InputData;

class BattleHudContent : public Testing::OfflineHudTest {
 protected:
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
  InputData PawnInput(Spectator::PlayerController& controller) const {
    return EntitiesWorld::GetEntityManager(0)->GetComponentData<InputData>(controller.Pawn());
  }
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

  // The aim button shows only without slider zoom (the default); the layout test taps it.
  for (const char* name : {"FireButton", "ReloadButton", "MoveLeft", "MoveRight"})
    EXPECT_NE(FindButton(name), nullptr) << name;
  Platform::Button* fire = FindButton("FireButton");
  ASSERT_NE(fire, nullptr);
  // A fire tap by the pawn's state: in cover it toggles cover (which brings the pawn out), busy it asks
  // nothing, standing idle it fires. Bots keep the pawn's state moving, so the state is read at each tap.
  bool shot = false;
  for (int second = 0; second < 20 && !shot; ++second) {
    const Battle::Entities::MobData mob = PawnMob(*controller);
    const bool idle = mob.States.UseState() == Battle::Entities::Mob::EUseState::None;
    TapOn(*fire);
    const InputData input = PawnInput(*controller);
    if (idle && mob.States.IsInCover()) {
      EXPECT_TRUE(input.ToggleCover()) << Journal();
      EXPECT_FALSE(input.UseState());
    } else if (idle) {
      EXPECT_TRUE(input.UseState()) << "the tap became the pawn's fire request\n" << Journal();
      shot = true;
      break;
    } else {
      EXPECT_FALSE(input.UseState()) << "busy: dropped";
    }
    for (int i = 0; i < 15; ++i) Frame();
  }
  ASSERT_TRUE(shot) << "the pawn never stood idle out of cover";
  TapOn(*fire);  // a second tap in the same frame is the same request
  EXPECT_TRUE(PawnInput(*controller).UseState());
  const std::uint8_t flags = PawnInput(*controller).FlagSet2();
  TapOn(*fire);
  EXPECT_EQ(PawnInput(*controller).FlagSet2(), flags) << "nothing more than one request";

  TapOn(*FindButton("ReloadButton"));
  EXPECT_TRUE(PawnInput(*controller).Reload());

  // The direction pad: a drag of its circle and the release ask the input controller for a direction
  // move, and the circle springs back.
  UIDraggableCircle* circle = nullptr;
  for (const Platform::Scene* scene : Platform::SceneManager::Main().LiveScenes())
    for (const Platform::GameObject* root : scene->GetRootGameObjects())
      for (UIDraggableCircle* c : root->GetComponentsInChildren<UIDraggableCircle>()) circle = c;
  ASSERT_NE(circle, nullptr);
  const glm::vec3 rest = circle->gameObject()->transform().localPosition;
  const Platform::Rect r = circle->gameObject()->GetComponent<Platform::RectTransform>()->WorldRect();
  auto* manager = EntitiesWorld::GetEntityManager(0);
  // A pawn on its way takes no direction move, and a dead one none at all: bots may kill it while it
  // walks, so wait for a living pawn (a respawned one too) standing still.
  const auto standing = [&] {
    const Platform::Entity pawn = controller->Pawn();
    return manager->HasComponent<Battle::Movement::MoveData>(pawn) &&
           manager->HasComponent<Battle::Entities::MobData>(pawn) &&
           !manager->GetComponentData<Battle::Entities::MobData>(pawn).IsDead() &&
           manager->GetComponentData<Battle::Movement::MoveData>(pawn).MoveCooldownTimer <= 0.0f;
  };
  for (int i = 0; i < 1200 && !standing(); ++i) Frame();
  ASSERT_TRUE(standing()) << "no living pawn stood still\n" << Journal();
  Platform::LogCapture log;
  Platform::PointerInput finger(Platform::SceneManager::Main());
  finger.pointerId = 1;
  const glm::vec2 centre = r.min + r.size / 2.0f;
  finger.Down(centre);
  finger.Move(centre + glm::vec2(40.0f, 0.0f));
  finger.Move(centre + glm::vec2(90.0f, 0.0f));
  finger.Up(centre + glm::vec2(90.0f, 0.0f));
  EXPECT_GT(circle->DragDelta().x, 0.0f);
  EXPECT_EQ(circle->gameObject()->transform().localPosition, rest);
  std::size_t asked = 0;
  for (const auto& m : log.Messages())
    asked += m.find("[HudInputController] - GoInDirection: DragCircle") != std::string::npos;
  EXPECT_EQ(asked, 1u) << Journal();
  view->HardQuit();
  Frame();
}

}  // namespace
}  // namespace Korvane::View::UI
