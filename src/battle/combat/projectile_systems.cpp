// Projectile flight, hit results, grenades, erase and destroy. Main thread only.
#include "battle/combat/projectile_systems.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "battle/world/battle_map.h"
#include "battle/world/surface_material.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/gd_info.h"
#include "integrations/tracegrid.h"
#include "platform/clock.h"

namespace Korvane::Battle::Shooting {

using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;
using HitState = ProjectileData::ProjectileHitState;
using State = ProjectileData::ProjectileState;

namespace {

// Indexes the table by the enum's number, so the names must stay in the enum's order. A number
// past the table gives "Unknown" instead of a read out of bounds.
const char* BulletName(EBullet bullet) {
  static constexpr const char* Names[] = {"Bullet", "GrenadeFrag", "KillerShotBullet", "CoverPiercingBullet",
                                          "CoverPiercedBullet"};
  const auto i = static_cast<std::size_t>(bullet);
  return i < std::size(Names) ? Names[i] : "Unknown";
}

const char* PartName(BodyParts part) {
  static constexpr const char* Names[] = {"Head", "Chest", "Stomach", "LLeg",
                                          "RLeg", "LArm",  "RArm",    "Heart"};
  const auto i = static_cast<std::size_t>(part);
  // Answered before the range check, so Total gets its own name whatever its number is.
  if (part == BodyParts::Total) return "Total";
  return i < std::size(Names) ? Names[i] : "Unknown";
}

// Flight and erase both measure a bullet's age on this clock against StartFlyRealTime, so they
// must keep using the same one.
float RealNow() {
  return static_cast<float>(Platform::Clock::Default().RealtimeSinceStartup());
}

// Moves a cancelled hit 1 m on along the flight and lets it fly again.
void CancelHit(ProjectileData& p) {
  // Both fields must be reset, because flight skips a projectile that is not Driven or still
  // carries a hit. Without the move the next cast would start at the same hit point. A bullet with
  // no velocity stays where it is.
  p.State = State::Driven;
  p.HitState = HitState::Nothing;
  const float speed = glm::length(p.Velocity);
  if (speed > 0) p.Position += p.Velocity / speed;
}

// These kinds pass surfaces of Default density; other kinds are stopped by them. Penetrable
// surfaces let every kind through, so they are not asked about here.
bool PiercesDefault(EBullet bullet) {
  return bullet == EBullet::CoverPiercingBullet || bullet == EBullet::CoverPiercedBullet ||
         bullet == EBullet::KillerShotBullet;
}

}  // namespace

// [SECTION] Flight

void ProjectileFlySystem::OnUpdateProfiled() {
  const float now = RealNow();
  const float dt = Platform::Clock::Default().DeltaTime();
  // Normal bullets follow real time in fixed steps, while final shots move by the frame's delta.
  GetEntityQuery<ProjectileData>().ForEach<ProjectileData>([now, dt](ProjectileData& p) {
    try {
      if (p.IsFinalShot()) {
        ProcessFinalShotProjectile(p, dt);
      } else {
        ProcessProjectile(p, now);
      }
    } catch (const std::exception& error) {
      Debug::LogError(Modules::Combat,
                      Lumora::StringFormat("Bullet of player {0} caused exception {1}, remove bad bullet",
                                           p.Source.ToString(), error.what()));
      // The catch sits inside the walk, so one failing projectile does not keep the rest from
      // flying. The Destroy state makes ProjectileDestroySystem remove it.
      p.State = State::Destroy;
    }
  });
}

void ProjectileFlySystem::ProcessProjectile(ProjectileData& p, float now) {
  if (p.State != State::Driven || p.HitState != HitState::Nothing) return;
  const float elapsed = now - p.StartFlyRealTime;
  // Step n+1 starts once more than n * 0.05 s have passed, so the first step runs as soon as any
  // time has. The negated comparison also returns when elapsed is not a number.
  if (!(elapsed > p.Step * StepSeconds)) return;
  HitResult hit;
  do {
    // After a stall the bullet catches up at most to the end of its life, then it is erased.
    if (p.Step >= MaxSteps) {
      // MaxSteps is 100, which also keeps the count well inside the 8 bits of Step.
      p.State = State::Erase;
      return;
    }
    // Bullets of bots keep their velocity and fly straight, without gravity, wind or drag.
    if (!p.IsBot()) {
      const float speed = glm::length(p.Velocity);
      // Drag may stop a bullet but never turn it round.
      const float drag = std::clamp(speed * p.KWindSail, 0.0f, 1.0f);
      // Drag takes a share of the velocity that grows with speed: 100 m/s with a factor of 0.0001
      // loses 1 % in the step. The new velocity already applies to this step's move.
      p.Velocity += glm::vec3(0, -Gravity * StepSeconds, 0) + p.Wind * StepSeconds - p.Velocity * drag;
    }
    const glm::vec3 next = p.Position + p.Velocity * StepSeconds;
    // Advanced before the cast, so characters are tested at the time of the step's end.
    p.SimulationTime += StepSeconds;
    const std::int32_t mask = p.IsFakeShot() ? FakeShotMask : BulletMask;
    p.OldPosition = p.Position;
    p.Step = static_cast<std::uint8_t>(p.Step + 1);
    if (Linecast(p, p.Position, next, mask, p.Source, p.SimulationTime, hit)) {
      p.Position = hit.Position;
      p.HitNormal = hit.Normal;
      p.HitState = hit.HitState;
      if (hit.HitState == HitState::ObstacleHit) {
        p.EngineColliderId = hit.ObstacleId;
      } else {
        p.Target = hit.Target;
        p.HitPart = hit.HitPart;
      }
      // Only the stretch up to the hit point counts, since Position was already set to it.
      // Returning here leaves any remaining catch-up time unused.
      p.LinearDistance += glm::length(p.OldPosition - p.Position);
      return;
    }
    p.Position = next;
    // Runs until the steps cover the elapsed time: at 0.24 s the fifth step brings 0.25 and ends
    // the loop, so a bullet may be up to one step ahead.
    p.LinearDistance += glm::length(p.OldPosition - next);
  } while (p.Step * StepSeconds < elapsed);
}

void ProjectileFlySystem::ProcessFinalShotProjectile(ProjectileData& p, float deltaTime) {
  if (p.State != State::Driven || p.HitState != HitState::Nothing) return;
  // For a final shot the Wind field holds the end point of the flight, not a wind.
  const glm::vec3 d = p.Wind - p.Position;
  const float speed = glm::length(p.Velocity);
  if (glm::length(d) > speed * deltaTime) {
    p.LinearDistance += speed * deltaTime;
    p.OldPosition = p.Position;
    p.Position += p.Velocity * deltaTime;
    p.SimulationTime += deltaTime;
    return;
  }
  // The rest of the way fits in this frame, so the shot lands exactly on the end point and counts
  // as a head hit without any cast. Target is not set here and must already be in the projectile.
  p.Position = p.Wind;
  const float length = glm::length(d);
  p.HitNormal = length > 0 ? -d / length : glm::vec3(0);
  p.HitState = HitState::MobHit;
  p.HitPart = BodyParts::Head;
}

bool ProjectileFlySystem::Linecast(ProjectileData& projectile, glm::vec3 from, glm::vec3 to,
                                   std::int32_t layerMask, Entities::PlayerId sourceId, float time,
                                   HitResult& result) {
  // The caller reuses one result across steps, so old values have to go first.
  result = HitResult();
  float limit = std::numeric_limits<float>::max();
  glm::vec3 target = to;
  // FakeShotMask lacks this layer, so fake shots skip characters altogether.
  if ((layerMask & (1 << ActorLayer)) != 0 && sourceId.IsValid()) {
    if (const Map* map = Map::Current()) {
      SimpleCast::Physics& world = map->HitWorld();
      SimpleCast::Physics::Hit hit;
      const SimpleCast::Segment segment(from, to);
      if (world.Linecast(segment, world.Find(sourceId), sourceId.SessionId(), time, hit) &&
          hit.actor->IsEntityAlive()) {
        result.Position = hit.result.HitPoint;
        result.Normal = hit.result.Normal;
        result.Target = hit.actor->GetEntity();
        result.HitPart = static_cast<BodyParts>(hit.result.Collider->Parent().Tag);
        result.HitState = HitState::MobHit;
        // Kept for the scene cast below, where an obstacle beyond this distance no longer counts.
        // A hit on an actor whose entity is not alive leaves the limit open.
        limit = hit.result.Distance;
        target = hit.result.HitPoint;
      }
    }
  }
  if (layerMask != (1 << ActorLayer)) {
    const glm::vec3 delta = target - from;
    const float length = glm::length(delta);
    const float maxDistance = glm::length(to - from);
    // A zero-length step has no direction, and dividing by its length would give an invalid ray.
    if (length > 0 && std::isfinite(length)) {
      auto timer = Integrations::Tracegrid::Timer("physxcasttime");
      const int count = Platform::Physics::RaycastNonAlloc(from, delta / length, _hitsBuffer, maxDistance,
                                                           layerMask & ~(1 << ActorLayer));
      // The queries answer nearest first already; an insertion sort of at most 8 keeps equal distances in
      // that order and costs nothing then.
      for (int i = 1; i < count; ++i) {
        for (int j = i; j > 0 && _hitsBuffer[static_cast<std::size_t>(j)].distance <
                                     _hitsBuffer[static_cast<std::size_t>(j - 1)].distance;
             --j)
          std::swap(_hitsBuffer[static_cast<std::size_t>(j)], _hitsBuffer[static_cast<std::size_t>(j - 1)]);
      }
      for (int i = 0; i < count; ++i) {
        const Platform::RaycastHit& h = _hitsBuffer[static_cast<std::size_t>(i)];
        // The comparison is strict, so at equal distance the obstacle wins over the character.
        if (limit < h.distance) break;  // the character is nearer
        const MaterialDensity density = SurfaceMaterialType::DensityOf(h.collider);
        const bool pierced = density == MaterialDensity::Penetrable ||
                             (density == MaterialDensity::Default && PiercesDefault(projectile.BulletType));
        if (pierced) {
          // The flag stays set even if a later obstacle or character ends the flight.
          projectile.SetObstaclePierced(true);
          continue;
        }
        result.HitState = HitState::ObstacleHit;
        result.Position = h.point;
        result.Normal = h.normal;
        result.Obstacle = h.collider;
        result.ObstacleId = h.colliderInstanceID;
        // Drops the character found above, because this obstacle is nearer.
        result.Target = Platform::Entity::Null();
        break;
      }
    }
  }
  return result.HitState != HitState::Nothing;
}

// [SECTION] Hit results

float ProjectileHitResultSystem::Damage(const ProjectileData& p) {
  // With power 40, loss factor 10 and speed down from 100 to 50, the loss is 5 and 35 remain. At
  // distance 100 with ranges 50 and 150 the factor is (100 - 150) / (50 - 150) = 0.5, which gives
  // 17.5.
  const float speed = glm::length(p.Velocity);
  const float speedLoss = p.StartSpeed > 0 ? p.K_DamageDecrease * (1 - speed / p.StartSpeed) : 0.0f;
  const float range = static_cast<float>(p.OptimalRange) - static_cast<float>(p.MaxRange);
  const float factor =
      range == 0
          ? 0.0f
          : std::clamp((p.LinearDistance * p.DistanceModifier - static_cast<float>(p.MaxRange)) / range, 0.0f,
                       1.0f);
  return (p.RangedAttackPower - speedLoss) * factor;
}

void ProjectileHitResultSystem::OnCreate() {
  _hits.reserve(64);
}

void ProjectileHitResultSystem::OnUpdateProfiled() {
  Platform::EntityManager& manager = GetEntityManager();
  _hits.clear();
  GetEntityQuery<ProjectileData>().ForEach<ProjectileData>([this, &manager](ProjectileData& p) {
    if (p.State != State::Driven || p.HitState == HitState::Nothing) return;
    if (p.HitState == HitState::ObstacleHit) {
      // An obstacle ends the bullet without a damage event.
      p.State = State::Die;
      return;
    }
    if (p.Target == p.SourceEntity) {
      CancelHit(p);
      return;
    }
    p.State = State::Die;
    // If the shooter is gone or either side has no mob record, the team and session rules cannot
    // be checked and the hit stands.
    if (manager.Exists(p.SourceEntity)) {
      const auto* shooter = manager.GetComponentPtr<Entities::MobData>(p.SourceEntity);
      const auto* victim =
          manager.Exists(p.Target) ? manager.GetComponentPtr<Entities::MobData>(p.Target) : nullptr;
      if (shooter != nullptr && victim != nullptr) {
        GameModeData session;
        const bool known =
            shooter->Id().IsValid() && EntitiesWorld::TryGetGameSession(shooter->Id().SessionId(), session);
        // An unknown session does not block the hit; only the team rule applies then.
        if (victim->TeamId == shooter->TeamId || (known && session.DisallowMobHit())) {
          CancelHit(p);
          return;
        }
      }
    }
    Entities::HitComponent hit(p.Source, p.Target, Damage(p));
    hit.Point = p.Position;
    const float speed = glm::length(p.Velocity);
    hit.Dir = speed > 0 ? p.Velocity / speed : glm::vec3(0);
    hit.BodyParts = p.HitPart;
    hit.Bullet = p.BulletType;
    hit.HeadDamageMult = p.HeadDamageMultiplier;
    hit.Item = p.SourceItem;
    // Per hit: detail for a trace log only.
    Debug::Trace(Modules::Combat, [&] {
      return Lumora::StringFormat("[{0}] {1} hit target {2} to {3}, hit damage {4}",
                                  "ProjectileHitResultSystem", BulletName(p.BulletType), "",
                                  PartName(hit.BodyParts), hit.Damage);
    });
    _hits.push_back(hit);
  });
  // Created after the walk: the walk may not change the entity structure.
  for (const Entities::HitComponent& hit : _hits) {
    const Platform::Entity e =
        manager.CreateEntity(manager.CreateArchetype<Entities::HitComponent, Entities::EventTag>());
    manager.SetComponentData(e, hit);
  }
}

// [SECTION] Grenades, erase, destroy

void ProjectileGrenadeSystem::OnUpdateProfiled() {
  GetEntityQuery<ProjectileData>().ForEach<ProjectileData>([](ProjectileData& p) {
    // Runs after the hit results, so a cancelled hit already reads Nothing here and causes no
    // bounce.
    if (p.BulletType != EBullet::GrenadeFrag || p.HitState == HitState::Nothing) return;
    // The hit results have set Die by now; this undoes it so that the bounce below can apply.
    p.State = State::Driven;
    p.HitState = HitState::Nothing;
    // A start speed of 20 becomes 4, 0.8, 0.16 and then 0, as 0.032 is under the threshold.
    p.StartSpeed *= 0.2f;
    if (p.StartSpeed < 0.1f) p.StartSpeed = 0;
    p.SourceRay = Ray{p.Position, glm::reflect(p.SourceRay.Direction, p.HitNormal)};
    // Lifts the grenade 1 cm off the surface so that the next cast does not start on it.
    p.Position += p.HitNormal * 0.01f;
    // The blow: only a throwable's ammo may end as a grenade; another one is reported for this bullet.
    if (dynamic_cast<const GDI::ThrowTypeInfo*>(p.Ammo.Info()) == nullptr) {
      Debug::LogException(Modules::Combat,
                          Lumora::InvalidOperationException(Lumora::StringFormat(
                              "[ProjectileGrenadeSystem] ammo {0} is no throwable", p.Ammo.ToString())));
      return;
    }
    p.State = State::Die;
  });
}

void ProjectileEraseSystem::OnUpdateProfiled() {
  const float now = RealNow();
  GetEntityQuery<ProjectileData>().ForEach<ProjectileData>([now](ProjectileData& p) {
    if (p.State != State::Driven || p.IsFinalShot()) return;
    // Compared as squares to spare a root. A bullet started at 100 m/s goes once it is under 10;
    // with a start speed of 0 this test never fires.
    const float slow = p.StartSpeed * 0.1f;
    if (glm::dot(p.Velocity, p.Velocity) < slow * slow || p.LinearDistance > MaxDistance ||
        now - p.StartFlyRealTime > ProjectileFlySystem::MaxLifeSeconds)
      p.State = State::Erase;
  });
}

void ProjectileDestroySystem::OnCreate() {
  _query = &GetEntityQuery<ProjectileData>();
}

void ProjectileDestroySystem::OnUpdateProfiled() {
  _query->ForEachWithEntity<ProjectileData>([this](Platform::Entity e, ProjectileData& p) {
    // Driven and Hold survive; every other state ends the entity. The destruction is only recorded
    // here, because the walk may not change the entity structure.
    if (p.State != State::Driven && p.State != State::Hold) _commands.DestroyEntity(e);
  });
  _commands.Playback(GetEntityManager());
}

}  // namespace Korvane::Battle::Shooting
