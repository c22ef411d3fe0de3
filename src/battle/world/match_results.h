// Turns a player's battle into their results and reward when the battle ends for them (finish or leave),
// stores the results with the profile side through the battle profile API, and sends the results and the
// profile side's serialized rewards to the player's client. One per battle world; main thread only; the
// stores continue on the frame loop.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "battle/world/battle_api.h"
#include "battle/world/player_data.h"
#include "core/battle_results.h"
#include "platform/task.h"
#include "telemetry/analytics/pulsegrid_records_progression.h"

namespace Korvane::GDI::Matches {
class MatchInfo;
}

namespace Korvane::Battle {

using Common::Core::BattleResults;
using EWinState = Common::Core::BattleResults::EWinState;

// The profile side of a battle: applies a player's results and answers with the serialized rewards,
// which the host hands to the client unchanged. Installed from above (the in-process profile or the
// profile server's client).
class IBattleProfileApi {
 public:
  virtual ~IBattleProfileApi() = default;
  virtual Platform::Task<std::vector<std::uint8_t>> ApplyResultsAsync(std::uint64_t uid,
                                                                      const BattleResults& results) = 0;
};

// A player's battle counters into a results record: kills, deaths, best series, shots, hits, head shots,
// quest conditions and match counters.
void FillPlayerCounters(BattleResults& results, const PlayerData& player);

class MatchResultManager {
 public:
  // A store that has not answered within this many real seconds counts as failed, so its session ends.
  static constexpr double StoreTimeoutSeconds = 30.0;

  struct MatchResult {
    BattleResults Score;
    PlayerData Player;
    Platform::Task<std::vector<std::uint8_t>> StoreTask;
    double StartedAt = 0;  // real seconds
  };

  class MatchResults {
   public:
    MatchResults() { _results.reserve(16); }
    const std::vector<MatchResult>& Results() const { return _results; }

   private:
    friend class MatchResultManager;
    std::vector<MatchResult> _results;
    std::optional<std::int64_t> _completeDelay;  // UTC ms
  };

  MatchResultManager() = default;
  MatchResultManager(const MatchResultManager&) = delete;
  MatchResultManager& operator=(const MatchResultManager&) = delete;

  // Borrowed; none fails every store of a real player (logged), so the session still ends.
  void SetProfileApi(IBattleProfileApi* api) { _profileApi = api; }

  Platform::Task<void> StoreFinishedPlayer(Platform::EntityManager& manager, Platform::Entity player,
                                           Platform::Entity session, GameModes::GameModeData& record,
                                           Api::IBattleClientApi& clientApi);
  Platform::Task<void> StoreLeaverPlayer(Platform::EntityManager& manager, Platform::Entity player,
                                         Platform::Entity session, GameModes::GameModeData& record,
                                         Api::IBattleClientApi& clientApi);

  BattleResults GetBattleResults(const GameModes::GameModeData& record, PlayerData& player);
  static void CalculateMatchRewards(BattleResults& results, GDI::EntityType matchId, std::uint8_t level,
                                    std::uint8_t rank, GDI::EGameMode mode, GDI::EShootingLine red,
                                    GDI::EShootingLine blue);
  // Clamped into 0 … 65535.
  static std::uint16_t CalculateFinalBattleScore(const GDI::Matches::MatchInfo& match,
                                                 GDI::EShootingLine lines, EWinState winState,
                                                 std::uint16_t battleScore, std::uint8_t place,
                                                 std::uint8_t level);

  // [SECTION] Analytics (sent through the analytics facade; a failure is logged and never reaches the
  // caller, so a report can never fail a store)

  // Per real player, when the session's match names a map.
  void AnalyticsBattleFinish(std::uint64_t uid, const GameModes::GameModeData& record,
                             const PlayerData& player, const BattleResults& results, EWinState winState,
                             std::string_view finishStatus);
  // Once per session from the game modes' ending, over the session's stored results.
  void AnalyticsBattleStats(const GameModes::GameModeData& record, const std::vector<MatchResult>& results);
  // version, or the application's own when empty; the loaded design data's version.
  static Integrations::PulsegridDataModel::Common::ApplicationSection GetApplicationSection(
      std::string_view version);
  // player: none for the session as a whole (game time 0).
  static Integrations::PulsegridDataModel::Common::GameModeStruct AnalyticsGetGameMode(
      const GameModes::GameModeData& record, const PlayerData* player);
  static Integrations::PulsegridDataModel::List<Integrations::PulsegridDataModel::Lootbox::Reward>
  AnalyticsGetRewards(const BattleResults& results, const PlayerData& player, const Lumora::Guid& battleKey,
                      const Lumora::Guid& eventKey);

  Platform::Task<std::vector<std::uint8_t>> AddResult(const GameModes::GameModeData& record,
                                                      const BattleResults& results, const PlayerData& player);
  const std::vector<MatchResult>* GetMatchResults(const GameModes::GameModeData& record) const;
  bool IsAllStoreCompleted(const GameModes::GameModeData& record);
  void ClearMatchResults(const GameModes::GameModeData& record);

 private:
  Platform::Task<std::vector<std::uint8_t>> ApplyBattleResults(std::uint64_t uid,
                                                               const BattleResults& results);
  Platform::Task<void> StoreAsync(Platform::EntityManager* manager, Platform::Entity player,
                                  Platform::Entity session, BattleResults results,
                                  Api::IBattleClientApi* clientApi, bool finisher);

  std::map<std::uint16_t, MatchResults> _matchResultStoreTask;
  IBattleProfileApi* _profileApi = nullptr;
};

}  // namespace Korvane::Battle
