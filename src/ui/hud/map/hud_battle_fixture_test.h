// Fixture of the battle map, compass, radar, scope overlay and mob indicator tests: the HUD fixture with a
// client battle world of session 0, a PlayerUI with its HUD and a player controller whose camera looks
// along +z from the origin, and helpers that make mobs. Tests only.
#pragma once

#include <functional>

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"
#include "ui/hud/hud/hud.h"
#include "ui/hud/hud_test_support_test.h"
#include "ui/hud/windows/player_ui.h"

namespace Korvane::View::UI::Testing {

class HudBattleTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    Battle::EntitiesWorld::Internal::Reset();
    world = Battle::EntitiesWorld::CreateBattleWorld(true);
    Battle::EntitiesWorld::CreateSession(Store(), Battle::GameModes::GameModeData());
    battle.SetState(Battle::GameModes::GameMode::EState::GameLoop);
    uiObject = Make("PlayerUI", nullptr, false);
    uiObject->AddComponent<Platform::RectTransform>()->sizeDelta = {1920.0f, 1080.0f};
    ui = uiObject->AddComponent<PlayerUI>();
    hudObject = Make("Hud", uiObject, false);
    hudObject->AddComponent<Platform::RectTransform>();
    hud = hudObject->AddComponent<Hud>();
    ui->SetDesktop(*hud);
    Platform::GameObject* playerObject = Make("Player");
    camera = playerObject->AddComponent<Platform::Camera>();
    cameraController = playerObject->AddComponent<Spectator::CameraController>();
    cameraController->_camera = camera;
    controller = playerObject->AddComponent<Spectator::PlayerController>();
    controller->_cameraController = cameraController;
  }
  // Activates the HUD and hands the controller to its window manager.
  void StartHud() {
    uiObject->SetActive(true);
    ui->Init(*controller, camera);
  }
  void TearDown() override {
    Platform::World::DisposeAllWorlds();
    Battle::EntitiesWorld::Internal::Reset();
    HudTest::TearDown();
  }
  Platform::EntityManager& Store() { return world->GetEntityManager(); }

  // A player of session 0 in the slot with its mob at the position.
  std::pair<Platform::Entity, Platform::Entity> MakeMob(
      std::uint8_t team, glm::vec3 position,
      const std::function<void(Battle::Entities::MobData&)>& edit = {}) {
    const Platform::Entity p = Battle::EntitiesWorld::CreatePlayer(Store(), 0, [team](Battle::PlayerId id) {
      Battle::PlayerData data;
      data.Id = id;
      data.TeamId = team;
      return data;
    });
    const Battle::PlayerId id = Battle::EntitiesWorld::GetIdFromPlayer(p, Store());
    const Platform::Entity m = Battle::EntitiesWorld::CreateMob(Store(), id);
    Battle::Entities::MobData mob;
    mob._id = id;
    mob.TeamId = team;
    mob.Position = position;
    mob.Stats._stats.Health = 100;
    mob._health = 100;
    if (edit) edit(mob);
    Store().SetComponentData(m, mob);
    return {p, m};
  }
  // The local player's pawn: bound to the controller, which the HUD then reports as spawned.
  void MakePawn(std::uint8_t team, glm::vec3 position = glm::vec3(0.0f),
                const std::function<void(Battle::Entities::MobData&)>& edit = {},
                const std::function<void(Battle::PlayerData&)>& editPlayer = {}) {
    std::tie(player, pawn) = MakeMob(team, position, edit);
    Battle::PlayerData data = Store().GetComponentData<Battle::PlayerData>(player);
    if (editPlayer) {
      editPlayer(data);
      Store().SetComponentData(player, data);
    }
    controller->Init(player, data);
  }
  void EditMob(Platform::Entity mob, const std::function<void(Battle::Entities::MobData&)>& edit) {
    auto data = Store().GetComponentData<Battle::Entities::MobData>(mob);
    edit(data);
    Store().SetComponentData(mob, data);
  }

  std::shared_ptr<Platform::World> world;
  Platform::GameObject* uiObject = nullptr;
  Platform::GameObject* hudObject = nullptr;
  PlayerUI* ui = nullptr;
  Hud* hud = nullptr;
  Platform::Camera* camera = nullptr;
  Spectator::CameraController* cameraController = nullptr;
  Spectator::PlayerController* controller = nullptr;
  Platform::Entity player{}, pawn{};
};

}  // namespace Korvane::View::UI::Testing
