// Both halves of the host-to-client direction of the battle protocol: each IBattleClientApi call becomes
// one message addressed to a battle session (ApiData); each received message becomes the same call on the
// receiver with every player id in the client's space. Every count and id from the wire is checked before
// anything is read into the reused scratch lists; a bad one drops the message whole (FormatException to
// the caller). No allocation per message after warm-up on either side. Main thread only; not reentrant.
#pragma once

#include <array>
#include <vector>

#include "battle/world/battle_api.h"
#include "battle/world/battle_api_transcoder.h"
#include "messaging/transcoder.h"

namespace Korvane::Battle::Api {

template <class TSerializer>
class BattleClientApiTranscoder final : public Lumora::AsyncApi::ATranscoder<TSerializer, IBattleClientApi>,
                                        public IBattleClientApi {
  using Base = Lumora::AsyncApi::ATranscoder<TSerializer, IBattleClientApi>;

 public:
  static constexpr int MaxPlayers = 16;
  static constexpr int MaxMobs = 16;
  static constexpr int MaxTargets = 20;

  explicit BattleClientApiTranscoder(IBattleClientApi* receiver);
  BattleClientApiTranscoder(Lumora::AsyncApi::ISender* sender, IBattleClientApi* receiver);

  // [SECTION] IBattleClientApi (host side: encoding)
  void StatusMessage(EBattleApiMessage msg, EMessageStatus status) override;
  void Welcome(std::uint32_t matchSession, std::uint16_t serverSession, std::uint8_t myId,
               const Lumora::Guid& battleKey, std::uint8_t level, std::uint8_t tier,
               const GameModes::BattleMatchSetting& matchSetting, glm::vec3 wind,
               std::span<const NetPlayerData> allPlayers) override;
  void MobDeathEvent(const Entities::MobDeathEvent& deathEvent, std::uint16_t sender) override;
  void TakeRewards(std::span<const std::uint8_t> serializedRewards, std::uint16_t playerId,
                   std::uint16_t sender) override;
  void TakeResults(const Common::Core::BattleResults& stats, std::uint16_t sender,
                   std::optional<std::string_view> battleKey) override;
  void TakeKillStreaks(PlayerId player, Lumora::Utils::Int16Flags killStreaks, std::uint16_t bodyScore,
                       std::uint8_t killSeries, std::uint16_t sender) override;
  void TakeContractCounters(PlayerId player, const ContractCounters& counters, std::uint16_t sender) override;
  void TakeEventCounters(PlayerId player, const EventCounters& counters, std::uint16_t sender) override;
  void SyncPlayer(const NetPlayerData& player, std::uint16_t sender) override;
  void PingInfo() override;
  void SyncMobs(std::span<const NetMobData> mobs, float time, std::uint16_t sender) override;
  void SyncTargets(std::span<const NetTargetData> targets, float time, std::uint16_t sender) override;
  void SyncGameMode(const NetGameModeData& mode, std::uint16_t sender) override;
  void SyncShot(const NetShotData& shot, float time, std::uint16_t sender) override;
  void InputNetLatencySync(PlayerId playerId, float realTimeOfInput, std::uint16_t sender) override;
  void Log(const InlineText62& playerDataName, std::uint8_t level, std::uint8_t totalKills,
           std::uint8_t totalDeaths, std::uint16_t totalShoots, std::uint16_t totalHits,
           std::uint16_t totalHeadShots, std::span<const BotLog> logs, std::uint16_t sender) override;

  // [SECTION] Host sync straight from the pawn records
  // SyncMobs of the records NetMobData::Gather builds of these pawns, the same bytes, with the wire records
  // written straight from the pawns where the wide forms serve them: the records in between cost the host
  // more than the write. scratch holds count records for the pawns the wide forms leave.
  void SyncMobsFromRecords(const Entities::MobData* const* mobs, const Movement::MoveData* const* moves,
                           std::size_t count, NetMobData* scratch, float time, std::uint16_t sender);
  // SyncGameMode of NetGameModeData(mode), the same bytes, written from the session's record as it stands.
  void SyncGameModeFromRecord(const GameModes::GameModeData& mode, std::uint16_t sender);

 protected:
  void ReadMessage(Lumora::AsyncApi::MessageHeader header) override;

 private:
  void Finish(EBattleClientApiMessage id, Lumora::AsyncApi::EChannel channel, std::int32_t apiData);
  // An unreliable per-frame message: StartMessage, fields(cursor) and Finish, with the body ended on the
  // field cursor (its size then known in registers, constant for a body of fixed layout).
  template <class F>
  void WriteAndPostSync(EBattleClientApiMessage id, std::uint16_t sender, F&& fields);
  void ReadLog();
  void ReadSyncMobs();
  void ReadSyncGameMode();
  void ReadOtherMessage(EBattleClientApiMessage id);

  MessageMetricNames _sendNames{"SendMsgSize"};
  // Client-side scratch, reserved once.
  std::vector<NetPlayerData> _players;
  std::array<NetMobData, MaxMobs> _mobs{};
  NetGameModeData _mode;
  std::vector<NetTargetData> _targets;
  std::vector<BotLog> _logs;
  std::vector<std::uint16_t> _shotIndexes;
  std::vector<std::uint8_t> _shotCounts;
};

}  // namespace Korvane::Battle::Api
