// One contract card; see contract_view_model.h. Main thread only.
#include "ui/lobby/shell/contract_view_model.h"

#include "core/common_game.h"
#include "gamedata/gd_info.h"

namespace Korvane::View::UI {

void ContractViewModel::Setup(ContractsWindow* contractsWindow, const QuestData& questData,
                              GDI::Quests::EQuestGroup group, std::uint8_t index) {
  _contractsWindow = contractsWindow;
  _questData = questData;
  _contractGroup = group;
  _contractIndex = index;
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  const GDI::Quests::QuestsInfo* quests = info != nullptr ? info->Quests() : nullptr;
  _reward = quests != nullptr ? quests->GetRewardByComplexity(questData.Complexity()) : GDI::Loot::LootItem{};
  RebindAll();
}

ContractViewModel::EContractState ContractViewModel::ContractState() const {
  if (_questData.IsOnCooldown()) return EContractState::Cooldown;
  return _questData.IsDoneWaitClaim() ? EContractState::Done : EContractState::InProgress;
}

void ContractViewModel::Describe(Platform::ClassBuilder<ContractViewModel>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  c.Name("Korvane.View.UI.ContractViewModel")
      .Base<APropertyBindableBehaviour>()
      .Property("ContractState", &ContractViewModel::ContractState, bindable)
      .Property("Complexity", &ContractViewModel::Complexity, bindable)
      .Property("IsDone", &ContractViewModel::IsDone, bindable)
      .Property("LootRewardCount", &ContractViewModel::LootRewardCount, bindable);
}

}  // namespace Korvane::View::UI
