// One contract card: the quest of a contract slot with its state, complexity and reward. The lobby's
// contracts window fills six of them and the loading screen shows those still in progress for the map
// being loaded (without a window). A view model; main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "gamedata/loot_info.h"
#include "gamedata/quests_info.h"
#include "profile/store/quests_store.h"
#include "ui/lobby/shell/ui_notifications.h"
#include "uikit/binding/binder.h"

namespace Korvane::View::UI {

class ContractsWindow;

class ContractViewModel : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  enum class EContractState : std::int32_t { InProgress = 0, Done = 1, Cooldown = 2 };
  using QuestData = Profile::Store::QuestsStore::QuestData;

  // contractsWindow: the owning window, null on the loading screen. Stores the four values, takes the
  // reward of the quest's complexity and rebinds the card.
  void Setup(ContractsWindow* contractsWindow, const QuestData& questData, GDI::Quests::EQuestGroup group,
             std::uint8_t index);

  // [SECTION] Set in the scene
  Platform::ObjectRef<Platform::GameObject> _rewardViewModel;  // the card's reward row

  // [SECTION] Bound members
  std::int32_t ScoreCount() const;
  EContractState ContractState() const;
  // Slots 0 and 1 Easy, 2 and 3 Middle, 4 and 5 Hard.
  std::int32_t Complexity() const { return _contractIndex / 2; }
  bool IsDone() const { return _questData.IsDoneWaitClaim(); }
  std::string LootRewardCount() const { return std::to_string(_reward.Value); }
  bool ShowLootboxXCount() const;
  std::string DescriptionKey() const;
  std::string Progress() const;
  std::string TimeToReset() const;
  // The card's badge key (its group and slot), read by the card's badge binder.
  ContractNotificationKey NotificationKey() const { return {_contractGroup, _contractIndex}; }
  // "{0:hh\:mm\:ss}" of the span, whole days dropped; 0 for a span in the past.
  static std::string FormatCooldown(std::int64_t ticksLeft);

  // [SECTION] Buttons
  // The owning window's claim of this slot, not awaited; nothing on the loading screen.
  void ClaimReward();
  void OpenRewardInfo() {}

  const QuestData& Quest() const { return _questData; }
  std::uint8_t ContractIndex() const { return _contractIndex; }
  GDI::Quests::EQuestGroup ContractGroup() const { return _contractGroup; }
  ContractsWindow* Window() const { return _contractsWindow; }
  const GDI::Loot::LootItem& Reward() const { return _reward; }

  static void Describe(Platform::ClassBuilder<ContractViewModel>& c);

 private:
  ContractsWindow* _contractsWindow = nullptr;  // borrowed; outlives its cards
  QuestData _questData;
  std::uint8_t _contractIndex = 0;
  GDI::Quests::EQuestGroup _contractGroup = GDI::Quests::EQuestGroup::Cuba;
  GDI::Loot::LootItem _reward;
};

}  // namespace Korvane::View::UI
