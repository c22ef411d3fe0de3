// The client's game root: creation, the play-time step, battle results and device profile changes; see
// client_game.h. Main thread only.
#include "game/client_game.h"

#include <string>

#include "battle/host/battle_client_distributor.h"
#include "battle/host/game_world.h"
#include "game/fps_meter.h"
#include "core/state_manager.h"
#include "framework/logger.h"
#include "telemetry/analytics/analytics.h"
#include "telemetry/analytics/pulsegrid_integration.h"
#include "network/network_game.h"
#include "network/network_manager.h"
#include "platform/clock.h"
#include "profile/server/profile_client_distributor.h"
#include "profile/server/profile_game.h"
#include "profile/store/connection_id.h"
#include "profile/store/player_profile.h"

namespace Korvane {

using Lumora::Utils::Logger::Debug;

Game::Game() = default;
Game::~Game() = default;

// [SECTION] Creation

void Game::Awake() {
  // 1. The profile cache is read through the profile layer on every call (ProfileCache()).
  Integrations::Analytics::SetGameDataProvider(this);                            // 2.
  _ref = this;                                                                   // 3.
  _stopwatchTime = Platform::Clock::Default().RealtimeSinceStartup() + 1.0;      // 4.
  Battle::GameWorld::OfflineApiSource = Profile::Game::LocalBattleProfileApi();  // 5.
  // The battle facade's receiver of every battle message, online and offline: one per process, made with
  // the root before any battle scene (the network's battle stack and the world view need it).
  if (Battle::GameWorld::ClientDistributor == nullptr) {
    _battleClientDistributor = std::make_unique<Battle::BattleClientDistributor>();
    Battle::GameWorld::ClientDistributor = _battleClientDistributor.get();
  }
  if (Battle::BattleClientDistributor* battle = BattleDistributor()) {  // 6.
    _resultsSource = battle;
    _resultsToken = battle->TakeResultsAction.Subscribe(
        [this](const Common::Core::BattleResults& results) { BattleResultsMediator(results); });
  } else {
    Debug::LogError("[Game] - Awake: no battle client distributor; battle results will not sync the profile");
  }
  if (Common::Engine::StateManager* states = Common::Engine::Game::StateManager())  // 7. replaces
    states->ProcessReloadRequest = [this] { RequestNewBattle_OnBattleReload(); };
  if (Profile::ProfileClientDistributor* profile = ProfileDistributor()) {  // 8.
    _deviceChangeSource = profile;
    _deviceChangeToken = profile->DeviceProfileChange.Subscribe([this] { OnDeviceProfileChange(); });
  }
}

// Handlers point at this root: a destroyed root takes them away (tests make many roots).
void Game::Unsubscribe() {
  if (_resultsSource != nullptr && _resultsSource == BattleDistributor())
    _resultsSource->TakeResultsAction.Unsubscribe(_resultsToken);
  if (_deviceChangeSource != nullptr && _deviceChangeSource == ProfileDistributor())
    _deviceChangeSource->DeviceProfileChange.Unsubscribe(_deviceChangeToken);
  _resultsSource = nullptr;
  _deviceChangeSource = nullptr;
  if (_battleClientDistributor && Battle::GameWorld::ClientDistributor == _battleClientDistributor.get())
    Battle::GameWorld::ClientDistributor = nullptr;
  _battleClientDistributor.reset();
  // By identity, not through _ref: a root that is no longer _ref may still be the provider, and the
  // analytics would read it after it is freed.
  if (Integrations::PulsegridIntegration::DataProvider() == this)
    Integrations::Analytics::SetGameDataProvider(nullptr);
  if (_ref == this) {
    if (Common::Engine::StateManager* states = Common::Engine::Game::StateManager())
      states->ProcessReloadRequest = nullptr;
    if (Battle::GameWorld::OfflineApiSource == Profile::Game::LocalBattleProfileApi())
      Battle::GameWorld::OfflineApiSource = nullptr;
    _ref = nullptr;
  }
}

void Game::OnDestroy() {
  Unsubscribe();
}

void Game::Internal::ResetForTests() {
  _ref = nullptr;
  _matchPlayed = 0;
}

// [SECTION] Frame step

void Game::Update() {
  // One second at most per frame: after a stall the missing seconds are counted one frame at a time.
  if (_stopwatchTime < Platform::Clock::Default().RealtimeSinceStartup()) {
    if (Profile::Store::PlayerProfile* profile = ProfileCache()) profile->UpdateTimeInGame(1);
    _stopwatchTime += 1.0;
  }
}

// [SECTION] Events

void Game::BattleResultsMediator(const Common::Core::BattleResults&) {
  if (Profile::Api::IProfileApi* api = ProfileApi()) {
    auto syncing = api->SyncProfile();  // the reply reaches the cache through the distributor
    (void)syncing;
  }
  ++_matchPlayed;
}

void Game::OnDeviceProfileChange() {
  Profile::Store::PlayerProfile* profile = ProfileCache();
  if (profile == nullptr) return;
  Profile::Game::SetDeviceProfileId(profile->Uid());
  const auto& info = profile->Info();
  using Profile::Store::ConnectionId;
  using Profile::Store::ETypeConnection;
  if (info.PlayServiceId && !info.PlayServiceId->empty())
    Network::NetworkManager::UserAuthorizedId =
        ConnectionId(ETypeConnection::PlayService, *info.PlayServiceId);
  else if (info.FacebookId && !info.FacebookId->empty())
    Network::NetworkManager::UserAuthorizedId = ConnectionId(ETypeConnection::Facebook, *info.FacebookId);
}

// [SECTION] Accessors

Network::NetworkManager* Game::Network() {
  return Network::Game::Network();
}
Battle::GameWorld* Game::World() {
  return Battle::GameWorld::Current();
}
Profile::ProfileClientDistributor* Game::ProfileDistributor() {
  return Profile::Game::ProfileDistributor();
}
Battle::BattleClientDistributor* Game::BattleDistributor() {
  return Battle::GameWorld::ClientDistributor;
}
Profile::MatchMakerCache* Game::GetMatchMakerCache() {
  return Profile::Game::GetMatchMakerCache();
}
Profile::Store::PlayerProfile* Game::ProfileCache() {
  return Profile::Game::Internal::GetProfileCacheRef();
}
Profile::Api::IProfileApi* Game::ProfileApi() {
  return Profile::Game::ProfileApi();
}
Profile::Api::IMatchMakerApi* Game::MatchMakerApi() {
  return Profile::Game::MatchMakerApi();
}
Battle::Api::IBattleApi* Game::BattleApi() {
  return Battle::GameWorld::BattleApi();
}
std::int32_t Game::FPS() {
  const FPSMeter* meter = _ref != nullptr ? _ref->_fpsMeter.Get() : nullptr;
  return meter != nullptr ? meter->FPS() : 0;
}

}  // namespace Korvane
