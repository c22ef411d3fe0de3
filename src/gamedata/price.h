// Prices: an amount of one currency, the currency really charged, price arithmetic and the currency text
// codes and localization keys. Plain value; Curr reads the current design data (main thread).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/entity_type.h"
#include "platform/type_catalogue.h"

namespace Korvane::GDI::Loot {

// Packed: byte 0 the currency, bytes 1-3 zero, bytes 4-7 the amount (little-endian).
struct Price {
  ECurrency Currency = ECurrency::MoneySoft;
  std::uint8_t _zero[3] = {0, 0, 0};  // not stored
  std::uint32_t Amount = 0;

  constexpr Price() = default;
  constexpr Price(ECurrency currency, std::uint32_t amount) : Currency(currency), Amount(amount) {}
  constexpr Price(EResource resource, std::uint32_t amount)
      : Currency(static_cast<ECurrency>(resource)), Amount(amount) {}

  // The currency to charge and show: MoneyHard reads as MoneyWexel when the design data's Team flag is set.
  ECurrency Curr() const;

  // Amount × factor with 32-bit wrap-around.
  friend constexpr Price operator*(const Price& p, std::int32_t factor) {
    return Price(p.Currency, p.Amount * static_cast<std::uint32_t>(factor));
  }
  // Amount × factor in the factor's precision, truncated toward zero; results outside the amount's range
  // are held to 0 and 4294967295 (NaN gives 0).
  friend Price operator*(const Price& p, float factor);
  friend Price operator*(const Price& p, double factor);

  std::string ToString() const;  // "{amount} {Curr}"

  // Currency from its text code, amount as unsigned 32-bit decimal (0 when it does not parse).
  static Price Parse(std::optional<std::string_view> currency, std::string_view amount);

  friend constexpr bool operator==(const Price& a, const Price& b) {
    return a.Currency == b.Currency && a.Amount == b.Amount;
  }

  static void Describe(Platform::ClassBuilder<Price>& c);
};
static_assert(sizeof(Price) == 8);

// Authoring annotation: the currencies the editor offers for a price field; no run-time effect.
struct PriceFilterAttribute {
  std::vector<ECurrency> Allowed;
};

}  // namespace Korvane::GDI::Loot

namespace Korvane::GDI {

namespace ECurrencyExtensions {
// "S" MoneySoft, "G" MoneyHard, "W" MoneyWexel, "Q" PointsQuality, "P" PointsPerk, "T" PointsTech,
// "C" CardsWeapon, "CS" CardsSkin (case-sensitive); anything else and an absent text: MoneySoft.
ECurrency Parse(std::optional<std::string_view> text);
std::string GetLocalizationKey(ECurrency currency);
std::string Name(ECurrency currency);  // member name, or the number for other values
}  // namespace ECurrencyExtensions

namespace EResourceExtensions {
// "soft", "hard", "wexel", "quality", "perk", "tech"; the empty text for other values.
std::string GetLocalizationKey(EResource resource);
}  // namespace EResourceExtensions

}  // namespace Korvane::GDI
