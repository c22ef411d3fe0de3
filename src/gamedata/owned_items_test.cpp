// Tests of the owned-item values: bit layouts, equality rules and stored forms.
#include "gamedata/owned_items.h"

#include <gtest/gtest.h>

#include <array>

#include "framework/store_ptr.h"

namespace Korvane::GDI {
namespace {

// Item::operator== compares type and value but leaves out the data word, while Equals and
// GetHashCode take it in. Here a has data 0 and b has data 7, so the two answers differ.
TEST(Item, EqualityIgnoresTheDataWordButEqualsAndHashDoNot) {
  const Item a(EntityType(0x1103), 5);
  const Item b = Item::WithData(EntityType(0x1103), 5, 7);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a.Equals(b));
  EXPECT_NE(a.GetHashCode(), b.GetHashCode());
  EXPECT_EQ(a.ToString(), "Weapon:1:3 - 5");
  EXPECT_EQ(a.IdString(), "Weapon:1:3");
}

// The two-byte constructor puts its first byte in the high half of the value: 1 and 30 (0x1E) give
// 0x011E. Read as a weapon, the high byte is the temp flag and the low byte the magazine.
TEST(Item, ValueBytesAndRawWord) {
  const Item item(EntityType(0x1103), std::uint8_t{1}, std::uint8_t{30});
  EXPECT_EQ(item.Value(), 0x011E);
  const WeaponItem weapon = WeaponItemExt::AsWeaponItem(item);
  EXPECT_TRUE(weapon.IsTemp());
  EXPECT_EQ(weapon.Magazine(), 30);
  const Item withData = Item::WithData(EntityType(0x1103), 0x0201, 0xA0B0C0D0);
  // Data fills bits 32-63, the value bits 16-31 and the type bits 0-15. The top bit is set here,
  // so the signed round trip below also covers a negative number.
  EXPECT_EQ(withData.ToUInt64(), 0xA0B0C0D002011103ull);
  EXPECT_TRUE(Item::FromUInt64(withData.ToUInt64()).Equals(withData));
  EXPECT_TRUE(Item::FromInt64(withData.ToInt64()).Equals(withData));
}

// The cursor form holds only type and value, with the type's low byte first.
TEST(Item, CursorFormMovesFourBytesAndKeepsTheData) {
  std::array<std::uint8_t, 8> buffer{};
  Lumora::Utils::StorePtr w(buffer.data());
  Item::WithData(EntityType(0x1103), 5, 99).Save(w);
  EXPECT_EQ(w.RawPtr() - buffer.data(), 4);
  EXPECT_EQ(buffer[0], 0x03);
  EXPECT_EQ(buffer[1], 0x11);
  // The target starts with data 1234, which Load must leave alone because the stream carries no
  // data word.
  Item loaded = Item::WithData(EntityType(0), 0, 1234);
  Lumora::Utils::StorePtr r(buffer.data());
  loaded.Load(r);
  EXPECT_EQ(r.RawPtr() - buffer.data(), 4);
  EXPECT_EQ(loaded.Type().RawUid(), 0x1103);
  EXPECT_EQ(loaded.Value(), 5);
  EXPECT_EQ(loaded.Data(), 1234u);
}

TEST(WeaponData, ModuleNibblesAndText) {
  WeaponData d;
  d.SetTriggerLevel(7);
  // 0x1F does not fit a four-bit level. It ends as 15 and must not spill into the neighbouring
  // trigger nibble.
  d.SetModuleLevel(EWeaponModule::Barrel, 0x1F);
  EXPECT_EQ(d.BarrelLevel(), 15);
  EXPECT_EQ(d.TriggerLevel(), 7);
  // Module 6 is past the last one: reading it gives 0 and writing it changes nothing.
  EXPECT_EQ(d.GetModuleLevel(static_cast<EWeaponModule>(6)), 0);
  const std::uint32_t before = d.Raw();
  d.SetModuleLevel(static_cast<EWeaponModule>(6), 3);
  EXPECT_EQ(d.Raw(), before);
  d.SetBodyLevel(3);
  d.SetScopeLevel(2);
  d.SetMagazineLevel(5);
  d.SetStockLevel(6);
  d.SetCards(9);
  // From the lowest nibble up: body 3, scope 2, trigger 7, barrel 15, magazine 5, stock 6, then
  // cards 9 in the top byte.
  EXPECT_EQ(d.Raw(), 0x0965F723u);
  EXPECT_EQ(d.ToString(),
            "BodyLevel: 3; ScopeLevel: 2; TriggerLevel: 7; BarrelLevel: 15; MagazineLevel: 5; StockLevel: 6");
  EXPECT_TRUE(d.IsBought());
  EXPECT_FALSE(WeaponData{}.IsBought());
}

TEST(WeaponItem, ConstructionAndWholeWordEquality) {
  const WeaponItem temp(EntityType(0x1103), true);
  // A temp weapon starts with body level 1, which alone makes the raw word 1 and counts as bought.
  EXPECT_EQ(temp.Data().Raw(), 1u);
  EXPECT_TRUE(temp.Data().IsBought());
  EXPECT_EQ(temp.Data().BodyLevel(), 1);
  EXPECT_TRUE(temp.IsTemp());
  const WeaponItem owned(EntityType(0x1103), false);
  EXPECT_EQ(owned.Data().Raw(), 0u);
  EXPECT_FALSE(owned.Data().IsBought());
  EXPECT_FALSE(owned.IsTemp());
  EXPECT_EQ(owned.Index(), 3);

  WeaponData d;
  d.SetCards(1);
  WeaponItem a(EntityType(0x1103), d, false);
  // Changing d after a was built must not reach a, so a and b differ only in their cards.
  d.SetCards(2);
  const WeaponItem b(EntityType(0x1103), d, false);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(WeaponItemExt::AsItem(a) == WeaponItemExt::AsItem(b));  // Item == ignores the data word
  a.SetModuleLevel(EWeaponModule::Scope, 4);
  EXPECT_EQ(a.GetModuleLevel(EWeaponModule::Scope), 4);
  EXPECT_EQ(WeaponItem::FromRaw(a.GetRaw()), a);
}

}  // namespace
}  // namespace Korvane::GDI
