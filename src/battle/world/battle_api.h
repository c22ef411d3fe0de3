// The battle protocol as operations: what a client asks of the host (IBattleApi) and everything the host
// tells a client (IBattleClientApi), with their one-byte message ids. Spans handed to a receiver are valid
// only during the call. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <glm/vec3.hpp>

#include "battle/world/battle_wire_records.h"
#include "battle/world/entities_world.h"
#include "core/battle_results.h"
#include "framework/config/guid.h"
#include "framework/small_types.h"
#include "gamedata/battle_match_setting.h"
#include "messaging/message_header.h"

namespace Korvane::Battle::Api {

using Lumora::AsyncApi::Core::EMessageStatus;

// [SECTION] Client to host

enum class EBattleApiMessage : std::uint8_t {
  // The numbers are the bytes sent on the wire, so host and client must agree on them; renumbering
  // one breaks the exchange between the two.
  Ping = 0,
  StartPlay = 100,
  RequestBattleEnd = 101,
  // The one request the transcoder sends on the unreliable channel; the others go out as reliable
  // messages.
  Input = 104,
  BuyMedkit = 111,
  BuyAmmo = 113,
  ForceRespawn = 114,
  ReadyRespawn = 116,
  ResultsReceived = 241,
  RunCheat = 255
};
// The enumerator's name, or null for a value outside the table.
const char* ToString(EBattleApiMessage id);

// The transcoder implements this interface to send and calls the same interface on its receiver,
// so a call on one side arrives as the same call on the other. A new operation needs an id, an
// encoder and a decoding case.
class IBattleApi {
 public:
  virtual ~IBattleApi() = default;
  virtual void StartPlay(std::uint64_t uid, std::uint32_t matchSession, bool testPlayer) = 0;
  // Travels under the id RequestBattleEnd.
  virtual void RequestBattleExit(PlayerId mob) = 0;
  virtual void SendInput(const NetInputData& netInput) = 0;
  virtual void ForceRespawn(PlayerId roomId) = 0;
  virtual void ReadyRespawn(PlayerId roomId) = 0;
  virtual void BuyMedKit(PlayerId roomId) = 0;
  virtual void BuyAmmo(PlayerId roomId) = 0;
  virtual void ResultsReceived() = 0;
  // A missing name arrives as nullopt, not as an empty text.
  virtual void RunCheat(PlayerId playerId, std::optional<std::string_view> name, std::int32_t val1,
                        std::int32_t val2) = 0;
};

// [SECTION] Host to client

enum class EBattleClientApiMessage : std::uint8_t {
  // Numbered separately from the requests: 111 is TakeKillStreaks here but BuyMedkit in the other
  // direction, so an id has a meaning only together with its direction.
  Ping = 0,
  StatusMessage = 1,
  PingInfo = 102,
  MobDeath = 110,
  TakeKillStreaks = 111,
  TakeContractCounters = 112,
  TakeEventCounters = 113,
  Welcome = 116,
  SyncMobs = 201,
  SyncGameMode = 202,
  SyncTargets = 203,
  SyncPlayer = 204,
  InputNetLatencySync = 205,
  SyncShots = 206,
  TakeResults = 240,
  Log = 241,
  TakeRewards = 242
};
// Null for a value outside the table, as for the requests.
const char* ToString(EBattleClientApiMessage id);

struct BotLog {
  enum class EEvent : std::uint8_t {
    Dead = 0,
    SearchTarget = 1,
    AimTarget = 2,
    Aimed = 3,
    Shoot = 4,
    Run = 5,
    Off = 6,
    FirstLog = 10,
    LastTragetShots = 11,
    Cover = 14,
    Uncover = 15,
    ChangePositionTo = 100
  };
  // Decides how Data is read, and which of the two lists of a Log message the entry travels in.
  EEvent Event = EEvent::Dead;
  float Data = 0;  // a time, or a shot count for LastTragetShots
};

using ContractCounters = Lumora::Utils::StructBuffer::StructArray18<std::uint16_t>;
using EventCounters = Lumora::Utils::StructBuffer::StructArray10<std::uint16_t>;

// The sender goes out with the message and, for some messages, in the body as well. SyncMobs,
// SyncGameMode, SyncTargets, SyncShot and Log have no such field, so the decoding side passes 0
// for them.
class IBattleClientApi {
 public:
  virtual ~IBattleClientApi() = default;
  virtual void StatusMessage(EBattleApiMessage msg, EMessageStatus status) = 0;
  // Of the wind only x and z travel; y arrives as 0. Players past MaxPlayers are left out of the
  // list.
  virtual void Welcome(std::uint32_t matchSession, std::uint16_t serverSession, std::uint8_t myId,
                       const Lumora::Guid& battleKey, std::uint8_t level, std::uint8_t tier,
                       const GameModes::BattleMatchSetting& matchSetting, glm::vec3 wind,
                       std::span<const NetPlayerData> allPlayers) = 0;
  virtual void MobDeathEvent(const Entities::MobDeathEvent& deathEvent, std::uint16_t sender) = 0;
  virtual void TakeRewards(std::span<const std::uint8_t> serializedRewards, std::uint16_t playerId,
                           std::uint16_t sender) = 0;
  virtual void TakeResults(const Common::Core::BattleResults& stats, std::uint16_t sender,
                           std::optional<std::string_view> battleKey) = 0;
  virtual void TakeKillStreaks(PlayerId player, Lumora::Utils::Int16Flags killStreaks,
                               std::uint16_t bodyScore, std::uint8_t killSeries, std::uint16_t sender) = 0;
  virtual void TakeContractCounters(PlayerId player, const ContractCounters& counters,
                                    std::uint16_t sender) = 0;
  virtual void TakeEventCounters(PlayerId player, const EventCounters& counters, std::uint16_t sender) = 0;
  virtual void SyncPlayer(const NetPlayerData& player, std::uint16_t sender) = 0;
  virtual void PingInfo() = 0;
  // The receiver may get fewer records than the host sent, because decoding can leave a record
  // out.
  virtual void SyncMobs(std::span<const NetMobData> mobs, float time, std::uint16_t sender) = 0;
  // An empty list is sent, but the decoder makes no call for it, so a receiver cannot use this to
  // learn that no targets remain.
  virtual void SyncTargets(std::span<const NetTargetData> targets, float time, std::uint16_t sender) = 0;
  virtual void SyncGameMode(const NetGameModeData& mode, std::uint16_t sender) = 0;
  virtual void SyncShot(const NetShotData& shot, float time, std::uint16_t sender) = 0;
  virtual void InputNetLatencySync(PlayerId playerId, float realTimeOfInput, std::uint16_t sender) = 0;
  virtual void Log(const InlineText62& playerDataName, std::uint8_t level, std::uint8_t totalKills,
                   std::uint8_t totalDeaths, std::uint16_t totalShoots, std::uint16_t totalHits,
                   std::uint16_t totalHeadShots, std::span<const BotLog> logs, std::uint16_t sender) = 0;
};

}  // namespace Korvane::Battle::Api
