// Tests of the Characters section: fresh state, skin ownership, cards and uses, equipped armour and
// the stored layout.
#include "profile/store/characters_store.h"

#include <gtest/gtest.h>

#include "framework/errors.h"
#include "gamedata/mob_view_skin.h"
#include "profile/store/profile_common.h"
#include "profile/store/profile_test_support_test.h"

namespace Korvane::Profile::Store {
namespace {

using Testing::RoundTrip;

// Runs the Characters section against small design data that the fixture puts in use before each
// test. Skin ids are written as raw hex: in 0xD142 the digit 1 is the category, and the low byte
// 0x42 splits into ElementHi 2 (top three bits) and ElementLo 2 (low five). Each test builds its
// own stores and checks both the public results and the packed bytes behind them.
class CharactersStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { design.Use(); }
  // A member, so that it lives for the whole test and a test can still change its switches after
  // SetUp.
  Testing::ProfileDesignData design;
};

TEST_F(CharactersStoreTest, FreshProfileOwnsEveryElementZeroSkin) {
  CharactersStore c;
  c.SetupFreshProfileState();
  EXPECT_EQ(c.EquippedWeaponIndex, 3);
  for (std::uint8_t cat = 0; cat <= 5; ++cat) {
    const auto category = static_cast<GDI::ESkinCategory>(cat);
    EXPECT_TRUE(c.Skin(GDI::EntityTypes::GetSkinType(category, 0)).IsAvailable(0));
    EXPECT_TRUE(c.IsSkinBought(GDI::EntityTypes::GetSkinType(category, 0)));
    // IsSkinBought fetches the design item before it tests the bit, so the design data needs an
    // element-1 skin in every category; otherwise this would throw instead of returning false.
    EXPECT_FALSE(c.IsSkinBought(GDI::EntityTypes::GetSkinType(category, 1)));
  }
  EXPECT_TRUE(CharactersStore().IsSkinBought(GDI::EntityType(0xD300)));  // element 0: without the data
}

TEST_F(CharactersStoreTest, BuyingDropsCardsOnlyForTheBaseSkin) {
  CharactersStore c;
  const GDI::EntityType base(0xD001), variant(0xD041);
  c.AddSkinCards(base, 5);
  c.BuySkin(variant);  // ElementHi 2: keeps the value, sets bit 2
  EXPECT_EQ(c.Skin(base)._availables, 0x04);
  // The 5 cards sat in the low five bits, which the purchase overwrote with 10 uses, so the upper
  // three bits are still 0.
  EXPECT_EQ(c.Skin(base)._value & 0xE0, 0);
  EXPECT_EQ(c.Skin(base).UseLeftCount(), 10);

  CharactersStore d;
  d.AddSkinCards(base, 5);
  d.BuySkin(base);
  EXPECT_EQ(d.Skin(base)._availables, 0x01);
  EXPECT_EQ(d.Skin(base).SkinCardsCount(), 0);
  EXPECT_EQ(d.Skin(base).UseLeftCount(), 10);

  CharactersStore e;
  // 200 + 100 would wrap to 44 in a byte; the sum has to stop at 255.
  e.AddSkinCards(base, 200);
  e.AddSkinCards(base, 100);
  EXPECT_EQ(e.Skin(base).SkinCardsCount(), 255);
}

TEST_F(CharactersStoreTest, UsedUpSkinFallsBackToTheOwnedBaseSkin) {
  CharactersStore c;
  c.SetupFreshProfileState();
  const GDI::EntityType endless(0xD102), limited(0xD142);  // a ten-use variant of an endless base skin
  c.BuySkin(endless);
  // Both skins share slot 2, so this purchase sets the common count to 10.
  c.BuySkin(limited);
  ASSERT_TRUE(c.TryEquipSkin(limited));
  // The tenth use brings the count to 0, and UseEquippedSkin then puts on the base skin.
  for (int i = 0; i < 10; ++i) c.UseEquippedSkins();
  EXPECT_FALSE(c.IsSkinBought(limited));
  EXPECT_EQ(c.GetEquippedSkin(GDI::ESkinCategory::Heads), endless);

  ASSERT_TRUE(c.TryEquipSkin(endless));
  // 40 is more than the 31 a five-bit counter can hold, so an endless skin that was counted down
  // would show up here.
  for (int i = 0; i < 40; ++i) c.UseEquippedSkins();
  EXPECT_TRUE(c.IsSkinEquipped(endless));
  EXPECT_TRUE(c.IsBaseOrSubSkinsEquipped(endless));
  EXPECT_FALSE(c.TryEquipSkin(GDI::EntityType(0xD141)));  // not bought
}

TEST_F(CharactersStoreTest, SkinsWithoutSlotOrDesignItemAreRefused) {
  CharactersStore c;
  EXPECT_THROW(c.Skin(GDI::EntityType(0xD010)), Lumora::ArgumentOutOfRangeException);  // ElementLo 16
  EXPECT_THROW(c.Skin(GDI::EntityType(0xD601)), Lumora::ArgumentOutOfRangeException);  // category 6
  EXPECT_THROW(c.EquippedSkinRef(static_cast<GDI::ESkinCategory>(9)), Lumora::ArgumentOutOfRangeException);
  // Slot 5 exists, so the refusal comes from the missing design item and not from the range check.
  EXPECT_THROW(c.IsSkinBought(GDI::EntityType(0xD005)), Lumora::NullReferenceException);
  EXPECT_THROW(c.BuySkin(GDI::EntityType(0xD005)), Lumora::NullReferenceException);
}

TEST_F(CharactersStoreTest, EquippedWear) {
  CharactersStore c;
  c.SetEquippedWear(GDI::EWear::ArmorChest, 0x13);
  c.SetEquippedWear(GDI::EWear::ArmorGlove, 2);
  // The chest keeps 3 of 0x13, and the glove's 2 goes to the upper nibble.
  EXPECT_EQ(c.EquippedWearData, 0x23);
  c.SetEquippedWear(GDI::EWear::ArmorPants, 7);
  c.SetEquippedWear(GDI::EWear::ArmorBots, 7);
  EXPECT_EQ(c.EquippedWearData, 0x23);
  EXPECT_EQ(c.GetEquippedWear(GDI::EWear::ArmorHead), 0);
  EXPECT_EQ(c.GetEquippedWearItem(GDI::EWear::ArmorGlove), GDI::EntityType(0x3102));
  // Changes the design data already in use; the stored glove level is still 2, but the item
  // becomes element 0.
  design.toggles->Arsenal_2_0 = true;
  EXPECT_EQ(c.GetEquippedWearItem(GDI::EWear::ArmorGlove), GDI::EntityType(0x3100));
}

TEST_F(CharactersStoreTest, StoredLayoutRoundTrips) {
  CharactersStore c;
  c.EquippedWeaponIndex = 251;
  c.EquippedWearData = 0x32;
  // 6 arrays of 16 skins with 2 bytes each take the values 1 to 192 without wrapping, so a swapped
  // or shifted field cannot go unnoticed.
  std::uint8_t v = 1;
  for (auto* array :
       {&c._bodySkins, &c._headSkins, &c._glovesSkins, &c._hatSkins, &c._glassesSkins, &c._weaponSkins}) {
    for (auto& skin : *array) {
      skin._availables = v++;
      skin._value = v++;
    }
  }
  c._equippedBodySkin = 1;
  c._equippedHeadSkin = 2;
  c._equippedHatSkin = 3;
  c._equippedGlassesSkin = 4;
  c._equippedGlovesSkin = 5;
  c._equippedWeaponSkin = 6;
  CharactersStore expected = c;
  // Save writes the layout version whatever the member holds, here 0, so only this field may
  // differ after a round trip.
  expected.Version = ProfileLayoutVersion;
  EXPECT_EQ(RoundTrip<CharactersStore>::Binary(c), expected);
  EXPECT_EQ(RoundTrip<CharactersStore>::Json(c), expected);
  EXPECT_EQ(RoundTrip<CharactersStore>::Config(c), expected);
  EXPECT_EQ(c.GetMobViewSkinData(), GDI::Entities::MobViewSkinData(1, 2, 3, 4, 5, 6));
}

}  // namespace
}  // namespace Korvane::Profile::Store
