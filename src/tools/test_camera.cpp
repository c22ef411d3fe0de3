// The test camera; see test_camera.h. Main thread only.
#include "tools/test_camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "framework/string_format.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/ui_event_system.h"

namespace Korvane::Tools {
namespace {

// Flies a camera through a test scene with two on-screen pads, the input axes and the mouse
// buttons, and switches groups of objects off and on. Pointer events only store pad deflections
// and active flags; Update reads them each frame and applies them scaled by the frame time. The
// group methods share one counter, which marks the next group to switch off. Absent labels and
// knobs are skipped silently, while an absent group, or an absent camera in CameraFov, goes
// through the once-only report. Apart from this, EditorUpdateForWork keeps a camera turned to a
// target.
constexpr std::string_view Owner = "CameraForTestController";

void Show(const Platform::ObjectRef<Platform::TextLabel>& label, std::string_view text) {
  if (Platform::TextLabel* found = label.Get()) found->SetText(text);
}

// Null both when the image is gone and when its object has no RectTransform, so callers need one
// check.
Platform::RectTransform* RectOf(const Platform::ObjectRef<Platform::Image>& image) {
  Platform::Image* found = image.Get();
  return found != nullptr ? found->gameObject()->GetComponent<Platform::RectTransform>() : nullptr;
}

void PlaceKnob(const Platform::ObjectRef<Platform::Image>& knob, glm::vec2 position) {
  if (Platform::RectTransform* rect = RectOf(knob)) rect->anchoredPosition = position;
}

}  // namespace

// The names are plain strings, so renaming a member in C++ leaves its registered name as it was
// unless the string is changed too.
void CameraForTestController::Describe(Platform::ClassBuilder<CameraForTestController>& c) {
  c.Name("Korvane.Tools.CameraForTestController")
      .Field("_fpsText", &CameraForTestController::_fpsText)
      .Field("_textGroupName", &CameraForTestController::_textGroupName)
      .Field("_textFOV", &CameraForTestController::_textFOV)
      .Field("fUpdateTimer", &CameraForTestController::fUpdateTimer)
      .Field("JoysticVisualDist", &CameraForTestController::JoysticVisualDist)
      .Field("Container", &CameraForTestController::Container)
      .Field("Joystick", &CameraForTestController::Joystick)
      .Field("ContainerRight", &CameraForTestController::ContainerRight)
      .Field("JoystickRight", &CameraForTestController::JoystickRight)
      .Field("gCamera", &CameraForTestController::gCamera)
      .Field("CameraMoveSpeed", &CameraForTestController::CameraMoveSpeed)
      .Field("CameraRotateSpeed", &CameraForTestController::CameraRotateSpeed)
      .Field("fNewSpeedMultiplayer", &CameraForTestController::fNewSpeedMultiplayer)
      .Field("fCameraFov", &CameraForTestController::fCameraFov)
      .Field("listObjectsGroups", &CameraForTestController::listObjectsGroups)
      .Field("intObjectGroupCounter", &CameraForTestController::intObjectGroupCounter)
      .Method("CameraSpeed", &CameraForTestController::CameraSpeed)
      .Method("CameraFov", &CameraForTestController::CameraFov)
      .Method("DisableObjectsGroup", &CameraForTestController::DisableObjectsGroup)
      .Method("RevertDisableObjectsGroup", &CameraForTestController::RevertDisableObjectsGroup)
      .Method("EnableObjectGroups", &CameraForTestController::EnableObjectGroups);
}

// [SECTION] Pads

bool CameraForTestController::IsLeftSide(const Platform::PointerEventData& eventData) const {
  // Integer division drops the half pixel of an odd width. The exact middle counts as right: with
  // a width of 1280, x = 640 is not below 640.
  return eventData.position.x < static_cast<float>(Platform::Screen::width() / 2);
}

void CameraForTestController::OnDrag(Platform::PointerEventData& eventData) {
  const bool left = IsLeftSide(eventData);
  Platform::RectTransform* pad = RectOf(left ? Container : ContainerRight);
  if (pad == nullptr) return;
  glm::vec2 local{0.0f};
  if (!Platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(*pad, eventData.position,
                                                                          eventData.pressEventCamera, local))
    return;
  const glm::vec2 size = pad->rect().size;
  // Written as a negated comparison so that NaN is refused as well as zero and negative sizes,
  // before the division below.
  if (!(size.x > 0.0f) || !(size.y > 0.0f)) return;  // a pad without area has no deflection
  // The local point is measured from the pivot, and the pivot term moves the origin to the pad's
  // centre. On a pad 200 wide with pivot 0, a touch at 150 gives 0.75 - 0.5 = 0.25. The pad's edge
  // is thus at 0.5, and the clamp to 1 takes effect only a full pad size from the centre.
  glm::vec2 deflection = local / size + (pad->pivot - glm::vec2(0.5f));
  deflection = glm::clamp(deflection, glm::vec2(-1.0f), glm::vec2(1.0f));
  // The knob follows the clamped deflection, so it moves at most JoysticVisualDist along each
  // axis.
  PlaceKnob(left ? Joystick : JoystickRight, deflection * JoysticVisualDist);
  if (left) {
    MoveHorisontal_X = deflection.x;
    MoveHorisontal_Y = deflection.y;
  } else {
    RotateHorisontal_X = deflection.x;
    RotateHorisontal_Y = deflection.y;
  }
}

void CameraForTestController::OnPointerDown(Platform::PointerEventData& eventData) {
  // Handled as a drag first, so a press without any movement already deflects the pad.
  OnDrag(eventData);
  (IsLeftSide(eventData) ? isLeftJoysticActive : isRightJoysticActive) = true;
}

void CameraForTestController::OnPointerUp(Platform::PointerEventData& eventData) {
  if (IsLeftSide(eventData)) {
    PlaceKnob(Joystick, glm::vec2(0.0f));
    // The deflection is cleared along with the flag, so a later press that cannot be mapped onto
    // the pad starts from rest instead of from the old push.
    MoveHorisontal_X = MoveHorisontal_Y = 0.0f;
    isLeftJoysticActive = false;
  } else {
    PlaceKnob(JoystickRight, glm::vec2(0.0f));
    RotateHorisontal_X = RotateHorisontal_Y = 0.0f;
    isRightJoysticActive = false;
  }
}

// [SECTION] Frame

void CameraForTestController::Start() {
  // Starts with a full interval, so the first rate appears only after fUpdateTimer has run down.
  fUpdateCurrentTime = fUpdateTimer;
}

// The offset is turned by the camera's rotation, so y moves along the view direction, including up
// or down when the camera is pitched. At full deflection with dt 0.02, speed 10 and multiplier 2
// the step is 0.4 units.
void CameraForTestController::Move(Platform::Transform& camera, float x, float y, float dt) const {
  const float scale = dt * CameraMoveSpeed * fNewSpeedMultiplayer;
  camera.SetPosition(camera.position() + camera.rotation() * glm::vec3(x * scale, 0.0f, y * scale));
}

// The angles are read back from the current rotation and rebuilt with zero roll, so repeated turns
// do not build up a tilt.
void CameraForTestController::Turn(Platform::Transform& camera, float pitchDelta, float yawDelta) const {
  const glm::vec2 pitchYaw = PitchYawDegrees(camera.rotation());
  camera.SetRotation(FromEulerDegrees(glm::vec3(pitchYaw.x + pitchDelta, pitchYaw.y + yawDelta, 0.0f)));
}

void CameraForTestController::Update() {
  const float dt = Platform::Clock::Default().DeltaTime();
  // The text shows the rate of the single frame on which the timer ran out, not an average, with
  // the fraction cut off: a delta of 0.016 s shows 62. A timer of zero or less refreshes it on
  // every frame.
  if (fUpdateCurrentTime > 0.0f) {
    fUpdateCurrentTime -= dt;
  } else {
    fUpdateCurrentTime = fUpdateTimer;
    if (dt > 0.0f) Show(_fpsText, std::to_string(static_cast<long long>(1.0f / dt)));  // no delta: no rate
  }

  Platform::GameObject* cameraObject = gCamera.Get();
  // Comes after the rate display, which therefore works without a camera.
  if (cameraObject == nullptr) return;
  Platform::Transform& camera = cameraObject->transform();
  if (isLeftJoysticActive) Move(camera, MoveHorisontal_X, MoveHorisontal_Y, dt);
  // The vertical value is negated because positive pitch looks down, so pushing the pad up raises
  // the view.
  if (isRightJoysticActive)
    Turn(camera, -RotateHorisontal_Y * dt * CameraRotateSpeed, RotateHorisontal_X * dt * CameraRotateSpeed);
  // Added to the pad's movement rather than replacing it, so both inputs together move the camera
  // by the sum.
  Move(camera, Platform::Input::GetAxis("Horizontal"), Platform::Input::GetAxis("Vertical"), dt);

  const bool leftButton = Platform::Input::GetMouseButton(0);
  const bool rightButton = Platform::Input::GetMouseButton(1);
  const bool middleButton = Platform::Input::GetMouseButton(2);
  const float step = dt * CameraRotateSpeed;
  // The pairs with the middle button must be tested first, or the single-button branches would
  // take them. Left and right together without the middle count as left, and the middle button
  // alone does nothing.
  if (middleButton && leftButton) {
    Turn(camera, step, 0.0f);
  } else if (middleButton && rightButton) {
    Turn(camera, -step, 0.0f);
  } else if (leftButton) {
    Turn(camera, 0.0f, step);
  } else if (rightButton) {
    Turn(camera, 0.0f, -step);
  }
}

// [SECTION] Controls

void CameraForTestController::CameraSpeed(float newSpeed) {
  fNewSpeedMultiplayer = newSpeed;
}

void CameraForTestController::CameraFov(float newValue) {
  Platform::GameObject* cameraObject = gCamera.Get();
  Platform::Camera* camera =
      cameraObject != nullptr ? cameraObject->GetComponent<Platform::Camera>() : nullptr;
  // Covers a missing camera object as well as an object without a Camera component.
  if (camera == nullptr) {
    _missing.Skip(*this, Owner, "no camera");
    return;
  }
  // Scales the fixed base value and not the current field of view, so repeated calls do not
  // compound: with a base of 60, 0.5 gives 30 and a following 1 gives 60 again.
  camera->fieldOfView = fCameraFov * newValue;
  Show(_textFOV, Lumora::StringFormat("{0}", camera->fieldOfView));
}

// The counter is a registered field and may arrive with any value. It may equal the group count,
// which means that every group has been passed; with three groups a 7 becomes 3.
void CameraForTestController::ClampCounter() {
  const auto count = static_cast<std::int32_t>(listObjectsGroups.size());
  if (intObjectGroupCounter < 0 || intObjectGroupCounter > count) {
    _missing.Skip(*this, Owner, "group counter outside the group list");
    intObjectGroupCounter = std::clamp(intObjectGroupCounter, 0, count);
  }
}

void CameraForTestController::DisableObjectsGroup() {
  ClampCounter();
  // Nothing is left to switch off; this also covers an empty list.
  if (intObjectGroupCounter >= static_cast<std::int32_t>(listObjectsGroups.size())) return;
  const ObjectHandle& group = listObjectsGroups[static_cast<std::size_t>(intObjectGroupCounter)];
  if (Platform::GameObject* found = group.Get()) {
    Show(_textGroupName, found->name);
    found->SetActive(false);
  } else {
    _missing.Skip(*this, Owner, "missing object group");
  }
  // Advances past a missing group too, so one gap does not block the groups after it.
  ++intObjectGroupCounter;
}

void CameraForTestController::RevertDisableObjectsGroup() {
  ClampCounter();
  // An empty list leaves the counter at 0, where the index below would be out of range.
  if (listObjectsGroups.empty()) return;
  // Steps back first, because the counter points one past the last group switched off: after two
  // calls of DisableObjectsGroup it is 2, and this switches on index 1. At 0 it stays there and
  // switches on the first group.
  if (intObjectGroupCounter > 0) --intObjectGroupCounter;
  const std::size_t index = static_cast<std::size_t>(intObjectGroupCounter);
  if (Platform::GameObject* found = listObjectsGroups[index].Get()) {
    found->SetActive(true);
    Show(_textGroupName, found->name);
  } else {
    _missing.Skip(*this, Owner, "missing object group");
  }
}

void CameraForTestController::EnableObjectGroups() {
  // Goes through all groups whatever the counter says, so groups that were already inactive in the
  // scene are switched on too.
  for (const ObjectHandle& group : listObjectsGroups) {
    if (Platform::GameObject* found = group.Get()) {
      found->SetActive(true);
    } else {
      _missing.Skip(*this, Owner, "missing object group");
    }
  }
  // The next DisableObjectsGroup starts again with the first group.
  intObjectGroupCounter = 0;
  Show(_textGroupName, "All Groups");
}

// [SECTION] Small helpers

void CamForTestJoysticButton::Describe(Platform::ClassBuilder<CamForTestJoysticButton>& c) {
  c.Name("Korvane.Tools.CamForTestJoysticButton").Field("Pressed", &CamForTestJoysticButton::Pressed);
}

void EditorUpdateForWork::Describe(Platform::ClassBuilder<EditorUpdateForWork>& c) {
  c.Name("Korvane.Tools.EditorUpdateForWork")
      .Field("Target", &EditorUpdateForWork::Target)
      .Field("Camera", &EditorUpdateForWork::Camera)
      .Field("isNeedLookAt", &EditorUpdateForWork::isNeedLookAt);
}

void EditorUpdateForWork::Update() {
  if (!isNeedLookAt) return;
  Platform::Transform* target = Target.Get();
  Platform::GameObject* camera = Camera.Get();
  // With either end missing the camera keeps its last rotation.
  if (target == nullptr || camera == nullptr) return;
  const glm::vec3 direction = target->position() - camera->transform().position();
  // Two equal positions give no direction, and normalizing a zero vector would put NaN into the
  // rotation.
  if (glm::dot(direction, direction) <= 0.0f) return;
  // The left-handed form turns positive z towards the target, the same forward axis that
  // PitchYawDegrees reads.
  camera->transform().SetRotation(glm::quatLookAtLH(glm::normalize(direction), glm::vec3(0, 1, 0)));
}

}  // namespace Korvane::Tools
