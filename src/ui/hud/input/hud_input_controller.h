// The battle HUD's input view model: buttons, finger drags and zoom controls become one-shot requests in
// the pawn's InputData and the pawn's optical zoom. One per local player's HUD; its PlayerUI's controller
// gives the pawn and camera. Requests are set, never counted: two taps in one frame are one request (the
// battle systems clear the flags at the frame's end). Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/world/battle_components.h"
#include "battle/world/move_data.h"
#include "platform/ecs_entity.h"
#include "uikit/binding/binder.h"

namespace Korvane::View::Spectator {
class PlayerController;
}
namespace Platform {
class EntityManager;
class GameObject;
}  // namespace Platform

namespace Korvane::View::UI {

class PlayerUI;

class HudInputController : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  static constexpr std::int32_t NoFinger = -7;
  static constexpr float LookDivisor = 8.0f;  // pixels of drag per unit of look
  static constexpr float ZoomStep = 2.0f;     // zoom units of one ZoomIn or ZoomOut tap
  // Direction moves: a group more than this far off the line per unit ahead (about 26.6°) is not taken.
  static constexpr float MaxOffPerAlong = 0.5f;
  static constexpr float NoScore = 100500.0f;

  // [SECTION] Editor fields
  Platform::ObjectRef<PlayerUI> _playerUI;
  float _smoothZoomSpeed = 10.0f;  // zoom units per second, before the distance modifier
  float _deltaPixels = 0.0f;       // a drag must move more than this on one axis before it turns the view

  // [SECTION] Finger state
  std::int32_t _useFingerId = NoFinger;
  std::int32_t _lookFingerId = NoFinger;
  bool _isLooking = false;
  bool _isFirstLook = false;
  bool _isWalking = false;
  glm::vec2 _lastFingerPos{0.0f};

  // [SECTION] Bindable properties
  // Normalised zoom 0..1; 0 without a pawn or with an empty zoom range.
  float OpticalZoom() const;
  // Only while the pawn aims; an empty zoom range writes its minimum.
  void SetOpticalZoom(float value);
  float CamScale() const { return OpticalZoom(); }
  void SetCamScale(float value) { SetOpticalZoom(value); }
  const std::string& OpticalZoomText() const;
  bool IsWalk() const { return _isWalking; }
  void SetIsWalk(bool value);
  glm::vec2 MoveVector() const { return _moveVector; }
  void SetMoveVector(glm::vec2 value) { _moveVector = value; }
  bool Battle_ShowMoveStick() const;

  // [SECTION] Buttons
  void DoUse();
  void ToggleCover();
  void Reload();
  void ToggleAim();
  void UsePerk1();
  void UsePerk2();
  void UsePerk3();
  void UseCoverPiercing();
  void UseConsumable2();
  void UseConsumable3();
  void UseDrone();
  void GoLeft();
  void GoRight();
  void GoToPoint(Battle::Movement::ShootGroupId group);
  // The released drag circle's object; one without a UIDraggableCircle logs and requests nothing.
  void GoInDirection(Platform::GameObject* source);
  void ZoomIn();
  void ZoomOut();
  void ZoomInSmooth();
  void ZoomOutSmooth();
  void ToggleIsWalk() { SetIsWalk(!_isWalking); }

  // [SECTION] Fingers
  void OnFingerDown(std::int32_t finger, glm::vec2 position);
  void OnFingerDragBegin(std::int32_t finger, glm::vec2 position);
  void OnFingerDragMove(std::int32_t finger, glm::vec2 position, glm::vec2 delta);
  void OnFingerUp(std::int32_t finger, glm::vec2 position, float timeHeld);
  void OnFingerStationary(std::int32_t /*finger*/, glm::vec2 /*position*/, float /*elapsed*/) {}
  void ResetFingers(std::int32_t finger);
  void ResetInput() { _useFingerId = NoFinger; }

  // The winner of a direction pick among groups at `positions` from `origin` along `direction`
  // (normalised here): the index of the lowest along + off, the first of equal scores; -1 for none.
  static int PickDirection(glm::vec3 origin, glm::vec3 direction, const glm::vec3* positions, int count);

  Spectator::PlayerController* Controller() const;

  static void Describe(Platform::ClassBuilder<HudInputController>& c);

 protected:
  void Update() override;
  void OnDisable() override { ResetInput(); }

 private:
  static Platform::EntityManager* Store();
  // The pawn when it exists in the client world, else the null entity.
  Platform::Entity ExistingPawn() const;
  // The pawn when movement is allowed now (controller, pawn, no move cooldown), else the null entity.
  Platform::Entity MovablePawn() const;
  template <class Edit>
  void EditInput(Platform::Entity pawn, Edit edit);
  void SetFlag(void (Battle::Entities::InputData::*setter)(bool));
  void StepZoom(float amount);

  glm::vec2 _moveVector{0.0f};
  std::vector<glm::vec3> _groupPositions;  // reused by GoInDirection
  mutable std::string _opticalZoomText;    // reused: rebound every frame
};

}  // namespace Korvane::View::UI
