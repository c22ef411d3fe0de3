// The match maker's sessions, room sets and battle-server refresh. Main thread only.
#include "profile/server/match_maker.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <iterator>
#include <limits>

#include <fmt/format.h>

#include "core/battle_server_environment.h"
#include "core/battle_storage_redis.h"
#include "core/game_core.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "framework/runtime_helpers.h"
#include "gamedata/battle_match_setting.h"
#include "gamedata/leaderboard_periods.h"
#include "gamedata/map_info.h"
#include "platform/clock.h"
#include "platform/type_catalogue_enum.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_common.h"
#include "profile/store/profile_storage.h"
#include "telemetry/analytics/analytics.h"

namespace Korvane::Lobby::Core {

using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;
namespace Model = Integrations::PulsegridDataModel;

namespace {

// One instance is shared by every MatchMaker of the process, so room sets and open sessions
// outlive the match maker that created them. Both maps share ownership of the same sets: a server
// listing "us;ca" gives one RoomSet under the key "us;ca", and the codes "us" and "ca" both point
// to it.
struct ProcessState {
  ProcessState() {
    ByCountrySet.reserve(4);
    ByCountry.reserve(4);
  }
  // Keyed by the whole lower-cased, trimmed service-country list of the servers.
  std::unordered_map<std::string, std::shared_ptr<MatchMaker::RoomSet>> ByCountrySet;
  // Each single code (and "default") to the set serving it.
  std::unordered_map<std::string, std::shared_ptr<MatchMaker::RoomSet>> ByCountry;
  // Set by the instance whose loop started and cleared by that instance's destructor, which keeps
  // the process to one loop.
  bool UpdaterRunned = false;
  // UpdateBattles is called both by the loop and by StartMatch; this flag turns a nested call into
  // a no-op.
  bool Refreshing = false;
};

// The static is built on the first call, so nothing depends on the order in which globals are
// initialised.
ProcessState& State() {
  static ProcessState state;
  return state;
}

// Informational lines are built only when the match-maker module is on (StartMatch is a hot path).
bool LogOn() {
  // The masked value is compared with the whole module value rather than with zero, so each bit of
  // it must be enabled.
  return (Debug::EnabledModules() & Modules::Matchmaker) == Modules::Matchmaker;
}

void Log(std::string_view text) {
  Debug::Log(Modules::Matchmaker, text);
}

// An informational line of the request path, formatted only when the module is on and into a stack
// buffer: no allocation for lines under the buffer's 500 bytes.
template <class... Args>
void LogLine(fmt::format_string<Args...> format, Args&&... args) {
  // The arguments are evaluated by the caller before this test, so call sites should pass values
  // that are cheap to obtain.
  if (!LogOn()) return;
  fmt::memory_buffer line;
  fmt::format_to(std::back_inserter(line), format, std::forward<Args>(args)...);
  Log(std::string_view(line.data(), line.size()));
}

// The result points into the optional's own string or into the fallback and must not outlive
// either. A temporary optional is fine inside one full expression, as in the LogLine calls.
std::string_view TextOr(const std::optional<std::string>& text, std::string_view otherwise) {
  return text ? std::string_view(*text) : otherwise;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is required: std::tolower has undefined behaviour for negative
  // values, which a signed char gives for bytes above 127.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Returns a view into the input without copying, so it must not outlive that text. Text of nothing
// but white space comes back empty.
std::string_view Trim(std::string_view text) {
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// Start and fill windows of sessions are measured in these seconds, while match end times use UTC.
// The two scales must not be mixed.
double RealNow() {
  return Platform::Clock::Default().RealtimeSinceStartup();
}

const GDI::Matches::MatchInfo* FindMatch(GDI::EntityType id) {
  if (id.Element() == 0) return nullptr;
  // The cast gives null for an entity of another kind as well as for a missing one, so callers
  // need a single null test.
  return dynamic_cast<const GDI::Matches::MatchInfo*>(id.Info());
}

// An absent text stays absent and an empty one stays empty. The copy is needed wherever the value
// outlives the caller's buffer, such as in a coroutine or in stored player data.
std::optional<std::string> Owned(std::optional<std::string_view> text) {
  return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}

Lumora::Guid NewGuid() {
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t word = 0; word < 4; ++word) {  // four locked draws of 32 bits rather than sixteen of 8
    const auto bits = static_cast<std::uint32_t>(Lumora::Utils::RandomManager::Next(
        std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    // Low byte first: a first draw of 0x11223344 fills bytes 0 to 3 with 44, 33, 22, 11.
    for (std::size_t i = 0; i < 4; ++i) bytes[word * 4 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
  // Keeps the low four bits and forces the high ones to 4, so 0xAB becomes 0x4B. Byte 7 carries
  // the version in a layout that stores the third group low byte first.
  bytes[7] = static_cast<std::uint8_t>((bytes[7] & 0x0F) | 0x40);  // version 4
  // Forces the top two bits to binary 10, so 0xFF becomes 0xBF.
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant
  return Lumora::Guid(bytes);
}

std::string ModeName(GDI::EGameMode mode) {
  // Without a catalogue for the enum the mode is reported as its number, so the field is filled
  // either way.
  if (const Platform::EnumType* type = Platform::EnumCatalogue::Of<GDI::EGameMode>())
    return type->Format(static_cast<std::int64_t>(mode));
  return std::to_string(static_cast<unsigned>(mode));
}

std::int64_t UnixMs(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

}  // namespace

// [SECTION] Battle start report

void MatchMaker::ReportBattleStart(std::uint64_t uid, const BattleData& session,
                                   const GDI::Matches::MatchInfo& match, const PlayerProfile& profile,
                                   std::optional<std::string_view> installId, std::uint8_t protocolVersion,
                                   std::optional<std::string_view> appVersion,
                                   std::optional<std::string_view> appKey,
                                   std::optional<std::string_view> advertisingId,
                                   std::optional<std::string_view> sessionKey,
                                   std::optional<std::string_view> contractKey, std::uint32_t battleNumber,
                                   std::optional<std::string_view> mapText) {
  if (Integrations::Analytics::ServerOnly::DropBattleStartWithoutClient()) return;  // nothing to build for
  const auto& setting = session.MatchSetting;
  // The start is worked back from the end, which was set to creation time plus duration. A 300 s
  // match ending at 1,000,300,000 ms started at 1,000,000,000 ms. The duration is widened to 64
  // bits before the multiplication so that the product cannot overflow an int.
  const std::int64_t startMs = UnixMs(session.MatchEndTime()) - std::int64_t{setting.Duration()} * 1000;
  const std::int64_t nowMs = Platform::Clock::Default().UtcNowUnixMilliseconds();
  Model::Common::UserSection user;
  user.AdvertisingId = Owned(advertisingId);
  user.IDFV = std::string();
  user.InstallId = Owned(installId);
  user.GameUserId = static_cast<std::int64_t>(uid);
  // A profile without a nickname is encoded as an empty string.
  user.PlayerName = Lumora::Utils::StringExtensions::ToBase64(profile.NickName().value_or(std::string()));
  user.AppsflyerId = std::string();
  Model::Common::UserProgressSection progress{profile.Stats().Level(), profile.Stats().Rank(), 0};
  Model::Common::GameModeStruct mode;
  mode.GameMode = ModeName(setting.Mode());
  // Whole seconds since the session was created, not since this player joined: someone entering
  // 12.7 s after creation reports 12.
  mode.GameTime = static_cast<std::int32_t>((nowMs - startMs) / 1000);
  mode.GameTimeDefault = setting.Duration();
  // FindMatchForPlayer passes no map text, so its reports carry the text form of the setting's map
  // id.
  mode.Map = mapText ? std::string(*mapText) : setting.MapId().ToString();
  Model::Common::TechSection tech;
  tech.Version = protocolVersion;
  tech.AppKey = Owned(appKey);
  tech.IsProfileServer = false;
  tech.EventDate = nowMs / 1000;
  Model::BattleStart::IdentifiersSection ids{Owned(sessionKey), Owned(contractKey),
                                             session.BattleKey.ToString()};
  Integrations::Analytics::ServerOnly::BattleStart(startMs, appVersion.value_or(std::string_view()),
                                                   Common::Core::GameCore::InfoVersion(), user, progress,
                                                   mode, tech, ids, match.GetMatchKind(), battleNumber);
}

// [SECTION] Room set

bool MatchMaker::RoomSet::MatchFillState::ConnectionsClosed(double now) const {
  const auto* maps = ::Korvane::Profile::Store::CurrentInfo().Maps();
  // Without a loaded maps section, the default of a freshly constructed one applies. The limit is
  // read on each call, not kept in the state.
  const double timeOut = maps ? maps->EnterMatchTimeOut : GDI::MapsGdInfoSection().EnterMatchTimeOut;
  // The comparison is strict: with a start of 100 and a time-out of 30, entry is still open at
  // exactly 130.
  return now > SessionStartTime + timeOut;
}

MatchMaker::RoomSet::RoomSet(std::string serviceCountries) : _serviceCountries(std::move(serviceCountries)) {
  // Reserving up front avoids rehashing, and the pauses it brings, while players are being
  // matched.
  _matchSettingRooms.reserve(1890);
  _matchSessions.reserve(6144);
  _servingServers.reserve(8);
  _updatedServers.reserve(8);
}

// Liveness is asked at call time, because a server may have died since the last refresh. Load is
// not considered here: a server above the session limit still counts, and ChooseBattleServer
// applies that limit later.
bool MatchMaker::RoomSet::HaveLiveBattlesFor(GDI::EntityType mapId) const {
  return std::any_of(_servingServers.begin(), _servingServers.end(), [&](const ServerEntry& e) {
    return e.Stat->MapId == mapId.RawUid() && e.Stat->IsAlive();
  });
}

// Collects into the pending list, so ChooseBattleServer keeps reading the previous list until
// ReplaceBattleServers swaps them. Host and port identify a server; a second record for the same
// pair replaces the first instead of adding a duplicate.
void MatchMaker::RoomSet::UpdateBattleServer(std::shared_ptr<BattleServerStat> stat) {
  for (ServerEntry& e : _updatedServers) {
    if (e.Port == stat->ExternalPort && e.Host == stat->BattleHost) {
      e.Stat = std::move(stat);
      return;
    }
  }
  _updatedServers.push_back({stat->BattleHost, stat->ExternalPort, stat});
}

void MatchMaker::RoomSet::ReplaceBattleServers() {
  // Swapping before clearing reuses the storage of both lists. A set that received no server in
  // this round ends up with an empty serving list, which is how vanished servers drop out.
  std::swap(_servingServers, _updatedServers);
  _updatedServers.clear();
}

// Takes the first fitting server in list order, not the least loaded one. The two special ports
// let the caller tell an empty region from one that has servers but none for this map.
MatchMaker::RoomSet::Choice MatchMaker::RoomSet::ChooseBattleServer(GDI::EntityType mapId) const {
  if (IsOffline()) return {0, std::string(OfflineHost)};
  if (_servingServers.empty()) return {NoServersPort, BattleServerHost};
  LogLine("[MatchMaker] - ChooseBattleServer: {} region:{}", _servingServers.size(), _serviceCountries);
  for (const ServerEntry& e : _servingServers) {
    // A server with exactly MaxPlayingSessions sessions is still accepted; the next one above is
    // skipped.
    if (e.Stat->MapId != mapId.RawUid() || e.Stat->PlayingSessions > MaxPlayingSessions) continue;
    // A record that names no host, or only a loopback one ("localhost", a server started without
    // BATTLE_HOST), would send players to their own machine: the service's own battle host is named.
    const bool unreachable = e.Host.empty() || Common::Core::IsLoopbackHost(e.Host);
    // Only the host is substituted; the port remains the one the server reported.
    return {e.Port, unreachable ? BattleServerHost : e.Host};
  }
  return {NoServerForMapPort, BattleServerHost};
}

// Players whose levels fall under the same setting of a match share a key, and so the same open
// room. The match uid sits above the low eight bits, which hold the setting index: uid 0xC002 with
// index 3 gives 0xC00203. The index has to fit in a byte, or it would run into the uid.
std::int32_t MatchMaker::RoomSet::GetMatchKeyForPlayer(const MatchInfo& matchInfo, std::uint8_t level) {
  return (static_cast<std::int32_t>(matchInfo._id.RawUid()) << 8) |
         matchInfo.GetMatchSettingIndexForLevel(level);
}

// Uniqueness is checked against the sessions of this room set. The number of draws is bounded, so
// a crowded set ends in an error result rather than an endless loop on the main thread.
std::optional<std::uint32_t> MatchMaker::RoomSet::GenerateNewSessionId() const {
  int misses = 0;
  for (int draw = 0; draw < MaxSessionIdDraws; ++draw) {
    // Negative draws become the upper half of the unsigned range, for example -1 becomes
    // 4294967295.
    const auto id = static_cast<std::uint32_t>(Lumora::Utils::RandomManager::Next(-2147483647, 2147483646));
    // Zero is excluded because a room state uses it to mean that there is no session.
    if (id != 0 && !_matchSessions.contains(id)) return id;
    if (++misses % SessionIdDrawWarningEvery == 0)
      Debug::LogWarning("[MatchMaker] - GenerateNewSessionId: Can not generate Unique Id from 1000 attempts");
  }
  Debug::LogError("[MatchMaker] - GenerateNewSessionId: no free session id after " +
                  std::to_string(MaxSessionIdDraws) + " draws");
  return std::nullopt;
}

// Repairs the store after failed writes, whose outcome there is unknown. A session that is open
// here is stored again from its committed data, which leaves out the refused player; one that was
// never opened is removed. Each write takes a fresh version so that it ranks after the failed one.
// Returns how many entries were settled.
std::size_t MatchMaker::RoomSet::SettleWrites(IBattleStorage& storage) {
  std::size_t settled = 0;
  for (auto it = _unsettled.begin(); it != _unsettled.end();) {
    const std::uint32_t id = it->first;
    // Membership in the open sessions decides between storing and removing, not the data kept with
    // the failed write.
    const auto open = _matchSessions.find(id);
    try {
      if (open != _matchSessions.end()) {
        storage.WriteMatchData(open->second->Data, Common::Core::EMatchWrite::Store,
                               Common::Core::NextMatchWriteVersion());
      } else {
        storage.WriteMatchData(it->second, Common::Core::EMatchWrite::Remove,
                               Common::Core::NextMatchWriteVersion());
      }
    } catch (const std::exception& error) {
      // The store is still away: the rest wait for the next refresh.
      Debug::LogError("[MatchMaker] - SettleWrites: session " + std::to_string(id) +
                      " not written again yet: " + error.what());
      // Stopping here leaves this entry and the ones after it in the map, and avoids waiting on a
      // store that has just failed once per entry.
      break;
    }
    LogLine("[MatchMaker] - SettleWrites: session {} written again after a failed write{} region:{}", id,
            open != _matchSessions.end() ? "" : " (removed, it was never opened)", _serviceCountries);
    // The loop header does not advance the iterator; erase returns the next valid one.
    it = _unsettled.erase(it);
    ++settled;
  }
  return settled;
}

// Sessions are kept past their end for MatchKeepAfterEnd. If that were 60 s, a match ending at
// 12:00:00 would go at the first prune after 12:01:00. The returned count covers open sessions,
// not dropped retry entries.
std::size_t MatchMaker::RoomSet::PruneEndedSessions(std::chrono::system_clock::time_point utcNow) {
  std::erase_if(_unsettled, [&](const auto& entry) {
    return entry.second.MatchEndTime() + Common::Core::BattleStorageRedis::MatchKeepAfterEnd < utcNow;
  });
  return std::erase_if(_matchSessions, [&](const auto& entry) {
    return entry.second->Data.MatchEndTime() + Common::Core::BattleStorageRedis::MatchKeepAfterEnd < utcNow;
  });
}

// Works in stages: validate, pick a server, find or create a session, store the record, then
// commit to memory and notify the client. It has no suspension point, so on the main thread the
// room state copied near the top cannot change before it is written back. Each early return leaves
// the seats and open sessions untouched.
EMessageStatus MatchMaker::RoomSet::FindMatchForPlayer(
    IMatchMakerClientApi* clientApi, IBattleStorage& battleStorage, std::uint16_t matchUid,
    EMapAppearance appearance, const PlayerProfile& pp, std::uint8_t tier, std::uint64_t uid,
    std::optional<std::string_view> installId, std::uint8_t protocolVersion,
    std::optional<std::string_view> appVersion, std::optional<std::string_view> appKey,
    std::optional<std::string_view> advertisingId, std::optional<std::string_view> appsFlyerId,
    std::optional<std::string_view> sessionKey, std::optional<std::string_view> contractKey,
    std::int32_t clientHash) {
  const GDI::EntityType matchId = GDI::EntityType::FromUid(matchUid);
  const MatchInfo* match = FindMatch(matchId);
  if (match == nullptr) return EMessageStatus::IncorrectArguments;
  if (GDI::Matches::EPeriodExt::GetBoardState(match->RewardsRefreshPeriod()) ==
      GDI::Matches::EPeriodState::InActive)
    return EMessageStatus::MatchIsNotAavailable;

  const std::uint8_t level = pp.Stats().Level();
  const std::int32_t key = GetMatchKeyForPlayer(*match, level);
  const double now = RealNow();
  // A working copy: the map entry stays as it was until the write to the store has succeeded.
  MatchFillState state{};
  if (auto found = _matchSettingRooms.find(key); found != _matchSettingRooms.end()) state = found->second;
  // No session is ever opened under id 0, so clearing it ensures that the lookup below cannot find
  // the ended one.
  if (state.SessionEnded(now)) state.SessionId = 0;

  const GameSpecific::GDI::Matches::BattleMatchSetting setting(
      matchId, match->GetMatchSettingIndexForLevel(level), appearance);
  // The server is chosen before anything is opened or stored: a failed choice leaves nothing behind.
  const Choice server = ChooseBattleServer(setting.MapId());
  if (server.Port == NoServersPort || server.Port == NoServerForMapPort) {
    Debug::LogError("[MatchMaker] - FindMatchForPlayer: p:" + std::to_string(uid) +
                    " no battle server for map " + setting.MapId().ToString() +
                    " region:" + _serviceCountries + " (" + std::to_string(server.Port) + ")");
    return EMessageStatus::ServerFail;
  }

  LogLine("[MatchMaker] - FindMatchForPlayer: p:{} {} -> event {} region:{}", uid, TextOr(pp.NickName(), ""),
          match->_name, _serviceCountries);

  // Nothing is committed before the record is in the battle storage: the seat, a new session and the
  // player are taken only once the write succeeded, so a store that is down leaves them as they were.
  std::shared_ptr<MatchDataClass> session;
  bool newSession = false;
  std::uint8_t seats = 0;
  if (state.EligibleToEnter(now)) {
    // A UserId of 0 means that the player is not in this session yet. Someone who is already in it
    // gets a new session, whose state then takes over the room key.
    if (auto open = _matchSessions.find(state.SessionId);
        open != _matchSessions.end() && open->second->Data.GetPlayer(uid).UserId == 0) {
      session = open->second;
      seats = state.SeatsLeft;
      LogLine("[MatchMaker] - FindMatchForPlayer: p:{} Enter To Existing Session: {} region:{}", uid,
              state.SessionId, _serviceCountries);
    }
  }
  if (!session) {
    const std::optional<std::uint32_t> id = GenerateNewSessionId();
    if (!id) return EMessageStatus::ServerFail;
    LogLine("[MatchMaker] - FindMatchForPlayer: p:{} Create New Session: {} region:{}", uid, *id,
            _serviceCountries);
    // Held by this local pointer alone until the commit, so a failed write simply lets it go.
    session = std::make_shared<MatchDataClass>();
    newSession = true;
    BattleData& data = session->Data;
    data.MatchSetting = setting;
    data.SessionId = *id;
    data.Tier = tier;
    // The match length counts from creation in UTC, whatever the delay before its start.
    data.SetMatchEndTime(Common::Core::UtcNow() + std::chrono::seconds(setting.Duration()));
    data.BattleKey = NewGuid();
    // The fill window uses the realtime reading taken above, shifted by the start delay, and all
    // human seats are free at this point.
    state = {*id, now + SessionStartDelay, setting.Duration(), setting.PlayerSeatsCount()};
    seats = state.SeatsLeft;
  }
  // A setting without human seats counts as one seat (the byte would otherwise wrap to 255 free seats).
  if (seats <= 1) {
    // The last seat is being taken, so the room is emptied and the next player opens a new
    // session.
    state = {};
  } else {
    // With 4 seats, the first three players leave 3, 2 and 1; the fourth finds 1 and clears the
    // state instead.
    state.SeatsLeft = static_cast<std::uint8_t>(seats - 1);
  }

  // Counts the battle that is starting: a player with 0 matches played gets number 1.
  const std::uint32_t battleNumber = pp.Stats().MatchPlayed() + 1;
  const BattlePlayerData player =
      ExtractBattlePlayerData(pp, GDI::MapsGdInfoSection::GetGroup(setting.MapId()), appVersion, installId,
                              sessionKey, appKey, advertisingId, appsFlyerId, battleNumber);
  const std::int32_t computed = player.GetHashCode();
  // A mismatch is logged and does not stop the match; the data computed here from the profile is
  // what gets stored.
  if (clientHash != computed) {
    Debug::LogError("[MatchMaker]-[FindMatchForPlayer] Battle player data from client " +
                    std::to_string(uid) + " is not equal match maker battle client data. Match " +
                    std::to_string(session->Data.SessionId) + ". Hash from client " +
                    std::to_string(clientHash) + ", calculated " + std::to_string(computed));
  }
  // The player is added to a copy, so a failed write leaves the session as the other players know
  // it.
  BattleData joined = session->Data;
  joined.AddPlayerData(player);
  try {
    // A refusal by version returns false; throwing on it sends both kinds of failure through the
    // same handler.
    if (!battleStorage.WriteMatchData(joined, Common::Core::EMatchWrite::Store,
                                      Common::Core::NextMatchWriteVersion()))
      throw Lumora::InvalidOperationException("the store holds a later write of the session");
  } catch (const std::exception& error) {
    Debug::LogError("[MatchMaker] - FindMatchForPlayer: p:" + std::to_string(uid) + " session " +
                    std::to_string(joined.SessionId) + " not stored, the seat stays free: " + error.what());
    // A stalled store still applies what it had received once it wakes, and the player was refused: the
    // session is written again as committed (or removed, when it was never opened) once the store answers.
    _unsettled[joined.SessionId] = std::move(joined);
    return EMessageStatus::ServerFail;
  }
  _unsettled.erase(joined.SessionId);  // this write supersedes an earlier failed one
  // The move comes after the last use of the joined record; from here on the id has to be read
  // from the session.
  session->Data = std::move(joined);
  if (newSession) _matchSessions[session->Data.SessionId] = session;
  // Commits the seat, or clears the room if it was the last one.
  _matchSettingRooms[key] = state;
  const BattleData& data = session->Data;

  Common::Core::BattleConnectData connect;
  connect.Host = server.Host;
  connect.Port = server.Port;
  connect.MatchId = matchUid;
  connect.SessionId = data.SessionId;
  connect.Uid = 0;
  connect.Mode = setting.Mode();
  connect.BattleKey = data.BattleKey;
  LogLine("[MatchMaker] - FindMatchForPlayer: p:{} ConnectToBattle: sid:{} host:{} port:{} region:{}", uid,
          data.SessionId, server.Host, server.Port, _serviceCountries);
  // Sent after the commit, so a client that connects at once refers to a session already in the
  // battle storage. Without a client interface the seat is taken all the same.
  if (clientApi != nullptr) clientApi->ConnectToBattle(connect);

  // Reported for each player who gets a seat, whether the session was created or joined.
  ReportBattleStart(uid, data, *match, pp, installId, protocolVersion, appVersion, appKey, advertisingId,
                    sessionKey, contractKey, battleNumber, std::nullopt);
  return EMessageStatus::Ok;
}

// [SECTION] Match maker

std::string MatchMaker::BattleServerHost = std::string(MatchMaker::OfflineHost);

// An unset or blank variable leaves the current host unchanged and returns false.
bool MatchMaker::SetBattleServerHostFromEnvironment() {
  const std::optional<std::string> host = Common::Core::Environment::GetEnv(BattleServerHostEnvKey);
  if (!host || Trim(*host).empty()) return false;
  BattleServerHost = std::string(Trim(*host));
  return true;
}

MatchMaker::MatchMaker(IProfileStorage* profileStorage, IBattleStorage* battleStorage)
    : _profileStorage(profileStorage), _battleStorage(battleStorage) {
  // Both checks come before the loop is started, since the loop reads the battle storage through
  // this instance.
  if (battleStorage == nullptr) throw Lumora::ArgumentNullException("battleStorage");
  if (profileStorage == nullptr) throw Lumora::ArgumentNullException("profileStorage");
  if (!IsOffline()) {
    // The task is not kept: the loop is ended through the token, which the destructor cancels.
    auto loop = RunPeriodicBattlesUpdate(_updaterCancel.Token());
    (void)loop;
    return;
  }
  // Offline there is no refresh to create sets, so this one gives StartMatch its fallback. It
  // holds no servers; ChooseBattleServer answers with the offline host before looking at the list.
  State().ByCountry["default"] = std::make_shared<RoomSet>("default");
}

MatchMaker::~MatchMaker() {
  // The loop reads this instance's storage: it ends with it, and another instance may start its own.
  _updaterCancel.Cancel();
  // An instance whose loop was refused must not clear the flag, or a second loop could start
  // beside the running one.
  if (_ownsUpdater) State().UpdaterRunned = false;
}

Platform::Task<void> MatchMaker::RunPeriodicBattlesUpdate(Platform::CancellationToken token) {
  if (State().UpdaterRunned) {
    Debug::LogError("[MatchMaker] - RunPeriodicBattlesUpdate: Try to Run second Update Loop!!!");
    co_return;
  }
  // Set before the first suspension, so another instance created in the same frame already sees
  // it.
  State().UpdaterRunned = true;
  _ownsUpdater = true;
  co_await Platform::NextFrame();  // the constructor returns first
  // Tested again after each wait, so no new refresh starts once the instance has cancelled the
  // token.
  while (!token.IsCancellationRequested()) {
    // Refreshing before waiting fills the registry right after the first frame instead of one
    // whole period later.
    UpdateBattles();
    co_await Platform::Delay(RefreshPeriodSeconds, Platform::EDelayType::Realtime, token);
  }
}

// Reads the server table, groups live servers by country list, swaps the new lists in, prunes old
// sessions and retries failed writes. It runs without suspension, so StartMatch can call it and
// use the result immediately.
void MatchMaker::UpdateBattles() {
  ProcessState& state = State();
  if (state.Refreshing) return;  // one refresh at a time
  state.Refreshing = true;
  try {
    Common::Core::BattleServerTable all;
    // If this read throws, no set has been touched yet and the previous server lists stay in use.
    _battleStorage->GetAllBattleServers(all);
    if (LogOn())
      Log("[MatchMaker] - RunPeriodicBattlesUpdate: Received " + std::to_string(all.size()) + " records");
    std::vector<std::shared_ptr<BattleServerStat>> live;
    for (const auto& [storageKey, stat] : all)
      if (stat && stat->IsAlive()) live.push_back(stat);
    if (LogOn())
      Log("[MatchMaker] - RunPeriodicBattlesUpdate: Live " + std::to_string(live.size()) + " Records");
    for (auto& stat : live) {
      // The normalised list is the identity of a set: "US;CA" and " us;ca " lead to the same one,
      // while "ca;us" is a different key.
      std::string key = Lower(Trim(stat->ServiceCountries));
      if (key.empty()) key = "default";
      auto& set = state.ByCountrySet[key];
      // A set is reused across refreshes because it owns the open sessions; replacing it would
      // lose them.
      if (!set) set = std::make_shared<RoomSet>(key);
      std::string_view rest = key;
      // For "us; ca;" the passes yield "us", then "ca", and the empty remainder ends the loop.
      while (!rest.empty()) {
        const std::size_t cut = rest.find(';');
        const std::string code = Lower(Trim(rest.substr(0, cut)));
        // When two different lists name the same code, the one processed last serves it.
        if (!code.empty()) state.ByCountry[code] = set;
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
      }
      set->UpdateBattleServer(stat);
    }
    std::size_t pruned = 0;
    const auto utcNow = Common::Core::UtcNow();
    // Goes over all sets, not just those that received a server, so that regions without live
    // servers are emptied too.
    for (auto& [key, set] : state.ByCountrySet) {
      set->ReplaceBattleServers();
      // Pruning before the retries keeps expired sessions from being written to the store again.
      pruned += set->PruneEndedSessions(utcNow);
    }
    // The store answered the read: the writes it may have applied late are put right now.
    for (auto& [key, set] : state.ByCountrySet) set->SettleWrites(*_battleStorage);
    if (pruned > 0)
      if (LogOn()) Log("[MatchMaker] - UpdateBattles: dropped " + std::to_string(pruned) + " ended sessions");
  } catch (const std::exception& error) {
    Debug::LogException(Modules::Matchmaker, error);
  } catch (...) {
    Debug::LogException(Modules::Matchmaker, std::current_exception());
  }
  // Reached after a caught failure as well; if the flag stayed set, each later refresh would
  // return at once.
  state.Refreshing = false;
}

ApiTask MatchMaker::StartMatch(
    std::uint16_t matchUid, std::uint64_t uid, std::optional<std::string_view> installId,
    std::uint8_t protocolVersion, std::optional<std::string_view> appVersion,
    std::optional<std::string_view> appKey, std::optional<std::string_view> advertisingId,
    std::optional<std::string_view> appsFlyerId, std::optional<std::string_view> sessionKey,
    std::optional<std::string_view> contractKey, std::int32_t clientHash, std::string_view countryCode) {
  // The texts are the caller's: copied before the first suspension.
  return StartMatchAsync(matchUid, uid, Owned(installId), protocolVersion, Owned(appVersion), Owned(appKey),
                         Owned(advertisingId), Owned(appsFlyerId), Owned(sessionKey), Owned(contractKey),
                         clientHash, std::string(countryCode));
}

// The texts are taken by value so that they live in the coroutine frame across the profile load.
// The load is the one suspension; from there to the end the registry and the room sets are used in
// one uninterrupted run.
ApiTask MatchMaker::StartMatchAsync(std::uint16_t matchUid, std::uint64_t uid,
                                    std::optional<std::string> installId, std::uint8_t protocolVersion,
                                    std::optional<std::string> appVersion, std::optional<std::string> appKey,
                                    std::optional<std::string> advertisingId,
                                    std::optional<std::string> appsFlyerId,
                                    std::optional<std::string> sessionKey,
                                    std::optional<std::string> contractKey, std::int32_t clientHash,
                                    std::string countryCode) {
  LogLine("[MatchMaker] - StartMatch: uid:{} match:{} region:{}", uid, matchUid, countryCode);
  const GDI::EntityType matchId = GDI::EntityType::FromUid(matchUid);
  const MatchInfo* match = FindMatch(matchId);
  if (match == nullptr) co_return EMessageStatus::IncorrectArguments;  // before any lookup

  PlayerProfile profile;
  std::exception_ptr failure;
  try {
    Platform::Task<void> load = _profileStorage->Load(profile, uid);
    co_await load;
  } catch (...) {
    // The failure is kept and handled below, where a load that threw and an empty profile lead to
    // the same status.
    failure = std::current_exception();
  }
  // A read-only storage leaves the profile empty when none is stored.
  if (failure || profile.IsEmpty()) {
    Debug::LogError(Modules::Matchmaker,
                    "[MatchMaker] - StartMatch: Can not load profile uid:" + std::to_string(uid));
    if (failure) Debug::LogException(Modules::Matchmaker, failure);
    co_return EMessageStatus::ProfileLoadFail;
  }

  const std::uint8_t tier = profile.Stats().Tier();
  const std::uint8_t level = profile.Stats().Level();
  // Has to precede FindMatchForPlayer, which takes the setting index for this level without
  // checking that there is one.
  if (!match->HaveSettingsForLevel(level)) {
    Debug::LogError(Modules::Matchmaker, "[MatchMaker] - StartMatch: Match " + matchId.ToString() +
                                             " doesnt have settings for player level " +
                                             std::to_string(level));
    co_return EMessageStatus::SessionIncorrect;
  }
  const MatchAppearance* entry = EnvironmentEntry(matchId);
  if (entry == nullptr)
    throw Lumora::InvalidOperationException("[MatchMaker] - StartMatch: Match " + matchId.ToString() +
                                            " is not in the matches environment");

  ProcessState& state = State();
  // Happens when a request arrives before the first refresh has registered any server.
  if (state.ByCountry.empty()) {
    Debug::LogWarning("[MatchMaker] - StartMatch: Registry was Empty so check Storage for battles!!!");
    UpdateBattles();
  }
  RoomSet* set = nullptr;
  // The player's own region is used if it has a live server for this map; otherwise the default
  // set takes over.
  if (auto exact = state.ByCountry.find(countryCode);
      exact != state.ByCountry.end() && exact->second->HaveLiveBattlesFor(match->MapId()))
    set = exact->second.get();
  if (set == nullptr) {
    auto fallback = state.ByCountry.find("default");
    if (fallback == state.ByCountry.end())
      throw Lumora::InvalidOperationException("[MatchMaker] - StartMatch: there is no default room set");
    // A plain pointer is enough: the registry keeps the set alive and no suspension follows.
    set = fallback->second.get();
  }
  LogLine("[MatchMaker] - StartMatch: chosen room set: {}", set->ServiceCountries());

  // The window's current look applies to a level that none of the entry's tiers covers.
  const EMapAppearance appearance = entry->GetAppearance(level, _currentAppearance);
  co_return set->FindMatchForPlayer(_clientApi, *_battleStorage, matchUid, appearance, profile, tier, uid,
                                    installId, protocolVersion, appVersion, appKey, advertisingId,
                                    appsFlyerId, sessionKey, contractKey, clientHash);
}

// Accepts any arguments, changes nothing and completes immediately with Ok.
ApiTask MatchMaker::RunCheat(std::optional<std::string_view>, std::int32_t, std::int32_t) {
  return Lumora::AsyncApi::CompletedApiTask(EMessageStatus::Ok);
}

// Builds the player's battle record from the stored profile. FindMatchForPlayer compares its hash
// with the one sent by the client, so a change to how hashed values are filled here must be
// matched on the client.
BattlePlayerData MatchMaker::ExtractBattlePlayerData(
    const PlayerProfile& pp, GDI::Quests::EQuestGroup group, std::optional<std::string_view> appVersion,
    std::optional<std::string_view> installId, std::optional<std::string_view> sessionKey,
    std::optional<std::string_view> appKey, std::optional<std::string_view> advertisingId,
    std::optional<std::string_view> appsFlyerId, std::uint32_t battleNumber) {
  constexpr std::uint16_t BattleDrones = 3;  // every battle gets three, whatever the profile holds
  const auto& stats = pp.Stats();
  const auto& resources = pp.Resources();
  Common::Core::ConditionArray conditions{};
  const auto* quests = ::Korvane::Profile::Store::CurrentInfo().Quests();
  // With no quest data, or quests not yet enabled for this player, the conditions stay at their
  // zero value.
  if (quests != nullptr && quests->CheckQuestsEnable(stats.MatchPlayed(), stats.Level())) {
    ::Korvane::Profile::Store::QuestsStore store = pp.Quests();  // Pack is the section's non-const indexer
    const auto& pack = store.Pack(group);
    // Conditions are packed to the front: if the slots hold A, nothing and B, then A and B land at
    // positions 0 and 1.
    int next = 0;
    for (int i = 0; i < ::Korvane::Profile::Store::QuestsStore::SlotsPerPack; ++i) {
      const auto& slot = pack.Items[i];
      if (!slot.IsActive()) continue;
      const GDI::Quests::EBattleCondition condition = slot.Condition();
      if (condition != GDI::Quests::EBattleCondition{}) conditions[next++] = condition;
    }
  }
  const std::int64_t nowMs = Platform::Clock::Default().UtcNowUnixMilliseconds();
  // Unix milliseconds are scaled to ticks and shifted by the epoch's offset, so the join time has
  // millisecond precision.
  const Lumora::DateTime joined(
      Lumora::DateTime::UnixEpochTicks + nowMs * Lumora::DateTime::TicksPerMillisecond,
      Lumora::DateTimeKind::Utc);
  return BattlePlayerData(
      pp.NickName(), pp.Uid(), stats.Level(), pp.ConstructBattleCharacterData(), stats.Health(),
      resources.HardMoney(), resources.SoftMoney(),
      Common::Core::Consumables(resources.ConsumableAmmoKit(), resources.ConsumableMedKit(), BattleDrones),
      pp.Characters().GetMobViewSkinData(), conditions, stats.Rank(), joined, Owned(appVersion),
      Owned(sessionKey), Owned(installId), Owned(appKey), Owned(advertisingId), Owned(appsFlyerId),
      battleNumber);
}

// [SECTION] Process state

void MatchMaker::Internal::ResetForTests() {
  // Dropping the maps releases the room sets with their sessions and retry entries. Clearing the
  // updater flag does not stop a loop that is already running; it just allows another to start.
  ProcessState& state = State();
  state.ByCountrySet.clear();
  state.ByCountry.clear();
  state.UpdaterRunned = false;
  state.Refreshing = false;
  BattleServerHost = std::string(OfflineHost);
}

// The pointer belongs to the registry and must not be used after a reset. The code is looked up
// exactly as given, while refreshes register codes in lower case.
MatchMaker::RoomSet* MatchMaker::Internal::RoomSetFor(std::string_view country) {
  auto found = State().ByCountry.find(std::string(country));
  return found == State().ByCountry.end() ? nullptr : found->second.get();
}

// Counts distinct country lists, not codes: one server listing "us;ca" adds one. The offline
// default set is registered by code alone and is not counted.
std::size_t MatchMaker::Internal::RoomSetCount() {
  return State().ByCountrySet.size();
}

bool MatchMaker::Internal::UpdaterRunning() {
  return State().UpdaterRunned;
}

}  // namespace Korvane::Lobby::Core
