// Weapon design data: the weapon item class with its body and module upgrade tables, the module
// percentages, and the weapons section with its per-tier temporary-weapon data and power-score scales.
// Read-only design data used on the main thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/buff_level.h"
#include "gamedata/game_modes.h"
#include "gamedata/gd_info.h"
#include "gamedata/owned_items.h"
#include "gamedata/price.h"
#include "gamedata/value_records.h"
#include "gamedata/weapon_stats.h"
#include "platform/animation_curve.h"

namespace Korvane::GDI {

// [SECTION] Upgrade tables

// One row of an upgrade table. Row 0 stands for "not yet upgraded" and stays zero.
struct UpgradeLevelInfo {
  std::uint8_t AccessLock = 0;    // player level (or rank, for rank weapons) needed for this row
  std::uint8_t BodyLock = 0;      // module table: body level needed to reach this module level
  Loot::Price Price;              // price of reaching this row
  std::uint16_t Damage = 0;       // hit points
  std::uint16_t BulletSpeed = 0;  // m/s
  std::int16_t UseTime = 0;       // ms per shot
  std::int16_t BoltTime = 0;      // ms of bolt action
  std::uint8_t Capacity = 0;      // rounds per magazine
  std::int16_t ReloadTime = 0;    // ms
  std::uint8_t ZoomMax = 0;
  std::uint8_t RecoilDecrease = 0;  // percent
  std::int8_t Shake = 0;            // mm per 10 m

  // Sums of the stat fields (wrapping at each width); AccessLock, BodyLock and Price zero.
  friend UpgradeLevelInfo operator+(const UpgradeLevelInfo& a, const UpgradeLevelInfo& b);
  friend bool operator==(const UpgradeLevelInfo&, const UpgradeLevelInfo&) = default;

  static void Describe(Platform::ClassBuilder<UpgradeLevelInfo>& c);
};

// How strongly each module's table row counts, in signed percent.
struct ModulePercents {
  struct TriggerPercents {
    std::int8_t Price = 0;
    std::int8_t Damage = 0;
    std::int8_t BulletSpeed = 0;
    std::int8_t UseTime = 0;
    static void Describe(Platform::ClassBuilder<TriggerPercents>& c);
  };
  struct ScopePercents {
    std::int8_t Price = 0;
    std::int8_t ZoomMax = 0;
    static void Describe(Platform::ClassBuilder<ScopePercents>& c);
  };
  struct StockPercents {
    std::int8_t Price = 0;
    std::int8_t RecoilDecrease = 0;
    std::int8_t Shake = 0;
    static void Describe(Platform::ClassBuilder<StockPercents>& c);
  };
  struct MagazinePercents {
    std::int8_t Price = 0;
    std::int8_t Capacity = 0;
    static void Describe(Platform::ClassBuilder<MagazinePercents>& c);
  };
  struct BarrelPercents {
    std::int8_t Price = 0;
    std::int8_t Damage = 0;
    std::int8_t BulletSpeed = 0;
    static void Describe(Platform::ClassBuilder<BarrelPercents>& c);
  };

  TriggerPercents Trigger;
  ScopePercents Scope;
  StockPercents Stock;
  MagazinePercents Magazine;
  BarrelPercents Barrel;

  // Body: 1; the other modules: their Price ÷ 100. Any other value: ArgumentOutOfRangeException "module".
  float GetPricePercentSingle(EWeaponModule module) const;

  static void Describe(Platform::ClassBuilder<ModulePercents>& c);
};

// [SECTION] Weapon item

class ShootTypeInfo : public UsableTypeInfo {
 public:
  std::string Name;  // display name (hides TypeInfo::Name(); reach that through a TypeInfo reference)
  bool DontShowInArsenal = false;
  bool NotUbgradable = false;
  bool IsTempWeapon = false;
  bool AccessByRank = false;
  std::uint8_t Tier = 0;  // 1-based, for temporary and rank weapons
  ERarity Rarity = ERarity::Common;
  std::uint8_t K_ZoomMin = 2;
  Platform::AnimationCurve SprayX;  // mm per 10 m
  Platform::AnimationCurve SprayY;
  std::uint16_t TakeOutTime = 500;      // ms
  Platform::AnimationCurve Dispersion;  // mm per 10 m
  float K_NotInAimDispersion = 5;
  float K_WindSail = 0.2f;
  float K_DamageDecrease = 1;
  std::uint16_t DispersionFadeTime = 100;  // ms
  std::uint8_t DispersionShootCup = 5;
  float CrosshairAnimCoef = 5;
  float ShakePeriaod = 1;  // seconds
  bool IsSwappableMagazin = true;
  std::uint16_t MaxRangeAddition = 100;                          // m
  std::uint16_t ShootRangeAngle = 30;                            // degrees
  float ShootRangeNear = 1;                                      // m
  float ShootRangeFar = 20;                                      // m
  Vector2Record Recoil{10, 50};                                  // mm per 10 m
  float RecoilDeviation = 10;                                    // mm per 10 m
  float VisualRecoilTime = 0.5f;                                 // seconds
  Vector3Record VisualRecoilTranslation{0.015f, 0.015f, -0.1f};  // m
  float VisualRecoilRotation = 15;                               // degrees
  float VisualRecoilCameraRotation = 15;                         // degrees
  EntityType Perk1{0x7000};
  Perks::BuffLevel Perk1Level = Perks::BuffLevel::BaseLevel;
  EntityType Perk2{0x7000};
  Perks::BuffLevel Perk2Level = Perks::BuffLevel::BaseLevel;
  std::vector<UpgradeLevelInfo> BodyLevels;    // indexed by body level
  std::vector<UpgradeLevelInfo> ModuleLevels;  // indexed by module level, shared by the five modules
  std::vector<EntityType> ScopeUpgrades = std::vector<EntityType>(7);
  std::vector<EntityType> BipodUpgrades = std::vector<EntityType>(7);
  std::vector<EntityType> SuppressorUpgrades = std::vector<EntityType>(7);
  std::vector<EntityType> MagazinesUpgrades = std::vector<EntityType>(7);

  // Row 1 of the body table (the purchase row); fewer than two rows: IndexOutOfRangeException.
  std::uint8_t AccessLock() const;
  Loot::Price Price() const;
  bool IsBolt() const;

  // Shots per minute from UseTime, truncated (0 for a UseTime of 0). The setter refuses 0
  // (ArgumentOutOfRangeException "value").
  std::uint16_t RateOfFire() const;
  void SetRateOfFire(std::uint16_t value);

  // Rows − 1 of the body table (Body) or the module table (other modules); 0 for an empty table.
  // Levels are stored in 4 bits, so a table holds at most 16 rows (levels 0 to 15).
  static constexpr std::size_t MaxUpgradeRows = 16;
  std::uint8_t GetMaxModuleLevel(EWeaponModule module) const;
  const std::vector<UpgradeLevelInfo>& TableOf(EWeaponModule module) const {
    return module == EWeaponModule::Body ? BodyLevels : ModuleLevels;
  }

  // Up to two (perk, level) pairs, skipping a None perk or an Off level. Reset does not restart it.
  class PerksEnumerator {
   public:
    PerksEnumerator(std::pair<EntityType, Perks::BuffLevel> first,
                    std::pair<EntityType, Perks::BuffLevel> second)
        : _pairs{first, second} {}
    bool MoveNext();
    const std::pair<EntityType, Perks::BuffLevel>& Current() const { return _pairs[_current]; }
    void Reset() {}

   private:
    std::array<std::pair<EntityType, Perks::BuffLevel>, 2> _pairs;
    int _step = 0;
    std::size_t _current = 0;
  };
  PerksEnumerator GetPerks() const { return PerksEnumerator({Perk1, Perk1Level}, {Perk2, Perk2Level}); }

  // Authoring tool: Name from the asset name; each table gets one row if empty; row 0 cleared.
  void OnValidate() override;

  static void Describe(Platform::ClassBuilder<ShootTypeInfo>& c);
};

// [SECTION] Weapons section

class WeaponsGdInfoSection : public GdInfoSection {
 public:
  // One entry per weapon tier (index = tier).
  class PerTierData : public Platform::Object {
   public:
    std::uint8_t UseMin = 10;  // lowest use count drawn for a temporary weapon of this tier
    std::uint8_t UseMax = 10;  // highest use count drawn
    std::vector<EntityType> TemporaryWeapons;
    std::int32_t UsesLeftToAbleProlong = 0;  // uses left at or under which the weapon may be prolonged
    Loot::Price ProlongPrice;                // base price of one prolongation
    std::int32_t MaxProlongCount = 0;
    float KProlongPrice = 0;  // price growth per prolongation already made (applied by the profile)

    // Uniform in [UseMin, UseMax] from the shared random source.
    std::int32_t GetRandomUseCount() const;
    // A uniformly chosen temporary weapon; None (and a logged error) when the tier has none.
    EntityType GetRandomWeapon() const;
    // The element at index clamped to the array; None (and a logged error) when empty.
    EntityType GetTempWeapon(std::int32_t index) const;

    static void Describe(Platform::ClassBuilder<PerTierData>& c);
  };

  ModulePercents ModulesPercents;
  std::unique_ptr<Weapons::WeaponMainStatsCoeffs> WeaponMainStatsCoeffs =
      std::make_unique<Weapons::WeaponMainStatsCoeffs>();
  std::vector<std::unique_ptr<PerTierData>> TempWeaponsPerTier = std::vector<std::unique_ptr<PerTierData>>(7);
  std::int32_t BestPower = 4295;
  std::int32_t BestDamage = 300;
  std::int32_t BestMaxZoom = 24;
  std::int32_t BestOptimalRange = 550;
  std::int32_t BestStability = 90;
  std::int32_t BestMagazineSize = 5;
  std::int32_t BestRateOfFire = 120;
  float KPowerDamage = 0.35f;
  float KPowerMaxZoom = 0.15f;
  float KPowerOptimalRange = 0.2f;
  float KPowerStability = 0.1f;
  float KPowerMagazineSize = 0.5f;
  float KPowerRateOfFire = 0.15f;

  // 0-based tier: temporary and rank weapons max(Tier − 1, 0), others AccessLock ÷ 15. An item that is
  // not a ShootTypeInfo: std::bad_cast.
  static std::uint8_t GetWeaponTier(const TypeInfo& item);

  // Refuses the whole design data (Lumora::InvalidOperationException) when a weapon's body or module
  // table has more than MaxUpgradeRows rows, then builds the index as every section does.
  void InitSection(GDInfo& info) override;

  static void Describe(Platform::ClassBuilder<WeaponsGdInfoSection>& c);
};

// Registers the enumerations the weapon data uses (idempotent).
void RegisterWeaponEnums();

}  // namespace Korvane::GDI
