// Battle world root, server side. Main thread only.
#include "battle/host/game_world.h"

#include <algorithm>
#include <exception>

#include "battle/host/battle_client_distributor.h"
#include "battle/host/client_update_system.h"
#include "battle/world/battle_map.h"
#include "battle/world/entities_world.h"
#include "core/async_receive.h"
#include "core/battle_storage.h"
#include "core/battle_storage_factory.h"
#include "core/common_game.h"
#include "core/content_loader.h"
#include "core/game_storage_settings.h"
#include "core/state_manager.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/match_info.h"
#include "platform/game_object.h"
#include "platform/physics.h"

namespace Korvane::Battle {

using Common::Engine::StateManager;
using Lumora::Utils::Logger::Debug;

namespace {

// The client replay's two combat operations over this world's factory and the path movement.
class WorldClientCombat final : public IClientCombat {
 public:
  // Holds a reference, so the factory must outlive this object. GameWorld declares
  // _projectileFactory before _clientCombat, and members are destroyed in reverse order, so the
  // combat object goes first.
  explicit WorldClientCombat(World::Factories::ProjectileFactory& factory) : _factory(factory) {}
  void MoveTo(Entity mob, Movement::MoveData& move, Movement::ShootPointId target, bool fromCover,
              float moveCooldown) override {
    // The store is looked up on each call, since the client world may come and go during a battle;
    // without one the move is dropped. The inner MoveTo takes the cooldown before the cover flag,
    // the reverse of this signature, and a swapped bool and float would still compile.
    if (Platform::EntityManager* store = EntitiesWorld::GetEntityManager(PlayerId::ClientSessionId))
      move.MoveTo(*store, mob, target, moveCooldown, fromCover);
  }
  void CreateProjectile(const Shooting::ProjectileSpawnEvent& shot) override {
    if (Platform::EntityManager* store = EntitiesWorld::GetEntityManager(PlayerId::ClientSessionId))
      _factory.Create(*store, shot.Session, shot);
  }

 private:
  World::Factories::ProjectileFactory& _factory;
};

}  // namespace

// Defined here and not in the header because the header only forward-declares IClientCombat and
// IBattleStorage, and the unique_ptr members need the complete types wherever they may be
// destroyed.
GameWorld::GameWorld() = default;

void GameWorld::Describe(Platform::ClassBuilder<GameWorld>& c) {
  c.Name("Korvane.Battle.GameWorld");
}

GameWorld::~GameWorld() {
  // Compared before clearing: a newer world's Awake may already have installed its own factory,
  // which must stay. The _current pointer and the host context below are guarded in the same way.
  if (World::Factories::ProjectileFactory::Installed() == &_projectileFactory)
    World::Factories::ProjectileFactory::Install(nullptr);
  if (_clientCombat) ClientUpdateSystem::SetCombat(nullptr);
  if (_current == this) _current = nullptr;
  if (BattleHostContext::Current() == this) BattleHostContext::Set(nullptr);
  if (_physicsSyncPerFrame) Platform::Physics::SetAutoSyncTransforms(true);
}

// Everything that other code reaches through statics, as well as the storage and the timeline, is
// set up before AwakeCore, so a subclass's override and the worlds it creates find them ready.
void GameWorld::Awake() {
  _current = this;
  World::Factories::ProjectileFactory::Install(&_projectileFactory);
  _clientCombat = std::make_unique<WorldClientCombat>(_projectileFactory);
  ClientUpdateSystem::SetCombat(_clientCombat.get());
  BattleHostContext::Set(this);
  // This value is also the floor for the std::max in SpawnServerSession, so LastSessionEnd is
  // meaningful before any session exists.
  _lastSessionEnd = Common::Core::UtcNow();  // the process clock the lifetime check compares with
  _timeline = std::make_unique<Lumora::Utils::ActionTimeline>(TimelineCapacity);
  ChangedMeshesBounds.clear();
  // The static is read once, here. A later change of source has to go through SetBattleProfileApi,
  // which keeps this field and the result manager in step.
  _battleProfileApi = OfflineApiSource;
  _matchResultManager.SetProfileApi(_battleProfileApi);
  // An override is borrowed: _ownedStorage stays empty, so destroying the world does not free it.
  // Otherwise _ownedStorage holds the storage and _battleStorage is a plain view of it.
  if (StorageOverride != nullptr) {
    _battleStorage = StorageOverride;
  } else {
    _ownedStorage = Common::Core::CreateBattleStorage();
    _battleStorage = _ownedStorage.get();
  }
  Platform::DontDestroyOnLoad(*gameObject());  // the map scene loads in single mode
  AwakeCore();
}

// ClientOnly creates no server world. ServerEntityManager then returns null, SpawnServerSession
// refuses, and InitBattleApi builds no in-process channel.
void GameWorld::InitWorld(InitType type) {
  if (type == InitType::ServerOnly || type == InitType::ServerAndClient)
    _battleServerWorld = EntitiesWorld::CreateBattleWorld(false);
  if (type == InitType::ServerOnly) {
    // A headless host's colliders are its map, which nothing moves: its thousands of casts a frame (bots'
    // sight, bullets) need not compare the map's transforms each time.
    Platform::Physics::SetAutoSyncTransforms(false);
    // The sync setting is process-wide, so this flag lets only the root that switched it off
    // switch it on again, in OnDestroy and in the destructor.
    _physicsSyncPerFrame = true;
  }
}

void GameWorld::Start() {
  _startTask = StartSequence();
}

// Runs in two guarded stages. A failure in pools, map or channel ends the sequence with
// ReadyToConnection still false; a failure in a ready listener is only logged, and the world stays
// ready.
Platform::Task<void> GameWorld::StartSequence() {
  try {
    _pools = std::make_unique<Pooling::Pools>(this);
    co_await LoadMap();
    co_await InitBattleApi();
  } catch (const std::exception& error) {
    Debug::LogException(error);
    co_return;  // the world never becomes ready
  }
  // Set before the event is raised, so listeners that ask ReadyToConnection get true.
  _readyToConnection = true;
  Debug::Log(Lumora::Utils::Logger::Modules::Battle, "[GameWorld] - World Ready, initializing world view");
  // Only a client view reports the last stage; a server-only root reports it itself, so the loader is idle
  // again (the load-test ramp waits for that).
  if (auto* state = Common::Engine::Game::StateManager(); state != nullptr && _clientApi == nullptr)
    state->SetProgress(StateManager::GameLoadingStageKind::Finish, 1.0f);
  try {
    GameWorldReadyAction.Raise();
  } catch (const std::exception& error) {
    Debug::LogError(std::string("Exception in game world view initialization") + error.what());
  }
}

// Progress is reported in bands: 0.1 at the start, up to 0.4 for dependencies, 0.5 for the map
// scene and 0.8 for the environment. Without a state manager the map name is empty and reports go
// nowhere.
Platform::Task<void> GameWorld::LoadMap() {
  const auto* state = Common::Engine::Game::StateManager();
  const std::string mapName = state != nullptr ? state->WorldData().MapName : std::string();
  Debug::LogBoot("GameWorld - LoadMap: loading " + mapName);
  auto* progress = Common::Engine::Game::StateManager();
  auto report = [progress](float value) {
    if (progress != nullptr) progress->SetProgress(StateManager::GameLoadingStageKind::LoadingMap, value);
  };
  report(0.1f);
  if (ReplacedMapLoader) {
    // Taken before it runs: it serves this battle only, also when it fails.
    const std::function<Platform::Task<void>()> replaced = std::move(ReplacedMapLoader);
    // A moved-from std::function has an unspecified value, so it is cleared explicitly; otherwise
    // the next world could still see a loader. The local copy keeps the callable and its captures
    // alive while the task below is awaited.
    ReplacedMapLoader = nullptr;
    co_await replaced();
    co_return;
  }
  if (mapName.empty()) co_return;  // no map named: nothing to load (a bare host in tests and tools)
  auto& loader = Common::Core::ContentLoader::Current();
  // With half of the dependencies loaded, p = 0.5 gives 0.1 + 0.15 = 0.25. The std::min stops a
  // step from running past its band.
  co_await loader.DownloadDependencies(mapName, [&](float p) { report(std::min(0.4f, 0.1f + 0.3f * p)); });
  co_await loader.LoadScene(mapName, true, Platform::LoadSceneMode::Single,
                            [&](float p) { report(std::min(0.5f, 0.4f + 0.1f * p)); });
  const bool night =
      state != nullptr && state->WorldData().Appearance == GDI::Matches::MatchInfo::EMapAppearance::Night;
  // For a map named "Foo" this gives "Foo.Env.Night" or "Foo.Env.Day"; an appearance other than
  // Night counts as day. The scene is loaded additively after the map, because a Single load
  // replaces the scenes already open.
  const std::string env = mapName + ".Env." + (night ? "Night" : "Day");
  co_await loader.LoadScene(env, true, Platform::LoadSceneMode::Additive,
                            [&](float p) { report(std::min(0.8f, 0.5f + 0.3f * p)); });
  co_await loader.UnloadUnusedAssets();
}

Platform::Task<void> GameWorld::InitBattleApi() {
  const auto* state = Common::Engine::Game::StateManager();
  // Only selects the log line at the end; the channel below depends on whether a server world
  // exists.
  const bool startsAsServer = state == nullptr || state->WorldData().StartData.SessionId == 0;
  Api::IBattleClientApi* clientApi = InitBattleClientApi();
  if (_battleServerWorld) {
    auto* pump = _battleServerWorld->GetExistingSystem<ECS::AsyncReceive>();
    _receiver = std::make_unique<BattleApiReceiver>(_matchResultManager, _battleStorage, this);
    // Done before the loopback and its reader exist, so no message from this channel can reach a
    // mode system that has not had its Init.
    BindGameModeSystems();
    _localBattleApi = std::make_unique<BattleApiTranscoderType>(_receiver.get());
    _compression = std::make_unique<Lumora::AsyncApi::Lz4MessageCompressionTransceiver>();
    _loopBack = std::make_unique<Lumora::AsyncApi::BinaryLoopBack>(1);
    // Outgoing calls run from the transcoder through compression into the loopback. When the
    // loopback is read, they come back through compression to the same transcoder, which decodes
    // them and calls _receiver. Each link needs both its sender and its receiver set.
    _localBattleApi->SetSender(_compression.get());
    _compression->SetSender(_loopBack.get());
    _loopBack->SetReceiver(_compression.get());
    _compression->SetReceiver(_localBattleApi.get());
    _receiver->ClientApi = clientApi;
    // The reader captures this, and is registered under this as its key so that OnDestroy can
    // remove it before the loopback is freed.
    if (pump != nullptr) pump->Receivers().Add([this] { _loopBack->ReadMessages(); }, this);
    _clientApi = clientApi;
    _battleApi = _localBattleApi.get();
  }
  Debug::Log(Lumora::Utils::Logger::Modules::Battle, "[GameWorld] - InitBattleApi");
  // Runs with or without a server world, and after the local API is published, so it can replace
  // that API through SetBattleApi. An exception here reaches StartSequence and the world never
  // becomes ready.
  if (AdditionalApiInit) co_await AdditionalApiInit();
  if (startsAsServer)
    Debug::Log(Lumora::Utils::Logger::Modules::Battle,
               "[GameWorld] - GetSession_OnGameWorldReady: Started without session id so we SERVER waiting "
               "connections...");
}

// The caller has already checked that the server world exists. The cast goes sideways from the
// system type to the binding interface, and systems that do not implement it are skipped.
void GameWorld::BindGameModeSystems() {
  for (auto* system : _battleServerWorld->Systems())
    if (auto* mode = dynamic_cast<IGameModeBinding*>(system)) mode->Init(*this);
}

// [SECTION] Client side

void GameWorld::SendStartPlay(std::uint64_t uid, std::uint32_t matchSession) {
  Debug::LogBoot(
      Lumora::StringFormat("[GameWorld] - SendStartPlay: uid {0} : match session id {1}", uid, matchSession));
  // Kept for the retry in OnStartPlayResponse, which sends the same pair again.
  _clientStartPlayData = {uid, matchSession};
  // Subscribed before the request goes out, so the answer cannot arrive unobserved. The
  // subscription serves one answer, which is why a retry comes back through this method.
  if (ClientDistributor != nullptr)
    ClientDistributor->SubscribeOnce(
        Api::EBattleApiMessage::StartPlay,
        [this](Api::EMessageStatus status) { OnStartPlayResponse(status); }, true);
  if (_battleApi != nullptr) _battleApi->StartPlay(uid, matchSession, false);
}

// An answer leads to one of three outcomes: "not ready" schedules another request, a refusal shows
// its text and quits, and any other status, Ok included, needs nothing more here.
void GameWorld::OnStartPlayResponse(Api::EMessageStatus status) {
  using Status = Api::EMessageStatus;
  Debug::Log(Lumora::Utils::Logger::Modules::Battle,
             "[GameWorld] - StartPlay_Response: " + Lumora::AsyncApi::Core::ToString(status));
  switch (status) {
    case Status::SessionNotReadyYet: {
      std::weak_ptr<int> alive = _aliveToken;
      auto retry = [this, alive] {
        // The world may be gone by the time the retry is due.
        if (alive.expired() || _isQuiting) return;
        SendStartPlay(_clientStartPlayData.first, _clientStartPlayData.second);
      };
      // The game's timeline is not owned by this world and may fire after it is gone, hence the
      // token check in the lambda. The world's own timeline is the fallback when no game object is
      // alive.
      if (Common::Engine::Game::IsAlive())
        Common::Engine::Game::Timeline().AddAction(Lumora::Action::Keyed(this, nullptr, retry),
                                                   StartPlayRetryDelay);
      else
        AddTimelineAction(retry, StartPlayRetryDelay);
      break;
    }
    case Status::SessionEnded:
    case Status::SessionAbsent:
    case Status::SessionLeaved:
    case Status::ServerFail:
    // Refusals a retry cannot change either: the wait ends with the status's text and the lobby.
    case Status::SessionPlayerAbsent:
    case Status::SessionIncorrect:
      Common::Engine::Game::LogInfo(status);
      HardQuit();
      break;
    case Status::IncorrectArguments:
      Common::Engine::Game::LogInfo("Common/Dict/PlayerWasNotFound");
      HardQuit();
      break;
    default:
      break;
  }
}

Platform::Task<void> GameWorld::RequestOnlineQuit() {
  Debug::Log(Lumora::Utils::Logger::Modules::Battle, "[GameWorld] - RequestOnlineQuit from client");
  OnRequestQuit();
  // Without a seated local player there is nothing to ask; the time-out still ends the battle.
  if (const PlayerId me = LocalPlayerId(); _battleApi != nullptr && me.IsValid()) {
    // A send that throws is logged and goes no further, so the time-out below still runs and the
    // player is not left in the battle.
    try {
      _battleApi->RequestBattleExit(me);
    } catch (const std::exception& error) {
      Debug::LogException(error);
    }
  }
  // Taken before suspending: after the delay this may already be destroyed, so the local token is
  // the one thing that can be read until it proves the world alive. The delay counts real time, so
  // pausing or slowing the game does not lengthen it.
  std::weak_ptr<int> alive = _aliveToken;
  co_await Platform::Delay(OnlineQuitTimeout, Platform::EDelayType::Realtime);
  // Normally the host's answer has ended the battle and the world is gone.
  if (!alive.expired()) HardQuit();
}

// The receiver keeps its own pointer, so both are updated together. On a root with a server world,
// call this after InitBattleApi, which sets both from InitBattleClientApi.
void GameWorld::SetClientApi(Api::IBattleClientApi* api) {
  _clientApi = api;
  if (_receiver) _receiver->ClientApi = api;
}

bool GameWorld::IsMapLoaded() const {
  return CurrentMap() != nullptr;
}

Map* GameWorld::CurrentMap() const {
  return Map::Current();
}

// Null on a client-only root and again once the battle world has been destroyed, for example after
// HardQuit, so callers must check it each time.
Platform::EntityManager* GameWorld::ServerEntityManager() const {
  return _battleServerWorld && _battleServerWorld->IsCreated() ? &_battleServerWorld->GetEntityManager()
                                                               : nullptr;
}

bool GameWorld::SpawnServerSession(std::uint32_t matchSession, std::uint16_t sessionId,
                                   GDI::EntityType matchId, std::uint8_t level, std::uint8_t tier,
                                   const GameModes::BattleMatchSetting& setting,
                                   const Lumora::Guid& battleKey, const Lumora::Guid& autoTestKey) {
  auto* manager = ServerEntityManager();
  if (manager == nullptr) return false;
  Debug::Log(
      Lumora::Utils::Logger::Modules::Battle,
      Lumora::StringFormat("[{0}] - SpawnServerSession: match session: {1}  battle session: {2}, world {3}",
                           "GameWorld", matchSession, sessionId, _battleServerWorld->Name()));
  // Null when the id has no info or names something other than a match. That is acceptable for
  // modes that do not need an extension.
  const auto* match = dynamic_cast<const GDI::Matches::MatchInfo*>(matchId.Info());
  const auto mode = setting.Mode();
  const bool needsExtension = mode == GDI::EGameMode::DeathMatchLastStand ||
                              mode == GDI::EGameMode::PveMobWaves || mode == GDI::EGameMode::PveShootTargets;
  // Refused before anything is made: a mode built from a match extension needs that match.
  if (needsExtension && (match == nullptr || match->Ext() == nullptr)) {
    Debug::LogError(Lumora::StringFormat(
        "[GameWorld] - SpawnServerSession: match {0} has no extension for its mode", matchId.ToString()));
    return false;
  }
  GameModes::GameModeData record(setting, matchSession, true, sessionId, level, tier, battleKey, autoTestKey);
  // The session starts in Init. Players asking to enter are told it is not ready until the game
  // mode moves the state on.
  record.SetState(GameModes::GameMode::EState::Init);
  const Entity session = EntitiesWorld::CreateSession(*manager, record);
  switch (mode) {
    case GDI::EGameMode::DeathMatch:
    case GDI::EGameMode::ScoredDeathMatch:
      manager->AddComponent<GameModes::DMGameModeData>(session);
      break;
    case GDI::EGameMode::TeamDeathMatch:
    case GDI::EGameMode::ScoredTeamDeathMatch:
      manager->AddComponent<GameModes::TDMGameModeData>(session);
      break;
    case GDI::EGameMode::Duel:
      manager->AddComponent<GameModes::DuelGameModeData>(session);
      break;
    case GDI::EGameMode::DeathMatchLastStand: {
      // match->Ext() cannot be null here, thanks to the check above, but it may be of another
      // type; the session then gets 0 lives.
      const auto* ext = dynamic_cast<const GDI::Matches::MatchInfoExtLastStand*>(match->Ext());
      manager->AddComponentData(session,
                                GameModes::LastStandGameModeData{ext != nullptr ? ext->LifesCount : 0});
      break;
    }
    case GDI::EGameMode::PveMobWaves:
      manager->AddComponent<GameModes::PveMobWavesGameModeData>(session);
      break;
    case GDI::EGameMode::PveShootTargets: {
      GameModes::PveShootTargetsGameModeData data;
      data.SessionId = sessionId;
      if (const auto* ext = dynamic_cast<const GDI::Matches::MatchInfoExtPvE*>(match->Ext())) {
        data.ScoreToWin = ext->ScoreToWin;
        data.TotalTargetsToFinish = ext->TotalTargetsToFinish;
      }
      manager->AddComponentData(session, data);
      break;
    }
    case GDI::EGameMode::RoyalSandbox:
      manager->AddComponent<GameModes::RoyalSandboxGameModeData>(session);
      break;
    // Other modes still get a session, with no mode component, and the call returns true.
    default:
      break;
  }
  // Keeps the latest end of all sessions, with 60 s to spare. A 300 s session spawned at second 0
  // gives 360; a 120 s one spawned at second 100 would give 280, so 360 stays.
  _lastSessionEnd =
      std::max(_lastSessionEnd, Common::Core::UtcNow() + std::chrono::seconds(setting.Duration() + 60));
  return true;
}

// Needs Awake to have run, since the timeline is created there. The action is keyed by this world.
void GameWorld::AddTimelineAction(std::function<void()> action, float delaySeconds) {
  _timeline->AddAction(Lumora::Action::Keyed(this, nullptr, std::move(action)), delaySeconds);
}

void GameWorld::Update() {
  if (_timeline) _timeline->Update();
  UpdateCore();
}

void GameWorld::HardQuit() {
  if (_isQuiting) return;
  // Set before any teardown, so a repeated call returns at once and a StartPlay retry that is
  // still pending does nothing.
  _isQuiting = true;
  Debug::Log(Lumora::Utils::Logger::Modules::Battle, "[GameWorld] - HardQuit: Immediate quit");
  if (_pools) Pooling::Pools::Internal::ClearPools(*_pools);
  OnQuit();
}

// Leaves _isQuiting unset, so the world can still be quit afterwards.
void GameWorld::Restart() {
  if (_pools) Pooling::Pools::Internal::ClearPools(*_pools);
  OnRestart();
}

void GameWorld::OnQuit() {
  // Sessions are destroyed while the battle world that holds them still exists; the world itself
  // goes next.
  for (const auto& [entity, record] : EntitiesWorld::EnumerateSessions(false))
    EntitiesWorld::DestroySession(record._sessionId);
  EntitiesWorld::DestroyBattleWorld(_battleServerWorld);
  if (auto* state = Common::Engine::Game::StateManager()) (void)state->LoadLobby();
}

void GameWorld::OnRestart() {
  EntitiesWorld::DestroyBattleWorld(_battleServerWorld);
  if (auto* state = Common::Engine::Game::StateManager()) state->ReloadBattle();
}

void GameWorld::OnDestroy() {
  // The map's keys are shared pointers, so each recorded mesh is still alive here even if its view
  // has dropped it.
  for (const auto& [mesh, bounds] : ChangedMeshesBounds) mesh->bounds = bounds;
  ChangedMeshesBounds.clear();
  if (_battleServerWorld) {
    // After HardQuit or Restart the world may already be destroyed while the pointer remains, so
    // IsCreated is checked before its systems are asked for.
    if (auto* pump = _battleServerWorld->IsCreated()
                         ? _battleServerWorld->GetExistingSystem<ECS::AsyncReceive>()
                         : nullptr)
      pump->Receivers().RemoveByKey(this);
  }
  EntitiesWorld::DestroyBattleWorld(_battleServerWorld);
  // Cleared only while it still points at this world's transcoder, which is about to be freed; an
  // API installed by someone else through SetBattleApi is left in place.
  if (_battleApi == _localBattleApi.get()) _battleApi = nullptr;
  if (BattleHostContext::Current() == this) BattleHostContext::Set(nullptr);
  if (_physicsSyncPerFrame) Platform::Physics::SetAutoSyncTransforms(true);
}

}  // namespace Korvane::Battle
