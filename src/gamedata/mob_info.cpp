// Mob design data: stored-field descriptions and target scoring. Main thread.
#include "gamedata/mob_info.h"

#include <mutex>

namespace Korvane::GDI {

namespace Entities {

// The score is widened from 16 bits, and a negative one stays negative. A head hit with
// CriticalMult 2.5 turns 15 into 37 (from 37.5) and -15 into -37, not -38.
std::int32_t TargetInfo::KillScore(bool headHit) const {
  if (!headHit) return Score;
  return static_cast<std::int32_t>(CriticalMult * static_cast<float>(Score));  // truncated toward zero
}

// Lists only the fields this class adds and reaches the inherited ones through Base. The field
// names are separate strings, so renaming a C++ member leaves the described name as it was.
void MobInfo::Describe(Platform::ClassBuilder<MobInfo>& c) {
  c.Name("Korvane.GDI.Entities.MobInfo").Base<TypeInfo>().DataAsset();
  c.Field("BoundBox", &MobInfo::BoundBox).Field("HeadPosition", &MobInfo::HeadPosition);
}

void CreatureInfo::Describe(Platform::ClassBuilder<CreatureInfo>& c) {
  using T = CreatureInfo;
  c.Name("Korvane.GDI.Entities.CreatureInfo").Base<MobInfo>().DataAsset();
  c.Field("ShootOriginOffset", &T::ShootOriginOffset)
      .Field("ShakeXAmplitude", &T::ShakeXAmplitude)
      .Field("ShakeYAmplitude", &T::ShakeYAmplitude)
      .Field("ShakeXPeriod", &T::ShakeXPeriod)
      .Field("ShakeYPeriod", &T::ShakeYPeriod);
}

void TargetInfo::Describe(Platform::ClassBuilder<TargetInfo>& c) {
  using T = TargetInfo;
  c.Name("Korvane.GDI.Entities.TargetInfo").Base<MobInfo>().DataAsset();
  c.Field("Speed", &T::Speed)
      .Field("Health", &T::Health)
      .Field("LifeTime", &T::LifeTime)
      .Field("Score", &T::Score)
      .Field("CriticalMult", &T::CriticalMult);
}

}  // namespace Entities

// A plain value nested in the section, so it has neither a base nor the DataAsset mark. The
// section below refers to it through its _common field.
void MobsGdInfoSection::CommonSettings::Describe(Platform::ClassBuilder<CommonSettings>& c) {
  using T = CommonSettings;
  c.Name("Korvane.GDI.MobsGdInfoSection+CommonSettings");
  c.Field("K_HeadDamage", &T::K_HeadDamage)
      .Field("K_ChestDamage", &T::K_ChestDamage)
      .Field("K_StomachDamage", &T::K_StomachDamage)
      .Field("K_LegsDamage", &T::K_LegsDamage);
}

void MobsGdInfoSection::Describe(Platform::ClassBuilder<MobsGdInfoSection>& c) {
  using T = MobsGdInfoSection;
  c.Name("Korvane.GDI.MobsGdInfoSection").Base<GdInfoSection>().DataAsset();
  c.Field("_hitRecordForgetSpeed", &T::_hitRecordForgetSpeed)
      .Field("_hitRecordForgetStartTime", &T::_hitRecordForgetStartTime)
      .Field("_common", &T::_common);
}

}  // namespace Korvane::GDI

namespace Korvane::GDI {

void RegisterMobEnums() {
  // Repeated calls do nothing, and concurrent first callers wait until the registration is
  // finished. If it throws, the flag stays unset and the next call tries again.
  static std::once_flag once;
  std::call_once(once, [] {
    using M = Entities::EMiscCategory;
    // The name list is written by hand, so a new enumerator needs its own entry here as well.
    Platform::EnumCatalogue::Register<M>("Korvane.GDI.Entities.EMiscCategory", "Korvane.GDI.Entities", false,
                                         {{"Recipe", M::Recipe}, {"Bot", M::Bot}});
  });
}

}  // namespace Korvane::GDI
