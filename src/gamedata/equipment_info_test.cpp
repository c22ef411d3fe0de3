// Tests of equipment pieces (row mapping in both Arsenal modes, locks, prices, tiers, perks, table fill),
// the equipment section's caps and the older armor tables.
#include "gamedata/equipment_info.h"

#include <gtest/gtest.h>

#include "framework/errors.h"

namespace Korvane::GDI {
namespace {

using Upgrade = EquipmentInfo::UpgradeInfo;

// Rows with access locks 0, 5, 12 and armor 10, 20, 30.
EquipmentInfo Piece(bool arsenal2) {
  EquipmentInfo p;
  // The rows are numbered by hand and the mode is set directly, so the cases need neither Init nor
  // a root.
  p._upgrades = {{0, 0, 10, 100}, {1, 5, 20, 200}, {2, 12, 30, 300}};
  p.SetArsenal2(arsenal2);
  return p;
}

TEST(EquipmentInfo, UpgradeLevelsMapToRowsPerMode) {
  struct Case {
    bool Arsenal2;
    std::int32_t Level;
    std::int32_t ExpectedRow;  // −1: the empty row
  };
  // Both tables run past each end. In the older mode −2 and 0 give the empty row and 9 is clamped
  // to row 2; with Arsenal 2.0 on, −1 is clamped up to row 0 and 7 down to row 2.
  const Case cases[] = {{false, -2, -1}, {false, 0, -1}, {false, 1, 0}, {false, 3, 2}, {false, 9, 2},
                        {true, -1, 0},   {true, 0, 0},   {true, 1, 1},  {true, 2, 2},  {true, 7, 2}};
  for (const Case& c : cases) {
    const EquipmentInfo p = Piece(c.Arsenal2);
    const Upgrade expected =
        c.ExpectedRow < 0 ? Upgrade{-1, 0, 0, 0} : p._upgrades[static_cast<std::size_t>(c.ExpectedRow)];
    EXPECT_EQ(p.GetUpgradeInfo(c.Level), expected) << c.Arsenal2 << " level " << c.Level;
  }
  EquipmentInfo empty;
  EXPECT_THROW(empty.GetUpgradeInfo(1), Lumora::InvalidOperationException);
}

TEST(EquipmentInfo, MaxUnlockedUpgrade) {
  for (bool arsenal2 : {false, true}) {
    const EquipmentInfo p = Piece(arsenal2);
    // Level 7 passes locks 0 and 5 and stops at 12, so row 1 is expected in either mode. Level 20
    // passes every lock and takes the path that returns the last row.
    EXPECT_EQ(p.GetMaxUnlockedUpgradeInfo({7, 0}), p._upgrades[1]) << arsenal2;
    EXPECT_EQ(p.GetMaxUnlockedUpgradeInfo({20, 0}), p._upgrades[2]) << arsenal2;
  }
  // First row already locked: Arsenal 2.0 gives the first row, the older mode the empty row.
  EquipmentInfo locked = Piece(true);
  // Lock 3 against level 1 makes index 0 the first locked row, the one place where the modes
  // disagree.
  locked._upgrades[0].AccessLock = 3;
  EXPECT_EQ(locked.GetMaxUnlockedUpgradeInfo({1, 0}), locked._upgrades[0]);
  locked.SetArsenal2(false);
  EXPECT_EQ(locked.GetMaxUnlockedUpgradeInfo({1, 0}), (Upgrade{-1, 0, 0, 0}));
  // A rank piece compares with the rank.
  EquipmentInfo ranks = Piece(true);
  ranks._levelIsRank = true;
  // Rank 12 equals the last lock, which counts as open, so the last row comes back. Comparing with
  // level 1 instead would have given row 0.
  EXPECT_EQ(ranks.GetMaxUnlockedUpgradeInfo({1, 12}), ranks._upgrades[2]);
}

TEST(EquipmentInfo, IsLockedChecksTableRowOfTheLevelAgainstLevelOrRank) {
  for (bool arsenal2 : {false, true}) {
    EquipmentInfo p = Piece(arsenal2);
    // Level 5 meets lock 5 exactly, which pins the strict comparison.
    EXPECT_FALSE(p.IsLocked(1, {5, 0})) << arsenal2;
    EXPECT_TRUE(p.IsLocked(1, {4, 9})) << arsenal2;  // row 1 (lock 5) against level 4
    EXPECT_FALSE(p.IsLocked(0, {0, 0})) << arsenal2;
    p._levelIsRank = true;
    EXPECT_FALSE(p.IsLocked(1, {4, 9})) << arsenal2;  // against rank 9
    // Row 2 has lock 12: rank 9 falls short, and the high level 40 must not help.
    EXPECT_TRUE(p.IsLocked(2, {40, 9})) << arsenal2;
  }
}

TEST(EquipmentInfo, PricesTiersAndMaxUpgrade) {
  EquipmentInfo p = Piece(true);
  EXPECT_EQ(p.GetUpgradePrice(1), Loot::Price(ECurrency::MoneySoft, 200));
  p._isPremium = true;
  EXPECT_EQ(p.GetUpgradePrice(1), Loot::Price(ECurrency::MoneyHard, 200));
  // The premium flag is still set from above, so this shows which of the two wins.
  p._levelIsRank = true;  // a rank piece is priced in wexel even when premium
  EXPECT_EQ(p.GetUpgradePrice(p._upgrades[2]), Loot::Price(ECurrency::MoneyWexel, 300));

  // 29 is the last lock of tier 2, since 29 / 15 is 1 in integer division; one more would start
  // tier 3.
  p._upgrades[2].AccessLock = 29;
  EXPECT_EQ(p.GetTierByUpgradeLevel(2), 2);
  EXPECT_EQ(p.GetTierByUpgradeLevel(0), 1);
  p.SetArsenal2(false);
  EXPECT_EQ(p.GetTierByUpgradeLevel(0), 1);  // the empty row

  EXPECT_FALSE(p.IsMaxUpgrade(1));
  // Three rows put the limit at 2, and levels beyond it count as maximum too.
  EXPECT_TRUE(p.IsMaxUpgrade(2));
  EXPECT_TRUE(p.IsMaxUpgrade(5));
}

TEST(EquipmentInfo, InitNumbersRowsAndReadsTheSwitch) {
  GDInfo root;
  EquipmentInfo p;
  // Both rows start with the same wrong number, so the expected 0 and 1 can only come from Init.
  p._upgrades = {{7, 0, 1, 1}, {7, 1, 2, 2}};
  // Switched on first, so that the off state checked below proves that Init overwrote it.
  p.SetArsenal2(true);
  p.Init(root);  // no feature toggles: off
  EXPECT_FALSE(p.Arsenal2());
  EXPECT_EQ(p._upgrades[0].UpgradeLevel, 0);
  EXPECT_EQ(p._upgrades[1].UpgradeLevel, 1);
}

TEST(EquipmentInfo, PerksAreExactlyTwo) {
  EquipmentInfo p;
  // Perk1 keeps its default id, which the enumerator must still return.
  p.Perk2 = EntityType(0x7010);
  // The enumerator starts before the first id, so MoveNext has to run before Current is
  // meaningful. It succeeds for indexes 0 and 1 and fails at 2.
  auto e = p.GetPerks();
  std::vector<EntityType> ids;
  while (e.MoveNext()) ids.push_back(e.Current());
  EXPECT_EQ(ids, (std::vector<EntityType>{EntityType(0x7000), EntityType(0x7010)}));
  EXPECT_EQ(p.GetPerk(1), EntityType(0x7010));
  // A try block is used instead of EXPECT_THROW because the parameter name is examined as well;
  // ADD_FAILURE is reached only if nothing was thrown.
  try {
    p.GetPerk(2);
    ADD_FAILURE();
  } catch (const Lumora::ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ParamName(), "index was 2");
  }
}

TEST(EquipmentInfo, FillFromTableSkipsHeadersAndBlankRows) {
  EquipmentInfo p;
  // The old row must vanish, which shows that a fill replaces the table and does not append to it.
  p._upgrades = {{0, 99, 99, 99}};
  // After four header rows come a lock with spaces to trim, a row with an empty lock, a row whose
  // armor is only spaces, and a row with a fourth cell that is ignored. The first and last of
  // these survive.
  const std::vector<std::vector<std::string>> table = {{"h1"},
                                                       {"h2"},
                                                       {"h3"},
                                                       {"lock", "armor", "price"},
                                                       {" 0 ", "10", "100"},
                                                       {"", "20", "200"},
                                                       {"5", "  ", "300"},
                                                       {"12", "30", "450", "extra"}};
  EquipmentInfo::Internal::FillFromTable(p, table);
  // Both rows have UpgradeLevel 0, because numbering is left to Init.
  EXPECT_EQ(p._upgrades, (std::vector<Upgrade>{{0, 0, 10, 100}, {0, 12, 30, 450}}));

  // The header rows may be empty since they are never read. The cell "x2" fails at its first
  // character.
  const std::vector<std::vector<std::string>> bad = {{}, {}, {}, {}, {"1", "x2", "3"}};
  EXPECT_THROW(EquipmentInfo::Internal::FillFromTable(p, bad), Lumora::FormatException);
  // Two filled cells get past the skip test, so the missing price raises the error.
  const std::vector<std::vector<std::string>> shortRow = {{}, {}, {}, {}, {"1", "2"}};
  EXPECT_THROW(EquipmentInfo::Internal::FillFromTable(p, shortRow), Lumora::FormatException);
  EXPECT_EQ(p._upgrades.size(), 2u);  // a failed fill keeps the table
}

TEST(EquipmentsGdInfoSection, MaxArmorPerSlot) {
  EquipmentsGdInfoSection s;
  // Four different caps, so a slot that returned another slot's field would be noticed.
  s._maxChestArmor = 1;
  s._maxGlovesArmor = 2;
  s._maxPantsArmor = 3;
  s._maxHeadArmor = 4;
  EXPECT_EQ(s.MaxArmor(EWear::ArmorChest), 1u);
  EXPECT_EQ(s.MaxArmor(EWear::ArmorGlove), 2u);
  EXPECT_EQ(s.MaxArmor(EWear::ArmorPants), 3u);
  EXPECT_EQ(s.MaxArmor(EWear::ArmorHead), 4u);
  // ArmorBots is a real member without a cap, and 7 is no member at all; both must end in the
  // default branch.
  for (EWear slot : {EWear::ArmorBots, EWear{7}}) {
    try {
      s.MaxArmor(slot);
      ADD_FAILURE();
    } catch (const Lumora::ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.ParamName(), "subCategory");
    }
  }
}

TEST(EquipmentsGdInfoSection, BotsArmorLevelsResolvesInTheSection) {
  GDInfo root;
  EquipmentsGdInfoSection s;
  auto bots = std::make_unique<EquipmentInfo>();
  bots->_id = EntityType(0x3A00);
  // Taken before the move below empties the unique_ptr; the section owns the piece from then on.
  EquipmentInfo* raw = bots.get();
  s._types.push_back(std::move(bots));
  // The piece is added before this call, because lookups in the section work only once it is
  // initialised.
  s.InitSection(root);
  EXPECT_EQ(s.BotsArmorLevels(), nullptr);  // not set
  // The id is set after initialisation and is still found, so it is resolved at each call and not
  // fixed by InitSection.
  s._botsArmorLevels = EntityType(0x3A00);
  EXPECT_EQ(s.BotsArmorLevels(), raw);
}

TEST(ArmorInfo, MaxLevelAndNextPiece) {
  ArmorInfo a;
  a._commonArmor = {{1, 10, 100}, {2, 20, 200}, {3, 30, 300}};
  EXPECT_TRUE(a.IsCommonArmorMaxLevel(30));
  EXPECT_FALSE(a.IsCommonArmorMaxLevel(20));
  EXPECT_FALSE(a.IsPremiumArmorMaxLevel(0));  // empty table
  // 15 lies between two pieces and gives the one with 20; 0 gives the first, and 99 is above all
  // of them and gives the last.
  EXPECT_EQ(a.GetNextCommonArmorPiece(15), a._commonArmor[1]);
  EXPECT_EQ(a.GetNextCommonArmorPiece(0), a._commonArmor[0]);
  EXPECT_EQ(a.GetNextCommonArmorPiece(99), a._commonArmor[2]);
  EXPECT_THROW(a.GetNextPremiumArmorPiece(0), Lumora::InvalidOperationException);
  // The resizing comes last because it pads the table to 33 with zeroed pieces, which would alter
  // the lookups above. The next line checks that the existing pieces kept their place and values.
  EXPECT_EQ(ArmorInfo::Internal::GetCommonArmorArray(a).size(), 33u);
  EXPECT_EQ(a._commonArmor[1], (ArmorInfo::ArmorPieceInfo{2, 20, 200}));
  EXPECT_EQ(ArmorInfo::Internal::GetPremiumArmorArray(a).size(), 20u);
}

}  // namespace
}  // namespace Korvane::GDI
