// Weapon design data: stored fields, the purchase-row properties, module levels, perks, per-tier
// temporary weapons and the weapon tier. Main thread.
#include "gamedata/weapon_info.h"

#include <mutex>
#include <typeinfo>

#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "gamedata/perk_settings.h"

namespace Korvane::GDI {

using Lumora::Utils::Logger::Debug;

// [SECTION] Upgrade tables

UpgradeLevelInfo operator+(const UpgradeLevelInfo& a, const UpgradeLevelInfo& b) {
  // A stat field added to the struct needs its own line below, since whatever is not summed here
  // keeps its member default in the result.
  UpgradeLevelInfo r;
  // The operands are promoted to int and the cast cuts the sum back to the field's width: 65000 +
  // 1000 is 66000 and is stored as 464.
  r.Damage = static_cast<std::uint16_t>(a.Damage + b.Damage);
  r.BulletSpeed = static_cast<std::uint16_t>(a.BulletSpeed + b.BulletSpeed);
  r.UseTime = static_cast<std::int16_t>(a.UseTime + b.UseTime);
  r.BoltTime = static_cast<std::int16_t>(a.BoltTime + b.BoltTime);
  r.Capacity = static_cast<std::uint8_t>(a.Capacity + b.Capacity);
  r.ReloadTime = static_cast<std::int16_t>(a.ReloadTime + b.ReloadTime);
  r.ZoomMax = static_cast<std::uint8_t>(a.ZoomMax + b.ZoomMax);
  r.RecoilDecrease = static_cast<std::uint8_t>(a.RecoilDecrease + b.RecoilDecrease);
  r.Shake = static_cast<std::int8_t>(a.Shake + b.Shake);
  return r;
}

// Each field's name is a string written apart from its member pointer, so renaming a C++ member
// leaves the described name as it was.
void UpgradeLevelInfo::Describe(Platform::ClassBuilder<UpgradeLevelInfo>& c) {
  using T = UpgradeLevelInfo;
  c.Name("Korvane.GDI.UpgradeLevelInfo")
      .Field("AccessLock", &T::AccessLock)
      .Field("BodyLock", &T::BodyLock)
      .Field("Price", &T::Price)
      .Field("Damage", &T::Damage)
      .Field("BulletSpeed", &T::BulletSpeed)
      .Field("UseTime", &T::UseTime)
      .Field("BoltTime", &T::BoltTime)
      .Field("Capacity", &T::Capacity)
      .Field("ReloadTime", &T::ReloadTime)
      .Field("ZoomMax", &T::ZoomMax)
      .Field("RecoilDecrease", &T::RecoilDecrease)
      .Field("Shake", &T::Shake);
}

void ModulePercents::TriggerPercents::Describe(Platform::ClassBuilder<TriggerPercents>& c) {
  using T = TriggerPercents;
  // The described name drops the Percents suffix of the C++ type and joins outer and nested type
  // with a plus sign, so it cannot be derived from the type's own name.
  c.Name("Korvane.GDI.ModulePercents+Trigger")
      .Field("Price", &T::Price)
      .Field("Damage", &T::Damage)
      .Field("BulletSpeed", &T::BulletSpeed)
      .Field("UseTime", &T::UseTime);
}
void ModulePercents::ScopePercents::Describe(Platform::ClassBuilder<ScopePercents>& c) {
  c.Name("Korvane.GDI.ModulePercents+Scope")
      .Field("Price", &ScopePercents::Price)
      .Field("ZoomMax", &ScopePercents::ZoomMax);
}
void ModulePercents::StockPercents::Describe(Platform::ClassBuilder<StockPercents>& c) {
  c.Name("Korvane.GDI.ModulePercents+Stock")
      .Field("Price", &StockPercents::Price)
      .Field("RecoilDecrease", &StockPercents::RecoilDecrease)
      .Field("Shake", &StockPercents::Shake);
}
void ModulePercents::MagazinePercents::Describe(Platform::ClassBuilder<MagazinePercents>& c) {
  c.Name("Korvane.GDI.ModulePercents+Magazine")
      .Field("Price", &MagazinePercents::Price)
      .Field("Capacity", &MagazinePercents::Capacity);
}
void ModulePercents::BarrelPercents::Describe(Platform::ClassBuilder<BarrelPercents>& c) {
  c.Name("Korvane.GDI.ModulePercents+Barrel")
      .Field("Price", &BarrelPercents::Price)
      .Field("Damage", &BarrelPercents::Damage)
      .Field("BulletSpeed", &BarrelPercents::BulletSpeed);
}

// The stored percents are signed and are not clamped, so the factor can be negative: a Price of
// -20 gives -0.2, and the price calculation that uses it has to cope with that.
float ModulePercents::GetPricePercentSingle(EWeaponModule module) const {
  switch (module) {
    case EWeaponModule::Body:
      return 1.0f;
    case EWeaponModule::Scope:
      // Converting to float before dividing keeps the fraction; in whole numbers 30 / 100 would be
      // 0 instead of 0.3.
      return static_cast<float>(Scope.Price) / 100.0f;
    case EWeaponModule::Trigger:
      return static_cast<float>(Trigger.Price) / 100.0f;
    case EWeaponModule::Barrel:
      return static_cast<float>(Barrel.Price) / 100.0f;
    case EWeaponModule::Magazine:
      return static_cast<float>(Magazine.Price) / 100.0f;
    case EWeaponModule::Stock:
      return static_cast<float>(Stock.Price) / 100.0f;
  }
  throw Lumora::ArgumentOutOfRangeException("module");
}

void ModulePercents::Describe(Platform::ClassBuilder<ModulePercents>& c) {
  using T = ModulePercents;
  c.Name("Korvane.GDI.ModulePercents")
      .Field("Trigger", &T::Trigger)
      .Field("Scope", &T::Scope)
      .Field("Stock", &T::Stock)
      .Field("Magazine", &T::Magazine)
      .Field("Barrel", &T::Barrel);
}

// [SECTION] Weapon item

namespace {
// AccessLock, Price and IsBolt share this bounds check. The reference points into BodyLevels and
// is valid until that vector changes, so the callers take one field from it at once.
const UpgradeLevelInfo& PurchaseRow(const ShootTypeInfo& info) {
  if (info.BodyLevels.size() < 2) throw Lumora::IndexOutOfRangeException();
  return info.BodyLevels[1];
}
}  // namespace

std::uint8_t ShootTypeInfo::AccessLock() const {
  return PurchaseRow(*this).AccessLock;
}

Loot::Price ShootTypeInfo::Price() const {
  return PurchaseRow(*this).Price;
}

bool ShootTypeInfo::IsBolt() const {
  // The purchase row alone decides this; a BoltTime in later body rows or in the module table has
  // no influence.
  return PurchaseRow(*this).BoltTime > 0;
}

std::uint16_t ShootTypeInfo::RateOfFire() const {
  if (UseTime == 0) return 0;  // no shot period: no rate (the division would be infinite)
  // The fraction is cut off, not rounded: for 120 ms the float product lies just under 500 and
  // gives 499. The largest result, at 1 ms, is 60000 and still fits 16 bits.
  return static_cast<std::uint16_t>(1000.0f / static_cast<float>(UseTime) * 60.0f);
}

// Stores the period in whole milliseconds, so a rate need not read back unchanged: 7 becomes 8571
// ms and reads back as 7, but 500 becomes 120 ms and reads back as 499.
void ShootTypeInfo::SetRateOfFire(std::uint16_t value) {
  if (value == 0) throw Lumora::ArgumentOutOfRangeException("value");
  const float period = 1000.0f / (static_cast<float>(value) / 60.0f);
  UseTime = period >= 65535.0f ? std::uint16_t{65535} : static_cast<std::uint16_t>(period);
}

std::uint8_t ShootTypeInfo::GetMaxModuleLevel(EWeaponModule module) const {
  // TableOf sends every value other than Body to the module table, so an undefined module value is
  // not refused here as it is in GetPricePercentSingle.
  const std::size_t rows = TableOf(module).size();
  // An empty table has no level above 0 (rather than wrapping to 255 and reading past it).
  return rows == 0 ? std::uint8_t{0} : static_cast<std::uint8_t>(rows - 1);
}

// _step counts the pairs already examined and moves on before the test, so a rejected pair is not
// looked at again. With the first perk Off and the second at Level2, the first call passes over
// index 0 and stops at index 1, and the second call returns false.
bool ShootTypeInfo::PerksEnumerator::MoveNext() {
  while (_step < 2) {
    const auto& pair = _pairs[static_cast<std::size_t>(_step++)];
    if (pair.first != EntityType::None && pair.second != Perks::BuffLevel::Off) {
      // Kept apart from _step so that Current() stays on the last accepted pair after the end is
      // reached. Before the first MoveNext, Current() shows the first pair without any filtering.
      _current = static_cast<std::size_t>(_step - 1);
      return true;
    }
  }
  return false;
}

void ShootTypeInfo::OnValidate() {
  UsableTypeInfo::OnValidate();
  // Overwrites the display name on each validation, so a Name set by hand does not survive it.
  Name = name;
  for (auto* table : {&BodyLevels, &ModuleLevels}) {
    // Must come before the write to row 0, because indexing an empty vector is undefined. A body
    // table that was empty ends up with row 0 alone, so the purchase-row properties still throw
    // until a row 1 is added.
    if (table->empty()) table->emplace_back();
    (*table)[0] = UpgradeLevelInfo{};
  }
}

void ShootTypeInfo::Describe(Platform::ClassBuilder<ShootTypeInfo>& c) {
  using T = ShootTypeInfo;
  // Fields inherited from the base classes are not in the list below; UseTime, which RateOfFire
  // reads, is one of them.
  c.Name("Korvane.GDI.ShootTypeInfo").Base<UsableTypeInfo>().DataAsset();
  c.Field("Name", &T::Name)
      .Field("DontShowInArsenal", &T::DontShowInArsenal)
      .Field("NotUbgradable", &T::NotUbgradable)
      .Field("IsTempWeapon", &T::IsTempWeapon)
      .Field("AccessByRank", &T::AccessByRank)
      .Field("Tier", &T::Tier)
      .Field("Rarity", &T::Rarity)
      .Field("K_ZoomMin", &T::K_ZoomMin)
      .Field("SprayX", &T::SprayX)
      .Field("SprayY", &T::SprayY)
      .Field("TakeOutTime", &T::TakeOutTime)
      .Field("Dispersion", &T::Dispersion)
      .Field("K_NotInAimDispersion", &T::K_NotInAimDispersion)
      .Field("K_WindSail", &T::K_WindSail)
      .Field("K_DamageDecrease", &T::K_DamageDecrease)
      .Field("DispersionFadeTime", &T::DispersionFadeTime)
      .Field("DispersionShootCup", &T::DispersionShootCup)
      .Field("CrosshairAnimCoef", &T::CrosshairAnimCoef)
      .Field("ShakePeriaod", &T::ShakePeriaod)
      .Field("IsSwappableMagazin", &T::IsSwappableMagazin)
      .Field("MaxRangeAddition", &T::MaxRangeAddition)
      .Field("ShootRangeAngle", &T::ShootRangeAngle)
      .Field("ShootRangeNear", &T::ShootRangeNear)
      .Field("ShootRangeFar", &T::ShootRangeFar)
      .Field("Recoil", &T::Recoil)
      .Field("RecoilDeviation", &T::RecoilDeviation)
      .Field("VisualRecoilTime", &T::VisualRecoilTime)
      .Field("VisualRecoilTranslation", &T::VisualRecoilTranslation)
      .Field("VisualRecoilRotation", &T::VisualRecoilRotation)
      .Field("VisualRecoilCameraRotation", &T::VisualRecoilCameraRotation)
      .Field("Perk1", &T::Perk1)
      .Field("Perk1Level", &T::Perk1Level)
      .Field("Perk2", &T::Perk2)
      .Field("Perk2Level", &T::Perk2Level)
      .Field("BodyLevels", &T::BodyLevels)
      .Field("ModuleLevels", &T::ModuleLevels)
      .Field("ScopeUpgrades", &T::ScopeUpgrades)
      .Field("BipodUpgrades", &T::BipodUpgrades)
      .Field("SuppressorUpgrades", &T::SuppressorUpgrades)
      .Field("MagazinesUpgrades", &T::MagazinesUpgrades);
}

// [SECTION] Weapons section

std::int32_t WeaponsGdInfoSection::PerTierData::GetRandomUseCount() const {
  // The upper bound of Next is exclusive, so the + 1 makes UseMax reachable: 3 and 5 draw 3, 4 or
  // 5. The addition is done in int, so a UseMax of 255 gives 256 and does not wrap.
  return Lumora::Utils::RandomManager::Next(UseMin, UseMax + 1);
}

EntityType WeaponsGdInfoSection::PerTierData::GetRandomWeapon() const {
  // Tested before drawing, because with a count of 0 there is no valid index to pick.
  if (TemporaryWeapons.empty()) {
    Debug::LogError("[PerTierData] - GetRandomWeapon: Tier has no temporary weapons set up!!!");
    return EntityType::None;
  }
  const auto count = static_cast<std::int32_t>(TemporaryWeapons.size());
  return TemporaryWeapons[static_cast<std::size_t>(Lumora::Utils::RandomManager::Next(count))];
}

EntityType WeaponsGdInfoSection::PerTierData::GetTempWeapon(std::int32_t index) const {
  if (TemporaryWeapons.empty()) {
    Debug::LogError("[PerTierData] - GetRandomWeapon: Tier has no weapons set up!!!");
    return EntityType::None;
  }
  // Made signed before the subtraction so that the comparisons with a possibly negative index are
  // signed too. With two weapons, -3 picks element 0 and 9 picks element 1.
  const auto last = static_cast<std::int32_t>(TemporaryWeapons.size()) - 1;
  const std::int32_t i = index < 0 ? 0 : (index > last ? last : index);
  return TemporaryWeapons[static_cast<std::size_t>(i)];
}

void WeaponsGdInfoSection::PerTierData::Describe(Platform::ClassBuilder<PerTierData>& c) {
  using T = PerTierData;
  c.Name("Korvane.GDI.WeaponsGdInfoSection+PerTierData")
      .Field("UseMin", &T::UseMin)
      .Field("UseMax", &T::UseMax)
      .Field("TemporaryWeapons", &T::TemporaryWeapons)
      .Field("UsesLeftToAbleProlong", &T::UsesLeftToAbleProlong)
      .Field("ProlongPrice", &T::ProlongPrice)
      .Field("MaxProlongCount", &T::MaxProlongCount)
      .Field("KProlongPrice", &T::KProlongPrice);
}

void WeaponsGdInfoSection::InitSection(GDInfo& info) {
  for (const auto& item : _types) {
    // Entries of other item types give null here and are passed over, as the row limit concerns
    // weapon tables.
    const auto* weapon = dynamic_cast<const ShootTypeInfo*>(item.get());
    if (weapon == nullptr) continue;
    for (const auto* table : {&weapon->BodyLevels, &weapon->ModuleLevels}) {
      // Exactly 16 rows pass, as their highest level is 15. This limit also keeps the narrowing
      // cast in GetMaxModuleLevel from losing anything.
      if (table->size() <= ShootTypeInfo::MaxUpgradeRows) continue;
      // refused: a 17th row would price a level 16 that the 4-bit stored level wraps to 0
      throw Lumora::InvalidOperationException(
          "Weapon " + weapon->_id.ToString() + " (" + weapon->_name + ") has an upgrade table of " +
          std::to_string(table->size()) + " rows; at most " + std::to_string(ShootTypeInfo::MaxUpgradeRows) +
          " fit the stored 4-bit level");
    }
  }
  // Comes after the checks, so a refused table leaves by exception before the base class builds
  // anything from the section.
  GdInfoSection::InitSection(info);
}

std::uint8_t WeaponsGdInfoSection::GetWeaponTier(const TypeInfo& item) {
  const auto& weapon = dynamic_cast<const ShootTypeInfo&>(item);
  // Decided before the body table is read, so a temporary or rank weapon has a tier even with
  // fewer than two body rows; for other weapons AccessLock() throws then. The test for 0 keeps
  // Tier - 1 from turning into 255.
  if (weapon.IsTempWeapon || weapon.AccessByRank)
    return weapon.Tier > 0 ? static_cast<std::uint8_t>(weapon.Tier - 1) : std::uint8_t{0};
  // Whole-number division makes bands of 15 levels: locks 0 to 14 give tier 0, 15 to 29 give tier
  // 1 and 30 gives tier 2. The result is not capped to the number of per-tier entries.
  return static_cast<std::uint8_t>(weapon.AccessLock() / 15);
}

void WeaponsGdInfoSection::Describe(Platform::ClassBuilder<WeaponsGdInfoSection>& c) {
  using T = WeaponsGdInfoSection;
  c.Name("Korvane.GDI.WeaponsGdInfoSection").Base<GdInfoSection>().DataAsset();
  c.Field("ModulesPercents", &T::ModulesPercents)
      .Field("WeaponMainStatsCoeffs", &T::WeaponMainStatsCoeffs)
      .Field("TempWeaponsPerTier", &T::TempWeaponsPerTier)
      .Field("BestPower", &T::BestPower)
      .Field("BestDamage", &T::BestDamage)
      .Field("BestMaxZoom", &T::BestMaxZoom)
      .Field("BestOptimalRange", &T::BestOptimalRange)
      .Field("BestStability", &T::BestStability)
      .Field("BestMagazineSize", &T::BestMagazineSize)
      .Field("BestRateOfFire", &T::BestRateOfFire)
      .Field("KPowerDamage", &T::KPowerDamage)
      .Field("KPowerMaxZoom", &T::KPowerMaxZoom)
      .Field("KPowerOptimalRange", &T::KPowerOptimalRange)
      .Field("KPowerStability", &T::KPowerStability)
      .Field("KPowerMagazineSize", &T::KPowerMagazineSize)
      .Field("KPowerRateOfFire", &T::KPowerRateOfFire);
}

void Weapons::WeaponMainStatsCoeffs::Describe(Platform::ClassBuilder<WeaponMainStatsCoeffs>& c) {
  using T = WeaponMainStatsCoeffs;
  // This type belongs to the namespace Weapons and not to a class, hence the dot before its name
  // where nested types have a plus sign.
  c.Name("Korvane.GDI.Weapons.WeaponMainStatsCoeffs")
      .Field("Range", &T::Range)
      .Field("Shake", &T::Shake)
      .Field("Recoil", &T::Recoil)
      .Field("VisualRecoilX", &T::VisualRecoilX)
      .Field("VisualRecoilY", &T::VisualRecoilY)
      .Field("VisualRecoilZ", &T::VisualRecoilZ)
      .Field("Reload", &T::Reload);
}

// Leaves the work to the functions that own the enumerations, so calling it twice is harmless only
// as long as both of those calls can be repeated.
void RegisterWeaponEnums() {
  RegisterGameModeEnums();  // ERarity
  Perks::RegisterBuffLevelEnum();
}

}  // namespace Korvane::GDI
