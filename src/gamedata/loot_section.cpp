// The loot section: pool figures, special-offer lists, authoring validation and the special-offer import.
#include "gamedata/loot_section.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "framework/errors.h"
#include "framework/logger.h"
#include "platform/type_catalogue_enum.h"

namespace Korvane::GDI::Loot {

using Lumora::Utils::Logger::Debug;

namespace {

// Turns the section's tuning numbers into reward-pool piece counts, sorts triggered offers into
// lists, and fills existing offers from rows of text cells. The helpers at the top read one cell
// each: the integer and float parsers report failure as nullopt, while the OrThrow variants end
// the whole import. The import parses a row into locals and writes to the offer only at the end,
// so a refused or throwing row changes nothing. InitSection builds its lists from the types the
// offers have at that moment, and the import does not touch those lists, so a changed offer type
// shows there only after another InitSection.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

template <class I>
std::optional<I> ParseInteger(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  I value{};
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// A number in the invariant culture in any number style: blanks around it, a leading or trailing sign or
// parentheses for a negative number, the currency sign, "," between digit groups, a point and an
// exponent ("1,000", "(5)", "5-", "¤12", "1.5e3"). Read as a single-precision float; nullopt for anything
// else, a non-finite value or one beyond the float range.
std::optional<float> ParseFloat(std::string_view text) {
  constexpr std::string_view currencySign = "\xC2\xA4";  // ¤, the invariant culture's currency symbol
  std::string_view t = Trim(text);
  bool negative = false;
  bool signed_ = false;
  // Takes at most one sign for the whole number. With "-5-" the leading minus is taken, the
  // trailing one stays in the text, and the final end-of-text check refuses it.
  const auto takeSign = [&](char c) {
    if (signed_ || (c != '+' && c != '-')) return false;
    signed_ = true;
    negative = c == '-';
    return true;
  };
  // Parentheses count as the sign, so "(5)" becomes -5, while "(-5)" is refused because the inner
  // minus can no longer be taken.
  if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
    t = Trim(t.substr(1, t.size() - 2));
    negative = signed_ = true;
  }
  if (t.starts_with(currencySign)) t = Trim(t.substr(currencySign.size()));
  if (!t.empty() && takeSign(t.front())) t = Trim(t.substr(1));
  // Looked for again after the sign, so that "-¤12" is read as well as "¤-12".
  if (t.starts_with(currencySign)) t = Trim(t.substr(currencySign.size()));
  if (!t.empty() && takeSign(t.back())) t = Trim(t.substr(0, t.size() - 1));
  if (t.ends_with(currencySign)) t = Trim(t.substr(0, t.size() - currencySign.size()));

  // Digits with group separators, then a fraction and an exponent; rebuilt without the separators.
  std::string plain = negative ? "-" : "";
  std::size_t i = 0;
  bool digits = false;
  // A comma is accepted only after a digit, and group lengths are not checked: "1,000" and "10,00"
  // both give 1000, ",5" is refused.
  for (; i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || (t[i] == ',' && digits)); ++i) {
    if (t[i] != ',') plain += t[i];
    digits = true;
  }
  // Digits may be missing on one side of the point: ".5" and "5." pass, a lone "." fails the check
  // below.
  if (i < t.size() && t[i] == '.') {
    plain += t[i++];
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
      plain += t[i];
      digits = true;
    }
  }
  if (!digits) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    plain += t[i++];
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) plain += t[i++];
    const std::size_t exponentStart = i;
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) plain += t[i];
    // An exponent mark needs at least one digit, so "1e" and "1e+" are refused.
    if (i == exponentStart) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  const double value = std::strtod(plain.c_str(), nullptr);
  // strtod gives infinity for "1e400", and 1e39 is finite as a double but too large for a float.
  // Both must be caught before the cast, which is undefined for values out of range.
  if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(value);
}

// Blank text, stray characters and numbers beyond 32 bits end in the same exception.
// FillSpecialOffers does not catch it, so the rows after the bad one are not read.
std::int32_t ParseInt32OrThrow(std::string_view text) {
  if (Trim(text).empty()) throw Lumora::FormatException("Input string was not in a correct format.");
  const auto value = ParseInteger<std::int32_t>(text);
  if (!value) throw Lumora::FormatException("Input string was not in a correct format.");
  return *value;
}

// Finds the member by its trimmed name in the platform's enum catalogue. An enum the catalogue has
// no entry for fails in the same way as an unknown name.
template <class E>
E ParseMemberOrThrow(const std::string& text) {
  const Platform::EnumType* type = Platform::EnumCatalogue::Of<E>();
  const Platform::EnumMember* member = type ? type->FindByName(Trim(text)) : nullptr;
  if (!member) throw Lumora::ArgumentException("Requested value '" + text + "' was not found.");
  return static_cast<E>(member->Value);
}

// Lets a short row read as if it were padded with empty cells. The shared empty string is static
// because the function returns a reference, which must outlive the call.
const std::string& Cell(const std::vector<std::string>& row, std::size_t index) {
  static const std::string empty;
  return index < row.size() ? row[index] : empty;
}

}  // namespace

// [SECTION] ShopGroupInfo

void ShopGroupInfo::OnValidate() {
  // Slots are emptied in place rather than erased, so the other offers keep their index. Slots
  // that are already empty are passed over, which makes a second run harmless.
  for (auto& offer : ShopLootInfos) {
    if (offer && offer->ShopLootBoxType == EShopLootBoxType::SpecialOffer) {
      offer.reset();
      Debug::LogError("[ShopGroupInfo] - OnValidate: special offer was delete");
    }
  }
}

void ShopGroupInfo::Describe(Platform::ClassBuilder<ShopGroupInfo>& c) {
  c.Name("Korvane.GDI.Loot.ShopGroupInfo").Field("ShopLootInfos", &ShopGroupInfo::ShopLootInfos);
}

// [SECTION] Pool figures

std::uint8_t LootGdInfoSection::PieceCount(float share, std::uint8_t piece) {
  if (piece == 0) return 0;
  const float count = share * 10.0f / static_cast<float>(piece);
  // Written as a negated comparison so that a NaN share also gives 0, along with zero and negative
  // ones.
  if (!(count > 0.0f)) return 0;
  if (count >= 2147483648.0f) return 0xFF;  // beyond any sensible pool; kept in range instead of wrapping
  // The fraction is dropped, then the low byte is kept: 0.5 × 10 ÷ 2 = 2.5 gives 2, and a count of
  // 300 gives 44. Float arithmetic matters here: 0.7f × 10 rounds to exactly 7, where double
  // arithmetic would stay just below it and truncate to 6.
  return static_cast<std::uint8_t>(static_cast<std::int32_t>(count));
}

// The byte counts are promoted to int before adding, so the sum does not wrap at 256. Eleven
// counts of at most 255 make 2805, which fits the return type. Card resources are not part of the
// sum.
std::uint16_t LootGdInfoSection::TotalFullBoxPieces() const {
  const unsigned sum = SoftMoneyPieceCount() + HardMoneyPieceCount() + WexelsPieceCount() +
                       PerkPointsPieceCount() + QualityPointsPieceCount() + TechPointsPieceCount() +
                       SkinWeaponPieceCount() + SkinCharacterPieceCount() + ConsumablesAmmoPieceCount() +
                       ConsumablesMedKitPieceCount() + ConsumablesDronesPieceCount();
  return static_cast<std::uint16_t>(sum);
}

std::uint8_t LootGdInfoSection::GetMaxPieces(EResource resource) const {
  switch (resource) {
    case EResource::MoneySoft:
      return SoftMoneyPieceCount();
    case EResource::MoneyHard:
      return HardMoneyPieceCount();
    case EResource::MoneyWexel:
      return WexelsPieceCount();
    case EResource::PointsQuality:
      return QualityPointsPieceCount();
    case EResource::PointsPerk:
      return PerkPointsPieceCount();
    case EResource::PointsTech:
      return TechPointsPieceCount();
    case EResource::ConsumableMedKit:
      return ConsumablesMedKitPieceCount();
    case EResource::ConsumablePiercingAmmo:
      return ConsumablesAmmoPieceCount();
    case EResource::ConsumableDrones:
      return ConsumablesDronesPieceCount();
    case EResource::SkinWeapon:
      return SkinWeaponPieceCount();
    case EResource::SkinCharacter:
      return SkinCharacterPieceCount();
    // Cards have no share or piece amount in the section, so their count is fixed.
    case EResource::CardsWeapon:
    case EResource::CardsSkin:
      return 1;
  }
  // Reached only by a value that no case names, since each case returns.
  throw Lumora::ArgumentOutOfRangeException("loot");
}

// Multiplied by GetMaxPieces this gives what a full pool really holds. That can be less than share
// × 10, because piece counts are truncated: med kits have 2 pieces of 2, so 4 instead of 5.
std::uint8_t LootGdInfoSection::GetAmountPerPiece(EResource resource) const {
  switch (resource) {
    case EResource::MoneySoft:
      return SoftMoneyPiece;
    case EResource::MoneyHard:
      return HardMoneyPiece;
    case EResource::MoneyWexel:
      return WexelsPiece;
    case EResource::PointsQuality:
      return QualityPointsPiece;
    case EResource::PointsPerk:
      return PerkPointsPiece;
    case EResource::PointsTech:
      return TechPointsPiece;
    case EResource::ConsumableMedKit:
      return ConsumablesMedKitPiece;
    case EResource::ConsumablePiercingAmmo:
      return ConsumablesAmmoPiece;
    case EResource::ConsumableDrones:
      return ConsumablesDronesPiece;
    case EResource::SkinWeapon:
      return SkinWeaponPiece;
    case EResource::SkinCharacter:
      return SkinCharacterPiece;
    case EResource::CardsWeapon:
    case EResource::CardsSkin:
      return 1;
  }
  Debug::LogException(Lumora::ArgumentOutOfRangeException("loot"), this);
  return 1;
}

// [SECTION] Init and validation

void LootGdInfoSection::InitSection(GDInfo& info) {
  GdInfoSection::InitSection(info);
  // Cleared first, so that a repeated init does not list an offer twice. The lists hold plain
  // pointers to items owned by _types and are valid only while those items exist.
  _specialOffersOnLaunchGame.clear();
  _specialOffersOnBattleEnd.clear();
  for (const auto& item : _types) {
    // The cast gives null for an empty slot and for an item that is not a shop box, so one check
    // covers both.
    const auto* offer = dynamic_cast<const ShopLootBoxInfo*>(item.get());
    if (!offer || offer->ShopLootBoxType != EShopLootBoxType::SpecialOffer) continue;
    const auto* ext = dynamic_cast<const ShopLootBoxInfoExtSpecialOffer*>(offer->Extension.get());
    // A special offer without this extension has no trigger and goes into neither list.
    if (!ext) continue;
    if (ext->EventType == ESpecialOfferTriggerType::OnLaunchGame)
      _specialOffersOnLaunchGame.push_back(offer);
    else if (ext->EventType == ESpecialOfferTriggerType::OnBattleEnd)
      _specialOffersOnBattleEnd.push_back(offer);
  }
}

void LootGdInfoSection::OnValidate() {
  // Forces one entry per tier: missing ones are added with default values, and those past the
  // seventh are dropped.
  PerTierShopBox.resize(TierCount);
  for (LootItem& box : PerTierShopBox) {
    box.Reward = RewardType::Lootbox;
    // Keeps the element part of the old id and replaces the rest, so 0xB105 becomes 0xB705. The
    // box's Value and Weight stay as authored.
    box.EntityType = GDI::EntityType(static_cast<std::uint16_t>(0xB700u | box.EntityType.Element()));
  }
  ShopArsenalGroup.OnValidate();
  ShopSkinsGroup.OnValidate();
  ShopConsumablesGroup.OnValidate();
  ShopHardGroup.OnValidate();
  ShopSoftGroup.OnValidate();
}

// [SECTION] Special-offer import

void LootGdInfoSection::Internal::FillSpecialOffers(LootGdInfoSection& section,
                                                    const std::vector<std::vector<std::string>>& table) {
  // Cells by index: 0 id, 1 price, 2 currency, 3 and 4 level range, 5 offer type, 6 not read, from
  // 7 on the loot entries of three cells each up to "]", then one cell not read, then the
  // discount. If two rows name the same offer, the later one wins.
  for (const auto& row : table) {
    const auto id = ParseInteger<std::int32_t>(Cell(row, 0));
    // Rows without a positive number in the first cell, such as headings or blank lines, are
    // skipped without a message.
    if (!id || *id <= 0) continue;

    TypeInfo* item = nullptr;
    for (const auto& candidate : section._types)
      if (candidate && candidate->_id.RawUid() == *id) {
        item = candidate.get();
        break;
      }
    if (!item) {
      Debug::LogError("[Internal] - FillSpecialOffers: lootBox not found " + std::to_string(*id));
      continue;
    }
    Debug::Log("[Internal] - FillSpecialOffers: fill offer " + item->_name);  // a trace line
    auto* offer = dynamic_cast<ShopLootBoxInfo*>(item);
    if (!offer) {
      const auto* box = dynamic_cast<LootBoxInfo*>(item);
      Debug::LogError("[Internal] - FillSpecialOffers: lootBox " +
                      (box ? box->ToString() : item->_id.ToString()) + " is not shop");
      continue;
    }

    // Everything is read before the offer changes, so a row cut short leaves the offer as it was.
    const ECurrency currency = ECurrencyExtensions::Parse(Cell(row, 2));
    std::uint32_t price = 0;  // an empty cell: no price
    if (!Trim(Cell(row, 1)).empty()) {
      // refused rather than cast: a plain cast of 1e12 is undefined, -5 wrapped to 4294967291, and a text
      // that did not parse priced the offer 0
      const auto amount = ParseFloat(Cell(row, 1));
      const double whole = amount ? std::nearbyint(static_cast<double>(*amount)) : -1.0;  // ties to even
      // This check runs before the levels and names are parsed, so a row with both a bad price and
      // a bad level is logged and skipped instead of aborting the import.
      if (!amount || whole < 0.0 || whole > static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
        Debug::LogError("[Internal] - FillSpecialOffers: price \"" + Cell(row, 1) + "\" of offer " +
                        std::to_string(*id) + " is not an amount from 0 to 4294967295, offer left unchanged");
        continue;
      }
      price = static_cast<std::uint32_t>(whole);
    }
    const std::int32_t levelMin = ParseInt32OrThrow(Cell(row, 3));
    const std::int32_t levelMax = ParseInt32OrThrow(Cell(row, 4));
    const auto type = ParseMemberOrThrow<EShopLootBoxType>(Cell(row, 5));

    std::vector<LootItem> loot;
    std::size_t i = 7;
    bool closed = false;
    while (i < row.size()) {
      const std::string& first = row[i];
      // Empty cells are passed over only between entries. Inside an entry they hold their place
      // and read as 0, because i then moves on by three cells whatever they contain.
      if (first.empty()) {
        ++i;
        continue;
      }
      if (Trim(first) == "]") {
        closed = true;
        break;
      }
      LootItem entry;
      entry.Reward = ParseMemberOrThrow<RewardType>(first);
      entry.EntityType = GDI::EntityType(ParseInteger<std::uint16_t>(Cell(row, i + 1)).value_or(0));
      entry.Value = ParseInteger<std::int32_t>(Cell(row, i + 2)).value_or(0);
      entry.Weight = 1;
      loot.push_back(entry);
      i += 3;
    }
    if (!closed) {
      // Without the list end the row is malformed: reading on would take the discount from the price.
      Debug::LogError("[Internal] - FillSpecialOffers: row of offer " + std::to_string(*id) +
                      " has no loot list end \"]\", offer left unchanged");
      continue;
    }
    if (loot.size() > static_cast<std::size_t>(LootBoxInfo::MaxItemsCount)) {
      Debug::LogError("[Internal] - FillSpecialOffers: LootItems clamp by " +
                      std::to_string(LootBoxInfo::MaxItemsCount) + " items, " +
                      std::to_string(LootBoxInfo::MaxItemsCount) + " is max count");
      // Must come before RewardsCount is set, so that the count matches the shortened list. The
      // index i still points at "]", so the discount is found as usual.
      loot.resize(LootBoxInfo::MaxItemsCount);
    }
    std::uint16_t discount = 0;
    // i is the position of "]", so i + 2 steps over the one cell that is not read.
    if (const auto d = ParseFloat(Cell(row, i + 2))) {
      const double tenths = std::nearbyint(static_cast<double>(*d) * 10.0) / 10.0;  // ties to even
      const double percent = tenths * 100.0;
      // The discount comes in steps of ten percent: 0.25 gives 2.5 tenths, rounded to 2, so 20. A
      // missing, unreadable, zero or negative value gives 0, and so does one too large for 16
      // bits.
      discount = percent > 0 && percent < 65536.0 ? static_cast<std::uint16_t>(percent) : 0;
    }

    // Everything that can reject the row has run by now; keep new parsing above this point.
    offer->OpenPrice = Price(currency, price);
    offer->PlayerLevel._min = levelMin;
    offer->PlayerLevel._max = levelMax;
    offer->ShopLootBoxType = type;
    // Read here because loot is moved into the list below and its size can't be relied on
    // afterwards.
    offer->RewardsCount = static_cast<std::uint8_t>(loot.size());
    auto list = std::make_unique<LootList>();
    list->Weight = 100;
    list->_maxLootToGet = 0;
    list->Loot = std::move(loot);
    // Replaces the lists of an earlier import instead of adding to them, so importing the same
    // table again gives the same offer. The offer's own Loot entries are not touched.
    offer->MandatoryLootLists.clear();
    offer->MandatoryLootLists.push_back(std::move(list));
    offer->Discount = discount;
  }
}

void LootGdInfoSection::Describe(Platform::ClassBuilder<LootGdInfoSection>& c) {
  using T = LootGdInfoSection;
  // The names are plain strings, not tied to the C++ members by the compiler, so renaming a member
  // does not change them. The lists that InitSection builds are not described here.
  c.Name("Korvane.GDI.Loot.LootGdInfoSection").Base<GdInfoSection>().DataAsset();
  c.Field("ShopArsenalGroup", &T::ShopArsenalGroup)
      .Field("ShopSkinsGroup", &T::ShopSkinsGroup)
      .Field("ShopConsumablesGroup", &T::ShopConsumablesGroup)
      .Field("ShopHardGroup", &T::ShopHardGroup)
      .Field("ShopSoftGroup", &T::ShopSoftGroup)
      .Field("DailyRewardLoot", &T::DailyRewardLoot)
      .Field("LimitSpecialOfferBoxes", &T::LimitSpecialOfferBoxes)
      .Field("LimitSpecialOfferPopups", &T::LimitSpecialOfferPopups)
      .Field("LimitTimerSlots", &T::LimitTimerSlots)
      .Field("ClosedTimerSlots", &T::ClosedTimerSlots)
      .Field("HardMoneyPerHour", &T::HardMoneyPerHour)
      .Field("MinutesPerVideoAd", &T::MinutesPerVideoAd)
      .Field("BuySlotPrice", &T::BuySlotPrice)
      .Field("PerTierShopBox", &T::PerTierShopBox);
  // Shares here and piece amounts below are paired by name in the header's PieceCount calls; a new
  // pool resource needs one of each, plus a case in both switches and a term in the total.
  c.Field("SoftMoney", &T::SoftMoney)
      .Field("HardMoney", &T::HardMoney)
      .Field("Wexels", &T::Wexels)
      .Field("PerkPoints", &T::PerkPoints)
      .Field("QualityPoints", &T::QualityPoints)
      .Field("TechPoints", &T::TechPoints)
      .Field("SkinWeapon", &T::SkinWeapon)
      .Field("SkinCharacter", &T::SkinCharacter)
      .Field("ConsumablesAmmo", &T::ConsumablesAmmo)
      .Field("ConsumablesMedKit", &T::ConsumablesMedKit)
      .Field("ConsumablesDrones", &T::ConsumablesDrones);
  c.Field("SoftMoneyPiece", &T::SoftMoneyPiece)
      .Field("HardMoneyPiece", &T::HardMoneyPiece)
      .Field("WexelsPiece", &T::WexelsPiece)
      .Field("PerkPointsPiece", &T::PerkPointsPiece)
      .Field("QualityPointsPiece", &T::QualityPointsPiece)
      .Field("TechPointsPiece", &T::TechPointsPiece)
      .Field("SkinWeaponPiece", &T::SkinWeaponPiece)
      .Field("SkinCharacterPiece", &T::SkinCharacterPiece)
      .Field("ConsumablesAmmoPiece", &T::ConsumablesAmmoPiece)
      .Field("ConsumablesMedKitPiece", &T::ConsumablesMedKitPiece)
      .Field("ConsumablesDronesPiece", &T::ConsumablesDronesPiece);
}

}  // namespace Korvane::GDI::Loot
