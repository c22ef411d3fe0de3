/*
 * Decides each frame whether the local pawn should fire and, if so, writes the shot into its input
 * record. Step looks up the pawn, lets the subclass's Aim choose a ray, confirms it with LineTest
 * and only then stores the direction and the use state. Both Aim versions start from the
 * creature's own fire ray and compare character views in the ground plane, sharing IsCandidate and
 * AimPoint. They depend on _pawn, which Step sets first. Every early exit leaves the input record
 * as it was.
 */
#include "view/battle/player/auto_fire.h"

#include <cmath>

#include "battle/combat/projectile_systems.h"
#include "battle/combat/use_class_system.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "gamedata/weapon_info.h"
#include "platform/game_object.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/pawn_view_access.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/world/game_world_view.h"

namespace Korvane::View::Spectator {

using Battle::Entities::InputData;
using Battle::Entities::MobData;
using Battle::Shooting::Ray;
using Entities::MobView;

namespace {

Platform::EntityManager* ClientManager() {
  return Battle::EntitiesWorld::GetEntityManager(0);
}

glm::vec3 Flat(glm::vec3 v) {
  return {v.x, 0.0f, v.z};
}

// Distance from a point to a ray with a unit direction; points behind it measure to its origin.
float DistanceToRay(glm::vec3 origin, glm::vec3 direction, glm::vec3 point) {
  // The projection is a length in metres only because the direction is a unit vector. With the
  // origin at zero, direction +z and a point at (3, 0, 10), along is 10, the nearest ray point is
  // (0, 0, 10) and the result is 3.
  const float along = glm::dot(point - origin, direction);
  if (along < 0.0f) return glm::length(point - origin);
  return glm::length(point - (origin + direction * along));
}

// The unit vector, or false for a zero or non-finite one.
bool TryNormalize(glm::vec3 v, glm::vec3& out) {
  const float length = glm::length(v);
  // The negated comparison also rejects a NaN length, and isfinite rejects an infinite one. On
  // failure out keeps its old value.
  if (!(length > 1e-6f) || !std::isfinite(length)) return false;
  out = v / length;
  return true;
}

}  // namespace

bool AutoFireBase::IsCandidate(const MobView& view, Platform::Entity pawn) {
  const Platform::Entity e = view.Entity();
  if (e.IsNull() || e == pawn) return false;
  // A view whose record is gone would fail every frame while it lingers.
  Platform::EntityManager* manager = ClientManager();
  return manager != nullptr && manager->HasComponent<MobData>(e);
}

glm::vec3 AutoFireBase::AimPoint(const MobView& view) {
  return PawnViewAccess::HeadPosition(view, -AimBelowHead);
}

bool AutoFireBase::Step() {
  PlayerController* controller = _playerController.Get();
  // Set before Aim runs, because IsCandidate compares against _pawn to keep the pawn from aiming
  // at itself.
  _pawn = controller != nullptr ? controller->Pawn() : Platform::Entity::Null();
  Platform::EntityManager* manager = ClientManager();
  if (_pawn.IsNull() || manager == nullptr) return false;
  const auto* found = manager->GetComponentPtr<MobData>(_pawn);
  if (found == nullptr) return false;
  const MobData mob = *found;
  Ray fireRay;
  if (!Aim(mob, fireRay) || !LineTest(fireRay)) return false;
  const auto* record = manager->GetComponentPtr<InputData>(_pawn);
  if (record == nullptr) return false;
  // A copy of the whole record is changed and written back, so the other input fields keep their
  // values.
  InputData input = *record;
  input.FireDirection = fireRay.Direction;
  input.SetUseState(true);
  manager->SetComponentData(_pawn, input);
  return true;
}

bool AutoFireBase::LineTest(const Ray& fireRay) {
  Battle::Shooting::ProjectileData probe{};
  probe.BulletType = Battle::Shooting::EBullet::CoverPiercingBullet;
  Battle::Shooting::ProjectileFlySystem::HitResult result;
  const PlayerController* controller = _playerController.Get();
  const Battle::Entities::PlayerId source =
      controller != nullptr ? controller->PlayerData().Id : Battle::Entities::PlayerId();
  // The mask has every bit set except bit 10 (IgnoredLayer), which leaves that one layer out of
  // the cast.
  const bool hit = Battle::Shooting::ProjectileFlySystem::Linecast(
      probe, fireRay.Origin, fireRay.Origin + fireRay.Direction * MaxFireDistance, ~(1 << IgnoredLayer),
      source, GameWorldView::LocalGame().PlayTimeSynced(), result);
  // A hit alone is not enough: one that carries no target entity means there is no line of fire.
  return hit && !result.Target.IsNull();
}

// [SECTION] AutoFire

bool AutoFire::Aim(const MobData& mob, Ray& fireRay) {
  fireRay = Battle::UseClasses::UseClass::GetCreatureFireRay(mob, nullptr, MaxFireDistance);
  glm::vec3 flatDirection;
  if (!TryNormalize(Flat(fireRay.Direction), flatDirection)) return false;  // a vertical fire ray
  const glm::vec3 flatOrigin = Flat(fireRay.Origin);
  const MobView* nearest = nullptr;
  float nearestDistance = SearchStart;
  for (const MobView* view : MobView::AllMobViews()) {
    if (!IsCandidate(*view, _pawn)) continue;
    const float distance = DistanceToRay(flatOrigin, flatDirection, Flat(view->transform()->position()));
    if (distance < nearestDistance) {
      nearestDistance = distance;
      nearest = view;
    }
  }
  if (nearest == nullptr) return false;
  glm::vec3 v;
  // The direction runs in three dimensions from the real ray origin; the flattened vectors serve
  // only to choose the target.
  if (!TryNormalize(AimPoint(*nearest) - fireRay.Origin, v)) return false;
  // The vertical aim always follows the head; the horizontal one only within the snap distance. Not
  // renormalised.
  fireRay.Direction =
      nearestDistance <= _snapDistance ? v : glm::vec3(fireRay.Direction.x, v.y, fireRay.Direction.z);
  return true;
}

void AutoFire::Describe(Platform::ClassBuilder<AutoFire>& c) {
  // Both members are declared in AutoFireBase, so &AutoFire::_snapDistance has the type float
  // AutoFireBase::*. The casts turn such pointers into members of AutoFire, the class this builder
  // is for.
  c.Name("Korvane.View.Spectator.AutoFire")
      .Field("_playerController",
             static_cast<Platform::ObjectRef<PlayerController> AutoFire::*>(&AutoFire::_playerController))
      .Field("_snapDistance", static_cast<float AutoFire::*>(&AutoFire::_snapDistance));
}

// [SECTION] AutoFireRange

bool AutoFireRange::Aim(const MobData& mob, Ray& fireRay) {
  if (mob.ItemInHand == GDI::Item::None) return false;
  const auto* info = dynamic_cast<const GDI::ShootTypeInfo*>(mob.ItemInHand.Info());
  if (info == nullptr) return false;
  const float nearRange = info->ShootRangeNear;
  const float farRange = info->ShootRangeFar;
  // Sine of half the cone angle, compared below with the sine of the target's bearing. For a 30
  // degree cone s is about 0.259: a target 10 degrees off the line gives 0.174 and stays, one at
  // 20 degrees gives 0.342 and is dropped.
  const float s = std::sin(glm::radians(static_cast<float>(info->ShootRangeAngle) / 2.0f));
  fireRay = Battle::UseClasses::UseClass::GetCreatureFireRay(mob, nullptr, MaxFireDistance);
  glm::vec3 f;
  if (!TryNormalize(Flat(fireRay.Direction), f)) return false;
  const glm::vec3 side = glm::cross(f, glm::vec3(0, 1, 0));
  const glm::vec3 origin = Flat(fireRay.Origin);
  const MobView* winner = nullptr;
  float best = SearchStart;
  for (const MobView* view : MobView::AllMobViews()) {
    if (!IsCandidate(*view, _pawn)) continue;
    const glm::vec3 q = Flat(view->transform()->position());
    const glm::vec3 offset = q - origin;
    const float squared = glm::dot(offset, offset);
    // Squared lengths spare a square root, and a target exactly on either limit still counts.
    if (squared < nearRange * nearRange || squared > farRange * farRange) continue;
    glm::vec3 u;
    if (!TryNormalize(offset, u)) continue;
    // An angle and its supplement have the same sine, so 170 degrees off would pass like 10; the
    // dot product with f removes the targets behind.
    if (std::fabs(glm::dot(side, u)) > s || glm::dot(f, u) < 0.0f) continue;
    const float toRay = DistanceToRay(origin, f, q);
    const float score = toRay * toRay;
    if (score < best) {
      best = score;
      winner = view;
    }
  }
  if (winner == nullptr) return false;
  return TryNormalize(AimPoint(*winner) - fireRay.Origin, fireRay.Direction);
}

void AutoFireRange::Describe(Platform::ClassBuilder<AutoFireRange>& c) {
  c.Name("Korvane.View.Spectator.AutoFireRange")
      .Field("_playerController", static_cast<Platform::ObjectRef<PlayerController> AutoFireRange::*>(
                                      &AutoFireRange::_playerController))
      .Field("_snapDistance", static_cast<float AutoFireRange::*>(&AutoFireRange::_snapDistance));
}

}  // namespace Korvane::View::Spectator
