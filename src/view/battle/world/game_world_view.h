// The client's root of a battle: the battle world root made a client. It creates the client battle world,
// keeps the local player controllers and lays out their split screen, fans hits, deaths and spawns out to
// the controllers and subscribers, and ends a battle the player paused for too long. The start-up waits,
// the loopback client end, the leave and tutorial results and the battle overlay come with the rest of
// the world view. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/host/game_world.h"
#include "battle/world/battle_components.h"
#include "battle/world/entities_world.h"
#include "boot/gameroot/game_view_hooks.h"
#include "framework/event.h"
#include "platform/application.h"
#include "view/battle/world/presentation_systems.h"

namespace Korvane::View::Spectator {
class PlayerController;
}

namespace Korvane::View {

class GameWorldView : public Battle::GameWorld, public IGameWorldViewEvents, public IGameWorldView {
 public:
  static constexpr float MaxPauseSeconds = 39.0f;  // real seconds a resumed client may have been away
  static constexpr std::int64_t FreshBattleTimeMs = 30LL * 24 * 60 * 60 * 1000;  // 30 days

  GameWorldView();
  ~GameWorldView() override;

  bool IsReadyForPlay = false;
  bool LeavingGame = false;
  Lumora::Event<Platform::Entity> ReadyForPlay;
  Lumora::Event<Platform::Entity, Platform::Entity, Battle::GameModes::MobSpawnEvent> MobSpawned;
  Lumora::Event<Platform::Entity, Platform::Entity, Battle::Entities::MobDeathEvent> MobDied;
  Lumora::Event<Platform::Entity, Platform::Entity, Battle::Entities::HitComponent> MobHit;

  // [SECTION] The local session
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
  // The battle HUD is not built on this client yet, so the game view sees none.
  Lumora::UI::UIManager* MainPlayerUI() const override { return nullptr; }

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

 protected:
  void AwakeCore() override;
  void InitWorld(InitType type) override;  // the client world and a fresh distributor
  void UpdateCore() override;
  void OnQuit() override;
  void OnRestart() override;
  void OnDestroy() override;
  // The client end of the in-process channel: messages of a local host reach the client distributor in
  // the client world's receive step, one frame later. None without a distributor.
  Battle::Api::IBattleClientApi* InitBattleClientApi() override;

 private:
  using ClientApiTranscoder = Battle::Api::BattleClientApiTranscoder<Lumora::AsyncApi::BinarySerializer>;

  bool IsOfflineGame() const;
  void DestroyClientSide();

  std::vector<Spectator::PlayerController*> _playerControllers;
  float _lastPausedTime = 0.0f;  // real seconds since start-up; 0 until the first pause or resume
  std::int64_t _battleEndTimeUtcMs = 0;
  std::shared_ptr<Platform::World> _clientWorld;
  Platform::Application::ListenerId _pauseListener = 0;
  std::unique_ptr<ClientApiTranscoder> _clientTranscoder;
  std::unique_ptr<Lumora::AsyncApi::Lz4MessageCompressionTransceiver> _clientCompression;
  std::unique_ptr<Lumora::AsyncApi::BinaryLoopBack> _clientLoopBack;
};

}  // namespace Korvane::View
