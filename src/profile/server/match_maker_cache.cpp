// Match-maker reply cache; see match_maker_cache.h. Main thread only.
#include "profile/server/match_maker_cache.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"
#include "platform/type_catalogue_enum.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_common.h"
#include "telemetry/analytics/analytics.h"

namespace Korvane::Profile {

using Lumora::AsyncApi::EMessageStatus;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

namespace {

// Falls back to the decimal value when the enum has no catalogue entry, so the report still
// carries a mode.
std::string ModeName(GDI::EGameMode mode) {
  if (const Platform::EnumType* type = Platform::EnumCatalogue::Of<GDI::EGameMode>())
    return type->Format(static_cast<std::int64_t>(mode));
  return std::to_string(static_cast<unsigned>(mode));
}

// The sign is taken off first so that the remainders stay positive: -65 s gives "-00:01:05".
// Fractions are cut toward zero, and hours run past 24, so 90000 s gives "25:00:00".
std::string HoursMinutesSeconds(Lumora::TimeSpan span) {
  const std::int64_t total = static_cast<std::int64_t>(span.TotalSeconds());
  const std::int64_t magnitude = total < 0 ? -total : total;
  char out[40];
  std::snprintf(out, sizeof out, "%s%02lld:%02lld:%02lld", total < 0 ? "-" : "",
                static_cast<long long>(magnitude / 3600), static_cast<long long>(magnitude / 60 % 60),
                static_cast<long long>(magnitude % 60));
  return out;
}

}  // namespace

// Worked out from the stored deadline on each call, so nothing has to count down; the result is
// negative once the deadline has passed.
Lumora::TimeSpan MatchMakerCache::TimeToMatchRefresh() const {
  return Lumora::TimeSpan(_timeToMatchRefresh.Ticks - Store::ProfileTime::UtcNow().Ticks);
}

// A StartMatch status also counts as a battle try; statuses of other requests are just logged.
void MatchMakerCache::StatusMessage(Api::EMatchMakerMessage msg, EMessageStatus status) {
  Debug::Log(Modules::Matchmaker, Lumora::StringFormat("[{0}] - {1}: Received message {2} with status {3}",
                                                       "MatchMakerCache", "StatusMessage", Api::ToString(msg),
                                                       Lumora::AsyncApi::Core::ToString(status)));
  if (msg == Api::EMatchMakerMessage::StartMatch) ReportBattleTry(status);
}

// On Ok the address and battle key come from what ConnectToBattle last stored, so that call has to
// arrive before the Ok status.
void MatchMakerCache::ReportBattleTry(EMessageStatus status) {
  using FPS = Integrations::Analytics::FPS;
  FPS::SetCollectState(FPS::FPSState::None, {}, {});
  Integrations::PulsegridDataModel::BattleTryGameModeStruct mode;
  mode.GameMode = ModeName(LastBattleVariant.Mode());
  mode.GameTime = LastBattleVariant.Duration();
  const auto* map = LastBattleVariant.MapId().TypedInfo<GDI::MapInfo>();
  mode.Map = map != nullptr ? map->MapScene() : std::string();
  mode.Difficulty = 0;

  const GDI::EntityType matchId = LastBattleVariant.MatchId();
  // Uid 0 skips the lookup; the null match then gives the kind "regular" below.
  const auto* match = matchId.RawUid() != 0 ? matchId.TypedInfo<GDI::Matches::MatchInfo>() : nullptr;
  const bool onboarding = matchId.SubCategory() == static_cast<std::uint8_t>(GDI::EMatchGroup::Onboarding);
  const std::uint32_t played = _profileCache != nullptr ? _profileCache->Stats().MatchPlayed() : 0;
  // Onboarding matches are numbered by their own element, others by the battle about to be played:
  // 12 played gives 13, and no profile cache gives 1.
  const std::uint32_t number = onboarding ? matchId.Element() : played + 1;
  const std::string kind = match != nullptr ? match->GetMatchKind() : std::string("regular");
  // Every status but Ok is reported as "timeout" in the address field with an empty key, so stale
  // connection data is never sent.
  if (status != EMessageStatus::Ok) {
    Integrations::Analytics::BattleTry(mode, kind, number, "timeout", {});
    return;
  }
  const std::string address =
      LastBattleDataReceived.Host.value_or(std::string()) + ":" + std::to_string(LastBattleDataReceived.Port);
  Integrations::Analytics::BattleTry(mode, kind, number, address,
                                     LastBattleDataReceived.BattleKey.ToString());
}

void MatchMakerCache::ConnectToBattle(Common::Core::BattleConnectData data) {
  Debug::Log(
      Modules::Matchmaker,
      Lumora::StringFormat("[{0}] - {1}: Connecting to {2}:{3}, match id {4}", "MatchMakerCache",
                           "ConnectToBattle", data.Host.value_or(std::string()), data.Port, data.SessionId));
  // Moved after the log line, which still reads the host from data.
  LastBattleDataReceived = std::move(data);
}

void MatchMakerCache::ReceiveMatchesEnvironment(std::vector<Api::MatchAppearance> matches,
                                                float timeToRefresh) {
  double seconds = timeToRefresh;
  // NaN fails both range comparisons, so it needs the separate finite test.
  if (!std::isfinite(seconds) || seconds < MinRefreshSeconds || seconds > MaxRefreshSeconds) {
    // NaN and the infinities wait the longest; a negative or too short time the shortest.
    const double clamped =
        std::isnan(seconds) || seconds > MaxRefreshSeconds ? MaxRefreshSeconds : MinRefreshSeconds;
    Debug::LogWarning("[MatchMakerCache] - ReceiveMatchesEnvironment: refresh time " +
                      std::to_string(seconds) + " s clamped to " + std::to_string(clamped) + " s");
    // Clamped before the conversion, so FromSeconds gets just values within the two limits.
    seconds = clamped;
  }
  const Lumora::TimeSpan refresh = Lumora::TimeSpan::FromSeconds(seconds);
  // Kept as an absolute UTC time on the same clock that TimeToMatchRefresh subtracts; a different
  // clock in either place would skew the wait.
  _timeToMatchRefresh =
      Lumora::DateTime(Store::ProfileTime::UtcNow().Ticks + refresh.Ticks, Lumora::DateTimeKind::Utc);
  // Replaces the whole list; the loop below reads the member because the parameter has been moved
  // from.
  _matches = std::move(matches);
  bool night = false;
  std::string nights;
  // Gathers text for the log alone: one night entry is enough for the mode "Night", and an empty
  // list logs "Day".
  for (const Api::MatchAppearance& entry : _matches) {
    if (entry.Appearance != Api::MatchAppearance::EMapAppearance::Night) continue;
    night = true;
    if (!nights.empty()) nights += ", ";
    nights += entry.Match.ToString();
  }
  Debug::Log(Modules::Matchmaker,
             Lumora::StringFormat(
                 "[{0}] - {1}: Received matches environment, mode {2}, nights {3}, time to next refresh {4}",
                 "MatchMakerCache", "ReceiveMatchesEnvironment", night ? "Night" : "Day", nights,
                 HoursMinutesSeconds(refresh)));
}

}  // namespace Korvane::Profile
