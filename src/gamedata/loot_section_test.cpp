// Tests of the loot section: pool figures and their errors, special-offer lists, authoring validation
// and the special-offer row import.
#include "gamedata/loot_section.h"

#include <gtest/gtest.h>

#include <optional>

#include <algorithm>

#include "framework/errors.h"
#include "gamedata/progression_test_support_test.h"

namespace Korvane::GDI::Loot {
namespace {

using TestSupport::GdLines;
using TestSupport::Tree;

// Checks the section's default figures, its handling of odd values, the sorting of offers by
// trigger, and the import of text rows. The plain tests work on a section of their own or on one
// inside a test tree, while the import tests share a fixture with one shop offer and one ordinary
// box. Log output is part of the expected result, so a capture is created before the call whose
// messages are checked. Many import tests also check what must stay the same, because a refused
// row may not change the offer.
TEST(LootGdInfoSection, DefaultPoolFigures) {
  const LootGdInfoSection s;
  EXPECT_EQ(s.SoftMoneyPieceCount(), 10);
  EXPECT_EQ(s.PerkPointsPieceCount(), 1);
  EXPECT_EQ(s.WexelsPieceCount(), 0);
  EXPECT_EQ(s.SkinCharacterPieceCount(), 7);
  // With the defaults, in the order they are added: 10 + 10 + 0 + 1 + 10 + 11 + 5 + 7 + 5 + 2 + 5
  // = 66.
  EXPECT_EQ(s.TotalFullBoxPieces(), 66);
  EXPECT_EQ(s.PerTierShopBox.size(), 7u);
  EXPECT_EQ(s.BuySlotPrice, Price(ECurrency::MoneyHard, 50));
  // Med kits show the truncation, 0.5 × 10 ÷ 2 = 2.5 giving 2; the two card resources show the
  // fixed count.
  const std::pair<EResource, int> maxPieces[] = {
      {EResource::MoneySoft, 10},       {EResource::PointsTech, 11}, {EResource::ConsumablePiercingAmmo, 5},
      {EResource::ConsumableMedKit, 2}, {EResource::CardsWeapon, 1}, {EResource::CardsSkin, 1}};
  for (const auto& [resource, n] : maxPieces)
    EXPECT_EQ(s.GetMaxPieces(resource), n) << static_cast<int>(resource);
  EXPECT_EQ(s.GetAmountPerPiece(EResource::PointsTech), 10);
  EXPECT_EQ(s.GetAmountPerPiece(EResource::CardsSkin), 1);
}

TEST(LootGdInfoSection, ResourcesOutsideThePoolFailOrLogNamingLoot) {
  const LootGdInfoSection s;
  // A value that no case in either switch names, which sends both methods past their switch.
  const auto other = static_cast<EResource>(99);
  try {
    s.GetMaxPieces(other);
    // Reached only if nothing was thrown; without it a missing exception would pass unnoticed.
    FAIL();
  } catch (const Lumora::ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ParamName(), "loot");
  }
  Platform::LogCapture log;
  EXPECT_EQ(s.GetAmountPerPiece(other), 1);
  const auto entries = log.Entries();
  // Counts exception entries only, so the test does not depend on other log lines.
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.IsException; }), 1);
}

TEST(LootGdInfoSection, ZeroPieceAmountGivesNoPiecesInsteadOfDividingByZero) {
  LootGdInfoSection s;
  s.SoftMoneyPiece = 0;
  EXPECT_EQ(s.SoftMoneyPieceCount(), 0);
  // The default total of 66 less the 10 soft money pieces; the other resources are unaffected.
  EXPECT_EQ(s.TotalFullBoxPieces(), 56);
}

TEST(LootGdInfoSection, InitSectionSortsSpecialOffersByTrigger) {
  Tree tree;
  auto& loot = tree.Section(&GDInfo::_loot);
  // Adds a shop box and returns its address, since the lists are compared by pointer. Without an
  // event the box gets no extension.
  const auto offer = [&](std::uint16_t id, EShopLootBoxType type,
                         std::optional<ESpecialOfferTriggerType> event) {
    auto& o = tree.Add<ShopLootBoxInfo>(loot, id);
    o.ShopLootBoxType = type;
    if (event) {
      auto ext = std::make_unique<ShopLootBoxInfoExtSpecialOffer>();
      ext->EventType = *event;
      o.Extension = std::move(ext);
    }
    return &o;
  };
  const auto* launch = offer(0xB701, EShopLootBoxType::SpecialOffer, ESpecialOfferTriggerType::OnLaunchGame);
  offer(0xB702, EShopLootBoxType::Bundle, ESpecialOfferTriggerType::OnBattleEnd);  // not an offer
  const auto* battle = offer(0xB703, EShopLootBoxType::SpecialOffer, ESpecialOfferTriggerType::OnBattleEnd);
  offer(0xB704, EShopLootBoxType::SpecialOffer, std::nullopt);  // no extension: in neither list
  // An ordinary box among the items, which the sorting must pass over.
  tree.Add<LootBoxInfo>(loot, 0xB101);
  // Types and extensions have to be set before this, because the lists are built from what the
  // items hold during init.
  tree.Init();
  // Comparing whole lists also shows that no other box got in.
  EXPECT_EQ(loot.SpecialOffersOnLaunchGame(), std::vector<const ShopLootBoxInfo*>{launch});
  EXPECT_EQ(loot.SpecialOffersOnBattleEnd(), std::vector<const ShopLootBoxInfo*>{battle});
}

TEST(LootGdInfoSection, OnValidateMakesShopBoxesAndDropsSpecialOffersFromGroups) {
  LootGdInfoSection s;
  // Two entries only, neither of them a shop box, so the test covers both the filling up to seven
  // and the conversion.
  s.PerTierShopBox = {LootItem(EResource::MoneySoft, 3), LootItem(RewardType::Skin, EntityType(0xB105), 1)};
  auto bundle = std::make_unique<ShopLootBoxInfo>();
  auto special = std::make_unique<ShopLootBoxInfo>();
  special->ShopLootBoxType = EShopLootBoxType::SpecialOffer;
  s.ShopHardGroup.ShopLootInfos.push_back(std::move(bundle));
  s.ShopHardGroup.ShopLootInfos.push_back(std::move(special));
  Platform::LogCapture log;
  s.OnValidate();
  ASSERT_EQ(s.PerTierShopBox.size(), 7u);
  EXPECT_EQ(s.PerTierShopBox[0].Reward, RewardType::Lootbox);
  EXPECT_EQ(s.PerTierShopBox[0].EntityType, EntityType(0xB700));
  // 0xB105 keeps its element 5 under the new prefix 0xB700.
  EXPECT_EQ(s.PerTierShopBox[1].EntityType, EntityType(0xB705));
  // One of the five entries added by the resize; it is converted like the authored ones.
  EXPECT_EQ(s.PerTierShopBox[6].EntityType, EntityType(0xB700));
  // The size stays 2 because the special offer's slot is emptied, not removed.
  ASSERT_EQ(s.ShopHardGroup.ShopLootInfos.size(), 2u);
  EXPECT_NE(s.ShopHardGroup.ShopLootInfos[0], nullptr);
  EXPECT_EQ(s.ShopHardGroup.ShopLootInfos[1], nullptr);
  EXPECT_EQ(GdLines(log), std::vector<std::string>{"[ShopGroupInfo] - OnValidate: special offer was delete"});
}

// Holds a section with one importable offer and one box that is not a shop box. The rows give ids
// in decimal: 46849 is 0xB701, the offer, and 45314 is 0xB102, the plain box.
class FillSpecialOffers : public ::testing::Test {
 protected:
  FillSpecialOffers() {
    offer = &tree.Add<ShopLootBoxInfo>(section, 0xB701, "offer");
    // A fixed entry set beforehand, so a test can show that the import leaves it alone.
    offer->Loot = {LootItem(EResource::MoneySoft, 7)};
    tree.Add<LootBoxInfo>(section, 0xB102, "plain");
  }
  void Fill(std::vector<std::vector<std::string>> table) {
    LootGdInfoSection::Internal::FillSpecialOffers(section, table);
  }

  Tree tree;
  LootGdInfoSection section;
  // Points at an item owned by the section, so it is valid as long as the fixture lives.
  ShopLootBoxInfo* offer;
};

TEST_F(FillSpecialOffers, RowWritesPriceLevelsTypeLootAndDiscount) {
  // The loot entry fills cells 7 to 9, "]" is cell 10, "key1" is the cell not read, and "0.25" is
  // the discount. The entity id 61441 is 0xF001, the one the expected hard money item carries.
  Fill({{"46849", "499.5", "G", "5", "60", "SpecialOffer", "ignored", "Resource", "61441", "500", "]", "key1",
         "0.25"}});
  EXPECT_EQ(offer->OpenPrice, Price(ECurrency::MoneyHard, 500));  // 499.5 rounds to the even 500
  EXPECT_EQ(offer->PlayerLevel, RangeIntRecord(5, 60));
  EXPECT_EQ(offer->ShopLootBoxType, EShopLootBoxType::SpecialOffer);
  ASSERT_EQ(offer->MandatoryLootLists.size(), 1u);
  EXPECT_EQ(offer->MandatoryLootLists[0]->Weight, 100);
  EXPECT_EQ(offer->MandatoryLootLists[0]->Loot, std::vector<LootItem>{LootItem(EResource::MoneyHard, 500)});
  EXPECT_EQ(offer->RewardsCount, 1);
  EXPECT_EQ(offer->Discount, 20);  // 0.25 rounds to 0.2, ties to even
  EXPECT_EQ(offer->Loot, std::vector<LootItem>{LootItem(EResource::MoneySoft, 7)});  // fixed entries kept
}

TEST_F(FillSpecialOffers, EmptyCellsArePassedOverAndLongListsClampTo32) {
  // Cell 7 is empty on purpose, so the loot loop starts with a cell it has to pass over.
  std::vector<std::string> row = {"46849", "10", "S", "0", "100", "Bundle", "", ""};
  for (int i = 0; i < 33; ++i) {
    row.insert(row.end(), {"Lootbox", std::to_string(0xB100 + i), "1"});
    // A gap after the first entry as well; the check of the second entry's type shows that the
    // reading stays aligned.
    if (i == 0) row.push_back("");
  }
  row.insert(row.end(), {"]", "x", "0.3"});
  Platform::LogCapture log;
  Fill({row});
  ASSERT_EQ(offer->MandatoryLootLists.size(), 1u);
  EXPECT_EQ(offer->MandatoryLootLists[0]->Loot.size(), 32u);
  EXPECT_EQ(offer->MandatoryLootLists[0]->Loot[1].EntityType, EntityType(0xB101));
  EXPECT_EQ(offer->RewardsCount, 32);
  // The discount is still found behind the 33 entries, although only 32 were kept.
  EXPECT_EQ(offer->Discount, 30);
  const auto lines = GdLines(log);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "[Internal] - FillSpecialOffers: LootItems clamp by 32 items, 32 is max count"),
            lines.end());
}

TEST_F(FillSpecialOffers, PriceCellsInAnyNumberStyleOrRefusedWithALogLine) {
  // The largest accepted price here, 4294967040, is the last float below 2^32, where floats are
  // 256 apart.
  const struct {
    const char* cell;
    std::optional<std::uint32_t> price;  // none: the row is refused
  } cases[] = {
      {"1,000", 1000u},
      {" 2.5 ", 2u},
      {"3.5", 4u},
      {"1e3", 1000u},
      {"\xC2\xA4"
       "12",
       12u},
      {"+7", 7u},
      {"", 0u},
      {"4294967040", 4294967040u},
      {"-5", std::nullopt},
      {"(5)", std::nullopt},
      {"5-", std::nullopt},
      {"1e12", std::nullopt},
      {"1e400", std::nullopt},
      {"abc", std::nullopt},
      {"NaN", std::nullopt},
      {"1,000.5.5", std::nullopt},
  };
  for (const auto& c : cases) {
    // Reset for each case, since an accepted one leaves its price behind. Neither the currency nor
    // the amount matches any expected result, so an unchanged offer can be told from a written
    // one.
    offer->OpenPrice = Price(ECurrency::MoneySoft, 77);
    Platform::LogCapture log;
    // "]" comes first in the loot cells, so the list is empty and only the price cell differs
    // between cases.
    Fill({{"46849", c.cell, "G", "1", "2", "Bundle", "", "]", "", "0"}});
    if (c.price) {
      EXPECT_EQ(offer->OpenPrice, Price(ECurrency::MoneyHard, *c.price)) << c.cell;
      EXPECT_TRUE(GdLines(log).empty()) << c.cell;
    } else {
      EXPECT_EQ(offer->OpenPrice, Price(ECurrency::MoneySoft, 77)) << c.cell << ": offer left unchanged";
      ASSERT_EQ(GdLines(log).size(), 1u) << c.cell;
      EXPECT_NE(GdLines(log)[0].find("price \"" + std::string(c.cell) + "\" of offer 46849"),
                std::string::npos)
          << GdLines(log)[0];
    }
  }
}

TEST_F(FillSpecialOffers, RowsThatNameNoOfferAreSkippedWithTheirMessages) {
  Platform::LogCapture log;
  // The first four rows have no positive id and must stay silent. The last two are well-formed up
  // to the offer type, and fail because 999 is unknown and 45314 is not a shop box.
  Fill({{"", "1"},
        {"abc"},
        {"0"},
        {"-4"},
        {"999", "1", "S", "0", "1", "Bundle"},
        {"45314", "1", "S", "0", "1", "Bundle"}});
  const auto lines = GdLines(log);
  ASSERT_EQ(lines.size(), 2u);  // the "fill offer" lines are trace lines, off by default
  EXPECT_EQ(lines[0], "[Internal] - FillSpecialOffers: lootBox not found 999");
  EXPECT_EQ(lines[1], "[Internal] - FillSpecialOffers: lootBox " + EntityType(0xB102).ToString() + "-" +
                          " is not shop");
  EXPECT_TRUE(offer->MandatoryLootLists.empty());
}

TEST_F(FillSpecialOffers, RowWithoutListEndLeavesTheOfferUnchanged) {
  Platform::LogCapture log;
  // The row ends right after a complete loot entry, so the missing "]" is its only flaw.
  Fill({{"46849", "10", "G", "1", "2", "SpecialOffer", "", "Resource", "61441", "500"}});
  EXPECT_TRUE(offer->MandatoryLootLists.empty());
  // The row asked for SpecialOffer; the offer still has its default type, so the cells already
  // read were dropped.
  EXPECT_EQ(offer->ShopLootBoxType, EShopLootBoxType::Bundle);
  EXPECT_EQ(offer->Discount, 0);
  ASSERT_EQ(GdLines(log).size(), 1u);
  EXPECT_NE(GdLines(log)[0].find("has no loot list end"), std::string::npos);
}

TEST_F(FillSpecialOffers, BadLevelOrNamesAbortTheImport) {
  // One bad cell per row: the lower level, the offer type, then the reward name inside the loot
  // entries.
  EXPECT_THROW(Fill({{"46849", "10", "G", "x", "2", "Bundle", "", "]"}}), Lumora::FormatException);
  EXPECT_THROW(Fill({{"46849", "10", "G", "1", "2", "Offer", "", "]"}}), Lumora::ArgumentException);
  EXPECT_THROW(Fill({{"46849", "10", "G", "1", "2", "Bundle", "", "Gold", "1", "1", "]"}}),
               Lumora::ArgumentException);
  // Also holds after the third row, whose failure comes last in the parsing but still before the
  // first write to the offer.
  EXPECT_TRUE(offer->MandatoryLootLists.empty());
}

}  // namespace
}  // namespace Korvane::GDI::Loot
