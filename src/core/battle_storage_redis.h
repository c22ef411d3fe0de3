// Battle storage in a shared Redis store, so that a match maker and many battle-server processes on
// different machines see the same matches and servers. Holds one connection; main thread only.
//
// Every call but SetOneBattleServer blocks on the store, bounded by the client's time-outs; none of them is
// made per frame (match data is read once per arriving player, server records every 5 s). The answer of
// SetOneBattleServer is collected by polling once per frame on the main loop.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/battle_storage.h"
#include "core/game_storage_settings.h"
#include "core/redis_client.h"

namespace Korvane::Common::Core {

class BattleStorageRedis final : public IBattleStorage {
 public:
  static constexpr std::string_view ServersHashKey = "BattleServersStats";
  static constexpr std::string_view MatchVersionSuffix = ":version";
  static constexpr std::chrono::seconds MatchKeepAfterEnd{120};
  static constexpr std::chrono::milliseconds DefaultCommandTimeout{3000};

  // Connects with the process's battle storage setting and the environment's storage password.
  BattleStorageRedis();
  // location: "host:port" or "host:port:db". No port: Lumora::ArgumentException. A store that cannot be
  // reached yet does not fail the construction: each call connects first and fails with RedisException
  // while the store is down. commandTimeout bounds every call and every owed answer (see RedisClient).
  BattleStorageRedis(const GameStorageSettings::StorageSetting& setting, std::optional<std::string> password,
                     std::chrono::milliseconds commandTimeout = DefaultCommandTimeout);
  BattleStorageRedis(const BattleStorageRedis&) = delete;
  BattleStorageRedis& operator=(const BattleStorageRedis&) = delete;

  void SetMatchData(const BattleData& data) override;
  // One script in the store compares the version with the session's last one (kept under
  // "<session id>:version" as long as the record) and writes or removes only when it is higher.
  bool WriteMatchData(const BattleData& data, EMatchWrite write, std::uint64_t version) override;
  bool GetMatchData(std::uint32_t sessionId, BattleData& data) override;
  // GET sent at once; the answer is collected once per frame and parsed then.
  void GetMatchDataNoWait(std::uint32_t sessionId, MatchLookupDone done) override;
  void GetAllBattleServers(BattleServerTable& servers) override;
  bool GetOneBattleServer(const std::string& serverKey, std::shared_ptr<BattleServerStat>& stat) override;
  // The record is sent at once; the task completes with true, or fails with RedisException on an error
  // reply, a lost connection or no answer within the command time-out.
  Platform::Task<bool> SetOneBattleServer(const std::string& serverKey,
                                          std::shared_ptr<BattleServerStat> stat) override;
  // Polls the owed answers until none is owed or the limit passed (at least one poll).
  bool FlushWrites(std::chrono::milliseconds limit) override;

  const RedisDbSettings& Settings() const { return _settings; }
  const RedisClient& Client() const { return *_redisClient; }

 private:
  std::shared_ptr<RedisClient> _redisClient;
  RedisDbSettings _settings;
};

// The match data text for log lines: every player's "AppKey" value left out, its login identity
// ("AdvertisingId"), session key and any other credential-like member shown as a short hash.
std::string MatchJsonForLog(std::string_view json);

}  // namespace Korvane::Common::Core
