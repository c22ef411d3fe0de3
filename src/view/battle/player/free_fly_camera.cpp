// The battle camera's developer free-fly mode: keys and the mouse fly the camera rig with adjustable
// speeds and smoothing while the battle windows are hidden and post-processing and depth of field are
// forced on. Main thread only.
#include <algorithm>

#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/render_pipeline.h"
#include "platform/scene.h"
#include "platform/ui_widgets.h"
#include "view/battle/player/camera_controller.h"
#include "view/battle/player/camera_math.h"
#include "view/battle/player/player_controller.h"

namespace Korvane::View::Spectator {

using Platform::Input;
using Platform::KeyCode;
namespace CM = CameraMath;

// Acts only on a change of the flag, so a repeated call with the same value neither overwrites the
// saved states with the forced ones nor restores twice. The flag is set before the start or end
// step runs.
void CameraController::SetSpectatorMode(bool on) {
  const bool was = _isSpectatorMode;
  _isSpectatorMode = on;
  if (on && !was) StartSpectator();
  if (!on && was) EndSpectator();
}

// Saves each state before forcing it, for EndSpectator to put back. A missing window object,
// camera or volume is skipped, and the rest of the mode still starts.
void CameraController::StartSpectator() {
  IPlayerUI* ui = _playerController != nullptr ? _playerController->PlayerUI() : nullptr;
  if (Platform::GameObject* windows = ui != nullptr ? ui->Object() : nullptr) {
    _savedPlayerUIEnabled = windows->activeSelf();
    windows->SetActive(false);
  }
  if (Platform::Camera* camera = Camera()) {
    _savedPostProcessEnabled = camera->renderPostProcessing;
    camera->renderPostProcessing = true;
  }
  // Dropped first, so that an effect found by an earlier use is not changed again when this scene
  // has none.
  _depthOfField.reset();
  if (Platform::Volume* volume = Platform::Volume::FindFirst(Platform::SceneManager::Main())) {
    if (volume->profile && !volume->profile->components.empty())
      _depthOfField = std::dynamic_pointer_cast<Platform::DepthOfField>(volume->profile->components.front());
  }
  if (_depthOfField) {
    _savedDepthOfFieldEnabled = _depthOfField->active;
    _depthOfField->active = true;
  }
  // Zero stands for "not chosen yet" in these three values. Anything else was picked in an earlier
  // use of the mode and is kept.
  if (_speedRotation == 0.0f) _speedRotation = _rotateSpeedMinMax.x;
  // Fewer than three speeds: the flight starts at rest until a number key picks one.
  if (_speedMove == 0.0f) _speedMove = _moveSpeeds.size() > 2 ? _moveSpeeds[2] : 0.0f;
  if (_moveSmoothValue == 0.0f) _moveSmoothValue = _defaultMoveSmoothValue;
  if (Platform::Transform* rig = Rig()) {
    // Current and target both start at the rig's pose, so the first update has no distance to
    // cover and the view does not jump.
    _spectPosition.Current = _spectPosition.Target = rig->position();
    _spectRotation.Current = _spectRotation.Target = CM::ToEuler(rig->rotation());
  }
}

void CameraController::EndSpectator() {
  IPlayerUI* ui = _playerController != nullptr ? _playerController->PlayerUI() : nullptr;
  if (Platform::GameObject* windows = ui != nullptr ? ui->Object() : nullptr)
    windows->SetActive(_savedPlayerUIEnabled);
  if (Platform::Camera* camera = Camera()) camera->renderPostProcessing = _savedPostProcessEnabled;
  if (_depthOfField) _depthOfField->active = _savedDepthOfFieldEnabled;
}

// Keys and mouse move only the targets. The smoothed values follow them at the end and are what
// the rig receives, so the rig lags behind the input.
void CameraController::SpectatorUpdate() {
  Platform::Transform* rig = Rig();
  if (rig == nullptr) return;
  if (_depthOfField) {
    if (Input::GetKey(KeyCode::I)) {
      _depthOfField->focalLength -= 0.005f;
    } else if (Input::GetKey(KeyCode::O)) {
      _depthOfField->focalLength += 0.005f;
    }
  }
  static constexpr KeyCode Digits[] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3,
                                       KeyCode::Alpha4, KeyCode::Alpha5, KeyCode::Alpha6,
                                       KeyCode::Alpha7, KeyCode::Alpha8, KeyCode::Alpha9};
  for (std::size_t i = 0; i < std::size(Digits); ++i) {
    // The digit picks by index: 1 takes entry 0, 9 takes entry 8. A digit without an entry sets
    // the speed to 0, which stops the flight.
    if (Input::GetKeyDown(Digits[i])) _speedMove = i < _moveSpeeds.size() ? _moveSpeeds[i] : 0.0f;
  }
  // The directions come from the rig's smoothed rotation, not from the rotation target, so flight
  // follows what the camera shows now.
  const glm::quat rotation = rig->rotation();
  if (Input::GetKey(KeyCode::W)) {
    _spectPosition.Target += CM::Forward(rotation) * _speedMove;
  } else if (Input::GetKey(KeyCode::S)) {
    _spectPosition.Target -= CM::Forward(rotation) * _speedMove;
  }
  if (Input::GetKey(KeyCode::A)) {
    _spectPosition.Target -= CM::Right(rotation) * _speedMove;
  } else if (Input::GetKey(KeyCode::D)) {
    _spectPosition.Target += CM::Right(rotation) * _speedMove;
  }
  if (Input::GetKey(KeyCode::Q)) {
    _spectPosition.Target += CM::Up(rotation) * _speedMove;
  } else if (Input::GetKey(KeyCode::E)) {
    _spectPosition.Target -= CM::Up(rotation) * _speedMove;
  }
  Platform::Camera* camera = Camera();
  const float fov = camera != nullptr ? camera->fieldOfView : 60.0f;
  const glm::vec3 mouse(-Input::GetAxis("Mouse Y"), Input::GetAxis("Mouse X"), 0.0f);
  // Scales the turn with the zoom: at a field of view of 30 the divisor is 2 and the mouse turns
  // half as far as at 60. The check keeps a zero field of view from dividing by zero.
  if (fov > 0.0f) _spectRotation.Target += mouse / (60.0f / fov);
  if (Input::GetKey(KeyCode::Keypad8)) {
    _spectRotation.Target.x -= _speedRotation;
  } else if (Input::GetKey(KeyCode::Keypad2)) {
    _spectRotation.Target.x += _speedRotation;
  }
  if (Input::GetKey(KeyCode::Keypad4)) {
    _spectRotation.Target.y -= _speedRotation;
  } else if (Input::GetKey(KeyCode::Keypad6)) {
    _spectRotation.Target.y += _speedRotation;
  }
  if (Input::GetKey(KeyCode::Keypad1)) {
    _spectRotation.Target.z += _speedRotation;
  } else if (Input::GetKey(KeyCode::Keypad3)) {
    _spectRotation.Target.z -= _speedRotation;
  }
  // The two limits may be configured in either order, and std::clamp requires the lower one first.
  const float slowest = std::min(_rotateSpeedMinMax.x, _rotateSpeedMinMax.y);
  const float fastest = std::max(_rotateSpeedMinMax.x, _rotateSpeedMinMax.y);
  if (Input::GetKey(KeyCode::KeypadMinus)) {
    _speedRotation = std::clamp(_speedRotation - 0.02f, slowest, fastest);
  } else if (Input::GetKey(KeyCode::KeypadPlus)) {
    _speedRotation = std::clamp(_speedRotation + 0.02f, slowest, fastest);
  }
  if (Input::GetKeyDown(KeyCode::R)) _spectRotation.Target.z = 0.0f;
  if (camera != nullptr) {
    camera->fieldOfView = std::clamp(camera->fieldOfView - Input::mouseScrollDelta().y * 2.0f, 4.0f, 60.0f);
  }
  // Cleared when L has just returned to the default smoothing, so the Control keys cannot adjust
  // it in the same frame.
  bool controlKeys = true;
  if (Input::GetKeyDown(KeyCode::L)) {
    if (_moveSmoothValue > _defaultMoveSmoothValue) {
      _moveSmoothValue = _defaultMoveSmoothValue;
      controlKeys = false;
    } else {
      _moveSmoothValue = _moveSmoothMinMax.x;
    }
  }
  const bool control = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
  // Fine adjustment works only in the slow smoothing that L switches on. At the default value the
  // Control keys have no effect.
  if (controlKeys && control && _moveSmoothValue > _defaultMoveSmoothValue) {
    const float low = std::min(_moveSmoothMinMax.x, _moveSmoothMinMax.y);
    const float high = std::max(_moveSmoothMinMax.x, _moveSmoothMinMax.y);
    if (Input::GetKey(KeyCode::Minus)) {
      _moveSmoothValue = std::clamp(_moveSmoothValue - 0.02f, low, high);
    } else if (Input::GetKey(KeyCode::Plus) || Input::GetKey(KeyCode::Equals)) {
      _moveSmoothValue = std::clamp(_moveSmoothValue + 0.02f, low, high);
    }
  }
  // Rotation keeps its fixed default smoothing; only the position uses the adjustable value.
  _spectPosition.Smooth = _moveSmoothValue;
  _spectRotation.Smooth = _defaultRotSmoothValue;
  const float delta = Platform::Clock::Default().DeltaTime();
  _spectPosition.Update(delta);
  _spectRotation.Update(delta);
  rig->SetPosition(_spectPosition.Current);
  rig->SetRotation(CM::FromEuler(_spectRotation.Current));
}

}  // namespace Korvane::View::Spectator
