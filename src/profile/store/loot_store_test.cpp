// Tests of the loot section: slot groups and timer slots, the daily reward, grants routed to the other
// sections, boxes inside boxes (bounded), the stored layout with absolute and relative times, and
// special offers.
#include "profile/store/loot_store.h"

#include <gtest/gtest.h>

#include <limits>

#include "framework/errors.h"
#include "framework/random_manager.h"
#include "gamedata/loot_section.h"
#include "platform/log_output.h"
#include "profile/store/arsenal_store.h"
#include "profile/store/characters_store.h"
#include "profile/store/profile_common.h"
#include "profile/store/profile_test_support_test.h"
#include "profile/store/resources_store.h"
#include "profile/store/stats_store.h"

namespace Korvane::Profile::Store {
namespace {

using GDI::EResource;
using GDI::Loot::ELootboxType;
using GDI::Loot::LootItem;
using GDI::Loot::RewardType;
using Loot::LootReward;
using Testing::RoundTrip;

constexpr GDI::EntityType TimerBox{0xB001}, PayBox{0xB002}, OpenBoxA{0xB003}, OpenBoxB{0xB004},
    SelfBox{0xB005}, TimerInOpen{0xB006}, Offer{0xB701}, OfferFiltered{0xB702}, Bundle{0xB703};

// Each test gets a small design tree, an empty loot section and the four sections a grant writes
// to. Expected numbers in the tests come from the boxes and limits set up here.
class LootStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed time and a fixed random seed make target times and draws repeat from run to run.
    Platform::Clock::ResetDefault();
    Testing::SetUtcNow(2026, 4, 1, 12);
    Lumora::Utils::RandomManager::SeedForTests(3);
    loot = &design.tree.Section(&GDI::GDInfo::_loot);
    // Of 4 timer slots 2 start closed, so a new profile has 2 open and can buy 2 more.
    loot->LimitTimerSlots = 4;
    loot->ClosedTimerSlots = 2;
    loot->LimitSpecialOfferBoxes = 2;
    Box(TimerBox, ELootboxType::Timer, {LootItem(EResource::MoneySoft, 100)}).TimeToOpen = 3600;
    Box(PayBox, ELootboxType::Pay, {LootItem(EResource::MoneySoft, 1)});
    Box(OpenBoxA, ELootboxType::ImmediatelyOpen, {LootItem(EResource::MoneyHard, 5)});
    // Opening this box yields another box that opens at once, which is one level of nesting.
    Box(OpenBoxB, ELootboxType::ImmediatelyOpen,
        {LootItem(RewardType::Lootbox, OpenBoxA, 1), LootItem(EResource::MoneySoft, 7)});
    // Yields itself, so without a bound on nesting its opening would not end.
    Box(SelfBox, ELootboxType::ImmediatelyOpen, {LootItem(RewardType::Lootbox, SelfBox, 1)});
    Box(TimerInOpen, ELootboxType::ImmediatelyOpen, {LootItem(RewardType::Lootbox, TimerBox, 1)});
    Shop(Offer, GDI::Loot::EShopLootBoxType::SpecialOffer, 600.0f);
    auto& filtered = Shop(OfferFiltered, GDI::Loot::EShopLootBoxType::SpecialOffer, 600.0f);
    auto filter = std::make_unique<GDI::Loot::SpecialOfferFilterTempWeaponOver>();
    // The same weapon is the sole entry of the first tier's list below, so a random temporary
    // weapon at the starting level can only be this one.
    filter->TempWeapon = GDI::EntityType(0x1104);
    dynamic_cast<GDI::Loot::ShopLootBoxInfoExtSpecialOffer&>(*filtered.Extension)
        .Filters.push_back(std::move(filter));
    Shop(Bundle, GDI::Loot::EShopLootBoxType::Bundle, 0);
    design.tree.root->_weapons->TempWeaponsPerTier[0]->TemporaryWeapons = {GDI::EntityType(0x1104)};
    // Comes after the boxes and weapons are in the tree, as the store reads whatever design data
    // is current.
    design.Use();
  }

  // Returns the item inside the tree, so a caller can set further fields, as with TimeToOpen
  // above.
  GDI::Loot::LootBoxInfo& Box(GDI::EntityType id, ELootboxType type, std::vector<LootItem> items) {
    auto& box = design.tree.Add<GDI::Loot::LootBoxInfo>(*loot, id.RawUid());
    box.LootboxType = type;
    box.Loot = std::move(items);
    return box;
  }
  // One reward drawn from a single item makes each opening worth exactly 11 soft money. The time
  // is used for special offers and ignored for other types.
  GDI::Loot::ShopLootBoxInfo& Shop(GDI::EntityType id, GDI::Loot::EShopLootBoxType type,
                                   float timeAvailable) {
    auto& box = design.tree.Add<GDI::Loot::ShopLootBoxInfo>(*loot, id.RawUid());
    box.LootboxType = ELootboxType::Pay;
    box.ShopLootBoxType = type;
    box.RewardsCount = 1;
    box.Loot = {LootItem(EResource::MoneySoft, 11)};
    if (type == GDI::Loot::EShopLootBoxType::SpecialOffer) {
      auto ext = std::make_unique<GDI::Loot::ShopLootBoxInfoExtSpecialOffer>();
      ext->TimeAvailable = timeAvailable;
      box.Extension = std::move(ext);
    }
    return box;
  }
  // Holds references to the fixture's members, so a grant shows up in them directly.
  LootStore::Sections Sections() { return {stats, resources, arsenal, characters}; }

  Testing::ProfileDesignData design;
  // Points into design.tree. Tests change limits through it after SetUp, and the store sees the
  // new values on its next call.
  GDI::Loot::LootGdInfoSection* loot = nullptr;
  LootStore store;
  StatsStore stats;
  ResourcesStore resources;
  ArsenalStore arsenal;
  CharactersStore characters;
};

TEST_F(LootStoreTest, DailyRewardIsDueAtFourUtc) {
  // One minute before the 04:00 boundary the next reward is due the same day; a reward taken
  // exactly at 04:00 already belongs to the new day.
  store.SetLastGetDailyRewardTime(Testing::Utc(2026, 4, 1, 3, 59));
  EXPECT_EQ(store.NextGetDailyRewardTime(), Testing::Utc(2026, 4, 1, 4));
  store.SetLastGetDailyRewardTime(Testing::Utc(2026, 4, 1, 4));
  EXPECT_EQ(store.NextGetDailyRewardTime(), Testing::Utc(2026, 4, 2, 4));
}

TEST_F(LootStoreTest, TimerSlotsOpenUpToTheLimit) {
  EXPECT_EQ(store.AvailableTimerSlots(), 2);
  // The count 5 is held to the 2 closed slots: 2 open + 2 bought = 4.
  store.AddTimerSlot(5);
  EXPECT_EQ(store.AvailableTimerSlots(), 4);
  for (int i = 0; i < 200; ++i) store.AddTimerSlot(2);  // a byte sum would wrap and close slots again
  EXPECT_EQ(store._boughtTimerSlots, 2);
  EXPECT_EQ(store.AvailableTimerSlots(), 4);

  // With no closed slots there is nothing to buy, so the valid range 1..0 is empty and the call
  // throws instead of adding 0.
  loot->ClosedTimerSlots = 0;
  loot->LimitTimerSlots = 1;
  store._boughtTimerSlots = 0;
  EXPECT_EQ(store.AvailableTimerSlots(), 1);
  EXPECT_THROW(store.AddTimerSlot(1), Lumora::ArgumentException);
}

// A full pay group replaces its earliest box, while a full timer group refuses the new one and
// stays unchanged.
TEST_F(LootStoreTest, SlotGroupsFillAndEvict) {
  LootReward boxLoot;
  for (int i = 0; i < 5; ++i) {
    // The clock moves by 10, 10, 0, 10 and 10 seconds, so the five boxes are stamped at 10, 20,
    // 20, 30 and 40 seconds past noon.
    Platform::Clock::Default().AdvanceRealTime(i == 2 ? 0 : 10);  // slots 1 and 2 share the earliest time
    ASSERT_FALSE(store.AddBox(LootItem(RewardType::Lootbox, PayBox, 1), boxLoot, Sections()).IsNone());
  }
  // Slot 0 moves from 10 to 110, which leaves slots 1 and 2 tied at 20.
  store.PayBoxes[0]._value2 += 100;  // slot 0 no longer the earliest
  // The reward count 2 marks the new box, so the checks below can tell which slot was replaced.
  store.AddBox(LootItem(RewardType::Lootbox, PayBox, 2), boxLoot, Sections());
  EXPECT_EQ(store.PayBoxes[1].RewardsCount(), 2);  // earliest time, lowest index
  EXPECT_EQ(store.PayBoxes[2].RewardsCount(), 1);

  EXPECT_FALSE(store.AddBox(LootItem(RewardType::Lootbox, TimerBox, 1), boxLoot, Sections()).IsNone());
  EXPECT_FALSE(store.AddBox(LootItem(RewardType::Lootbox, TimerBox, 1), boxLoot, Sections()).IsNone());
  // Both open timer slots are now taken. The copy proves that the refused third box changes
  // nothing in the whole section.
  const LootStore full = store;
  EXPECT_TRUE(store.AddBox(LootItem(RewardType::Lootbox, TimerBox, 1), boxLoot, Sections()).IsNone());
  EXPECT_EQ(store, full);
  // The loop moved the clock 40 seconds past 12:00:00, and the box needs 3600 seconds more.
  EXPECT_EQ(store.TimerBoxes[0].TargetTime(), Testing::Utc(2026, 4, 1, 13, 0, 40));

  EXPECT_EQ(store.GetBox(ELootBoxType::Timer, 10), LootStore::BoxStore());
  store.SetBox(ELootBoxType::Pay, 7, store.TimerBoxes[0]);  // ignored
  // The group values run from 0 to 3, so 4 is the first invalid one. A bad group throws, whereas a
  // bad index reads as empty.
  EXPECT_THROW(store.GetBox(static_cast<ELootBoxType>(4), 0), Lumora::ArgumentOutOfRangeException);
}

TEST_F(LootStoreTest, GrantsReachTheirSectionsWithinTheirBounds) {
  // 250 + 10 cards would be 260; the count stops at 255 instead of wrapping to 4.
  arsenal.Weapon(2).SetCards(250);
  arsenal.BodyArmor(1) = 3;
  LootReward reward;
  reward.Add(LootItem(EResource::MoneySoft, -5));  // adds nothing
  // The low byte of a weapon id is its index: 0x1102 is weapon 2 and 0x113C is weapon 60.
  reward.Add(LootItem(RewardType::WeaponCard, GDI::EntityType(0x1102), 10));
  reward.Add(LootItem(RewardType::WeaponCard, GDI::EntityType(0x1100), 10));  // index 0: skipped
  reward.Add(LootItem(RewardType::Weapon, GDI::EntityType(0x113C), 1));       // index 60: skipped
  // For a whole weapon the value is the raw weapon record, so 0x21 must come back unchanged from
  // Raw().
  reward.Add(LootItem(RewardType::Weapon, GDI::EntityType(0x1105), 0x21));
  reward.Add(LootItem(RewardType::Equipment, GDI::EntityTypes::GetArmorType(GDI::EWear::ArmorChest, 1), 2));
  reward.Add(LootItem(RewardType::Equipment, GDI::EntityTypes::GetArmorType(GDI::EWear::ArmorChest, 2), 900));
  reward.Add(LootItem(RewardType::SkinCard, GDI::EntityType(0xD001), 300));
  reward.Add(LootItem(RewardType::Skin, GDI::EntityType(0xD102), 1));
  // None asks for a random temporary weapon of the player's tier. ApplyLoot picks it and writes
  // the concrete type and use count into the returned list.
  reward.Add(LootItem(RewardType::TempWeapon, GDI::EntityType::None, 0));
  const LootReward applied = store.ApplyLoot(reward, Sections());

  EXPECT_EQ(resources.SoftMoney(), 0u);
  EXPECT_EQ(arsenal.Weapon(2).Cards(), 255);
  EXPECT_EQ(arsenal.Weapon(5).Raw(), 0x21u);
  EXPECT_EQ(arsenal.BodyArmor(1), 3);    // never lowered
  EXPECT_EQ(arsenal.BodyArmor(2), 255);  // held to a byte
  EXPECT_EQ(characters.Skin(GDI::EntityType(0xD001)).SkinCardsCount(), 255);
  EXPECT_TRUE(characters.IsSkinBought(GDI::EntityType(0xD102)));
  ArsenalStore::TempWeapon temp;
  ASSERT_TRUE(arsenal.TryGetTempWeapon(GDI::EntityType(0x1104), temp));
  // The temporary weapon was added last, so it is the last item of the applied list.
  const LootItem named = applied.NonEmptyItems().back();
  EXPECT_EQ(named.EntityType, GDI::EntityType(0x1104));  // the list names the concrete weapon
  EXPECT_EQ(named.Value, temp.UseCount());

  stats._level = 110;  // tier 7: beyond the per-tier table
  const ResourcesStore before = resources;
  // No weapon can be picked for this tier, so the whole call throws, and the resources must equal
  // the copy taken just before.
  EXPECT_THROW(store.ApplyLoot(reward, Sections()), Lumora::IndexOutOfRangeException);
  EXPECT_EQ(resources, before);
}

TEST_F(LootStoreTest, BoxesInsideBoxesOpenFullyAndStopOnSelfYieldingBoxes) {
  // The value 2 is the number of rewards to draw. The box has two items, so both come out:
  // OpenBoxA, which opens into 5 hard money, and 7 soft money.
  const LootReward nested = store.AddLoot(LootItem(RewardType::Lootbox, OpenBoxB, 2), Sections());
  EXPECT_EQ(resources.HardMoney(), 5u);
  EXPECT_EQ(resources.SoftMoney(), 7u);
  for (const LootItem& item : nested.NonEmptyItems())
    EXPECT_NE(item.Reward, RewardType::Lootbox) << item.ToString();
  // The list holds the contents of the inner box in place of the box itself: 5 hard and 7 soft
  // money.
  EXPECT_EQ(nested.NonEmptyItems().size(), 2u);
  // Boxes that open at once may pass through these slots, but none may be left behind when the
  // grant returns.
  for (const auto& slot : store.ImmediatelyBoxes) EXPECT_TRUE(slot.IsNone());

  Platform::LogCapture log;
  // The box keeps yielding itself until the nesting bound stops it. The rest is logged and
  // dropped, so no unopened box shows in the result or stays in a slot.
  const LootReward self = store.AddLoot(LootItem(RewardType::Lootbox, SelfBox, 1), Sections());
  EXPECT_TRUE(log.Contains("nested boxes"));
  for (const LootItem& item : self.NonEmptyItems()) EXPECT_NE(item.Reward, RewardType::Lootbox);
  for (const auto& slot : store.ImmediatelyBoxes) EXPECT_TRUE(slot.IsNone());
}

TEST_F(LootStoreTest, TimerBoxWithoutSlotIsNotReported) {
  LootReward boxLoot;
  // Takes the first of the two open slots, so the next grant fits and the one after it does not.
  store.AddBox(LootItem(RewardType::Lootbox, TimerBox, 1), boxLoot, Sections());
  const LootReward one = store.AddLoot(LootItem(RewardType::Lootbox, TimerInOpen, 1), Sections());
  ASSERT_EQ(one.NonEmptyItems().size(), 1u);  // the second slot took it
  // A timer box is not opened on arrival, so the list names the box and not its contents.
  EXPECT_EQ(one[0].EntityType, TimerBox);
  const LootStore full = store;
  Platform::LogCapture log;
  // Opening still succeeds, but the inner box has nowhere to go. It is left out of the list, so
  // the player is not shown a reward that was not stored.
  const LootReward none = store.AddLoot(LootItem(RewardType::Lootbox, TimerInOpen, 1), Sections());
  EXPECT_TRUE(none.NonEmptyItems().empty());
  EXPECT_TRUE(log.Contains("no free slot"));
  EXPECT_EQ(store.TimerBoxes, full.TimerBoxes);
}

TEST_F(LootStoreTest, OpeningNothingIsRefusedBeforeAnyChange) {
  EXPECT_THROW(store.OpenBox(ELootBoxType::Pay, 0, Sections()), Lumora::ArgumentException);
  // Written straight into the slot, since the id is in no design data. The slot is not empty, so
  // this reaches the second refusal and not the first.
  store.PayBoxes[1].Type = GDI::EntityType(0xB0F0);  // no design item
  const LootStore before = store;
  EXPECT_THROW(store.OpenBox(ELootBoxType::Pay, 1, Sections()), Lumora::ArgumentException);
  EXPECT_EQ(store, before);
  // TimerBox exists in the design data but is a plain loot box, not a shop box.
  EXPECT_THROW(LootStore::Internal::BuyShopLootBox(store, TimerBox, Sections()), Lumora::ArgumentException);
}

TEST_F(LootStoreTest, StoredLayoutWithAbsoluteAndRelativeTimes) {
  LootReward boxLoot;
  store.AddBox(LootItem(RewardType::Lootbox, TimerBox, 3), boxLoot, Sections());
  // Replaces the hour set by AddBox with a target 100 seconds ahead, the figure the relative form
  // must keep.
  store.TimerBoxes[0]._value2 = Common::Core::GameCore::UtcNowTime() + 100;
  store.AddBox(LootItem(RewardType::Lootbox, TimerBox, 1), boxLoot, Sections());
  store.TimerBoxes[1]._value2 = Common::Core::GameCore::UtcNowTime() - 5;  // already due
  store.AddBox(LootItem(RewardType::Lootbox, PayBox, 0), boxLoot, Sections());
  store.SpecialOfferBoxes[4].Type = GDI::EntityType(0xB0F0);  // no design item: written empty
  store.RewardBox.PiecesRewardedRaw = 12;
  store._boughtTimerSlots = 1;
  store.LastInAppSpecialOffers[2] = {Offer, 499};
  store.DailyRewardIndex = 4;
  store._lastGetDailyRewardTime = 123;

  // Starts from the saved record and lists each difference a load makes: the version, the box
  // without a design item and the reward counts of 0.
  LootStore expected = store;
  expected.Version = ProfileLayoutVersion;
  expected.SpecialOfferBoxes[4] = LootStore::BoxStore();
  expected.PayBoxes[0]._value1 = 1;  // a stored count of 0 reads as 1
  // An empty slot holds count 0 in memory, and that reads back as 1 too, so every empty slot needs
  // the same correction.
  for (auto& box : expected.SpecialOfferBoxes) {
    if (box.IsNone()) box._value1 = 1;
  }
  for (auto* group : {&expected.TimerBoxes}) {
    for (auto& box : *group) {
      if (box.IsNone()) box._value1 = 1;
    }
  }
  for (auto& box : expected.PayBoxes) {
    if (box.IsNone()) box._value1 = 1;
  }
  for (auto& box : expected.ImmediatelyBoxes) box._value1 = 1;
  // The three formats must agree on one expected record.
  EXPECT_EQ(RoundTrip<LootStore>::Binary(store), expected);
  EXPECT_EQ(RoundTrip<LootStore>::Json(store), expected);
  EXPECT_EQ(RoundTrip<LootStore>::Config(store), expected);

  // Gives the one-argument Save and Load that RoundTrip calls, but passes on to the relative form.
  struct Relative {
    LootStore Record;
    void Save(Lumora::AsyncApi::ISerializer& s) const { Record.Save(s, true); }
    void Load(Lumora::AsyncApi::ISerializer& s) {
      Platform::Clock::Default().AdvanceRealTime(30);  // the reader's clock is later
      Record.Load(s, true);
    }
  };
  const LootStore moved = RoundTrip<Relative>::Json(Relative{store}).Record;
  // Had the absolute time been kept, 30 seconds would have passed and 70 been left. Seconds left
  // travel instead, so the full 100 count again from the reader's clock.
  EXPECT_EQ(moved.TimerBoxes[0].LeftTime(), Lumora::TimeSpan(0, 0, 100));
  // A box already 5 seconds overdue arrives as due now, with zero left and not a negative time.
  EXPECT_EQ(moved.TimerBoxes[1].LeftTime(), Lumora::TimeSpan());
  EXPECT_EQ(moved.PayBoxes[0]._value2, store.PayBoxes[0]._value2);  // only timer boxes move
}

TEST_F(LootStoreTest, SpecialOffers) {
  // The filtered offer never passes without a temporary weapon; the other is the only candidate.
  ASSERT_TRUE(store.TryAddSpecialOffer(GDI::Loot::ESpecialOfferTriggerType::OnLaunchGame, Sections(),
                                       GDI::EntityType::None));
  EXPECT_EQ(store.SpecialOfferBoxes[0].Type, Offer);
  EXPECT_EQ(store.SpecialOfferBoxes[0].LeftTime(), Lumora::TimeSpan(0, 10, 0));
  EXPECT_TRUE(store.CanBuyShopLootBox(Offer));
  // This offer is in the design data, but no slot runs it, and that decides.
  EXPECT_FALSE(store.CanBuyShopLootBox(OfferFiltered));
  EXPECT_TRUE(store.CanBuyShopLootBox(Bundle));
  // Running: not offered again.
  EXPECT_FALSE(store.TryAddSpecialOffer(GDI::Loot::ESpecialOfferTriggerType::OnLaunchGame, Sections(),
                                        GDI::EntityType::None));
  // The first offer is still running and is skipped, so with the matching weapon the filtered one
  // is the sole candidate and takes the second slot.
  EXPECT_TRUE(store.TryAddSpecialOffer(GDI::Loot::ESpecialOfferTriggerType::OnLaunchGame, Sections(),
                                       GDI::EntityType(0x1104)));
  EXPECT_EQ(store.SpecialOfferBoxes[1].Type, OfferFiltered);
  EXPECT_THROW(store.TryAddSpecialOffer(static_cast<GDI::Loot::ESpecialOfferTriggerType>(7), Sections(),
                                        GDI::EntityType::None),
               Lumora::ArgumentOutOfRangeException);

  // Buying opens the running offer and ends its time; a second purchase is refused.
  const LootReward bought = LootStore::Internal::BuyShopLootBox(store, Offer, Sections());
  EXPECT_EQ(bought.Lootbox, Offer);
  EXPECT_EQ(resources.SoftMoney(), 11u);
  // The slot keeps its type after the purchase; the ended time is what stops the offer from
  // running.
  EXPECT_EQ(store.SpecialOfferBoxes[0].Type, Offer);
  EXPECT_EQ(store.SpecialOfferBoxes[0].LeftTime(), Lumora::TimeSpan());
  EXPECT_FALSE(store.CanBuyShopLootBox(Offer));
  EXPECT_THROW(LootStore::Internal::BuyShopLootBox(store, Offer, Sections()), Lumora::ArgumentException);
  // The refused purchase must not pay out again, so the balance stays at 11.
  EXPECT_EQ(resources.SoftMoney(), 11u);

  // A bundle opens without a slot.
  LootStore::Internal::BuyShopLootBox(store, Bundle, Sections());
  // 11 from the offer and 11 from the bundle.
  EXPECT_EQ(resources.SoftMoney(), 22u);
}

TEST_F(LootStoreTest, AnOfferSoldThroughTheStoreIsNeverGranted) {
  // The only candidate without a temporary weapon.
  const_cast<GDI::Loot::ShopLootBoxInfo*>(dynamic_cast<const GDI::Loot::ShopLootBoxInfo*>(Offer.Info()))
      ->StoreKey = "korvane.offer";
  EXPECT_FALSE(store.TryAddSpecialOffer(GDI::Loot::ESpecialOfferTriggerType::OnLaunchGame, Sections(),
                                        GDI::EntityType::None));
  EXPECT_TRUE(store.SpecialOfferBoxes[0].IsNone());
}

TEST_F(LootStoreTest, OfferTimesStayInTheStoredRange) {
  auto& ext = dynamic_cast<GDI::Loot::ShopLootBoxInfoExtSpecialOffer&>(
      *dynamic_cast<const GDI::Loot::ShopLootBoxInfo*>(Offer.Info())->Extension);
  // The test clock stands still, so this one reading holds for every case below.
  const std::uint32_t now = Common::Core::GameCore::UtcNowTime();
  struct Case {
    float TimeAvailable;
    std::uint32_t Expected;
  };
  // Not-a-number adds nothing. -5 gives a time already past. The two huge values stop at 0 and at
  // the 32-bit maximum instead of wrapping. 90.5 loses its fraction and adds 90.
  for (const Case& c : {Case{std::numeric_limits<float>::quiet_NaN(), now}, Case{-5.0f, now - 5},
                        Case{-1e30f, 0u}, Case{1e30f, 4294967295u}, Case{90.5f, now + 90}}) {
    ext.TimeAvailable = c.TimeAvailable;
    EXPECT_EQ(LootStore::CreateBox(LootItem(RewardType::Lootbox, Offer, 1))._value2, c.Expected)
        << c.TimeAvailable;
  }
}

TEST_F(LootStoreTest, EquipsWhatABoughtBoxGave) {
  // Equipping grants nothing, so the weapon and the skin must be owned before the call, as they
  // would be once the reward was applied.
  arsenal.AddTempWeapon(GDI::EntityType(0x1104), 3);
  characters.SetupFreshProfileState();
  characters.BuySkin(GDI::EntityType(0xD102));
  LootReward reward;
  reward.Add(LootItem(RewardType::TempWeapon, GDI::EntityType(0x1104), 3));
  reward.Add(LootItem(RewardType::Equipment, GDI::EntityTypes::GetArmorType(GDI::EWear::ArmorGlove, 3), 1));
  reward.Add(LootItem(RewardType::Equipment, GDI::EntityTypes::GetArmorType(GDI::EWear::ArmorHead, 2), 1));
  reward.Add(LootItem(RewardType::Skin, GDI::EntityType(0xD102), 1));
  LootStore::Internal::TryEquipResultLoot(reward, arsenal, characters);
  EXPECT_EQ(characters.EquippedWeaponIndex, 250);
  // Glove level 3 is stored in the upper four bits, 3 << 4 = 0x30.
  EXPECT_EQ(characters.EquippedWearData, 0x30);  // the head piece lies outside the byte
  EXPECT_TRUE(characters.IsSkinEquipped(GDI::EntityType(0xD102)));
}

TEST_F(LootStoreTest, FreshPoolIsTwoRefills) {
  store.SetupFreshProfileState();
  EXPECT_EQ(store.RewardBox.PiecesRewardedRaw, 0);
  // The pool starts at two refills but not above 250: a maximum of 100 would give 200, and one of
  // 150 would give 250 instead of 300.
  EXPECT_EQ(store.RewardBox.GetPieces(EResource::MoneySoft),
            std::min<int>(2 * loot->GetMaxPieces(EResource::MoneySoft), 250));
}

}  // namespace
}  // namespace Korvane::Profile::Store
