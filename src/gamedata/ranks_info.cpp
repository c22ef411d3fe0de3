// Ranks: lookups by index and rank points, and the authoring import of the rank table.
#include "gamedata/ranks_info.h"

#include <charconv>

#include "framework/errors.h"

namespace Korvane::GDI {

namespace {

// The result is a view into the argument, so the caller's text must outlive it. Text of blanks
// alone gives an empty view.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// An empty cell reads as 0; anything else must be a decimal of the type.
template <class I>
I ParseCell(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return 0;
  // std::from_chars accepts a leading minus for signed types but no plus, so "+10" has to lose its
  // sign first.
  if (text.front() == '+') text.remove_prefix(1);
  I value{};
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Stopping short of the end is a failure too: "12a" parses as 12 and leaves "a".
  if (ec != std::errc() || ptr != text.data() + text.size())
    throw Lumora::FormatException(ec == std::errc::result_out_of_range
                                      ? "Value was either too large or too small for the type."
                                      : "Input string was not in a correct format.");
  return value;
}

// Columns may differ in length; a missing cell reads as empty, which ParseCell turns into 0.
std::string_view CellAt(const std::vector<std::vector<std::string>>& columns, std::size_t c, std::size_t r) {
  if (c >= columns.size() || r >= columns[c].size()) return {};
  return columns[c][r];
}

}  // namespace

const RankInfo& RanksInfo::Item(std::uint8_t index) const {
  if (index >= _ranks.size()) throw Lumora::IndexOutOfRangeException();
  return _ranks[index];
}

std::uint32_t RanksInfo::GetRankPoints(std::uint8_t rank) const {
  if (_ranks.empty()) return 0;
  return rank < _ranks.size() ? _ranks[rank].RankPoints : _ranks.back().RankPoints;
}

std::uint8_t RanksInfo::GetRank(std::uint32_t rankPoints) const {
  // Searching down from the top makes the first hit the highest rank. With thresholds 0, 100 and
  // 300, 250 fails at 300 and answers index 1.
  for (std::size_t i = _ranks.size(); i-- > 0;)
    if (_ranks[i].RankPoints <= rankPoints) return static_cast<std::uint8_t>(i);
  return 0;
}

void RanksInfo::Internal::FillRawData(RanksInfo& info, const std::vector<std::vector<std::string>>& columns) {
  // Built aside and swapped in at the end: an aborted import keeps the table it found.
  const std::size_t rows = columns.empty() ? 0 : columns[0].size();
  std::vector<RankInfo> ranks;
  // Adding 2 to r, not subtracting it from rows, keeps the unsigned arithmetic from wrapping when
  // there are fewer than two rows. Six rows give r = 2, 3 and 4.
  for (std::size_t r = 2; r + 2 <= rows; ++r) {
    if (Trim(CellAt(columns, 5, r)).empty()) continue;
    RankInfo rank;
    // Ids count the kept rows, so a row skipped for blank points leaves no gap and Id matches the
    // index.
    rank.Id = static_cast<std::uint8_t>(ranks.size());
    rank.LocalizeNameKey = std::string(CellAt(columns, 4, r));
    // Parsing as 16 bits is narrower than the field: 65536 or more aborts the import.
    rank.RankPoints = ParseCell<std::uint16_t>(CellAt(columns, 5, r));
    rank.WinPoints = ParseCell<std::int8_t>(CellAt(columns, 17, r));
    rank.DefeatPoints = ParseCell<std::int8_t>(CellAt(columns, 18, r));
    ranks.push_back(std::move(rank));
  }
  info._ranks = std::move(ranks);
}

void RankInfo::Describe(Platform::ClassBuilder<RankInfo>& c) {
  c.Name("Korvane.GDI.RankInfo")
      .Field("Id", &RankInfo::Id)
      .Field("LocalizeNameKey", &RankInfo::LocalizeNameKey)
      .Field("RankPoints", &RankInfo::RankPoints)
      .Field("DefeatPoints", &RankInfo::DefeatPoints)
      .Field("WinPoints", &RankInfo::WinPoints)
      .Field("Reward", &RankInfo::Reward);
}

void RanksInfo::Describe(Platform::ClassBuilder<RanksInfo>& c) {
  c.Name("Korvane.GDI.RanksInfo").DataAsset().Field("_ranks", &RanksInfo::_ranks);
}

}  // namespace Korvane::GDI
