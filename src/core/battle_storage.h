// Battle storage: where the match maker leaves the match data of each session and the battle servers
// publish their status records. Interface and shared records; implementations in memory and in Redis.
// Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/battle_data.h"
#include "platform/task.h"

namespace Korvane::Common::Core {

// UTC now from the platform clock: match expiries and server liveness are measured against it.
std::chrono::system_clock::time_point UtcNow();
std::int64_t UtcNowUnixMilliseconds();

// Status record of one battle-server process, republished every BattleInfoUpdatePeriod seconds.
class BattleServerStat {
 public:
  static constexpr std::string_view StatusNew = "new";
  static constexpr std::string_view StatusWait = "wait";
  static constexpr std::string_view StatusActive = "active";
  static constexpr std::string_view StatusOut = "out";
  static constexpr std::string_view StatusStopped = "stopped";
  static constexpr int BattleInfoUpdatePeriod = 5;  // seconds
  static constexpr int NotWorkTimeout = 5;
  static constexpr int VacantSlotTimeout = 25;
  static constexpr std::int64_t AliveWindowMs = 6000;  // a record older than this is a dead server

  std::int64_t LastUpdateUTCTicks = 0;  // Unix milliseconds, despite the name
  std::uint16_t Port = 0;
  std::uint16_t ExternalPort = 0;
  std::uint16_t PlayingSessions = 0;
  std::uint32_t PlayingUsers = 0;
  std::uint16_t MapId = 0;
  std::string BattleHost;
  std::string HostName;
  std::string HostType;
  std::string Status;
  std::string LocalIp;
  std::string ServiceCountries = "default";

  // "active" and updated less than 6000 ms before nowUnixMs; a time within 6000 ms of the 64-bit limit
  // (damaged) is never alive.
  bool IsAlive(std::int64_t nowUnixMs) const;
  bool IsAlive() const { return IsAlive(UtcNowUnixMilliseconds()); }

  // One JSON object, keys in declaration order.
  std::string ToJson() const;
  // Outside data: a text that is not such an object, or a number out of its field's range, is
  // std::nullopt (the caller logs and skips it). Missing keys keep their defaults.
  static std::optional<BattleServerStat> FromJson(std::string_view json);
  bool operator==(const BattleServerStat&) const = default;
};

using BattleServerTable = std::map<std::string, std::shared_ptr<BattleServerStat>>;

// "{0}:{1}:{2}" of the public host, the external port and the served regions, e.g.
// "b1.example.com:7777:default". The host is part of it: hosts on one port and regions keep their own
// records.
std::string BattleServerKey(std::string_view battleHost, std::uint16_t externalPort,
                            std::string_view serviceCountries);

struct RedisDbSettings {
  std::int32_t ProfileDb = 0;  // not used by the battle storage
  std::int32_t BattleDb = 0;
};

// The outcome of a match lookup made without waiting.
enum class EMatchLookup : std::uint8_t { Found, Absent, Failed };

// What a versioned match write does to the session's record.
enum class EMatchWrite : std::uint8_t { Store, Remove };

// A version for WriteMatchData: above every version handed out before in this process, and at least the
// UTC time in microseconds, so that a restarted writer still writes above its own past.
std::uint64_t NextMatchWriteVersion();

// Whether a host text names this machine only: "localhost" (or a name under it), an IPv4 address in
// 127.0.0.0/8, or the IPv6 loopback "::1" (bracketed or not). Players elsewhere cannot reach such a host.
bool IsLoopbackHost(std::string_view host);

class IBattleStorage {
 public:
  // Runs on the main thread with the outcome and, when found, the match.
  using MatchLookupDone = std::function<void(EMatchLookup outcome, const BattleData& data)>;

  virtual ~IBattleStorage() = default;
  // Stores the match under its SessionId, replacing an earlier one.
  virtual void SetMatchData(const BattleData& data) = 0;
  // Stores the match (Store) or removes its session's record (Remove) as write `version` of that session:
  // the store applies it only when no write of a higher or equal version came first, so a write held up in
  // a stalled store, whose sender was told of the failure long ago, can never undo a later one when the
  // store wakes. False when a later write was there first. Throws what SetMatchData throws. By default
  // (a store in this process, which cannot hold writes back) Store is SetMatchData and Remove nothing.
  virtual bool WriteMatchData(const BattleData& data, EMatchWrite write, std::uint64_t version);
  // True and the match when present; false and an all-zero match otherwise.
  virtual bool GetMatchData(std::uint32_t sessionId, BattleData& data) = 0;
  // The same lookup without blocking the caller (the battle host admits players from its frame): done runs
  // later from a per-frame poll for a remote store. By default it runs at once with GetMatchData's answer,
  // a store error giving Failed.
  virtual void GetMatchDataNoWait(std::uint32_t sessionId, MatchLookupDone done);
  // Clears the table and fills it with every registered server.
  virtual void GetAllBattleServers(BattleServerTable& servers) = 0;
  virtual bool GetOneBattleServer(const std::string& serverKey, std::shared_ptr<BattleServerStat>& stat) = 0;
  // Registers or replaces the server's record; completes with the store's answer.
  virtual Platform::Task<bool> SetOneBattleServer(const std::string& serverKey,
                                                  std::shared_ptr<BattleServerStat> stat) = 0;
  // Collects the answers of the writes sent without waiting, for at most `limit` of real time (the process
  // is ending and no frame will poll them); true when none is owed any more. By default nothing is owed.
  virtual bool FlushWrites(std::chrono::milliseconds limit);
};

}  // namespace Korvane::Common::Core
