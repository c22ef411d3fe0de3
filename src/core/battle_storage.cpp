// Battle-server status record and shared helpers of the battle storages. Main thread only.
#include "core/battle_storage.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <limits>

#include <nlohmann/json.hpp>

#include "framework/logger.h"
#include "messaging/bounded_json.h"
#include "platform/clock.h"

namespace Korvane::Common::Core {

namespace {

using Json = nlohmann::ordered_json;

// Converts a battle server's status record to and from JSON and supplies the clock, key, version
// and loopback helpers that go with it, plus default bodies for three storage methods. ToJson and
// FromJson spell the same key names separately, so a renamed key must change in both. FromJson
// chains the two readers with &&: a missing key counts as success and leaves the field's initial
// value, while a wrong type or range ends the chain. The time helpers and the write versions draw
// on one platform clock.
template <typename T>
bool ReadNumber(const Json& object, const char* key, T& field) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return true;
  if (!found->is_number_integer()) return false;
  // Non-negative integers parse as unsigned, so they are compared before the narrowing cast: a
  // uint16_t field takes 65535 and refuses 65536, which the cast would wrap to 0.
  if (found->is_number_unsigned()) {
    const auto value = found->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
    field = static_cast<T>(value);
    return true;
  }
  // Negative numbers end up here: -1 is below the minimum of 0 of an unsigned field and is
  // refused. The upper check casts to unsigned only once value > 0, since a negative would become
  // a huge number.
  const auto value = found->get<std::int64_t>();
  if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min())) return false;
  if (value > 0 &&
      static_cast<std::uint64_t>(value) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
    return false;
  }
  field = static_cast<T>(value);
  return true;
}

bool ReadText(const Json& object, const char* key, std::string& field) {
  const auto found = object.find(key);
  if (found == object.end()) return true;
  // Null empties the text, unlike a missing key: a null ServiceCountries loses its "default". In
  // ReadNumber null keeps the field as it was.
  if (found->is_null()) {
    field.clear();
    return true;
  }
  if (!found->is_string()) return false;
  field = found->get<std::string>();
  return true;
}

}  // namespace

std::int64_t UtcNowUnixMilliseconds() {
  return Platform::Clock::Default().UtcNowUnixMilliseconds();
}

std::chrono::system_clock::time_point UtcNow() {
  return std::chrono::system_clock::time_point(std::chrono::milliseconds(UtcNowUnixMilliseconds()));
}

bool BattleServerStat::IsAlive(std::int64_t nowUnixMs) const {
  // Stored data: a time so late that adding the window would overflow is a damaged record, not a live one.
  if (LastUpdateUTCTicks > std::numeric_limits<std::int64_t>::max() - AliveWindowMs) return false;
  // With the last update at 10000, a reader at 15999 still sees the server alive and one at 16000
  // does not.
  return Status == StatusActive && nowUnixMs < LastUpdateUTCTicks + AliveWindowMs;
}

std::string BattleServerStat::ToJson() const {
  Json json = Json::object();
  json["LastUpdateUTCTicks"] = LastUpdateUTCTicks;
  json["Port"] = Port;
  json["ExternalPort"] = ExternalPort;
  json["PlayingSessions"] = PlayingSessions;
  json["PlayingUsers"] = PlayingUsers;
  json["MapId"] = MapId;
  json["BattleHost"] = BattleHost;
  json["HostName"] = HostName;
  json["HostType"] = HostType;
  json["Status"] = Status;
  json["LocalIp"] = LocalIp;
  json["ServiceCountries"] = ServiceCountries;
  // dump throws on text that is not valid UTF-8.
  return json.dump();
}

std::optional<BattleServerStat> BattleServerStat::FromJson(std::string_view text) {
  // Another host's record: outside data, read within the nesting limit.
  Json json;
  if (!Lumora::AsyncApi::BoundedJson::Parse(text, json).Ok || !json.is_object()) return std::nullopt;
  // Filled locally, so a failure halfway through discards the whole record.
  BattleServerStat stat;
  const bool ok =
      ReadNumber(json, "LastUpdateUTCTicks", stat.LastUpdateUTCTicks) &&
      ReadNumber(json, "Port", stat.Port) && ReadNumber(json, "ExternalPort", stat.ExternalPort) &&
      ReadNumber(json, "PlayingSessions", stat.PlayingSessions) &&
      ReadNumber(json, "PlayingUsers", stat.PlayingUsers) && ReadNumber(json, "MapId", stat.MapId) &&
      ReadText(json, "BattleHost", stat.BattleHost) && ReadText(json, "HostName", stat.HostName) &&
      ReadText(json, "HostType", stat.HostType) && ReadText(json, "Status", stat.Status) &&
      ReadText(json, "LocalIp", stat.LocalIp) && ReadText(json, "ServiceCountries", stat.ServiceCountries);
  if (!ok) return std::nullopt;
  return stat;
}

std::string BattleServerKey(std::string_view battleHost, std::uint16_t externalPort,
                            std::string_view serviceCountries) {
  return std::string(battleHost) + ":" + std::to_string(externalPort) + ":" + std::string(serviceCountries);
}

void IBattleStorage::GetMatchDataNoWait(std::uint32_t sessionId, MatchLookupDone done) {
  BattleData data;
  EMatchLookup outcome = EMatchLookup::Absent;
  try {
    outcome = GetMatchData(sessionId, data) ? EMatchLookup::Found : EMatchLookup::Absent;
  } catch (const std::exception& error) {
    Lumora::Utils::Logger::Debug::LogException(error);
    outcome = EMatchLookup::Failed;
    // GetMatchData may have filled part of the match before it threw.
    data = BattleData{};
  }
  // Called outside the try, so an exception from the callback is not taken for a failed lookup.
  if (done) done(outcome, data);
}

bool IBattleStorage::WriteMatchData(const BattleData& data, EMatchWrite write, std::uint64_t) {
  if (write == EMatchWrite::Store) SetMatchData(data);
  return true;
}

bool IBattleStorage::FlushWrites(std::chrono::milliseconds) {
  return true;
}

std::uint64_t NextMatchWriteVersion() {
  // Below 2^53: the store compares versions as doubles.
  static std::uint64_t last = 0;
  const auto micros = static_cast<std::uint64_t>(std::max<std::int64_t>(0, UtcNowUnixMilliseconds())) * 1000;
  // Three calls within millisecond 1000 give 1000000, 1000001 and 1000002. If the clock steps
  // back, last + 1 keeps the versions rising. The static is unsynchronised and relies on the
  // main-thread rule.
  last = std::max(last + 1, micros);
  return last;
}

bool IsLoopbackHost(std::string_view host) {
  std::string text;
  text.reserve(host.size());
  for (const char c : host) text.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  // ".localhost" is 10 characters long, so the size test demands a name in front of the dot.
  if (text == "localhost" || (text.size() > 10 && text.ends_with(".localhost"))) return true;
  if (text == "::1" || text == "[::1]") return true;
  in_addr v4{};
  return inet_pton(AF_INET, text.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

}  // namespace Korvane::Common::Core
