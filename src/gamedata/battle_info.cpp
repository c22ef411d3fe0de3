// Common battle settings: tier lookups, authoring check and stored-field descriptions. Main thread.
#include "gamedata/battle_info.h"

#include <algorithm>

namespace Korvane::GDI {

namespace {

// Answers which aim helper and radar settings apply to a player tier, and names the stored fields
// of the battle settings for the type catalogue. Both getters share AtClampedTier, which pulls the
// tier into 0-6 and then checks it against the real array length. The constructor gives both
// arrays seven empty entries, so a getter answers null until an entry is filled. The Describe
// functions tie each stored name to its member.
template <class T>
const T* AtClampedTier(const std::vector<std::unique_ptr<T>>& tiers, std::int32_t tier) {
  // Tier 9 becomes 6 and tier -1 becomes 0. The upper end is the fixed tier count and not the
  // array length, hence the separate size check: tier 5 with only three entries gives nullptr and
  // not the last entry.
  const std::int32_t index = std::clamp(tier, 0, BattleInfo::TierCount - 1);
  // A shorter array is a design-data error; answer nothing rather than read past the end.
  if (static_cast<std::size_t>(index) >= tiers.size()) return nullptr;
  // Also null when the entry exists but is empty. The array keeps ownership, so the pointer is
  // good only until that entry is replaced or removed.
  return tiers[static_cast<std::size_t>(index)].get();
}

}  // namespace

// Makes the slots only; no settings object is created for them here.
BattleInfo::BattleInfo() {
  AimHelperSettingsTiers.resize(TierCount);
  RadarSettingsTiers.resize(TierCount);
}

BattleInfo::~BattleInfo() = default;

const BattleInfo::FlareTierSettings* BattleInfo::GetAimHelperSettings(std::int32_t tier) const {
  return AtClampedTier(AimHelperSettingsTiers, tier);
}

const BattleInfo::RadarTierSettings* BattleInfo::GetRadarSettings(std::int32_t tier) const {
  return AtClampedTier(RadarSettingsTiers, tier);
}

// Entries from the eighth on are destroyed, so pointers obtained to them earlier must not be kept.
// The first seven keep their objects.
void BattleInfo::OnValidate() {
  AimHelperSettingsTiers.resize(TierCount);
}

void BattleInfo::FlareTierSettings::Describe(Platform::ClassBuilder<FlareTierSettings>& c) {
  using T = FlareTierSettings;
  // The plus sign joins the enclosing class and the nested one in the catalogue name.
  c.Name("Korvane.GDI.BattleInfo+FlareTierSettings");
  c.Field("MaxMobInScopeSize", &T::MaxMobInScopeSize)
      .Field("StartMatchDisableTime", &T::StartMatchDisableTime)
      .Field("MiserableDeath", &T::MiserableDeath)
      .Field("TimeWithoutAction", &T::TimeWithoutAction)
      .Field("HelperShowTime", &T::HelperShowTime);
}

void BattleInfo::RadarTierSettings::Describe(Platform::ClassBuilder<RadarTierSettings>& c) {
  using T = RadarTierSettings;
  c.Name("Korvane.GDI.BattleInfo+RadarTierSettings");
  c.Field("StartMatchTime", &T::StartMatchTime)
      .Field("MaxAngle", &T::MaxAngle)
      .Field("MinAngle", &T::MinAngle)
      .Field("RadarRefreshTime", &T::RadarRefreshTime);
}

void BattleInfo::Describe(Platform::ClassBuilder<BattleInfo>& c) {
  using T = BattleInfo;
  c.Name("Korvane.GDI.BattleInfo").DataAsset();
  // The quoted names belong to the stored form and are separate from the C++ names. Renaming a
  // member needs only a new member pointer here, whereas changing a string, even an odd one such
  // as Revange, changes which stored field it stands for.
  c.Field("Assist", &T::Assist)
      .Field("Finish", &T::Finish)
      .Field("Kill", &T::Kill)
      .Field("ClearKill", &T::ClearKill)
      .Field("Liquidation", &T::Liquidation)
      .Field("DamageScore", &T::DamageScore)
      .Field("Headshot", &T::Headshot)
      .Field("KillSeries", &T::KillSeries)
      .Field("Revange", &T::Revange)
      .Field("Rescue", &T::Rescue)
      .Field("LowHealthThreshold", &T::LowHealthThreshold)
      .Field("Speed", &T::Speed)
      .Field("StartMatchMovementCooldown", &T::StartMatchMovementCooldown)
      .Field("HumanMovementCooldown", &T::HumanMovementCooldown)
      .Field("BotMovementCooldown", &T::BotMovementCooldown)
      .Field("CoverCooldown", &T::CoverCooldown)
      .Field("ForceRespawn", &T::ForceRespawn)
      .Field("AimHelperTutorialSettings", &T::AimHelperTutorialSettings)
      .Field("AimHelperSettingsTiers", &T::AimHelperSettingsTiers)
      .Field("RadarTutorialSettings", &T::RadarTutorialSettings)
      .Field("RadarSettingsTiers", &T::RadarSettingsTiers)
      .Field("HighlightDelay", &T::HighlightDelay)
      .Field("HighlightDuration", &T::HighlightDuration)
      .Field("HighlightColor", &T::HighlightColor)
      .Field("YellowThresholdPercent", &T::YellowThresholdPercent)
      .Field("RedThresholdPercent", &T::RedThresholdPercent);
}

}  // namespace Korvane::GDI
