// The root of one battle in a process: creates the server battle world, picks the battle storage, owns the
// match results, the world's timeline and pools, loads the map, wires the in-process channel between a
// local client and the local host, and spawns server sessions for matches. This is the server side; the
// client's battle world view derives from it. Main thread only; its start sequence runs on the frame loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "battle/host/battle_api_receiver.h"
#include "battle/host/battle_host_context.h"
#include "battle/world/battle_api_transcoder.h"
#include "battle/world/battle_client_api_transcoder.h"
#include "battle/world/game_mode_binding.h"
#include "battle/world/match_results.h"
#include "battle/world/object_pools.h"
#include "battle/world/projectile_factory.h"
#include "framework/action_timeline.h"
#include "framework/event.h"
#include "messaging/binary_loop_back.h"
#include "messaging/binary_serializer.h"
#include "platform/component.h"
#include "platform/ecs_world.h"
#include "platform/mesh.h"
#include "platform/task.h"

namespace Korvane::Common::Core {
class IBattleStorage;
}

namespace Korvane::Battle {

class Map;
class BattleClientDistributor;
class IClientCombat;

class GameWorld : public Platform::MonoBehaviour,
                  public IBattleHostContext,
                  public IServerSessionSpawner,
                  public IGameModeWorld {
 public:
  enum class InitType : std::int32_t { ServerOnly = 0, ClientOnly = 1, ServerAndClient = 2 };
  using BattleApiTranscoderType = Api::BattleApiTranscoder<Lumora::AsyncApi::BinarySerializer>;

  static constexpr int TimelineCapacity = 20;

  GameWorld();
  ~GameWorld() override;
  // In the component catalogue, so a world prefab can name it (the headless host's world holds only it).
  static void Describe(Platform::ClassBuilder<GameWorld>& c);

  // [SECTION] Set by other parts before a world starts
  static inline std::function<Platform::Task<void>()> AdditionalApiInit;
  // Loads the map of the next battle instead of the map scenes (a battle started in a map scene that is
  // already open); serves one battle: cleared when the world takes it.
  static inline std::function<Platform::Task<void>()> ReplacedMapLoader;
  static inline IBattleProfileApi* OfflineApiSource = nullptr;
  // Replaces the battle storage the setting selects (tests, custom starts); borrowed.
  static inline Common::Core::IBattleStorage* StorageOverride = nullptr;
  // The client's distributor, owned by the battle game component; borrowed, null on a server-only host.
  static inline BattleClientDistributor* ClientDistributor = nullptr;
  static constexpr float StartPlayRetryDelay = 0.1f;  // game seconds between StartPlay requests
  static constexpr double OnlineQuitTimeout = 10.0;   // real seconds an online quit waits for the host

  // The current world (the one created last), or null.
  static GameWorld* Current() { return _current; }
  // The current client-to-host battle API.
  static Api::IBattleApi* BattleApi() { return _battleApi; }
  static void SetBattleApi(Api::IBattleApi* api) { _battleApi = api; }

  Api::IBattleClientApi* ClientApiOrNull() const { return _clientApi; }
  void SetClientApi(Api::IBattleClientApi* api);
  // The profile side the results are stored with (the network set-up installs the online one); borrowed.
  IBattleProfileApi* BattleProfileApi() const { return _battleProfileApi; }
  void SetBattleProfileApi(IBattleProfileApi* api) {
    _battleProfileApi = api;
    _matchResultManager.SetProfileApi(api);
  }
  Lumora::Event<> GameWorldReadyAction;

  // [SECTION] IBattleHostContext
  bool ReadyToConnection() const override { return _readyToConnection; }
  bool IsMapLoaded() const override;
  Api::IBattleClientApi* ClientApi() override { return _clientApi; }

  // [SECTION] IServerSessionSpawner
  bool SpawnServerSession(std::uint32_t matchSession, std::uint16_t sessionId, GDI::EntityType matchId,
                          std::uint8_t level, std::uint8_t tier, const GameModes::BattleMatchSetting& setting,
                          const Lumora::Guid& battleKey, const Lumora::Guid& autoTestKey) override;

  // [SECTION] IGameModeWorld
  Common::Core::IBattleStorage* BattleStorage() const override { return _battleStorage; }
  MatchResultManager& MatchResults() override { return _matchResultManager; }

  // [SECTION] Client side
  // Asks the host to let the local player in; a "not ready" answer repeats the request after 0.1 s.
  void SendStartPlay(std::uint64_t uid, std::uint32_t matchSession);
  // Asks the host to end the local player's battle, and quits anyway after 10 s without an answer.
  Platform::Task<void> RequestOnlineQuit();
  // The client world's state system, set by the client subclass.
  PlayerId LocalPlayerId() const { return _localPlayerId ? _localPlayerId() : PlayerId::Null(); }
  void SetLocalPlayerIdSource(std::function<PlayerId()> source) { _localPlayerId = std::move(source); }

  BattleApiReceiver* Receiver() const { return _receiver.get(); }
  Platform::World* ServerWorld() const { return _battleServerWorld.get(); }
  Platform::EntityManager* ServerEntityManager() const;
  Map* CurrentMap() const;
  // When the last running session ends at the latest (UTC on the process clock, Common::Core::UtcNow).
  std::chrono::system_clock::time_point LastSessionEnd() const { return _lastSessionEnd; }
  Pooling::Pools* Pools() const { return _pools.get(); }
  // The world's bullet factory: installed for the weapons while the world lives; the client's replay of
  // remote shots creates through it too.
  World::Factories::ProjectileFactory& ProjectileFactory() { return _projectileFactory; }
  // The in-process loopback toward the host, read in the server world's receive group.
  Lumora::AsyncApi::BinaryLoopBack* LocalLoopBack() const { return _loopBack.get(); }
  void AddTimelineAction(std::function<void()> action, float delaySeconds);
  // Shared meshes whose bounds a view enlarged, with their bounds before the first change; put back when
  // the world is destroyed, since the meshes outlive the battle.
  std::unordered_map<std::shared_ptr<Platform::Mesh>, Platform::Bounds> ChangedMeshesBounds;
  // Records the mesh's current bounds unless an earlier value is already held; call before changing them.
  void RememberMeshBounds(const std::shared_ptr<Platform::Mesh>& mesh) {
    if (mesh) ChangedMeshesBounds.try_emplace(mesh, mesh->bounds);
  }

  void HardQuit();
  void Restart();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  virtual void InitWorld(InitType type);
  virtual void AwakeCore() { InitWorld(InitType::ServerOnly); }
  virtual void UpdateCore() {}
  virtual void OnRequestQuit() {}
  virtual void OnQuit();
  virtual void OnRestart();
  virtual Platform::Task<void> InitBattleApi();
  // The client half of the in-process channel; none on a server-only root.
  virtual Api::IBattleClientApi* InitBattleClientApi() { return nullptr; }
  // Map loading through the content loader (the map scene, then its day or night environment).
  virtual Platform::Task<void> LoadMap();

 private:
  Platform::Task<void> StartSequence();
  void OnStartPlayResponse(Api::EMessageStatus status);
  void BindGameModeSystems();

  std::unique_ptr<Common::Core::IBattleStorage> _ownedStorage;
  Common::Core::IBattleStorage* _battleStorage = nullptr;
  IBattleProfileApi* _battleProfileApi = nullptr;
  MatchResultManager _matchResultManager;
  std::unique_ptr<Lumora::Utils::ActionTimeline> _timeline;
  std::unique_ptr<Pooling::Pools> _pools;
  World::Factories::ProjectileFactory _projectileFactory;
  std::unique_ptr<IClientCombat> _clientCombat;
  std::shared_ptr<Platform::World> _battleServerWorld;
  std::unique_ptr<BattleApiReceiver> _receiver;
  std::unique_ptr<BattleApiTranscoderType> _localBattleApi;
  std::unique_ptr<Lumora::AsyncApi::Lz4MessageCompressionTransceiver> _compression;
  std::unique_ptr<Lumora::AsyncApi::BinaryLoopBack> _loopBack;
  Api::IBattleClientApi* _clientApi = nullptr;
  bool _readyToConnection = false;
  bool _isQuiting = false;
  bool _physicsSyncPerFrame = false;  // this root turned the queries' transform sync to once a frame
  std::chrono::system_clock::time_point _lastSessionEnd;
  std::pair<std::uint64_t, std::uint32_t> _clientStartPlayData{0, 0};
  std::function<PlayerId()> _localPlayerId;
  // Delayed actions hold a weak copy: they do nothing once the world is gone.
  std::shared_ptr<int> _aliveToken = std::make_shared<int>(0);
  Platform::Task<void> _startTask;
  static inline GameWorld* _current = nullptr;
  static inline Api::IBattleApi* _battleApi = nullptr;
};

}  // namespace Korvane::Battle
