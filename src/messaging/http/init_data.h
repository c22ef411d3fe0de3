// The init data record: the servers' state, the lobby addresses, the analytics endpoint and time-outs,
// whether the platform login is offered and the localization tables' version, as fetched before the lobby
// network is set up. Plain value; main thread only.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Korvane::Network {

enum class ServerStatus : std::uint8_t { Unknown = 0, Online = 1, Support = 2, NeedClientUpdate = 3 };

// Two to four dotted non-negative numbers ("1.4", "1.4.2.7"); missing parts are -1 and order lower.
struct DottedVersion {
  std::int32_t Major = 0;
  std::int32_t Minor = 0;
  std::int32_t Build = -1;
  std::int32_t Revision = -1;

  static std::optional<DottedVersion> TryParse(std::string_view text);
  std::string ToString() const;
  friend auto operator<=>(const DottedVersion&, const DottedVersion&) = default;
};

class InitData {
 public:
  // Member names are the document's keys. Missing members keep these defaults.
  bool active = false;                        // carried and shown in logs only
  std::optional<std::string> servers_status;  // "online", "support", "needClientUpdate", "update"
  float servers_support_timeout = 0.0f;       // seconds
  float init_timeout = 0.0f;                  // seconds; 0 is read as 5
  std::optional<std::string> pulsegrid_url;   // analytics endpoint
  std::int32_t pulsegrid_timeout = 0;         // seconds; 0 is read as 10
  std::optional<std::string> profile_url;     // profile server address
  std::optional<std::string> matchmaker_url;  // match-maker address
  bool google_play_auth_enable = false;       // platform game-service login offered
  std::string localization_version;           // e.g. "1.4.2"

  // Longest time-out taken from the document (seconds): a longer one would keep the client from ever
  // fetching again or checking the servers within a session.
  static constexpr double MaxTimeoutSeconds = 3600.0;

  // Fills a record from the document by member name; unknown members are ignored. A time-out that is
  // not finite, negative or above MaxTimeoutSeconds keeps its default, and the reason is appended to
  // notes when given. Throws Lumora::FormatException when the text is not a JSON object (or nests
  // too deeply) or a member has the wrong kind.
  static InitData FromJson(std::string_view text, std::vector<std::string>* notes = nullptr);
  // The document's member names in order, for logs: the values are not logged. "<not an object>" when
  // the text does not parse as one.
  static std::string KeyNames(std::string_view text);

  // Exact, case-sensitive: "online", "support", "needClientUpdate" or "update"; anything else Unknown.
  ::Korvane::Network::ServerStatus ServerStatus() const;
  // Parsed on first use and kept; none (parsed again next time) when the text is not a version.
  std::optional<DottedVersion> LocalizationVersion() const;
  // One line for logs: the active flag and the server status.
  std::string ToString() const;

 private:
  mutable std::optional<DottedVersion> _localizationVersion;
};

}  // namespace Korvane::Network
