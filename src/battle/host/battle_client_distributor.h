// The client's receiver of host messages: one-shot status callbacks per request, state messages forwarded
// to the local session system of the current battle world, and the local player's results and rewards
// kept for the end-of-battle screens. One per process; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/world/battle_api.h"
#include "core/battle_results.h"
#include "framework/event.h"

namespace Korvane::Battle {

// What the distributor forwards to: the client world's state application (the client state system
// implements it and the client world root exposes it).
class ILocalSessionSystem {
 public:
  virtual ~ILocalSessionSystem() = default;
  virtual void Welcome(std::uint32_t matchSession, std::uint16_t serverSession, const Lumora::Guid& battleKey,
                       std::uint8_t level, std::uint8_t tier,
                       const GameModes::BattleMatchSetting& matchSetting, glm::vec3 wind, std::uint8_t myId,
                       std::span<const Api::NetPlayerData> allPlayers) = 0;
  virtual void SyncMobDeathEvent(const Entities::MobDeathEvent& deathEvent, std::uint16_t sender) = 0;
  virtual void TakeKillStreaks(PlayerId player, Lumora::Utils::Int16Flags killStreaks,
                               std::uint16_t bodyScore, std::uint8_t killSeries, std::uint16_t sender) = 0;
  virtual void TakeContractCounters(PlayerId player, const Api::ContractCounters& counters,
                                    std::uint16_t sender) = 0;
  virtual void TakeEventCounters(PlayerId player, const Api::EventCounters& counters,
                                 std::uint16_t sender) = 0;
  virtual void SyncPlayer(const Api::NetPlayerData& player) = 0;
  virtual void SyncMobs(std::span<const Api::NetMobData> mobs, float time) = 0;
  virtual void SyncTargets(std::span<const Api::NetTargetData> targets, float time) = 0;
  virtual void SyncGameMode(const Api::NetGameModeData& mode) = 0;
  virtual void SyncShot(const Api::NetShotData& shot, float time) = 0;
  virtual void SyncInputNetLatency(PlayerId player, float timeOfInput, std::uint16_t sender) = 0;
};

class BattleClientDistributor final : public Api::IBattleClientApi {
 public:
  using StatusCallback = std::function<void(Api::EMessageStatus)>;
  // The running bot-log text keeps its last this many bytes.
  static constexpr std::size_t MaxLogTextBytes = 64 * 1024;

  BattleClientDistributor();

  Lumora::Event<const Common::Core::BattleResults&> TakeResultsAction;
  // The state system to forward to; set by the client world root while a battle runs (borrowed).
  std::function<ILocalSessionSystem*()> LocalSessionSystem;
  // Quits the battle (the client world root's HardQuit).
  std::function<void()> QuitBattle;

  bool SubscribeOnce(Api::EBattleApiMessage message, StatusCallback callback, bool overrideExisting);
  // Also drops waiting callbacks: one captured by a screen of the previous battle must not run against it,
  // and one whose status never came would refuse every later subscription for its id.
  void ClearResults();
  std::optional<Common::Core::BattleResults> BattleResults() const { return _battleResults; }
  const std::optional<std::vector<std::uint8_t>>& BattleRewards() const { return _battleRewards; }
  const std::string& TotalLogText() const { return _totalLogString; }

  // [SECTION] IBattleClientApi
  void StatusMessage(Api::EBattleApiMessage msg, Api::EMessageStatus status) override;
  void Welcome(std::uint32_t matchSession, std::uint16_t serverSession, std::uint8_t myId,
               const Lumora::Guid& battleKey, std::uint8_t level, std::uint8_t tier,
               const GameModes::BattleMatchSetting& matchSetting, glm::vec3 wind,
               std::span<const Api::NetPlayerData> allPlayers) override;
  void MobDeathEvent(const Entities::MobDeathEvent& deathEvent, std::uint16_t sender) override;
  void TakeRewards(std::span<const std::uint8_t> serializedRewards, std::uint16_t playerId,
                   std::uint16_t sender) override;
  void TakeResults(const Common::Core::BattleResults& stats, std::uint16_t sender,
                   std::optional<std::string_view> battleKey) override;
  void TakeKillStreaks(PlayerId player, Lumora::Utils::Int16Flags killStreaks, std::uint16_t bodyScore,
                       std::uint8_t killSeries, std::uint16_t sender) override;
  void TakeContractCounters(PlayerId player, const Api::ContractCounters& counters,
                            std::uint16_t sender) override;
  void TakeEventCounters(PlayerId player, const Api::EventCounters& counters, std::uint16_t sender) override;
  void SyncPlayer(const Api::NetPlayerData& player, std::uint16_t sender) override;
  void PingInfo() override;
  void SyncMobs(std::span<const Api::NetMobData> mobs, float time, std::uint16_t sender) override;
  void SyncTargets(std::span<const Api::NetTargetData> targets, float time, std::uint16_t sender) override;
  void SyncGameMode(const Api::NetGameModeData& mode, std::uint16_t sender) override;
  void SyncShot(const Api::NetShotData& shot, float time, std::uint16_t sender) override;
  void InputNetLatencySync(PlayerId playerId, float realTimeOfInput, std::uint16_t sender) override;
  void Log(const InlineText62& name, std::uint8_t level, std::uint8_t totalKills, std::uint8_t totalDeaths,
           std::uint16_t totalShoots, std::uint16_t totalHits, std::uint16_t totalHeadShots,
           std::span<const Api::BotLog> logs, std::uint16_t sender) override;

 private:
  ILocalSessionSystem* Local() const { return LocalSessionSystem ? LocalSessionSystem() : nullptr; }
  bool IsForThisClient(std::uint16_t sender) const;

  std::unordered_map<std::uint8_t, StatusCallback> _callbacks;
  std::optional<std::uint8_t> _myPlayerId;
  float _lastLogReceiveTime = -1e9f;
  std::string _totalLogString;
  std::string _entry;  // reused for every bot-log entry
  std::optional<std::vector<std::uint8_t>> _battleRewards;
  std::optional<Common::Core::BattleResults> _battleResults;
};

}  // namespace Korvane::Battle
