// Tests of the loot rolls: the reward list (free entries, overflow, stored count and its limit) and the
// piece pool with the weighted draw of a box's entries.
#include "profile/store/loot_reward.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "framework/errors.h"
#include "framework/random_manager.h"
#include "gamedata/loot_section.h"
#include "platform/log_output.h"
#include "profile/store/profile_test_support_test.h"

namespace Korvane::Profile::Loot {
namespace {

using GDI::EResource;
using GDI::Loot::LootItem;
using GDI::Loot::RewardType;
namespace Testing = Korvane::Profile::Store::Testing;

bool Logged(const Platform::LogCapture& log, std::string_view text) {
  return log.Contains(text);
}

// Value 0 is an amount of nothing only for amounts: the first temporary weapon of a tier's list, a box
// and a skin are rewards at value 0, and the next entry of a roll must not overwrite them.
TEST(LootReward, AddKeepsRewardsWhoseValueIsNoAmount) {
  // Each case adds one entry at value 0 and then three hard money. Where kept is true the second
  // add must land at index 1, otherwise it must overwrite index 0.
  struct Case {
    LootItem first;
    bool kept;
  };
  for (const Case& c : {Case{LootItem(RewardType::TempWeapon, GDI::EntityType::None, 0), true},
                        Case{LootItem(RewardType::Lootbox, GDI::EntityType(0xB103), 0), true},
                        Case{LootItem(RewardType::Skin, GDI::EntityType(0xD001), 0), true},
                        Case{LootItem(RewardType::WeaponCard, GDI::EntityType(0x1101), 0), false},
                        Case{LootItem(EResource::MoneySoft, 0), false}}) {
    // The cases share the same expectations, so the entry's text in a failure message tells which
    // one failed.
    SCOPED_TRACE(c.first.ToString());
    LootReward r;
    r.Add(c.first);
    r.Add(LootItem(EResource::MoneyHard, 3));
    // Replaced or not, the soft money case shows a Resource at index 0, because the hard money is
    // one too. Only the count below, 1 and not 2, proves that its entry was overwritten.
    EXPECT_EQ(r[0].Reward, c.kept ? c.first.Reward : RewardType::Resource);
    EXPECT_EQ(r.NonEmptyItems().size(), c.kept ? 2u : 1u);
  }
}

TEST(LootReward, AddUsesFreeEntriesAndDropsWhenFull) {
  LootReward r;
  r.Add(LootItem(EResource::MoneySoft, 0));  // value 0: free again
  r.Add(LootItem(EResource::MoneyHard, 3));
  EXPECT_EQ(r[0].Resource(), EResource::MoneyHard);
  // The hard money holds index 0, so 31 more entries with the values 1 to 31 fill the list.
  // Starting at 1 matters: an amount of 0 would leave its entry free.
  for (int i = 1; i < 32; ++i) r.Add(LootItem(EResource::MoneySoft, i));
  Platform::LogCapture log;
  r.Add(LootItem(EResource::MoneyWexel, 9));
  EXPECT_TRUE(Logged(log, "[Loot] - Add: There is no place in LootBox for new item"));
  // The overflowing entry is dropped and replaces nothing, so the list still yields 32.
  EXPECT_EQ(r.NonEmptyItems().size(), 32u);
  EXPECT_FALSE(r.IsEmpty());
}

TEST(LootReward, StoredCountStopsAtTheFirstGapAndIsLimited) {
  LootReward r;
  r.Lootbox = GDI::EntityType(0xB001);
  r[0] = LootItem(EResource::MoneySoft, 10);
  // Index 1 stays empty, so the stored count is 1 and this entry is lost in the round trip. That
  // is why expected holds index 0 alone.
  r[2] = LootItem(RewardType::WeaponCard, GDI::EntityType(0x1102), -4);
  std::string json;
  LootReward expected;
  expected.Lootbox = r.Lootbox;
  expected[0] = r[0];
  expected[0].Weight = 0;  // not stored
  // Save and Load of the reward need a name, while the round trip works with a serializer alone;
  // the wrapper supplies the name.
  struct Named {
    LootReward Record;
    void Save(Lumora::AsyncApi::ISerializer& s) const { Record.Save(s, "reward"); }
    void Load(Lumora::AsyncApi::ISerializer& s) { Record.Load(s, "reward"); }
  };
  EXPECT_EQ(Testing::RoundTrip<Named>::Json(Named{r}, &json).Record, expected);
  // 45057 is 0xB001, the box type written as its raw number.
  EXPECT_NE(json.find(R"("reward":{"count":1,"lootboxType":45057,"loot":[)"), std::string::npos) << json;
  EXPECT_EQ(Testing::RoundTrip<Named>::Binary(Named{r}).Record, expected);
  EXPECT_EQ(Testing::RoundTrip<Named>::Config(Named{r}).Record, expected);

  Testing::RoundTrip<Named>::Json(Named{LootReward()}, &json);
  // An empty reward writes its count alone; the box type and the entries are left out.
  EXPECT_EQ(json, R"({"reward":{"count":0}})");

  Lumora::AsyncApi::JsonSerializer over;
  // 33 is the first count above the limit. The text has no enclosing "reward" object because
  // CreateAndLoad takes no name.
  over.Read(R"({"count":33,"lootboxType":1,"loot":[]})");
  EXPECT_THROW(LootReward::CreateAndLoad(over), Lumora::FormatException);
}

class RewardBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loot = &design.tree.Section(&GDI::GDInfo::_loot);
    design.Use();
    // The draw uses the shared random source, so the fixed seed makes the drawn entries repeat
    // from run to run and independent of the tests that ran before.
    Lumora::Utils::RandomManager::SeedForTests(7);
  }
  GDI::Loot::LootBoxInfo Box(std::vector<LootItem> items) {
    GDI::Loot::LootBoxInfo info;
    info.Loot = std::move(items);
    return info;
  }
  Testing::ProfileDesignData design;
  // Points into design, so it is valid as long as the fixture is.
  GDI::Loot::LootGdInfoSection* loot = nullptr;
};

TEST_F(RewardBoxTest, DrawsWithoutRepetitionWithinEachRunOfTheList) {
  const auto info = Box({LootItem(EResource::MoneySoft, 1), LootItem(EResource::MoneyHard, 2),
                         LootItem(EResource::MoneyWexel, 3)});
  RewardBox pool;
  const LootReward r = pool.OpenBox(info, 5, *loot);
  const auto items = r.NonEmptyItems();
  ASSERT_EQ(items.size(), 5u);
  // Five draws from three entries make two runs. The first three must all differ, then the list
  // starts over and the last two must differ from each other, though they may repeat entries of
  // the first run.
  std::set<int> first = {items[0].Value, items[1].Value, items[2].Value};
  EXPECT_EQ(first.size(), 3u);
  EXPECT_NE(items[3].Value, items[4].Value);
  EXPECT_EQ(pool, RewardBox());  // boxes bypass the pool
}

TEST_F(RewardBoxTest, AmountsAreHeldToOneToTwenty) {
  std::vector<LootItem> many;
  // 30 entries exceed the cap of 20, so the longest draw stays within one run of the list. Values
  // start at 1 because an amount of 0 would count as free and lower the counted size.
  for (int i = 1; i <= 30; ++i) many.push_back(LootItem(EResource::MoneySoft, i));
  const auto info = Box(many);
  RewardBox pool;
  Platform::LogCapture log;
  EXPECT_EQ(pool.OpenBox(info, 0, *loot).NonEmptyItems().size(), 1u);
  EXPECT_TRUE(Logged(log, "[RewardBox] - OpenBox: Incorrect count 0. Cut to 1"));
  EXPECT_EQ(pool.OpenBox(info, 25, *loot).NonEmptyItems().size(), 20u);
  EXPECT_TRUE(Logged(log, "[RewardBox] - OpenBox: Incorrect count 25. Cut to 20"));
}

TEST_F(RewardBoxTest, ZeroWeightsYieldFreeSoftMoneyEntriesAndMandatoryListsGoFirst) {
  LootItem zero(RewardType::Weapon, GDI::EntityType(0x1101), 5);
  // The only entry has weight 0, so nothing can be drawn by weight. The result is soft money of
  // value 0, which counts as free.
  zero.Weight = 0;
  const auto info = Box({zero});
  RewardBox pool;
  const LootReward r = pool.OpenBox(info, 1, *loot);
  EXPECT_EQ(r[0].Reward, RewardType::Resource);
  EXPECT_EQ(r[0].Resource(), EResource::MoneySoft);
  EXPECT_EQ(r[0].Value, 0);

  GDI::Loot::LootBoxInfo withList = Box({LootItem(EResource::MoneySoft, 1), LootItem(EResource::MoneySoft, 2),
                                         LootItem(EResource::MoneySoft, 3)});
  auto list = std::make_unique<GDI::Loot::LootList>();
  // The list gives 2 of its three entries, so a box of 5 must hold 2 skin cards and then 3 soft
  // money entries from its own loot.
  list->_maxLootToGet = 2;
  list->Loot = {LootItem(RewardType::SkinCard, GDI::EntityType(0xD001), 1),
                LootItem(RewardType::SkinCard, GDI::EntityType(0xD002), 1),
                LootItem(RewardType::SkinCard, GDI::EntityType(0xD101), 1)};
  withList.MandatoryLootLists.push_back(std::move(list));
  const auto items = pool.OpenBox(withList, 5, *loot).NonEmptyItems();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(std::count_if(items.begin(), items.end(),
                          [](const LootItem& i) { return i.Reward == RewardType::SkinCard; }),
            2);
  EXPECT_EQ(items[0].Reward, RewardType::SkinCard);
  EXPECT_EQ(items[1].Reward, RewardType::SkinCard);
}

TEST_F(RewardBoxTest, PoolRefillsAndAverageFill) {
  RewardBox pool;
  pool.PiecesRewardedRaw = 250;
  const std::uint32_t total = loot->TotalFullBoxPieces();
  pool.ReplenishPool(*loot);
  // The counter is kept modulo 100 full boxes: with a total of 2 it would become 250 mod 200 = 50.
  // A total of 0 cannot be a divisor, so the counter must then stay as it was.
  EXPECT_EQ(pool.PiecesRewardedRaw, total == 0 ? 250u : 250u % (total * 100u));
  EXPECT_EQ(pool.GetPieces(EResource::MoneySoft),
            std::min<int>(loot->GetMaxPieces(EResource::MoneySoft), 250));
  pool.SetPieces(EResource::MoneyHard, 999);
  EXPECT_EQ(pool.GetPieces(EResource::MoneyHard), 250);
  EXPECT_THROW(pool.GetPieces(EResource::ConsumableDrones), Lumora::ArgumentOutOfRangeException);

  GDI::Loot::LootGdInfoSection none;
  // All ten sizes are zeroed, since one pool with a size would already give the mean a term.
  none.SoftMoney = none.HardMoney = none.Wexels = none.PerkPoints = none.QualityPoints = none.TechPoints = 0;
  none.SkinWeapon = none.SkinCharacter = none.ConsumablesAmmo = none.ConsumablesMedKit = 0;
  EXPECT_TRUE(std::isnan(pool.ComputeAverageFill(none)));

  struct Named {
    RewardBox Record;
    void Save(Lumora::AsyncApi::ISerializer& s) const { Record.Save(s, "RewardBox"); }
    void Load(Lumora::AsyncApi::ISerializer& s) { Record.Load(s, "RewardBox"); }
  };
  RewardBox distinct;
  // The pools get the values 1 to 10. With equal values, two pools swapped between Save and Load
  // would go unnoticed.
  std::uint8_t v = 1;
  for (EResource r : RewardBox::TrackedResources) distinct.SetPieces(r, v++);
  distinct.PiecesRewardedRaw = 777;
  EXPECT_EQ(Testing::RoundTrip<Named>::Binary(Named{distinct}).Record, distinct);
  EXPECT_EQ(Testing::RoundTrip<Named>::Json(Named{distinct}).Record, distinct);
  EXPECT_EQ(Testing::RoundTrip<Named>::Config(Named{distinct}).Record, distinct);
}

}  // namespace
}  // namespace Korvane::Profile::Loot
