// Contracts and daily tasks of the design data (the settings object QuestsInfo) and the battle-condition
// vocabulary shared by contracts, match rewards and the battle's counters. Read-only after loading; the
// condition draw uses the shared random source. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/entity_type.h"
#include "gamedata/loot_info.h"
#include "gamedata/price.h"
#include "platform/type_catalogue.h"

namespace Korvane::GDI::Quests {

// Its number also forms the default localisation key; 27, 31 and 32 have no member.
enum class EBattleCondition : std::uint8_t {
  None = 0,
  Kill_BySniperRifles = 1,
  Kill_InHead = 2,
  Kill_InCover = 3,
  MVP = 4,
  MVP_WinningTeam = 5,
  Winning = 6,
  Winning_Serie = 7,
  Win_BattleDeathMatch = 8,
  Win_BattleTeamDeathMatch = 9,
  Win_EasyCompl = 10,
  Win_MiddleCompl = 11,
  Win_HardCompl = 12,
  KS_Help = 13,
  KS_ClearKill = 14,
  KS_Liquidation = 15,
  KS_Revenge = 16,
  KS_Assist = 17,
  KS_Kill2 = 18,
  KS_Kill3 = 19,
  KS_Kill5 = 20,
  UseHoldBreath = 21,
  UseBattleRage = 22,
  UseConcentration = 23,
  UseKillerShot = 24,
  UseChameleon = 25,
  UseMedkit = 26,
  UsePiercingBullets = 28,
  ChangePosition = 29,
  HeadHit = 30,
  DieLessThreeTimes_HardMode = 33,
  DieLessThreeTimes_NormalMode = 34,
  DieLessThreeTimes_EasyMode = 35,
  Kill2_WithoutChangePosition = 36,
  Kill3_WithoutChangePosition = 37,
  Kill5_WithoutChangePosition = 38,
  Kill6_WithoutChangePosition = 39,
  Kill7_WithoutChangePosition = 40,
  Kill8_WithoutChangePosition = 41,
  KillEnemyWhenTheyRun = 42,
  Kill2_With30SecondPeriod = 43,
  Kill3_With45SecondPeriod = 44,
  Kill5_With60SecondPeriod = 45,
  Kill2_InFirstMinuteOfMatch = 46,
  Kill3_InFirstMinuteOfMatch = 47,
  Kill5_InFirstMinuteOfMatch = 48,
  Kill3_WithoutReload = 49,
  Kill4_WithoutReload = 50,
  Kill5_WithoutReload = 51,
  Kill_WithoutScopeAim = 52,
  Take3LiquidationSeriesPerLife = 53,
  Take4LiquidationSeriesOfMatch = 54,
  Take5LiquidationSeriesOfMatch = 55,
  EarnBattleScore = 56,
  Win_BattleLastStand = 57,
  Win_BattleDuel = 58,
  Play_MapCuba = 59,
  Play_MapHotel = 60,
  Play_MapAirport = 61,
  Win_BattleLastStandIn4Minutes = 62
};

// The map locations; the map of group g is 0x8001 + g.
enum class EQuestGroup : std::uint8_t { Cuba = 0, Hotel = 1, Airport = 2 };
enum class EQuestComplexity : std::uint8_t { Easy = 0, Middle = 1, Hard = 2 };
enum class ETaskCondition : std::uint8_t {
  GetBoxInShop = 0,
  BuyInShop = 1,
  PlayAnyBattle = 2,
  PlayRegularEvent = 3,
  PlaySpecialEvent = 4,
  PlayMultiplayer = 5,
  UpgradeWeapon = 6,
  UpgradeWeaponPart = 7
};

namespace EBattleConditionExt {
std::string GetLocalisationKey(EBattleCondition condition);  // "Common/BattleCondition_{number}"
constexpr int GetCount() {
  return 59;
}
}  // namespace EBattleConditionExt

namespace EQuestGroupExtensions {
EntityType GetMapId(EQuestGroup group);  // None for other values
std::string GetLocalizationKey(EQuestGroup group);
}  // namespace EQuestGroupExtensions

class QuestsInfo : public Platform::ScriptableObject {
 public:
  // Uids of conditions are 1 … 65279; the profile marks cooldown entries with 65280 and above.
  static constexpr std::uint16_t MaxConditionUid = 65279;

  struct QuestCondition {
    std::uint16_t Uid = 0;  // identity across all packs; repaired by OnValidate
    std::uint8_t LevelLock = 0;
    EBattleCondition Condition = EBattleCondition::None;
    std::uint16_t CompleteCount = 0;  // count that completes the contract
    std::uint16_t RewardScore = 0;    // contract score the completed contract adds to the pack
    EQuestComplexity Complexity = EQuestComplexity::Easy;
    std::string _localizationKey;  // empty: the condition's default key
    bool Disabled = false;         // never drawn

    std::string LocalizationKey() const;

    static void Describe(Platform::ClassBuilder<QuestCondition>& c);
  };

  struct RewardLineItem {
    std::uint16_t QuestScore = 0;  // pack score at which the step pays
    Loot::LootItem Reward;

    static void Describe(Platform::ClassBuilder<RewardLineItem>& c);
  };

  struct ContractsPack {
    static constexpr int MinRewardSteps = 1;
    static constexpr int MaxRewardSteps = 10;

    std::vector<RewardLineItem> _rewardLine;  // rising score order
    std::vector<QuestCondition> _conditions;

    const std::vector<RewardLineItem>& RewardLine() const { return _rewardLine; }
    const std::vector<QuestCondition>& Conditions() const { return _conditions; }
    std::size_t RewardLineLength() const { return _rewardLine.size(); }
    // QuestScore of the last step; 0 for an empty line.
    std::uint16_t RewardLineMaxScore() const {
      return _rewardLine.empty() ? 0 : _rewardLine.back().QuestScore;
    }
    // The first condition with the uid, or a zeroed condition.
    QuestCondition GetCondition(std::uint16_t uid) const;
    // Authoring: the reward line is resized into 1 … 10 steps.
    void OnValidate();

    static void Describe(Platform::ClassBuilder<ContractsPack>& c);
  };

  // One daily task; the profile indexes the list by the condition number.
  struct LockedTask {
    ETaskCondition Condition = ETaskCondition::GetBoxInShop;
    std::uint8_t Count = 0;  // progress that completes it
    std::uint8_t LevelLock = 0;

    static void Describe(Platform::ClassBuilder<LockedTask>& c);
  };

  std::int32_t _enableOnMatchCount = 3;
  std::int32_t _enableOnLevel = 3;
  std::uint8_t _taskCountForListReward = 6;
  Loot::LootItem _taskConditionReward;
  Loot::LootItem _taskDailyReward;
  std::vector<LockedTask> _taskList;
  Loot::LootItem _contractsEasyLoot;
  Loot::LootItem _contractsMiddleLoot;
  Loot::LootItem _contractsHardLoot;
  Loot::Price _contractsResetPrice;
  std::int32_t _contractsResetEasyHours = 2;  // hours a slot waits after a claim or reset, by complexity
  std::int32_t _contractsResetMidHours = 4;
  std::int32_t _contractsResetHardHours = 6;
  std::uint16_t _minPackConditionUid = 0;  // next free uid for repairs
  ContractsPack _contractsEasyCuba;        // Cuba, and the common pack
  ContractsPack _contractsMidHotel;
  ContractsPack _contractsHardAirport;
  ContractsPack _contractsPlaza;  // read by no operation

  const Loot::Price& ContractsResetPrice() const { return _contractsResetPrice; }
  std::int32_t ContractsResetEasyHours() const { return _contractsResetEasyHours; }
  std::int32_t ContractsResetMidHours() const { return _contractsResetMidHours; }
  std::int32_t ContractsResetHardHours() const { return _contractsResetHardHours; }
  const std::vector<LockedTask>& TaskList() const { return _taskList; }
  std::uint8_t TaskCountForListReward() const { return _taskCountForListReward; }
  const Loot::LootItem& TaskConditionReward() const { return _taskConditionReward; }
  const Loot::LootItem& TaskDailyReward() const { return _taskDailyReward; }

  bool CheckQuestsEnable(std::uint32_t matchesPlayed, std::int32_t playerLevel) const;
  // Throws Lumora::ArgumentOutOfRangeException naming "complexity" for other values.
  const Loot::LootItem& GetRewardByComplexity(EQuestComplexity complexity) const;
  // With a common-pack feature toggle on, the Cuba pack for every group; otherwise the group's pack, and
  // Lumora::ArgumentOutOfRangeException naming "group" for other values.
  const ContractsPack& GetContractPack(EQuestGroup group) const;
  // A uniformly drawn enabled condition of the complexity from the group's pack. A pack without one
  // throws Lumora::InvalidOperationException (a plain redraw loop would never end).
  std::uint16_t GetRandomConditionUid(EQuestGroup group, EQuestComplexity complexity) const;
  // Searched in the Cuba, Hotel and Airport packs; a zeroed condition when none has the uid.
  QuestCondition GetCondition(std::uint16_t uid) const;

  // Authoring: distinct non-zero uids over the three location packs (see the .cpp).
  void OnValidate();

  struct Internal {
    // Authoring import; the current layout has none, so it only logs.
    static void FillRawData(QuestsInfo& info, const std::vector<std::vector<std::string>>& table);
  };

  static void Describe(Platform::ClassBuilder<QuestsInfo>& c);
};

// Registers the enumerations of this file in the enumeration catalogue (idempotent).
void RegisterQuestEnums();

}  // namespace Korvane::GDI::Quests
