// Fixture of the HUD input tests: a PlayerUI with its Hud, the input controller and the drag panel over
// a client battle world with one pawn (player controller and camera bound), the scripted battle holding
// the pawn's zoom. Tests only.
#pragma once

#include <functional>

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "platform/ecs_world.h"
#include "platform/input.h"
#include "ui/hud/hud/hud.h"
#include "ui/hud/hud_test_support_test.h"
#include "ui/hud/input/hud_input_controller.h"
#include "ui/hud/input/touch_surfaces.h"
#include "ui/hud/windows/player_ui.h"
#include "view/battle/player/camera_controller.h"
#include "view/battle/player/player_controller.h"

namespace Korvane::View::UI::Testing {

// Builds the world, the UI hierarchy and the player controller in SetUp, but no pawn: a test calls
// SpawnPawn when it needs one, which leaves the case without a pawn testable. Tests then set the
// pawn's state with EditMob, call the input controller and read the requests back with Input.
class InputTest : public HudTest {
 protected:
  using InputData = Battle::Entities::InputData;
  using MobData = Battle::Entities::MobData;

  void SetUp() override {
    HudTest::SetUp();
    // The battle worlds are reached through static functions, so they are reset before and after
    // each test to keep one test's state out of the next.
    Battle::EntitiesWorld::Internal::Reset();
    world = Battle::EntitiesWorld::CreateBattleWorld(true);
    Battle::EntitiesWorld::CreateSession(world->GetEntityManager(), Battle::GameModes::GameModeData());
    battle.SetState(Battle::GameModes::GameMode::EState::GameLoop);
    root = Make("PlayerUI", nullptr, false);
    root->AddComponent<Platform::RectTransform>()->sizeDelta = {1920, 1080};
    ui = root->AddComponent<PlayerUI>();
    hudObject = Make("Hud", root, false);
    hudObject->AddComponent<Platform::RectTransform>();
    hud = hudObject->AddComponent<Hud>();
    ui->SetDesktop(*hud);
    input = hudObject->AddComponent<HudInputController>();
    // Without this link Controller() returns null and every request is dropped.
    input->_playerUI = ui;
    // The drag tests rely on this value: a delta of 5 stays under the threshold, 16 crosses it.
    input->_deltaPixels = 5.0f;
    panel = Make("DragPanel", hudObject)->AddComponent<HudDragPanel>();
    panel->SetInput(input);
    Platform::GameObject* player = Make("Player");
    camera = player->AddComponent<Platform::Camera>();
    cameraController = player->AddComponent<Spectator::CameraController>();
    cameraController->_camera = camera;
    controller = player->AddComponent<Spectator::PlayerController>();
    controller->_cameraController = cameraController;
    // Activated only now, when the components exist and their references are set.
    root->SetActive(true);
    hudObject->SetActive(true);
    ui->Init(*controller, camera);
    Frame();
  }
  // Undoes SetUp with the base fixture last, since the base was set up first.
  void TearDown() override {
    Platform::Input::ResetForTests();
    Platform::World::DisposeAllWorlds();
    Battle::EntitiesWorld::Internal::Reset();
    HudTest::TearDown();
  }
  Platform::EntityManager& Store() { return world->GetEntityManager(); }
  // A player and its pawn, zoom range 1 … 9, standing idle out of cover.
  Platform::Entity SpawnPawn() {
    // The player comes first because the mob is created from the player's id.
    playerEntity = Battle::EntitiesWorld::CreatePlayer(Store(), 0, [](Battle::PlayerId id) {
      Battle::PlayerData data;
      data.Id = id;
      return data;
    });
    const Battle::PlayerId id = Battle::EntitiesWorld::GetIdFromPlayer(playerEntity, Store());
    pawn = Battle::EntitiesWorld::CreateMob(Store(), id);
    // A fresh component replaces the mob's stored one, so everything not set here has its default.
    // The range of 8 makes a zoom of 5 read as 0.5.
    MobData mob;
    mob._id = id;
    mob.Stats.ZoomMin = 1.0f;
    mob.Stats._stats.MaxZoom = 9.0f;
    Store().SetComponentData(pawn, mob);
    Battle::PlayerData data = Store().GetComponentData<Battle::PlayerData>(playerEntity);
    // From here on the input controller can find the pawn; the player data is read back from the
    // store, so it matches what the world holds.
    controller->Init(playerEntity, data);
    return pawn;
  }
  // Another character of session 0: its player and mob standing at the position.
  Platform::Entity AddMob(std::uint8_t team, glm::vec3 position) {
    const Platform::Entity player =
        Battle::EntitiesWorld::CreatePlayer(Store(), 0, [team](Battle::PlayerId id) {
          Battle::PlayerData data;
          data.Id = id;
          data.TeamId = team;
          return data;
        });
    const Battle::PlayerId id = Battle::EntitiesWorld::GetIdFromPlayer(player, Store());
    const Platform::Entity mob = Battle::EntitiesWorld::CreateMob(Store(), id);
    MobData data;
    data._id = id;
    data.TeamId = team;
    data.Position = position;
    Store().SetComponentData(mob, data);
    return mob;
  }
  // Needs SpawnPawn first. The edit works on a copy that is written back whole.
  void EditMob(const std::function<void(MobData&)>& edit) {
    MobData mob = Store().GetComponentData<MobData>(pawn);
    edit(mob);
    Store().SetComponentData(pawn, mob);
  }
  // A snapshot by value: call it again after each action to see new requests.
  InputData Input() { return Store().GetComponentData<InputData>(pawn); }
  // Replaces the whole component with defaults, so cases run in one test do not see each other's
  // requests.
  void ClearInput() { Store().SetComponentData(pawn, InputData{}); }

  std::shared_ptr<Platform::World> world;
  Platform::GameObject* root = nullptr;
  Platform::GameObject* hudObject = nullptr;
  PlayerUI* ui = nullptr;
  Hud* hud = nullptr;
  HudInputController* input = nullptr;
  HudDragPanel* panel = nullptr;
  Platform::Camera* camera = nullptr;
  Spectator::CameraController* cameraController = nullptr;
  Spectator::PlayerController* controller = nullptr;
  Platform::Entity playerEntity{}, pawn{};
};

}  // namespace Korvane::View::UI::Testing
