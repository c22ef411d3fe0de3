// Pawn components: state word, combat numbers and the pawn record. Main thread (reads the current
// design data).
#include "battle/world/mob_data.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "battle/world/entities_world.h"
#include "battle/world/player_data.h"
#include "framework/errors.h"
#include "gamedata/gd_info.h"
#include "gamedata/mob_info.h"
#include "gamedata/perk_settings.h"
#include "gamedata/weapon_info.h"
#include "gamedata/weapon_stats.h"

namespace Korvane::Battle::Entities {

namespace {

// Builds a pawn's combat numbers from design data and keeps its hit points, kill records and aim
// geometry consistent. The MobData constructor looks up the creature and builds Stats from it. The
// MobStats constructor sets the distance modifier before it calls UpdateStats, which divides the
// zoom by it. Health and armor setters clamp to the maxima in Stats, so Stats has to be filled
// before hit points are given. Bullet type and damage are worked out on each call from the active
// perk and consumable, so a change there takes effect at once.
constexpr float DegToRad = 0.017453292f;

// May be null when no design data is loaded; the MobStats constructor tests for that and leaves
// the fields that depend on it at their cleared values.
const GDI::GDInfo* CurrentInfo() {
  return GDI::GDInfo::Internal::InfoRef;
}

// sin of (time / period) turns; a period of 0 gives no shake rather than NaN.
float PeriodicSine(float time, float period) {
  if (period == 0) return 0;
  return std::sin(time / period * 360.0f * DegToRad);
}

glm::quat Yaw(float degrees) {
  return glm::angleAxis(degrees * DegToRad, glm::vec3(0, 1, 0));
}
glm::quat Pitch(float degrees) {
  return glm::angleAxis(degrees * DegToRad, glm::vec3(1, 0, 0));
}

}  // namespace

// [SECTION] MobStates

void MobStates::Internal_SetIsInCover(bool state, MobData& mob) {
  // An unchanged state must leave early, or repeated calls would keep restarting the cooldown and
  // it would never run out.
  if (state == IsInCover()) return;
  mob.CoverCooldownTimer = mob.Stats.CoverCooldown();
  SetIsInCover(state);
}

// [SECTION] MobStats

MobStats::MobStats(const GDI::Entities::CreatureInfo& creature, GDI::WeaponItem weapon,
                   const GDI::Base& stats, float distanceModifier) {
  Clear();
  _shakeXAmplitude = creature.ShakeXAmplitude;
  _shakeYAmplitude = creature.ShakeYAmplitude;
  _shakeXPeriod = creature.ShakeXPeriod;
  _shakeYPeriod = creature.ShakeYPeriod;

  const GDI::ShootTypeInfo* info = weapon.Info();
  const GDI::GDInfo* gd = CurrentInfo();
  _bulletType = EBullet::Bullet;
  if (info != nullptr) {
    _weaponShakePeriod = info->ShakePeriaod;
    _recoil = info->Recoil.ToGlm();
    _recoilDeviation = info->RecoilDeviation;
    if (gd != nullptr && gd->Weapons() != nullptr) {
      const auto* weapons = gd->Weapons();
      const auto weaponStats = weapon.GetStats(*weapons->WeaponMainStatsCoeffs, weapons->ModulesPercents);
      _weaponOptimalRange = ClampToUInt16(weaponStats.OptimalRange());
      // Added in double so that a large sum reaches the clamp whole instead of wrapping first.
      _weaponMaxRange =
          ClampToUInt16(static_cast<double>(weaponStats.OptimalRange()) + info->MaxRangeAddition);
    }
  }
  // The common head multiplier is the default; a head-damage perk on the weapon replaces it below
  // rather than multiplying it.
  if (gd != nullptr && gd->Mobs() != nullptr) _weaponHeadShotDamageMult = gd->Mobs()->Common().K_HeadDamage;
  if (info != nullptr) {
    const std::pair<GDI::EntityType, GDI::Perks::BuffLevel> perks[] = {{info->Perk1, info->Perk1Level},
                                                                       {info->Perk2, info->Perk2Level}};
    for (const auto& [perk, level] : perks) {
      const auto* settings = dynamic_cast<const GDI::Perks::BuffSettings*>(perk.Info());
      if (settings == nullptr || settings->Kind != GDI::Perks::BuffKind::Pass_HeadBonusDamage) continue;
      if (const auto* mult = dynamic_cast<const GDI::Perks::Passive::MultiplierPerkSettings*>(settings))
        _weaponHeadShotDamageMult = mult->GetSettings(level);
      // The first head-damage perk wins: if both slots hold one, the second is not read.
      break;
    }
  }
  // Has to come before ZoomMin and UpdateStats, which both divide by it; an argument of 0 means no
  // scaling.
  _distanceModifier = distanceModifier == 0 ? 1.0f : distanceModifier;
  ZoomMin = info != nullptr ? static_cast<float>(info->K_ZoomMin) / _distanceModifier : 0.0f;
  GDI::StatsAccum accum;
  accum.BaseStats = stats;
  UpdateStats(accum);
}

void MobStats::Clear() {
  *this = MobStats();
  // Zero here marks the modifier as unset; UpdateStats reads it as 1, so it can be called on
  // cleared stats without dividing by zero.
  _distanceModifier = 0;
  _killerShotPerkMult = Lumora::Utils::ByteMult::One;
}

// Replaces the whole stat block from the accumulator, so the zoom division below starts from a
// fresh value and does not compound over repeated calls. A MaxZoom of 4 with a modifier of 2 gives
// 2 every time.
void MobStats::UpdateStats(const GDI::StatsAccum& accum) {
  _stats = accum.GetUpgradedStats();
  // A RecoilDecrease of 30 gives 0.7; 100 or more gives 0, so recoil can vanish but not reverse.
  _recoilMult = std::clamp((100.0f - _stats.RecoilDecrease) / 100.0f, 0.0f, 1.0f);
  const float modifier = _distanceModifier == 0 ? 1.0f : _distanceModifier;
  _stats.MaxZoom = _stats.MaxZoom / modifier;
}

// Both upgrades apply only to a plain bullet. Explosive ammo is tested first, so it wins over an
// active deadly shot when both are on.
EBullet MobStats::BulletType() const {
  if (_activeAttackConsumable == GDI::Perks::BuffKind::ExplosiveAmmo && _bulletType == EBullet::Bullet)
    return EBullet::CoverPiercingBullet;
  if (_bulletType == EBullet::Bullet && _activePerk == GDI::Perks::BuffKind::Active_DeadlyShot)
    return EBullet::KillerShotBullet;
  return _bulletType;
}

std::uint16_t MobStats::WeaponDamage() const {
  if (BulletType() == EBullet::CoverPiercingBullet) {
    // Wide arithmetic: 65535 × 255 / 100 does not fit 16 bits and saturates instead of wrapping.
    return ClampToUInt16(static_cast<std::uint32_t>(_stats.Damage) * _stats.PiercingBulletDamage / 100u);
  }
  return _stats.Damage;
}

// The sway swings along a line that itself turns once every 15 seconds: d is the turning direction
// and p its perpendicular. Both parts share the sine s, the one along d cut to 0.28, so the peak
// is about 1.04 times WeaponShake.
glm::vec2 MobStats::GetWeaponShake(float time) const {
  const float a = time / 15.0f * 360.0f * DegToRad;
  const glm::vec2 d(std::sin(a), std::cos(a));
  const glm::vec2 p(-d.y, d.x);
  const float s = PeriodicSine(time, _weaponShakePeriod);
  return WeaponShake() * (s * 0.28f * d + s * p);
}

glm::vec2 MobStats::GetCreatureShake(float time, bool isApplyCharacterShake) const {
  const float x = PeriodicSine(time, _shakeXPeriod) * _shakeXAmplitude;
  const float y = PeriodicSine(time, _shakeYPeriod) * _shakeYAmplitude;
  const float k = isApplyCharacterShake ? CharacterShake() : 1.0f;
  return glm::vec2(x, y) * k;
}

// [SECTION] MobData

MobData::MobData(PlayerId owner, GDI::EntityType mobType, const GDI::Base& stats, GDI::WeaponItem weapon,
                 float distanceModifier, bool isBot, bool isStand) {
  _id = owner;
  HitRecords.Init(owner.SessionId());
  // Writes the cover bit directly, so a pawn that starts in cover has no cover cooldown running.
  States = MobStates(!isStand, owner);
  SetIsBot(isBot);
  const auto* creature = dynamic_cast<const GDI::Entities::CreatureInfo*>(mobType.Info());
  if (creature == nullptr)
    throw Lumora::KeyNotFoundException("No creature info for mob type " + mobType.ToString());
  _headOffset = creature->HeadPosition.ToGlm();
  _fireOffset = creature->ShootOriginOffset.ToGlm();
  Stats = MobStats(*creature, weapon, stats, distanceModifier);
  Zoom = 1;
  // Needs Stats for the magazine capacity, and must precede the copy into ItemInHand, or the held
  // item would miss the filled magazine. Health is still 0 at the end, so IsDead is true until hit
  // points are set.
  weapon.SetMagazine(Stats.MagazineCap());
  ItemInHand = weapon._innerItem;
}

glm::quat MobData::Rotation() const {
  return Yaw(BodyAngle);
}
glm::quat MobData::HeadRotation() const {
  return Pitch(HeadAngle);
}
glm::vec3 MobData::Up() const {
  return Rotation() * glm::vec3(0, 1, 0);
}
glm::vec3 MobData::Forward() const {
  return Rotation() * glm::vec3(0, 0, 1);
}
// Pitch is applied first, then yaw, so the head tilts about the body's own side axis. A positive
// HeadAngle looks down: 30 degrees gives a y of -0.5.
glm::vec3 MobData::HeadForward() const {
  return Rotation() * HeadRotation() * glm::vec3(0, 0, 1);
}

void MobData::SetHitPoints(std::uint16_t value) {
  SetHealth(value);
  // Reads _health after its clamp, so only what health could not hold goes to armor: 130 with
  // maxima 100 and 50 gives 100 and 30.
  SetArmor(static_cast<std::uint16_t>(std::max(0, value - static_cast<int>(_health))));
}

// Armor takes the damage first. With 100 health and 50 armor, 70 damage leaves a total of 80:
// armor becomes 0 and health 80. Armor must be set before health, which is the total less the new
// armor.
void MobData::DecreaseHitPoints(std::uint16_t damage) {
  const int total = std::max(0, static_cast<int>(_health) + _armor - damage);
  SetArmor(static_cast<std::uint16_t>(std::max(0, total - static_cast<int>(_health))));
  _health = static_cast<std::uint16_t>(std::max(0, total - static_cast<int>(_armor)));
}

void MobData::IncreaseHitPoints(std::uint16_t value) {
  const int oldHealth = _health;
  SetHealth(ClampToUInt16(static_cast<double>(_health) + value));
  // What health could not take: at 90 of 100, adding 20 leaves 10 for armor.
  const int rest = std::max(0, oldHealth + value - static_cast<int>(_health));
  SetArmor(ClampToUInt16(static_cast<double>(_armor) + rest));
}

// Unlike IncreaseHitPoints, any excess over the maximum is lost and armor stays as it is.
void MobData::RestoreHealth(std::uint16_t amount) {
  SetHealth(ClampToUInt16(static_cast<double>(_health) + amount));
}

void MobData::MakeKill(Entity victimPlayer) {
  // Set before the lookup, so the kill event is raised even if the victim's player data cannot be
  // found. Records are keyed by seat, so killing the same seat again overwrites its entry.
  SetIsMakeKill(true);
  Battle::PlayerData victim;
  if (EntitiesWorld::TryGetPlayerData(victimPlayer, victim) && victim.Id.IsValid())
    KillPlayerRecords[victim.Id.Player()] = victimPlayer;
}

glm::vec3 MobData::GetHeadPosition() const {
  return Position + Rotation() * _headOffset;
}

glm::vec3 MobData::GetFireOrigin() const {
  return GetHeadPosition() + HeadRotation() * _fireOffset;
}

std::uint8_t MobData::IncrementTick() {
  // The 8-bit tick wraps from 255 to 0, which IsActual allows for.
  if (_id.IsValid() && _id.IsClientId()) ++_tick;
  return _tick;
}

bool MobData::IsActual(std::uint8_t tick) const {
  // A smaller tick still counts as newer when the gap exceeds 127: 3 against 250 differs by 247
  // and is accepted, while 9 against 10 is refused.
  return tick >= _tick || std::abs(static_cast<int>(tick) - static_cast<int>(_tick)) > 127;
}

}  // namespace Korvane::Battle::Entities
