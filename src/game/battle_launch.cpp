// Battle launch of the client root: online starts from the match maker's connect data, battles hosted in
// this process, and restarts of the running battle. Main thread only.
#include <array>
#include <chrono>
#include <random>
#include <string>

#include "battle/host/game_world.h"
#include "core/battle_data.h"
#include "core/battle_storage_ram.h"
#include "core/state_manager.h"
#include "framework/config/guid.h"
#include "framework/logger.h"
#include "game/client_game.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"
#include "integrations/apps_flyer_integration.h"
#include "network/network_manager.h"
#include "network/network_manager_settings.h"
#include "platform/run_seed.h"
#include "profile/server/match_maker.h"
#include "profile/server/match_maker_cache.h"
#include "profile/server/profile_game.h"
#include "profile/store/player_profile.h"
#include "telemetry/analytics/analytics.h"

namespace Korvane {

using Lumora::AsyncApi::Core::EMessageStatus;
using Lumora::Utils::Logger::Debug;
using EMapAppearance = GDI::Matches::MatchInfo::EMapAppearance;
using Analytics = Integrations::Analytics;

namespace {

// Gets the client into a battle by two routes, both of which hand their connect data to
// StateManager::LoadWorld through Launch. The online route takes the match maker's cached answer.
// The offline route builds a battle record itself, stores it in BattleStorageRam and connects to
// the offline host name. A restart picks between them: it starts the offline route directly, or
// asks the match maker and enters the online route once the answer is Ok. Where a restart is not
// possible, the running world is told to quit.
constexpr std::uint32_t OfflineSessionId = 2;

// Besides being passed on to the world load, this mode sends a restart down the offline route.
bool LocalOnlineMode() {
  return Network::NetworkManagerSettings::ConnectMode() == Network::EConnectMode::LocalOnline;
}

// The look of the match in the match maker's list; Day when it is not listed (or no list came yet).
EMapAppearance AppearanceOf(GDI::EntityType match) {
  if (const Profile::MatchMakerCache* cache = Game::GetMatchMakerCache()) {
    for (const auto& entry : cache->MatchesEnvironment())
      if (entry.Match == match) return entry.Appearance;
  }
  return EMapAppearance::Day;
}

std::string MapSceneOf(GDI::EntityType map) {
  const auto* info = map.TypedInfo<GDI::MapInfo>();
  // A map without MapInfo gives an empty scene name, not an error.
  return info != nullptr ? info->MapScene() : std::string();
}

// Starts the world load, which runs on (a failure is reported by the task library); a load that cannot
// start (another is running) is logged.
template <class TStart>
void Launch(const char* caller, TStart start) {
  try {
    // The callable runs before Launch returns, so callers may capture their locals by reference.
    // The catch covers only what this call itself throws, not a later failure of the task.
    Platform::Task<void> load = start();
    (void)load;
  } catch (const std::exception& error) {
    Debug::LogError(std::string("[Game] - ") + caller + ": the battle could not be loaded: " + error.what());
  }
}

}  // namespace

Lumora::Guid Game::NewGuid() {
  // One engine serves all calls, so each identifier continues the same sequence from the run's
  // seed. It has no lock, hence main thread only.
  static std::mt19937_64 engine{Platform::RunSeed::For("Game.NewGuid")};
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t half = 0; half < 2; ++half) {
    const std::uint64_t bits = engine();
    // Two 64-bit draws fill the 16 bytes, the lowest byte of each draw first.
    for (std::size_t i = 0; i < 8; ++i) bytes[half * 8 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
  // The marks go in after the random fill, which would overwrite them. Each mask keeps the random
  // low bits: 0xAB becomes 0x4B here, and 0xFF becomes 0xBF in the next line.
  bytes[7] = static_cast<std::uint8_t>((bytes[7] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant
  return Lumora::Guid(bytes);
}

// Gives one point less than the next level needs, so 500 gives 499. Zero is tested first because 0
// − 1 would wrap to 4294967295 in unsigned arithmetic. Without a profile the pool is 0 as well.
std::uint32_t Game::OfflineXpPool() {
  const Profile::Store::PlayerProfile* profile = ProfileCache();
  const std::uint32_t toNext = profile != nullptr ? profile->Stats().XpToNextLevel() : 0;
  return toNext == 0 ? 0 : toNext - 1;  // at the top level nothing is left to earn
}

Common::Core::BattlePlayerData Game::PlayerDataFor(const GDI::Matches::MatchInfo& match) {
  // Dereferenced without a test: callers must have checked that ProfileCache is not null, as both
  // do here.
  const Profile::Store::PlayerProfile& profile = *ProfileCache();
  const auto group = GDI::MapsGdInfoSection::GetGroup(match.MapId());
  const std::string appsFlyer = Integrations::AppsFlyerIntegration::GetDeviceId();
  // The last argument counts the battle about to start: with 41 played it is 42.
  return Lobby::Core::MatchMaker::ExtractBattlePlayerData(
      profile, group, Analytics::AppVersion(), Analytics::InstallId(), Analytics::SessionKey(),
      Analytics::AppKey(), Analytics::AdvertisingId(), appsFlyer, profile.Stats().MatchPlayed() + 1);
}

// [SECTION] Online start

void Game::SwitchStateToBattle() {
  const Profile::MatchMakerCache* cache = GetMatchMakerCache();
  Common::Engine::StateManager* states = Common::Engine::Game::StateManager();
  if (cache == nullptr || states == nullptr || ProfileCache() == nullptr) {
    Debug::LogError("[Game] - SwitchStateToBattle: the game root is not complete");
    return;
  }
  // Works on a copy, since the port may be replaced and the data is moved into the load; the
  // cached answer stays as received.
  Common::Core::BattleConnectData data = cache->LastBattleDataReceived;
  // A request during a load, or while a world still exists, is dropped with a warning and not
  // queued.
  if (states->IsLoading() || World() != nullptr) {
    Debug::LogWarning("[Game] - SwitchStateToBattle: StateManager Already loading something. Do nothing");
    return;
  }
  // Host may be unset as well as empty, and match id 0 stands for no match.
  if (!data.Host || data.Host->empty() || data.MatchId == 0) {
    Debug::LogError("[Game] - SwitchStateToBattle: the match maker has sent no battle to connect to");
    return;
  }
  // A custom port of 0 means no override, and the match maker's port is kept.
  if (_ref != nullptr && _ref->CustomPort != 0) data.Port = _ref->CustomPort;
  const GDI::EntityType match = GDI::EntityType::FromUid(data.MatchId);
  const auto* info = match.TypedInfo<GDI::Matches::MatchInfo>();
  const std::string scene = info != nullptr ? MapSceneOf(info->MapId()) : std::string();
  const Profile::Store::PlayerProfile& profile = *ProfileCache();
  // Mode and match id are read out beforehand because data is moved in the same call, and C++ does
  // not fix the order in which arguments are evaluated.
  const GDI::EGameMode mode = data.Mode;
  const std::uint16_t matchId = data.MatchId;
  Launch("SwitchStateToBattle", [&] {
    return states->LoadWorld(matchId, AppearanceOf(match), profile.Info().Uid, scene, mode, std::move(data),
                             OfflineXpPool(), LocalOnlineMode(), profile.Stats());
  });
}

// [SECTION] Offline start

void Game::StartOfflineMatch(const GDI::Matches::MatchInfo& match) {
  Common::Engine::StateManager* states = Common::Engine::Game::StateManager();
  const Profile::Store::PlayerProfile* cached = ProfileCache();
  if (states == nullptr || cached == nullptr) {
    Debug::LogError("[Game] - StartOfflineMatch: the game root is not complete");
    return;
  }
  const Profile::Store::PlayerProfile& profile = *cached;
  const std::uint8_t settingIndex = match.GetMatchSettingIndexForLevel(profile.Stats().Level());
  Common::Core::BattlePlayerData player = PlayerDataFor(match);
  // Changes only the extracted player data: the weapon comes from the arsenal at the index the
  // profile has equipped.
  player.CharacterData.EquipedWeapon =
      profile.Arsenal().GetWeaponItem(profile.Characters().EquippedWeaponIndex);
  const GDI::EntityType matchId = match.Type();
  const EMapAppearance appearance = AppearanceOf(matchId);

  // The record and the connect data further down describe the same battle, so match id and session
  // id must agree in both.
  Common::Core::BattleData record;
  record.MatchSetting = GameSpecific::GDI::Matches::BattleMatchSetting(matchId, settingIndex, appearance);
  record.BattleKey = NewGuid();
  record.SessionId = OfflineSessionId;
  record.Tier = profile.Stats().Tier();
  record._matchEndTime = UINT32_MAX;  // no time limit
  record.Players[0] = player;
  // Stored before Launch, so that the record is already in place when the load begins.
  Common::Core::BattleStorageRam::SetMatch(record);

  Profile::Game::AnalyticsOfflineBattleStart(profile.Uid(), record, profile, Analytics::InstallId(),
                                             Analytics::ProtocolVersion(), Analytics::AppVersion(),
                                             Analytics::AppKey(), Analytics::AdvertisingId(),
                                             Analytics::SessionKey(), Analytics::ContractKey());

  Common::Core::BattleConnectData connect;
  connect.Host = std::string(Common::Engine::StateManager::OfflineHostName);
  connect.Port = 0;
  connect.MatchId = matchId.RawUid();
  connect.SessionId = OfflineSessionId;
  // Refers into record, which outlives the Launch call that reads it.
  const auto& setting = record.MatchSetting;
  Launch("StartOfflineMatch", [&] {
    return states->LoadWorld(matchId.RawUid(), appearance, profile.Uid(), MapSceneOf(setting.MapId()),
                             setting.Mode(), std::move(connect), OfflineXpPool(), LocalOnlineMode(),
                             profile.Stats());
  });
}

// [SECTION] Restart

void Game::RequestNewBattle_OnBattleReload() {
  Debug::Log("[Game] - RequestNewBattle_OnBattleReload: Try Restart Match");
  Common::Engine::StateManager* states = Common::Engine::Game::StateManager();
  const Profile::Store::PlayerProfile* cached = ProfileCache();
  // 0 means that no match was stored, and the check below treats it like an unknown match.
  const std::uint16_t lastMatch = Common::Engine::StateManager::LastMatchId();
  const auto* match = GDI::EntityType::FromUid(lastMatch).TypedInfo<GDI::Matches::MatchInfo>();
  if (states == nullptr || cached == nullptr || lastMatch == 0 || match == nullptr) {
    // Custom-map and battle-host loads store no match: there is nothing to start again.
    Debug::LogError("[Game] - RequestNewBattle_OnBattleReload: match " + std::to_string(lastMatch) +
                    " cannot be started again; leaving the battle");
    if (Battle::GameWorld* world = World()) world->HardQuit();
    return;
  }
  const Profile::Store::PlayerProfile& profile = *cached;
  // Used only for its hash in the match maker request; the offline route extracts its own player
  // data.
  const Common::Core::BattlePlayerData player = PlayerDataFor(*match);
  // The pointer form of any_cast gives null for an empty or differently typed value instead of
  // throwing, and the tier check is then skipped.
  const auto* known = std::any_cast<Profile::Store::StatsStore>(&states->LastKnownStatsStore);
  // A profile tier above the last known one ends the battle instead of restarting it: known 2 and
  // now 3 quits, while equal tiers go on.
  if (known != nullptr && known->Tier() < profile.Stats().Tier()) {
    if (Battle::GameWorld* world = World()) world->HardQuit();
    return;
  }
  const Network::NetworkManager* network = Network();
  // Any one of these conditions is enough for a battle in this process. The null test must stay
  // ahead of the IsOnline read.
  if (match->LaunchOffline() || network == nullptr || !network->IsOnline || LocalOnlineMode()) {
    StartOfflineMatch(*match);
    return;
  }
  Profile::Api::IMatchMakerApi* api = MatchMakerApi();
  // This only sends the request. The battle starts later, from the result callback registered
  // below.
  auto starting =
      api->StartMatch(lastMatch, profile.Info().Uid, Analytics::InstallId(), Analytics::ProtocolVersion(),
                      Analytics::AppVersion(), Analytics::AppKey(), Analytics::AdvertisingId(),
                      Integrations::AppsFlyerIntegration::GetDeviceId(), Analytics::SessionKey(),
                      Analytics::ContractKey(), player.GetHashCode(), "default");
  (void)starting;
  // Through _ref: the root may be gone by the time the match maker answers.
  Profile::Game::AddLastMatchMakerMessageResult([](EMessageStatus status) {
    if (_ref != nullptr) _ref->OnGameOnLastMatchMakerMessageResult(status);
  });
}

void Game::OnGameOnLastMatchMakerMessageResult(EMessageStatus status) {
  // Any status but Ok ends the running battle, if there is one, so the player is not left waiting
  // for a restart.
  if (status != EMessageStatus::Ok) {
    Common::Engine::Game::LogError(status);
    Debug::LogError("[Game]-[RequestNewBattle_OnBattleReload] Match maker return result " +
                    Lumora::AsyncApi::Core::ToString(status));
    if (Battle::GameWorld* world = World()) world->HardQuit();
    return;
  }
  Debug::Log("[Game]-[RequestNewBattle_OnBattleReload] Match maker return result Ok");
  // No connect data arrives with the status; SwitchStateToBattle reads it from the match maker
  // cache and repeats its own checks.
  SwitchStateToBattle();
}

}  // namespace Korvane
