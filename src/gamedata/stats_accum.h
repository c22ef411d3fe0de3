// Stat accumulation: the base and final stat records, the per-stat percentages, the stat kinds and the
// accumulator that applies the percentages once. Plain values owned by their holder (one per battle
// player, or a throw-away one for a weapon card); no sharing, no locks.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "gamedata/buff_level.h"

namespace Korvane::GDI {

namespace Perks {
struct BuffParam;
}

// Final or base stats.
struct Base {
  std::uint16_t Health = 0;
  std::uint16_t Armor = 0;
  float ActivePerkCooldownMult = 0;
  float CharacterShake = 0;
  std::uint8_t MoveCooldown = 0;
  std::uint8_t CoverCooldown = 0;
  std::uint16_t UseTime = 0;   // ms per shot
  std::uint16_t BoltTime = 0;  // ms
  std::uint16_t BulletSpeed = 0;
  std::uint16_t ReloadTime = 0;  // ms
  std::uint8_t MagazineCapacity = 0;
  float MaxZoom = 0;
  std::uint8_t RecoilDecrease = 0;  // percent
  std::uint16_t Damage = 0;
  std::uint8_t PiercingBulletDamage = 0;
  std::uint8_t MoveDamageEvade = 0;
  std::uint8_t DeathAvoidChance = 0;
  float WeaponShake = 0;

  // Shots per minute from UseTime + BoltTime, rounded half to even; 0 when both are 0 (no defined rate).
  std::uint16_t RateOfFire() const;

  friend bool operator==(const Base&, const Base&) = default;
};

// Signed percentages per stat (note: UseTime comes before BoltTime here, unlike Base).
struct Percents {
  std::int16_t Health = 0;
  std::int16_t Armor = 0;
  std::int16_t ActivePerkCooldownMult = 0;
  std::int16_t CharacterShake = 0;
  std::int16_t MoveCooldown = 0;
  std::int16_t CoverCooldown = 0;
  std::int16_t UseTime = 0;
  std::int16_t BulletSpeed = 0;
  std::int16_t BoltTime = 0;
  std::int16_t ReloadTime = 0;
  std::int16_t MagazineCapacity = 0;
  std::int16_t MaxZoom = 0;
  std::int16_t RecoilDecrease = 0;
  std::int16_t Damage = 0;
  std::int16_t PiercingBulletDamage = 0;
  std::int16_t MoveDamageEvade = 0;
  std::int16_t DeathAvoidChance = 0;
  std::int16_t WeaponShake = 0;

  friend bool operator==(const Percents&, const Percents&) = default;
};

// Each names the Percents field of the same name (ActivePerkCooldown: ActivePerkCooldownMult); the two
// _NE kinds have no field.
enum class MobStatType : std::int32_t {
  Health = 0,
  Armor = 1,
  CharacterShake = 2,
  WeaponShake = 3,
  Damage = 4,
  MoveCooldown = 5,
  MoveSpeed_NE = 6,
  ReloadTime = 7,
  CoverCooldown = 8,
  ActivePerkCooldown = 9,
  ConsumablesCooldown_NE = 10,
  BulletSpeed = 11,
  BoltTime = 12,
  MagazineCapacity = 13,
  MaxZoom = 14,
  RecoilDecrease = 15,
  MoveDamageEvade = 16,
  DeathAvoidChance = 17,
  PiercingBulletDamage = 18
};

// Base values plus percentages; a fresh accumulator is all zero.
class StatsAccum {
 public:
  Base BaseStats;
  GDI::Percents Percents;

  // One row of the walk: a field's base value and percentage beside the same field upgraded.
  struct Row {
    std::string_view Name;
    float BaseValue = 0;
    std::int16_t Percent = 0;
    float UpgradedValue = 0;
  };
  static constexpr int RowCount = 18;

  // Walks the 18 rows of the accumulator as it was when the walk was made (upgraded once, on a copy).
  // Reset is not supported (NotSupportedException).
  class Enumerator {
   public:
    explicit Enumerator(const StatsAccum& accum);
    bool MoveNext() { return ++_index < RowCount; }
    const Row& Current() const;
    [[noreturn]] void Reset();

   private:
    std::array<Row, RowCount> _rows;
    int _index = -1;
  };

  // Adds value to the stat's percentage (16-bit, wrapping). MoveSpeed_NE, ConsumablesCooldown_NE and any
  // value outside the enumeration: Lumora::ArgumentOutOfRangeException naming "stat".
  void AddPercent(MobStatType stat, std::int16_t value);
  void AddPercent(MobStatType stat, const std::vector<std::int16_t>& values);

  // Adds (or takes away) each parameter's percentage at the level, in order.
  void ApplyBuffParams(const std::vector<Perks::BuffParam>& params, Perks::BuffLevel level);
  void DiscardBuffParams(const std::vector<Perks::BuffParam>& params, Perks::BuffLevel level);

  // value × (1 + percent × 0.01), single precision; the integer forms round half to even and clamp.
  static float CalcStat(float value, std::int16_t percent);
  static std::uint16_t CalcStat(std::uint16_t value, std::int16_t percent);
  static std::uint8_t CalcStat(std::uint8_t value, std::int16_t percent);

  Base GetUpgradedStats() const;

  Enumerator GetEnumerator() const { return Enumerator(*this); }

  friend bool operator==(const StatsAccum&, const StatsAccum&) = default;
};

// Registers MobStatType in the enumeration catalogue (idempotent).
void RegisterStatEnums();

}  // namespace Korvane::GDI
