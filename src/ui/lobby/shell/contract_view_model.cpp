// One contract card; see contract_view_model.h. Main thread only.
#include "ui/lobby/shell/contract_view_model.h"

#include <algorithm>

#include "core/common_game.h"
#include "framework/string_format.h"
#include "gamedata/gd_info.h"
#include "gamedata/small_settings.h"
#include "profile/store/profile_common.h"
#include "ui/lobby/shell/contracts_window.h"
#include "ui/lobby/shell/progression_support.h"

namespace Korvane::View::UI {

// Shows one contract as a card: its condition text, progress, reward, state and cooldown. Setup
// stores the quest with its window and index, looks up the reward, fills the reward row and then
// rebinds, so the bound getters need it to have run first. The getters work out their values from
// the stored quest and the current game data when they are read. A claim goes back to the window
// by index.
void ContractViewModel::Setup(ContractsWindow* contractsWindow, const QuestData& questData,
                              GDI::Quests::EQuestGroup group, std::uint8_t index) {
  _contractsWindow = contractsWindow;
  _questData = questData;
  _contractGroup = group;
  _contractIndex = index;
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  const GDI::Quests::QuestsInfo* quests = info != nullptr ? info->Quests() : nullptr;
  // The reward follows from the quest's complexity; without game data it is a default, empty item.
  _reward = quests != nullptr ? quests->GetRewardByComplexity(questData.Complexity()) : GDI::Loot::LootItem{};
  // The row is filled before the rebinding, so the card's texts and its reward change together.
  Progression::SetupRewardRow(_rewardViewModel.Get(), _reward);
  RebindAll();
}

std::int32_t ContractViewModel::ScoreCount() const {
  return _questData.ScoreReward();
}

bool ContractViewModel::ShowLootboxXCount() const {
  return Progression::Toggles().Loot_ShowXCountOnBoxes;
}

// Returns the condition's localization key, not the finished text; it is empty when the game data
// has no quests section.
std::string ContractViewModel::DescriptionKey() const {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  const GDI::Quests::QuestsInfo* quests = info != nullptr ? info->Quests() : nullptr;
  return quests != nullptr ? quests->GetCondition(_questData.Uid()).LocalizationKey() : std::string();
}

std::string ContractViewModel::Progress() const {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  const GDI::Quests::QuestsInfo* quests = info != nullptr ? info->Quests() : nullptr;
  const std::uint16_t complete = quests != nullptr ? quests->GetCondition(_questData.Uid()).CompleteCount : 0;
  // The score is capped at the goal, so 7 of 5 shows as "5/5". Without quest data both numbers are
  // 0.
  return Lumora::StringFormat("{0}/{1}", std::min(_questData.Score(), complete), complete);
}

// Whole seconds are split into two-digit fields: 3725 seconds gives "01:02:05". Part seconds are
// dropped.
std::string ContractViewModel::FormatCooldown(std::int64_t ticksLeft) {
  // An end time already past gives negative ticks, which are raised to zero and print as
  // "00:00:00".
  const std::int64_t seconds = std::max<std::int64_t>(0, ticksLeft) / Lumora::DateTime::TicksPerSecond;
  return Lumora::StringFormat("{0:00}:{1:00}:{2:00}", (seconds / 3600) % 24, (seconds / 60) % 60,
                              seconds % 60);
}

std::string ContractViewModel::TimeToReset() const {
  // Measured against the profile's clock at the moment of reading, so the text moves on only when
  // the property is read again.
  return FormatCooldown(_questData.CooldawnEndTime().Ticks - Profile::Store::ProfileTime::UtcNow().Ticks);
}

void ContractViewModel::ClaimReward() {
  // The card pays nothing itself: the window handles the claim and finds the contract by the index
  // given to Setup, which must therefore match the window's own order. Without a window the press
  // does nothing.
  if (_contractsWindow != nullptr) _contractsWindow->ContractsClaim(_contractIndex);
}

ContractViewModel::EContractState ContractViewModel::ContractState() const {
  // Cooldown is tested first, so a quest on cooldown shows as such even if it also reports a
  // reward waiting.
  if (_questData.IsOnCooldown()) return EContractState::Cooldown;
  return _questData.IsDoneWaitClaim() ? EContractState::Done : EContractState::InProgress;
}

// The scene reaches the card by these names: properties marked Bindable are read by bindings, and
// the two Callable methods can be invoked from it.
void ContractViewModel::Describe(Platform::ClassBuilder<ContractViewModel>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  c.Name("Korvane.View.UI.ContractViewModel")
      .Base<APropertyBindableBehaviour>()
      .Field("_rewardViewModel", &ContractViewModel::_rewardViewModel)
      .Property("ScoreCount", &ContractViewModel::ScoreCount, bindable)
      .Property("ContractState", &ContractViewModel::ContractState, bindable)
      .Property("Complexity", &ContractViewModel::Complexity, bindable)
      .Property("IsDone", &ContractViewModel::IsDone, bindable)
      .Property("LootRewardCount", &ContractViewModel::LootRewardCount, bindable)
      .Property("ShowLootboxXCount", &ContractViewModel::ShowLootboxXCount, bindable)
      .Property("DescriptionKey", &ContractViewModel::DescriptionKey, bindable)
      .Property("Progress", &ContractViewModel::Progress, bindable)
      .Property("TimeToReset", &ContractViewModel::TimeToReset, bindable)
      .Property("NotificationKey", &ContractViewModel::NotificationKey, bindable)
      .Method("ClaimReward", &ContractViewModel::ClaimReward, {"Callable"})
      .Method("OpenRewardInfo", &ContractViewModel::OpenRewardInfo, {"Callable"});
}

}  // namespace Korvane::View::UI
