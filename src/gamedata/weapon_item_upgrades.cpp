// The owned weapon's reads of its upgrade tables: maximum and locked modules, maxing, the upgrade price,
// and the weapon's stat contribution and card stats. Main thread (resolves through the design data).
#include <cmath>
#include <cstdlib>

#include "framework/errors.h"
#include "framework/math_utils.h"
#include "gamedata/owned_items.h"
#include "gamedata/stats_accum.h"
#include "gamedata/weapon_info.h"
#include "gamedata/weapon_stats.h"

namespace Korvane::GDI {

using Lumora::Utils::MathUtils;

namespace {

// Shared gate for methods that cannot work without design data: a weapon with no entry ends in an
// exception naming its type. The returned reference is the object Info() found, not a copy.
const ShootTypeInfo& RequireInfo(const WeaponItem& weapon) {
  const ShootTypeInfo* info = weapon.Info();
  if (!info)
    throw Lumora::NullReferenceException("Weapon " + weapon.Type().ToString() + " is not in the design data");
  return *info;
}

// Turns a level outside the table into an exception instead of an out-of-bounds read. The
// reference points into the table, so it is good only while that table is unchanged.
const UpgradeLevelInfo& Row(const std::vector<UpgradeLevelInfo>& table, std::size_t index) {
  if (index >= table.size()) throw Lumora::IndexOutOfRangeException();
  return table[index];
}

// Saturating float → unsigned 32-bit, truncated toward zero (NaN gives 0).
std::uint32_t TruncateAmount(float x) {
  // Negated so that NaN, which fails every comparison, leaves here together with zero and the
  // negatives.
  if (!(x > 0.0f)) return 0;
  // The limit is 2^32, which a float holds exactly; casting a value at or above it would be
  // undefined.
  if (x >= 4294967296.0f) return 0xFFFFFFFFu;
  return static_cast<std::uint32_t>(x);
}

// Float → int truncated toward zero, held to the int range (NaN gives 0): a zero coefficient in the
// design data gives an infinite ratio.
std::int32_t TruncateInt(float x) {
  if (std::isnan(x)) return 0;
  // As a float this limit becomes 2147483648, so whatever passes below it fits the int.
  if (x >= 2147483647.0f) return 2147483647;
  if (x <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<std::int32_t>(x);
}

// base + (percent × table value) × 0.01 in single precision, rounded half to even.
std::int32_t Upgrade(float base, std::int32_t product) {
  // The product is in hundredths of a unit: base 40 with 50 percent of a table value of 25 gives
  // 1250, then 12.5, and 52.5 rounds to 52.
  return MathUtils::RoundToInt(base + static_cast<float>(product) * 0.01f);
}

}  // namespace

bool WeaponItem::IsTempWeapon() const {
  const ShootTypeInfo* info = Info();
  // A weapon absent from the design data is no error here; the item's own IsTemp() then decides
  // alone.
  return (info && info->IsTempWeapon) || IsTemp();
}

std::uint8_t WeaponItem::GetMaxModuleLevel(EWeaponModule module) const {
  return RequireInfo(*this).GetMaxModuleLevel(module);
}

bool WeaponItem::IsModuleLocked(EWeaponModule module) const {
  if (IsModuleMaxed(module)) return false;
  const ShootTypeInfo& info = RequireInfo(*this);
  const std::size_t next = std::size_t{GetModuleLevel(module)} + 1;
  // A level at or past the module table's end has no next row to be locked by.
  if (next >= info.ModuleLevels.size()) return false;
  // The row being upgraded to sets the condition, not the current one. At module level 3, a
  // BodyLock of 5 in row 4 locks the module at body level 4 and frees it at 5.
  return Data().BodyLevel() < info.ModuleLevels[next].BodyLock;
}

// Edits a local copy and stores it once at the end, so a weapon missing from the design data
// throws before anything changes.
void WeaponItem::MakeMaxed() {
  const ShootTypeInfo& info = RequireInfo(*this);
  WeaponData data = Data();
  data.SetBodyLevel(info.GetMaxModuleLevel(EWeaponModule::Body));
  // Scope's maximum serves all five modules below, whose rows UpdateStats takes from the one
  // ModuleLevels table; the body has its own.
  const std::uint8_t moduleMax = info.GetMaxModuleLevel(EWeaponModule::Scope);
  for (EWeaponModule m : {EWeaponModule::Scope, EWeaponModule::Trigger, EWeaponModule::Barrel,
                          EWeaponModule::Magazine, EWeaponModule::Stock})
    data.SetModuleLevel(m, moduleMax);
  SetData(data);
}

Loot::Price WeaponItem::CalculateUpgradePrice(const GDInfo& gdInfo, EWeaponModule module) const {
  const std::uint8_t level = GetModuleLevel(module);
  // A maxed module has no next row to price, so it costs zero soft money, and the weapons section
  // is not needed.
  if (level >= GetMaxModuleLevel(module)) return Loot::Price(ECurrency::MoneySoft, 0);
  const ShootTypeInfo& info = RequireInfo(*this);
  // A row holds the price of reaching its level, so level 2 pays row 3. A table shorter than the
  // maximum level throws in Row.
  const Loot::Price base = Row(info.TableOf(module), std::size_t{level} + 1).Price;

  const WeaponsGdInfoSection* weapons = gdInfo.Weapons();
  if (!weapons) throw Lumora::NullReferenceException("The design data has no weapons section");
  float x = weapons->ModulesPercents.GetPricePercentSingle(module) * static_cast<float>(base.Amount);

  const ECurrency currency = base.Curr();
  switch (currency) {
    case ECurrency::MoneySoft:
      // Soft prices go up to the next multiple of 50, with 50 as the floor: 120 becomes 150, and 0
      // becomes 50.
      x = MathUtils::Max(MathUtils::Ceil(x / 50.0f) * 50.0f, 50.0f);
      break;
    case ECurrency::MoneyHard:
    case ECurrency::MoneyWexel:
    case ECurrency::CardsWeapon:
      // Keeps a small scaled price from truncating to nothing: 0.4 is charged as 1, while 7.9
      // still ends as 7.
      x = MathUtils::Max(x, 1.0f);
      break;
    default:
      break;
  }
  return Loot::Price(currency, TruncateAmount(x));
}

// The body row gives each base value and the module rows add their percentages to it. Results
// overwrite the accumulator's BaseStats fields rather than adding to them.
void WeaponItem::UpdateStats(StatsAccum& accum, const ModulePercents& percents) const {
  const ShootTypeInfo& info = RequireInfo(*this);
  const WeaponData d = Data();
  // Body level 0 reads row 1, whereas the modules below do use row 0.
  const UpgradeLevelInfo& B = Row(info.BodyLevels, d.BodyLevel() < 1 ? 1 : d.BodyLevel());
  const UpgradeLevelInfo& T = Row(info.ModuleLevels, d.TriggerLevel());
  const UpgradeLevelInfo& S = Row(info.ModuleLevels, d.ScopeLevel());
  const UpgradeLevelInfo& R = Row(info.ModuleLevels, d.BarrelLevel());
  const UpgradeLevelInfo& M = Row(info.ModuleLevels, d.MagazineLevel());
  const UpgradeLevelInfo& K = Row(info.ModuleLevels, d.StockLevel());
  const auto& tr = percents.Trigger;
  const auto& br = percents.Barrel;
  const auto f = [](auto v) { return static_cast<float>(v); };

  Base& out = accum.BaseStats;
  out.ReloadTime = static_cast<std::uint16_t>(B.ReloadTime);
  out.UseTime = static_cast<std::uint16_t>(B.UseTime);
  out.BoltTime = static_cast<std::uint16_t>(B.BoltTime);
  // The trigger's UseTime percentage speeds up one time only: the bolt time on bolt weapons, the
  // use time on others. The other keeps its body value.
  if (info.IsBolt())
    out.BoltTime = static_cast<std::uint16_t>(Upgrade(f(B.BoltTime), tr.UseTime * T.BoltTime));
  else
    out.UseTime = static_cast<std::uint16_t>(Upgrade(f(B.UseTime), tr.UseTime * T.UseTime));
  // Both modules' products are summed before the single rounding: base 40 with products 30 and 30
  // gives 40.6, so 41, where rounding each share alone would lose both.
  out.Damage = static_cast<std::uint16_t>(Upgrade(f(B.Damage), tr.Damage * T.Damage + br.Damage * R.Damage));
  out.BulletSpeed = static_cast<std::uint16_t>(
      Upgrade(f(B.BulletSpeed), tr.BulletSpeed * T.BulletSpeed + br.BulletSpeed * R.BulletSpeed));
  out.MagazineCapacity =
      static_cast<std::uint8_t>(Upgrade(f(B.Capacity), percents.Magazine.Capacity * M.Capacity));
  out.MaxZoom = f(Upgrade(f(B.ZoomMax), percents.Scope.ZoomMax * S.ZoomMax));
  out.RecoilDecrease = static_cast<std::uint8_t>(
      Upgrade(f(B.RecoilDecrease), percents.Stock.RecoilDecrease * K.RecoilDecrease));
  out.WeaponShake = f(Upgrade(f(B.Shake), percents.Stock.Shake * K.Shake));
}

WeaponStats WeaponItem::GetStats(const Weapons::WeaponMainStatsCoeffs& coeffs,
                                 const ModulePercents& percents) const {
  const ShootTypeInfo& info = RequireInfo(*this);
  StatsAccum accum;
  UpdateStats(accum, percents);
  const Base u = accum.GetUpgradedStats();

  // Share of the visual recoil left after the decrease: 30 leaves 0.7, and 100 or more leaves
  // none.
  const float k = MathUtils::Clamp((100.0f - static_cast<float>(u.RecoilDecrease)) / 100.0f, 0.0f, 1.0f);
  const Vector3Record& t = info.VisualRecoilTranslation;
  const float vx = k * t.x;
  const float vy = k * t.y;
  const float vz = k * t.z;
  // Each axis scores 1 with no movement, 0 at its coefficient and below 0 past it, whatever the
  // direction, so the sum is at most 3.
  const float visual = (1.0f - std::fabs(vx / coeffs.VisualRecoilX)) +
                       (1.0f - std::fabs(vy / coeffs.VisualRecoilY)) +
                       (1.0f - std::fabs(vz / coeffs.VisualRecoilZ));
  // With the default coefficients, scaled movements of 10, 20 and 0 give 0.8 + 0.6 + 1 = 2.4,
  // hence 800; a shake of 40 adds 60, for 860.
  const float stability = coeffs.Recoil * visual / 3.0f + (coeffs.Shake - u.WeaponShake);
  const float range = static_cast<float>(u.BulletSpeed) / coeffs.Range;

  // Stability is rounded to the nearest whole number first, while zoom and range just drop their
  // fraction.
  return WeaponStats(u.Damage, TruncateInt(u.MaxZoom), TruncateInt(range),
                     TruncateInt(std::nearbyint(stability)), u.MagazineCapacity,
                     static_cast<float>(u.RateOfFire()));
}

}  // namespace Korvane::GDI
