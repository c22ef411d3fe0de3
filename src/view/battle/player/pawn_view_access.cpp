/*
 * Answers questions about character and weapon views through the installed function pointers, with
 * a fallback for each unset one. Callers use these wrappers and need no null check of the hooks
 * themselves.
 */
#include "view/battle/player/pawn_view_access.h"

#include "platform/game_object.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/weapons/shoot_entity_view.h"

namespace Korvane::View::Spectator {

bool PawnViewAccess::AimAnimationPlaying(const Entities::MobView& view) {
  return IsAimAnimationPlaying == nullptr || IsAimAnimationPlaying(view);
}

void PawnViewAccess::NotifyAim(Entities::MobView& view, bool isAim) {
  if (AimHappened != nullptr) AimHappened(view, isAim);
}

glm::vec3 PawnViewAccess::HeadPosition(const Entities::MobView& view, float offset) {
  const Platform::Transform* head = Head != nullptr ? Head(view) : nullptr;
  // A null head and an unset hook take the same path: the view's origin raised by EyeHeight. The
  // offset is added to either base.
  const glm::vec3 base =
      head != nullptr ? head->position() : view.transform()->position() + glm::vec3(0.0f, EyeHeight, 0.0f);
  return base + glm::vec3(0.0f, offset, 0.0f);
}

glm::quat PawnViewAccess::HeadLocalRotation(const Entities::MobView& view) {
  const Platform::Transform* head = Head != nullptr ? Head(view) : nullptr;
  return head != nullptr ? head->localRotation : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

Platform::Bounds PawnViewAccess::ViewBounds(const Entities::MobView& view) {
  if (Bounds != nullptr) return Bounds(view);
  const glm::vec3 origin = view.transform()->position();
  // The second value is half the size: a centre 0.9 above the origin with a half height of 0.9
  // spans 0 to 1.8.
  return Platform::Bounds{origin + glm::vec3(0.0f, 0.9f, 0.0f), glm::vec3(0.3f, 0.9f, 0.3f)};
}

glm::vec3 PawnViewAccess::MuzzlePosition(const Entities::ShootEntityView& weapon) {
  const Platform::Transform* muzzle = Muzzle != nullptr ? Muzzle(weapon) : nullptr;
  return (muzzle != nullptr ? muzzle : weapon.transform())->position();
}

// The pointers are static, so a test that installs some must clear them or they carry over into
// later tests.
void PawnViewAccess::ResetForTests() {
  IsAimAnimationPlaying = nullptr;
  AimHappened = nullptr;
  Head = nullptr;
  Bounds = nullptr;
  Muzzle = nullptr;
}

}  // namespace Korvane::View::Spectator
