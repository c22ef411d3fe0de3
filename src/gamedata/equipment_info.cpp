// Equipment and armor: row mapping of the upgrade tables, locks, prices, the armor caps and the older
// armor tables. Main thread.
#include "gamedata/equipment_info.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#include "framework/errors.h"
#include "gamedata/arsenal_switch.h"

namespace Korvane::GDI {

// [SECTION] Wearable piece

void EquipmentInfo::UpgradeInfo::Describe(Platform::ClassBuilder<UpgradeInfo>& c) {
  // The names are plain strings that the compiler does not compare with the members, so renaming a
  // member leaves its described name unchanged.
  c.Name("Korvane.GDI.EquipmentInfo+UpgradeInfo")
      .Field("UpgradeLevel", &UpgradeInfo::UpgradeLevel)
      .Field("AccessLock", &UpgradeInfo::AccessLock)
      .Field("Armor", &UpgradeInfo::Armor)
      .Field("Price", &UpgradeInfo::Price);
}

void EquipmentInfo::Init(GDInfo& info) {
  // The switch is read once and kept in the piece, so the row lookups need no root. Until Init or
  // SetArsenal2 runs, a piece uses the older mapping.
  _arsenal2 = Arsenal20Enabled(info);
  for (std::size_t i = 0; i < _upgrades.size(); ++i) _upgrades[i].UpgradeLevel = static_cast<std::int32_t>(i);
}

EquipmentInfo::UpgradeInfo EquipmentInfo::GetUpgradeInfo(std::int32_t level) const {
  // This check comes first because std::clamp below is undefined when its upper bound (here −1) is
  // less than the lower one. It also means that an empty table throws even for level 0 in the
  // older mode, where the empty row would otherwise be returned.
  if (_upgrades.empty())
    throw Lumora::InvalidOperationException("EquipmentInfo " + _name + " has no upgrade rows");
  std::int32_t row = level;
  if (!_arsenal2) {
    // The empty row has lock 0 and price 0, so callers can treat it like a real row: it is never
    // above a player value of 0 or more, and it falls into tier 1.
    if (level <= 0) return UpgradeInfo{-1, 0, 0, 0};
    row = level - 1;
  }
  // With three rows, level 9 becomes row 8 in the older mode and is clamped to 2; with Arsenal 2.0
  // on, level −1 is clamped to 0.
  row = std::clamp(row, 0, UpgradeCount() - 1);
  return _upgrades[static_cast<std::size_t>(row)];
}

namespace {
std::int32_t PlayerValue(bool ranks, LevelAndRank player) {
  return ranks ? player.second : player.first;
}
}  // namespace

bool EquipmentInfo::IsLocked(std::int32_t level, LevelAndRank player) const {
  // Adding 1 in the older mode cancels the subtraction in GetUpgradeInfo, so level 1 reads row 1
  // in both modes.
  const UpgradeInfo row = GetUpgradeInfo(_arsenal2 ? level : level + 1);
  // The comparison is strict: a player whose value equals the lock has the row open.
  return row.AccessLock > PlayerValue(_levelIsRank, player);
}

EquipmentInfo::UpgradeInfo EquipmentInfo::GetMaxUnlockedUpgradeInfo(LevelAndRank player) const {
  const std::int32_t value = PlayerValue(_levelIsRank, player);
  // The scan stops at the first locked row and ignores what follows, so it relies on locks that do
  // not fall from row to row.
  for (std::size_t i = 0; i < _upgrades.size(); ++i) {
    if (_upgrades[i].AccessLock > value) {
      const auto index = static_cast<std::int32_t>(i);
      // Both branches aim at the row before the locked one. With locks 0, 5, 12 and value 7, index
      // is 2: Arsenal 2.0 asks for level 1, the older mode for level 2, and both read row 1. They
      // differ at index 0, where −1 is clamped to the first row although it is locked, while level
      // 0 gives the empty row.
      return GetUpgradeInfo(_arsenal2 ? index - 1 : index);
    }
  }
  // An empty table skips the loop and arrives here, and back() on an empty vector is undefined.
  if (_upgrades.empty())
    throw Lumora::InvalidOperationException("EquipmentInfo " + _name + " has no upgrade rows");
  return _upgrades.back();
}

Loot::Price EquipmentInfo::GetUpgradePrice(const UpgradeInfo& upgrade) const {
  // Rank is tested first, so it overrides the premium flag.
  const ECurrency currency =
      _levelIsRank ? ECurrency::MoneyWexel : (_isPremium ? ECurrency::MoneyHard : ECurrency::MoneySoft);
  return Loot::Price(currency, static_cast<std::uint32_t>(upgrade.Price));
}

std::uint8_t EquipmentInfo::GetTierByUpgradeLevel(std::int32_t level) const {
  // Integer division makes locks 0 to 14 tier 1 and 15 to 29 tier 2; a lock of 29 gives 29 / 15 +
  // 1 = 2. The level goes through the same mode mapping and clamping as any other row lookup.
  return static_cast<std::uint8_t>(GetUpgradeInfo(level).AccessLock / 15 + 1);
}

EntityType EquipmentInfo::GetPerk(std::uint8_t index) const {
  switch (index) {
    case 0:
      return Perk1;
    case 1:
      return Perk2;
    default:
      // The whole text is passed as the parameter name, and callers read it back through
      // ParamName. to_string promotes the byte to int, so it prints digits and not a character.
      throw Lumora::ArgumentOutOfRangeException("index was " + std::to_string(index));
  }
}

namespace {

// The result is a view into the caller's characters and must not outlive them. The casts are
// needed because isspace is undefined for negative char values.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::int32_t ParseCell(const std::vector<std::string>& row, std::size_t index) {
  if (index >= row.size()) throw Lumora::FormatException("Input string was not in a correct format.");
  std::string_view text = Trim(row[index]);
  // from_chars accepts neither leading spaces nor a plus sign, so both are removed beforehand.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check rejects cells that only begin with a number, such as "12a". A value too large
  // for 32 bits sets the error code and is refused the same way.
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    throw Lumora::FormatException("Input string was not in a correct format.");
  return value;
}

}  // namespace

void EquipmentInfo::Internal::FillFromTable(EquipmentInfo& piece,
                                            const std::vector<std::vector<std::string>>& table) {
  constexpr std::size_t HeaderRows = 4;
  std::vector<UpgradeInfo> rows;
  for (std::size_t r = HeaderRows; r < table.size(); ++r) {
    const auto& row = table[r];
    // The size test has to come first, since the next two index the row. A blank third cell is not
    // skipped: it reaches ParseCell and throws.
    if (row.size() < 2 || Trim(row[0]).empty() || Trim(row[1]).empty()) continue;
    rows.push_back(UpgradeInfo{0, ParseCell(row, 0), ParseCell(row, 1), ParseCell(row, 2)});
  }
  piece._upgrades = std::move(rows);  // replaced only once every row has parsed
}

void EquipmentInfo::Describe(Platform::ClassBuilder<EquipmentInfo>& c) {
  using T = EquipmentInfo;
  c.Name("Korvane.GDI.EquipmentInfo").Base<TypeInfo>().DataAsset();
  c.Field("Perk1", &T::Perk1)
      .Field("Perk2", &T::Perk2)
      .Field("Rarity", &T::Rarity)
      .Field("_isPremium", &T::_isPremium)
      .Field("_levelIsRank", &T::_levelIsRank)
      .Field("_upgrades", &T::_upgrades);
}

// [SECTION] Equipment section

std::uint32_t EquipmentsGdInfoSection::MaxArmor(EWear slot) const {
  switch (slot) {
    case EWear::ArmorChest:
      return _maxChestArmor;
    case EWear::ArmorGlove:
      return _maxGlovesArmor;
    case EWear::ArmorPants:
      return _maxPantsArmor;
    case EWear::ArmorHead:
      return _maxHeadArmor;
    default:
      throw Lumora::ArgumentOutOfRangeException("subCategory");
  }
}

void EquipmentsGdInfoSection::Describe(Platform::ClassBuilder<EquipmentsGdInfoSection>& c) {
  using T = EquipmentsGdInfoSection;
  c.Name("Korvane.GDI.EquipmentsGdInfoSection").Base<GdInfoSection>().DataAsset();
  c.Field("_maxChestArmor", &T::_maxChestArmor)
      .Field("_maxGlovesArmor", &T::_maxGlovesArmor)
      .Field("_maxPantsArmor", &T::_maxPantsArmor)
      .Field("_maxHeadArmor", &T::_maxHeadArmor)
      .Field("_botsArmorLevels", &T::_botsArmorLevels);
}

// [SECTION] Older armor tables

namespace {

// Only an exact match counts. With a last piece of 30, armor 35 is not reported as the maximum,
// though NextPiece would still return that last piece.
bool IsLastArmor(const std::vector<ArmorInfo::ArmorPieceInfo>& table, std::int32_t armor) {
  return !table.empty() && table.back().Armor == armor;
}

ArmorInfo::ArmorPieceInfo NextPiece(const std::vector<ArmorInfo::ArmorPieceInfo>& table, std::int32_t armor) {
  if (table.empty()) throw Lumora::InvalidOperationException("The armor table is empty");
  // The first larger piece is the nearest one only because the table rises. For 10, 20, 30,
  // current armor 20 gives 30, and 30 finds nothing larger and gets the last piece.
  for (const auto& piece : table)
    if (piece.Armor > armor) return piece;
  return table.back();
}

}  // namespace

void ArmorInfo::ArmorPieceInfo::Describe(Platform::ClassBuilder<ArmorPieceInfo>& c) {
  c.Name("Korvane.GDI.ArmorInfo+ArmorPieceInfo")
      .Field("Level", &ArmorPieceInfo::Level)
      .Field("Armor", &ArmorPieceInfo::Armor)
      .Field("Price", &ArmorPieceInfo::Price);
}

bool ArmorInfo::IsCommonArmorMaxLevel(std::int32_t currentArmor) const {
  return IsLastArmor(_commonArmor, currentArmor);
}
bool ArmorInfo::IsPremiumArmorMaxLevel(std::int32_t currentArmor) const {
  return IsLastArmor(_premiumArmor, currentArmor);
}
ArmorInfo::ArmorPieceInfo ArmorInfo::GetNextCommonArmorPiece(std::int32_t currentArmor) const {
  return NextPiece(_commonArmor, currentArmor);
}
ArmorInfo::ArmorPieceInfo ArmorInfo::GetNextPremiumArmorPiece(std::int32_t currentArmor) const {
  return NextPiece(_premiumArmor, currentArmor);
}

std::vector<ArmorInfo::ArmorPieceInfo>& ArmorInfo::Internal::GetCommonArmorArray(ArmorInfo& info) {
  // Growing appends zeroed pieces, and any surplus is cut off the end. Until the new pieces are
  // filled, the last one has armor 0, which changes what the maximum and next-piece lookups
  // return. Growth may also move the storage, so element pointers taken earlier become invalid.
  info._commonArmor.resize(CommonPieces);
  return info._commonArmor;
}
std::vector<ArmorInfo::ArmorPieceInfo>& ArmorInfo::Internal::GetPremiumArmorArray(ArmorInfo& info) {
  info._premiumArmor.resize(PremiumPieces);
  return info._premiumArmor;
}

void ArmorInfo::Describe(Platform::ClassBuilder<ArmorInfo>& c) {
  c.Name("Korvane.GDI.ArmorInfo").Base<TypeInfo>().DataAsset();
  c.Field("_commonArmor", &ArmorInfo::_commonArmor).Field("_premiumArmor", &ArmorInfo::_premiumArmor);
}

void RegisterEquipmentEnums() {
  RegisterGameModeEnums();  // ERarity
}

}  // namespace Korvane::GDI
