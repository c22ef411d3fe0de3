// Player levels: the experience curve and level lookups.
#include "gamedata/levels_info.h"

#include <cmath>

#include "framework/math_utils.h"

namespace Korvane::GDI {

// Each level adds a step to the total, and the step itself first grows by the percent of the
// level's tier, so growth compounds within a tier and carries over into the next. It is const
// because it only fills the mutable table; call it again after changing a curve field, as the
// lookups do not notice such changes.
void LevelsInfo::RecomputeLevelsXp() const {
  if (!_xpOfLevel) _xpOfLevel.emplace();
  auto& xp = *_xpOfLevel;
  xp[0] = 0;
  xp[1] = _level1Experience;
  std::int32_t step = _level1ExperienceChange;
  std::int32_t total = _level1Experience;
  for (int level = 2; level <= _levelsCount; ++level) {
    // Levels 1 to 15 fall in tier 0 and 16 to 30 in tier 1; level 100 gives 99 / 15 = 6, the last
    // of the seven tiers.
    const std::size_t tier = static_cast<std::size_t>((level - 1) / _levelsPerTier);
    const std::int32_t m = tier < _perTierXpMultipliers.size() ? _perTierXpMultipliers[tier].XpMultiplier : 0;
    // Signed 32-bit product and sums wrap as the stored curve did; done unsigned to stay defined.
    const auto p =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(step) * static_cast<std::uint32_t>(m));
    const double tenThousands = static_cast<double>(p) / 100.0 / 10000.0;
    // One decimal of ten thousands is 1000 experience, so the step grows in whole thousands: 10
    // percent of 11000 is 1100, or 0.11, which becomes 0.1 and adds 1000.
    const double rounded = std::round(tenThousands * 10.0) / 10.0;  // one decimal, ties away from zero
    const auto g = static_cast<std::int32_t>(static_cast<std::int64_t>(rounded * 10000.0));
    step = static_cast<std::int32_t>(static_cast<std::uint32_t>(step) + static_cast<std::uint32_t>(g));
    total = static_cast<std::int32_t>(static_cast<std::uint32_t>(total) + static_cast<std::uint32_t>(step));
    xp[static_cast<std::size_t>(level)] = total;
  }
}

std::int32_t LevelsInfo::GetExperience(std::int32_t level) const {
  if (!_xpOfLevel) RecomputeLevelsXp();
  // The clamp keeps the index inside the 101 entries, whatever level the caller passes.
  return (*_xpOfLevel)[static_cast<std::size_t>(Lumora::Utils::MathUtils::Clamp(level, 0, _levelsCount))];
}

std::uint8_t LevelsInfo::GetLevelByXp(std::uint32_t xp) const {
  if (!_xpOfLevel) RecomputeLevelsXp();
  const auto& table = *_xpOfLevel;
  // Scanning from the top finds the highest level that fits. The 64-bit comparison keeps an xp
  // above the signed 32-bit range from turning negative. Entry 0 is 0, so the scan matches at
  // level 0 at the latest.
  for (int level = _levelsCount; level >= 0; --level)
    if (static_cast<std::int64_t>(table[static_cast<std::size_t>(level)]) <= static_cast<std::int64_t>(xp))
      return static_cast<std::uint8_t>(level);
  return 0;
}

Loot::LootItem LevelsInfo::GetCommonBox(std::uint8_t tier) const {
  return tier < _perTierXpMultipliers.size() ? _perTierXpMultipliers[tier].LevelUpLootBox : Loot::LootItem();
}

Loot::LootItem LevelsInfo::GetTierBox(std::uint8_t tier) const {
  return tier < _perTierXpMultipliers.size() ? _perTierXpMultipliers[tier].TierUpLootBox : Loot::LootItem();
}

void LevelsInfo::OnValidate() {
  RecomputeLevelsXp();
  // Entries added here have multiplier 0, the same as a missing entry, and entries past the
  // seventh are not read by the curve, so the table built just before stays valid.
  _perTierXpMultipliers.resize(_tierCount);
}

void TierInfo::Describe(Platform::ClassBuilder<TierInfo>& c) {
  c.Name("Korvane.GDI.TierInfo")
      .Field("XpMultiplier", &TierInfo::XpMultiplier)
      .Field("LevelUpLootBox", &TierInfo::LevelUpLootBox)
      .Field("TierUpLootBox", &TierInfo::TierUpLootBox);
}

void LevelsInfo::Describe(Platform::ClassBuilder<LevelsInfo>& c) {
  using T = LevelsInfo;
  c.Name("Korvane.GDI.LevelsInfo").DataAsset();
  // The experience table is not registered here; OnEnable or the first lookup rebuilds it from
  // these fields.
  c.Field("_hpStartPoint", &T::_hpStartPoint)
      .Field("_hpAddPerLevel", &T::_hpAddPerLevel)
      .Field("_level1Experience", &T::_level1Experience)
      .Field("_level1ExperienceChange", &T::_level1ExperienceChange)
      .Field("_perTierXpMultipliers", &T::_perTierXpMultipliers);
}

}  // namespace Korvane::GDI
