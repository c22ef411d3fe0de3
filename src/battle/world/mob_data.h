// Components of a pawn: its packed state word, its combat numbers, the pawn record itself and the link to
// a physics character controller. Fixed-size values copied whole by every reader; main thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/world/battle_components.h"
#include "gamedata/mob_view_skin.h"
#include "gamedata/perk_settings.h"
#include "gamedata/stats_accum.h"

namespace Korvane::GDI::Entities {
class CreatureInfo;
}

namespace Korvane::Battle::Entities {

struct Mob {
  enum class EState : std::uint8_t {
    Idle = 0,
    Sneak = 1,
    Walk = 2,
    Run = 3,
    Sprint = 4,
    Jump = 9,
    Fly = 10,
    Fall = 11,
    Evasion = 14,
    Dead = 15
  };
  enum class EUseState : std::uint8_t {
    None = 0,
    Use = 2,
    Block = 4,
    Ready = 6,
    Draw = 7,
    Reload = 8,
    BoltAction = 9
  };
};

struct MobData;

// [SECTION] MobStates

struct MobStates {
  static constexpr std::uint16_t MoveBitmask = 0x000F;
  static constexpr std::uint16_t TorsoBitmask = 0x00F0;
  std::uint16_t _value = 0;

  constexpr MobStates() = default;
  MobStates(bool isInCover, PlayerId owner) : _value(isInCover ? 0x0400 : 0) { (void)owner; }

  std::uint16_t Value() const { return _value; }
  void SetValue(std::uint16_t v) { _value = v; }
  // The 4-bit fields are returned as stored, without validation.
  Mob::EState MobState() const { return static_cast<Mob::EState>(_value & MoveBitmask); }
  void SetMobState(Mob::EState s) {
    _value = static_cast<std::uint16_t>((_value & ~MoveBitmask) | (static_cast<unsigned>(s) & 0xF));
  }
  Mob::EUseState UseState() const { return static_cast<Mob::EUseState>((_value & TorsoBitmask) >> 4); }
  void SetUseState(Mob::EUseState s) {
    _value = static_cast<std::uint16_t>((_value & ~TorsoBitmask) | ((static_cast<unsigned>(s) & 0xF) << 4));
  }
  bool GetFlag(int index) const { return ((_value >> (index + 8)) & 1u) != 0; }
  void SetFlag(int index, bool v) {
    const auto mask = static_cast<std::uint16_t>(1u << (index + 8));
    _value = v ? static_cast<std::uint16_t>(_value | mask) : static_cast<std::uint16_t>(_value & ~mask);
  }
  bool IsAim() const { return GetFlag(0); }
  void SetIsAim(bool v) { SetFlag(0, v); }
  bool IsWantsAim() const { return GetFlag(1); }
  void SetIsWantsAim(bool v) { SetFlag(1, v); }
  bool IsInCover() const { return GetFlag(2); }
  void SetIsInCover(bool v) { SetFlag(2, v); }
  bool IsSeekingCover() const { return GetFlag(3); }
  // Seeking cover also drops the wish to aim.
  void SetIsSeekingCover(bool v) {
    SetFlag(3, v);
    if (v) SetFlag(1, false);
  }
  // Restarts the pawn's cover cooldown when the cover bit changes.
  void Internal_SetIsInCover(bool state, MobData& mob);
  void Internal_SetIsAim(bool state) { SetFlag(0, state); }
};

// [SECTION] MobStats

struct MobStats {
  // First, so that the host's sync reads them on the line of the pawn record's per-frame fields before;
  // the perk and the defence consumable in the order of the pawn's wire record, read as one pair.
  GDI::Perks::BuffKind _activeAttackConsumable{};
  GDI::Perks::BuffKind _activePerk{};
  GDI::Perks::BuffKind _activeDefenceConsumable{};
  EBullet _bulletType = EBullet::Bullet;
  std::uint16_t ShootNumber = 0;
  GDI::EntityType Ammo;
  float _weaponShakePeriod = 0;
  float _shakeXAmplitude = 0, _shakeYAmplitude = 0, _shakeXPeriod = 0, _shakeYPeriod = 0;
  Lumora::Utils::ByteMult _killerShotPerkMult;
  GDI::Base _stats;
  float _recoilMult = 0;
  glm::vec2 _recoil{0};
  float _recoilDeviation = 0;
  float _weaponHeadShotDamageMult = 0;
  std::uint16_t _weaponOptimalRange = 0;
  std::uint16_t _weaponMaxRange = 0;
  float _distanceModifier = 1;  // never 0
  float ZoomMin = 0;

  MobStats() = default;
  // Reads the weapon's design info and the design mob and weapon sections.
  MobStats(const GDI::Entities::CreatureInfo& creature, GDI::WeaponItem weapon, const GDI::Base& stats,
           float distanceModifier);

  void Clear();
  void UpdateStats(const GDI::StatsAccum& accum);

  std::uint16_t MaxHealth() const { return _stats.Health; }
  std::uint16_t MaxArmor() const { return _stats.Armor; }
  std::uint16_t MaxHitPoints() const {
    return ClampToUInt16(static_cast<double>(_stats.Health) + _stats.Armor);
  }
  std::uint16_t BulletSpeed() const { return _stats.BulletSpeed; }
  std::uint16_t ReloadTime() const { return _stats.ReloadTime; }
  std::uint16_t BoltTime() const { return _stats.BoltTime; }
  std::uint16_t UseTime() const { return _stats.UseTime; }
  float WeaponShake() const { return _stats.WeaponShake; }
  std::uint8_t MagazineCap() const { return _stats.MagazineCapacity; }
  float ZoomMax() const { return _stats.MaxZoom; }
  std::uint8_t MoveDamageEvade() const { return _stats.MoveDamageEvade; }
  std::uint8_t DeathAvoidChance() const { return _stats.DeathAvoidChance; }
  float CharacterShake() const { return _stats.CharacterShake; }
  std::uint8_t MoveCooldown() const { return _stats.MoveCooldown; }
  std::uint8_t CoverCooldown() const { return _stats.CoverCooldown; }
  float ActivePerkCooldownMult() const { return _stats.ActivePerkCooldownMult; }
  std::uint16_t WeaponOptimalRange() const { return _weaponOptimalRange; }
  std::uint16_t WeaponMaxRange() const { return _weaponMaxRange; }
  float WeaponHeadDamageMult() const { return _weaponHeadShotDamageMult; }
  float DistanceModifer() const { return _distanceModifier; }
  float RecoilMult() const { return _recoilMult; }
  GDI::Perks::BuffKind ActivePerk() const { return _activePerk; }
  GDI::Perks::BuffKind ActiveAttackConsumable() const { return _activeAttackConsumable; }
  GDI::Perks::BuffKind ActiveDefenceConsumable() const { return _activeDefenceConsumable; }
  float KillerShotPerkMultiplier() const { return static_cast<float>(_killerShotPerkMult); }
  glm::vec2 Recoil() const { return _recoil * _recoilMult; }
  float RecoilDeviation() const { return _recoilDeviation * _recoilMult; }
  EBullet BulletType() const;
  std::uint16_t WeaponDamage() const;
  glm::vec2 GetWeaponShake(float time) const;
  glm::vec2 GetCreatureShake(float time, bool isApplyCharacterShake) const;

  void SetKillerShotPerkMult(Lumora::Utils::ByteMult v) { _killerShotPerkMult = v; }
  void SetActiveAttackConsumable(GDI::Perks::BuffKind v) { _activeAttackConsumable = v; }
  void SetActiveDefenceConsumable(GDI::Perks::BuffKind v) { _activeDefenceConsumable = v; }
  void SetActivePerk(GDI::Perks::BuffKind v) { _activePerk = v; }
};

// [SECTION] MobData

// Line-aligned, and the pawn's per-frame fields in one run inside one line: the game-mode passes read the
// hit records' flag (their last member), the cover timer, the state, the item in hand and the id; the
// host's sync reads the fields from States to the perks at the start of Stats; the frame-end clean-up the
// drone targets and combat events. With a thousand sessions the 16,000 pawns' lines come from memory, and
// each pass costs the lines it touches: one a pawn, where an unaligned record crossed two in most pawns.
struct alignas(64) MobData {
  // 24 bytes of fields read rarely, ahead of the hit records, so that their flag opens the line of the run.
  std::uint8_t TeamId = 0;
  GDI::Entities::MobViewSkinData Skin;
  PlayerId LastHitterRoomId;
  PlayerId LastHittedRoomId;
  float DiedAt = 0;
  Entity Drone;
  Entities::HitRecords HitRecords;
  float CoverCooldownTimer = 0;  // seconds
  MobStates States;
  GDI::Item ItemInHand;
  Lumora::Utils::Int16Flags DroneTargets;
  PlayerId _id;
  std::uint16_t _health = 0;
  std::uint16_t _armor = 0;
  std::uint8_t _flags = 0;          // 0 IsPerksInited, 2 IsInvisible, 3 IsBot
  std::uint8_t _combatEvents = 0;   // per frame, see the flag accessors
  std::uint8_t _combatEvents2 = 0;  // per frame: 0 IsDeathAvoid, 1 IsMarkedByDrone
  std::uint8_t _tick = 0;
  glm::vec3 Position{0};
  float BodyAngle = 0;  // yaw, degrees
  float HeadAngle = 0;  // pitch, degrees
  MobStats Stats;
  float Zoom = 1;
  Lumora::Utils::StructBuffer::StructArray20<Entity> KillPlayerRecords;
  glm::vec3 _headOffset{0};
  glm::vec3 _fireOffset{0};

  MobData() = default;
  // Lumora::KeyNotFoundException when the mob type has no creature info in the current design data.
  MobData(PlayerId owner, GDI::EntityType mobType, const GDI::Base& stats, GDI::WeaponItem weapon,
          float distanceModifier, bool isBot, bool isStand);

  PlayerId Id() const { return _id; }
  glm::quat Rotation() const;
  glm::quat HeadRotation() const;
  glm::vec3 Up() const;
  glm::vec3 Forward() const;
  glm::vec3 HeadForward() const;

  std::uint16_t Health() const { return _health; }
  void SetHealth(std::uint16_t v) { _health = v < Stats.MaxHealth() ? v : Stats.MaxHealth(); }
  std::uint16_t Armor() const { return _armor; }
  void SetArmor(std::uint16_t v) { _armor = v < Stats.MaxArmor() ? v : Stats.MaxArmor(); }
  // Health first, the rest into armor; each clamped to its maximum.
  std::uint16_t HitPoints() const {  // read for every pawn by each frame's sync: integer steps
    return static_cast<std::uint16_t>(std::min(static_cast<unsigned>(_health) + _armor, 65535u));
  }
  void SetHitPoints(std::uint16_t value);
  bool IsDead() const { return _health == 0; }
  void DecreaseHitPoints(std::uint16_t damage);
  void IncreaseHitPoints(std::uint16_t value);
  void RestoreHealth(std::uint16_t amount);
  void MakeKill(Entity victimPlayer);
  glm::vec3 GetHeadPosition() const;
  glm::vec3 GetFireOrigin() const;

  bool IsPerksInited() const { return (_flags & 1) != 0; }
  void SetIsPerksInited(bool v) { SetBit(_flags, 0, v); }
  bool IsInvisible() const { return (_flags & 4) != 0; }
  void SetIsInvisible(bool v) { SetBit(_flags, 2, v); }
  bool IsBot() const { return (_flags & 8) != 0; }
  void SetIsBot(bool v) { SetBit(_flags, 3, v); }
  void SetIsGetDamage(bool v) { SetBit(_combatEvents, 0, v); }
  bool IsMakeDamage() const { return (_combatEvents & 2) != 0; }
  void SetIsMakeDamage(bool v) { SetBit(_combatEvents, 1, v); }
  void SetIsReloading(bool v) { SetBit(_combatEvents, 2, v); }
  void SetIsRushed(bool v) { SetBit(_combatEvents, 3, v); }
  void SetIsGetHeadshot(bool v) { SetBit(_combatEvents, 4, v); }
  void SetIsMakeHeadshot(bool v) { SetBit(_combatEvents, 5, v); }
  bool IsMakeShot() const { return (_combatEvents & 64) != 0; }
  void SetIsMakeShot(bool v) { SetBit(_combatEvents, 6, v); }
  bool IsMakeKill() const { return (_combatEvents & 128) != 0; }
  void SetIsMakeKill(bool v) { SetBit(_combatEvents, 7, v); }
  bool IsDeathAvoid() const { return (_combatEvents2 & 1) != 0; }
  void SetIsDeathAvoid(bool v) { SetBit(_combatEvents2, 0, v); }
  bool IsMarkedByDrone() const { return (_combatEvents2 & 2) != 0; }
  void SetIsMarkedByDrone(bool v) { SetBit(_combatEvents2, 1, v); }
  void AutoSeekCover() { States.SetIsSeekingCover(true); }
  void ResetCombatEvents() {
    _combatEvents = 0;
    _combatEvents2 = 0;
  }

  std::uint8_t InputTick() const { return _tick; }
  void UpdateTick(std::uint8_t tick) { _tick = tick; }
  // Counts only for client-space pawns (session 0); returns the tick as it now stands.
  std::uint8_t IncrementTick();
  // Not older than the last local change (with wrap-around past 127).
  bool IsActual(std::uint8_t tick) const;

 private:
  static void SetBit(std::uint8_t& b, int bit, bool v) {
    b = v ? static_cast<std::uint8_t>(b | (1u << bit)) : static_cast<std::uint8_t>(b & ~(1u << bit));
  }
};

// A field put before or inside the per-frame run would cost every pass a second line per pawn.
static_assert((offsetof(MobData, HitRecords) + offsetof(HitRecords, HasHits)) / 64 ==
                  (offsetof(MobData, Stats) + offsetof(MobStats, _activeDefenceConsumable)) / 64,
              "the pawn record's per-frame fields no longer lie in one cache line");

// The host's wide gather reads the sync's run, States to the perks, in three 16-byte loads and the perk
// and the defence consumable as one pair.
static_assert(offsetof(MobStats, _activeDefenceConsumable) == offsetof(MobStats, _activePerk) + 1 &&
                  offsetof(MobData, Stats) + offsetof(MobStats, _activeDefenceConsumable) + 1 -
                          offsetof(MobData, States) <=
                      48,
              "the host sync's fields of the pawn record no longer lie together");

// [SECTION] Physics link

// The engine character controller of a physics-moved pawn, held weakly by id (dormant in this program).
struct PhysicsMovementComponent {
  std::int32_t _characterController = 0;  // 0: none
  std::int32_t CharacterController() const { return _characterController; }
  void SetCharacterController(std::int32_t id) { _characterController = id; }
};

}  // namespace Korvane::Battle::Entities
