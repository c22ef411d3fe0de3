// Prices: charged currency, arithmetic, text codes and localization keys.
#include "gamedata/price.h"

#include <charconv>
#include <cmath>

#include "gamedata/gd_info.h"

namespace Korvane::GDI::Loot {

namespace {

// Works out which currency a price is charged in, scales amounts and turns prices to and from
// text. Both floating-point operators send their product through one clamp to the unsigned 32-bit
// range and keep the stored currency. MoneyHard gives way to MoneyWexel only inside Curr, at the
// time of the call, so ToString can give another text for the same Price once the current design
// data changes. Currency keys are looked up in the resource table by a numeric cast, so the two
// enumerations must agree in their values.
std::uint32_t TruncateToAmount(double value) {
  if (!(value > 0)) return 0;  // negatives and NaN
  // Converting a double beyond the target's range is undefined in C++, so large products and
  // infinity are caught before the cast.
  if (value >= 4294967295.0) return 4294967295u;
  return static_cast<std::uint32_t>(value);
}

}  // namespace

ECurrency Price::Curr() const {
  const GDInfo* info = GDInfo::Internal::InfoRef;
  if (Currency == ECurrency::MoneyHard && info && info->Team()) return ECurrency::MoneyWexel;
  return Currency;
}

Price operator*(const Price& p, float factor) {
  // In single precision as the amount × factor product is; then truncated.
  return Price(p.Currency, TruncateToAmount(static_cast<float>(p.Amount) * factor));
}

Price operator*(const Price& p, double factor) {
  // A double holds each 32-bit amount exactly, while the float overload rounds above 16777216:
  // 16777217 × 1.0f gives 16777216, but 16777217 × 1.0 stays as it is.
  return Price(p.Currency, TruncateToAmount(static_cast<double>(p.Amount) * factor));
}

std::string Price::ToString() const {
  return std::to_string(Amount) + " " + ECurrencyExtensions::Name(Curr());
}

Price Price::Parse(std::optional<std::string_view> currency, std::string_view amount) {
  std::uint32_t value = 0;
  const char* end = amount.data() + amount.size();
  const auto [ptr, ec] = std::from_chars(amount.data(), end, value);
  // from_chars stops at the first non-digit and still reports success, so the end pointer is
  // checked too; otherwise "2x" would give 2. An empty text, a leading sign or space and an
  // overflow end as 0 as well.
  if (ec != std::errc() || ptr != end) value = 0;
  return Price(ECurrencyExtensions::Parse(currency), value);
}

void Price::Describe(Platform::ClassBuilder<Price>& c) {
  c.Name("Korvane.GDI.Loot.Price").Field("Currency", &Price::Currency).Field("Amount", &Price::Amount);
}

}  // namespace Korvane::GDI::Loot

namespace Korvane::GDI {

ECurrency ECurrencyExtensions::Parse(std::optional<std::string_view> text) {
  if (!text) return ECurrency::MoneySoft;
  const std::string_view t = *text;
  if (t == "S") return ECurrency::MoneySoft;
  if (t == "G") return ECurrency::MoneyHard;
  if (t == "W") return ECurrency::MoneyWexel;
  if (t == "Q") return ECurrency::PointsQuality;
  if (t == "P") return ECurrency::PointsPerk;
  if (t == "T") return ECurrency::PointsTech;
  if (t == "C") return ECurrency::CardsWeapon;
  if (t == "CS") return ECurrency::CardsSkin;
  return ECurrency::MoneySoft;
}

std::string ECurrencyExtensions::GetLocalizationKey(ECurrency currency) {
  return EResourceExtensions::GetLocalizationKey(static_cast<EResource>(currency));
}

std::string ECurrencyExtensions::Name(ECurrency currency) {
  switch (currency) {
    case ECurrency::MoneySoft:
      return "MoneySoft";
    case ECurrency::MoneyHard:
      return "MoneyHard";
    case ECurrency::MoneyWexel:
      return "MoneyWexel";
    case ECurrency::PointsQuality:
      return "PointsQuality";
    case ECurrency::PointsPerk:
      return "PointsPerk";
    case ECurrency::PointsTech:
      return "PointsTech";
    case ECurrency::CardsWeapon:
      return "CardsWeapon";
    case ECurrency::CardsSkin:
      return "CardsSkin";
  }
  // Reached by numbers outside the enumeration, which the EResource constructor of Price can let
  // in.
  return std::to_string(static_cast<unsigned>(currency));
}

std::string EResourceExtensions::GetLocalizationKey(EResource resource) {
  switch (resource) {
    case EResource::MoneySoft:
      return "soft";
    case EResource::MoneyHard:
      return "hard";
    case EResource::MoneyWexel:
      return "wexel";
    case EResource::PointsQuality:
      return "quality";
    case EResource::PointsPerk:
      return "perk";
    case EResource::PointsTech:
      return "tech";
    default:
      return "";
  }
}

}  // namespace Korvane::GDI
