// Drag-to-look-around of the lobby camera; see lobby_look_around.h. Main thread only.
#include "ui/lobby/shell/lobby_look_around.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/type_catalogue.h"

namespace Korvane::View::UI {

// The drag callbacks only set a flag and a target angle. Update eases the current angle towards
// that target and hands it to SetAngle, which turns the camera by the difference from the angle
// applied last. The three angles therefore have to stay in step, and ForceResetToZero clears them
// together.
void LobbyLookAround::OnBeginDrag(Platform::PointerEventData&) {
  _dragging = true;
}

void LobbyLookAround::OnEndDrag(Platform::PointerEventData&) {
  _dragging = false;
}

void LobbyLookAround::OnDrag(Platform::PointerEventData& data) {
  if (!Interactable) return;
  const float limit = std::max(MaxAngle, 0.0f);  // a negative limit would make the clamp's range empty
  _targetAngle = std::clamp(_targetAngle + data.delta.x * Sensitivity, -limit, limit);
}

void LobbyLookAround::Update() {
  if (!LookAt || !Camera) return;
  if (!_dragging) _targetAngle = 0.0f;
  // Capped at 1 so that a long frame lands on the target instead of overshooting: with LerpSmooth
  // 10, a 0.016 s frame covers 16% of the gap, and 0.1 s or more covers all of it.
  const float factor = std::clamp(Platform::Clock::Default().DeltaTime() * LerpSmooth, 0.0f, 1.0f);
  _currentAngle += (_targetAngle - _currentAngle) * factor;
  SetAngle(_currentAngle);
}

void LobbyLookAround::SetAngle(float angle) {
  Platform::Transform* camera = Camera.Get();
  Platform::Transform* lookAt = LookAt.Get();
  if (camera == nullptr || lookAt == nullptr) return;
  // Going from 5 to 8 degrees turns the camera by 3, so a move made elsewhere in between is kept.
  const glm::quat turn = glm::angleAxis(glm::radians(angle - _appliedAngle), glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::vec3 pivot = lookAt->position();
  camera->SetPosition(pivot + turn * (camera->position() - pivot));
  camera->SetRotation(turn * camera->rotation());
  _appliedAngle = angle;
}

void LobbyLookAround::ForceResetToZero() {
  if (!LookAt || !Camera) return;
  _targetAngle = 0.0f;
  _currentAngle = 0.0f;
  SetAngle(0.0f);
}

void LobbyLookAround::Describe(Platform::ClassBuilder<LobbyLookAround>& c) {
  using L = LobbyLookAround;
  c.Name("Korvane.View.UI.LobbyLookAround")
      .Field("LookAt", &L::LookAt)
      .Field("Camera", &L::Camera)
      .Field("Sensitivity", &L::Sensitivity)
      .Field("MaxAngle", &L::MaxAngle)
      .Field("LerpSmooth", &L::LerpSmooth)
      .Field("Interactable", &L::Interactable);
}

}  // namespace Korvane::View::UI
