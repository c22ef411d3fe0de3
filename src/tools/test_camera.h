// The free-flying camera of the test scenes: two on-screen pads (move and turn), keyboard and mouse
// control, a frame-rate readout, a field-of-view control and switches that hide groups of scene objects.
// Created by the engine with its scene; main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "tools/scene_script_support.h"

namespace Korvane::Tools {

class CameraForTestController : public Platform::MonoBehaviour,
                                public Platform::IPointerDownHandler,
                                public Platform::IPointerUpHandler,
                                public Platform::IDragHandler {
 public:
  Platform::ObjectRef<Platform::TextLabel> _fpsText;
  Platform::ObjectRef<Platform::TextLabel> _textGroupName;
  Platform::ObjectRef<Platform::TextLabel> _textFOV;
  float fUpdateTimer = 1.0f;  // seconds between frame-rate readouts
  float fUpdateCurrentTime = 0.0f;
  float JoysticVisualDist = 100.0f;  // UI units from the centre at full deflection
  Platform::ObjectRef<Platform::Image> Container;
  Platform::ObjectRef<Platform::Image> Joystick;
  Platform::ObjectRef<Platform::Image> ContainerRight;
  Platform::ObjectRef<Platform::Image> JoystickRight;
  ObjectHandle gCamera;
  float CameraMoveSpeed = 10.0f;   // units per second at full deflection
  float CameraRotateSpeed = 2.0f;  // degrees per second at full deflection
  float MoveHorisontal_X = 0.0f;
  float MoveHorisontal_Y = 0.0f;
  float RotateHorisontal_X = 0.0f;
  float RotateHorisontal_Y = 0.0f;
  bool isLeftJoysticActive = false;
  bool isRightJoysticActive = false;
  float fNewSpeedMultiplayer = 0.5f;
  float fCameraFov = 100.0f;  // degrees
  std::vector<ObjectHandle> listObjectsGroups;
  std::int32_t intObjectGroupCounter = 0;  // groups 0 .. counter - 1 are hidden

  void OnPointerDown(Platform::PointerEventData& eventData) override;
  void OnDrag(Platform::PointerEventData& eventData) override;
  void OnPointerUp(Platform::PointerEventData& eventData) override;

  void CameraSpeed(float newSpeed);
  void CameraFov(float newValue);
  void DisableObjectsGroup();
  void RevertDisableObjectsGroup();
  void EnableObjectGroups();

  static void Describe(Platform::ClassBuilder<CameraForTestController>& c);

 protected:
  void Start() override;
  void Update() override;

 private:
  bool IsLeftSide(const Platform::PointerEventData& eventData) const;
  void Move(Platform::Transform& camera, float x, float y, float dt) const;
  void Turn(Platform::Transform& camera, float pitchDelta, float yawDelta) const;
  // The authored counter kept within 0..count (a scene may hold any number).
  void ClampCounter();

  MissingEntryReport _missing;
};

class CamForTestJoysticButton : public Platform::MonoBehaviour,
                                public Platform::IPointerDownHandler,
                                public Platform::IPointerUpHandler {
 public:
  bool Pressed = false;

  void OnPointerDown(Platform::PointerEventData&) override { Pressed = true; }
  void OnPointerUp(Platform::PointerEventData&) override { Pressed = false; }

  static void Describe(Platform::ClassBuilder<CamForTestJoysticButton>& c);
};

// Keeps a camera turned towards a target while isNeedLookAt is set.
class EditorUpdateForWork : public Platform::MonoBehaviour {
 public:
  TransformHandle Target;
  ObjectHandle Camera;
  bool isNeedLookAt = false;

  static void Describe(Platform::ClassBuilder<EditorUpdateForWork>& c);

 protected:
  void Update() override;
};

}  // namespace Korvane::Tools
