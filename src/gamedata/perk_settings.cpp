// Perk settings: stored fields, per-level lookups, characteristics and validation of the perk classes.
// Main thread.
#include "gamedata/perk_settings.h"

#include <mutex>

#include "framework/errors.h"

namespace Korvane::GDI::Perks {

namespace {

// The value of slot 1-6 (BaseLevel … Level5) among six fields given in order; slot 0 (Off) gives zero.
template <class V>
V PickLevel(int slot, const V& base, const V& l1, const V& l2, const V& l3, const V& l4, const V& l5) {
  // Slots run one ahead of the level names because slot 0 is Off: Level2 is slot 3 and picks l2.
  // The default branch yields a value-initialized V, which is 0 for numbers, nullptr for pointers
  // and all-zero fields for Params. The result is returned by value, so callers may pass
  // temporaries such as the pointers from get().
  switch (slot) {
    case 1:
      return base;
    case 2:
      return l1;
    case 3:
      return l2;
    case 4:
      return l3;
    case 5:
      return l4;
    case 6:
      return l5;
    default:
      return V{};
  }
}

}  // namespace

// Registration runs first so that the catalogue knows the names whatever was called earlier; later
// calls pass straight through the once flags. A value without a member, such as 9, comes out as
// "9".
std::string BuffKindName(BuffKind kind) {
  RegisterPerkEnums();
  return Platform::EnumCatalogue::Of<BuffKind>()->Format(static_cast<std::int64_t>(kind));
}

// Gate for the lookups that go through PickLevel. Level5 gives slot 6, while a raw level of 7
// throws. Callers that must not throw pass the level through CapLevel first.
int Detail::LevelSlot(BuffLevel level, bool namedLevel) {
  const int slot = static_cast<int>(level);
  if (slot <= static_cast<int>(BuffLevel::Level5)) return slot;
  // The active perk lookups pass false and get an exception with the parameter name only; the
  // passive ones pass true and also get the number, for example "Actual value was 7."
  if (namedLevel)
    throw Lumora::ArgumentOutOfRangeException(
        "level", "Specified argument was out of the range of valid values. Actual value was " +
                     std::to_string(slot) + ".");
  throw Lumora::ArgumentOutOfRangeException("level");
}

// [SECTION] Timers and parameters

void BuffTimer::Describe(Platform::ClassBuilder<BuffTimer>& c) {
  // The builder receives the names as strings, separate from the C++ identifiers, so renaming a
  // member does not change its described name.
  c.Name("Korvane.GDI.Perks.BuffTimer")
      .Field("ActiveTime", &BuffTimer::ActiveTime)
      .Field("RollBackTime", &BuffTimer::RollBackTime)
      .Field("CooldownTime", &BuffTimer::CooldownTime);
}

// Unlike LevelSlot this does not throw: an uncapped level above Level5 falls back to the BaseLevel
// timer, not the Level5 one. GetCharacteristic therefore caps the level before asking. The
// reference points into this object and is valid only as long as it lives.
const BuffTimer& BuffTimers::GetTimers(BuffLevel level) const {
  switch (level) {
    case BuffLevel::Level1:
      return Level1;
    case BuffLevel::Level2:
      return Level2;
    case BuffLevel::Level3:
      return Level3;
    case BuffLevel::Level4:
      return Level4;
    case BuffLevel::Level5:
      return Level5;
    default:
      return BaseLevel;  // BaseLevel, Off and values above Level5
  }
}

void BuffTimers::Describe(Platform::ClassBuilder<BuffTimers>& c) {
  c.Name("Korvane.GDI.Perks.BuffTimers")
      .Field("BaseLevel", &BuffTimers::BaseLevel)
      .Field("Level1", &BuffTimers::Level1)
      .Field("Level2", &BuffTimers::Level2)
      .Field("Level3", &BuffTimers::Level3)
      .Field("Level4", &BuffTimers::Level4)
      .Field("Level5", &BuffTimers::Level5);
}

// With three values stored, Level2 (slot 3) reads index 2, and Level3 gives 0 because index 3 is
// past the end. A short array is thus allowed and reads as no bonus for the levels it lacks.
std::int16_t BuffParam::GetValue(BuffLevel level) const {
  const int index = static_cast<int>(level) - 1;
  // Off gives index -1, so the sign must be tested before the cast to size_t below, which would
  // turn it into a huge index.
  if (index < 0 || index >= static_cast<int>(ValuesPerLevel.size())) return 0;
  return ValuesPerLevel[static_cast<std::size_t>(index)];
}

void BuffParam::Describe(Platform::ClassBuilder<BuffParam>& c) {
  c.Name("Korvane.GDI.Perks.BuffParam")
      .Field("Parameter", &BuffParam::Parameter)
      .Field("ValuesPerLevel", &BuffParam::ValuesPerLevel);
}

// [SECTION] Settings base

std::vector<std::any> BuffSettings::GetCharacteristic(BuffLevel level) const {
  (void)level;
  // Classes that do not override this, such as HoldBreathPerkSettings, describe themselves with no
  // values, so callers must accept an empty list.
  return {};
}

// Equality is by Kind alone: two items with different timers or conditions are equal if their
// kinds match, and so are two that both still have Kind None.
bool BuffSettings::Equals(const BuffSettings* other) const {
  if (!other) return false;
  return other == this || other->Kind == Kind;
}

// Caps only the upper end: 9 becomes Level5, while Off stays Off and leads to zero values or
// nullptr further on. This is what keeps LevelSlot from throwing inside GetCharacteristic.
BuffLevel BuffSettings::CapLevel(BuffLevel level) {
  return level > BuffLevel::Level5 ? BuffLevel::Level5 : level;
}

void BuffSettings::Describe(Platform::ClassBuilder<BuffSettings>& c) {
  c.Name("Korvane.GDI.Perks.BuffSettings").Base<TypeInfo>().DataAsset();
  // Only the fields declared in this class are listed; derived classes name it as their base and
  // do not list these three again.
  c.Field("Kind", &BuffSettings::Kind)
      .Field("Condition", &BuffSettings::Condition)
      .Field("Timers", &BuffSettings::Timers);
}

}  // namespace Korvane::GDI::Perks

// [SECTION] Active perks

namespace Korvane::GDI::Perks::Active {

// Overwrites whatever condition the item held, so a different one set in the data does not survive
// validation. The base runs first so that this assignment has the last word. Each concrete active
// class calls this method and then sets its own Kind.
void ActivePerkSettings::OnValidate() {
  BuffSettings::OnValidate();
  Condition = Conditional::Condition::ManualActivate;
}

void ActivePerkSettings::Describe(Platform::ClassBuilder<ActivePerkSettings>& c) {
  c.Name("Korvane.GDI.Perks.Active.ActivePerkSettings").Base<BuffSettings>().DataAsset();
}

// One float, the active time. The elements are std::any, so a reader must cast to exactly float.
std::vector<std::any> BattleRagePerkSettings::GetCharacteristic(BuffLevel level) const {
  return {GetTimers(CapLevel(level)).ActiveTime};
}

void BattleRagePerkSettings::OnValidate() {
  ActivePerkSettings::OnValidate();
  // The kind is fixed by the class, not by the data. Equals compares kinds, so after validation
  // any two items of this class are equal.
  Kind = BuffKind::Active_BattleRage;
}

void BattleRagePerkSettings::Describe(Platform::ClassBuilder<BattleRagePerkSettings>& c) {
  c.Name("Korvane.GDI.Perks.Active.BattleRagePerkSettings").Base<ActivePerkSettings>().DataAsset();
}

// Takes the level uncapped and throws above Level5, so outside callers must check or cap the level
// themselves.
float ChameleonPerkSettings::GetTransparency(BuffLevel level) const {
  return PickLevel(Detail::LevelSlot(level, false), BaseTransparency, Level1Transparency, Level2Transparency,
                   Level3Transparency, Level4Transparency, Level5Transparency);
}

std::vector<std::any> ChameleonPerkSettings::GetCharacteristic(BuffLevel level) const {
  const BuffLevel l = CapLevel(level);
  // Both values are read at the same capped level. Readers get them by position, time first and
  // transparency second, so swapping them would go unnoticed by the compiler.
  return {GetTimers(l).ActiveTime, GetTransparency(l)};
}

void ChameleonPerkSettings::OnValidate() {
  ActivePerkSettings::OnValidate();
  Kind = BuffKind::Active_Chameleon;
}

void ChameleonPerkSettings::Describe(Platform::ClassBuilder<ChameleonPerkSettings>& c) {
  using T = ChameleonPerkSettings;
  c.Name("Korvane.GDI.Perks.Active.ChameleonPerkSettings").Base<ActivePerkSettings>().DataAsset();
  c.Field("BaseTransparency", &T::BaseTransparency)
      .Field("Level1Transparency", &T::Level1Transparency)
      .Field("Level2Transparency", &T::Level2Transparency)
      .Field("Level3Transparency", &T::Level3Transparency)
      .Field("Level4Transparency", &T::Level4Transparency)
      .Field("Level5Transparency", &T::Level5Transparency);
}

void ConcentrationPerkSettings::ConcentrationCoeffs::Describe(
    Platform::ClassBuilder<ConcentrationCoeffs>& c) {
  // The plus sign joins the outer and the nested type name, as .NET reflection writes nested
  // types.
  c.Name("Korvane.GDI.Perks.Active.ConcentrationPerkSettings+ConcentrationCoeffs")
      .Field("SlowMoMult", &ConcentrationCoeffs::SlowMoMult);
}

// The settings item keeps ownership through its unique_ptr members; callers must neither delete
// the result nor hold it longer than the item. Check for nullptr even at a valid level, since a
// level may have no object.
const ConcentrationPerkSettings::ConcentrationCoeffs* ConcentrationPerkSettings::GetParams(
    BuffLevel level) const {
  // V is given explicitly as a pointer to const, because deduction from get() would pick the
  // non-const pointer type.
  return PickLevel<const ConcentrationCoeffs*>(Detail::LevelSlot(level, false), BaseLevel.get(), Level1.get(),
                                               Level2.get(), Level3.get(), Level4.get(), Level5.get());
}

std::vector<std::any> ConcentrationPerkSettings::GetCharacteristic(BuffLevel level) const {
  // The element holds a pointer, not a copy of the coefficients, so the list must not outlive this
  // item. A cast has to name the const pointer type exactly. The list has one element even when
  // that pointer is null.
  return {GetParams(CapLevel(level))};
}

void ConcentrationPerkSettings::OnValidate() {
  ActivePerkSettings::OnValidate();
  Kind = BuffKind::Active_Concentration;
}

void ConcentrationPerkSettings::Describe(Platform::ClassBuilder<ConcentrationPerkSettings>& c) {
  using T = ConcentrationPerkSettings;
  c.Name("Korvane.GDI.Perks.Active.ConcentrationPerkSettings").Base<ActivePerkSettings>().DataAsset();
  // These members are pointers to separately described objects, unlike the plain floats of the
  // Chameleon and KillerShot classes, so each may be empty.
  c.Field("BaseLevel", &T::BaseLevel)
      .Field("Level1", &T::Level1)
      .Field("Level2", &T::Level2)
      .Field("Level3", &T::Level3)
      .Field("Level4", &T::Level4)
      .Field("Level5", &T::Level5);
}

void HoldBreathPerkSettings::HoldBreathCoeffs::Describe(Platform::ClassBuilder<HoldBreathCoeffs>& c) {
  using T = HoldBreathCoeffs;
  // Each coefficient is a signed byte and so limited to -128 to 127. Keep the order in step with
  // the struct, whose field order also fixes how the four are packed.
  c.Name("Korvane.GDI.Perks.Active.HoldBreathPerkSettings+HoldBreathCoeffs")
      .Field("HoldCoeff", &T::HoldCoeff)
      .Field("HoldRollbackCoeff", &T::HoldRollbackCoeff)
      .Field("HoldWeaponCoeff", &T::HoldWeaponCoeff)
      .Field("HoldWeaponRollbackCoeff", &T::HoldWeaponRollbackCoeff);
}

// Same contract as the Concentration lookup: a borrowed pointer, nullptr for Off or an empty
// level, and an exception above Level5. There is no capping caller in this class, so whoever calls
// it handles the level.
const HoldBreathPerkSettings::HoldBreathCoeffs* HoldBreathPerkSettings::GetParams(BuffLevel level) const {
  return PickLevel<const HoldBreathCoeffs*>(Detail::LevelSlot(level, false), BaseLevel.get(), Level1.get(),
                                            Level2.get(), Level3.get(), Level4.get(), Level5.get());
}

// The chain runs from the base to this class: the shared validation, then the manual condition,
// then the kind.
void HoldBreathPerkSettings::OnValidate() {
  ActivePerkSettings::OnValidate();
  Kind = BuffKind::Active_HoldBreath;
}

void HoldBreathPerkSettings::Describe(Platform::ClassBuilder<HoldBreathPerkSettings>& c) {
  using T = HoldBreathPerkSettings;
  c.Name("Korvane.GDI.Perks.Active.HoldBreathPerkSettings").Base<ActivePerkSettings>().DataAsset();
  c.Field("BaseLevel", &T::BaseLevel)
      .Field("Level1", &T::Level1)
      .Field("Level2", &T::Level2)
      .Field("Level3", &T::Level3)
      .Field("Level4", &T::Level4)
      .Field("Level5", &T::Level5);
}

// Off gives 0, not 1, so a caller that multiplies damage by the result must deal with Off first.
float KillerShotPerkSettings::GetDamageMultiplier(BuffLevel level) const {
  return PickLevel(Detail::LevelSlot(level, false), BaseDamageMultiplier, Level1DamageMultiplier,
                   Level2DamageMultiplier, Level3DamageMultiplier, Level4DamageMultiplier,
                   Level5DamageMultiplier);
}

std::vector<std::any> KillerShotPerkSettings::GetCharacteristic(BuffLevel level) const {
  const BuffLevel l = CapLevel(level);
  // Active time first, then the multiplier, both floats. A level of 8 is capped and shows the
  // Level5 pair.
  return {GetTimers(l).ActiveTime, GetDamageMultiplier(l)};
}

void KillerShotPerkSettings::OnValidate() {
  ActivePerkSettings::OnValidate();
  // The kind for this class is named DeadlyShot, so look for that name when tracing it through
  // code or data.
  Kind = BuffKind::Active_DeadlyShot;
}

void KillerShotPerkSettings::Describe(Platform::ClassBuilder<KillerShotPerkSettings>& c) {
  using T = KillerShotPerkSettings;
  c.Name("Korvane.GDI.Perks.Active.KillerShotPerkSettings").Base<ActivePerkSettings>().DataAsset();
  c.Field("BaseDamageMultiplier", &T::BaseDamageMultiplier)
      .Field("Level1DamageMultiplier", &T::Level1DamageMultiplier)
      .Field("Level2DamageMultiplier", &T::Level2DamageMultiplier)
      .Field("Level3DamageMultiplier", &T::Level3DamageMultiplier)
      .Field("Level4DamageMultiplier", &T::Level4DamageMultiplier)
      .Field("Level5DamageMultiplier", &T::Level5DamageMultiplier);
}

}  // namespace Korvane::GDI::Perks::Active

// [SECTION] Passive perks

namespace Korvane::GDI::Perks::Passive {

namespace {
// The six per-level fields of a passive class, in stored order.
template <class T>
void DescribeLevels(Platform::ClassBuilder<T>& c) {
  // Works for any class with six members of exactly these names, whatever their type. The order is
  // part of the stored form, so a new level belongs at the end.
  c.Field("BaseLevel", &T::BaseLevel)
      .Field("Level1", &T::Level1)
      .Field("Level2", &T::Level2)
      .Field("Level3", &T::Level3)
      .Field("Level4", &T::Level4)
      .Field("Level5", &T::Level5);
}
// The return type follows the fields of T: a byte, a float or a Params struct, always a copy. All
// six must have the same type, or deduction of V in PickLevel fails to compile.
template <class T>
auto Settings(const T& s, BuffLevel level) {
  return PickLevel(Detail::LevelSlot(level, true), s.BaseLevel, s.Level1, s.Level2, s.Level3, s.Level4,
                   s.Level5);
}
}  // namespace

// Adds no fields and forces no condition. Among the passive classes only ImproveConsumable and
// MoreConsumables set one; the others assign neither Condition nor Kind here.
void PassivePerkSettings::Describe(Platform::ClassBuilder<PassivePerkSettings>& c) {
  c.Name("Korvane.GDI.Perks.Passive.PassivePerkSettings").Base<BuffSettings>().DataAsset();
}

// With the default values Level3 maps to slot 4 and returns 40, and Off returns 0.
std::uint8_t PercentPerkSettings::GetSettings(BuffLevel level) const {
  return Settings(*this, level);
}
std::vector<std::any> PercentPerkSettings::GetCharacteristic(BuffLevel level) const {
  // The element is a std::uint8_t, so a cast to int fails; readers must ask for the byte type.
  return {GetSettings(CapLevel(level))};
}
void PercentPerkSettings::Describe(Platform::ClassBuilder<PercentPerkSettings>& c) {
  c.Name("Korvane.GDI.Perks.Passive.PercentPerkSettings").Base<PassivePerkSettings>().DataAsset();
  DescribeLevels(c);
}

// Off gives 0 and not the neutral factor 1, while BaseLevel defaults to 1.0 and Level2 to 2.0.
float MultiplierPerkSettings::GetSettings(BuffLevel level) const {
  return Settings(*this, level);
}
std::vector<std::any> MultiplierPerkSettings::GetCharacteristic(BuffLevel level) const {
  return {GetSettings(CapLevel(level))};
}
void MultiplierPerkSettings::Describe(Platform::ClassBuilder<MultiplierPerkSettings>& c) {
  c.Name("Korvane.GDI.Perks.Passive.MultiplierPerkSettings").Base<PassivePerkSettings>().DataAsset();
  DescribeLevels(c);
}

std::uint8_t ImproveConsumablePerkSettings::GetSettings(BuffLevel level) const {
  return Settings(*this, level);
}
std::vector<std::any> ImproveConsumablePerkSettings::GetCharacteristic(BuffLevel level) const {
  // Capping happens here and not in GetSettings, so description text works for any high level
  // while direct lookups still report a bad one.
  return {GetSettings(CapLevel(level))};
}
// The improvement has no trigger, so validation replaces any other condition with Permanent.
void ImproveConsumablePerkSettings::OnValidate() {
  PassivePerkSettings::OnValidate();
  Condition = Conditional::Condition::Permanent;
}
void ImproveConsumablePerkSettings::Describe(Platform::ClassBuilder<ImproveConsumablePerkSettings>& c) {
  c.Name("Korvane.GDI.Perks.Passive.ImproveConsumablePerkSettings").Base<PassivePerkSettings>().DataAsset();
  DescribeLevels(c);
}

// The result is a count, not a percentage: by default BaseLevel gives 1 and Level5 gives 6.
std::uint8_t MoreConsumablesPerkSettings::GetSettings(BuffLevel level) const {
  return Settings(*this, level);
}
std::vector<std::any> MoreConsumablesPerkSettings::GetCharacteristic(BuffLevel level) const {
  return {GetSettings(CapLevel(level))};
}
void MoreConsumablesPerkSettings::OnValidate() {
  PassivePerkSettings::OnValidate();
  // Set after the base validation so that nothing done there can replace it.
  Condition = Conditional::Condition::Permanent;
}
void MoreConsumablesPerkSettings::Describe(Platform::ClassBuilder<MoreConsumablesPerkSettings>& c) {
  c.Name("Korvane.GDI.Perks.Passive.MoreConsumablesPerkSettings").Base<PassivePerkSettings>().DataAsset();
  DescribeLevels(c);
}

// Splits the struct into two separate byte elements, chance first; the BaseLevel default gives [5,
// 5] and Level1 gives [10, 5].
std::vector<std::any> FraudDeathPerkSettings::Params::AsObjectArray() const {
  return {ActivateChance, HealthLeft};
}
void FraudDeathPerkSettings::Params::Describe(Platform::ClassBuilder<Params>& c) {
  c.Name("Korvane.GDI.Perks.Passive.FraudDeathPerkSettings+Params")
      .Field("ActivateChance", &Params::ActivateChance)
      .Field("HealthLeft", &Params::HealthLeft);
}
// Returns a copy, so changing it does not touch the settings. Off gives a Params with both fields
// 0, meaning no chance to survive.
FraudDeathPerkSettings::Params FraudDeathPerkSettings::GetSettings(BuffLevel level) const {
  return Settings(*this, level);
}
std::vector<std::any> FraudDeathPerkSettings::GetCharacteristic(BuffLevel level) const {
  return GetSettings(CapLevel(level)).AsObjectArray();
}
void FraudDeathPerkSettings::Describe(Platform::ClassBuilder<FraudDeathPerkSettings>& c) {
  c.Name("Korvane.GDI.Perks.Passive.FraudDeathPerkSettings").Base<PassivePerkSettings>().DataAsset();
  DescribeLevels(c);
}

// The order is the reverse of the struct: the default of 50 percent and 5 seconds becomes [5, 50].
// Both elements are bytes, so a swap would compile and only show up as wrong text.
std::vector<std::any> StunShotPerkSettings::Params::AsObjectArray() const {
  return {StunTime, ActivateChance};
}
// The described order puts the chance first, unlike AsObjectArray above; the two orders are
// independent and should not be aligned with each other.
void StunShotPerkSettings::Params::Describe(Platform::ClassBuilder<Params>& c) {
  c.Name("Korvane.GDI.Perks.Passive.StunShotPerkSettings+Params")
      .Field("ActivateChance", &Params::ActivateChance)
      .Field("StunTime", &Params::StunTime);
}
StunShotPerkSettings::Params StunShotPerkSettings::GetSettings(BuffLevel level) const {
  return Settings(*this, level);
}
// Goes through AsObjectArray so that the list holds two plain bytes instead of one Params object
// that readers would have to know.
std::vector<std::any> StunShotPerkSettings::GetCharacteristic(BuffLevel level) const {
  return GetSettings(CapLevel(level)).AsObjectArray();
}
void StunShotPerkSettings::Describe(Platform::ClassBuilder<StunShotPerkSettings>& c) {
  c.Name("Korvane.GDI.Perks.Passive.StunShotPerkSettings").Base<PassivePerkSettings>().DataAsset();
  DescribeLevels(c);
}

}  // namespace Korvane::GDI::Perks::Passive

// [SECTION] Enumerations

namespace Korvane::GDI::Perks {

// Has its own once flag, so BuffLevel can be registered alone or as part of RegisterPerkEnums, in
// either order, without being registered twice. If the registration throws, std::call_once leaves
// the flag unset and the next call tries again.
void RegisterBuffLevelEnum() {
  static std::once_flag once;
  std::call_once(once, [] {
    using L = BuffLevel;
    Platform::EnumCatalogue::Register<BuffLevel>("Korvane.GDI.Perks.BuffLevel", "Korvane.GDI", false,
                                                 {{"Off", L::Off},
                                                  {"BaseLevel", L::BaseLevel},
                                                  {"Level1", L::Level1},
                                                  {"Level2", L::Level2},
                                                  {"Level3", L::Level3},
                                                  {"Level4", L::Level4},
                                                  {"Level5", L::Level5}});
  });
}

// The level and stat enumerations are registered outside the once block, on every call; the first
// has its own guard. The flag below covers only the three enumerations registered here, and a
// concurrent caller waits until they are complete.
void RegisterPerkEnums() {
  RegisterBuffLevelEnum();
  RegisterStatEnums();
  static std::once_flag once;
  std::call_once(once, [] {
    using Platform::EnumCatalogue;
    using K = BuffKind;
    // A new BuffKind member needs an entry here too, or BuffKindName shows its number. The values
    // have gaps, for example 24 between Pass_AddMedkits and Pass_TacticalPockets, so they cannot
    // serve as list positions.
    EnumCatalogue::Register<K>("Korvane.GDI.Perks.BuffKind", "Korvane.GDI", false,
                               {{"None", K::None},
                                {"Active_HoldBreath", K::Active_HoldBreath},
                                {"Active_DeadlyShot", K::Active_DeadlyShot},
                                {"Active_Concentration", K::Active_Concentration},
                                {"Active_BattleRage", K::Active_BattleRage},
                                {"Active_Chameleon", K::Active_Chameleon},
                                {"Medkit", K::Medkit},
                                {"ExplosiveAmmo", K::ExplosiveAmmo},
                                {"Drones", K::Drones},
                                {"Pass_HealthBoost", K::Pass_HealthBoost},
                                {"Pass_Endurance", K::Pass_Endurance},
                                {"Pass_Adaptation", K::Pass_Adaptation},
                                {"Pass_StunShot", K::Pass_StunShot},
                                {"Pass_Reflexes", K::Pass_Reflexes},
                                {"Pass_UraniumBullets", K::Pass_UraniumBullets},
                                {"Pass_Evade", K::Pass_Evade},
                                {"Pass_AddMedkits", K::Pass_AddMedkits},
                                {"Pass_TacticalPockets", K::Pass_TacticalPockets},
                                {"Pass_Stimulator", K::Pass_Stimulator},
                                {"Pass_FraudDeath", K::Pass_FraudDeath},
                                {"Pass_Runner", K::Pass_Runner},
                                {"Pass_ReloadBoost", K::Pass_ReloadBoost},
                                {"Pass_HPRegen", K::Pass_HPRegen},
                                {"Pass_ArmorRegen", K::Pass_ArmorRegen},
                                {"Pass_HeadBonusDamage", K::Pass_HeadBonusDamage}});
    using C = Conditional::Condition;
    // The values jump from 7 for LowHP to 16 for ManualActivate, so a loop from the first to the
    // last would pass through values with no name.
    EnumCatalogue::Register<C>("Korvane.GDI.Perks.Conditional.Condition", "Korvane.GDI", false,
                               {{"Permanent", C::Permanent},
                                {"GetHeadshot", C::GetHeadshot},
                                {"MakeHeadshot", C::MakeHeadshot},
                                {"GetDamage", C::GetDamage},
                                {"MakeDamage", C::MakeDamage},
                                {"Reload", C::Reload},
                                {"Rush", C::Rush},
                                {"LowHP", C::LowHP},
                                {"ManualActivate", C::ManualActivate}});
    using G = BuffCDGroup;
    EnumCatalogue::Register<G>("Korvane.GDI.Perks.BuffCDGroup", "Korvane.GDI", false,
                               {{"Active", G::Active},
                                {"Consumable", G::Consumable},
                                {"Passive1", G::Passive1},
                                {"Passive2", G::Passive2},
                                {"Passive3", G::Passive3}});
  });
}

}  // namespace Korvane::GDI::Perks
