// The contracts screen (the six contract cards of one location group, the group switcher, the reward
// line with its markers and bar, the paid reset and the weekly countdown) and the daily tasks screen.
// Every change is a profile-API request; the screens rebind after each answer. One request per action is
// in flight at a time, so a second tap never sends a second claim or paid reset. Windows of the lobby
// window manager; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/quests_info.h"
#include "platform/task.h"
#include "profile/store/quests_store.h"
#include "uikit/binding/collection.h"
#include "uikit/widgets/ui_manager.h"

namespace Lumora::Binding {
class BindableDataStore;
}

namespace Korvane::View::UI {

class ChoosePopupView;
class Lobby;

class ContractsWindow final : public Lumora::UI::UIWindow {
 public:
  using EQuestGroup = GDI::Quests::EQuestGroup;
  using ContractsPackData = Profile::Store::QuestsStore::ContractsPackData;
  using QuestData = Profile::Store::QuestsStore::QuestData;
  // 255 as the group of Open: keep the group shown last.
  static constexpr std::uint8_t KeepGroup = 255;

  struct QuestDataWrapper {
    QuestData Data;
  };

  // [SECTION] Set in the scene
  Platform::ObjectRef<ChoosePopupView> _resetQuestsPopup;
  Platform::ObjectRef<Platform::Transform> _specialContractsContainer;  // with a horizontal layout group
  Platform::ObjectRef<Lumora::Binding::BindableDataStore> _specialContractsDayPrefab;

  Lobby* LobbyManager();

  // [SECTION] Bound members
  bool ShowGlobalMapOnBack() const;
  std::string ContractsPackName() const;
  Lumora::Binding::Collection Contracts();
  std::int32_t ResetContractsCurrency() const;
  std::int32_t ResetContractsValue() const;
  bool IsTimeToResetInDays() const;
  std::string TimeToResetQuests() const;
  float RewardLineProgress() const;
  std::string PointsToNextReward() const;
  bool ShowButtonsPrevNext() const;
  bool IsGroupLocked(std::int32_t group) const;
  bool IsSelectedGroup(std::int32_t group) const { return group == static_cast<std::int32_t>(_group); }
  std::string PriceReset(const std::string& t) const;

  // [SECTION] Operations
  void Open(std::uint8_t group, Lumora::UI::UIManager::EOpenType openType);
  void SelectContractsPack(std::int32_t group);
  void NextContractsPack();
  void PrevContractsPack();
  void ResetContracts();
  void ContractsClaim(std::uint8_t index);
  void ClaimLineReward(std::int32_t index);
  void OpenRewardInfo(std::int32_t index);
  std::uint16_t GetNextRewardScore() const;
  void RewardLineItemSetup(Lumora::Binding::BindableDataStore& marker, std::int32_t index);

  // Marker states: 0 locked, 1 the next to reach, 2 reached and waiting, 3 claimed.
  static std::int32_t MarkerState(const ContractsPackData& data,
                                  const std::vector<GDI::Quests::QuestsInfo::RewardLineItem>& line,
                                  std::size_t index);
  static float LineProgress(std::uint16_t score,
                            const std::vector<GDI::Quests::QuestsInfo::RewardLineItem>& line);
  static std::uint16_t NextRewardScore(std::uint16_t score,
                                       const std::vector<GDI::Quests::QuestsInfo::RewardLineItem>& line);
  // "{0}" days when at least one whole day, else "{0:00}:{1:00}" hours and minutes; negatives are 0.
  static std::string FormatResetTime(std::int64_t secondsLeft);
  // The smallest level lock of the multiplayer matches on the group's map; 0 without one.
  static std::int32_t GroupLevelLock(std::uint8_t group);

  EQuestGroup Group() const { return _group; }
  const ContractsPackData& Data() const { return _data; }
  bool ResetInFlight() const { return _resetInFlight; }

  void MakeBindReadyAndRebindAll() override;
  void Show(bool fromHistory) override;
  void Hide(bool toHistory) override;

  static void Describe(Platform::ClassBuilder<ContractsWindow>& c);

 protected:
  void Update() override;

 private:
  void ReloadData();
  void ShowGroup(EQuestGroup group);
  void Step(int direction);
  void ConfirmReset();
  Platform::Task<void> ResetAsync(EQuestGroup group);
  Platform::Task<void> ClaimAsync(EQuestGroup group, std::uint8_t index);
  Platform::Task<void> ClaimLineAsync(EQuestGroup group, std::uint8_t index);
  const std::vector<GDI::Quests::QuestsInfo::RewardLineItem>& RewardLine() const;
  void LayoutMarkers(std::size_t count);

  EQuestGroup _group = EQuestGroup::Cuba;
  ContractsPackData _data;
  bool _isOnline = false;
  bool _resetInFlight = false;
  std::uint8_t _claimsInFlight = 0;       // bit i: slot i's claim is on its way
  std::uint16_t _lineClaimsInFlight = 0;  // bit i: marker i's claim is on its way
};

class TasksWindow final : public Lumora::UI::SimpleOpenUIWindow {
 public:
  Platform::ObjectRef<Platform::Transform> _recordsContainer;
  Platform::ObjectRef<Lumora::Binding::BindableDataStore> _recordPrefab;

  std::string ResetTimeLeft() const;
  // The span to the next local 04:00 from a local time of day (seconds since local midnight), as
  // "HH:mm:ss".
  static std::string FormatResetTimeLeft(std::int64_t localSecondsOfDay);

  void Show(bool fromHistory) override;
  static void Describe(Platform::ClassBuilder<TasksWindow>& c);

 private:
  void SetupRow(Lumora::Binding::BindableDataStore& row, const GDI::Quests::QuestsInfo::LockedTask& task);
  std::int32_t _index = 0;
};

}  // namespace Korvane::View::UI
