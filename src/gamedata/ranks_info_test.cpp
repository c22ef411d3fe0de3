// Tests of the rank lookups and the rank-table import.
#include "gamedata/ranks_info.h"

#include <gtest/gtest.h>

#include "framework/errors.h"

namespace Korvane::GDI {
namespace {

// Rank 0 keeps its default of 0 points, so the thresholds are 0, 100 and 300.
RanksInfo ThreeRanks() {
  RanksInfo ranks;
  ranks._ranks.resize(3);
  ranks._ranks[1].RankPoints = 100;
  ranks._ranks[2].RankPoints = 300;
  ranks._ranks[2].LocalizeNameKey = "Rank/2";
  return ranks;
}

TEST(RanksInfo, RankOfPointsAndPointsOfRank) {
  const RanksInfo ranks = ThreeRanks();
  // 99 and 100 straddle the threshold of rank 1, which holds from exactly 100.
  EXPECT_EQ(ranks.GetRank(99), 0);
  EXPECT_EQ(ranks.GetRank(100), 1);
  EXPECT_EQ(ranks.GetRank(5000), 2);
  EXPECT_EQ(ranks.GetRankPoints(1), 100u);
  // Past the table the points fall back to the last rank's 300, while Item throws.
  EXPECT_EQ(ranks.GetRankPoints(9), 300u);
  EXPECT_EQ(ranks.GetRankName(2), "Rank/2");
  EXPECT_THROW(ranks.Item(3), Lumora::IndexOutOfRangeException);
  EXPECT_EQ(RanksInfo().Ranks().size(), 14u);
}

// Columns of a sheet: column c holds the cells of every row.
std::vector<std::vector<std::string>> Sheet(const std::vector<std::vector<std::string>>& rows) {
  // Nineteen columns reach index 18, the highest the import reads. Column 0 gets one cell per row
  // because its length tells the import how many rows there are.
  std::vector<std::vector<std::string>> columns(19, std::vector<std::string>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c) columns[c][r] = rows[r][c];
  return columns;
}

std::vector<std::string> Row(std::string key, std::string points, std::string win, std::string defeat) {
  std::vector<std::string> row(19);
  row[0] = "x";
  row[4] = std::move(key);
  row[5] = std::move(points);
  row[17] = std::move(win);
  row[18] = std::move(defeat);
  return row;
}

TEST(RanksInfo, FillRawDataReadsTheBodyRowsOnly) {
  RanksInfo ranks;
  // Six rows make the body r = 2 to 4. Both heads and the footer would parse but lie outside it,
  // and "skipped" has blank points, so two ranks remain.
  RanksInfo::Internal::FillRawData(
      ranks,
      Sheet({Row("head", "1", "1", "1"), Row("head2", "2", "2", "2"), Row("Rank/0", "0", "10", "-5"),
             Row("skipped", " ", "", ""), Row("Rank/1", "150", "", "-3"), Row("footer", "9", "9", "9")}));
  ASSERT_EQ(ranks._ranks.size(), 2u);
  EXPECT_EQ(ranks._ranks[0].LocalizeNameKey, "Rank/0");
  EXPECT_EQ(ranks._ranks[0].WinPoints, 10);
  EXPECT_EQ(ranks._ranks[0].DefeatPoints, -5);
  EXPECT_EQ(ranks._ranks[1].Id, 1);
  EXPECT_EQ(ranks._ranks[1].RankPoints, 150u);
  EXPECT_EQ(ranks._ranks[1].WinPoints, 0);
}

TEST(RanksInfo, FillRawDataAbortsOnABadCellAndKeepsTheOldTable) {
  // Each case fails differently: "abc" is no number, 70000 exceeds the 16-bit limit of 65535, and
  // 200 exceeds the signed 8-bit limit of 127.
  for (const auto& bad :
       {Row("Rank/0", "abc", "1", "1"), Row("Rank/0", "70000", "1", "1"), Row("Rank/0", "1", "200", "1")}) {
    RanksInfo ranks = ThreeRanks();
    // Of these four rows only r = 2 belongs to the body, so the bad row must stand third to be
    // read at all.
    EXPECT_THROW(RanksInfo::Internal::FillRawData(
                     ranks, Sheet({Row("h", "", "", ""), Row("h", "", "", ""), bad, Row("f", "", "", "")})),
                 Lumora::FormatException);
    EXPECT_EQ(ranks._ranks.size(), 3u);
  }
}

}  // namespace
}  // namespace Korvane::GDI
