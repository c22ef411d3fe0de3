// Tests of the Resources section: caps on set, load and add, price checks and spends, the weapon-card
// walk and its single count of the paying weapon.
#include "profile/store/resources_store.h"

#include <gtest/gtest.h>

#include "framework/errors.h"
#include "gamedata/perk_settings.h"
#include "gamedata/price.h"
#include "profile/store/arsenal_store.h"
#include "profile/store/characters_store.h"
#include "profile/store/profile_common.h"
#include "profile/store/profile_test_support_test.h"

namespace Korvane::Profile::Store {
namespace {

using GDI::ECurrency;
using GDI::EResource;
using GDI::Loot::Price;
using Testing::RoundTrip;

// Checks ResourcesStore for its caps, its additions, its price checks and the payment with weapon
// cards. The fixture puts a design table in use before each test, because the tier of a weapon is
// looked up there. Balances are set through the clamping setters or, where a value beyond its cap
// is wanted, by writing the fields directly.
class ResourcesStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { design.Use(); }
  // A weapon of the arsenal with body level (2 is maxed) and cards.
  void Weapon(ArsenalStore& arsenal, int index, std::uint8_t body, std::uint8_t cards) {
    arsenal.Weapon(index).SetBodyLevel(body);
    arsenal.Weapon(index).SetCards(cards);
  }
  Testing::ProfileDesignData design;
};

TEST_F(ResourcesStoreTest, RoundTripsAndLoadsThroughTheCaps) {
  ResourcesStore r;
  // A different value in each field, so two fields swapped between saving and loading would break
  // the comparison.
  r._hardMoney = 1;
  r._softMoney = 2;
  r._wexel = 3;
  r._qualityPoints = 4;
  r._perkPoints = 5;
  r._techPoints = 6;
  r._skinSchemesWeapon = 7;
  r._skinSchemesCharacter = 8;
  r._consumableMedKit = 9;
  r._consumableAmmoKit = 10;
  r._consumableDrone = 11;
  ResourcesStore expected = r;
  expected.Version = ProfileLayoutVersion;
  EXPECT_EQ(RoundTrip<ResourcesStore>::Binary(r), expected);
  EXPECT_EQ(RoundTrip<ResourcesStore>::Json(r), expected);
  EXPECT_EQ(RoundTrip<ResourcesStore>::Config(r), expected);

  // Written past the setters, since they would cut these values at once. Saving stores them
  // unchanged, and the caps are applied when they are read back.
  r._wexel = 65000;
  r._consumableDrone = 12000;
  r._softMoney = 4'000'000'000u;
  const ResourcesStore capped = RoundTrip<ResourcesStore>::Json(r);
  EXPECT_EQ(capped.Wexel(), 60000);
  EXPECT_EQ(capped.ConsumableDrone(), 9999);
  EXPECT_EQ(capped.SoftMoney(), 9'000'000u);
}

TEST_F(ResourcesStoreTest, AddsSaturateWithoutWrapping) {
  ResourcesStore r;
  r.SetSoftMoneyMut(8'999'990);
  r.TryAdd(EResource::MoneySoft, 100);
  EXPECT_EQ(r.SoftMoney(), 9'000'000u);
  r.SetSoftMoneyMut(9'000'000);
  r.TryAdd(EResource::MoneySoft, 4'294'000'000u);  // a 32-bit sum would wrap to a small value
  EXPECT_EQ(r.SoftMoney(), 9'000'000u);
  r.SetWexelMut(59000);
  // The sum 69000 passes both the cap and the 16-bit range; a wrapped sum would leave 3464.
  r.TryAdd(EResource::MoneyWexel, 10000);
  EXPECT_EQ(r.Wexel(), 60000);
  r.SetQualityPointsMut(65000);
  r.TryAdd(EResource::PointsQuality, 1000);
  EXPECT_EQ(r.QualityPoints(), 65535);
  r.TryAdd(EResource::ConsumableDrones, 4'000'000'000u);
  EXPECT_EQ(r.ConsumableDrone(), 9999);
  r.SetConsumableMedKitMut(-5);
  EXPECT_EQ(r.ConsumableMedKit(), 0);
  // Cards and skins are not counted in this section, so adding them throws and is not silently
  // ignored.
  for (EResource kind : {EResource::CardsWeapon, EResource::CardsSkin, EResource::SkinWeapon}) {
    EXPECT_THROW(r.TryAdd(kind, 1), Lumora::ArgumentOutOfRangeException);
  }
  // Reads the drones added above, still at their cap; a buff without a consumable counter answers
  // 0.
  EXPECT_EQ(r.GetConsumableCount(GDI::Perks::BuffKind::Drones), 9999);
  EXPECT_EQ(r.GetConsumableCount(GDI::Perks::BuffKind::Pass_HealthBoost), 0);
}

TEST_F(ResourcesStoreTest, PricesByCurrency) {
  ResourcesStore r;
  r.SetWexelMut(99);
  // One short of the price: the spend is refused and the balance stays at 99, with no partial
  // payment.
  EXPECT_FALSE(r.TrySpend(Price(ECurrency::MoneyWexel, 100)));
  EXPECT_EQ(r.Wexel(), 99);
  EXPECT_TRUE(r.TrySpend(Price(ECurrency::MoneyWexel, 99)));
  EXPECT_EQ(r.Wexel(), 0);
  // The amount is 0, so the refusal can only come from the currency and not from a lack of funds.
  EXPECT_FALSE(r.CanPayPrice(Price(static_cast<ECurrency>(3), 0)));  // real money
  EXPECT_FALSE(r.CanPayPrice(Price(ECurrency::CardsWeapon, 0)));
  EXPECT_THROW(r.CanPayPrice(Price(ECurrency::CardsSkin, 1)), Lumora::ArgumentOutOfRangeException);
  // The plain check answers false for weapon cards, but the plain spend throws.
  EXPECT_THROW(r.TrySpend(Price(ECurrency::CardsWeapon, 1)), Lumora::ArgumentOutOfRangeException);

  CharactersStore characters;
  const GDI::EntityType skin(0xD001);
  // The slot's raw value of 5 is read as five cards, so a price of 5 is just payable and 6 is not.
  characters.Skin(skin)._value = 5;
  EXPECT_TRUE(r.CanPayPrice(Price(ECurrency::CardsSkin, 5), skin, characters));
  EXPECT_FALSE(r.CanPayPrice(Price(ECurrency::CardsSkin, 6), skin, characters));
}

TEST_F(ResourcesStoreTest, WeaponCardWalkTakesFromTheWeaponThenMaxedWeaponsOfItsTier) {
  ArsenalStore arsenal;
  Weapon(arsenal, 1, 1, 40);   // paying weapon, not maxed
  Weapon(arsenal, 2, 2, 200);  // maxed, tier 1
  Weapon(arsenal, 3, 2, 200);  // maxed, tier 1
  Weapon(arsenal, 5, 2, 250);  // maxed, tier 2: not used
  ResourcesStore r;
  const Price price(ECurrency::CardsWeapon, 300);
  // 440 cards are available: 40 + 200 + 200. The price of 300 takes 40 from the paying weapon, 200
  // from weapon 2 and the last 60 from weapon 3, which keeps 140.
  ASSERT_TRUE(r.CanPayPrice(price, GDI::EntityType(0x1101), arsenal));
  EXPECT_TRUE(r.TrySpend(price, GDI::EntityType(0x1101), arsenal));
  EXPECT_EQ(arsenal.Weapon(1).Cards(), 0);
  EXPECT_EQ(arsenal.Weapon(2).Cards(), 0);
  EXPECT_EQ(arsenal.Weapon(3).Cards(), 140);
  EXPECT_EQ(arsenal.Weapon(5).Cards(), 250);
}

TEST_F(ResourcesStoreTest, MaxedPayingWeaponIsCountedOnce) {
  ArsenalStore arsenal;
  Weapon(arsenal, 1, 2, 40);  // maxed: also among its tier's maxed weapons
  const ArsenalStore before = arsenal;
  ResourcesStore r;
  // Twice the 40 cards held, which is exactly the price that would pass if the maxed paying weapon
  // were counted both as itself and within its tier.
  const Price price(ECurrency::CardsWeapon, 80);
  EXPECT_FALSE(r.CanPayPrice(price, GDI::EntityType(0x1101), arsenal));
  EXPECT_FALSE(r.TrySpend(price, GDI::EntityType(0x1101), arsenal));
  // A refused payment must leave the arsenal exactly as it was.
  EXPECT_EQ(arsenal, before);
  EXPECT_TRUE(r.TrySpend(Price(ECurrency::CardsWeapon, 40), GDI::EntityType(0x1101), arsenal));
  EXPECT_EQ(arsenal.Weapon(1).Cards(), 0);
}

TEST_F(ResourcesStoreTest, WeaponWithoutDesignItemIsRefused) {
  ArsenalStore arsenal;
  ResourcesStore r;
  // The exception comes from the design lookup for the tier, before any card count is compared
  // with the price.
  EXPECT_THROW(r.CanPayPrice(Price(ECurrency::CardsWeapon, 1), GDI::EntityType(0x1120), arsenal),
               Lumora::ArgumentException);
}

}  // namespace
}  // namespace Korvane::Profile::Store
