// The loot controller through the local profile channel: slots, opening and speeding up boxes, shop
// boxes, the daily reward, the opened-box analytics package; and the table of refused requests of every
// economy controller (status only, no message, profile unchanged).
#include <gtest/gtest.h>

#include "gamedata/consumables.h"
#include "gamedata/equipment_info.h"
#include "gamedata/loot_section.h"
#include "gamedata/perk_settings.h"
#include "gamedata/small_settings.h"
#include "gamedata/weapon_info.h"
#include "profile/server/controller_test_support_test.h"
#include "profile/server/loot_controller.h"
#include "profile/store/profile_common.h"

namespace Korvane::Profile::Testing {
namespace {

using GDI::EntityType;
using GDI::Loot::ELootboxType;
using GDI::Loot::LootBoxInfo;
using GDI::Loot::ShopLootBoxInfo;
using Msg = Api::EProfileApiMessage;
using Store::ELootBoxType;
using Store::LootStore;

// A shop box derives from the plain box type and can carry the Timer kind too, so the cast keeps
// shop boxes out and leaves a plain timer box. The result points into the shipped content and is
// null when nothing matches, so callers assert on it before using it.
const LootBoxInfo* TimerBox() {
  return FindItem<LootBoxInfo>(ShippedRoot().Loot(), [](const LootBoxInfo& b) {
    return b.LootboxType == ELootboxType::Timer && dynamic_cast<const ShopLootBoxInfo*>(&b) == nullptr;
  });
}
// Asking for a price above 0 skips the packs that are free in game, so the box found has a real
// price that a purchase must take.
const ShopLootBoxInfo* ShopBox(GDI::Loot::EShopLootBoxType type) {
  return FindItem<ShopLootBoxInfo>(ShippedRoot().Loot(), [type](const ShopLootBoxInfo& b) {
    return b.ShopLootBoxType == type && b.OpenPrice.Amount > 0;
  });
}

// Builds a box with a single reward whose end lies secondsLeft from the profile clock's present:
// 3600 gives an hour to wait, -60 a box that ended a minute ago. The end is an absolute time, so
// moving the clock afterwards with SetUtcNow changes what is left of a box already stored.
LootStore::BoxStore BoxOf(const LootBoxInfo& info, std::int64_t secondsLeft) {
  LootStore::BoxStore box;
  box.Type = info.Type();
  box.SetRewardsCount(1);
  box.SetTargetTime(
      Lumora::DateTime(Store::ProfileTime::UtcNow().Ticks + secondsLeft * Lumora::DateTime::TicksPerSecond,
                       Lumora::DateTimeKind::Utc));
  return box;
}

using LootControllerTest = ControllerTest;

TEST_F(LootControllerTest, BuySlotTakesItsPriceUntilTheLimit) {
  const auto& settings = *ShippedRoot().Loot();
  // The balance is exactly the price, so a balance of 0 afterwards shows that the whole price was
  // taken and nothing else was.
  profile.ResourcesMut().SetHardMoneyMut(settings.BuySlotPrice.Amount);
  const std::uint8_t available = profile.Loot().AvailableTimerSlots();
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.BuySlot(); }), EMessageStatus::Ok);
  EXPECT_EQ(profile.Loot().AvailableTimerSlots(), available + 1);
  EXPECT_EQ(profile.Resources().HardMoney(), 0u);
  // The whole list is compared, so order counts as well: both stores are pushed before the status,
  // and an additional push would fail the test.
  EXPECT_EQ(lobby.Calls, (std::vector<std::string>{"SyncResources()", "SyncLoot()",
                                                   StatusLine(Msg::BuySlot, EMessageStatus::Ok)}));

  // Writing the bought count directly puts the profile at the limit without repeated purchases.
  // The assertion below it checks that the content agrees, that is, that buying every closed slot
  // ends exactly at LimitTimerSlots.
  profile.LootMut()._boughtTimerSlots = settings.ClosedTimerSlots;
  ASSERT_EQ(profile.Loot().AvailableTimerSlots(), settings.LimitTimerSlots);
  // A known balance is set before the refused request, so that finding 1000 again shows the
  // refusal came without a charge.
  profile.ResourcesMut().SetHardMoneyMut(1000);
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.BuySlot(); }), EMessageStatus::IncorrectArguments);
  EXPECT_EQ(profile.Resources().HardMoney(), 1000u);
}

TEST_F(LootControllerTest, ATimerBoxOpensFreeOnlyOnceItsTimeIsUp) {
  const LootBoxInfo* info = TimerBox();
  ASSERT_NE(info, nullptr);
  // The content's timer boxes name soft money as their currency (at a price of 0): with a price set the
  // run-out box still opens without taking any of the player's soft money.
  ASSERT_EQ(info->OpenPrice.Currency, GDI::ECurrency::MoneySoft);
  // The price is changed in the content itself and not in a copy, because the controller reads it
  // from there. The shipped value is therefore kept and written back at the end of the test.
  GDI::Loot::Price& price = const_cast<LootBoxInfo*>(info)->OpenPrice;
  const GDI::Loot::Price shipped = price;
  price.Amount = 500;
  // The balance equals the raised price of 500, so a charge would take all of it. The check at the
  // end asks for at least 500 and not exactly 500, because the opened box may itself add soft
  // money.
  profile.ResourcesMut().SetSoftMoneyMut(500);
  // One second is left, so the first request comes too early and is answered IncorrectTime; the
  // box stays in its slot for the second try.
  profile.LootMut().SetTimerBox(0, BoxOf(*info, 1));
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.OpenBox(ELootBoxType::Timer, 0); }),
            EMessageStatus::IncorrectTime);
  // A single call means the status alone: a refused opening pushes no stores and no reward.
  EXPECT_EQ(lobby.Calls.size(), 1u);
  // The stored end time does not move, so stepping the clock past it is enough to make the same
  // box ready.
  Store::Testing::SetUtcNow(2026, 3, 10, 12, 0, 5);
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.OpenBox(ELootBoxType::Timer, 0); }),
            EMessageStatus::Ok);
  EXPECT_TRUE(profile.Loot().GetTimerBox(0).IsNone());
  EXPECT_EQ(lobby.Calls.back(), StatusLine(Msg::OpenBox, EMessageStatus::Ok));
  // The reward is announced directly before the status; any store pushes come earlier in the list,
  // and this check leaves them open.
  EXPECT_EQ(lobby.Calls[lobby.Calls.size() - 2], "GainedLoot(6)");
  ASSERT_TRUE(lobby.Reward);
  EXPECT_EQ(lobby.Reward->Lootbox, info->Type());
  EXPECT_GE(profile.Resources().SoftMoney(), 500u) << "the price was not taken";
  // Later users of the shipped content must see the original price again.
  price = shipped;
}

TEST_F(LootControllerTest, OpeningAnEmptySlotFailsTheRequest) {
  // Nothing here has put a box into pay slot 3. An empty slot is answered with ServerFail, unlike
  // a box that is still running, which gets IncorrectTime.
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.OpenBox(ELootBoxType::Pay, 3); }),
            EMessageStatus::ServerFail);
  EXPECT_EQ(lobby.Calls.size(), 1u);
}

// The cost follows the exact time left, not whole started hours: 90 minutes are 1.5 hours, and at
// 10 per hour that makes 15, where two full hours would make 20. A box that has already ended
// costs 0; its negative time is not turned into a refund.
TEST_F(LootControllerTest, AcceleratingPaysTheRemainingHoursRoundedUp) {
  const LootBoxInfo* info = TimerBox();
  ASSERT_NE(info, nullptr);
  // This is a reference into the shared content, so the assignment below changes the rate the
  // controller uses. A rate of 10 keeps the expected costs whole numbers, and the last line of the
  // test restores the shipped rate.
  float& perHour = ShippedRoot()._loot->HardMoneyPerHour;
  const float shipped = perHour;
  perHour = 10;
  struct Case {
    std::int64_t secondsLeft;
    std::uint32_t cost;
  };
  for (const Case& c : {Case{90 * 60, 15}, Case{-3600, 0}}) {
    // Slot and balance are set anew in each pass, because the previous pass left a finished box in
    // slot 2 and may have spent some of the 100.
    profile.LootMut().SetTimerBox(2, BoxOf(*info, c.secondsLeft));
    profile.ResourcesMut().SetHardMoneyMut(100);
    EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.AccelerateBox(2, true); }), EMessageStatus::Ok);
    // The expected balance is 100 - 15 = 85 for the running box and the untouched 100 for the
    // ended one.
    EXPECT_EQ(profile.Resources().HardMoney(), 100 - c.cost) << c.secondsLeft;
    // Speeding up does not open the box: it stays in its slot with exactly 0 ticks left, also when
    // its end was an hour ago, so the time left does not go negative.
    EXPECT_EQ(profile.Loot().GetTimerBox(2).LeftTime().Ticks, 0);
  }
  perHour = shipped;
}

TEST_F(LootControllerTest, TheDailyRewardRunsASevenDayCycleOncePerDay) {
  const auto& list = ShippedRoot().Loot()->DailyRewardLoot;
  ASSERT_GE(list.size(), 7u);
  // The index counts from 0, so 6 is the seventh day. Claiming it must wrap to 0 even if the
  // content lists more than seven rewards.
  profile.LootMut().DailyRewardIndex = 6;
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.GetDailyReward(); }), EMessageStatus::Ok);
  EXPECT_EQ(profile.Loot().DailyRewardIndex, 0);
  ASSERT_TRUE(lobby.Reward);
  // The reward is compared with entry 6, the index before the claim: the item is picked first and
  // the index moves on afterwards.
  EXPECT_EQ(lobby.Reward->Items[0].Value, list[6].Value);
  EXPECT_EQ(lobby.Reward->Items[0].Reward, list[6].Reward);
  // The index already points at the next day, yet the claim is refused, so the time of the last
  // claim guards the reward as well as the index.
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.GetDailyReward(); }), EMessageStatus::Locked);
  // The clock is now just past the next daily boundary, which frees the claim for day index 0.
  Store::Testing::SetUtcNow(2026, 3, 11, 4, 0, 1);
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.GetDailyReward(); }), EMessageStatus::Ok);
}

// The fourth day gives a timer box: it lands in a free slot; with every open slot taken nothing can be
// placed, so the request is refused and the day stays to be claimed (once answered Ok and used up).
TEST_F(LootControllerTest, ADailyBoxWithoutAFreeSlotLeavesTheDayUnclaimed) {
  const auto& list = ShippedRoot().Loot()->DailyRewardLoot;
  ASSERT_GE(list.size(), 4u);
  // Index 3 is the fourth day. The assertions that follow pin down what the test needs from the
  // content: a loot box, and one of the Timer kind, since only such a box competes for the timer
  // slots filled below.
  const GDI::Loot::LootItem day4 = list[3];
  ASSERT_EQ(day4.Reward, GDI::Loot::RewardType::Lootbox);
  const auto* info = day4.EntityType.TypedInfo<LootBoxInfo>();
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->LootboxType, ELootboxType::Timer);

  const std::uint8_t open = profile.Loot().AvailableTimerSlots();
  ASSERT_GT(open, 0);
  // Filling the slots that are open now is enough, as the closed ones cannot take a box. Each box
  // has an hour to run, so none is finished during the test.
  for (std::uint8_t i = 0; i < open; ++i) profile.LootMut().SetTimerBox(i, BoxOf(*info, 3600));
  profile.LootMut().DailyRewardIndex = 3;
  // The claim time is remembered because a refusal that stamped it would lock the rest of the day,
  // even with the index unchanged.
  const auto claimedBefore = profile.Loot().LastGetDailyRewardTime();
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.GetDailyReward(); }),
            EMessageStatus::DataNotAvailable);
  EXPECT_EQ(profile.Loot().DailyRewardIndex, 3) << "the day is not used up";
  EXPECT_EQ(profile.Loot().LastGetDailyRewardTime(), claimedBefore);
  EXPECT_EQ(lobby.Calls.size(), 1u) << "only the status";

  // Storing a default box empties slot 0. The clock has not moved, so the claim that now succeeds
  // also proves that the refusal did not use up the day.
  profile.LootMut().SetTimerBox(0, LootStore::BoxStore());
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.GetDailyReward(); }), EMessageStatus::Ok);
  EXPECT_EQ(profile.Loot().GetTimerBox(0).Type, day4.EntityType) << "the box is placed";
  EXPECT_EQ(profile.Loot().DailyRewardIndex, 4);
  ASSERT_TRUE(lobby.Reward);
  // The reward names the box itself, not its contents; those are drawn when the box is opened from
  // its slot.
  EXPECT_EQ(lobby.Reward->Items[0].EntityType, day4.EntityType);
}

TEST_F(LootControllerTest, ABundleIsPaidOpenedAndCountedForTheShopTask) {
  const ShopLootBoxInfo* bundle = ShopBox(GDI::Loot::EShopLootBoxType::Bundle);
  ASSERT_NE(bundle, nullptr);
  // Both currencies are filled, because ShopBox checks only that the bundle has a price, not in
  // which currency.
  profile.ResourcesMut().SetHardMoneyMut(10000);
  profile.ResourcesMut().SetSoftMoneyMut(10000);
  const EntityType id = bundle->Type();
  EXPECT_EQ(Send([id](Api::IProfileApi& api) { return api.BuyBox(id); }), EMessageStatus::Ok);
  // A bundle is opened at once, so a single request pushes all five stores its payment, contents
  // and task progress may touch. The reward follows the stores, and the status closes the list.
  EXPECT_EQ(lobby.Calls, (std::vector<std::string>{"SyncResources()", "SyncLoot()", "SyncArsenal()",
                                                   "SyncQuests()", "SyncCharacters()", "GainedLoot(11)",
                                                   StatusLine(Msg::BuyBox, EMessageStatus::Ok)}));
}

TEST_F(LootControllerTest, APushRewardBoxIsGrantedOncePerDay) {
  // A box this profile can take in.
  const LootBoxInfo* info = FindItem<LootBoxInfo>(ShippedRoot().Loot(), [this](const LootBoxInfo& b) {
    // AddLootBox changes the profile it is called on, so each candidate is tried on its own copy.
    // The real profile stays as it was, and one candidate cannot take up the slot another needs;
    // an empty result means the box found no place.
    Store::PlayerProfile scratch = profile;
    return !scratch.LootMut().AddLootBox(b.Type(), scratch.LootSections()).IsEmpty();
  });
  ASSERT_NE(info, nullptr);
  auto& rewards = ShippedRoot()._localNotificationInfo->_rewards;
  // Listing the box as a push reward is what makes AddBox accept it; a box not on the list is
  // refused with Locked, as a row of the table below shows. The request carries only the box type,
  // and the entry is removed again at the end.
  rewards.push_back({"test_push", info->Type()});
  const EntityType id = info->Type();
  EXPECT_EQ(Send([id](Api::IProfileApi& api) { return api.AddBox(id); }), EMessageStatus::Ok);
  // Here the reward is the first call, whereas a bought bundle pushes its stores before it.
  EXPECT_EQ(lobby.Calls.front(), "GainedLoot(10)");
  EXPECT_EQ(Send([id](Api::IProfileApi& api) { return api.AddBox(id); }), EMessageStatus::Locked);
  Store::Testing::SetUtcNow(2026, 3, 11, 4, 0, 1);  // the next daily boundary has passed
  EXPECT_EQ(Send([id](Api::IProfileApi& api) { return api.AddBox(id); }), EMessageStatus::Ok);
  rewards.pop_back();
}

TEST_F(LootControllerTest, TheOpenedBoxPackageDescribesBoxRewardsAndSlots) {
  const LootBoxInfo* info = TimerBox();
  ASSERT_NE(info, nullptr);
  profile.InfoMut().AdvertisingId = "6f1c2a3b-0000-4000-8000-00000000abcd";
  profile.InfoMut().Name = "Sniper";
  LootStore::BoxStore box = BoxOf(*info, 30);
  // This sets the value that fills the fourth group of the key, and the start of the fifth, in the
  // check below.
  box.SetTargetTimeDelta(0x11223344);
  // The box being opened is not stored in the profile, so the slot statistics can list just this
  // one, in slot 1.
  profile.LootMut().SetTimerBox(1, BoxOf(*info, 600));
  Loot::LootReward reward;
  reward.Add(GDI::Loot::LootItem(GDI::EResource::MoneySoft, 250));
  // The controller is built directly on the fixture's context, because the package is a return
  // value and does not show up among the lobby calls.
  Controllers::LootController controller(context);

  const auto package = controller.BuildOpenPackage(box, reward);
  ASSERT_TRUE(package);
  const Lumora::Guid key = Controllers::LootController::LootboxKey(profile.Uid(), box);
  // The first three groups are the uid 0x0102030405060708 cut into 01020304, 0506 and 0708. The
  // value 0x11223344 follows as 1122 and 3344, and zeros fill the rest.
  EXPECT_EQ(key.ToString(), "01020304-0506-0708-1122-334400000000");
  EXPECT_EQ(package->Identifiers.LootboxKey, key);
  // The total is the full opening time of the box type, not the 30 seconds this box still had to
  // run.
  EXPECT_EQ(package->Action.TotalTime, static_cast<std::int32_t>(info->TimeToOpen));
  EXPECT_EQ(package->Action.EntityId, info->Type().RawUid());
  ASSERT_TRUE(package->Action.Rewards);
  ASSERT_EQ(package->Action.Rewards->size(), 1u);
  EXPECT_EQ((*package->Action.Rewards)[0].EntityName, "MoneySoft");
  EXPECT_EQ((*package->Action.Rewards)[0].Amount, 250);
  ASSERT_TRUE(package->LootboxesStats.Lootboxes);
  ASSERT_EQ(package->LootboxesStats.Lootboxes->size(), 1u);
  EXPECT_EQ((*package->LootboxesStats.Lootboxes)[0].SlotId, 1);
  EXPECT_EQ((*package->LootboxesStats.Lootboxes)[0].State, "inprogress");
  // Time left is reported in seconds; the tolerance of 1 absorbs rounding and time passing between
  // building the box and the package.
  EXPECT_NEAR((*package->LootboxesStats.Lootboxes)[0].TimeLeft, 600, 1);
  // The player name goes out encoded, not as the plain text set above.
  EXPECT_EQ(package->User.PlayerName, "U25pcGVy");
  // An empty slot gives the empty GUID although the uid is set, so the uid alone does not yield a
  // key.
  EXPECT_EQ(Controllers::LootController::LootboxKey(profile.Uid(), LootStore::BoxStore()), Lumora::Guid());

  // An advertising id that is no GUID drops the event; the opening itself goes on.
  profile.InfoMut().AdvertisingId = "not-a-guid";
  EXPECT_FALSE(controller.BuildOpenPackage(box, reward));
  // The box ended a second ago and may be opened. The advertising id is still the broken one, so
  // Ok shows that a failed analytics package does not stop the request.
  profile.LootMut().SetTimerBox(0, BoxOf(*info, -1));
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.OpenBox(ELootBoxType::Timer, 0); }),
            EMessageStatus::Ok);
}

// [SECTION] Refused requests

struct Refusal {
  // Shown by the trace when a check fails, so each row should have a name that tells it apart.
  const char* name;
  // Runs before the comparison copy is taken, so what it changes does not count as a change made
  // by the request.
  std::function<void(Store::PlayerProfile&)> fixture;
  std::function<ApiTask(Api::IProfileApi&)> request;
  // The exact status is part of the contract: Locked, IncorrectArguments and ServerFail are not
  // interchangeable here.
  EMessageStatus status;
};

TEST_F(LootControllerTest, RefusedRequestsChangeSaveAndPushNothing) {
  const LootBoxInfo* timer = TimerBox();
  const ShopLootBoxInfo* offer = ShopBox(GDI::Loot::EShopLootBoxType::SpecialOffer);
  ASSERT_NE(timer, nullptr);
  ASSERT_NE(offer, nullptr);
  const EntityType timerId = timer->Type();
  const EntityType offerId = offer->Type();
  const ShopLootBoxInfo* storePack =
      FindItem<ShopLootBoxInfo>(ShippedRoot().Loot(), [](const ShopLootBoxInfo& b) { return b.IsInApp(); });
  ASSERT_NE(storePack, nullptr) << "the content's hard-money packs carry store keys";
  ASSERT_EQ(storePack->OpenPrice.Amount, 0u) << "free in game: only the store may sell it";
  const EntityType storePackId = storePack->Type();
  // The weapon a fresh profile starts with serves as the owned one, both for buying it again and
  // for a module index out of range.
  const EntityType ownWeapon = ShippedRoot().ProfileFreshData()->Weapon;
  const auto* tier0 = ShippedRoot().Weapons()->TempWeaponsPerTier[0].get();
  // Tier 3 stands for a tier the player is not in, while the tier 0 entry above supplies the
  // weapon for the row about the prolong limit.
  const EntityType otherTierTemp = ShippedRoot().Weapons()->TempWeaponsPerTier[3]->TemporaryWeapons.at(0);
  const auto* unowned =
      FindItem<GDI::ShootTypeInfo>(ShippedRoot().Weapons(), [&](const GDI::ShootTypeInfo& w) {
        return w.Type().Element() >= 1 && w.Type().Element() < 60 && w.Type() != ownWeapon;
      });
  ASSERT_NE(unowned, nullptr);
  const EntityType unownedId = unowned->Type();
  const auto* drone = FindItem<GDI::Perks::Consumables::ConsumablePackInfo>(
      ShippedRoot().Consumables(), [](const GDI::Perks::Consumables::ConsumablePackInfo& p) {
        // Not every consumable is described by BuffSettings, so the cast may give null and must be
        // checked before Kind is read.
        const auto* s = dynamic_cast<const GDI::Perks::BuffSettings*>(p.Consumable.Info());
        return s != nullptr && s->Kind == GDI::Perks::BuffKind::Drones;
      });
  ASSERT_NE(drone, nullptr);
  const EntityType droneId = drone->Type();
  const auto* armour = FindItem<GDI::EquipmentInfo>(
      ShippedRoot().Equipment(), [](const GDI::EquipmentInfo& e) { return e.Type().Element() != 0; });
  ASSERT_NE(armour, nullptr);
  const EntityType armourId = armour->Type();
  // Ample money of all three kinds rules out a lack of funds, so a refusal must come from the rule
  // its row is about.
  auto rich = [](Store::PlayerProfile& t) {
    t.ResourcesMut().SetHardMoneyMut(100000);
    t.ResourcesMut().SetSoftMoneyMut(100000);
    t.ResourcesMut().SetWexelMut(1000);
  };
  auto none = [](Store::PlayerProfile&) {};
  // Boxes the shop does not sell: a league reward box (free to open, granted by the server only) and the
  // league box of a tier the player is not in.
  const LootBoxInfo* leagueReward = FindItem<LootBoxInfo>(ShippedRoot().Loot(), [](const LootBoxInfo& b) {
    // A price of 0 would pass any check that only asks whether the player can pay, so the row
    // using this box runs without added money and still expects Locked.
    return dynamic_cast<const ShopLootBoxInfo*>(&b) == nullptr &&
           b.LootboxType == ELootboxType::ImmediatelyOpen && b.OpenPrice.Amount == 0;
  });
  ASSERT_NE(leagueReward, nullptr);
  const EntityType leagueRewardId = leagueReward->Type();
  ASSERT_GE(ShippedRoot().Loot()->PerTierShopBox.size(), 4u);
  const EntityType otherTierLeague = ShippedRoot().Loot()->PerTierShopBox[3].EntityType;

  const std::vector<Refusal> cases = {
      {"ad acceleration needs proof",
       [=](Store::PlayerProfile& t) {
         // Money and a running box are both there, which leaves the unpaid form of the request as
         // the reason for the refusal.
         rich(t);
         t.LootMut().SetTimerBox(0, BoxOf(*timer, 3600));
       },
       [](Api::IProfileApi& api) { return api.AccelerateBox(0, false); }, EMessageStatus::Locked},
      {"a box that is no push reward", rich, [=](Api::IProfileApi& api) { return api.AddBox(timerId); },
       EMessageStatus::Locked},
      {"an ended special offer in its slot",
       [=](Store::PlayerProfile& t) {
         rich(t);
         // The offer lies in its slot but ended a minute ago: being present is not enough, its end
         // time counts too.
         LootStore::BoxStore ended = BoxOf(*offer, -60);
         t.LootMut().SetSpecialOfferBox(0, ended);
       },
       [=](Api::IProfileApi& api) { return api.BuyBox(offerId); }, EMessageStatus::Locked},
      {"a free reward box from no money", none,
       [=](Api::IProfileApi& api) { return api.BuyBox(leagueRewardId); }, EMessageStatus::Locked},
      {"a timer box", rich, [=](Api::IProfileApi& api) { return api.BuyBox(timerId); },
       EMessageStatus::Locked},
      {"the league box of another tier", rich,
       [=](Api::IProfileApi& api) { return api.BuyBox(otherTierLeague); }, EMessageStatus::Locked},
      {"a store pack for in-game money", rich, [=](Api::IProfileApi& api) { return api.BuyBox(storePackId); },
       EMessageStatus::Locked},
      {"opening an ended special offer",
       [=](Store::PlayerProfile& t) {
         rich(t);
         t.LootMut().SetSpecialOfferBox(0, BoxOf(*offer, -60));
       },
       [](Api::IProfileApi& api) { return api.OpenBox(ELootBoxType::SpecialOffer, 0); },
       EMessageStatus::Locked},
      {"a daily index beyond the list stamps nothing",
       [](Store::PlayerProfile& t) { t.LootMut().DailyRewardIndex = 200; },
       [](Api::IProfileApi& api) { return api.GetDailyReward(); }, EMessageStatus::ServerFail},
      {"equip an unbought weapon", none,
       [=](Api::IProfileApi& api) { return api.EquipWeapon(unownedId.Element()); },
       EMessageStatus::IncorrectArguments},
      {"equip index 253", none, [](Api::IProfileApi& api) { return api.EquipWeapon(253); },
       EMessageStatus::IncorrectArguments},
      {"equip an empty temporary slot", none, [](Api::IProfileApi& api) { return api.EquipWeapon(250); },
       EMessageStatus::IncorrectArguments},
      {"equip armour never bought", none, [=](Api::IProfileApi& api) { return api.EquipWear(armourId); },
       EMessageStatus::IncorrectArguments},
      {"buy an owned weapon again", rich,
       [=](Api::IProfileApi& api) { return api.BuyWeapon(ownWeapon, false); },
       EMessageStatus::IncorrectArguments},
      {"upgrade module 6", rich,
       [=](Api::IProfileApi& api) { return api.UpgradeWeaponModule(ownWeapon, 6, false); },
       EMessageStatus::IncorrectArguments},
      {"upgrade an unowned weapon", rich,
       [=](Api::IProfileApi& api) { return api.UpgradeWeaponModule(unownedId, 1, false); },
       EMessageStatus::Locked},
      {"prolong a weapon of another tier", rich,
       [=](Api::IProfileApi& api) { return api.ProlongTempWeapon(otherTierTemp, 0, true); },
       EMessageStatus::Locked},
      // The weapon ended at its prolong limit; the client claims it was never prolonged.
      {"prolong an ended weapon with a forged started count of 0",
       [=](Store::PlayerProfile& t) {
         rich(t);
         Store::ArsenalStore::TempWeapon ended(GDI::WeaponItem(tier0->TemporaryWeapons.at(0), true), 0);
         // The count is set to the tier's maximum on the remembered weapon, while the request
         // sends 0. The refusal shows that the server goes by its own record.
         ended.ProlongCount = static_cast<std::uint8_t>(tier0->MaxProlongCount);
         t.ArsenalMut().RememberEndedTempWeapon(ended);
       },
       [=](Api::IProfileApi& api) { return api.ProlongTempWeapon(tier0->TemporaryWeapons.at(0), 0, true); },
       EMessageStatus::Locked},
      {"a drone pack", rich, [=](Api::IProfileApi& api) { return api.BuyConsumable(droneId); },
       EMessageStatus::ServerFail},
      {"a two-letter name", rich, [](Api::IProfileApi& api) { return api.ChangeName("ab"); },
       EMessageStatus::IncorrectArguments},
      {"a name of 19 characters", rich,
       [](Api::IProfileApi& api) { return api.ChangeName("abcdefghijklmnopqrs"); },
       EMessageStatus::IncorrectArguments},
      {"a name with the cache file's separator", rich,
       [](Api::IProfileApi& api) { return api.ChangeName("a : b"); }, EMessageStatus::IncorrectArguments},
      {"a name with a line break", rich, [](Api::IProfileApi& api) { return api.ChangeName("abc\ndef"); },
       EMessageStatus::IncorrectArguments},
      {"a name with NUL", rich,
       [](Api::IProfileApi& api) { return api.ChangeName(std::string_view("abc\0def", 7)); },
       EMessageStatus::IncorrectArguments},
      {"a forbidden word", rich, [](Api::IProfileApi& api) { return api.ChangeName("TheAdmin1"); },
       EMessageStatus::IncorrectArguments},
      {"login type 9", none,
       [](Api::IProfileApi& api) {
         // The cast makes a value outside the known login types, as a raw number from a client
         // could be.
         return api.ConnectWithId(Store::ConnectionId(static_cast<Store::ETypeConnection>(9), "key"),
                                  std::nullopt, Api::EBoolean::None);
       },
       EMessageStatus::IncorrectArguments},
      {"a login key of 129 bytes", none,
       [](Api::IProfileApi& api) {
         return api.ConnectWithId(
             Store::ConnectionId(Store::ETypeConnection::DeviceId, std::string(129, 'k')), std::nullopt,
             Api::EBoolean::None);
       },
       EMessageStatus::IncorrectArguments},
      {"a login key with a control character", none,
       [](Api::IProfileApi& api) {
         // The key is short and otherwise plain, so the tab is what gets it refused.
         return api.ConnectWithId(Store::ConnectionId(Store::ETypeConnection::PublicId, "ab\tcd"),
                                  std::nullopt, Api::EBoolean::None);
       },
       EMessageStatus::IncorrectArguments},
      {"a platform login nobody vouches for", none,
       [](Api::IProfileApi& api) {
         // The key is well formed, so the answer is Locked and not IncorrectArguments: the login
         // fails for want of proof, not for its form.
         return api.ConnectWithId(Store::ConnectionId(Store::ETypeConnection::Facebook, "10001"),
                                  std::nullopt, Api::EBoolean::None);
       },
       EMessageStatus::Locked},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    // Two copies are needed: this one, taken before the fixture, resets the profile for the next
    // row; the one taken after the fixture is what the request must leave unchanged.
    const Store::PlayerProfile fresh = profile;
    c.fixture(profile);
    const Store::PlayerProfile before = profile;
    const EMessageStatus status = Send(c.request);
    EXPECT_EQ(status, c.status);
    // The loop does not clear the list, so a count of 1 relies on Send starting with an empty one.
    // The message checks for an empty list first, because front() on an empty vector is undefined.
    EXPECT_EQ(lobby.Calls.size(), 1u) << (lobby.Calls.empty() ? "" : lobby.Calls.front());
    EXPECT_EQ(profile, before);
    // Without this reset, the money, boxes and daily index set by one row would carry over and
    // could change why the next one is refused.
    profile = fresh;
  }
}

}  // namespace
}  // namespace Korvane::Profile::Testing
