// Contracts, daily tasks and medals of the profile server: claims, reward-line claims and resets. Built
// per request; main thread only; every operation completes at once.
#pragma once

#include <cstdint>

#include "gamedata/quests_info.h"
#include "profile/server/request_context.h"
#include "profile/store/loot_reward.h"
#include "profile/store/quests_store.h"

namespace Korvane::Profile::Controllers {

using Lumora::AsyncApi::ApiTask;

class QuestsController : public ControllerBase {
 public:
  static constexpr std::uint8_t ContractSlots = 6;  // the pack's inline slots
  static constexpr std::uint8_t MaxRewardLineIndex = 10;
  static constexpr std::uint8_t AllGroups = 255;  // a reset of every pack

  explicit QuestsController(RequestContext context) : ControllerBase(std::move(context)) {}

  Store::QuestsStore& Quests() const;

  // Groups outside 0..2 and slots of 6 or more answer IncorrectArguments before the pack is touched.
  ApiTask ContractsClaim(GDI::Quests::EQuestGroup group, std::uint8_t index);
  // An index above 10 or not below the group's reward line answers IncorrectArguments.
  ApiTask ContractsClaimLine(GDI::Quests::EQuestGroup group, std::uint8_t index);
  // The group (0..2, or 255 for all) is checked before any price is taken.
  ApiTask ContractsReset(GDI::Quests::EQuestGroup group, bool pay);
  // A condition beyond the task list or above 10 answers IncorrectArguments.
  ApiTask TasksClaim(GDI::Quests::ETaskCondition condition);
  ApiTask TasksClaimDaily();
  // Only once the reset time has come (else IncorrectTime): otherwise it would re-open every claimed task.
  ApiTask TasksReset();
  ApiTask MedalsClaim(GDI::Quests::EBattleCondition condition);

 private:
  void AnalyticsContractDelivered(std::uint8_t slot, const Store::QuestsStore::QuestData& contract,
                                  const Store::QuestsStore::ContractsPackData& packBefore,
                                  const Loot::LootReward& reward) const;
  void Gained(const Loot::LootReward& reward) const;
  void ClaimEnding() const;
};

}  // namespace Korvane::Profile::Controllers
