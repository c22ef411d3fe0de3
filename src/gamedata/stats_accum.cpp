// Stat accumulation: percentages per stat kind, the one-time upgrade of the base stats and the row walk.
// Plain values; single-precision arithmetic rounded half to even.
#include "gamedata/stats_accum.h"

#include <mutex>

#include "framework/errors.h"
#include "framework/math_utils.h"
#include "gamedata/perk_settings.h"
#include "platform/type_catalogue_enum.h"

namespace Korvane::GDI {

using Lumora::Utils::MathUtils;

// Gathers signed percentages per stat kind and computes upgraded stats from them. AddPercent and
// the buff methods find their field through PercentOf and change only Percents, while
// GetUpgradedStats reads BaseStats and Percents and returns a new Base. The stored base is not
// overwritten, so percentages can be added or taken away between calls without compounding. The
// row walk takes its upgraded values once, at construction. RegisterStatEnums is separate and puts
// the stat kind names in the catalogue.
std::uint16_t Base::RateOfFire() const {
  // Added as int, so two large 16-bit times cannot wrap.
  const int period = UseTime + BoltTime;
  if (period == 0) return 0;
  // Shots per second times 60: 1000 + 1500 ms gives 0.4 × 60 = 24. The shortest period, 1 ms,
  // gives 60000, which still fits 16 bits.
  return static_cast<std::uint16_t>(MathUtils::RoundToInt(1000.0f / static_cast<float>(period) * 60.0f));
}

namespace {

// Returns a pointer into p, so writing through it changes the caller's percentages. No stat kind
// leads to UseTime.
std::int16_t* PercentOf(Percents& p, MobStatType stat) {
  switch (stat) {
    case MobStatType::Health:
      return &p.Health;
    case MobStatType::Armor:
      return &p.Armor;
    case MobStatType::CharacterShake:
      return &p.CharacterShake;
    case MobStatType::WeaponShake:
      return &p.WeaponShake;
    case MobStatType::Damage:
      return &p.Damage;
    case MobStatType::MoveCooldown:
      return &p.MoveCooldown;
    case MobStatType::ReloadTime:
      return &p.ReloadTime;
    case MobStatType::CoverCooldown:
      return &p.CoverCooldown;
    case MobStatType::ActivePerkCooldown:
      return &p.ActivePerkCooldownMult;
    case MobStatType::BulletSpeed:
      return &p.BulletSpeed;
    case MobStatType::BoltTime:
      return &p.BoltTime;
    case MobStatType::MagazineCapacity:
      return &p.MagazineCapacity;
    case MobStatType::MaxZoom:
      return &p.MaxZoom;
    case MobStatType::RecoilDecrease:
      return &p.RecoilDecrease;
    case MobStatType::MoveDamageEvade:
      return &p.MoveDamageEvade;
    case MobStatType::DeathAvoidChance:
      return &p.DeathAvoidChance;
    case MobStatType::PiercingBulletDamage:
      return &p.PiercingBulletDamage;
    // These kinds have no field and end at the same throw as values outside the enumeration.
    case MobStatType::MoveSpeed_NE:
    case MobStatType::ConsumablesCooldown_NE:
      break;
  }
  throw Lumora::ArgumentOutOfRangeException("stat");
}

// (p × 0.01 + 1) × base, p × 0.01 + 1 first.
float Scale(float value, std::int16_t percent) {
  // Not limited at the low end: -150 percent gives k = -0.5 and a negative result. The integer
  // stats clamp that to 0 later; the float stats keep it.
  const float k = static_cast<float>(percent) * 0.01f + 1.0f;
  return k * value;
}

}  // namespace

void StatsAccum::AddPercent(MobStatType stat, std::int16_t value) {
  // The lookup comes first, so a kind without a field throws before anything changes. The sum is
  // then taken on unsigned values and wraps: 30000 + 30000 becomes -5536. Wrapping also lets a
  // later opposite addition restore the old value exactly.
  std::int16_t* p = PercentOf(Percents, stat);
  *p = static_cast<std::int16_t>(static_cast<std::uint16_t>(*p) + static_cast<std::uint16_t>(value));
}

// An empty list does no lookup, so it does not throw even for a kind without a field.
void StatsAccum::AddPercent(MobStatType stat, const std::vector<std::int16_t>& values) {
  for (std::int16_t v : values) AddPercent(stat, v);
}

// If a parameter names a kind without a field, the throw leaves the earlier parameters applied.
void StatsAccum::ApplyBuffParams(const std::vector<Perks::BuffParam>& params, Perks::BuffLevel level) {
  for (const Perks::BuffParam& param : params) AddPercent(param.Parameter, param.GetValue(level));
}

// Undoes ApplyBuffParams only when given the same parameters and level, because the values are
// read again rather than remembered. Order does not matter, as the additions commute.
void StatsAccum::DiscardBuffParams(const std::vector<Perks::BuffParam>& params, Perks::BuffLevel level) {
  for (const Perks::BuffParam& param : params)
    AddPercent(param.Parameter, static_cast<std::int16_t>(-param.GetValue(level)));
}

float StatsAccum::CalcStat(float value, std::int16_t percent) {
  return value * (1.0f + static_cast<float>(percent) * 0.01f);
}

std::uint16_t StatsAccum::CalcStat(std::uint16_t value, std::int16_t percent) {
  // The cast to float selects the float overload; without it this function would call itself. 45
  // at 10 percent gives 49.5, rounded to 50.
  return MathUtils::ClampUInt16(MathUtils::RoundToInt(CalcStat(static_cast<float>(value), percent)));
}

std::uint8_t StatsAccum::CalcStat(std::uint8_t value, std::int16_t percent) {
  // 200 at 50 percent gives 300, clamped to 255; 10 at -200 percent gives -10, clamped to 0.
  return MathUtils::ClampByte(MathUtils::RoundToInt(CalcStat(static_cast<float>(value), percent)));
}

Base StatsAccum::GetUpgradedStats() const {
  const Base& b = BaseStats;
  // The member Percents hides the type of the same name inside the class, hence the qualified
  // name.
  const GDI::Percents& p = Percents;
  // Rounded before clamping; a scaled value beyond the int range saturates first.
  const auto u16 = [](std::uint16_t v, std::int16_t pc) {
    const float x = Scale(static_cast<float>(v), pc);
    // 60000 at 100 percent gives 120000 and is capped here; 200 at -150 percent gives -100, which
    // ClampUInt16 raises to 0.
    return MathUtils::ClampUInt16(x >= 65535.0f ? 65535 : MathUtils::RoundToInt(x));
  };
  const auto u8 = [](std::uint8_t v, std::int16_t pc) {
    const float x = Scale(static_cast<float>(v), pc);
    return MathUtils::ClampByte(x >= 255.0f ? 255 : MathUtils::RoundToInt(x));
  };
  // Starts all zero, so a stat added to Base but not assigned below would come out as 0 whatever
  // its base value.
  Base r;
  r.Health = u16(b.Health, p.Health);
  r.Armor = u16(b.Armor, p.Armor);
  // Float stats are scaled only, with no rounding or clamping.
  r.ActivePerkCooldownMult = Scale(b.ActivePerkCooldownMult, p.ActivePerkCooldownMult);
  r.CharacterShake = Scale(b.CharacterShake, p.CharacterShake);
  r.MoveCooldown = u8(b.MoveCooldown, p.MoveCooldown);
  r.CoverCooldown = u8(b.CoverCooldown, p.CoverCooldown);
  // AddPercent cannot reach this percentage, so it has an effect only when Percents.UseTime is set
  // directly.
  r.UseTime = u16(b.UseTime, p.UseTime);
  r.BoltTime = u16(b.BoltTime, p.BoltTime);
  r.BulletSpeed = u16(b.BulletSpeed, p.BulletSpeed);
  r.ReloadTime = u16(b.ReloadTime, p.ReloadTime);
  r.MagazineCapacity = u8(b.MagazineCapacity, p.MagazineCapacity);
  r.MaxZoom = Scale(b.MaxZoom, p.MaxZoom);
  r.RecoilDecrease = u8(b.RecoilDecrease, p.RecoilDecrease);
  r.Damage = u16(b.Damage, p.Damage);
  r.PiercingBulletDamage = u8(b.PiercingBulletDamage, p.PiercingBulletDamage);
  r.MoveDamageEvade = u8(b.MoveDamageEvade, p.MoveDamageEvade);
  r.DeathAvoidChance = u8(b.DeathAvoidChance, p.DeathAvoidChance);
  r.WeaponShake = Scale(b.WeaponShake, p.WeaponShake);
  return r;
}

// [SECTION] Row walk

StatsAccum::Enumerator::Enumerator(const StatsAccum& accum) {
  // The rows keep plain values worked out from this copy, so later changes to the accumulator do
  // not show in the walk and it may outlive the accumulator.
  const StatsAccum copy = accum;
  const Base u = copy.GetUpgradedStats();
  const Base& b = copy.BaseStats;
  const GDI::Percents& p = copy.Percents;
  // 8-bit and 16-bit values convert to float exactly.
  const auto f = [](auto v) { return static_cast<float>(v); };
  // The order differs from the field order of Base, and callers can see it. The list must match
  // RowCount: a missing row would leave a blank one at the end of the walk, and an extra one would
  // not compile.
  _rows = {{
      {"Health", f(b.Health), p.Health, f(u.Health)},
      {"Armor", f(b.Armor), p.Armor, f(u.Armor)},
      {"ActivePerkCooldownMult", b.ActivePerkCooldownMult, p.ActivePerkCooldownMult,
       u.ActivePerkCooldownMult},
      {"CharacterShake", b.CharacterShake, p.CharacterShake, u.CharacterShake},
      {"MoveCooldown", f(b.MoveCooldown), p.MoveCooldown, f(u.MoveCooldown)},
      {"CoverCooldown", f(b.CoverCooldown), p.CoverCooldown, f(u.CoverCooldown)},
      {"BulletSpeed", f(b.BulletSpeed), p.BulletSpeed, f(u.BulletSpeed)},
      {"BoltTime", f(b.BoltTime), p.BoltTime, f(u.BoltTime)},
      {"UseTime", f(b.UseTime), p.UseTime, f(u.UseTime)},
      {"ReloadTime", f(b.ReloadTime), p.ReloadTime, f(u.ReloadTime)},
      {"MagazineCapacity", f(b.MagazineCapacity), p.MagazineCapacity, f(u.MagazineCapacity)},
      {"MaxZoom", b.MaxZoom, p.MaxZoom, u.MaxZoom},
      {"RecoilDecrease", f(b.RecoilDecrease), p.RecoilDecrease, f(u.RecoilDecrease)},
      {"Damage", f(b.Damage), p.Damage, f(u.Damage)},
      {"WeaponShake", b.WeaponShake, p.WeaponShake, u.WeaponShake},
      {"MoveDamageEvade", f(b.MoveDamageEvade), p.MoveDamageEvade, f(u.MoveDamageEvade)},
      {"DeathAvoidChance", f(b.DeathAvoidChance), p.DeathAvoidChance, f(u.DeathAvoidChance)},
      {"PiercingBulletDamage", f(b.PiercingBulletDamage), p.PiercingBulletDamage, f(u.PiercingBulletDamage)},
  }};
}

const StatsAccum::Row& StatsAccum::Enumerator::Current() const {
  // The index starts at -1, so MoveNext must succeed before the first read; after the last row it
  // is 18 and reading throws again.
  if (_index < 0 || _index >= RowCount) throw Lumora::InvalidOperationException();
  return _rows[static_cast<std::size_t>(_index)];
}

void StatsAccum::Enumerator::Reset() {
  // To walk again, take a new enumerator, which also picks up the accumulator's current values.
  throw Lumora::NotSupportedException();
}

void RegisterStatEnums() {
  static std::once_flag once;
  // Threads may call this at the same time: one registers while the others wait, and later calls
  // do nothing.
  std::call_once(once, [] {
    using S = MobStatType;
    // The two _NE kinds are listed as well, although AddPercent refuses them.
    Platform::EnumCatalogue::Register<S>("Korvane.GDI.MobStatType", "Korvane.GDI", false,
                                         {{"Health", S::Health},
                                          {"Armor", S::Armor},
                                          {"CharacterShake", S::CharacterShake},
                                          {"WeaponShake", S::WeaponShake},
                                          {"Damage", S::Damage},
                                          {"MoveCooldown", S::MoveCooldown},
                                          {"MoveSpeed_NE", S::MoveSpeed_NE},
                                          {"ReloadTime", S::ReloadTime},
                                          {"CoverCooldown", S::CoverCooldown},
                                          {"ActivePerkCooldown", S::ActivePerkCooldown},
                                          {"ConsumablesCooldown_NE", S::ConsumablesCooldown_NE},
                                          {"BulletSpeed", S::BulletSpeed},
                                          {"BoltTime", S::BoltTime},
                                          {"MagazineCapacity", S::MagazineCapacity},
                                          {"MaxZoom", S::MaxZoom},
                                          {"RecoilDecrease", S::RecoilDecrease},
                                          {"MoveDamageEvade", S::MoveDamageEvade},
                                          {"DeathAvoidChance", S::DeathAvoidChance},
                                          {"PiercingBulletDamage", S::PiercingBulletDamage}});
  });
}

}  // namespace Korvane::GDI
