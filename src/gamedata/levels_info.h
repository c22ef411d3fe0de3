// Player levels of the design data: the experience curve of 100 levels in 7 tiers, the health a level
// gives and the loot boxes of a level-up and a tier-up. Settings object of the root; main thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "gamedata/loot_info.h"
#include "platform/type_catalogue.h"

namespace Korvane::GDI {

struct TierInfo {
  std::int32_t XpMultiplier = 0;  // percent growth of the per-level experience step inside the tier
  Loot::LootItem LevelUpLootBox;  // reward of a level-up within the tier
  Loot::LootItem TierUpLootBox;   // reward of reaching the tier

  static void Describe(Platform::ClassBuilder<TierInfo>& c);
};

class LevelsInfo : public Platform::ScriptableObject {
 public:
  static constexpr int _tierCount = 7;
  static constexpr int _levelsCount = 100;
  static constexpr int _levelsPerTier = 15;

  std::int32_t _hpStartPoint = 100;  // health at level 0
  std::int32_t _hpAddPerLevel = 2;
  std::int32_t _level1Experience = 10000;        // total experience of level 1
  std::int32_t _level1ExperienceChange = 10000;  // first step, from which the later steps grow
  std::vector<TierInfo> _perTierXpMultipliers = std::vector<TierInfo>(_tierCount);

  static constexpr int TierCount() { return _tierCount; }
  static constexpr int LevelsCount() { return _levelsCount; }
  static constexpr int LevelsPerTier() { return _levelsPerTier; }
  std::int32_t HpStartPoint() const { return _hpStartPoint; }
  std::int32_t HpAddPerLevel() const { return _hpAddPerLevel; }
  std::int32_t FirstLevelExperience() const { return _level1Experience; }

  std::int32_t GetHealth(std::uint8_t level) const { return _hpStartPoint + level * _hpAddPerLevel; }
  // Total experience of the level, the level clamped to 0 … 100; builds the table when absent.
  std::int32_t GetExperience(std::int32_t level) const;
  // The highest level whose total experience is at most xp; builds the table when absent.
  std::uint8_t GetLevelByXp(std::uint32_t xp) const;
  // Boxes of a tier; an empty entry for a tier the table lacks.
  Loot::LootItem GetCommonBox(std::uint8_t tier) const;
  Loot::LootItem GetTierBox(std::uint8_t tier) const;

  // Builds the experience table (see the .cpp). A missing tier entry counts as multiplier 0.
  void RecomputeLevelsXp() const;

  void OnEnable() override { RecomputeLevelsXp(); }
  // Authoring: the table, then the tier list resized to 7 entries.
  void OnValidate();

  static void Describe(Platform::ClassBuilder<LevelsInfo>& c);

 private:
  // Not stored; built on enable or first use (the read accessors build it lazily, hence mutable).
  mutable std::optional<std::array<std::int32_t, _levelsCount + 1>> _xpOfLevel;
};

}  // namespace Korvane::GDI
