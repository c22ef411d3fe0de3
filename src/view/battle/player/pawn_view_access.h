// What the player controller, the battle camera and auto fire read of a character view and its weapon
// view beyond their bindings: the aim animation, the aim notice, the head, the bounds and the muzzle. Each
// is a plain function pointer the character and weapon views install once (no allocation per call); an
// unset one answers as a view without animation or authored parts would. Main thread only.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/mesh.h"

namespace Platform {
class Transform;
}

namespace Korvane::View::Entities {
class MobView;
class ShootEntityView;
}  // namespace Korvane::View::Entities

namespace Korvane::View::Spectator {

struct PawnViewAccess {
  static constexpr float EyeHeight = 1.65f;  // metres above a view's origin, without a head transform

  // Whether the view's aim animation plays; unset: the aim bit alone decides (answers true).
  static inline bool (*IsAimAnimationPlaying)(const Entities::MobView& view) = nullptr;
  // Tells the view the aim state changed; unset: nothing.
  static inline void (*AimHappened)(Entities::MobView& view, bool isAim) = nullptr;
  // The view's head transform; unset or null: the view's own transform, raised by EyeHeight.
  static inline Platform::Transform* (*Head)(const Entities::MobView& view) = nullptr;
  // The view's bounds in world space; unset: a 0.6 × 1.8 × 0.6 m box standing on the view's origin.
  static inline Platform::Bounds (*Bounds)(const Entities::MobView& view) = nullptr;
  // The weapon's muzzle transform; unset or null: the weapon view's own transform.
  static inline Platform::Transform* (*Muzzle)(const Entities::ShootEntityView& weapon) = nullptr;

  static bool AimAnimationPlaying(const Entities::MobView& view);
  static void NotifyAim(Entities::MobView& view, bool isAim);
  // World position of the head, plus `offset` metres up (negative: down).
  static glm::vec3 HeadPosition(const Entities::MobView& view, float offset = 0.0f);
  // The head's rotation relative to the view (identity without a head transform).
  static glm::quat HeadLocalRotation(const Entities::MobView& view);
  static Platform::Bounds ViewBounds(const Entities::MobView& view);
  static glm::vec3 MuzzlePosition(const Entities::ShootEntityView& weapon);
  static void ResetForTests();
};

}  // namespace Korvane::View::Spectator
