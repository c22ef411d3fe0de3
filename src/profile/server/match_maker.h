// The match maker: the server end of the match-maker protocol. StartMatch puts a player into an open
// session of the asked match (or opens one), stores the session's hand-over record in the battle storage
// and names the battle server to join; GetMatches answers the day/night match environment. Offline
// (BattleServerHost "Offline") it serves the in-process lobby with one room set and no servers; as a
// service it refreshes the live battle servers of a shared battle storage every 5 s and groups them into
// room sets per service-country list. Room sets and the refresh flag are process state. Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/battle_data.h"
#include "core/battle_storage.h"
#include "framework/small_types.h"
#include "framework/store_ptr.h"
#include "gamedata/match_info.h"
#include "gamedata/quests_info.h"
#include "platform/task.h"
#include "profile/server/match_maker_api.h"

namespace Korvane::Profile::Store {
class IProfileStorage;
class PlayerProfile;
}  // namespace Korvane::Profile::Store

namespace Korvane::Lobby::Core {

using Common::Core::BattleData;
using Common::Core::BattlePlayerData;
using Common::Core::BattleServerStat;
using Common::Core::IBattleStorage;
using ::Korvane::Profile::Api::IMatchMakerClientApi;
using ::Korvane::Profile::Store::IProfileStorage;
using ::Korvane::Profile::Store::PlayerProfile;
using Lumora::AsyncApi::ApiTask;
using Lumora::AsyncApi::EMessageStatus;

class MatchMaker final : public ::Korvane::Profile::Api::IMatchMakerApi {
 public:
  using EMapAppearance = GDI::Matches::MatchInfo::EMapAppearance;
  using MatchInfo = GDI::Matches::MatchInfo;

  static constexpr std::string_view OfflineHost = "Offline";
  // The variable of the battle-server environment that names the public battle host of a service.
  static constexpr std::string_view BattleServerHostEnvKey = "MATCH_MAKER_BATTLE_HOST";
  static constexpr double RefreshPeriodSeconds = 5.0;  // real time between server refreshes
  static constexpr double SessionStartDelay = 5.0;     // seconds from a session's creation to its start
  static constexpr std::uint16_t NoServersPort = 65535;
  static constexpr std::uint16_t NoServerForMapPort = 404;
  static constexpr std::uint16_t MaxPlayingSessions = 59999;
  // Bounded redraws of a used session id: an id space that full is a fault, answered ServerFail.
  static constexpr int MaxSessionIdDraws = 4000;
  static constexpr int SessionIdDrawWarningEvery = 1000;

  // [SECTION] Environment record

  // A match with its appearance per level tier.
  struct MatchAppearance {
    struct TierPair {
      Lumora::Utils::RangeInt Levels;  // inclusive
      EMapAppearance Appearance = EMapAppearance::Day;
      bool operator==(const TierPair&) const = default;
    };

    GDI::EntityType Match;
    std::vector<TierPair> TierAppearance;

    MatchAppearance() = default;
    // tierAppearance nullptr: ArgumentNullException "tierAppearance".
    MatchAppearance(GDI::EntityType match, const std::vector<TierPair>* tierAppearance);

    // Levels 1 to 100, Day.
    static MatchAppearance MakeDay(const MatchInfo& matchInfo);
    // One pair per match setting in order: its level range, Day when the setting is DayOnly, else Night.
    static MatchAppearance MakeNight(const MatchInfo& matchInfo);
    // The appearance of the first pair holding the level; the default when none does.
    EMapAppearance GetAppearance(std::int32_t level, EMapAppearance defaultAppearance) const;
    bool operator==(const MatchAppearance&) const = default;
  };

  // [SECTION] Room set

  class RoomSet {
   public:
    // The open session of one match key.
    struct MatchFillState {
      std::uint32_t SessionId = 0;  // 0: none open
      double SessionStartTime = 0;  // real-time seconds since start-up
      std::uint16_t Duration = 0;   // seconds
      std::uint8_t SeatsLeft = 0;

      bool IsEmpty() const { return SessionId == 0; }
      bool SessionEnded(double now) const { return now > SessionStartTime + Duration; }
      bool ConnectionsClosed(double now) const;
      bool EligibleToEnter(double now) const {
        return SessionId != 0 && !ConnectionsClosed(now) && !SessionEnded(now) && SeatsLeft > 0;
      }
    };
    // Shared so that joining players are added to the record the set keeps.
    struct MatchDataClass {
      BattleData Data;
    };
    // A serving server under its host and external port: two machines may use the same port.
    struct ServerEntry {
      std::string Host;
      std::uint16_t Port = 0;
      std::shared_ptr<BattleServerStat> Stat;
    };
    struct Choice {
      std::uint16_t Port = 0;
      std::string Host;
    };

    explicit RoomSet(std::string serviceCountries);

    const std::string& ServiceCountries() const { return _serviceCountries; }
    bool HaveLiveBattlesFor(GDI::EntityType mapId) const;
    void UpdateBattleServer(std::shared_ptr<BattleServerStat> stat);
    // The gathered servers become the serving ones; the old list is emptied and reused.
    void ReplaceBattleServers();
    // (0, "Offline") offline; (65535, host) without servers; (404, host) when none runs the map with at
    // most 59999 sessions. A chosen record without a host or with a loopback one gets BattleServerHost.
    Choice ChooseBattleServer(GDI::EntityType mapId) const;
    EMessageStatus FindMatchForPlayer(IMatchMakerClientApi* clientApi, IBattleStorage& battleStorage,
                                      std::uint16_t matchUid, EMapAppearance appearance,
                                      const PlayerProfile& pp, std::uint8_t tier, std::uint64_t uid,
                                      std::optional<std::string_view> installId, std::uint8_t protocolVersion,
                                      std::optional<std::string_view> appVersion,
                                      std::optional<std::string_view> appKey,
                                      std::optional<std::string_view> advertisingId,
                                      std::optional<std::string_view> appsFlyerId,
                                      std::optional<std::string_view> sessionKey,
                                      std::optional<std::string_view> contractKey, std::int32_t clientHash);
    // Drops the sessions whose end passed more than the storage's keep ago; returns how many.
    std::size_t PruneEndedSessions(std::chrono::system_clock::time_point utcNow);
    // Writes again every session whose last write failed (a stalled store may apply it when it wakes, with
    // a player who was refused): the committed record, or a removal of a session never opened, each with a
    // newer version. Stops at the first failure; returns how many were written.
    std::size_t SettleWrites(IBattleStorage& storage);
    std::size_t UnsettledWrites() const { return _unsettled.size(); }

    static std::int32_t GetMatchKeyForPlayer(const MatchInfo& matchInfo, std::uint8_t level);

    // Read access for tests and diagnostics.
    const std::unordered_map<std::int32_t, MatchFillState>& MatchSettingRooms() const {
      return _matchSettingRooms;
    }
    const std::unordered_map<std::uint32_t, std::shared_ptr<MatchDataClass>>& MatchSessions() const {
      return _matchSessions;
    }
    const std::vector<ServerEntry>& ServingServers() const { return _servingServers; }

   private:
    std::optional<std::uint32_t> GenerateNewSessionId() const;

    std::string _serviceCountries;
    std::unordered_map<std::int32_t, MatchFillState> _matchSettingRooms;
    std::unordered_map<std::uint32_t, std::shared_ptr<MatchDataClass>> _matchSessions;
    std::vector<ServerEntry> _servingServers;  // in refresh order
    std::vector<ServerEntry> _updatedServers;
    // Session id -> the record whose write failed (its id and end time serve a removal).
    std::unordered_map<std::uint32_t, BattleData> _unsettled;
  };

  // [SECTION] Match maker

  // "Offline" at start; a service takes its host from the environment (SetBattleServerHostFromEnvironment).
  static std::string BattleServerHost;
  // BattleServerHost = the environment's MATCH_MAKER_BATTLE_HOST when it names one; returns whether it did.
  static bool SetBattleServerHostFromEnvironment();
  static bool IsOffline() { return BattleServerHost == OfflineHost; }
  // 2021-01-01 00:00:00 UTC: the origin of the environment periods.
  static Lumora::DateTime DayZeroTime();

  // Both borrowed and required: nullptr throws ArgumentNullException ("battleStorage" checked first).
  MatchMaker(IProfileStorage* profileStorage, IBattleStorage* battleStorage);
  ~MatchMaker() override;
  MatchMaker(const MatchMaker&) = delete;
  MatchMaker& operator=(const MatchMaker&) = delete;

  void SetClientApi(IMatchMakerClientApi* clientApi) { _clientApi = clientApi; }

  ApiTask StartMatch(std::uint16_t matchUid, std::uint64_t uid, std::optional<std::string_view> installId,
                     std::uint8_t protocolVersion, std::optional<std::string_view> appVersion,
                     std::optional<std::string_view> appKey, std::optional<std::string_view> advertisingId,
                     std::optional<std::string_view> appsFlyerId, std::optional<std::string_view> sessionKey,
                     std::optional<std::string_view> contractKey, std::int32_t clientHash,
                     std::string_view countryCode) override;
  ApiTask GetMatches(std::uint8_t level) override;
  ApiTask RunCheat(std::optional<std::string_view>, std::int32_t, std::int32_t) override;

  // The battle hand-over record of a player; the lobby builds its hash with the same routine.
  static BattlePlayerData ExtractBattlePlayerData(
      const PlayerProfile& pp, GDI::Quests::EQuestGroup group, std::optional<std::string_view> appVersion,
      std::optional<std::string_view> installId, std::optional<std::string_view> sessionKey,
      std::optional<std::string_view> appKey, std::optional<std::string_view> advertisingId,
      std::optional<std::string_view> appsFlyerId, std::uint32_t battleNumber);

  // The battle start event of a seated player; the map is the design-data entity text unless mapText
  // names it (a battle the client hosts itself reports the map's scene name).
  static void ReportBattleStart(std::uint64_t uid, const BattleData& session, const MatchInfo& match,
                                const PlayerProfile& profile, std::optional<std::string_view> installId,
                                std::uint8_t protocolVersion, std::optional<std::string_view> appVersion,
                                std::optional<std::string_view> appKey,
                                std::optional<std::string_view> advertisingId,
                                std::optional<std::string_view> sessionKey,
                                std::optional<std::string_view> contractKey, std::uint32_t battleNumber,
                                std::optional<std::string_view> mapText);

  // One refresh of the live battle servers from the battle storage (failures logged, never thrown).
  void UpdateBattles();
  // Recomputes the environment window and table for the UTC time.
  void SetupMatchEnvironment(Lumora::DateTime now);

  const std::vector<MatchAppearance>& Matches() const { return _matches; }
  Lumora::DateTime NightStartTime() const { return _nightStartTime; }
  Lumora::DateTime NightFinishTime() const { return _nightFinishTime; }
  EMapAppearance CurrentAppearance() const { return _currentAppearance; }

  struct Internal {
    // The room sets, the refresh flag and BattleServerHost as at process start (tests).
    static void ResetForTests();
    // The set serving a single country code, or nullptr.
    static RoomSet* RoomSetFor(std::string_view country);
    static std::size_t RoomSetCount();
    static bool UpdaterRunning();
  };

 private:
  Platform::Task<void> RunPeriodicBattlesUpdate(Platform::CancellationToken token);
  ApiTask StartMatchAsync(std::uint16_t matchUid, std::uint64_t uid, std::optional<std::string> installId,
                          std::uint8_t protocolVersion, std::optional<std::string> appVersion,
                          std::optional<std::string> appKey, std::optional<std::string> advertisingId,
                          std::optional<std::string> appsFlyerId, std::optional<std::string> sessionKey,
                          std::optional<std::string> contractKey, std::int32_t clientHash,
                          std::string countryCode);
  // The environment entry of the match, computing the environment when there is none or it expired.
  const MatchAppearance* EnvironmentEntry(GDI::EntityType match);
  void EnsureEnvironment(Lumora::DateTime now);

  IProfileStorage* _profileStorage;
  IBattleStorage* _battleStorage;
  IMatchMakerClientApi* _clientApi = nullptr;
  Lumora::DateTime _nightStartTime{};
  Lumora::DateTime _nightFinishTime{};
  EMapAppearance _currentAppearance = EMapAppearance::Day;
  std::vector<MatchAppearance> _matches;
  bool _ownsUpdater = false;
  Platform::CancellationTokenSource _updaterCancel;
};

}  // namespace Korvane::Lobby::Core
