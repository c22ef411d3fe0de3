// Tests of prices: the charged currency, arithmetic and currency text codes.
#include "gamedata/price.h"

#include <gtest/gtest.h>

#include "gamedata/gd_info.h"

namespace Korvane::GDI::Loot {
namespace {

// Pins down how a price picks its charged currency, scales, parses and finds its keys. Only the
// first test builds a design-data root, because Curr reads the current one, while arithmetic,
// parsing and keys do not depend on it. The inputs sit at the edges of the 32-bit range and of the
// text format.
TEST(Price, HardCurrencyIsChargedAsWexelInTeamDesignData) {
  GDInfo root;
  root.Init();
  const Price hard(ECurrency::MoneyHard, 10);
  EXPECT_EQ(hard.Curr(), ECurrency::MoneyHard);
  // The flag changes after Init and shows at once, because Curr asks the root on each call and
  // stores nothing.
  root._team = true;
  EXPECT_EQ(hard.Curr(), ECurrency::MoneyWexel);
  EXPECT_EQ(hard.Currency, ECurrency::MoneyHard);
  EXPECT_EQ(hard.ToString(), "10 MoneyWexel");
  EXPECT_EQ(Price(ECurrency::MoneySoft, 10).Curr(), ECurrency::MoneySoft);
}

TEST(Price, Arithmetic) {
  const Price p(EResource::PointsTech, 100);
  EXPECT_EQ(p.Currency, ECurrency::PointsTech);
  EXPECT_EQ((p * 1.5f), Price(ECurrency::PointsTech, 150));
  EXPECT_EQ((Price(ECurrency::MoneySoft, 3) * 0.5f).Amount, 1u);  // truncated toward zero
  EXPECT_EQ((Price(ECurrency::MoneySoft, 3) * 0.5).Amount, 1u);
  EXPECT_EQ((p * 3).Amount, 300u);
  // The integer overload multiplies unsigned: 0x80000000 × 2 is 2^32, whose low 32 bits are 0. The
  // floating-point overloads would hold the same product at 4294967295.
  EXPECT_EQ((Price(ECurrency::MoneySoft, 0x80000000u) * 2).Amount, 0u);  // 32-bit wrap-around
  // Results outside the amount's range are held to its ends instead of being undefined.
  EXPECT_EQ((p * -1.0f).Amount, 0u);
  EXPECT_EQ((p * 1e30).Amount, 4294967295u);
}

TEST(Price, ParsesCurrencyCodesAndAmounts) {
  const std::pair<std::optional<std::string_view>, ECurrency> codes[] = {
      {"S", ECurrency::MoneySoft},     {"G", ECurrency::MoneyHard},         {"W", ECurrency::MoneyWexel},
      {"Q", ECurrency::PointsQuality}, {"P", ECurrency::PointsPerk},        {"T", ECurrency::PointsTech},
      {"C", ECurrency::CardsWeapon},   {"CS", ECurrency::CardsSkin},        {"cs", ECurrency::MoneySoft},
      {"X", ECurrency::MoneySoft},     {std::nullopt, ECurrency::MoneySoft}};
  for (const auto& [text, currency] : codes) EXPECT_EQ(ECurrencyExtensions::Parse(text), currency);
  EXPECT_EQ(Price::Parse("G", "250"), Price(ECurrency::MoneyHard, 250));
  EXPECT_EQ(Price::Parse("G", "2x").Amount, 0u);
  // One more than the largest amount: parsing gives 0 here, neither the wrapped nor the held
  // value.
  EXPECT_EQ(Price::Parse("G", "4294967296").Amount, 0u);
}

TEST(Price, LocalizationKeys) {
  EXPECT_EQ(EResourceExtensions::GetLocalizationKey(EResource::MoneyWexel), "wexel");
  EXPECT_EQ(EResourceExtensions::GetLocalizationKey(EResource::PointsTech), "tech");
  // Cards are valid resources without a key, so the empty text is the expected answer.
  EXPECT_EQ(EResourceExtensions::GetLocalizationKey(EResource::CardsWeapon), "");
  EXPECT_EQ(ECurrencyExtensions::GetLocalizationKey(ECurrency::MoneyHard), "hard");
  EXPECT_EQ(ECurrencyExtensions::GetLocalizationKey(ECurrency::CardsSkin), "");
}

}  // namespace
}  // namespace Korvane::GDI::Loot
