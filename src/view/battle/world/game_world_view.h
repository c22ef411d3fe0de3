// The client's root of a battle: the battle world root made a client. It creates the client battle world
// and its loopback end, waits for the host's welcome, the local pawn and its two views, makes the local
// player controllers and lays out their split screen, fans hits, deaths and spawns out to the controllers
// and subscribers, ends a battle the player paused for too long, and builds the results handed in when the
// player leaves a lost battle or a tutorial ends. Lives on the battle world prefab ("BattleWorld"), kept
// across scene loads with the battle overlay. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "battle/host/game_world.h"
#include "battle/world/battle_components.h"
#include "battle/world/entities_world.h"
#include "framework/event.h"
#include "game/game_view_hooks.h"
#include "platform/application.h"
#include "platform/task.h"
#include "view/battle/world/assets.h"
#include "view/battle/world/battle_ui_seams.h"
#include "view/battle/world/presentation_systems.h"

namespace Korvane::Common::Core {
struct BattleResults;
}
namespace Korvane::Battle {
class ClientUpdateSystem;
}
namespace Korvane::View::Spectator {
class PlayerController;
class FinalShotStage;
}  // namespace Korvane::View::Spectator
namespace Korvane::View::Entities {
class ItemViews;
}

namespace Korvane::View {

class GameWorldView : public Battle::GameWorld, public IGameWorldViewEvents, public IGameWorldView {
 public:
  static constexpr float MaxPauseSeconds = 39.0f;  // real seconds a resumed client may have been away
  static constexpr std::int64_t FreshBattleTimeMs = 30LL * 24 * 60 * 60 * 1000;  // 30 days
  static constexpr float PollSeconds = 0.5f;       // game seconds between the start-up checks
  static constexpr int WelcomePolls = 40;          // about 20 s for the host's welcome
  static constexpr int MobSyncPolls = 80;          // about 40 s for the local pawn
  static constexpr double ViewWaitSeconds = 40.0;  // game seconds for the pawn's two views (the pawn's bound)
  static constexpr float QuitBlackoutSeconds = 15.0f;
  static constexpr std::uint8_t LeavePlace = 8;
  static constexpr const char* ClientSceneSuffix = ".Client";  // the map's scene that only clients load

  // [SECTION] Set in the prefab
  Platform::ObjectRef<Platform::Component> _worldUI;  // implements UI::IWorldUI; none until the HUD lands
  Platform::ObjectRef<View::Assets> _assets;
  Platform::ObjectRef<Spectator::PlayerController> _playerControllerTemplate;
  Platform::ObjectRef<Platform::GameObject> _playerUITemplate;  // a PlayerUI; none until the HUD lands
  // The battle's view catalog, used while the game view holds no ItemViews (a headless client's game view
  // carries a stand-in with only the localization tables).
  Platform::ObjectRef<Entities::ItemViews> _itemViews;

  // Makes the battle overlay for a world view whose prefab carries none; installed by the HUD layer
  // (the overlay's classes live above this one). Returns the overlay's IWorldUI component, or null.
  static inline std::function<Platform::Component*(GameWorldView&)> OverlayFactory;

  GameWorldView();
  ~GameWorldView() override;

  bool IsReadyForPlay = false;
  bool LeavingGame = false;
  Lumora::Event<Platform::Entity> ReadyForPlay;
  Lumora::Event<Platform::Entity, Platform::Entity, Battle::GameModes::MobSpawnEvent> MobSpawned;
  Lumora::Event<Platform::Entity, Platform::Entity, Battle::Entities::MobDeathEvent> MobDied;
  Lumora::Event<Platform::Entity, Platform::Entity, Battle::Entities::HitComponent> MobHit;

  // [SECTION] The local session
  UI::IWorldUI* UI() const { return dynamic_cast<UI::IWorldUI*>(_worldUI.Get()); }
  View::Assets* Assets() const { return _assets.Get(); }
  const std::vector<Spectator::PlayerController*>& PlayerControllers() const { return _playerControllers; }
  void AddPlayerController(Spectator::PlayerController* controller) {
    _playerControllers.push_back(controller);
  }
  Spectator::PlayerController* MainPlayerController() const {
    return _playerControllers.empty() ? nullptr : _playerControllers.front();
  }
  static constexpr std::uint16_t LocalSessionId() { return 0; }
  static bool LocalSessionExists() { return Battle::EntitiesWorld::SessionExists(0); }
  static bool IsLocalSessionStarted() { return LocalSessionExists(); }
  static Platform::Entity LocalSession() { return Battle::EntitiesWorld::GetGameSessionEntity(0); }
  // A copy of session 0's record; zeroed without one.
  static Battle::GameModes::GameModeData LocalGame();
  static std::uint16_t RemoteSessionId();
  Platform::World* ClientWorld() const { return _clientWorld.get(); }
  // The local session system of the client world (null before the world exists).
  Battle::ClientUpdateSystem* LocalSessionSystem() const { return _localSession; }
  Platform::Entity LocalPlayer() const;
  // A copy of the local player's record (an empty one without a player).
  Battle::PlayerData LocalPlayerData() const;
  Battle::PlayerId LocalPlayerId() const;
  std::uint8_t LocalPlayerTeam() const;
  // The window manager made for the first local controller; none until the HUD lands.
  Lumora::UI::UIManager* MainPlayerUI() const override;
  // A new copy of the PlayerUI template (the controllers' InitUI asks for one); none without a template.
  Platform::GameObject* InstantiatePlayerUI();

  // [SECTION] Views through the battle assets (the projectile views take and return theirs here)
  template <class T>
  T* GetView(const std::function<T*()>& creator) {
    View::Assets* assets = _assets.Get();
    return assets != nullptr ? assets->GetView<T>(creator) : nullptr;
  }
  template <class T>
  T* GetView(std::int32_t poolId) const {
    View::Assets* assets = _assets.Get();
    return assets != nullptr ? assets->GetView<T>(poolId) : nullptr;
  }
  template <class T>
  void ReleaseView(T* view) {
    if (View::Assets* assets = _assets.Get()) assets->PutView<T>(view);
  }

  // [SECTION] Start-up (see the .cpp for the order of the steps and their log lines)
  // Runs once the base world is ready; not awaited (its failure is logged).
  Platform::Task<void> FinalSetup_OnGameWorldReady();
  Platform::Task<void> WaitAndSetupLocalPlayer();
  // Makes one controller per local player of session 0; does nothing when some exist. No local player
  // is an invalid-operation error.
  void SpawnPlayerControllers();

  // [SECTION] Results of a player who leaves (never trusted by the profile side on their own: online,
  // only the hosts' key makes results count)
  // The connection stayed lost: Leave, place 8, handed in once; nothing on the host, without session 0
  // or in a Done session.
  void RequestQuitOnLostConnect();
  // A tutorial battle ends: Training (Xp 3000, 100 glory) when completed, TrainingLeave (quits) when not.
  void RequestTutorialQuit(bool isCompletedTutorial);
  Platform::Task<void> ApplyLostConnectResults(std::uint64_t uid, Common::Core::BattleResults results);
  // The record the two above hand in (pure: reads the local game and player copy given).
  static Common::Core::BattleResults BuildLeaveResults(const Battle::GameModes::GameModeData& game,
                                                       const Battle::PlayerData& player, bool offline);
  static Common::Core::BattleResults BuildTutorialResults(const Battle::GameModes::GameModeData& game,
                                                          Battle::PlayerData& player, bool completed);

  // [SECTION] Events
  void OnMobSpawn(Platform::Entity player, Platform::Entity mob,
                  const Battle::GameModes::MobSpawnEvent& spawn) override;
  // Every local controller in list order, then the event. A throwing controller or subscriber is logged
  // and the rest still run, so one failure does not drop the frame's other hits and deaths.
  void OnMobHit(Platform::Entity victim, Platform::Entity attacker,
                const Battle::Entities::HitComponent& hit);
  void OnMobDie(Platform::Entity victim, Platform::Entity killer, GDI::Item weapon, glm::vec3 hitPoint,
                const Battle::Entities::MobDeathEvent& death) override;

  // [SECTION] Split screen: 2 Left/Right, 3 TopLeft/TopRight/BottomLeft, 4 and more the four quarters (a
  // fifth keeps its own); 0 or 1 keep the full screen.
  void DistributeScreenSpaceBetweenPlayerControllers();

  // [SECTION] Pause rule (nothing in an offline game)
  void OnApplicationPause(bool paused);
  // A resume ends the battle after more than 39 s of real time away or past the battle's end time.
  bool ResumeEndsBattle() const;
  std::int64_t BattleEndTimeUtcMs() const { return _battleEndTimeUtcMs; }
  // Before the match loop the end lies 30 days ahead, so only the pause length counts (set on wake-up).
  void ResetBattleEndTime();
  float LastPausedTime() const { return _lastPausedTime; }
  // Whether this battle is an offline game; the state manager's world data by default.
  std::function<bool()> IsOfflineGameSource;

  // Both worlds for an offline game, in the battle-host process and in LocalOnline connect mode; only
  // the client world otherwise.
  InitType ChooseInitType() const;
  std::int32_t QuitBlackoutTicket() const { return _onQuitBlackoutHandle; }
  // Whether the current battle root is a client world view whose local player is set up (what a test
  // scenario's "wait battle" asks).
  static bool IsCurrentReadyForPlay();

  static void Describe(Platform::ClassBuilder<GameWorldView>& c);

 protected:
  void AwakeCore() override;
  void InitWorld(InitType type) override;  // the client world and a fresh distributor
  void UpdateCore() override;
  void OnRequestQuit() override;  // the leaving flag and a 15 s blackout
  void OnQuit() override;
  void OnRestart() override;
  void OnDestroy() override;
  // The client end of the in-process channel: messages of a local host reach the client distributor in
  // the client world's receive step, one frame later. None without a distributor.
  Battle::Api::IBattleClientApi* InitBattleClientApi() override;
  // The map and its environment, then the map's client scene "<map>.Client": what only a player's world
  // shows and needs view classes for (the item spawn points). The battle host loads no such scene.
  Platform::Task<void> LoadMap() override;

 private:
  using ClientApiTranscoder = Battle::Api::BattleClientApiTranscoder<Lumora::AsyncApi::BinarySerializer>;

  bool IsOfflineGame() const;
  void DestroyClientSide();
  void DestroyKeptObjects();
  // A failed game error and the quit; the waits end here.
  void FailStartUp(const char* errorKey);
  void ReportReady();
  void InstallBattleCatalog();

  std::vector<Spectator::PlayerController*> _playerControllers;
  float _lastPausedTime = 0.0f;  // real seconds since start-up; 0 until the first pause or resume
  std::int64_t _battleEndTimeUtcMs = 0;
  std::shared_ptr<Platform::World> _clientWorld;
  Platform::Application::ListenerId _pauseListener = 0;
  std::unique_ptr<ClientApiTranscoder> _clientTranscoder;
  std::unique_ptr<Lumora::AsyncApi::Lz4MessageCompressionTransceiver> _clientCompression;
  std::unique_ptr<Lumora::AsyncApi::BinaryLoopBack> _clientLoopBack;
  Battle::ClientUpdateSystem* _localSession = nullptr;
  std::int32_t _onQuitBlackoutHandle = -1;
  Platform::ObjectRef<Platform::GameObject> _worldUIObject;
  Platform::ObjectRef<Platform::GameObject> _mainPlayerUI;
  Lumora::EventToken _readyToken = 0;
  // The catalog this view installed, kept by address: its object may be destroyed before this one, and a
  // catalog left installed would serve the next battle's spawns from freed memory.
  Entities::ItemViews* _installedCatalog = nullptr;
  // Waits and detached tasks hold a weak copy and end once the view (or its client world) is gone.
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
  Platform::Task<void> _finalSetup;
  Platform::Task<void> _applyResults;
  // The final shot replay's stage, installed while this view lives.
  std::unique_ptr<Spectator::FinalShotStage> _finalShotStage;
};

}  // namespace Korvane::View
