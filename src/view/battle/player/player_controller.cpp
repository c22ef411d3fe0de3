#include "view/battle/player/player_controller.h"

#include "framework/errors.h"

namespace Korvane::View::Spectator {

void PlayerController::Init(Platform::Entity player, Battle::PlayerData& data) {
  _player = player;
  _playerData = data;
  _pawn = Battle::EntitiesWorld::GetMobFromPlayer(player);
}

void PlayerController::SetViewport(ViewportPart part) {
  glm::vec4 rect;
  switch (part) {
    case ViewportPart::Left:
      rect = {0.0f, 0.0f, 0.5f, 1.0f};
      break;
    case ViewportPart::Right:
      rect = {0.5f, 0.0f, 0.5f, 1.0f};
      break;
    case ViewportPart::Top:
      rect = {0.0f, 0.5f, 1.0f, 0.5f};
      break;
    case ViewportPart::Bottom:
      rect = {0.0f, 0.0f, 1.0f, 0.5f};
      break;
    case ViewportPart::TopLeft:
      rect = {0.0f, 0.5f, 0.5f, 0.5f};
      break;
    case ViewportPart::TopRight:
      rect = {0.5f, 0.5f, 0.5f, 0.5f};
      break;
    case ViewportPart::BottomLeft:
      rect = {0.0f, 0.0f, 0.5f, 0.5f};
      break;
    case ViewportPart::BottomRight:
      rect = {0.5f, 0.0f, 0.5f, 0.5f};
      break;
    default:
      throw Lumora::ArgumentOutOfRangeException("part");
  }
  CameraController* controller = _cameraController.Get();
  if (Platform::Camera* camera = controller != nullptr ? controller->Camera() : nullptr) camera->rect = Platform::Rect{{rect.x, rect.y}, {rect.z, rect.w}};
}

void PlayerController::OnMobHit(Platform::Entity, Platform::Entity, const Battle::Entities::HitComponent&) {}

void PlayerController::OnMobDie(Platform::Entity, Platform::Entity, GDI::Item, glm::vec3,
                                const Battle::Entities::MobDeathEvent&) {}

void CameraController::Describe(Platform::ClassBuilder<CameraController>& c) {
  c.Name("Korvane.View.Spectator.CameraController").Field("_camera", &CameraController::_camera);
}

void PlayerController::Describe(Platform::ClassBuilder<PlayerController>& c) {
  c.Name("Korvane.View.Spectator.PlayerController")
      .Field("_cameraController", &PlayerController::_cameraController);
}

}  // namespace Korvane::View::Spectator
