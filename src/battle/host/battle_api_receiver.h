// The battle host's side of the client requests: admits players into their match's sessions (seating
// each in a bot's slot and binding the seat to the delivering peer), applies their checked input to
// their pawns, and handles respawns, purchases and leaving, answering through the client API. Requests
// naming a seat of another peer are dropped; loopback deliveries (no peer) are trusted. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "battle/world/battle_api.h"
#include "battle/world/buff_records.h"
#include "battle/world/match_results.h"
#include "core/battle_data.h"
#include "core/battle_storage.h"
#include "framework/event.h"
#include "messaging/peer.h"

namespace Korvane::Common::Core {
class IBattleStorage;
}
namespace Korvane::Battle::Api {
class BattlePeersSessionManager;
}

namespace Korvane::Battle {

// What admitting a player needs of the battle world root: a new host session for a match.
class IServerSessionSpawner {
 public:
  virtual ~IServerSessionSpawner() = default;
  // False (and nothing made) when the session cannot be spawned.
  virtual bool SpawnServerSession(std::uint32_t matchSession, std::uint16_t sessionId,
                                  GDI::EntityType matchId, std::uint8_t level, std::uint8_t tier,
                                  const GameModes::BattleMatchSetting& setting, const Lumora::Guid& battleKey,
                                  const Lumora::Guid& autoTestKey) = 0;
};

class BattleApiReceiver final : public Api::IBattleApi {
 public:
  using EMessageStatus = Api::EMessageStatus;
  // Seconds a shot may be rewound behind the session's play time (lag compensation bound).
  static constexpr float MaxInputRewindSeconds = 1.0f;
  // Look pitch range of a pawn, degrees.
  static constexpr float MaxPitchDegrees = 60.0f;
  // Test match records kept at most (each dropped once its match ended).
  static constexpr std::size_t MaxTestMatches = 256;
  // Seconds a negative lookup (no such match, a player not in it, a failed read) is answered from
  // memory before the storage is asked again: a flood of requests for unknown sessions reads nothing.
  static constexpr double NegativeAnswerSeconds = 1.0;
  // Requests one connection may make per second (and at once), by kind. A client sends one input per
  // frame (60 a second at most) and the rest on a tap or a short poll (StartPlay every 0.1 s while it
  // waits, ReadyRespawn every 0.5 s until its pawn comes): only a flood goes over. The excess is dropped
  // before any work or log line, and one summary line a second counts what was dropped.
  enum class ERequestKind : std::uint8_t {
    StartPlay,
    Input,
    ReadyRespawn,
    ForceRespawn,
    BuyMedkit,
    BuyAmmo,
    BattleExit,
    ResultsReceived,
  };
  static constexpr std::size_t RequestKinds = 8;
  struct RequestLimit {
    std::string_view Name;
    double PerSecond;
  };
  static constexpr std::array<RequestLimit, RequestKinds> RequestLimits{{{"StartPlay", 20.0},
                                                                         {"Input", 120.0},
                                                                         {"ReadyRespawn", 10.0},
                                                                         {"ForceRespawn", 10.0},
                                                                         {"BuyMedkit", 10.0},
                                                                         {"BuyAmmo", 10.0},
                                                                         {"RequestBattleEnd", 5.0},
                                                                         {"ResultsReceived", 5.0}}};
  static constexpr double StartPlayPerSecond = RequestLimits[0].PerSecond;
  // Seconds between two summary lines of dropped requests, and between two lines of one input warning.
  static constexpr double LimitReportSeconds = 1.0;
  // Match lookups in flight or remembered at most; past it the expired ones are dropped first.
  static constexpr std::size_t MaxMatchLookups = 1024;

  // A move request names a group on the current map among the team's groups of the session's lines.
  static bool IsTeamGroup(Movement::ShootGroupId group, std::uint8_t team, std::uint16_t sessionId);

  // All borrowed; peers may be null (offline: every delivery is trusted).
  BattleApiReceiver(MatchResultManager& results, Common::Core::IBattleStorage* storage,
                    IServerSessionSpawner* spawner, Api::BattlePeersSessionManager* peers = nullptr);

  Api::IBattleClientApi* ClientApi = nullptr;

  void StartPlay(std::uint64_t uid, std::uint32_t matchSession, bool testPlayer) override;
  void RequestBattleExit(PlayerId mob) override;
  void SendInput(const Api::NetInputData& netInput) override;
  void ForceRespawn(PlayerId roomId) override;
  void ReadyRespawn(PlayerId roomId) override;
  void BuyMedKit(PlayerId roomId) override;
  void BuyAmmo(PlayerId roomId) override;
  void ResultsReceived() override;
  void RunCheat(PlayerId, std::optional<std::string_view>, std::int32_t, std::int32_t) override {}

  // The three battle components of a player from hand-over values (host join and client mirror).
  static std::tuple<PlayerData, Buffs::ActivePerksData, Buffs::ConsumablesData> PreparePlayer(
      std::uint64_t uid, PlayerId id, std::uint8_t team, std::string_view name, std::uint16_t health,
      std::uint32_t hardMoney, std::uint32_t softMoney, GDI::Entities::MobViewSkinData skin,
      Common::Core::BattleCharacterData characterData, Common::Core::Consumables consumables,
      std::uint8_t level, float distanceModifier);

  std::uint16_t GetSessionForMatchSession(std::uint64_t uid, const Common::Core::BattleData& match);
  bool GetTestMatchData(std::uint64_t uid, std::uint32_t matchSession, Common::Core::BattleData& match);

 private:
  // A match record asked of the storage without blocking the frame; the storage's answer lands here.
  struct MatchLookup {
    bool Pending = true;
    Common::Core::EMatchLookup Outcome = Common::Core::EMatchLookup::Absent;
    Common::Core::BattleData Data;
    double HoldUntil = 0;  // real seconds: a negative outcome is answered from memory until then
    std::vector<std::uint64_t> Waiting;  // uids whose request this read answers (bounded)
  };
  struct PeerBudget {
    std::weak_ptr<Lumora::Network::Peer> Peer;
    bool Tracked = false;  // Peer was known: once it is gone, the address is a new connection's
    std::array<double, RequestKinds> Tokens{};  // filled at creation
    double Last = 0;                            // real seconds of the last refill
  };
  // A log line that may repeat per request: at most one a LimitReportSeconds, counting the ones left out.
  struct LineThrottle {
    double Last = -1e9;  // real seconds
    std::uint32_t Skipped = 0;
    // The suffix to log with (empty or " (N more since the last report)"), or none when this one is left out.
    std::optional<std::string> Allow(double now);
  };

  void Answer(Api::EBattleApiMessage msg, EMessageStatus status);
  // The delivering connection's budget of the kind: false when this request is over it (dropped, counted in
  // the next summary line). Loopback deliveries (no peer) are never limited.
  bool WithinBudget(ERequestKind kind);
  void ReportDropped(double now);
  // The match record for the request without blocking: nothing when `match` holds the last record read
  // (which may lack the uid), else the status to answer (SessionNotReadyYet while the read is on its way).
  std::optional<EMessageStatus> LookUpMatch(std::uint64_t uid, std::uint32_t matchSession,
                                            Common::Core::BattleData& match);
  void SettleLookup(std::uint32_t matchSession, MatchLookup& lookup, double now);
  void ForgetExpiredLookups(double now);
  // The request's player entity in the server world, or null when unknown or seated on another peer.
  Entity CheckedPlayer(PlayerId id, const char* operation);
  bool SeatedOnOtherLivePeer(PlayerId id) const;
  void BindSeat(PlayerId id);
  void Buy(PlayerId id, bool medkit, Api::EBattleApiMessage msg);
  void SendWelcome(Entity player, std::uint32_t matchSession, std::uint16_t battleSession,
                   const Common::Core::BattleData& match);
  // The test players' weapon: Weapon:1:15 where the design data has it, else the design data's first
  // ranged weapon (logged once), so they still hold one; Weapon:1:15 when the data has no ranged weapon.
  GDI::EntityType TestPlayerWeapon();

  MatchResultManager& _matchResults;
  Common::Core::IBattleStorage* _storage;
  IServerSessionSpawner* _spawner;
  Api::BattlePeersSessionManager* _peers;
  bool _allowTestConnections = false;
  bool _loggedTestWeaponFallback = false;
  std::unordered_map<std::uint32_t, Common::Core::BattleData> _testMatchDatas;
  // The last record read per match session; read again when a uid asks that it lacks (the match maker
  // keeps adding players to an open session).
  std::unordered_map<std::uint32_t, Common::Core::BattleData> _matchRecords;
  std::unordered_map<std::uint32_t, std::shared_ptr<MatchLookup>> _lookups;
  std::map<std::pair<std::uint32_t, std::uint64_t>, double> _absentPlayers;  // (match, uid) -> until
  std::unordered_map<const Lumora::Network::Peer*, PeerBudget> _budgets;
  std::array<std::uint64_t, RequestKinds> _dropped{};  // since the last summary line
  double _lastDropReport = -1e9;                       // real seconds
  LineThrottle _fireWithoutDirection;
  LineThrottle _foreignGroup;
  std::unordered_map<std::uint32_t, std::uint16_t> _battleSessions;  // match session -> battle session
  std::unordered_map<std::uint16_t, std::weak_ptr<Lumora::Network::Peer>> _seats;  // raw player id -> peer
  double _lastRefusalLog = -1e9;  // real seconds; refusals are logged at most once a second
  Lumora::EventSubscription<std::uint16_t> _sessionDestroyed;
};

}  // namespace Korvane::Battle
