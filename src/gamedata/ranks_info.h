// Ranks of the design data: the 14 ranks earned by rank points (glory), the points a win or a defeat adds
// at each rank and the rank-up reward. Settings object of the root; main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/loot_info.h"
#include "platform/type_catalogue.h"

namespace Korvane::GDI {

struct RankInfo {
  std::uint8_t Id = 0;  // the rank's number (its index)
  std::string LocalizeNameKey;
  std::uint32_t RankPoints = 0;  // glory from which the rank holds
  std::int8_t DefeatPoints = 0;  // added for a lost match at this rank
  std::int8_t WinPoints = 0;     // added for a won match
  Loot::LootItem Reward;         // for reaching the rank

  static void Describe(Platform::ClassBuilder<RankInfo>& c);
};

class RanksInfo : public Platform::ScriptableObject {
 public:
  static constexpr std::uint8_t RanksCount = 14;
  static constexpr std::uint16_t MaxSkillPoints = 65000;

  std::vector<RankInfo> _ranks = std::vector<RankInfo>(RanksCount);

  const std::vector<RankInfo>& Ranks() const { return _ranks; }
  // The rank at the index; Lumora::IndexOutOfRangeException past the table.
  const RankInfo& Item(std::uint8_t index) const;
  // RankPoints of the rank, or of the last rank beyond the table (0 for an empty table).
  std::uint32_t GetRankPoints(std::uint8_t rank) const;
  // The highest index whose RankPoints are at most rankPoints; 0 when none.
  std::uint8_t GetRank(std::uint32_t rankPoints) const;
  // LocalizeNameKey of the rank; Lumora::IndexOutOfRangeException past the table.
  const std::string& GetRankName(std::uint8_t rank) const { return Item(rank).LocalizeNameKey; }

  struct Internal {
    // Authoring import from columns of text cells (column c, row r): rows 2 … rows − 2 of the length of
    // column 0; a cell that does not parse aborts with Lumora::FormatException and keeps the old table.
    static void FillRawData(RanksInfo& info, const std::vector<std::vector<std::string>>& columns);
  };

  static void Describe(Platform::ClassBuilder<RanksInfo>& c);
};

}  // namespace Korvane::GDI
