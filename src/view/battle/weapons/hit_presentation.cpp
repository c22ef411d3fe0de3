/*
 * Shot and hit events are matched to the views of the mobs they concern, and projectiles are
 * scanned for marks to place. The two event systems gather their entities into a list and pass
 * each event on through CharacterViewSeam; the hit system also tells the battle view. The mark
 * system works on the projectile records themselves and keeps two flags in them, one for pierced
 * cover and one for the final hit, so that neither is handled twice. Marks come from Assets, and
 * where it has none to give, no mark is drawn.
 */
#include "view/battle/weapons/hit_presentation.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "battle/world/battle_components.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/surface_material.h"
#include "core/game_settings.h"
#include "core/lumora_system_registry.h"
#include "platform/component_collision.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/weapons/breakable_glass.h"
#include "view/battle/weapons/character_view_seam.h"
#include "view/battle/weapons/facing.h"
#include "view/battle/weapons/particle_effect.h"
#include "view/battle/weapons/target_view.h"
#include "view/battle/world/assets.h"
#include "view/battle/world/game_world_view.h"

namespace Korvane::View::Shooting {

using Battle::EntitiesWorld;
using Battle::Entities::HitComponent;
using Battle::Entities::MobData;
using Battle::Entities::TargetData;
using Battle::Shooting::EBullet;
using Battle::Shooting::MaterialDensity;
using Battle::Shooting::MaterialTypeEnum;
using Battle::Shooting::ProjectileSpawnEvent;
using Battle::Shooting::SurfaceMaterialType;
using Entities::MobView;
using HitState = ProjectileData::ProjectileHitState;

namespace {

// Blood is on by default: only settings that exist and say no turn it off.
bool BloodEnabled() {
  const Common::Engine::GameSettings* settings = PresentationSettings::Get();
  return settings == nullptr || settings->EnableBlood.Get();
}

}  // namespace

// [SECTION] Shots

void Shooting_ShootHappend::OnUpdateProfiled() {
  auto& manager = GetEntityManager();
  // The event entities are gathered before any view reacts, because a reaction may create or
  // destroy entities. For the same reason each one is checked again before it is read.
  _events.Take(GetEntityQuery<ProjectileSpawnEvent>());
  for (const Platform::Entity e : _events) {
    if (!manager.Exists(e) || !manager.HasComponent<ProjectileSpawnEvent>(e)) continue;
    const ProjectileSpawnEvent spawn = manager.GetComponentData<ProjectileSpawnEvent>(e);
    const Platform::Entity mob = EntitiesWorld::GetMobFromId(spawn.Source);
    if (mob.IsNull()) continue;
    if (MobView* view = MobView::FindMobView(mob, MobView::ESearchType::Enabled))
      CharacterViewSeam::Shot(*view, spawn.Projectile, spawn);
  }
}

// [SECTION] Hits on mobs

void Shooting_MobHitViewSystem::OnUpdateProfiled() {
  auto& manager = GetEntityManager();
  _events.Take(GetEntityQuery<HitComponent>());
  for (const Platform::Entity e : _events) {
    if (!manager.Exists(e) || !manager.HasComponent<HitComponent>(e)) continue;
    const HitComponent hit = manager.GetComponentData<HitComponent>(e);
    // Hits whose source is not a client id, or that name no target, are passed to neither the
    // character nor the battle view.
    if (!hit.Source.IsClientId() || hit.TargetEntity.IsNull()) continue;
    if (MobView* view = MobView::FindMobView(hit.TargetEntity, MobView::ESearchType::Enabled)) {
      if (CharacterViewSeam::HitHappened) CharacterViewSeam::HitHappened(*view, hit);
    }
    // The battle view learns of the hit even when the victim has no enabled view. The cast gives
    // null when there is no current world or it is of another type, and then this step is skipped.
    if (auto* world = dynamic_cast<GameWorldView*>(Battle::GameWorld::Current())) {
      world->OnMobHit(EntitiesWorld::GetPlayerFromMob(hit.TargetEntity),
                      EntitiesWorld::GetPlayerFromId(hit.Source), hit);
    }
  }
}

// [SECTION] Hit marks

MaterialType ProjectileHitMarkSystem::MaterialOf(const Platform::Collider* collider) {
  const SurfaceMaterialType* surface =
      collider != nullptr ? collider->gameObject()->GetComponent<SurfaceMaterialType>() : nullptr;
  // A null collider and one without a surface component both read as Default. The cast below
  // relies on the two enums keeping the same order ten apart, so a new surface type needs its mark
  // kind at its own value plus ten.
  if (surface == nullptr || surface->TypeOfMaterial == MaterialTypeEnum::Default)
    return MaterialType::Default;
  // BreakableGlass gives 25, which no mark kind has: the table's first kind serves.
  return static_cast<MaterialType>(static_cast<int>(surface->TypeOfMaterial) + 10);
}

void ProjectileHitMarkSystem::DrawObstacleMark(MaterialType material, Platform::Transform* parent,
                                               glm::vec3 point, glm::vec3 normal) {
  Assets* assets = Assets::Current();
  if (assets == nullptr) return;
  ShootMark* mark = assets->GetShootMark(EBullet::Bullet, material);
  if (mark == nullptr) return;
  // As a child of the struck object the mark moves along with it. Position and rotation are set in
  // world space after that, and the offset along the normal keeps the mark from lying exactly in
  // the surface, where the two would flicker.
  mark->transform()->SetParent(parent, true);
  mark->transform()->SetPosition(point + MarkOffset * normal);
  mark->transform()->SetRotation(Facing(normal));
}

// Casts once along the whole step and treats each hit by itself: a penetrable surface gets an
// entry mark and, through a short cast back, an exit mark, glass breaks instead, and other
// colliders are passed over. A solid object in the path therefore does not end the walk through
// the remaining hits.
void ProjectileHitMarkSystem::DrawPiercingMarks(glm::vec3 a, glm::vec3 b) {
  const glm::vec3 delta = b - a;
  const float length = glm::length(delta);
  if (!(length > 0.0f)) return;  // a zero step has no direction to cast along
  const glm::vec3 d = delta / length;
  const int count = Platform::Physics::RaycastNonAlloc(a, d, _hits, length, MarkLayers);
  for (int i = 0; i < count; ++i) {
    const Platform::RaycastHit hit = _hits[static_cast<std::size_t>(i)];
    Platform::ShapeCollider* collider = hit.collider;
    if (collider == nullptr) continue;
    const SurfaceMaterialType* surface = collider->gameObject()->GetComponent<SurfaceMaterialType>();
    if (surface == nullptr || surface->Density != MaterialDensity::Penetrable) continue;
    if (surface->TypeOfMaterial == MaterialTypeEnum::BreakableGlass) {
      if (auto* glass = collider->gameObject()->GetComponent<BreakableGlass>()) glass->BreakGlass();
      continue;
    }
    const MaterialType material = MaterialOf(collider);
    DrawObstacleMark(material, collider->transform(), hit.point, hit.normal);
    // The far face of the pierced object, seen from beyond it.
    Platform::RaycastHit exit;
    // The cast runs backwards, from 1 m past the entry point to 0.1 m past it, so it meets the far
    // face from outside. For a wall 0.5 m thick entered at z = 4.75 it runs from 5.75 to 4.85 and
    // hits at 5.25. The exit mark takes the entry's material.
    if (Platform::Physics::Linecast(hit.point + d, hit.point + 0.1f * d, exit, MarkLayers) &&
        exit.collider != nullptr)
      DrawObstacleMark(material, exit.collider->transform(), exit.point, exit.normal);
  }
}

void ProjectileHitMarkSystem::DrawMobMark(const ProjectileData& p) {
  auto& manager = GetEntityManager();
  if (p.Target.IsNull() || !manager.Exists(p.Target)) return;
  if (manager.HasComponent<MobData>(p.Target)) {
    MobView* view = MobView::FindMobView(p.Target, MobView::ESearchType::Enabled);
    // The player's own hands view shows no blood marks.
    if (view == nullptr || view->Variant() == Entities::ViewVariant::View1) return;
    EBullet bullet = p.BulletType;
    // These three kinds share the marks of the plain bullet; other kinds, such as GrenadeFrag, are
    // looked up under their own.
    if (bullet == EBullet::KillerShotBullet || bullet == EBullet::CoverPiercingBullet ||
        bullet == EBullet::CoverPiercedBullet)
      bullet = EBullet::Bullet;
    const MaterialType material =
        p.HitPart == Battle::Shooting::BodyParts::Head ? MaterialType::HumanHead : MaterialType::Human;
    Assets* assets = Assets::Current();
    ShootMark* mark = assets != nullptr ? assets->GetShootMark(bullet, material) : nullptr;
    if (mark == nullptr) return;
    if (CharacterViewSeam::AddParticle) {
      for (ParticleEffect* effect : mark->gameObject()->GetComponentsInChildren<ParticleEffect>(true))
        CharacterViewSeam::AddParticle(*view, *effect);
    }
    mark->transform()->SetPosition(p.Position + MarkOffset * p.HitNormal);
    // Only the horizontal part of the normal turns the mark, so it stays upright. For a normal of
    // (0, 1, 0) nothing is left of the direction and Facing gives no turn.
    mark->transform()->SetRotation(Facing(glm::vec3(p.HitNormal.x, 0.0f, p.HitNormal.z)));
    mark->Init(view->transform()->position().y);
  } else if (manager.HasComponent<TargetData>(p.Target)) {
    if (Entities::TargetView* target = Entities::TargetView::FindView(p.Target))
      DrawObstacleMark(MaterialType::Default, target->transform(), p.Position, p.HitNormal);
  }
}

void ProjectileHitMarkSystem::OnUpdateProfiled() {
  GetEntityQuery<ProjectileData>().ForEach<ProjectileData>([this](ProjectileData& p) {
    if (!p.Source.IsClientId()) return;
    // Tested before the state, so a bullet still in flight marks the cover it passed through in
    // this step. Clearing the flag keeps the same step from being marked again on the next update.
    if (p.ObstaclePierced()) {
      DrawPiercingMarks(p.OldPosition, p.Position);
      p.SetObstaclePierced(false);
    }
    if (p.State == ProjectileData::ProjectileState::Driven || p.HitState == HitState::Nothing ||
        p.HitHappend())
      return;
    // Set before anything is drawn and whatever comes of it, so a hit that fell while blood was
    // off gets no mark when blood is switched on later.
    p.SetHitHappend(true);
    if (p.HitState == HitState::MobHit) {
      if (BloodEnabled()) DrawMobMark(p);
      return;
    }
    // The projectile holds only the collider's instance id, so a collider destroyed since the hit
    // resolves to null and leaves no mark.
    const auto* collider = Platform::ObjectRef<Platform::Collider>::FromInstanceId(p.EngineColliderId).Get();
    if (collider == nullptr) return;
    DrawObstacleMark(MaterialOf(collider), collider->transform(), p.Position, p.HitNormal);
  });
}

void RegisterWeaponViewSystems(ECS::LumoraSystemRegistry& registry) {
  registry.RegisterClass<Shooting_ShootHappend>("Shooting_ShootHappend");
  registry.RegisterClass<BulletManagerViewSystem>("BulletManagerViewSystem");
  registry.RegisterClass<ProjectileHitMarkSystem>("ProjectileHitMarkSystem");
  registry.RegisterClass<Shooting_MobHitViewSystem>("Shooting_MobHitViewSystem");
}

}  // namespace Korvane::View::Shooting
