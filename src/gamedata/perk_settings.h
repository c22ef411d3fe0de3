// Perk settings: the perk kinds, trigger conditions, timers and per-stat parameters, the settings base
// class and every active and passive perk settings class with its per-level lookups. Read-only design
// data used on the main thread; the battle's perk systems read these numbers.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/buff_level.h"
#include "gamedata/gd_info.h"
#include "gamedata/stats_accum.h"

namespace Korvane::GDI::Perks {

// [SECTION] Enumerations

// What a perk does; each settings item carries one.
enum class BuffKind : std::uint8_t {
  None = 0,
  Active_HoldBreath = 1,
  Active_DeadlyShot = 2,
  Active_Concentration = 3,
  Active_BattleRage = 4,
  Active_Chameleon = 5,
  Medkit = 8,
  ExplosiveAmmo = 10,
  Drones = 11,
  Pass_HealthBoost = 16,
  Pass_Endurance = 17,
  Pass_Adaptation = 18,
  Pass_StunShot = 19,
  Pass_Reflexes = 20,
  Pass_UraniumBullets = 21,
  Pass_Evade = 22,
  Pass_AddMedkits = 23,
  Pass_TacticalPockets = 25,
  Pass_Stimulator = 26,
  Pass_FraudDeath = 28,
  Pass_Runner = 29,
  Pass_ReloadBoost = 30,
  Pass_HPRegen = 31,
  Pass_ArmorRegen = 32,
  Pass_HeadBonusDamage = 33
};

// Member name of a kind, or its decimal number for values without a member.
std::string BuffKindName(BuffKind kind);

namespace Conditional {
// When a perk acts.
enum class Condition : std::uint8_t {
  Permanent = 0,
  GetHeadshot = 1,
  MakeHeadshot = 2,
  GetDamage = 3,
  MakeDamage = 4,
  Reload = 5,
  Rush = 6,
  LowHP = 7,
  ManualActivate = 16
};
}  // namespace Conditional

// The cooldown groups, matching the five common cooldowns of the perks section.
enum class BuffCDGroup : std::uint8_t {
  Active = 0,
  Consumable = 1,
  Passive1 = 2,
  Passive2 = 3,
  Passive3 = 4
};

// [SECTION] Timers and parameters

// Seconds, each at least 0.
struct BuffTimer {
  float ActiveTime = 0;    // how long the effect lasts
  float RollBackTime = 0;  // how long it takes to wear off
  float CooldownTime = 0;  // how long before it can be used again

  friend bool operator==(const BuffTimer&, const BuffTimer&) = default;
  static void Describe(Platform::ClassBuilder<BuffTimer>& c);
};

struct BuffTimers {
  BuffTimer BaseLevel;
  BuffTimer Level1;
  BuffTimer Level2;
  BuffTimer Level3;
  BuffTimer Level4;
  BuffTimer Level5;

  // BaseLevel … Level5 their own timer; Off and every value above Level5 the BaseLevel timer.
  const BuffTimer& GetTimers(BuffLevel level) const;

  static void Describe(Platform::ClassBuilder<BuffTimers>& c);
};

// A percentage per level for one stat: element 0 for BaseLevel, 1 for Level1 and so on.
struct BuffParam {
  MobStatType Parameter = MobStatType::Health;
  std::vector<std::int16_t> ValuesPerLevel;

  // Element (level − 1); 0 for Off and when the array is too short.
  std::int16_t GetValue(BuffLevel level) const;

  static void Describe(Platform::ClassBuilder<BuffParam>& c);
};

// [SECTION] Settings base

// Base of every perk and consumable settings class.
class BuffSettings : public TypeInfo {
 public:
  BuffKind Kind = BuffKind::None;
  Conditional::Condition Condition = Conditional::Condition::Permanent;
  BuffTimers Timers;

  // The values describing the perk at a level, for its description text (floats for times, bytes for
  // percentages and counts, or a coefficients object). Empty in the base. Never fails on the level.
  virtual std::vector<std::any> GetCharacteristic(BuffLevel level) const;

  const BuffTimer& GetTimers(BuffLevel level) const { return Timers.GetTimers(level); }

  // False for nullptr; true for the same item or one of the same Kind.
  bool Equals(const BuffSettings* other) const;

  static void Describe(Platform::ClassBuilder<BuffSettings>& c);

 protected:
  // Levels above Level5 read as Level5 (GetCharacteristic).
  static BuffLevel CapLevel(BuffLevel level);
};

namespace Detail {
// 0 for Off, 1-6 for BaseLevel … Level5; throws ArgumentOutOfRangeException for values above Level5,
// naming "level" with the value when namedLevel is set.
int LevelSlot(BuffLevel level, bool namedLevel);
}  // namespace Detail

}  // namespace Korvane::GDI::Perks

// [SECTION] Active perks

namespace Korvane::GDI::Perks::Active {

// Active perks are triggered by the player.
class ActivePerkSettings : public BuffSettings {
 public:
  void OnValidate() override;
  static void Describe(Platform::ClassBuilder<ActivePerkSettings>& c);
};

class BattleRagePerkSettings : public ActivePerkSettings {
 public:
  std::vector<std::any> GetCharacteristic(BuffLevel level) const override;
  void OnValidate() override;
  static void Describe(Platform::ClassBuilder<BattleRagePerkSettings>& c);
};

// Transparencies are description values only (unit KByte).
class ChameleonPerkSettings : public ActivePerkSettings {
 public:
  float BaseTransparency = 0;
  float Level1Transparency = 0;
  float Level2Transparency = 0;
  float Level3Transparency = 0;
  float Level4Transparency = 0;
  float Level5Transparency = 0;

  // Off: 0; above Level5: ArgumentOutOfRangeException.
  float GetTransparency(BuffLevel level) const;
  std::vector<std::any> GetCharacteristic(BuffLevel level) const override;
  void OnValidate() override;
  static void Describe(Platform::ClassBuilder<ChameleonPerkSettings>& c);
};

class ConcentrationPerkSettings : public ActivePerkSettings {
 public:
  class ConcentrationCoeffs : public Platform::Object {
   public:
    float SlowMoMult = 0;  // slow-motion time multiplier, unit KByte
    static void Describe(Platform::ClassBuilder<ConcentrationCoeffs>& c);
  };

  std::unique_ptr<ConcentrationCoeffs> BaseLevel;
  std::unique_ptr<ConcentrationCoeffs> Level1;
  std::unique_ptr<ConcentrationCoeffs> Level2;
  std::unique_ptr<ConcentrationCoeffs> Level3;
  std::unique_ptr<ConcentrationCoeffs> Level4;
  std::unique_ptr<ConcentrationCoeffs> Level5;

  // Off: nullptr; above Level5: ArgumentOutOfRangeException. nullptr too when the level has no object.
  const ConcentrationCoeffs* GetParams(BuffLevel level) const;
  // [the coefficients object of the level] (a const ConcentrationCoeffs*, nullptr for Off).
  std::vector<std::any> GetCharacteristic(BuffLevel level) const override;
  void OnValidate() override;
  static void Describe(Platform::ClassBuilder<ConcentrationPerkSettings>& c);
};

class HoldBreathPerkSettings : public ActivePerkSettings {
 public:
  // Percent × 100 units; packed in field order as the active perk's 32-bit parameter.
  class HoldBreathCoeffs : public Platform::Object {
   public:
    std::int8_t HoldCoeff = 0;
    std::int8_t HoldRollbackCoeff = 0;
    std::int8_t HoldWeaponCoeff = 0;
    std::int8_t HoldWeaponRollbackCoeff = 0;
    static void Describe(Platform::ClassBuilder<HoldBreathCoeffs>& c);
  };

  std::unique_ptr<HoldBreathCoeffs> BaseLevel;
  std::unique_ptr<HoldBreathCoeffs> Level1;
  std::unique_ptr<HoldBreathCoeffs> Level2;
  std::unique_ptr<HoldBreathCoeffs> Level3;
  std::unique_ptr<HoldBreathCoeffs> Level4;
  std::unique_ptr<HoldBreathCoeffs> Level5;

  const HoldBreathCoeffs* GetParams(BuffLevel level) const;
  void OnValidate() override;
  static void Describe(Platform::ClassBuilder<HoldBreathPerkSettings>& c);
};

class KillerShotPerkSettings : public ActivePerkSettings {
 public:
  float BaseDamageMultiplier = 0;  // unit KByte
  float Level1DamageMultiplier = 0;
  float Level2DamageMultiplier = 0;
  float Level3DamageMultiplier = 0;
  float Level4DamageMultiplier = 0;
  float Level5DamageMultiplier = 0;

  float GetDamageMultiplier(BuffLevel level) const;
  std::vector<std::any> GetCharacteristic(BuffLevel level) const override;
  void OnValidate() override;
  static void Describe(Platform::ClassBuilder<KillerShotPerkSettings>& c);
};

}  // namespace Korvane::GDI::Perks::Active

// [SECTION] Passive perks

namespace Korvane::GDI::Perks::Passive {

// Passive perks act by themselves. Every class below answers GetSettings: Off gives zero, a value above
// Level5 an ArgumentOutOfRangeException naming "level" with the value.
class PassivePerkSettings : public BuffSettings {
 public:
  static void Describe(Platform::ClassBuilder<PassivePerkSettings>& c);
};

// Percent per level.
class PercentPerkSettings : public PassivePerkSettings {
 public:
  std::uint8_t BaseLevel = 10;
  std::uint8_t Level1 = 20;
  std::uint8_t Level2 = 30;
  std::uint8_t Level3 = 40;
  std::uint8_t Level4 = 50;
  std::uint8_t Level5 = 60;

  std::uint8_t GetSettings(BuffLevel level) const;
  std::vector<std::any> GetCharacteristic(BuffLevel level) const override;
  static void Describe(Platform::ClassBuilder<PercentPerkSettings>& c);
};

class MultiplierPerkSettings : public PassivePerkSettings {
 public:
  float BaseLevel = 1.0f;
  float Level1 = 1.5f;
  float Level2 = 2.0f;
  float Level3 = 2.5f;
  float Level4 = 3.0f;
  float Level5 = 3.5f;

  float GetSettings(BuffLevel level) const;
  std::vector<std::any> GetCharacteristic(BuffLevel level) const override;
  static void Describe(Platform::ClassBuilder<MultiplierPerkSettings>& c);
};

// Percent by which a consumable improves.
class ImproveConsumablePerkSettings : public PassivePerkSettings {
 public:
  std::uint8_t BaseLevel = 10;
  std::uint8_t Level1 = 20;
  std::uint8_t Level2 = 30;
  std::uint8_t Level3 = 40;
  std::uint8_t Level4 = 50;
  std::uint8_t Level5 = 60;

  std::uint8_t GetSettings(BuffLevel level) const;
  std::vector<std::any> GetCharacteristic(BuffLevel level) const override;
  void OnValidate() override;
  static void Describe(Platform::ClassBuilder<ImproveConsumablePerkSettings>& c);
};

// Count of consumables taken into the battle.
class MoreConsumablesPerkSettings : public PassivePerkSettings {
 public:
  std::uint8_t BaseLevel = 1;
  std::uint8_t Level1 = 2;
  std::uint8_t Level2 = 3;
  std::uint8_t Level3 = 4;
  std::uint8_t Level4 = 5;
  std::uint8_t Level5 = 6;

  std::uint8_t GetSettings(BuffLevel level) const;
  std::vector<std::any> GetCharacteristic(BuffLevel level) const override;
  void OnValidate() override;
  static void Describe(Platform::ClassBuilder<MoreConsumablesPerkSettings>& c);
};

class FraudDeathPerkSettings : public PassivePerkSettings {
 public:
  struct Params {
    std::uint8_t ActivateChance = 0;  // percent chance to survive a deadly hit
    std::uint8_t HealthLeft = 0;      // percent of maximum health kept

    // [ActivateChance, HealthLeft] as bytes.
    std::vector<std::any> AsObjectArray() const;
    friend bool operator==(const Params&, const Params&) = default;
    static void Describe(Platform::ClassBuilder<Params>& c);
  };

  Params BaseLevel{5, 5};
  Params Level1{10, 5};
  Params Level2{15, 5};
  Params Level3{20, 5};
  Params Level4{25, 5};
  Params Level5{30, 5};

  Params GetSettings(BuffLevel level) const;
  std::vector<std::any> GetCharacteristic(BuffLevel level) const override;
  static void Describe(Platform::ClassBuilder<FraudDeathPerkSettings>& c);
};

class StunShotPerkSettings : public PassivePerkSettings {
 public:
  struct Params {
    std::uint8_t ActivateChance = 0;  // percent chance per hit
    std::uint8_t StunTime = 0;        // seconds

    // [StunTime, ActivateChance] as bytes (the stun time first).
    std::vector<std::any> AsObjectArray() const;
    friend bool operator==(const Params&, const Params&) = default;
    static void Describe(Platform::ClassBuilder<Params>& c);
  };

  Params BaseLevel{50, 5};
  Params Level1{50, 5};
  Params Level2{50, 5};
  Params Level3{50, 5};
  Params Level4{50, 5};
  Params Level5{50, 5};

  Params GetSettings(BuffLevel level) const;
  std::vector<std::any> GetCharacteristic(BuffLevel level) const override;
  static void Describe(Platform::ClassBuilder<StunShotPerkSettings>& c);
};

}  // namespace Korvane::GDI::Perks::Passive

namespace Korvane::GDI::Perks {
// Registers the enumerations of this file and BuffLevel (idempotent).
void RegisterPerkEnums();
}  // namespace Korvane::GDI::Perks
