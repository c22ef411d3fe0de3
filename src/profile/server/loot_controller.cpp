// Loot controller and its opened-box analytics.
#include "profile/server/loot_controller.h"

#include <algorithm>
#include <cmath>

#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/runtime_helpers.h"
#include "gamedata/gd_info.h"
#include "gamedata/loot_info.h"
#include "gamedata/loot_section.h"
#include "gamedata/quests_info.h"
#include "gamedata/small_settings.h"
#include "profile/server/analytic_helper.h"
#include "profile/server/profile_api.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_common.h"
#include "telemetry/analytics/analytics.h"
#include "telemetry/analytics/pulsegrid_state.h"

namespace Korvane::Profile::Controllers {

namespace {

using GDI::EntityType;
using GDI::Loot::ELootboxType;
using GDI::Loot::LootBoxInfo;
using GDI::Loot::ShopLootBoxInfo;
using Lobby::Core::AnalyticHelper;
using Lumora::AsyncApi::EMessageStatus;
using Lumora::Utils::Logger::Debug;
using Store::ELootBoxType;
using Store::LootStore;
using Store::ProfileTime::UtcNow;
namespace Model = Integrations::PulsegridDataModel;

// Throws when the design data has no loot section, so callers use the result without a null check.
// The section is looked up on each call and not kept.
const GDI::Loot::LootGdInfoSection& LootSettings() {
  const auto* section = Store::CurrentInfo().Loot();
  if (section == nullptr) throw Lumora::InvalidOperationException("[LootController] no loot settings");
  return *section;
}

// Null both for an entity without info and for one whose info is no loot box, as dynamic_cast
// passes null through; callers have to test the result.
const LootBoxInfo* BoxInfo(EntityType box) {
  return dynamic_cast<const LootBoxInfo*>(box.Info());
}

// Days counted from 04:00 UTC, the profile's daily boundary.
std::int64_t DailyIndex(const Lumora::DateTime& utc) {
  constexpr std::int64_t ticksPerHour = Lumora::DateTime::TicksPerSecond * 3600;
  // Moving the clock back four hours puts the day change at 04:00: on day 100, 03:59 still gives
  // 99 and 04:00 gives 100.
  return (utc.Ticks - 4 * ticksPerHour) / Lumora::DateTime::TicksPerDay;
}

// What the shop sells: the offers of its five groups, the running special offers (the first section) and
// the league box of the player's tier (the loot window's card; a tier past the table takes the last one).
bool SoldByShop(const ShopLootBoxInfo& shop, const Store::PlayerProfile& profile) {
  if (shop.ShopLootBoxType == GDI::Loot::EShopLootBoxType::SpecialOffer)
    return true;  // running: checked after
  const GDI::Loot::LootGdInfoSection& loot = LootSettings();
  for (const GDI::Loot::ShopGroupInfo* group :
       {&loot.ShopArsenalGroup, &loot.ShopSkinsGroup, &loot.ShopConsumablesGroup, &loot.ShopHardGroup,
        &loot.ShopSoftGroup}) {
    // An offer entry may be null, hence the test before its type is read.
    for (const auto& offer : group->ShopLootInfos)
      if (offer != nullptr && offer->Type() == shop.Type()) return true;
  }
  // Also guards the line below, where size() - 1 on an empty table would wrap to a huge index.
  if (loot.PerTierShopBox.empty()) return false;
  // With five entries, tier 7 is limited to index 4.
  const std::size_t tier = std::min<std::size_t>(profile.Stats().Tier(), loot.PerTierShopBox.size() - 1);
  return loot.PerTierShopBox[tier].EntityType == shop.Type();
}

// Cuts the fraction (1.9 s left gives 1) and never goes below zero for a target in the past; the
// upper bound keeps the cast from overflowing.
std::int32_t WholeSecondsLeft(const Lumora::DateTime& target, const Lumora::DateTime& now) {
  const std::int64_t left = (target.Ticks - now.Ticks) / Lumora::DateTime::TicksPerSecond;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(left, 0, INT32_MAX));
}

}  // namespace

// [SECTION] Requests

ApiTask LootController::BuySlot() {
  Store::PlayerProfile& profile = Profile();
  // The result is not used; the call stands ahead of the first change, so if it throws, nothing
  // has been spent.
  ClientApi();
  const auto& settings = LootSettings();
  // Checked before the price is taken: at the limit the request is refused with the resources
  // untouched.
  if (profile.Loot().AvailableTimerSlots() >= settings.LimitTimerSlots) {
    return Answer(EMessageStatus::IncorrectArguments);
  }
  // TrySpend both tests and takes the price, so it has to be the last check. A refusal placed
  // after it would cost the player the price.
  if (!Resources().TrySpend(settings.BuySlotPrice)) return Answer(EMessageStatus::NotEnoughResources);
  profile.LootMut().AddTimerSlot(1);
  // Save and Push name the sections this request changed; one left out would be missing from the
  // stored profile or from the client's view.
  Save({ESection::Resources, ESection::Loot});
  Push({ESection::Resources, ESection::Loot});
  return Answer(EMessageStatus::Ok);
}

// A timer box is free but has to have run out; other boxes are paid for at opening. An empty slot,
// or a box without design info, throws instead of answering with a status, and does so before
// anything is spent.
ApiTask LootController::OpenBox(ELootBoxType boxGroup, std::uint8_t boxIndex) {
  Store::PlayerProfile& profile = Profile();
  Api::IProfileClientApi& client = ClientApi();
  // A copy, not a reference: the slot is changed by the opening below, and the analytics event
  // still needs the box as it was.
  const LootStore::BoxStore box = profile.Loot().GetBox(boxGroup, boxIndex);
  const LootBoxInfo* info = box.IsNone() ? nullptr : BoxInfo(box.Type);
  if (info == nullptr) {
    throw Lumora::InvalidOperationException("[LootController]-[OpenBox] lootbox " + box.Type.ToString() +
                                            ", index " + std::to_string(boxIndex) + ", group " +
                                            std::to_string(static_cast<int>(boxGroup)) + " doesnt have info");
  }
  if (box.IsTimer()) {
    if (box.LeftTime().Ticks > 0) return Answer(EMessageStatus::IncorrectTime);
  } else {
    // An ended special offer keeps its id in the slot; it no longer sells.
    if (boxGroup == ELootBoxType::SpecialOffer && box.LeftTime().Ticks == 0) {
      return Answer(EMessageStatus::Locked);
    }
    // The last step that can refuse; once it succeeds, the box is opened.
    if (!Resources().TrySpend(info->OpenPrice)) return Answer(EMessageStatus::NotEnoughResources);
  }
  const Loot::LootReward reward = profile.LootMut().OpenBox(boxGroup, boxIndex, profile.LootSections());
  // Comes after the opening, so the event pairs the old box with slot counts and balances from
  // after it.
  ReportOpened(box, reward);
  Save({ESection::Resources, ESection::Loot, ESection::Arsenal, ESection::Characters});
  Push({ESection::Resources, ESection::Loot, ESection::Arsenal, ESection::Characters});
  // Sent after Push, so the client already holds the new sections when it is told about the loot.
  client.GainedLoot(Api::EGainLootMessageType::OpenBox, reward);
  return Answer(EMessageStatus::Ok);
}

// Ends the wait for hard money but does not open the box: the player still sends OpenBox, which
// then finds no time left and takes no price.
ApiTask LootController::AccelerateBox(std::uint8_t boxIndex, bool isFull) {
  Store::PlayerProfile& profile = Profile();
  ClientApi();
  const LootStore::BoxStore box = profile.Loot().GetBox(ELootBoxType::Timer, boxIndex);
  const LootBoxInfo* info = box.IsNone() ? nullptr : BoxInfo(box.Type);
  if (info == nullptr) {
    throw Lumora::InvalidOperationException("[LootController]-[AccelerateBox] lootbox " +
                                            box.Type.ToString() + ", index " + std::to_string(boxIndex) +
                                            " doesnt have info");
  }
  // A box of another type can sit in a timer slot; it has no wait to shorten.
  if (info->LootboxType != ELootboxType::Timer) return Answer(EMessageStatus::IncorrectArguments);
  // The advertisement form would be granted on every request without any proof the ad was shown.
  if (!isFull) return Answer(EMessageStatus::Locked);
  const auto& settings = LootSettings();
  // LeftTime is never negative: a run-out box accelerates for 0.
  const float hours = static_cast<float>(box.LeftTime().TotalHours());
  // Rounds up, so a started unit is paid in full: at 10 per hour, 1.5 hours cost 15 and 10 minutes
  // (1.67) cost 2.
  const float product = std::ceil(settings.HardMoneyPerHour * hours);
  // 4294967040 is the largest float below 2^32. Converting a larger float to std::uint32_t is
  // undefined, so the bound can't simply be UINT32_MAX, which rounds up to 2^32 as a float.
  const GDI::Loot::Price price{GDI::ECurrency::MoneyHard,
                               static_cast<std::uint32_t>(std::clamp(product, 0.0f, 4294967040.0f))};
  if (!Resources().TrySpend(price)) return Answer(EMessageStatus::NotEnoughResources);
  // Moves the opening time to now, which is what lets a later OpenBox through.
  profile.LootMut().SetTimerBoxOpenTime(boxIndex, UtcNow());
  Save({ESection::Resources, ESection::Loot});
  Push({ESection::Resources, ESection::Loot});
  return Answer(EMessageStatus::Ok);
}

// Grants a box that the client names, so it accepts only boxes listed as local notification
// rewards, and at most one per daily period.
ApiTask LootController::AddBox(EntityType boxType) {
  Store::PlayerProfile& profile = Profile();
  Api::IProfileClientApi& client = ClientApi();
  if (boxType == EntityType::None) return Answer(EMessageStatus::IncorrectArguments);
  const GDI::LocalNotificationInfo* notifications = Store::CurrentInfo().LocalNotificationInfo();
  bool isPushReward = false;
  // Without notification settings no box qualifies, and the request ends in Locked.
  if (notifications != nullptr) {
    for (const auto& reward : notifications->_rewards)
      isPushReward = isPushReward || reward.LootBox == boxType;
  }
  if (!isPushReward) return Answer(EMessageStatus::Locked);
  // Once a day, the day kept in the loot section so that it is saved with the profile.
  const auto today =
      static_cast<std::uint32_t>(std::clamp<std::int64_t>(DailyIndex(UtcNow()), 1, UINT32_MAX));
  // The day number is at least 1, which leaves 0 free to mean that no reward was taken. It follows
  // the 04:00 boundary, so a reward at 03:00 and another at 05:00 of one date count as two days.
  if (profile.Loot().PushRewardDay == today) return Answer(EMessageStatus::Locked);
  const Loot::LootReward reward = profile.LootMut().AddLootBox(boxType, profile.LootSections());
  // When nothing could be placed, the day is not marked and no notice goes out, though the answer
  // is still Ok; the player can ask again the same day.
  if (!reward.IsEmpty()) {
    profile.LootMut().PushRewardDay = today;
    client.GainedLoot(Api::EGainLootMessageType::AddBox, reward);
  }
  Save({ESection::Resources, ESection::Loot, ESection::Arsenal, ESection::Characters});
  Push({ESection::Resources, ESection::Loot, ESection::Arsenal, ESection::Characters});
  return Answer(EMessageStatus::Ok);
}

// Refusals come first, then payment, then the purchase. The sections are saved once, after
// equipping and the task counter, so one Save and one Push cover everything that changed.
ApiTask LootController::BuyBox(EntityType boxType) {
  Store::PlayerProfile& profile = Profile();
  Api::IProfileClientApi& client = ClientApi();
  if (boxType == EntityType::None) return Answer(EMessageStatus::IncorrectArguments);
  const LootStore& loot = profile.Loot();
  if (!LootStore::IsLootBoxBuyAvailable(boxType, profile.Stats(), profile.Arsenal(), profile.Characters())) {
    return Answer(EMessageStatus::Locked);
  }
  const LootBoxInfo* info = BoxInfo(boxType);
  // A null info gives a null shopInfo, so the one null test below also covers the later use of
  // info->OpenPrice.
  const auto* shopInfo = dynamic_cast<const ShopLootBoxInfo*>(info);
  // Only what the shop sells is bought: the other boxes (level-up, contract, league rewards) open at a
  // price of 0 and are granted by the server alone. A store pack is paid with real money through the
  // store, whose receipt this request cannot carry: its in-game price (0 for the hard-money packs) must
  // never buy it.
  if (shopInfo == nullptr || !SoldByShop(*shopInfo, profile) || shopInfo->IsInApp() ||
      !loot.CanBuyShopLootBox(boxType)) {
    return Answer(EMessageStatus::Locked);
  }
  if (!Resources().TrySpend(info->OpenPrice)) return Answer(EMessageStatus::NotEnoughResources);
  Loot::LootReward reward =
      LootStore::Internal::BuyShopLootBox(profile.LootMut(), boxType, profile.LootSections());
  // Done before Save and Push, so the bought item reaches storage and client already equipped.
  if (shopInfo->EquipAfterBought) {
    LootStore::Internal::TryEquipResultLoot(reward, profile.ArsenalMut(), profile.CharactersMut());
  }
  // This counter is why Quests is among the sections below, unlike in OpenBox.
  profile.QuestsMut().AddCountersTasks(GDI::Quests::ETaskCondition::GetBoxInShop, 1);
  Save({ESection::Resources, ESection::Loot, ESection::Arsenal, ESection::Quests, ESection::Characters});
  Push({ESection::Resources, ESection::Loot, ESection::Arsenal, ESection::Quests, ESection::Characters});
  client.GainedLoot(Api::EGainLootMessageType::BuyBox, reward);
  return Answer(EMessageStatus::Ok);
}

// The claim time and day index move on only after the loot was really given, so a failed attempt
// leaves the player on the same day.
ApiTask LootController::GetDailyReward() {
  Store::PlayerProfile& profile = Profile();
  Api::IProfileClientApi& client = ClientApi();
  // Read once: the same instant is tested against the waiting time and stored as the claim time.
  const Lumora::DateTime now = UtcNow();
  if (now < profile.Loot().NextGetDailyRewardTime()) return Answer(EMessageStatus::Locked);
  const auto& list = LootSettings().DailyRewardLoot;
  const std::uint8_t index = profile.Loot().DailyRewardIndex;
  // A saved index beyond the design list throws before the profile is changed.
  if (index >= list.size()) {
    throw Lumora::IndexOutOfRangeException("[LootController] - GetDailyReward: daily reward index " +
                                           std::to_string(index) + " beyond the list");
  }
  LootStore& loot = profile.LootMut();
  const Loot::LootReward reward = loot.AddLoot(list[index], profile.LootSections());
  // Both halves are needed. A day whose design entry is itself empty has nothing to give and is
  // used up as usual; only an entry that should have given something keeps the day open. This
  // return skips Save and Push.
  if (reward.IsEmpty() && !list[index].IsEmpty()) {
    // Nothing was placed (a box without a free slot, or one the player may not get): the day is not
    // used up, and the player may claim it again once it can be given.
    Debug::LogError("[LootController] - GetDailyReward: day " + std::to_string(index) + " (" +
                    list[index].ToString() + ") gave nothing; the day stays unclaimed");
    return Answer(EMessageStatus::DataNotAvailable);
  }
  loot.SetLastGetDailyRewardTime(now);
  if (!reward.IsEmpty()) client.GainedLoot(Api::EGainLootMessageType::DailyRewards, reward);
  // A cycle of seven, whatever the list's length: index 5 becomes 6, and 6 goes back to 0.
  loot.DailyRewardIndex = static_cast<std::uint8_t>(index + 1 >= 7 ? 0 : index + 1);
  Save({ESection::Resources, ESection::Loot, ESection::Arsenal, ESection::Characters});
  Push({ESection::Resources, ESection::Loot, ESection::Arsenal, ESection::Quests, ESection::Characters});
  return Answer(EMessageStatus::Ok);
}

// [SECTION] Analytics

Lumora::Guid LootController::LootboxKey(std::uint64_t uid, const LootStore::BoxStore& box) {
  // The key is computed, not random, so the same box gets the same key in the opened-box event and
  // in the slot rows. An empty slot gives a default Guid.
  if (box.IsNone()) return {};
  // With uid 0x0000000100020003 the first three fields are 1, 2 and 3; a value of 0x01020304 here
  // then fills the first four tail bytes with 1, 2, 3, 4, and the rest stay 0.
  const std::uint32_t second = box.TargetTimeDelta();
  return Lumora::Guid::FromFields(
      static_cast<std::uint32_t>(uid >> 32), static_cast<std::uint16_t>(uid >> 16),
      static_cast<std::uint16_t>(uid),
      {static_cast<std::uint8_t>(second >> 24), static_cast<std::uint8_t>(second >> 16),
       static_cast<std::uint8_t>(second >> 8), static_cast<std::uint8_t>(second), 0, 0, 0, 0});
}

// Collects the event from the profile as it stands after the opening. It gives nullopt when the
// event can't be built, and keeps standard exceptions inside, since the caller has already changed
// the profile and must go on to save it.
std::optional<Model::LootboxOpenPackage> LootController::BuildOpenPackage(
    const LootStore::BoxStore& box, const Loot::LootReward& reward) const {
  try {
    const Store::PlayerProfile& profile = Profile();
    const std::optional<std::string>& advertising = profile.Info().AdvertisingId;
    // A missing id and one that does not parse end the same way: the event is dropped, the box
    // stays opened.
    const std::optional<Lumora::Guid> advertisingId =
        advertising ? Lumora::Guid::TryParse(*advertising) : std::nullopt;
    if (!advertisingId) {
      Debug::LogError(
          "[LootController] - OpenBox: the advertising id is no GUID, the opened-box event is dropped");
      return std::nullopt;
    }
    // One instant for the whole event, so the states and remaining times of the slots agree with
    // each other.
    const Lumora::DateTime now = UtcNow();
    const Lumora::Guid lootboxKey = LootboxKey(profile.Uid(), box);
    // Shared by the event, its reward rows and its slot rows, which ties them together.
    const Lumora::Guid eventKey = Integrations::Pulsegrid::NewGuid();
    const Lumora::Guid session = Context.AnalyticsSession();
    const LootBoxInfo* info = BoxInfo(box.Type);

    Model::LootboxOpenPackage package;
    package.Identifiers.SessionKey = session;
    package.Identifiers.LootboxKey = lootboxKey;
    package.Identifiers.EventKey = eventKey;

    auto& action = package.Action;
    // Ticks since the Unix epoch, cut to whole seconds.
    action.LootboxOpenDate =
        (now.Ticks - Lumora::DateTime::UnixEpochTicks) / Lumora::DateTime::TicksPerSecond;
    // OpenBox lets a timer box through only when no time is left, so on that path this is 0.
    action.OpenTime = box.IsTimer() ? WholeSecondsLeft(box.TargetTime(), now) : 0;
    // A box without design info is tolerated here and reports 0. The limit is applied while the
    // value is unsigned, so a long time can't turn negative in the cast.
    action.TotalTime = info != nullptr && info->LootboxType == ELootboxType::Timer
                           ? static_cast<std::int32_t>(std::min<std::uint32_t>(info->TimeToOpen, INT32_MAX))
                           : 0;
    action.Type = box.Type.ToString();
    action.Type2 = box.Type.ToString();
    action.LootboxKey = lootboxKey;
    action.Category = AnalyticHelper::EnumName(box.Type.Category());
    action.Subcategory = box.Type.GetSubcategoryString();
    action.EntityId = box.Type.RawUid();
    action.EntityName = box.Type.ToStringEx();
    // Creates the list even when the reward is empty, so the event then carries an empty list and
    // not an absent one.
    action.Rewards.emplace();
    for (const GDI::Loot::LootItem& item : reward.NonEmptyItems()) {
      action.Rewards->push_back(
          AnalyticHelper::GetReward(item, lootboxKey, eventKey, *advertisingId, session));
    }

    const LootStore& loot = profile.Loot();
    package.LootboxesStats.LootboxesSlots = loot.TotalBoxesCount();
    package.LootboxesStats.LootboxesSlotsBusy = loot.UnopenedBoxesCount();
    package.LootboxesStats.Lootboxes.emplace();
    // Reports the filled timer slots under their real numbers: with slots 0 and 2 filled, the rows
    // have SlotId 0 and 2. The box just opened is described by `box` above, not looked up here.
    for (std::int32_t i = 0; i < LootStore::TimerBoxCount; ++i) {
      const LootStore::BoxStore slot = loot.GetTimerBox(i);
      if (slot.IsNone()) continue;
      Model::Lootbox::Lootbox row;
      row.EventKey = eventKey;
      row.LootboxKey = LootboxKey(profile.Uid(), slot);
      row.SlotId = i;
      row.Type = slot.Type.ToString();
      row.EntityName = slot.Type.ToString();
      row.EntityId = slot.Type.RawUid();
      const bool timer = slot.IsTimer();
      // A timer slot is "readyopen" from the very second its target is reached and "inprogress"
      // before; a slot without a timer is "readybuy".
      row.State = !timer ? "readybuy" : (slot.TargetTime() <= now ? "readyopen" : "inprogress");
      row.Currency = timer ? "" : "MoneyWexel";
      // For a slot without a timer, the same stored number is reported as the cost instead of as a
      // time.
      row.Cost =
          timer ? 0 : static_cast<std::int32_t>(std::min<std::uint32_t>(slot.TargetTimeDelta(), INT32_MAX));
      row.TimeLeft = timer ? WholeSecondsLeft(slot.TargetTime(), now) : 0;
      package.LootboxesStats.Lootboxes->push_back(std::move(row));
    }

    // Balances from after the opening: the price is already taken and the reward added.
    const Store::ResourcesStore& resources = profile.Resources();
    package.Resources.SoftMoney = resources.SoftMoney();
    package.Resources.HardMoney = resources.HardMoney();
    package.Resources.QualityPoints = resources.QualityPoints();
    package.Resources.Wexel = resources.Wexel();
    package.Resources.PerkPoints = resources.PerkPoints();
    package.Resources.TechPoints = resources.TechPoints();
    package.Resources.PiercingAmmo = resources.ConsumableAmmoKit();
    package.Resources.Medkits = resources.ConsumableMedKit();
    package.Resources.Drones = 0;

    package.User.AdvertisingId = advertising;
    package.User.IDFV = Context.AnalyticsIDFV();
    package.User.InstallId = Context.AnalyticsInstallIdStr();
    package.User.GameUserId = static_cast<std::int64_t>(profile.Uid());
    package.User.PlayerName = Lumora::Utils::StringExtensions::ToBase64(profile.NickName().value_or(""));
    package.User.AppsflyerId = Context.AppsFlyerId();
    package.Network.Ip = Context.AnalyticsClientIp();
    package.Network.Wifi = true;
    package.UserProgress.UserLevel = profile.Stats().Level();
    package.UserProgress.UserRank = profile.Stats().Rank();
    package.UserProgress.UserLeague = 0;
    return package;
  } catch (const std::exception& error) {
    // A failure costs the event and nothing more; the log entry is its sole trace.
    Debug::LogException(error);
    return std::nullopt;
  }
}

// Runs between the opening of the box and Save, so an exception that got out of here would leave
// the changed profile unsaved. For that reason sending has its own try block besides the one in
// BuildOpenPackage.
void LootController::ReportOpened(const LootStore::BoxStore& box, const Loot::LootReward& reward) const {
  std::optional<Model::LootboxOpenPackage> package = BuildOpenPackage(box, reward);
  if (!package) return;
  try {
    Integrations::Analytics::Lootbox::Open(std::move(*package), Context.AnalyticsAppKey(),
                                           Context.AnalyticsAppVersion(), Context.AnalyticsGDVersion());
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }
}

}  // namespace Korvane::Profile::Controllers
