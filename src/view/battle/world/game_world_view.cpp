#include "view/battle/world/game_world_view.h"

#include <exception>

#include "battle/host/battle_client_distributor.h"
#include "core/async_receive.h"
#include "core/common_game.h"
#include "core/state_manager.h"
#include "framework/logger.h"
#include "messaging/network/network_manager_settings.h"
#include "platform/clock.h"
#include "view/battle/player/player_controller.h"

namespace Korvane::View {

using Battle::EntitiesWorld;
using Battle::GameModes::GameModeData;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;
using Spectator::ViewportPart;

// One local controller's failure is logged and the others still run.
using Battle::GameModes::Support::Guarded;

GameWorldView::GameWorldView() {
  _playerControllers.reserve(4);
}

GameWorldView::~GameWorldView() {
  if (IGameWorldViewEvents::Current() == this) IGameWorldViewEvents::SetCurrent(nullptr);
}

GameModeData GameWorldView::LocalGame() {
  GameModeData record;
  if (!EntitiesWorld::TryGetGameSession(0, record)) record = GameModeData();
  return record;
}

std::uint16_t GameWorldView::RemoteSessionId() {
  return LocalSessionExists() ? LocalGame().ServerSessionId() : 0;
}

// [SECTION] Events

void GameWorldView::OnMobSpawn(Platform::Entity player, Platform::Entity mob,
                               const Battle::GameModes::MobSpawnEvent& spawn) {
  MobSpawned.Raise(player, mob, spawn);
}

void GameWorldView::OnMobHit(Platform::Entity victim, Platform::Entity attacker,
                             const Battle::Entities::HitComponent& hit) {
  for (Spectator::PlayerController* controller : _playerControllers) {
    Guarded([&] { controller->OnMobHit(victim, attacker, hit); });
  }
  MobHit.Raise(victim, attacker, hit);
}

void GameWorldView::OnMobDie(Platform::Entity victim, Platform::Entity killer, GDI::Item weapon,
                             glm::vec3 hitPoint, const Battle::Entities::MobDeathEvent& death) {
  for (Spectator::PlayerController* controller : _playerControllers) {
    Guarded([&] { controller->OnMobDie(victim, killer, weapon, hitPoint, death); });
  }
  MobDied.Raise(victim, killer, death);
}

// [SECTION] Split screen

void GameWorldView::DistributeScreenSpaceBetweenPlayerControllers() {
  const std::size_t count = _playerControllers.size();
  if (count <= 1) return;
  if (count == 2) {
    _playerControllers[0]->SetViewport(ViewportPart::Left);
    _playerControllers[1]->SetViewport(ViewportPart::Right);
    return;
  }
  const ViewportPart quarters[] = {ViewportPart::TopLeft, ViewportPart::TopRight, ViewportPart::BottomLeft,
                                   ViewportPart::BottomRight};
  const std::size_t laidOut = count == 3 ? 3 : 4;
  for (std::size_t i = 0; i < laidOut; ++i) _playerControllers[i]->SetViewport(quarters[i]);
}

// [SECTION] Pause rule

bool GameWorldView::IsOfflineGame() const {
  if (IsOfflineGameSource) return IsOfflineGameSource();
  const Common::Engine::StateManager* state = Common::Engine::Game::StateManager();
  return state != nullptr && state->WorldData().IsOfflineGame();
}

bool GameWorldView::ResumeEndsBattle() const {
  const Platform::Clock& clock = Platform::Clock::Default();
  const double away = clock.RealtimeSinceStartup() - static_cast<double>(_lastPausedTime);
  return away > MaxPauseSeconds || clock.UtcNowUnixMilliseconds() > _battleEndTimeUtcMs;
}

void GameWorldView::OnApplicationPause(bool paused) {
  if (IsOfflineGame()) return;
  const auto now = static_cast<float>(Platform::Clock::Default().RealtimeSinceStartup());
  if (paused) {
    _lastPausedTime = now;
    return;
  }
  if (_lastPausedTime == 0.0f) {
    _lastPausedTime = now;
    return;
  }
  if (!ResumeEndsBattle()) return;
  Debug::Log(Modules::Battle, "[GameWorldView] - OnApplicationPause: away too long, the battle ends");
  GameModeData session;
  if (EntitiesWorld::TryGetGameSession(0, session)) {
    session.SetState(Battle::GameModes::GameMode::EState::Done);
    EntitiesWorld::SetGameSession(session);
  }
  HardQuit();
}

// [SECTION] Life

void GameWorldView::AwakeCore() {
  ResetBattleEndTime();
  IGameWorldViewEvents::SetCurrent(this);
  _pauseListener =
      Platform::Application::AddPauseListener([this](bool paused) { OnApplicationPause(paused); });
  InitWorld(ChooseInitType());
}

GameWorldView::InitType GameWorldView::ChooseInitType() const {
  using Korvane::Network::NetworkManagerSettings;
  const bool local = IsOfflineGame() || NetworkManagerSettings::StartAsBattleHost() ||
                     NetworkManagerSettings::ConnectMode() == Korvane::Network::EConnectMode::LocalOnline;
  return local ? InitType::ServerAndClient : InitType::ClientOnly;
}

void GameWorldView::InitWorld(InitType type) {
  GameWorld::InitWorld(type);
  if (type == InitType::ServerOnly) return;
  _clientWorld = EntitiesWorld::CreateBattleWorld(true);
  if (ClientDistributor != nullptr) ClientDistributor->ClearResults();
}

Battle::Api::IBattleClientApi* GameWorldView::InitBattleClientApi() {
  if (ClientDistributor == nullptr) {
    Debug::LogError(Modules::Battle, "[GameWorldView] - InitBattleClientApi: no client distributor");
    return nullptr;
  }
  _clientTranscoder = std::make_unique<ClientApiTranscoder>(ClientDistributor);
  _clientCompression = std::make_unique<Lumora::AsyncApi::Lz4MessageCompressionTransceiver>();
  _clientLoopBack = std::make_unique<Lumora::AsyncApi::BinaryLoopBack>(1);
  _clientTranscoder->SetSender(_clientCompression.get());
  _clientCompression->SetSender(_clientLoopBack.get());
  _clientLoopBack->SetReceiver(_clientCompression.get());
  _clientCompression->SetReceiver(_clientTranscoder.get());
  if (_clientWorld) {
    if (auto* pump = _clientWorld->GetExistingSystem<ECS::AsyncReceive>())
      pump->Receivers().Add([this] { _clientLoopBack->ReadMessages(); }, this);
  }
  return _clientTranscoder.get();
}

void GameWorldView::ResetBattleEndTime() {
  _battleEndTimeUtcMs = Platform::Clock::Default().UtcNowUnixMilliseconds() + FreshBattleTimeMs;
}

void GameWorldView::UpdateCore() {
  const GameModeData game = LocalGame();
  if (game.State() != Battle::GameModes::GameMode::EState::GameLoop) return;
  _battleEndTimeUtcMs = Platform::Clock::Default().UtcNowUnixMilliseconds() +
                        static_cast<std::int64_t>(game.MatchTimeLeft().TotalMilliseconds());
}

void GameWorldView::DestroyClientSide() {
  EntitiesWorld::DestroySession(0);
  if (_clientWorld) {
    EntitiesWorld::DestroyBattleWorld(_clientWorld);
    _clientWorld.reset();
  }
}

void GameWorldView::OnQuit() {
  DestroyClientSide();
  GameWorld::OnQuit();
}

void GameWorldView::OnRestart() {
  DestroyClientSide();
  GameWorld::OnRestart();
}

void GameWorldView::OnDestroy() {
  if (_pauseListener != 0) Platform::Application::RemoveListener(_pauseListener);
  _pauseListener = 0;
  if (IGameWorldViewEvents::Current() == this) IGameWorldViewEvents::SetCurrent(nullptr);
  GameWorld::OnDestroy();
}

}  // namespace Korvane::View
