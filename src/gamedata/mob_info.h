// Mob design data: characters and shooting targets with their boxes, shake and target values, and the
// mobs section with the hit-record settings and damage coefficients by body zone. Read-only after
// loading; main thread.
#pragma once

#include <cstdint>

#include "gamedata/engine_values.h"
#include "gamedata/gd_info.h"
#include "gamedata/value_records.h"
#include "platform/type_catalogue.h"

namespace Korvane::GDI {

namespace Entities {

// Subcategory of ids of kind Misc; bot ids are 0xF100 | id.
enum class EMiscCategory : std::uint8_t { Recipe = 0, Bot = 1 };

// Anything in a battle that can be shot; ids of kind Mob.
class MobInfo : public TypeInfo {
 public:
  BoundsRecord BoundBox;
  Vector3Record HeadPosition;  // relative to the mob

  static void Describe(Platform::ClassBuilder<MobInfo>& c);
};

// A character (player or bot pawn).
class CreatureInfo : public MobInfo {
 public:
  Vector3Record ShootOriginOffset;
  float ShakeXAmplitude = 3.0f;   // millimetres per 10 metres
  float ShakeYAmplitude = 20.0f;  // millimetres per 10 metres
  float ShakeXPeriod = 1.0f;      // seconds
  float ShakeYPeriod = 6.0f;      // seconds

  static void Describe(Platform::ClassBuilder<CreatureInfo>& c);
};

// A target of the shooting-targets mode.
class TargetInfo : public MobInfo {
 public:
  float Speed = 0;  // 0: the target does not move
  std::uint16_t Health = 100;
  float LifeTime = 10;        // seconds
  std::int16_t Score = 100;   // may be negative
  float CriticalMult = 2.0f;  // multiplier of Score for a head-hit kill

  // Points of a kill: the integer part of CriticalMult × Score for a head hit, else Score.
  std::int32_t KillScore(bool headHit) const;

  static void Describe(Platform::ClassBuilder<TargetInfo>& c);
};

}  // namespace Entities

class MobsGdInfoSection : public GdInfoSection {
 public:
  // Damage coefficients by body zone.
  struct CommonSettings {
    float K_HeadDamage = 0;
    float K_ChestDamage = 0;
    float K_StomachDamage = 0;
    float K_LegsDamage = 0;

    friend constexpr bool operator==(const CommonSettings&, const CommonSettings&) = default;
    static void Describe(Platform::ClassBuilder<CommonSettings>& c);
  };

  std::uint8_t _hitRecordForgetSpeed = 5;  // percent per second
  float _hitRecordForgetStartTime = 5;     // seconds after a hit before forgetting starts
  CommonSettings _common;

  std::uint8_t HitRecordForgetSpeed() const { return _hitRecordForgetSpeed; }
  float HitRecordForgetStartTime() const { return _hitRecordForgetStartTime; }
  CommonSettings Common() const { return _common; }

  static void Describe(Platform::ClassBuilder<MobsGdInfoSection>& c);
};

// Registers the enumerations of this file in the enumeration catalogue (idempotent).
void RegisterMobEnums();

}  // namespace Korvane::GDI
