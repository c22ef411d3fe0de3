// The bridge between one local player's pawn, its camera and its battle windows. This holds what the
// battle world view calls (hits, deaths, the split-screen viewport) and the camera controller with the
// main camera; input, aiming and the camera's behaviour come with the player control. Main thread only.
#pragma once

#include <cstdint>

#include "battle/world/battle_components.h"
#include "battle/world/entities_world.h"
#include "platform/component.h"
#include "platform/ui_widgets.h"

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

// The battle camera of one local player; holds the main camera the character and weapon views use.
class CameraController : public Platform::MonoBehaviour {
 public:
  Platform::ObjectRef<Platform::Camera> _camera;
  Platform::Camera* Camera() const { return _camera.Get(); }
  static void Describe(Platform::ClassBuilder<CameraController>& c);
};

class PlayerController : public Platform::MonoBehaviour {
 public:
  Platform::ObjectRef<CameraController> _cameraController;

  CameraController* GetCameraController() const { return _cameraController.Get(); }
  Platform::Entity Pawn() const { return _pawn; }
  const Battle::PlayerData& PlayerData() const { return _playerData; }
  void Init(Platform::Entity player, Battle::PlayerData& data);

  // The main camera's normalised screen rectangle for the part; another value is an argument-out-of-range
  // error naming "part".
  void SetViewport(ViewportPart part);
  virtual void OnMobHit(Platform::Entity victim, Platform::Entity attacker,
                        const Battle::Entities::HitComponent& hit);
  virtual void OnMobDie(Platform::Entity victim, Platform::Entity killer, GDI::Item weapon,
                        glm::vec3 hitPoint, const Battle::Entities::MobDeathEvent& death);

  static void Describe(Platform::ClassBuilder<PlayerController>& c);

 private:
  Platform::Entity _player{};
  Platform::Entity _pawn{};
  Battle::PlayerData _playerData;
};

}  // namespace Korvane::View::Spectator
