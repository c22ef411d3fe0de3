/*
 * Shows or hides a mark on a character view, and turns and sizes it for the local player's camera
 * after each frame's updates. The first SetState call that asks to show it runs Init, which looks
 * up the player controller and its camera; until then LateUpdate does nothing. LateUpdate feeds
 * ScaleAt with the camera distance and, while the player's pawn aims, that pawn's zoom.
 */
#include "view/battle/weapons/killer_shot_mark.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "battle/world/mob_data.h"
#include "core/entity_extensions.h"
#include "platform/object_search.h"
#include "platform/scene.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/weapons/facing.h"

namespace Korvane::View::Perks {

using Battle::Entities::MobData;

void KillerShotMark::SetState(bool state) {
  if (state == _state) return;
  // A failed Init leaves _state false, so a later request to show tries again once the controller,
  // the view and its MobData are there.
  if (!_isInited && !Init()) return;
  _state = state;
  gameObject()->SetActive(state);
}

bool KillerShotMark::Init() {
  std::vector<Spectator::PlayerController*> controllers;
  Platform::FindObjectsOfType(Platform::SceneManager::Main(), controllers);
  Spectator::PlayerController* controller = controllers.empty() ? nullptr : controllers.front();
  const Entities::MobView* view = gameObject()->GetComponentInParent<Entities::MobView>();
  MobData data;
  if (controller == nullptr || view == nullptr ||
      !ECS::EntityExtensions::TryGetComponent(view->Entity(), data))
    return false;
  _isInited = true;
  if (data.TeamId == controller->PlayerData().TeamId) {
    Platform::Destroy(gameObject());
    return false;
  }
  _myController = controller;
  _mainCamera = controller->MainCamera();
  return true;
}

float KillerShotMark::ScaleAt(float distance, float zoom) const {
  // Equal distances leave no range to interpolate over: the near scale holds.
  const float range = MaxDistance - MinDistance;
  const float t = range != 0.0f ? std::clamp((distance - MinDistance) / range, 0.0f, 1.0f) : 0.0f;
  // With the default fields, 55 m gives t = 45 / 90 = 0.5 and s = 0.5 + 24.5 * 0.5 = 12.75; a zoom
  // of 2 then halves it to 6.375.
  const float s = MinDistanceScale + (MaxDistanceScale - MinDistanceScale) * t;
  if (!std::isfinite(zoom) || zoom <= 0.0f) zoom = 1.0f;
  return s / zoom;
}

void KillerShotMark::LateUpdate() {
  if (!_isInited) return;
  const Platform::Camera* camera = _mainCamera.Get();
  if (camera == nullptr) return;
  const glm::vec3 eye = camera->transform()->position();
  const glm::vec3 own = transform()->position();
  const glm::vec3 toCamera = eye - own;
  const float d = glm::length(toCamera);
  // At distance zero there is no direction to face, so the last rotation stays.
  if (d > 0.0f) transform()->SetRotation(Shooting::Facing(toCamera));
  float zoom = 1.0f;
  if (const Spectator::PlayerController* controller = _myController.Get()) {
    MobData pawn;
    // The pawn's zoom counts only while it aims; otherwise, or without MobData, 1 is used.
    if (ECS::EntityExtensions::TryGetComponent(controller->Pawn(), pawn) && pawn.States.IsAim())
      zoom = pawn.Zoom;
  }
  const float s = ScaleAt(d, zoom);
  transform()->localScale = glm::vec3(s, s, 1.0f);
}

void KillerShotMark::Describe(Platform::ClassBuilder<KillerShotMark>& c) {
  c.Name("Korvane.View.Perks.KillerShotMark")
      .Field("MinDistance", &KillerShotMark::MinDistance)
      .Field("MinDistanceScale", &KillerShotMark::MinDistanceScale)
      .Field("MaxDistance", &KillerShotMark::MaxDistance)
      .Field("MaxDistanceScale", &KillerShotMark::MaxDistanceScale);
}

}  // namespace Korvane::View::Perks
