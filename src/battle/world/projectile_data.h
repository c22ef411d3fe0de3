// A flying bullet and the one-frame request that creates one; the hit-zone marker of a pawn's model. The
// projectile systems fill and advance them from above. Fixed-size values; main thread.
#pragma once

#include <cstdint>

#include "battle/world/mob_data.h"
#include "platform/component.h"
#include "platform/type_catalogue.h"

namespace Korvane::Battle::Shooting {

using Entities::PlayerId;
using Platform::Entity;

// Holds the state of a bullet in flight, the request it is created from, and the component that
// marks a hit zone on a model. A ProjectileSpawnEvent built from a MobData takes over the
// shooter's id, stats and weapon figures, and its creator adds the shot's own values.
// ProjectileData then carries its own copies, so a flying bullet does not depend on later changes
// to the request. Its yes/no properties share one byte, whereas the event keeps plain bools.
struct ProjectileData {
  enum class ProjectileState : std::uint8_t { Driven = 0, Die = 1, Erase = 2, Hold = 3, Destroy = 4 };
  enum class ProjectileHitState : std::uint8_t { Nothing = 0, ObstacleHit = 1, MobHit = 2 };

  ProjectileState State = ProjectileState::Driven;
  ProjectileHitState HitState = ProjectileHitState::Nothing;
  glm::vec3 HitNormal{0};
  BodyParts HitPart = BodyParts::Head;
  Entity Target;
  std::int32_t EngineColliderId = 0;
  std::uint8_t Step = 0;
  // The factory takes this from the real-time clock and SimulationTime from the event's SpawnTime,
  // so the two should not be subtracted from each other.
  float StartFlyRealTime = 0;
  GDI::EntityType Ammo;
  glm::vec3 OldPosition{0}, Position{0}, Velocity{0};
  float StartSpeed = 0, SimulationTime = 0, LinearDistance = 0, KWindSail = 0;
  GDI::Item SourceItem;
  PlayerId Source;
  Entity SourceEntity;
  Ray SourceRay;
  glm::vec3 Wind{0};
  std::uint16_t OptimalRange = 0, MaxRange = 0;
  float DistanceModifier = 0, HeadDamageMultiplier = 0, K_DamageDecrease = 0;
  std::uint16_t RangedAttackPower = 0;
  EBullet BulletType = EBullet::Bullet;
  std::uint8_t _flags = 0;  // 0 HitHappend, 1 ObstaclePierced, 2 IsBot, 3 IsFinalShot, 4 IsFakeShot

  bool HitHappend() const { return Bit(0); }
  void SetHitHappend(bool v) { SetBit(0, v); }
  bool ObstaclePierced() const { return Bit(1); }
  void SetObstaclePierced(bool v) { SetBit(1, v); }
  bool IsBot() const { return Bit(2); }
  void SetIsBot(bool v) { SetBit(2, v); }
  bool IsFinalShot() const { return Bit(3); }
  void SetIsFinalShot(bool v) { SetBit(3, v); }
  bool IsFakeShot() const { return Bit(4); }
  void SetIsFakeShot(bool v) { SetBit(4, v); }

 private:
  bool Bit(int b) const { return ((_flags >> b) & 1u) != 0; }
  // Changes one bit and keeps the rest: setting bit 3 in 0x04 gives 0x0C, and clearing bit 2 then
  // gives 0x08.
  void SetBit(int b, bool v) {
    _flags =
        v ? static_cast<std::uint8_t>(_flags | (1u << b)) : static_cast<std::uint8_t>(_flags & ~(1u << b));
  }
};

// Serves as request and as announcement: the factory overwrites Session and Projectile before
// storing it on an entity.
struct ProjectileSpawnEvent {
  Ray SourceRay;
  std::uint8_t ShootNumber = 0;
  PlayerId Source;
  Entity SourceEntity;
  float LerpDist = 0;
  glm::vec2 Deviation{0};
  Entities::MobStats MobStats;
  GDI::Item MobItemInHand;
  float PowerDecreasePerMeter = 0;
  std::uint16_t OptimalRange = 0, MaxRange = 0;
  float KWindSail = 0;
  float DistanceModifier = 0;
  glm::vec3 Wind{0};
  bool IsBot = false;
  float SpawnTime = 0;
  bool IsFinalShot = false, IsFakeShot = false;
  Entity Projectile, Session, TargetEntity;
  EBullet BulletType = EBullet::Bullet;

  ProjectileSpawnEvent() = default;
  // Ray, shooter entity, wind, spawn time and the shot flags keep their defaults and are left to
  // the caller. The ranges are copies, so changing MobStats afterwards does not update them.
  explicit ProjectileSpawnEvent(const Entities::MobData& source)
      : Source(source.Id()),
        MobStats(source.Stats),
        MobItemInHand(source.ItemInHand),
        OptimalRange(source.Stats.WeaponOptimalRange()),
        MaxRange(source.Stats.WeaponMaxRange()),
        DistanceModifier(source.Stats.DistanceModifer()),
        BulletType(source.Stats.BulletType()) {}
};

// Hit zone of a pawn's model; the presentation's subclass supplies the pawn entity.
class MobPart : public Platform::MonoBehaviour {
 public:
  // A part whose zone is never set reads as Head.
  BodyParts _bodyParts = BodyParts::Head;
  BodyParts BodyPart() const { return _bodyParts; }
  // The base class has no pawn, so callers holding a plain MobPart get the null entity.
  virtual Entity GetEntity() const { return Entity::Null(); }
  static void Describe(Platform::ClassBuilder<MobPart>& c);
};

}  // namespace Korvane::Battle::Shooting
