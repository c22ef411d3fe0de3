// Quests controller.
#include "profile/server/quests_controller.h"

#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/runtime_helpers.h"
#include "gamedata/gd_info.h"
#include "profile/server/analytic_helper.h"
#include "profile/server/contract_analytics.h"
#include "profile/server/profile_api.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_common.h"
#include "telemetry/analytics/analytics.h"
#include "telemetry/analytics/pulsegrid_state.h"

namespace Korvane::Profile::Controllers {

namespace {

using GDI::Quests::EQuestGroup;
using Lumora::AsyncApi::EMessageStatus;

// The enum is compared by its raw byte, and Airport is the highest value let through. With groups
// 0 to 2, a raw 2 passes, while 3 and 255 fail. ContractsReset therefore has to admit 255 by a
// test of its own.
constexpr bool IsGroup(EQuestGroup group) {
  return static_cast<std::uint8_t>(group) <= static_cast<std::uint8_t>(EQuestGroup::Airport);
}

// Turns missing quests data into an exception, so callers can use the returned reference without a
// null check.
const GDI::Quests::QuestsInfo& QuestsInfo() {
  const auto* info = Store::CurrentInfo().Quests();
  if (info == nullptr) throw Lumora::InvalidOperationException("[QuestsController] no quests design data");
  return *info;
}

}  // namespace

// The method is const, yet it hands out the live, mutable store: changes made through the
// reference land directly in the profile.
Store::QuestsStore& QuestsController::Quests() const {
  return Profile().QuestsMut();
}

// An empty reward sends no message, so callers can pass on whatever AddLoot returned without
// testing it.
void QuestsController::Gained(const Loot::LootReward& reward) const {
  if (!reward.IsEmpty()) ClientApi().GainedLoot(Api::EGainLootMessageType::ObtainQuestsReward, reward);
}

// Saves before it pushes, with the same four sections in both lists. A claim that starts to change
// another section needs it added to both.
void QuestsController::ClaimEnding() const {
  Save({ESection::Resources, ESection::Quests, ESection::Arsenal, ESection::Loot});
  Push({ESection::Resources, ESection::Quests, ESection::Arsenal, ESection::Loot});
}

ApiTask QuestsController::ContractsClaim(EQuestGroup group, std::uint8_t index) {
  ClientApi();
  // The pack's slots are an inline array that does not test its index.
  if (!IsGroup(group) || index >= ContractSlots) return Answer(EMessageStatus::IncorrectArguments);
  Store::PlayerProfile& profile = Profile();
  Store::QuestsStore::ContractsPackData& pack = Quests().Pack(group);
  // Copied by value because pack refers to the live store and TryClaim changes the slot. The
  // reward's complexity and the event's contract key must come from the state before the claim.
  const Store::QuestsStore::QuestData contract = pack.Items[index];
  // The whole pack is copied too, since the delivered event lists the contracts as they stood
  // before this claim.
  const Store::QuestsStore::ContractsPackData packBefore = pack;
  EMessageStatus status = EMessageStatus::Locked;
  if (pack.TryClaim(index)) {
    // The reward of the contract as it was before the claim put it on cooldown.
    const Loot::LootReward reward = profile.LootMut().AddLoot(
        QuestsInfo().GetRewardByComplexity(contract.Complexity()), profile.LootSections());
    Gained(reward);
    AnalyticsContractDelivered(index, contract, packBefore, reward);
    status = EMessageStatus::Ok;
  }
  // Runs for a refused claim as well, so a Locked answer also saves and pushes the sections.
  ClaimEnding();
  return Answer(status);
}

// Builds and sends the delivered event from the copies taken before the claim. It runs after the
// reward is granted but before ClaimEnding, so standard exceptions are caught here: one that
// escaped would skip the save, the push and the answer.
void QuestsController::AnalyticsContractDelivered(std::uint8_t slot,
                                                  const Store::QuestsStore::QuestData& contract,
                                                  const Store::QuestsStore::ContractsPackData& packBefore,
                                                  const Loot::LootReward& reward) const {
  namespace Model = Integrations::PulsegridDataModel;
  try {
    const Store::PlayerProfile& profile = Profile();
    const std::optional<std::string>& advertising = profile.Info().AdvertisingId;
    // A missing id and one that does not parse both end as nullopt, so the single test below
    // covers both.
    const std::optional<Lumora::Guid> advertisingId =
        advertising ? Lumora::Guid::TryParse(*advertising) : std::nullopt;
    if (!advertisingId) {
      // The claim has granted its reward already; only the event is dropped.
      Lumora::Utils::Logger::Debug::LogError(
          "[QuestsController] - ContractsClaim: the advertising id is no GUID, the delivered event is "
          "dropped");
      return;
    }
    // One key is shared by the contract list, each reward entry and the package identifiers, which
    // ties them to the same event.
    const Lumora::Guid eventKey = Integrations::Pulsegrid::NewGuid();
    const Lumora::Guid session = Context.AnalyticsSession();
    Model::ContractDeliveredPackage package;
    package.Details.Contracts = ContractList(packBefore, eventKey, EContractEvent::Delivered, nullptr, slot);
    auto& rewards = package.Details.Rewards.emplace();
    for (const GDI::Loot::LootItem& item : reward.NonEmptyItems()) {
      rewards.push_back(
          Lobby::Core::AnalyticHelper::GetReward(item, contract.Guid(), eventKey, *advertisingId, session));
    }
    package.Identifiers.SessionKey = session;
    package.Identifiers.ContractKey = contract.Guid();
    package.Identifiers.EventKey = eventKey;
    package.User.AdvertisingId = advertising;
    package.User.IDFV = Context.AnalyticsIDFV();
    package.User.InstallId = Context.AnalyticsInstallIdStr();
    package.User.GameUserId = static_cast<std::int64_t>(profile.Uid());
    package.User.PlayerName = Lumora::Utils::StringExtensions::ToBase64(profile.NickName().value_or(""));
    package.User.AppsflyerId = Context.AppsFlyerId();
    package.UserProgress.UserLevel = profile.Stats().Level();
    package.UserProgress.UserRank = profile.Stats().Rank();
    // The date is sent as whole seconds since the Unix epoch: a clock at UnixEpochTicks plus 60
    // times TicksPerSecond gives 60.
    const Lumora::DateTime now = Store::ProfileTime::UtcNow();
    package.Details.ContractDeliveredDate =
        (now.Ticks - Lumora::DateTime::UnixEpochTicks) / Lumora::DateTime::TicksPerSecond;
    package.Details.ContractRegularResetTime = profile.Quests().TimeLeftToResetQuests();
    package.Details.ContractMissionResetTime = profile.Quests().TimeLeftToResetQuests();
    // The package is moved away here, so nothing may read it after this call.
    Integrations::Analytics::Contract::Delivered(std::move(package), Context.AnalyticsAppKey(),
                                                 Context.AnalyticsAppVersion(), Context.AnalyticsGDVersion());
  } catch (const std::exception& error) {
    Lumora::Utils::Logger::Debug::LogException(error);
  }
}

ApiTask QuestsController::ContractsClaimLine(EQuestGroup group, std::uint8_t index) {
  ClientApi();
  // The fixed cap is tested before any design data is read; the real length of the line is tested
  // below. With a line of five entries, index 11 stops here, and index 7 passes here but is
  // refused by the size test.
  if (!IsGroup(group) || index > MaxRewardLineIndex) return Answer(EMessageStatus::IncorrectArguments);
  const auto& line = QuestsInfo().GetContractPack(group).RewardLine();
  if (index >= line.size()) return Answer(EMessageStatus::IncorrectArguments);
  Store::PlayerProfile& profile = Profile();
  EMessageStatus status = EMessageStatus::Locked;
  if (Quests().Pack(group).TryClaimLine(group, index)) {
    Gained(profile.LootMut().AddLoot(line[index].Reward, profile.LootSections()));
    status = EMessageStatus::Ok;
  }
  ClaimEnding();
  return Answer(status);
}

ApiTask QuestsController::ContractsReset(EQuestGroup group, bool pay) {
  ClientApi();
  if (!IsGroup(group) && static_cast<std::uint8_t>(group) != AllGroups) {
    return Answer(EMessageStatus::IncorrectArguments);
  }
  // Without pay, a remaining time of 1 or more is refused; 0 or less goes on.
  if (!pay && Quests().TimeLeftToResetQuests() >= 1) return Answer(EMessageStatus::IncorrectTime);
  // Spending comes before the reset, so a player who lacks the resources keeps the packs untouched
  // and nothing is saved.
  if (!Resources().TrySpend(QuestsInfo().ContractsResetPrice()))
    return Answer(EMessageStatus::NotEnoughResources);
  // The raw number is passed on, so 255 reaches the store as the request for all packs.
  Quests().ContractsReset(static_cast<std::uint8_t>(group));
  // The facade sends nothing for a reset; the call stays so a collector that wants it gets it.
  Integrations::Analytics::Contract::Reset({}, Context.AnalyticsAppKey(), Context.AnalyticsAppVersion(),
                                           Context.AnalyticsGDVersion());
  Save({ESection::Resources, ESection::Quests});
  Push({ESection::Quests, ESection::Resources});
  return Answer(EMessageStatus::Ok);
}

ApiTask QuestsController::TasksClaim(GDI::Quests::ETaskCondition condition) {
  ClientApi();
  const auto task = static_cast<std::size_t>(condition);
  // Both limits apply: a list of 8 tasks allows 0 to 7, and a list of 20 still allows only 0 to
  // 10.
  if (task >= QuestsInfo().TaskList().size() || task > 10) return Answer(EMessageStatus::IncorrectArguments);
  // A refusal returns at once, without the save and push that a refused contract claim goes
  // through.
  if (!Quests().TasksTryClaim(condition)) return Answer(EMessageStatus::Locked);
  Store::PlayerProfile& profile = Profile();
  // The reward does not depend on the condition: each task pays the same TaskConditionReward.
  Gained(profile.LootMut().AddLoot(QuestsInfo().TaskConditionReward(), profile.LootSections()));
  ClaimEnding();
  return Answer(EMessageStatus::Ok);
}

ApiTask QuestsController::TasksClaimDaily() {
  ClientApi();
  // The store refuses while the daily list's own mark (entry 11) is taken.
  if (!Quests().TasksTryClaimDaily()) return Answer(EMessageStatus::Locked);
  Store::PlayerProfile& profile = Profile();
  Gained(profile.LootMut().AddLoot(QuestsInfo().TaskDailyReward(), profile.LootSections()));
  ClaimEnding();
  return Answer(EMessageStatus::Ok);
}

ApiTask QuestsController::TasksReset() {
  ClientApi();
  // A remaining time of exactly 0 already allows the reset.
  if (Quests().TimeLeftToResetTasks() > 0) return Answer(EMessageStatus::IncorrectTime);
  Quests().TasksReset();
  // No price is taken and no loot is added here, so the quests section alone is saved and pushed.
  Save({ESection::Quests});
  Push({ESection::Quests});
  return Answer(EMessageStatus::Ok);
}

ApiTask QuestsController::MedalsClaim(GDI::Quests::EBattleCondition) {
  ClientApi();
  ClaimEnding();
  return Answer(EMessageStatus::Locked);
}

}  // namespace Korvane::Profile::Controllers
