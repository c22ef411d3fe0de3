// The match-maker protocol's two directions: IMatchMakerApi (start a match, list the matches, a developer
// command) and IMatchMakerClientApi (a status per request, the battle to join, the matches on offer), with
// their message ids and the listed-match record. Plain declarations; main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/battle_connect_data.h"
#include "gamedata/entity_type.h"
#include "gamedata/match_info.h"
#include "messaging/transceiver.h"

namespace Lumora::AsyncApi {
class ISerializer;
}

namespace Korvane::Profile::Api {

enum class EMatchMakerMessage : std::uint8_t { StartMatch = 2, GetMatches = 3, RunCheat = 200 };
enum class EMatchMakerClientMessage : std::uint8_t { StatusMessage = 0, ConnectToBattle = 1, Matches = 2 };

// The member name, or the decimal value for an id without a member.
std::string ToString(EMatchMakerMessage message);
std::string ToString(EMatchMakerClientMessage message);

// A listed match with its day or night look.
struct MatchAppearance {
  using EMapAppearance = GDI::Matches::MatchInfo::EMapAppearance;

  GDI::EntityType Match;
  EMapAppearance Appearance = EMapAppearance::Day;

  MatchAppearance() = default;
  MatchAppearance(GDI::EntityType match, EMapAppearance appearance) : Match(match), Appearance(appearance) {}

  // Entry i of a list: Align2, "type{i}" and "appearance{i}".
  void Save(Lumora::AsyncApi::ISerializer& serializer, std::int32_t index) const;
  void Load(Lumora::AsyncApi::ISerializer& serializer, std::int32_t index);

  friend bool operator==(const MatchAppearance&, const MatchAppearance&) = default;
};

class IMatchMakerApi {
 public:
  virtual ~IMatchMakerApi() = default;
  // clientHash: hash of the client's battle hand-over record; countryCode never travels (the receiving
  // end supplies its own).
  virtual Lumora::AsyncApi::ApiTask StartMatch(
      std::uint16_t matchUid, std::uint64_t uid, std::optional<std::string_view> installId,
      std::uint8_t protocolVersion, std::optional<std::string_view> appVersion,
      std::optional<std::string_view> appKey, std::optional<std::string_view> advertisingId,
      std::optional<std::string_view> appsFlyerId, std::optional<std::string_view> sessionKey,
      std::optional<std::string_view> contractKey, std::int32_t clientHash, std::string_view countryCode) = 0;
  virtual Lumora::AsyncApi::ApiTask GetMatches(std::uint8_t level) = 0;
  // Only the name travels.
  virtual Lumora::AsyncApi::ApiTask RunCheat(std::optional<std::string_view> name, std::int32_t val1,
                                             std::int32_t val2) = 0;
};

class IMatchMakerClientApi {
 public:
  virtual ~IMatchMakerClientApi() = default;
  virtual void StatusMessage(EMatchMakerMessage msg, Lumora::AsyncApi::EMessageStatus status) = 0;
  virtual void ConnectToBattle(Common::Core::BattleConnectData data) = 0;
  // timeToRefresh: seconds until the list should be asked for again.
  virtual void ReceiveMatchesEnvironment(std::vector<MatchAppearance> matches, float timeToRefresh) = 0;
};

}  // namespace Korvane::Profile::Api
