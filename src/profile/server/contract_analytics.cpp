// Contract lists of the analytics events.
#include "profile/server/contract_analytics.h"

#include "gamedata/gd_info.h"
#include "gamedata/quests_info.h"
#include "profile/server/analytic_helper.h"
#include "profile/store/profile_common.h"

namespace Korvane::Profile::Controllers {

namespace Model = Integrations::PulsegridDataModel;

// Turns the six contract slots of a pack into the rows that one analytics event carries. Each
// filled slot becomes a fresh row in slot order; the event kind decides which rows are flagged as
// current, and the design data supplies the target counts. The packs are only read.
Model::List<Model::Contract::Contract> ContractList(const Store::QuestsStore::ContractsPackData& pack,
                                                    Lumora::Guid eventKey, EContractEvent event,
                                                    const Store::QuestsStore::ContractsPackData* before,
                                                    std::int32_t deliveredSlot) {
  const GDI::Quests::QuestsInfo* quests = Store::CurrentInfo().Quests();
  std::vector<Model::Contract::Contract> list;
  for (std::int32_t slot = 0; slot < 6; ++slot) {
    const Store::QuestsStore::QuestData& contract = pack.Items[slot];
    const GDI::Quests::EBattleCondition condition = contract.Condition();
    if (condition == GDI::Quests::EBattleCondition::None) continue;
    const bool done = contract.IsDoneWaitClaim();
    Model::Contract::Contract row;
    row.EventKey = eventKey;
    row.ContractKey = contract.Guid();
    row.ConditionKey = contract.Guid();
    switch (event) {
      case EContractEvent::Battle:
        // Only a contract that became done between the two packs is current. Without an earlier
        // pack, every done contract counts as newly done.
        row.Current = done && !(before != nullptr && before->Items[slot].IsDoneWaitClaim());
        row.ConditionStatus = done ? "Done" : "Todo";
        break;
      case EContractEvent::Delivered:
        // The default deliveredSlot of -1 matches no slot, so no row is then current.
        row.Current = slot == deliveredSlot;
        break;
      case EContractEvent::Reset:
        row.Current = false;
        break;
    }
    // The category depends on position alone: slots 0 to 2 are Regular, 3 to 5 are Mission.
    row.Category = slot >= 3 ? "Mission" : "Regular";
    row.ConditionName = Lobby::Core::AnalyticHelper::EnumName(condition);
    row.ConditionCompleteCount = contract.GetCounterByCondition(condition);
    // Without quest data the row is still listed, with a total of 0.
    row.ConditionTotalCount = quests != nullptr ? quests->GetCondition(contract.Uid()).CompleteCount : 0;
    row.Complexity = Lobby::Core::AnalyticHelper::EnumName(contract.Complexity());
    row.Status = done ? "Completed" : "Active";
    list.push_back(std::move(row));
  }
  return list;
}

}  // namespace Korvane::Profile::Controllers
