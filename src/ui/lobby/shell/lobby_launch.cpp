// Match launch from the lobby: the online road through the match maker under a blackout, and the offline
// road that hosts the battle in this process. One launch at a time. Main thread only.
#include <memory>
#include <optional>

#include "core/battle_data.h"
#include "core/common_game.h"
#include "core/state_manager.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "game/client_game.h"
#include "game/game_view.h"
#include "gamedata/battle_match_setting.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"
#include "integrations/apps_flyer_integration.h"
#include "network/network_manager_settings.h"
#include "platform/clock.h"
#include "profile/server/match_maker.h"
#include "profile/server/match_maker_api.h"
#include "profile/server/match_maker_cache.h"
#include "profile/server/profile_game.h"
#include "profile/store/player_profile.h"
#include "telemetry/analytics/analytics.h"
#include "ui/lobby/shell/control_centre_window.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_root.h"

namespace Korvane::View::UI {

using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;
using Analytics = Integrations::Analytics;
using EMapAppearance = GDI::Matches::MatchInfo::EMapAppearance;

namespace {

// Takes the first environment entry whose match equals the given one. A missing cache and a match
// without an entry both end in Day, so the caller gets a usable value without checking.
EMapAppearance AppearanceOf(GDI::EntityType match) {
  if (const Profile::MatchMakerCache* cache = LobbyRoot::MatchMakerCache())
    for (const auto& entry : cache->MatchesEnvironment())
      if (entry.Match == match) return entry.Appearance;
  return EMapAppearance::Day;
}

// The player's hand-over record, from the profile cache the lobby reads.
Common::Core::BattlePlayerData PlayerDataFor(const GDI::Matches::MatchInfo& match,
                                             const Profile::Store::PlayerProfile& profile) {
  // The count passed is one above the stored one, so it includes the battle about to start: a
  // profile with 12 matches played hands over 13.
  return ::Korvane::Lobby::Core::MatchMaker::ExtractBattlePlayerData(
      profile, GDI::MapsGdInfoSection::GetGroup(match.MapId()), Analytics::AppVersion(),
      Analytics::InstallId(), Analytics::SessionKey(), Analytics::AppKey(), Analytics::AdvertisingId(),
      Integrations::AppsFlyerIntegration::GetDeviceId(), profile.Stats().MatchPlayed() + 1);
}

}  // namespace

void Lobby::StartMatch(std::uint64_t uid, GDI::EntityType matchId) {
  // Two taps made two match-maker requests on one blackout ticket.
  const Common::Engine::StateManager* states = Common::Engine::Game::StateManager();
  // The two tests cover different spans. _launching is set only on the online road, while it waits
  // for the match maker; IsLoading covers a state change already under way, whichever road began
  // it.
  if (_launching || (states != nullptr && states->IsLoading())) {
    Debug::LogWarning("[Lobby] - StartMatch: a launch is already running; " +
                      std::to_string(matchId.RawUid()) + " is not started");
    return;
  }
  // Nobody awaits this task, so the caller learns nothing of the outcome; refusals and failures
  // show only in the log. The online wait goes on after this function has returned.
  Platform::Task<void> launch = StartMatchCore(uid, matchId);
  (void)launch;
}

Platform::Task<void> Lobby::StartMatchCore(std::uint64_t uid, GDI::EntityType matchId) {
  const auto* match = matchId.TypedInfo<GDI::Matches::MatchInfo>();
  const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
  // Both pointers are dereferenced on either road, so a missing one ends the launch before the
  // flag or the blackout is touched.
  if (match == nullptr || profile == nullptr) {
    Debug::LogError(Modules::Lobby,
                    "[Lobby] - StartMatchCore: unknown match " + std::to_string(matchId.RawUid()));
    co_return;
  }
  const bool localOnline =
      Network::NetworkManagerSettings::ConnectMode() == Network::EConnectMode::LocalOnline;
  // Any one of the three conditions is enough to host the battle here. This road has no suspension
  // point and leaves _launching alone.
  if (match->LaunchOffline() || !LobbyRoot::IsOnline() || localOnline) {
    const std::uint8_t level = profile->Stats().Level();
    if (match->HaveSettingsForLevel(level)) {
      Korvane::Game::StartOfflineMatch(*match);
    } else {
      // The cast keeps the level a number: std::uint8_t is usually a character type, so level 65
      // could otherwise print as the letter A.
      Debug::LogError(
          Modules::Lobby,
          Lumora::StringFormat(
              "[Lobby] - StartMatchCore: Incorrect match to launch. {0} Dont have setting for level {1}",
              matchId.RawUid(), static_cast<int>(level)));
    }
    co_return;
  }

  Profile::Api::IMatchMakerApi* api = LobbyRoot::MatchMakerApi();
  Profile::MatchMakerCache* cache = LobbyRoot::MatchMakerCache();
  if (api == nullptr || cache == nullptr) {
    Debug::LogError(Modules::Lobby, "[Lobby] - StartMatchCore: no match maker to ask");
    co_return;
  }
  // Set after the last early refusal, so none of the returns above has to clear it, and before the
  // first suspension, so a second tap during the wait is turned away.
  _launching = true;
  // The lobby can be destroyed while the routine is suspended; this reference lets the loop find
  // out before it touches a member again.
  const Platform::ObjectRef<Lobby> self(this);
  GameView::ShowBlackout(StartMatchBlackoutSeconds, TicketBlackout, GameView::EAlphaChanel::Translucent);
  // The profile and match pointers are read only before the first co_await, so neither has to stay
  // valid across frames.
  const Common::Core::BattlePlayerData player = PlayerDataFor(*match, *profile);
  Debug::Log(Lumora::StringFormat("[Lobby] - StartMatchCore: {0}", matchId.RawUid()));
  cache->LastBattleVariant = GameSpecific::GDI::Matches::BattleMatchSetting(
      matchId, match->GetMatchSettingIndexForLevel(profile->Stats().Level()), AppearanceOf(matchId));
  // The request carries this hash of the player record, not the record itself.
  const std::int32_t clientHash = player.GetHashCode();

  // The handler cannot be removed: a late status lands in this shared record, never in a finished routine.
  auto result = std::make_shared<std::optional<EMessageStatus>>();
  Platform::Task<Lumora::AsyncApi::ApiResponse> sent = api->StartMatch(
      matchId.RawUid(), uid, Analytics::InstallId(), Analytics::ProtocolVersion(), Analytics::AppVersion(),
      Analytics::AppKey(), Analytics::AdvertisingId(), Integrations::AppsFlyerIntegration::GetDeviceId(),
      Analytics::SessionKey(), Analytics::ContractKey(), clientHash, "default");
  (void)sent;
  LobbyRoot::AddLastMatchMakerMessageResult([result](EMessageStatus status) {
    if (!*result) *result = status;
  });
  // The wait ends with the blackout at the latest.
  const double deadline = Platform::Clock::Default().Time() + StartMatchBlackoutSeconds;
  // Polls once a frame until a status arrives or time runs out, so it can pass the deadline by up
  // to a frame. The result and deadline live in the routine, not in the lobby, and stay valid if
  // the lobby goes.
  while (!*result && Platform::Clock::Default().Time() < deadline) {
    co_await Platform::NextFrame();
    if (self.Get() == nullptr) co_return;
  }
  // No answer by the deadline reads as TimeOut and takes the same warning branch as a refusal.
  const EMessageStatus status = result->value_or(EMessageStatus::TimeOut);
  GameView::DisableBlackout(TicketBlackout, 0.0f);
  // Cleared for success and failure alike, so the player can try again after a refusal or a
  // timeout.
  _launching = false;
  if (status == EMessageStatus::Ok) {
    Debug::Log("[ChooseMatchWindow]-[StartMatch] Match maker return result Ok");
    Korvane::Game::SwitchStateToBattle();
  } else {
    Common::Engine::Game::LogWarning(
        Lumora::StringFormat("respond - {0}", Lumora::AsyncApi::Core::ToString(status)));
  }
}

}  // namespace Korvane::View::UI
