// Deployment settings of a headless battle server, read from the environment document. Main thread only.
#include "core/battle_server_environment.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "framework/errors.h"
#include "framework/logger.h"
#include "messaging/bounded_json.h"

namespace Korvane::Common::Core {

namespace {

using Lumora::Utils::Logger::Debug;
using Json = nlohmann::ordered_json;

constexpr std::size_t ArgsEnvCapacity = 32;  // the document names 24 variables

std::string ValueToText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return std::string();
  return value.dump();
}

// Variables holding an address, which may carry credentials ("user:password@").
bool IsLocationKey(std::string_view key) {
  return key == "PROFILE_STORAGE_LOCATION" || key == "BATTLE_STORAGE_LOCATION" || key == "SCALER" ||
         key == "SYSLOG_URL" || key == "PULSEGRID_URL" || key == "TRACEGRID_URL";
}

// What a log line may show of a variable's value.
std::string ValueForLog(std::string_view key, std::string_view value) {
  return IsLocationKey(key) ? LocationForLog(value) : std::string(value);
}

std::string Trim(std::string_view text, std::string_view chars) {
  const auto first = text.find_first_not_of(chars);
  if (first == std::string_view::npos) return std::string();
  const auto last = text.find_last_not_of(chars);
  return std::string(text.substr(first, last - first + 1));
}

// Strict boolean: "true" or "false" in any letter case, surrounding blanks ignored; anything else is none.
std::optional<bool> ParseBoolean(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  std::string text = Trim(*value, " \t\r\n");
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

void ApplyStorageType(const std::optional<std::string>& value, std::optional<EStorageType>& field) {
  if (!value) return;
  if (*value == "ram") {
    field = EStorageType::Ram;
  } else if (*value == "disk") {
    field = EStorageType::Disk;
  } else if (*value == "db") {
    field = EStorageType::DB;
  }
}

std::string FirstOfList(const std::optional<std::string>& list) {
  if (!list || list->empty()) return std::string();
  const std::string trimmed = Trim(*list, "[] \n\r");
  return trimmed.substr(0, trimmed.find(','));
}

std::optional<std::string> OrDefault(std::optional<std::string> value, std::string_view fallback) {
  return value ? std::move(value) : std::optional<std::string>(std::string(fallback));
}

}  // namespace

bool IsSecretEnvKey(std::string_view key) {
  // By name part: a deployment's own secrets (an "API_KEY", a "REDIS_PASSWORD") stay out of the log too.
  for (std::string_view part : {"SECRET", "PASS", "KEY", "TOKEN"})
    if (key.find(part) != std::string_view::npos) return true;
  return false;
}

std::string LocationForLog(std::string_view location) {
  const auto at = location.rfind('@');
  if (at == std::string_view::npos) return std::string(location);
  const auto scheme = location.find("://");
  const std::size_t start = (scheme != std::string_view::npos && scheme < at) ? scheme + 3 : 0;
  return std::string(location.substr(0, start)) + "***" + std::string(location.substr(at));
}

std::unordered_map<std::string, std::string>& Environment::ArgsEnv() {
  static std::unordered_map<std::string, std::string> args = [] {
    std::unordered_map<std::string, std::string> table;
    table.reserve(ArgsEnvCapacity);
    return table;
  }();
  return args;
}

void Environment::ReadEnvFromJson(std::string_view json) {
  Json document;
  std::string readerError = "The environment document is not a JSON object";
  // Parsed within the nesting limit of outside JSON: the copies and dumps below walk the document
  // recursively, so a deeply nested value must never be built.
  const auto parsed = Lumora::AsyncApi::BoundedJson::Parse(json, document);
  if (parsed.TooDeep) {
    readerError = "The environment document is nested deeper than " +
                  std::to_string(Lumora::AsyncApi::BoundedJson::MaxDepth) + " levels";
  } else if (!parsed.Ok) {
    // The reader's own text quotes the last token read, which may be a secret: only the position goes out.
    // A second, throwing parse finds it; it fails before the error and builds nothing to walk.
    readerError = "The environment document is not valid JSON";
    try {
      const Json unused = Json::parse(json);
      static_cast<void>(unused);
    } catch (const Json::parse_error& e) {
      readerError += ": syntax error at byte " + std::to_string(e.byte);
    } catch (const Json::exception&) {
    }
  }
  if (document.is_object()) {
    Json shown = Json::object();
    for (const auto& [key, value] : document.items())
      if (!IsSecretEnvKey(key)) shown[key] = value;
    for (auto& [key, value] : shown.items())
      if (IsLocationKey(key)) value = LocationForLog(ValueToText(value));
    Debug::LogBoot("[Environment] - ReadEnvFromJson: " + shown.dump());
  } else {
    // Not shown: a malformed document may still carry a secret in the clear.
    Debug::LogBoot("[Environment] - ReadEnvFromJson: (" + std::to_string(json.size()) +
                   " bytes, not a JSON object)");
  }

  Debug::LogBoot("[Environment] - ReadEnvFromJson: Set all storage types to DB");
  ProfileStorageType = EStorageType::DB;
  BattleStorageType = EStorageType::DB;

  if (!document.is_object()) throw Lumora::FormatException(readerError);

  auto& args = ArgsEnv();
  for (const auto& [key, value] : document.items()) {
    std::string text = ValueToText(value);
    if (IsSecretEnvKey(key)) {
      Debug::LogBoot("[Environment] - ReadEnvFromJson: key->value   " + key);
    } else {
      Debug::LogBoot("[Environment] - ReadEnvFromJson: key->value   " + key + "->" + ValueForLog(key, text));
    }
    args[key] = std::move(text);
  }
  InitActualEnvs();
}

void Environment::ReadProcessEnvironment(const ProcessLookup& lookup) {
  auto& args = ArgsEnv();
  for (std::string_view key : KnownKeys) {
    const std::string name(key);
    if (const char* value = lookup(name.c_str()); value != nullptr) args[name] = value;
  }
  InitActualEnvs();
}

std::optional<std::string> Environment::GetEnv(std::string_view key) {
  const auto& args = ArgsEnv();
  const auto found = args.find(std::string(key));
  std::optional<std::string> value;
  if (found != args.end()) value = found->second;
  if (IsSecretEnvKey(key)) {
    Debug::LogBoot("[Environment] - GetEnv: " + std::string(key));
  } else {
    Debug::LogBoot("[Environment] - GetEnv: " + std::string(key) + ": " +
                   ValueForLog(key, value.value_or("")));
  }
  return value;
}

void Environment::InitActualEnvs() {
  Debug::LogBoot("[Environment] - InitActualEnvs");
  // Read in this order so the log lines come out as the deployment tooling expects.
  TokenSecret = GetEnv("TOKEN_SECRET");
  DisableLogs = ParseBoolean(GetEnv("DISABLE_LOGS")).value_or(false);
  ApplyStorageType(GetEnv("PROFILE_STORAGE_TYPE"), ProfileStorageType);
  ApplyStorageType(GetEnv("BATTLE_STORAGE_TYPE"), BattleStorageType);
  LaunchState = GetEnv("LAUNCH_STATE");
  BattleStoragePass = GetEnv("BATTLE_STORAGE_PASS");
  SyslogUrl = OrDefault(GetEnv("SYSLOG_URL"), DefaultSyslogUrl);
  ProfileStorageLocation = GetEnv("PROFILE_STORAGE_LOCATION");
  BattleStorageLocation = GetEnv("BATTLE_STORAGE_LOCATION");
  ServiceCountries = OrDefault(GetEnv("SERVICE_COUNTRIES"), "default");
  BattleHost = OrDefault(GetEnv("BATTLE_HOST"), DefaultBattleHost);
  BattleMap = GetEnv("BATTLE_MAP");
  BattlePorts = GetEnv("BATTLE_PORTS");
  BattleSessionsLimit = OrDefault(GetEnv("BATTLE_SESSIONS_LIMIT"), "10");
  BattleMinutesLimit = OrDefault(GetEnv("BATTLE_MINUTES_LIMIT"), "15");
  ExtenalBattlePorts = GetEnv("EXTERNAL_PORTS");
  // Strict: a value of "false" (or anything but "true") must not open the host to unmatched test users.
  AllowTestConnections = ParseBoolean(GetEnv("ALLOW_TEST_CONNECTIONS")).value_or(false);
  LocalIp = GetEnv("LOCALIP");
  HostType = GetEnv("HOSTTYPE");
  HostName = GetEnv("HOSTNAME");
  InstanceName = GetEnv("INSTANCE_NAME");
  ScalerUrl = GetEnv("SCALER");
  PulsegridHost = GetEnv("PULSEGRID_URL");
  TracegridHost = GetEnv("TRACEGRID_URL");
  BattleResultsKey = GetEnv(BattleResultsKeyName);
}

std::string Environment::BattlePortOne() {
  return FirstOfList(BattlePorts);
}
std::string Environment::ExternalBattlePortOne() {
  return FirstOfList(ExtenalBattlePorts);
}

void Environment::ResetForTests() {
  ArgsEnv().clear();
  ScalerUrl.reset();
  LocalIp.reset();
  HostType.reset();
  HostName.reset();
  InstanceName.reset();
  TokenSecret.reset();
  DisableLogs = false;
  ProfileStorageType.reset();
  BattleStorageType.reset();
  BattleStoragePass.reset();
  LaunchState.reset();
  SyslogUrl.reset();
  ProfileStorageLocation.reset();
  BattleStorageLocation.reset();
  ServiceCountries.reset();
  BattleHost.reset();
  BattleMap.reset();
  BattlePorts.reset();
  BattleSessionsLimit.reset();
  BattleMinutesLimit.reset();
  ExtenalBattlePorts.reset();
  AllowTestConnections = false;
  PulsegridHost.reset();
  TracegridHost.reset();
  BattleResultsKey.reset();
}

}  // namespace Korvane::Common::Core
