// The bridge between one local player's pawn, its camera, its input and its battle windows. Each frame its
// input step post-processes the pawn's input record (cover toggle, zoom and field of view, look, pause
// and statistics requests), the send step turns it into the one input message the host acts on, and the
// presentation step drives the camera from the pawn's cover, movement and death and writes the camera's
// place into the player record. One per local player, made by the client battle world view; main thread
// only.
#pragma once

#include <cstdint>
#include <functional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/world/battle_components.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "battle/world/player_data.h"
#include "core/lumora_component_system.h"
#include "framework/event.h"
#include "platform/component.h"
#include "platform/ui_widgets.h"
#include "view/battle/player/camera_controller.h"
#include "view/battle/world/battle_ui_seams.h"

namespace Korvane::Common::Engine {
class GameSettings;
}
namespace Korvane::ECS {
class LumoraSystemRegistry;
}
namespace Korvane::View {
class GameWorldView;
}
namespace Korvane::Battle::Api {
struct NetInputData;
}

namespace Korvane::View::Spectator {

enum class ViewportPart : std::int32_t {
  Left = 0,
  Right = 1,
  Top = 2,
  Bottom = 3,
  TopLeft = 4,
  TopRight = 5,
  BottomLeft = 6,
  BottomRight = 7
};

class PlayerController;

// The player's battle window manager (the HUD and that player's windows) as the controller drives it.
// The HUD library above implements it and installs the factory; without one the controller has no
// windows and its window steps do nothing.
class IPlayerUI {
 public:
  virtual ~IPlayerUI() = default;
  virtual void Init(PlayerController& controller, Platform::Camera* camera) = 0;
  virtual Platform::GameObject* Object() = 0;  // the window manager's scene object
  virtual void ShootHappened() = 0;
  virtual void OnMobHit(Platform::Entity victim, Platform::Entity attacker,
                        const Battle::Entities::HitComponent& hit) = 0;
  virtual void OnMobDie(Platform::Entity victim, Platform::Entity killer, GDI::Item weapon,
                        glm::vec3 hitPoint, const Battle::Entities::MobDeathEvent& death) = 0;
  virtual void OpenDeathWindow(Platform::Entity killer) = 0;
  virtual void CloseAll() = 0;
  virtual bool IsStatsWindowOpen() const = 0;
  virtual void OpenStatsWindow() = 0;  // open mode Open
  virtual void CloseStatsWindow() = 0;
};

// The battle's shared overlay, whose pause menu the input step toggles.
using IWorldUI = UI::IWorldUI;

struct PlayerControllerUI {
  // Makes a player's window manager (owned by its scene object); installed by the HUD.
  static inline std::function<IPlayerUI*(GameWorldView& world, PlayerController& controller)> Factory;
  static inline IWorldUI* WorldUI = nullptr;  // borrowed; the overlay installs itself while it lives
};

// The settings the controller and camera read, with their defaults where no root is live.
struct PlayerSettings {
  static inline Common::Engine::GameSettings* Override = nullptr;  // tests; borrowed
  static Common::Engine::GameSettings* Current();
  static constexpr std::int32_t DefaultFovValue = 60;
  static constexpr float DefaultSensitivity = 0.7f;
  // DefaultFov in [1, 90]: a stored 0 would divide the look by zero.
  static float DefaultFov();
  // Non-finite values count as the default 0.7.
  static float FirstPersonSensitivity();
  static float ThirdPersonSensitivity();
  static bool RealisticScopes();
  static bool PostProcessing();
};

// Never enabled: the standalone (keyboard) input of this controller has no effect.
class StandaloneInputController {
 public:
  explicit StandaloneInputController(PlayerController& owner) : _owner(&owner) {}
  bool IsEnabled() const { return _isEnabled; }
  // Bound to a player entity whose record is in the client battle world.
  bool IsBoundToPlayer() const;
  void FillDefaultInput(bool /*isWindowOpen*/) {}

 private:
  PlayerController* _owner;
  bool _isEnabled = false;
};

class PlayerController : public Platform::MonoBehaviour {
 public:
  static constexpr float MaxPitch = 60.0f;  // degrees up or down
  static constexpr float MinFov = 1.0f;
  static constexpr float MaxFov = 90.0f;
  static constexpr float RealisticScopeMinFov = 30.0f;
  static constexpr float FovSmoothTime = 0.05f;  // seconds, unscaled
  static constexpr float EyeHeight = 1.65f;      // metres above a pawn view's origin

  Platform::ObjectRef<CameraController> _cameraController;
  Platform::ObjectRef<Platform::MonoBehaviour> _hudDragPanel;  // the HUD's look and pinch surface

  Lumora::Event<> Shooted;  // after every own shot
  // Told when a controller has been bound to its battle player (the end of Init); the developer tools
  // install it to learn that a battle has loaded. Unset: nobody is told.
  static inline std::function<void(PlayerController&)> PlayerLoaded;

  ~PlayerController() override;

  // [SECTION] Properties
  Platform::Entity Pawn() const;
  Entities::MobView* PawnView() const;
  Battle::PlayerData PlayerData() const;
  Platform::Entity PlayerEntity() const { return _player; }
  GameWorldView* GameWorld() const { return _gameWorld; }
  IPlayerUI* PlayerUI() const { return _playerUI; }
  CameraController* GameCamera() const { return _cameraController.Get(); }
  CameraController* GetCameraController() const { return _cameraController.Get(); }
  glm::vec3 Forward() const;
  glm::vec3 CameraPosition() const;
  float Rotation() const { return PlayerData().YRotation; }
  glm::vec3 Position() const { return PlayerData().Position; }
  Platform::Camera* MainCamera() const;
  float PawnZoom() const;
  void SetPawnZoom(float zoom);
  bool IsStandaloneInputEnabled() const {
    return _inputController != nullptr && _inputController->IsEnabled();
  }
  bool IsEnabled() const { return _isEnabled; }
  // Bound to a player entity whose record is in the client battle world.
  bool IsBoundToPlayer() const;
  float FovTarget() const { return _fovTarget; }
  // The pawn's pickup body: a trigger capsule that stands where the pawn stands, with a switched-off mob
  // physics mover naming the pawn, so that scene pickups (item spawn points) can tell whose it is. It never
  // drives the pawn. Null until the pawn is first seen.
  Platform::GameObject* PickupBody() const { return _pickupBody.Get(); }
  static constexpr float PickupBodyRadius = 0.4f;
  static constexpr float PickupBodyHeight = 1.8f;

  // [SECTION] Set-up
  void Init(GameWorldView* world, Platform::Entity player, Battle::PlayerData& data);
  // With the current world view.
  void Init(Platform::Entity player, Battle::PlayerData& data);
  void InitUI();
  // The main camera's normalised screen rectangle for the part; another value is an argument-out-of-range
  // error naming "part".
  void SetViewport(ViewportPart part);
  void SetPawn(Platform::Entity player);
  void Disable();

  // [SECTION] Per frame (from the systems)
  void SystemReadInput();
  void SystemUpdate();
  // Fills the record of this frame's input; false when the pawn or its view is missing (only the room id
  // is then sent). Clears the pawn's kept fire direction.
  bool BuildNetInput(Battle::Api::NetInputData& out);
  // True once per frame: a client world with several session records still sends one input.
  bool TakeSendTurn(std::int64_t frame);

  // [SECTION] Aim
  void Look(Battle::Entities::MobData& mob, glm::vec2 delta);
  void SetLook(glm::vec3 angles);
  Battle::ShootPoint* GetCurrentShootPoint() const;
  static Battle::ShootPoint* GetCurrentShootPoint(Platform::Entity mob);
  std::int32_t GetPawnCoverType() const;

  // [SECTION] Events
  void ShootHappend();
  virtual void OnMobHit(Platform::Entity victim, Platform::Entity attacker,
                        const Battle::Entities::HitComponent& hit);
  virtual void OnMobDie(Platform::Entity victim, Platform::Entity killer, GDI::Item weapon,
                        glm::vec3 hitPoint, const Battle::Entities::MobDeathEvent& death);
  void OnPostProcessingChanged(bool on);

  static void Describe(Platform::ClassBuilder<PlayerController>& c);

 protected:
  void OnDestroy() override;

 private:
  void HandleCoverState(const Battle::Entities::MobData& mob, Entities::MobView& view);
  void HandleCameraMoveSegment(const Battle::Movement::MoveData& move);
  void HandleDeathState(const Battle::Entities::MobDeathEvent& death);
  void ShowFirstPerson(bool firstPerson);
  void UpdatePickupBody(Platform::Entity pawn);
  void Unsubscribe();

  std::unique_ptr<StandaloneInputController> _inputController;
  GameWorldView* _gameWorld = nullptr;
  Platform::Entity _player{};
  IPlayerUI* _playerUI = nullptr;  // owned by its scene object
  float _fovTarget = 60.0f;
  float _fovVelocity = 0.0f;
  bool _pawnInited = false;
  bool _oldIsAim = false;
  std::int32_t _defaultFovTarget = 60;
  bool _isEnabled = true;
  Lumora::EventToken _postProcessingToken = 0;
  std::uint64_t _focusListener = 0;
  std::int64_t _lastSentFrame = -1;
  Platform::ObjectRef<Platform::GameObject> _pickupBody;
};

// [SECTION] Systems of the client battle world

// Finds the client battle world view the systems walk: the installed one (tests, tools), else the current
// battle root when it is a client world view.
struct PlayerControlSystems {
  static inline GameWorldView* Installed = nullptr;
  static GameWorldView* WorldView();
};

class Input_Read final : public ECS::LumoraComponentSystem {
 protected:
  void OnUpdateProfiled() override;
};

class Input_Send final : public ECS::LumoraComponentSystem {
 protected:
  void OnCreate() override;
  void OnUpdateProfiled() override;

 private:
  std::function<void(Platform::Entity, Battle::GameModes::GameModeData&)> _perSession;  // made once
};

class Un_PlayerControllerUpdate final : public ECS::LumoraComponentSystem {
 protected:
  void OnUpdateProfiled() override;
};

// Installs the three systems into their declared rows.
void RegisterPlayerControlSystems(ECS::LumoraSystemRegistry& registry);
// Adds auto fire and the render-pipeline components the camera refers to to the component catalogue.
void RegisterPlayerControlClasses();

}  // namespace Korvane::View::Spectator
