/*
 * Keeps a board object in step with one target entity. Init places the object, lays the board down
 * and starts the show flip; Update then advances the flip and eases a movable target's object
 * toward the entity's pose. Death starts the hide flip, and the object lives on until Update has
 * played it out. Awake and OnDestroy keep the shared list that FindView searches, so a view can be
 * found by entity from the moment Init stores it.
 */
#include "view/battle/weapons/target_view.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "battle/world/battle_map_access.h"
#include "core/entity_extensions.h"
#include "framework/logger.h"
#include "platform/clock.h"

namespace Korvane::View::Entities {

using Battle::Entities::TargetData;
using Battle::Entities::TransformData;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

namespace {

// Critically damped smoothing toward a target (the engine's smooth-damp), per axis.
glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime, float dt) {
  // The floor keeps omega finite when smoothTime is zero.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const glm::vec3 change = current - target;
  const glm::vec3 temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  glm::vec3 output = target + (change + temp) * exp;
  // No overshoot past the target.
  if (glm::dot(target - current, output - target) > 0.0f) {
    output = target;
    // The output already equals the target here, so the velocity drops to zero; the dt test avoids
    // 0 / 0 on a paused frame.
    velocity = dt > 0.0f ? (output - target) / dt : glm::vec3(0.0f);
  }
  return output;
}

}  // namespace

std::vector<TargetView*>& TargetView::List() {
  static std::vector<TargetView*> list;
  return list;
}

TargetView* TargetView::FindView(Platform::Entity target) {
  for (TargetView* view : List()) {
    if (view->_targetEntity == target) return view;
  }
  return nullptr;
}

void TargetView::Awake() {
  List().push_back(this);
}

void TargetView::OnDestroy() {
  std::erase(List(), this);
  EntityView::OnDestroy();
}

TargetData TargetView::Target() const {
  TargetData data;
  ECS::EntityExtensions::TryGetComponent(_targetEntity, data);
  return data;
}

void TargetView::Init(Platform::Entity target) {
  // Stored before the placement, so FindView finds this view even when Init returns early for want
  // of a shoot point.
  _targetEntity = target;
  const TargetData data = Target();
  if (data.IsMovable()) {
    TransformData pose;
    ECS::EntityExtensions::TryGetComponent(target, pose);
    transform()->SetPosition(pose.Position);
    transform()->SetRotation(pose.Rotation());
  } else {
    const auto point = Battle::BattleMapAccess::GetShootPointPose(data.Point);
    if (!point) {
      Debug::LogError(Modules::Battle,
                      "[TargetView] - Init: no shoot point for target " + std::to_string(data.Id));
      return;  // never placed: stays lying down
    }
    transform()->SetPosition(point->Position);
    transform()->SetRotation(point->Rotation);
  }
  SetAngle(LyingAngle);
  _flip = EFlip::Show;
  _flipTime = 0;
}

void TargetView::Death() {
  // The hide flip starts from upright, so a death halfway through the show flip first snaps the
  // board to 0 degrees.
  SetAngle(0.0f);
  _flip = EFlip::Hide;
  _flipTime = 0;
}

void TargetView::SetAngle(float degrees) {
  if (Platform::Transform* model = Model.Get())
    model->localRotation = glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
}

float TargetView::ModelAngle() const {
  const Platform::Transform* model = Model.Get();
  if (model == nullptr) return 0.0f;
  const glm::quat q = model->localRotation;
  // Holds for a pure x rotation, which is what SetAngle writes: at -90 degrees x is -0.707 and w
  // is 0.707, atan2 gives -45, and doubling restores -90.
  return glm::degrees(2.0f * std::atan2(q.x, q.w));
}

void TargetView::Update() {
  const float dt = Platform::Clock::Default().DeltaTime();
  if (_flip != EFlip::None) {
    _flipTime += dt;
    // Clamped so that a long frame ends the flip exactly on its final angle.
    const float t = std::min(1.0f, _flipTime / FlipSeconds);
    if (_flip == EFlip::Show) {
      SetAngle(LyingAngle + (0.0f - LyingAngle) * t);
      if (t >= 1.0f) _flip = EFlip::None;
    } else {
      SetAngle(LyingAngle * t);
      if (t >= 1.0f) {
        _flip = EFlip::None;
        Platform::Destroy(gameObject());
        return;
      }
    }
  }
  // Tested after the flip, so a board whose entity is already gone still finishes lying down.
  if (_targetEntity.IsNull() || !ECS::EntityExtensions::Exists(_targetEntity)) return;
  TargetData data;
  if (!ECS::EntityExtensions::TryGetComponent(_targetEntity, data) || !data.IsMovable()) return;
  TransformData pose;
  if (!ECS::EntityExtensions::TryGetComponent(_targetEntity, pose)) return;
  transform()->SetPosition(
      SmoothDamp(transform()->position(), pose.Position, _positionVelocity, SmoothSeconds, dt));
  // Each frame closes half of the remaining turn: 90 degrees off becomes 45, then 22.5, whatever
  // the frame's length.
  transform()->SetRotation(glm::slerp(transform()->rotation(), pose.Rotation(), 0.5f));
}

void TargetView::Describe(Platform::ClassBuilder<TargetView>& c) {
  c.Name("Korvane.View.Entities.TargetView").Base<EntityView>().Field("Model", &TargetView::Model);
}

}  // namespace Korvane::View::Entities
