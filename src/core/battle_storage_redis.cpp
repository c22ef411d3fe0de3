// Battle storage in a shared Redis store. Main thread only.
#include "core/battle_storage_redis.h"

#include <charconv>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/battle_server_environment.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "messaging/bounded_json.h"
#include "messaging/json_serializer.h"
#include "messaging/log_redaction.h"

namespace Korvane::Common::Core {

namespace {

using Lumora::AsyncApi::JsonSerializer;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

// Stores each match as JSON under its session id with an expiry, and the server records as fields
// of one Redis hash. The constructor turns the location text into host, port and database and
// creates the client that the other methods use. Most calls block for the reply;
// GetMatchDataNoWait and SetOneBattleServer instead send with a callback and start a per-frame
// wait that polls the client until the answer is in. Those waits hold the client weakly, so they
// do not prolong its life. Match JSON passes through MatchJsonForLog before it reaches the log.
std::vector<std::string_view> SplitDroppingEmpty(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    // Without a further separator find gives npos, which min clamps to the text size; start then
    // moves past the size and the loop ends. "a::b" split at ':' gives "a" and "b". The pieces are
    // views into the caller's text and must not outlive it.
    const std::size_t end = std::min(text.find(separator, start), text.size());
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

template <typename T>
bool ParseDecimal(std::string_view text, T& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed: "6379x" parses as 6379 but stops before the end, so it is
  // refused.
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

struct Endpoint {
  std::string Host;
  std::uint16_t Port = 0;
  std::int32_t Db = 0;
};

// Reads "host:port" or "host:port:db": "b1:6379:2" selects database 2, and "b1:6379" takes
// defaultDb. Pieces after the third are ignored. Since empty pieces are dropped, a host containing
// colons cannot be expressed here.
Endpoint ParseLocation(const std::string& location, std::int32_t defaultDb) {
  const auto pieces = SplitDroppingEmpty(location, ':');
  if (pieces.size() < 2) {
    throw Lumora::ArgumentException(
        "Battle storage location must hold a host and a port: " + LocationForLog(location), "location");
  }
  Endpoint endpoint;
  endpoint.Host = std::string(pieces[0]);
  int port = 0;
  // Parsed as int so that 70000 is caught by the range test before the cast to 16 bits. from_chars
  // accepts a minus sign, hence the lower bound.
  if (!ParseDecimal(pieces[1], port) || port <= 0 || port > 65535) {
    throw Lumora::ArgumentException("Battle storage location has no valid port: " + LocationForLog(location),
                                    "location");
  }
  endpoint.Port = static_cast<std::uint16_t>(port);
  endpoint.Db = defaultDb;
  if (pieces.size() > 2 && (!ParseDecimal(pieces[2], endpoint.Db) || endpoint.Db < 0)) {
    throw Lumora::ArgumentException(
        "Battle storage location has no valid database number: " + LocationForLog(location), "location");
  }
  return endpoint;
}

// Seconds the match entry lives: until the match end plus the keep time. The store rejects an expiry
// below 1 s, so a late write (a match already over) still gets 1 s instead of failing.
std::int64_t MatchExpirySeconds(const BattleData& data, std::chrono::system_clock::time_point now) {
  // The cast drops fractions: a match ending in 90.7 s counts as 90 s before the keep time is
  // added. For a match already over the difference is negative and eats into the keep time.
  const auto left = std::chrono::duration_cast<std::chrono::seconds>(data.MatchEndTime() - now) +
                    BattleStorageRedis::MatchKeepAfterEnd;
  return std::max<std::int64_t>(1, left.count());
}

}  // namespace

// Works on a separately parsed document, so the JSON that is stored or loaded stays unchanged.
// Only object entries under "Players" are altered; the rest of the match is logged as it stands.
std::string MatchJsonForLog(std::string_view json) {
  // A stored record is outside data: parsed within the nesting limit before the erase and the dump, which
  // walk it recursively.
  nlohmann::ordered_json document;
  const auto parsed = Lumora::AsyncApi::BoundedJson::Parse(json, document);
  if (parsed.TooDeep) {
    return "(nested deeper than " + std::to_string(Lumora::AsyncApi::BoundedJson::MaxDepth) + " levels)";
  }
  if (!document.is_object()) return "(not a JSON object)";
  auto players = document.find("Players");
  if (players != document.end() && players->is_object()) {
    for (auto& [key, player] : players->items()) {
      if (!player.is_object()) continue;
      player.erase("AppKey");
      // The login identity (a guest's advertising id) and the session key show only as a short hash.
      player = Lumora::AsyncApi::LogRedaction::Redact(player);
    }
  }
  // The replace handler substitutes invalid UTF-8 instead of throwing, so writing a log line
  // cannot make a match lookup fail for that reason.
  return document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

BattleStorageRedis::BattleStorageRedis()
    : BattleStorageRedis(GameStorageSettings::BattleStorage(), Environment::BattleStoragePass) {}

BattleStorageRedis::BattleStorageRedis(const GameStorageSettings::StorageSetting& setting,
                                       std::optional<std::string> password,
                                       std::chrono::milliseconds commandTimeout) {
  const std::string& location = setting.Location();
  Debug::Log(Modules::Battle, "[BattleStorageRedis] - Create Redis Client: " + LocationForLog(location));
  // A database number in the location wins over the setting's DbIndex. A malformed location throws
  // here, before a client exists.
  const Endpoint endpoint = ParseLocation(location, setting.DbIndex());
  _settings.BattleDb = endpoint.Db;
  Debug::Log(Modules::Battle,
             Lumora::StringFormat("[BattleStorageRedis] - connection options: ip:{0} port:{1} db:{2}",
                                  endpoint.Host, endpoint.Port, _settings.BattleDb));
  RedisClient::Options options;
  options.Host = endpoint.Host;
  options.Port = endpoint.Port;
  options.Database = _settings.BattleDb;
  options.CommandTimeout = commandTimeout;
  options.ConnectLater = true;  // a store that is down now is reached by the first call after it is back
  // An empty password counts as none and leaves the option unset.
  if (password && !password->empty()) options.Password = *password;
  // Shared ownership is what lets the per-frame waits watch the client through a weak pointer.
  _redisClient = std::make_shared<RedisClient>(options);
}

void BattleStorageRedis::SetMatchData(const BattleData& data) {
  JsonSerializer serializer;
  serializer.StartMessage();
  data.Save(serializer);
  const std::string json = serializer.ToString(false);
  const std::string key = std::to_string(data.SessionId);
  // Writes the record only. The version key that WriteMatchData checks is neither read nor
  // updated, so this replaces the record whatever version was applied last.
  _redisClient->SetWithExpiry(key, json, MatchExpirySeconds(data, UtcNow()));
  Debug::Log(Modules::Battle, Lumora::StringFormat("[BattleStorageRedis] - SetMatchData: {0} \n[Json]\n{1}",
                                                   data.SessionId, MatchJsonForLog(json)));
}

namespace {

// KEYS[1] the session's record, KEYS[2] its last applied write version; ARGV[1] this write's version,
// ARGV[2] the record ('' removes it), ARGV[3] seconds both keys live.
constexpr std::string_view VersionedMatchWrite = R"(
local last = tonumber(redis.call('GET', KEYS[2]) or '0')
if last >= tonumber(ARGV[1]) then return 0 end
redis.call('SET', KEYS[2], ARGV[1], 'EX', ARGV[3])
if ARGV[2] == '' then redis.call('DEL', KEYS[1]) else redis.call('SET', KEYS[1], ARGV[2], 'EX', ARGV[3]) end
return 1)";

}  // namespace

// Redis runs the script as one atomic step, so no other client's write can fall between the
// version check and the store. With version 500 applied, a write numbered 400 or 500 returns 0 and
// changes nothing, while 501 is applied and becomes the new mark.
bool BattleStorageRedis::WriteMatchData(const BattleData& data, EMatchWrite write, std::uint64_t version) {
  const std::string key = std::to_string(data.SessionId);
  // Left unfilled for Remove, which the script takes as the order to delete the record.
  std::string json;
  if (write == EMatchWrite::Store) {
    JsonSerializer serializer;
    serializer.StartMessage();
    data.Save(serializer);
    json = serializer.ToString(false);
  }
  // The version outlives a removal as long as the record would have lived: a held-up write of it is
  // refused until then.
  const std::string expiry = std::to_string(MatchExpirySeconds(data, UtcNow()));
  const std::string versionText = std::to_string(version);
  const bool applied =
      _redisClient->EvalInteger(VersionedMatchWrite, {key, key + std::string(MatchVersionSuffix)},
                                {versionText, json, expiry}) == 1;
  // These lines log the attempt: a refused write gets one too, followed by the warning below.
  if (write == EMatchWrite::Store) {
    Debug::Log(Modules::Battle, Lumora::StringFormat("[BattleStorageRedis] - SetMatchData: {0} \n[Json]\n{1}",
                                                     data.SessionId, MatchJsonForLog(json)));
  } else {
    Debug::Log(Modules::Battle,
               Lumora::StringFormat("[BattleStorageRedis] - RemoveMatchData: {0}", data.SessionId));
  }
  if (!applied) {
    Debug::Log(Modules::Battle, Lumora::Utils::Logger::LogType::Warning,
               Lumora::StringFormat("[BattleStorageRedis] - WriteMatchData: {0} write {1} not applied, the "
                                    "store holds a later one",
                                    data.SessionId, version));
  }
  return applied;
}

bool BattleStorageRedis::FlushWrites(std::chrono::milliseconds limit) {
  return _redisClient->AwaitReplies(limit);
}

bool BattleStorageRedis::GetMatchData(std::uint32_t sessionId, BattleData& data) {
  Debug::Log(Modules::Battle,
             Lumora::StringFormat("[BattleStorageRedis] - GetMatchData: Try to get session {0}", sessionId));
  // Reset first, so that both early returns leave a default match instead of the caller's earlier
  // one.
  data = BattleData{};
  const std::string key = std::to_string(sessionId);
  if (!_redisClient->Exists(key)) return false;
  const auto json = _redisClient->Get(key);
  // Gone between the two calls (expired): the same as absent.
  if (!json) return false;
  Debug::Log(Modules::Battle, Lumora::StringFormat("[BattleStorageRedis] - GetMatchData: {0} \n[Json]\n{1}",
                                                   sessionId, MatchJsonForLog(*json)));
  JsonSerializer serializer;
  // An exception from Read or Load goes to the caller, whereas GetMatchDataNoWait turns it into
  // Failed.
  serializer.Read(*json);
  data.Load(serializer);
  return true;
}

// If the client answers during the send, done runs before this method returns, so a caller must be
// ready for the outcome inside the call.
void BattleStorageRedis::GetMatchDataNoWait(std::uint32_t sessionId, MatchLookupDone done) {
  Debug::Log(Modules::Battle,
             Lumora::StringFormat("[BattleStorageRedis] - GetMatchData: Try to get session {0}", sessionId));
  // Shared by the callback and the wait below, both of which can outlive this call.
  auto answered = std::make_shared<bool>(false);
  _redisClient->GetNoWait(
      std::to_string(sessionId),
      [sessionId, done, answered](bool ok, const std::optional<std::string>& json, const std::string& error) {
        *answered = true;
        BattleData data;
        EMatchLookup outcome = EMatchLookup::Absent;
        // A failed request is Failed, a reply without a value stays Absent, and a value becomes
        // Found only after it has loaded completely.
        if (!ok) {
          Debug::LogError(Lumora::StringFormat("[BattleStorageRedis] - GetMatchData: session {0} failed: {1}",
                                               sessionId, error));
          outcome = EMatchLookup::Failed;
        } else if (json) {
          try {
            Debug::Log(Modules::Battle,
                       Lumora::StringFormat("[BattleStorageRedis] - GetMatchData: {0} \n[Json]\n{1}",
                                            sessionId, MatchJsonForLog(*json)));
            JsonSerializer serializer;
            serializer.Read(*json);
            data.Load(serializer);
            outcome = EMatchLookup::Found;
          } catch (const std::exception& failure) {
            Debug::LogException(failure);
            // Load may have filled some fields before throwing; the callback should not see half a
            // match.
            data = BattleData{};
            outcome = EMatchLookup::Failed;
          }
        }
        // Outside the try, so an exception thrown by done is not mistaken for an unreadable record
        // and done is not called twice.
        if (done) done(outcome, data);
      });
  if (*answered) return;  // failed at once (no connection)
  std::weak_ptr<RedisClient> client = _redisClient;
  auto pump = Platform::WaitUntil([client, answered] {
    if (*answered) return true;
    auto alive = client.lock();
    if (!alive) return true;  // its destructor failed the owed answer
    alive->PollReplies();
    // PollReplies can run the callback, so the flag is read again to end the wait in the same
    // frame.
    return *answered;
  });
  (void)pump;
}

void BattleStorageRedis::GetAllBattleServers(BattleServerTable& servers) {
  servers.clear();
  for (const auto& [field, value] : _redisClient->HashGetAll(ServersHashKey)) {
    auto stat = BattleServerStat::FromJson(value);
    if (!stat) {
      // One unreadable entry must not hide the other servers from the match maker.
      Debug::LogError("[BattleStorageRedis] - GetAllBattleServers: unreadable record of " + field +
                      ", skipped");
      continue;
    }
    // Records are returned whatever their age or status; telling live servers from dead ones is
    // left to IsAlive.
    servers[field] = std::make_shared<BattleServerStat>(std::move(*stat));
  }
}

bool BattleStorageRedis::GetOneBattleServer(const std::string& serverKey,
                                            std::shared_ptr<BattleServerStat>& stat) {
  const auto value = _redisClient->HashGet(ServersHashKey, serverKey);
  // An absent or empty field is a quiet miss, while an unreadable record is logged. In both cases
  // stat keeps its earlier value.
  if (!value || value->empty()) return false;
  auto parsed = BattleServerStat::FromJson(*value);
  if (!parsed) {
    Debug::LogError("[BattleStorageRedis] - GetOneBattleServer: unreadable record of " + serverKey);
    return false;
  }
  stat = std::make_shared<BattleServerStat>(std::move(*parsed));
  return true;
}

Platform::Task<bool> BattleStorageRedis::SetOneBattleServer(const std::string& serverKey,
                                                            std::shared_ptr<BattleServerStat> stat) {
  // Checked before anything is sent, because ToJson is called through the pointer. This throws
  // directly and not through the task.
  if (!stat) throw Lumora::ArgumentNullException("stat");
  Platform::TaskCompletionSource<bool> answer;
  _redisClient->HashSetNoWait(
      ServersHashKey, serverKey, stat->ToJson(), [answer](bool ok, const std::string& error) mutable {
        if (ok) {
          answer.TrySetResult(true);
        } else {
          // A store error surfaces as an exception in the task, never as a false result, so
          // callers have to handle the throw.
          answer.TrySetException(std::make_exception_ptr(RedisException("Redis HSET failed: " + error)));
        }
      });
  Platform::Task<bool> result = answer.Task();
  // The answer is collected once per frame; a client destroyed meanwhile fails the owed answers itself.
  std::weak_ptr<RedisClient> client = _redisClient;
  // If the callback already ran during the send, the task is complete and the first check ends the
  // wait. Otherwise each check polls the client, which may run the callback, and then tests the
  // task again.
  auto pump = Platform::WaitUntil([client, result] {
    if (result.IsCompleted()) return true;
    auto alive = client.lock();
    if (!alive) return true;
    alive->PollReplies();
    return result.IsCompleted();
  });
  (void)pump;
  return result;
}

}  // namespace Korvane::Common::Core
