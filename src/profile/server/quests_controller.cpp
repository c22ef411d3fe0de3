// Quests controller.
#include "profile/server/quests_controller.h"

#include "framework/errors.h"
#include "gamedata/gd_info.h"
#include "profile/server/profile_api.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_common.h"

namespace Korvane::Profile::Controllers {

namespace {

using GDI::Quests::EQuestGroup;
using Lumora::AsyncApi::EMessageStatus;

constexpr bool IsGroup(EQuestGroup group) {
  return static_cast<std::uint8_t>(group) <= static_cast<std::uint8_t>(EQuestGroup::Airport);
}

const GDI::Quests::QuestsInfo& QuestsInfo() {
  const auto* info = Store::CurrentInfo().Quests();
  if (info == nullptr) throw Lumora::InvalidOperationException("[QuestsController] no quests design data");
  return *info;
}

}  // namespace

Store::QuestsStore& QuestsController::Quests() const {
  return Profile().QuestsMut();
}

void QuestsController::Gained(const Loot::LootReward& reward) const {
  if (!reward.IsEmpty()) ClientApi().GainedLoot(Api::EGainLootMessageType::ObtainQuestsReward, reward);
}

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
  const Store::QuestsStore::QuestData contract = pack.Items[index];
  EMessageStatus status = EMessageStatus::Locked;
  if (pack.TryClaim(index)) {
    // The reward of the contract as it was before the claim put it on cooldown.
    Gained(profile.LootMut().AddLoot(QuestsInfo().GetRewardByComplexity(contract.Complexity()),
                                     profile.LootSections()));
    status = EMessageStatus::Ok;
  }
  ClaimEnding();
  return Answer(status);
}

ApiTask QuestsController::ContractsClaimLine(EQuestGroup group, std::uint8_t index) {
  ClientApi();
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
  if (!pay && Quests().TimeLeftToResetQuests() >= 1) return Answer(EMessageStatus::IncorrectTime);
  if (!Resources().TrySpend(QuestsInfo().ContractsResetPrice()))
    return Answer(EMessageStatus::NotEnoughResources);
  Quests().ContractsReset(static_cast<std::uint8_t>(group));
  Save({ESection::Resources, ESection::Quests});
  Push({ESection::Quests, ESection::Resources});
  return Answer(EMessageStatus::Ok);
}

ApiTask QuestsController::TasksClaim(GDI::Quests::ETaskCondition condition) {
  ClientApi();
  const auto task = static_cast<std::size_t>(condition);
  if (task >= QuestsInfo().TaskList().size() || task > 10) return Answer(EMessageStatus::IncorrectArguments);
  if (!Quests().TasksTryClaim(condition)) return Answer(EMessageStatus::Locked);
  Store::PlayerProfile& profile = Profile();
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
  if (Quests().TimeLeftToResetTasks() > 0) return Answer(EMessageStatus::IncorrectTime);
  Quests().TasksReset();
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
