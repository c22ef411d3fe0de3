// Tests of loot entries, loot boxes and shop-offer classes: bit layout, text forms, de-duplication,
// the weighted list draw and the temporary-weapon extraction.
#include "gamedata/loot_info.h"

#include <gtest/gtest.h>

#include "gamedata/progression_test_support_test.h"
#include "gamedata/server_settings.h"
#include "gamedata/weapon_info.h"

namespace Korvane::GDI::Loot {
namespace {

using TestSupport::Tree;

// Builds one heap-allocated list that a box can take ownership of. _maxLootToGet keeps its default
// 0, so a draw from such a list yields all its entries.
std::unique_ptr<LootList> List(std::int32_t weight, std::vector<LootItem> loot) {
  auto list = std::make_unique<LootList>();
  list->Weight = weight;
  list->Loot = std::move(loot);
  return list;
}

TEST(LootItem, PacksAndUnpacksItsFourFields) {
  const LootItem hard(EResource::MoneyHard, 250);
  // The expected word is built with plain arithmetic instead of Pack, so a wrong shift there
  // cannot hide. It comes to 0x0101F001000000FA: weight 1, reward 1, id 0xF001, value 250.
  const std::uint64_t expected =
      250ull + 0xF001ull * (1ull << 32) + 1ull * (1ull << 48) + 1ull * (1ull << 56);
  EXPECT_EQ(hard.Pack(), expected);
  const LootItem back = LootItem::UnPack(expected);
  EXPECT_EQ(back.Value, 250);
  EXPECT_EQ(back.EntityType, EntityType(0xF001));
  EXPECT_EQ(back.Reward, RewardType::Resource);
  EXPECT_EQ(back.Weight, 1);
  EXPECT_EQ(back.Resource(), EResource::MoneyHard);
  // A negative value keeps its 32 bits and does not spill into the id.
  const LootItem negative(RewardType::Equipment, EntityType(0x3001), -1);
  // Pack casts Value to 32 unsigned bits before widening. Without that cast, -1 would sign-extend
  // to 64 set bits, and the OR would overwrite id, reward and weight. The == compares packed
  // words, so this one check covers all four fields.
  EXPECT_EQ(LootItem::UnPack(negative.Pack()), negative);
  EXPECT_TRUE(LootItem().IsEmpty());
}

TEST(LootItem, TextFormsByRewardType) {
  Tree tree;  // enumeration names
  EXPECT_EQ(LootItem(EResource::MoneySoft, 500).ToString(), "MoneySoft:500");
  EXPECT_EQ(LootItem(RewardType::TempWeapon, EntityType::None, 2).ToString(), "Temp Weapon 2");
  // The value 1 does not appear in a loot box's text; only the id does.
  EXPECT_EQ(LootItem(RewardType::Lootbox, EntityType(0xB101), 1).ToString(),
            "Lootbox " + EntityType(0xB101).ToString());
  EXPECT_EQ(LootItem(RewardType::Equipment, EntityType(0x3002), 3).ToString(),
            "Equipment: " + EntityType(0x3002).ToString() + ", level 3");
  // Health points have no text form of their own and print as "None", although the entry is not
  // empty by IsEmpty. A log line reading "None" therefore does not prove an empty entry.
  EXPECT_EQ(LootItem(RewardType::HealthPoints, EntityType::None, 5).ToString(), "None");
}

TEST(LootItem, EqualityComparerByRewardType) {
  const LootItem::EqualityComparer eq;
  const auto item = [](RewardType r, std::uint16_t id, std::int32_t v) {
    return LootItem(r, EntityType(id), v);
  };
  EXPECT_TRUE(
      eq(item(RewardType::Resource, 0xF001, 5), item(RewardType::Resource, 0xF101, 5)));  // low byte only
  EXPECT_FALSE(eq(item(RewardType::Resource, 0xF001, 5), item(RewardType::Resource, 0xF000, 5)));
  // Weapon cards with the same value match even when their ids differ, unlike the skins below.
  EXPECT_TRUE(eq(item(RewardType::WeaponCard, 0x1101, 0), item(RewardType::WeaponCard, 0x1102, 0)));
  EXPECT_FALSE(eq(item(RewardType::Skin, 0xD001, 0), item(RewardType::Skin, 0xD002, 0)));
  EXPECT_FALSE(eq(item(RewardType::Skin, 0xD001, 0), item(RewardType::Skin, 0xD001, 1)));  // value first
  const LootItem hp = item(RewardType::HealthPoints, 0, 10);
  // The comparer is deliberately not reflexive for health points: an entry does not even equal
  // itself, so de-duplication keeps each one.
  EXPECT_FALSE(eq(hp, hp));
  // With one argument the same object acts as the hash. Here the two ones cancel out, 1 ^ 6 ^ 1,
  // leaving 6.
  EXPECT_EQ(eq(item(RewardType::Resource, 0xF001, 6)), 0x01u ^ 6u ^ 1u);
}

TEST(LootBoxInfo, WeightedListDrawFollowsTheWeights) {
  LootBoxInfo box;
  box.MandatoryLootLists.push_back(List(30, {LootItem(EResource::MoneySoft, 1)}));
  box.MandatoryLootLists.push_back(List(70, {LootItem(EResource::MoneyHard, 1)}));
  // With weights 30 and 70 the total is 100: draws 0-29 belong to the first list and 30-99 to the
  // second. Both ends of each range are probed, so an off-by-one in the running sum shows up.
  for (int draw : {0, 29}) EXPECT_EQ(box.PickMandatoryList(draw), box.MandatoryLootLists[0].get()) << draw;
  for (int draw : {30, 99}) EXPECT_EQ(box.PickMandatoryList(draw), box.MandatoryLootLists[1].get()) << draw;
  // The result is random, so only non-null is asserted. That holds for any draw, because the total
  // weight is positive and neither list is empty.
  for (int i = 0; i < 50; ++i) EXPECT_NE(box.PickRandomMandatoryList(), nullptr);

  LootBoxInfo zero;
  zero.MandatoryLootLists.push_back(List(0, {LootItem(EResource::MoneySoft, 1)}));
  zero.MandatoryLootLists.push_back(List(0, {LootItem(EResource::MoneySoft, 2)}));
  // Zero weights leave a total of 0 and so no valid draw, even though both lists hold loot.
  EXPECT_EQ(zero.PickRandomMandatoryList(), nullptr);
  EXPECT_EQ(LootBoxInfo().PickRandomMandatoryList(), nullptr);

  LootBoxInfo emptyList;
  // The weight of 10 lets this list be selected; the null result comes from its having no entries.
  emptyList.MandatoryLootLists.push_back(List(10, {}));
  EXPECT_EQ(emptyList.PickRandomMandatoryList(), nullptr);
}

TEST(LootBoxInfo, UniqueItemsDropListDuplicatesAndSortHighRewardsFirst) {
  LootBoxInfo box;
  const LootItem soft(EResource::MoneySoft, 100);
  const LootItem hp(RewardType::HealthPoints, EntityType::None, 5);
  box.Loot = {hp, soft};
  box.MandatoryLootLists.push_back(List(50, {soft, LootItem(EResource::MoneyHard, 10), hp}));
  box.MandatoryLootLists.push_back(List(50, {soft, LootItem(RewardType::TempWeapon, EntityType::None, 1),
                                             LootItem(RewardType::TempWeapon, EntityType::None, 3)}));
  // Eight entries go in: two fixed and three from each list. The soft money repeated in both lists
  // is dropped, while the second health-point entry stays, which leaves six.
  const std::vector<LootItem> all = box.GetAllUniqueLootItems();
  ASSERT_EQ(all.size(), 6u);  // soft once, both health-point entries kept
  EXPECT_EQ(all[0].Reward, RewardType::HealthPoints);
  EXPECT_EQ(all[1].Reward, RewardType::HealthPoints);
  // Reward numbers set the groups: health points 4, temporary weapons 2, resources 1. Within the
  // temporary weapons the larger value leads, so 3 comes before 1.
  EXPECT_EQ(all[2], LootItem(RewardType::TempWeapon, EntityType::None, 3));
  EXPECT_EQ(all[3], LootItem(RewardType::TempWeapon, EntityType::None, 1));
  // Hard money leads despite its smaller amount, 10 against 100, because the resource is compared
  // before the value.
  EXPECT_EQ(all[4].Resource(), EResource::MoneyHard);  // higher resource number first
  EXPECT_EQ(all[5], soft);
}

TEST(LootBoxInfo, SingleRewardAndFirstItem) {
  LootBoxInfo fixedOne;
  fixedOne.Loot = {LootItem(EResource::MoneySoft, 5)};
  EXPECT_TRUE(fixedOne.IsSingleRewardType());
  LootBoxInfo listOne;
  listOne.MandatoryLootLists.push_back(List(100, {LootItem(EResource::MoneyHard, 2)}));
  EXPECT_TRUE(listOne.IsSingleRewardType());
  EXPECT_EQ(listOne.FirstLootItem(), LootItem(EResource::MoneyHard, 2));
  // Adding a fixed entry beside the one-entry list makes the box give two entries. It also takes
  // over as the first item, since fixed loot is looked at before the lists.
  listOne.Loot = {LootItem(EResource::MoneySoft, 5)};
  EXPECT_FALSE(listOne.IsSingleRewardType());
  EXPECT_EQ(listOne.FirstLootItem(), LootItem(EResource::MoneySoft, 5));
  EXPECT_TRUE(LootBoxInfo().FirstLootItem().IsEmpty());
  LootList list;
  list.Loot = {LootItem(EResource::MoneySoft, 1), LootItem(EResource::MoneySoft, 2)};
  // A limit of 0 means no limit, so the count falls back to the list's size.
  EXPECT_EQ(list.MaxLootToGet(), 2);
  list._maxLootToGet = 1;
  EXPECT_EQ(list.MaxLootToGet(), 1);
}

TEST(EShopLootViewTypeExtensions, ClassesByNumber) {
  using namespace EShopLootViewTypeExtensions;
  // The enum has a fixed 8-bit underlying type, so any number from 0 to 255 may be cast to it,
  // named or not. This lets the tests probe the edges between classes.
  const auto v = [](int n) { return static_cast<EShopLootView>(n); };
  EXPECT_TRUE(IsPopupBillboard(v(151)));
  EXPECT_FALSE(IsPopupBillboard(v(255)));
  // Mini satisfies both IsSmallSquare and IsMini, so code that must tell them apart has to ask
  // IsMini first.
  EXPECT_TRUE(IsSmallSquare(EShopLootView::Mini));
  EXPECT_TRUE(IsMini(EShopLootView::Mini));
  EXPECT_TRUE(IsSquare(v(59)));
  EXPECT_TRUE(IsHorizontal(v(60)));
  EXPECT_TRUE(IsBillboard(v(149)));
  EXPECT_FALSE(IsVertical(v(120)));
}

TEST(LootItem, TempWeaponComesFromTheTierListUnlessNamed) {
  Tree tree;
  auto& weapons = tree.Section(&GDInfo::_weapons);
  weapons.TempWeaponsPerTier[2] = std::make_unique<WeaponsGdInfoSection::PerTierData>();
  weapons.TempWeaponsPerTier[2]->TemporaryWeapons = {EntityType(0x1110), EntityType(0x1111)};
  tree.Init();
  // The value is a zero-based index into the tier's list: 1 selects the second weapon, 0x1111.
  const auto fromTier = LootItem(RewardType::TempWeapon, EntityType::None, 1).ExtractTempWeapon(2);
  ASSERT_TRUE(fromTier);
  EXPECT_EQ(fromTier->Type(), EntityType(0x1111));
  EXPECT_TRUE(fromTier->IsTemp());
  // A named weapon is used directly. The test sets up no list for tier 0, yet the extraction
  // succeeds.
  const auto named = LootItem(RewardType::TempWeapon, EntityType(0x1105), 0).ExtractTempWeapon(0);
  ASSERT_TRUE(named);
  EXPECT_EQ(named->Type(), EntityType(0x1105));
  EXPECT_FALSE(LootItem(EResource::MoneySoft, 1).ExtractTempWeapon(0));
  Platform::LogCapture log;
  EXPECT_FALSE(LootItem(RewardType::TempWeapon, EntityType::None, 0).ExtractTempWeapon(9));  // no such tier
  const auto card = LootItem(RewardType::WeaponCard, EntityType(0x1103), 0).ExtractWeaponCard();
  ASSERT_TRUE(card);
  EXPECT_FALSE(card->IsTemp());
}

TEST(ShopLootBoxInfo, OfferWithExtensionAndFiltersRoundTripsThroughTheJsonForm) {
  (void)DesignDataCatalogue();
  auto offer = std::make_unique<ShopLootBoxInfo>();
  offer->_id = EntityType(0xB701);
  offer->ShopLootBoxType = EShopLootBoxType::SpecialOffer;
  offer->PlayerLevel = RangeIntRecord(3, 40);
  auto ext = std::make_unique<ShopLootBoxInfoExtSpecialOffer>();
  ext->TimeAvailable = 3600;
  ext->EventType = ESpecialOfferTriggerType::OnBattleEnd;
  auto lose = std::make_unique<SpecialOfferFilterLoseSequence>();
  lose->Count = 3;
  // Count must be set before this move, which leaves the local pointer null.
  ext->Filters.push_back(std::move(lose));
  offer->Extension = std::move(ext);
  offer->MandatoryLootLists.push_back(List(100, {LootItem(EResource::MoneyHard, 500)}));

  const std::string text = ServerSettings::ServerSettingsExporter::Export(*offer, DesignDataCatalogue());
  std::vector<Platform::Object*> created;
  auto back = ServerSettings::ServerSettingsImporter::Load(text, DesignDataCatalogue(), created);
  auto* copy = dynamic_cast<ShopLootBoxInfo*>(back.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->PlayerLevel, offer->PlayerLevel);
  // Extension is held through its base class, so this cast succeeds only if loading rebuilt the
  // concrete type. The same goes for the filter below.
  auto* copyExt = dynamic_cast<ShopLootBoxInfoExtSpecialOffer*>(copy->Extension.get());
  ASSERT_NE(copyExt, nullptr);
  EXPECT_EQ(copyExt->EventType, ESpecialOfferTriggerType::OnBattleEnd);
  ASSERT_EQ(copyExt->Filters.size(), 1u);
  auto* filter = dynamic_cast<SpecialOfferFilterLoseSequence*>(copyExt->Filters[0].get());
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->Count, 3);
  // The filter's constructor sets this name, so it is present even before any field is loaded.
  EXPECT_EQ(filter->Name, "Lose Sequence");
  ASSERT_EQ(copy->MandatoryLootLists.size(), 1u);
  EXPECT_EQ(copy->MandatoryLootLists[0]->Loot[0], LootItem(EResource::MoneyHard, 500));
  // Exporting the copy again must give identical text, which also covers exported fields not
  // checked one by one above.
  EXPECT_EQ(ServerSettings::ServerSettingsExporter::Export(*copy, DesignDataCatalogue()), text);
}

}  // namespace
}  // namespace Korvane::GDI::Loot
