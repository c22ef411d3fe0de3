// Deployment settings of a headless battle server, read from the environment document (one flat JSON
// object of named variables) that the battle-server start fetches. Process-wide; main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/game_storage_settings.h"

namespace Korvane::Common::Core {

class Environment {
 public:
  Environment() = delete;

  // Names of the variables whose values never reach a log line.
  static constexpr std::string_view TokenSecretKey = "TOKEN_SECRET";
  static constexpr std::string_view BattleStoragePassKey = "BATTLE_STORAGE_PASS";
  // Key the battle results upload proves itself with to the profile server.
  static constexpr std::string_view BattleResultsKeyName = "BATTLE_RESULTS_KEY";

  // Public host name clients use when the document names none; deployments set "BATTLE_HOST".
  static constexpr std::string_view DefaultBattleHost = "localhost";
  // Syslog receiver when the document names none (kept; nothing here sends to it).
  static constexpr std::string_view DefaultSyslogUrl = "udp://127.0.0.1:514";

  // Fields, in declaration order; std::nullopt is "none". Empty until the first ReadEnvFromJson.
  static inline std::optional<std::string> ScalerUrl;
  static inline std::optional<std::string> LocalIp;
  static inline std::optional<std::string> HostType;
  static inline std::optional<std::string> HostName;
  static inline std::optional<std::string> InstanceName;
  // Signing secret; no built-in value: it comes from the deployment's document or stays none.
  static inline std::optional<std::string> TokenSecret;
  static inline bool DisableLogs = false;
  static inline std::optional<EStorageType> ProfileStorageType;
  static inline std::optional<EStorageType> BattleStorageType;
  static inline std::optional<std::string> BattleStoragePass;
  static inline std::optional<std::string> LaunchState;
  static inline std::optional<std::string> SyslogUrl;
  static inline std::optional<std::string> ProfileStorageLocation;
  static inline std::optional<std::string> BattleStorageLocation;
  static inline std::optional<std::string> ServiceCountries;
  static inline std::optional<std::string> BattleHost;
  static inline std::optional<std::string> BattleMap;
  static inline std::optional<std::string> BattlePorts;
  static inline std::optional<std::string> BattleSessionsLimit;
  static inline std::optional<std::string> BattleMinutesLimit;
  static inline std::optional<std::string> ExtenalBattlePorts;
  static inline bool AllowTestConnections = false;
  static inline std::optional<std::string> PulsegridHost;
  static inline std::optional<std::string> TracegridHost;
  static inline std::optional<std::string> BattleResultsKey;  // secret

  // Every variable the fields are read from, in reading order.
  static constexpr std::array<std::string_view, 25> KnownKeys = {"TOKEN_SECRET",
                                                                 "DISABLE_LOGS",
                                                                 "PROFILE_STORAGE_TYPE",
                                                                 "BATTLE_STORAGE_TYPE",
                                                                 "LAUNCH_STATE",
                                                                 "BATTLE_STORAGE_PASS",
                                                                 "SYSLOG_URL",
                                                                 "PROFILE_STORAGE_LOCATION",
                                                                 "BATTLE_STORAGE_LOCATION",
                                                                 "SERVICE_COUNTRIES",
                                                                 "BATTLE_HOST",
                                                                 "BATTLE_MAP",
                                                                 "BATTLE_PORTS",
                                                                 "BATTLE_SESSIONS_LIMIT",
                                                                 "BATTLE_MINUTES_LIMIT",
                                                                 "EXTERNAL_PORTS",
                                                                 "ALLOW_TEST_CONNECTIONS",
                                                                 "LOCALIP",
                                                                 "HOSTTYPE",
                                                                 "HOSTNAME",
                                                                 "INSTANCE_NAME",
                                                                 "SCALER",
                                                                 "PULSEGRID_URL",
                                                                 "TRACEGRID_URL",
                                                                 "BATTLE_RESULTS_KEY"};

  // The process environment's value of a variable, or null (std::getenv in the program).
  using ProcessLookup = std::function<const char*(const char*)>;
  // Copies the known variables that the process environment sets (and no other) into the table, then
  // reads every field again. Unlike a fetched document it leaves the storage types as they are.
  static void ReadProcessEnvironment(const ProcessLookup& lookup);

  // Reads an environment document and applies it. A text that is not one JSON object throws
  // Lumora::FormatException with the reader's message; by then only the two storage types are DB.
  static void ReadEnvFromJson(std::string_view json);
  // The variable's value, or none when the document did not name it.
  static std::optional<std::string> GetEnv(std::string_view key);
  // Recomputes every field from the variables read so far.
  static void InitActualEnvs();

  // First entry of BattlePorts / ExtenalBattlePorts ("[9004,9005]" gives "9004"); empty when none.
  static std::string BattlePortOne();
  static std::string ExternalBattlePortOne();

  // Clears the variables and every field, as at process start (tests).
  static void ResetForTests();

 private:
  static std::unordered_map<std::string, std::string>& ArgsEnv();
};

// True for the variables whose values are secrets: every name containing SECRET, PASS, KEY or TOKEN.
bool IsSecretEnvKey(std::string_view key);
// A storage location fit for a log line: credentials ("user:password@") are masked.
std::string LocationForLog(std::string_view location);

}  // namespace Korvane::Common::Core
