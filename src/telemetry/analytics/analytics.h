// The Analytics facade's event side: the nested groups of the class declared in integrations/analytics_ids.h
// and the operations defined here. Every operation that builds or sends an event catches any failure,
// writes it to the engine's console log and returns normally: no caller ever sees analytics fail. Main
// thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gamedata/entity_type.h"
#include "gamedata/price.h"
#include "gamedata/quests_info.h"
#include "telemetry/analytics/fps_collector.h"
#include "telemetry/analytics/game_data_provider.h"
#include "telemetry/analytics/pulsegrid_records_progression.h"
#include "integrations/analytics_ids.h"

namespace Korvane::Integrations {

struct Analytics::UI {
  UI() = delete;
  // action_ui_places, after one screen visit of the engine's analytics service.
  static void WindowOpen(std::string_view screenName);
  // lobby, with the login flag true on the first call of the process.
  static void Lobby();
  // Does nothing.
  static void Action(std::string_view buttonName);
};

struct Analytics::FPS {
  FPS() = delete;
  enum class FPSState : std::int32_t { None = 0, Battle = 1, Lobby = 2 };
  enum class FPSCollector : std::int32_t { Main = 0, Scope = 1, Third = 2 };

  static bool IsActive();
  static void SwitchCollector(FPSCollector collector);
  static void SetCollectState(FPSState state, std::string_view place, std::string_view map);
  // Once per frame with the current frame rate; allocation-free in steady frames.
  static void Collect(std::int32_t fps);
  static void SendFps();

  struct Internal {
    static FPSState State();
    static FPSCollector ActiveCollector();
    static Pulsegrid::FpsCollector& Collector(FPSCollector which);
    static void ResetForTests();
  };
};

// The quest conditions of one contract, kept in the preferences between its events as JSON with the six
// keys in this order and the enumerations as integers.
struct AnalyticsQuestData {
  using Condition = GDI::Quests::EBattleCondition;
  using Complexity = GDI::Quests::EQuestComplexity;
  Condition Condition1 = Condition::None;
  Condition Condition2 = Condition::None;
  Condition Condition3 = Condition::None;
  Complexity Complexity1 = Complexity::Easy;
  Complexity Complexity2 = Complexity::Easy;
  Complexity Complexity3 = Complexity::Easy;

  std::string ToJson() const;
  // What parses: a key that is missing, not a number or out of the byte range reads as None (Easy), and a
  // text that is no JSON object reads as all None.
  static AnalyticsQuestData FromJson(std::string_view text);
  // One entry per condition that is not None, in order.
  PulsegridDataModel::List<PulsegridDataModel::Contract::QuestParams> QuestParameters() const;
};

struct Analytics::Contract {
  Contract() = delete;
  using Group = GDI::Quests::EQuestGroup;
  static void Step(GDI::Quests::EBattleCondition step, Group group, std::uint8_t index);
  static void Stop(const PulsegridDataModel::List<PulsegridDataModel::Contract::RewardStruct>& reward,
                   Group group, std::uint8_t index);
  // The app key, version and design-data version are accepted and not used (the reporting process's own
  // Tech and Application sections go out).
  static void ConditionCompleted(PulsegridDataModel::ContractConditionCompletedPackage data,
                                 Lumora::Guid appKey, std::string_view appVersion, std::uint16_t gdVersion);
  static void Delivered(PulsegridDataModel::ContractDeliveredPackage data, Lumora::Guid appKey,
                        std::string_view appVersion, std::uint16_t gdVersion);
  // Sends nothing.
  static void Reset(const PulsegridDataModel::ContractsResetPackage& data, Lumora::Guid appKey,
                    std::string_view appVersion, std::uint16_t gdVersion);
};

struct Analytics::Lootbox {
  Lootbox() = delete;
  static void Receive(PulsegridDataModel::LootboxReceivePackage data, Lumora::Guid lootboxKey,
                      std::string_view appVersion, std::uint16_t gdVersion);
  static void Open(PulsegridDataModel::LootboxOpenPackage data, Lumora::Guid appKey,
                   std::string_view appVersion, std::uint16_t gdVersion);
  // Send nothing.
  static void BuySlot(const PulsegridDataModel::LootboxBuySlotPackage& data, Lumora::Guid appKey,
                      std::string_view appVersion, std::uint16_t gdVersion);
  static void Buy(const PulsegridDataModel::LootboxBuyPackage& data, Lumora::Guid appKey,
                  std::string_view appVersion, std::uint16_t gdVersion);
};

struct Analytics::Ingame {
  Ingame() = delete;
  using Received = PulsegridDataModel::PurchaseInGame::Received_PurchaseDetails;
  // Fills each item's PurchaseKey (one for the purchase) and ReceiveKey (one each) in place.
  static void PurchaseIngame(std::string_view purchaseId, GDI::Loot::Price price,
                             PulsegridDataModel::List<Received>& items, std::string_view battleKey);
  // The subcategory's name in the enumeration of the entity's kind; empty for kinds without one.
  static std::string GetSubcategory(GDI::EntityType entityType);

  // The one-element lists a purchase reports; the entity forms return none on failure (logged).
  struct PurchaseDetails {
    PurchaseDetails() = delete;
    static PulsegridDataModel::List<Received> GetUpgradeItem(GDI::EntityType entityType,
                                                             std::string_view partName, std::int32_t partId,
                                                             std::int32_t level, float amount);
    static PulsegridDataModel::List<Received> Get(GDI::EntityType entityType, float amount);
    static PulsegridDataModel::List<Received> Get(std::string_view item, float amount);
    static PulsegridDataModel::List<Received> BuySlot(float amount);
    static PulsegridDataModel::List<Received> ResetDailyQuests(float amount);
    static PulsegridDataModel::List<Received> ForceRespawn(float amount);
    static PulsegridDataModel::List<Received> LootBox(float amount);
    static PulsegridDataModel::List<Received> UnlockLootBox(float amount);
  };
};

// Reported by the side that hosts the battle. Each writes "[Analytics] - <Operation>...: " and the failure's
// message to the console before the guard's own line.
struct Analytics::ServerOnly {
  ServerOnly() = delete;
  // Without a client a battle start could only be dropped: logs the transport's cannot-send line for it
  // and answers true, so the caller builds nothing. BattleStart asks it first.
  static bool DropBattleStartWithoutClient();
  static void BattleStart(std::int64_t startTime, std::string_view appVersion, std::uint16_t gdVersion,
                          const PulsegridDataModel::Common::UserSection& userSection,
                          const PulsegridDataModel::Common::UserProgressSection& userProgress,
                          const PulsegridDataModel::Common::GameModeStruct& gameMode,
                          const PulsegridDataModel::Common::TechSection& techSection,
                          const PulsegridDataModel::BattleStart::IdentifiersSection& identifiers,
                          std::string_view battleKind, std::uint32_t battleNum);
  static void BattleFinish(
      std::string_view appKey, const PulsegridDataModel::Common::UserSection& userSection,
      const PulsegridDataModel::Common::GameModeStruct& gameMode,
      const PulsegridDataModel::BattleFinishPackage::IdentifiersSection& identifiers,
      const PulsegridDataModel::BattleFinish::ResourcesStruct& resources,
      const PulsegridDataModel::Common::UserProgressSection& userProgress,
      const PulsegridDataModel::BattleFinish::GameStats& stats,
      const PulsegridDataModel::BattleFinishPackage::StatisticsSection& statistics,
      const PulsegridDataModel::BattleFinishPackage::AchievementsSection& achievements,
      const PulsegridDataModel::BattleFinishPackage::OfflineRestrictionSection& offlineRest,
      const PulsegridDataModel::Common::ApplicationSection& applicationSection, std::string_view battleStatus,
      std::string_view finishStatus, std::string_view battleKind, std::uint32_t battleNum,
      std::int64_t battleStartTimeUnixMs);
  static void BattleStats(PulsegridDataModel::BattleStatsPackage stats, Lumora::Guid firstPlayerAppKey);
  static void BattleAchievements(PulsegridDataModel::BattleAchievementsPackage data,
                                 Lumora::Guid contextAnalyticsAppKey,
                                 std::string_view contextAnalyticsAppVersion,
                                 std::uint16_t contextAnalyticsGdVersion);
};

struct Analytics::User {
  User() = delete;
  static void Progress(PulsegridDataModel::UserProgressPackage data, Lumora::Guid appKey,
                       std::string_view appVersion, std::uint16_t gdVersion);
};

}  // namespace Korvane::Integrations
