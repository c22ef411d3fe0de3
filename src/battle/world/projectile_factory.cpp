// Projectile creation. Main thread only.
#include "battle/world/projectile_factory.h"

#include "battle/world/entities_world.h"
#include "integrations/tracegrid.h"
#include "platform/clock.h"

namespace Korvane::World::Factories {

using Korvane::Battle::EntitiesWorld;

// Each shot yields two entities: the projectile, built from data derived from the request, and a
// spawn event that points to it. The request is taken by value, so the session and projectile
// written here do not reach the caller's copy. CreateProjectileData uses no factory state, only
// the event and the clock.
Platform::Entity ProjectileFactory::Create(Platform::EntityManager& manager, Platform::Entity session,
                                           ProjectileSpawnEvent event) {
  event.Session = session;
  const Platform::Entity projectile = Factory::Create(manager, CreateProjectileData(event));
  const Platform::Entity spawn = manager.CreateEntity(EntitiesWorld::ProjectileSpawnEventArchetype(manager));
  // The projectile has to exist before the event can name it, so the event is stored last.
  event.Projectile = projectile;
  manager.SetComponentData(spawn, event);
  Integrations::Tracegrid::Increment("bullets", 1);
  return projectile;
}

ProjectileFactory::ProjectileData ProjectileFactory::CreateProjectileData(const ProjectileSpawnEvent& event) {
  // Fields not assigned below, such as LinearDistance and Step, start from their member defaults.
  ProjectileData data;
  data.State = ProjectileData::ProjectileState::Driven;
  data.HitState = ProjectileData::ProjectileHitState::Nothing;
  data.Target = event.TargetEntity;
  data.StartFlyRealTime = static_cast<float>(Platform::Clock::Default().RealtimeSinceStartup());
  data.Ammo = event.MobStats.Ammo;
  data.Position = event.SourceRay.Origin;
  const float speed = event.MobStats.BulletSpeed();
  // StartSpeed equals the length of this vector only when the ray's direction has unit length.
  data.Velocity = event.SourceRay.Direction * speed;
  data.StartSpeed = speed;
  data.SimulationTime = event.SpawnTime;
  data.KWindSail = event.KWindSail;
  data.Wind = event.Wind;
  // Ranges come from the event's own fields, while ammo, speed and damage are read from its
  // MobStats.
  data.OptimalRange = event.OptimalRange;
  data.MaxRange = event.MaxRange;
  data.DistanceModifier = event.DistanceModifier;
  data.BulletType = event.BulletType;
  data.Source = event.Source;
  data.SourceEntity = event.SourceEntity;
  data.SourceRay = event.SourceRay;
  data.SourceItem = event.MobItemInHand;
  data.HeadDamageMultiplier = event.MobStats.WeaponHeadDamageMult();
  data.K_DamageDecrease = event.PowerDecreasePerMeter;
  data.RangedAttackPower = event.MobStats.WeaponDamage();
  data.SetIsBot(event.IsBot);
  data.SetIsFinalShot(event.IsFinalShot);
  data.SetIsFakeShot(event.IsFakeShot);
  return data;
}

}  // namespace Korvane::World::Factories
