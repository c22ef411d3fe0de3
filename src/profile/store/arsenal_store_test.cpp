// Tests of the Arsenal section: fresh state, index guards, temporary weapon slots (also across a wrap of
// the stored receive time), armour under both armour models, and the stored layout.
#include "profile/store/arsenal_store.h"

#include <gtest/gtest.h>

#include <set>

#include "core/shipped_design_data_test.h"
#include "framework/errors.h"
#include "gamedata/weapon_info.h"
#include "messaging/config_serializer.h"
#include "profile/store/profile_common.h"
#include "profile/store/profile_test_support_test.h"

namespace Korvane::Profile::Store {
namespace {

using Testing::RoundTrip;

class ArsenalStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::Clock::ResetDefault();
    Testing::SetUtcNow(2026, 6, 1, 12);
    design.Use();
  }
  Testing::ProfileDesignData design;
};

TEST_F(ArsenalStoreTest, FreshProfileOwnsTheStartingWeapon) {
  ArsenalStore a;
  a.SetupFreshProfileState();
  EXPECT_EQ(a.BoughtWeaponsCount(), 1);
  EXPECT_EQ(a.Weapon(3).BodyLevel(), 1);
  EXPECT_TRUE(a.WeaponExists(3));

  design.tree.root->_profileFreshData->Weapon = GDI::EntityType(0x1100);  // index 0: skipped
  ArsenalStore b;
  b.SetupFreshProfileState();
  EXPECT_EQ(b.BoughtWeaponsCount(), 0);
}

TEST_F(ArsenalStoreTest, IndexesOutsideTheArraysAreRefused) {
  ArsenalStore a;
  for (int index : {0, 60, 249, 253, -1, 300}) {
    EXPECT_THROW(a.Weapon(index), Lumora::ArgumentOutOfRangeException) << index;
    EXPECT_THROW(a.GetWeaponItem(index), Lumora::ArgumentOutOfRangeException) << index;
  }
  for (int index : {249, 253, 0}) {
    EXPECT_THROW(a.GetTempWeapon(index), Lumora::ArgumentOutOfRangeException);
    EXPECT_THROW(a.SetTempWeapon(index, {}), Lumora::ArgumentOutOfRangeException);
  }
  EXPECT_THROW(a.BodyArmor(0), Lumora::ArgumentException);
  EXPECT_THROW(a.Glove(4), Lumora::ArgumentOutOfRangeException);
  EXPECT_THROW(a.Wear(GDI::EntityTypes::GetArmorType(GDI::EWear::ArmorBots, 1)), Lumora::ArgumentException);
  a.Weapon(251).SetCards(9);  // the data word of a temporary slot
  EXPECT_EQ(a.GetTempWeapon(251).Weapon.Data().Cards(), 9);
}

TEST_F(ArsenalStoreTest, WeaponListsSkipMissingDesignItems) {
  ArsenalStore a;
  a.Weapon(2).SetBodyLevel(2);
  a.Weapon(2).SetCards(7);
  a.Weapon(30).SetBodyLevel(1);  // no design item
  a.Weapon(4).SetBodyLevel(1);
  const auto bought = a.GetAllWeaponsIndex(false, true);
  ASSERT_EQ(bought.size(), 2u);
  EXPECT_EQ(bought[0].first, 2);
  EXPECT_EQ(bought[1].first, 4);
  EXPECT_EQ(a.GetAllWeapons(false).size(), 6u);
  EXPECT_EQ(a.ComputeCardsForTier(1), 7);  // weapon 4 is not maxed
  EXPECT_EQ(a.ComputeCardsForTier(2), 0);
}

TEST_F(ArsenalStoreTest, TemporaryWeaponSlots) {
  ArsenalStore a;
  const GDI::EntityType w1(0x1101), w2(0x1102), w3(0x1103), w4(0x1104);
  EXPECT_EQ(a.AddTempWeapon(w1, 10), 250);
  EXPECT_EQ(a.AddTempWeapon(w1, 250), 250);
  EXPECT_EQ(a.GetTempWeapon(250).UseCount(), 255);
  Platform::Clock::Default().AdvanceRealTime(10);
  EXPECT_EQ(a.AddTempWeapon(w2, 3), 251);
  Platform::Clock::Default().AdvanceRealTime(10);
  EXPECT_EQ(a.AddTempWeapon(w3, 3), 252);
  EXPECT_EQ(a.AddTempWeapon(w4, 3), 250);  // all running: the earliest received is replaced
  EXPECT_EQ(a.GetTempWeapon(250).Weapon.Type(), w4);

  ArsenalStore::TempWeapon found;
  EXPECT_TRUE(a.TryGetTempWeapon(w3, found));
  EXPECT_EQ(found.UseCount(), 3);
  EXPECT_FALSE(a.TryGetTempWeapon(w1, found));
  EXPECT_EQ(found, ArsenalStore::TempWeapon());

  EXPECT_EQ(a.ProlongTempWeapon(w3, 0, 1), 252);
  EXPECT_EQ(a.GetTempWeapon(252).UseCount(), 3 + 6);  // tier 1 UseMin
  EXPECT_EQ(a.GetTempWeapon(252).ProlongCount, 1);
  a._tempWeapons[1].SetUseCount(0);
  EXPECT_EQ(a.ProlongTempWeapon(w1, 4, 0), 251);  // not in a slot: placed in the used-up one
  EXPECT_EQ(a.GetTempWeapon(251).ProlongCount, 5);
  a._tempWeapons[1].ProlongCount = 255;
  a.ProlongTempWeapon(w1, 0, 0);
  EXPECT_EQ(a.GetTempWeapon(251).ProlongCount, 255);

  const ArsenalStore before = a;
  EXPECT_THROW(a.ProlongTempWeapon(w2, 0, 7), Lumora::IndexOutOfRangeException);
  EXPECT_EQ(a, before);
}

TEST_F(ArsenalStoreTest, EarliestReceivedIsFoundAcrossAWrapOfTheStoredTime) {
  ArsenalStore a;
  // Received 100 s, 60 s and 20 s ago; the last after the 16-bit time wrapped.
  const std::int64_t period = ArsenalStore::TempWeapon::GetTimePeriodSeconds;
  Testing::SetUtcNow(2020, 1, 1, 0);
  Platform::Clock::Default().AdvanceRealTime(static_cast<double>(3 * period - 60));
  a.AddTempWeapon(GDI::EntityType(0x1101), 5);
  Platform::Clock::Default().AdvanceRealTime(40);
  a.AddTempWeapon(GDI::EntityType(0x1102), 5);
  Platform::Clock::Default().AdvanceRealTime(40);
  a.AddTempWeapon(GDI::EntityType(0x1103), 5);
  Platform::Clock::Default().AdvanceRealTime(20);
  ASSERT_GT(a._tempWeapons[0]._getTime, a._tempWeapons[2]._getTime);  // wrapped: raw order is wrong
  EXPECT_EQ(a.AddTempWeapon(GDI::EntityType(0x1104), 5), 250);
}

TEST_F(ArsenalStoreTest, ArmourModels) {
  ArsenalStore a;
  a.BodyArmor(2) = 3;
  a.Glove(1) = 1;
  EXPECT_EQ(a.Wear(GDI::EntityTypes::GetArmorType(GDI::EWear::ArmorChest, 2)), 3);
  EXPECT_EQ(a.CurrentMaxBodyArmor(), 22);  // piece 2 at level 3: table row 2
  EXPECT_EQ(a.CurrentMaxGlovesArmor(), 1);

  Testing::ProfileDesignData single;  // the pieces take the switch when first indexed
  single.toggles->Arsenal_2_0 = true;
  single.Use();
  a.ArmorLevelChest() = 4;
  for (int e = 1; e <= 3; ++e) {
    EXPECT_EQ(&a.BodyArmor(e), &a._armors[0]);
    EXPECT_EQ(&a.Wear(GDI::EntityTypes::GetArmorType(GDI::EWear::ArmorChest, static_cast<std::uint8_t>(e))),
              &a._armors[0]);
  }
  EXPECT_EQ(a.CurrentMaxBodyArmor(), 40);
  EXPECT_EQ(&a.Wear(GDI::EntityTypes::GetArmorType(GDI::EWear::ArmorHead, 0)), &a._armors[3]);
}

TEST_F(ArsenalStoreTest, StoredLayoutRoundTripsAndVersion1HasNoTemporaryWeapons) {
  ArsenalStore a;
  for (int i = 1; i < 60; ++i)
    a.Weapon(i) = GDI::WeaponData::FromRaw(0x01020304u * static_cast<std::uint32_t>(i));
  a.AddTempWeapon(GDI::EntityType(0x1101), 7);
  a._tempWeapons[0].ProlongCount = 2;
  a.AddTempWeapon(GDI::EntityType(0x1102), 8);
  a.AddTempWeapon(GDI::EntityType(0x1103), 9);
  for (int i = 0; i < 4; ++i) {
    a._bodyArmors[i] = static_cast<std::uint8_t>(i + 1);
    a._gloves[i] = static_cast<std::uint8_t>(i + 11);
    a._armors[i] = static_cast<std::uint8_t>(i + 21);
  }
  ArsenalStore expected = a;
  expected.Version = ProfileLayoutVersion;
  EXPECT_EQ(RoundTrip<ArsenalStore>::Binary(a), expected);
  EXPECT_EQ(RoundTrip<ArsenalStore>::Json(a), expected);
  std::string config;
  EXPECT_EQ(RoundTrip<ArsenalStore>::Config(a, &config), expected);

  // A version-1 text: the same keys, the temporary weapons ignored.
  const auto at = config.find("Version : 21120us");
  ASSERT_NE(at, std::string::npos);
  config.replace(at, 17, "Version : 1us");
  Lumora::AsyncApi::ConfigSerializer r;
  r.Read(reinterpret_cast<const std::uint8_t*>(config.data()), static_cast<std::int32_t>(config.size()));
  const ArsenalStore old = ArsenalStore::CreateAndLoad(r);
  EXPECT_TRUE(old.GetTempWeapons().empty());
  EXPECT_EQ(old._weapons, a._weapons);
}

// Every ended temporary weapon keeps its prolong count, far beyond the three slots: a fourth, fifth, ...
// ended weapon no longer pushes the first one out (which would let it be prolonged again at the base
// price). The counts survive every stored form, and a prolong takes its weapon's record out.
TEST_F(ArsenalStoreTest, EveryEndedTemporaryWeaponKeepsItsProlongCount) {
  ArsenalStore a;
  const auto weapon = [](int n) { return GDI::EntityType(static_cast<std::uint16_t>(0x1160 + n)); };
  for (int n = 0; n < 10; ++n) {
    ArsenalStore::TempWeapon ended(GDI::WeaponItem(weapon(n), true), 0);
    ended.ProlongCount = static_cast<std::uint8_t>(n + 1);
    a.RememberEndedTempWeapon(ended);
  }
  ArsenalStore::TempWeapon again(GDI::WeaponItem(weapon(3), true), 0);
  again.ProlongCount = 9;
  a.RememberEndedTempWeapon(again);  // ended once more: one record, moved to the front
  EXPECT_EQ(a.EndedTempWeaponsKept(), 10);
  for (int n = 0; n < 10; ++n) EXPECT_EQ(a.EndedProlongCount(weapon(n)), n == 3 ? 9 : n + 1) << n;
  EXPECT_EQ(a._endedTempWeapons[0].Weapon, weapon(3));

  EXPECT_EQ(RoundTrip<ArsenalStore>::Binary(a)._endedTempWeapons, a._endedTempWeapons);
  EXPECT_EQ(RoundTrip<ArsenalStore>::Json(a)._endedTempWeapons, a._endedTempWeapons);
  std::string config;
  EXPECT_EQ(RoundTrip<ArsenalStore>::Config(a, &config)._endedTempWeapons, a._endedTempWeapons);
  EXPECT_NE(config.find("endedTempWeaponsCount : 10b,"), std::string::npos);

  a.ProlongTempWeapon(weapon(5), a.EndedProlongCount(weapon(5)), 0);
  EXPECT_EQ(a.EndedProlongCount(weapon(5)), 0);
  EXPECT_EQ(a.EndedTempWeaponsKept(), 9) << "the records close up";
  EXPECT_EQ(a.EndedProlongCount(weapon(9)), 10);

  // The form stored before the count: three places, empty ones among them.
  const std::string older = R"(Root : {
	Version : 21120us,
	endedTempWeapons : [
		{
			weapon : 4449us,
			prolongCount : 2b,
		},
		{
			weapon : 0us,
			prolongCount : 0b,
		},
		{
			weapon : 4451us,
			prolongCount : 1b,
		},
	],
},
)";
  Lumora::AsyncApi::ConfigSerializer r;
  r.Read(reinterpret_cast<const std::uint8_t*>(older.data()), static_cast<std::int32_t>(older.size()));
  const ArsenalStore read = ArsenalStore::CreateAndLoad(r);
  EXPECT_EQ(read.EndedTempWeaponsKept(), 2);
  EXPECT_EQ(read.EndedProlongCount(weapon(1)), 2);
  EXPECT_EQ(read.EndedProlongCount(weapon(3)), 1);
}

// The record holds every temporary weapon the shipped design data hands out.
TEST(ArsenalStoreContent, EveryShippedTemporaryWeaponFitsTheEndedRecords) {
  Common::Core::Testing::UseShippedDesignData();
  std::set<std::uint16_t> weapons;
  for (const auto& tier : CurrentInfo().Weapons()->TempWeaponsPerTier)
    if (tier)
      for (const GDI::EntityType id : tier->TemporaryWeapons) weapons.insert(id.RawUid());
  EXPECT_FALSE(weapons.empty());
  EXPECT_LE(static_cast<std::int32_t>(weapons.size()), ArsenalStore::EndedTempWeaponsCount);
}

}  // namespace
}  // namespace Korvane::Profile::Store
