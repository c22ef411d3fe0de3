// Drag-to-look-around of the lobby camera: a horizontal drag swings the camera about the world's vertical
// axis through a look-at point, by a limited angle, and it eases back when released. Main thread only.
#pragma once

#include "platform/component.h"
#include "platform/ui_event_system.h"
#include "platform/ui_selectable.h"

namespace Platform {
class Transform;
}

namespace Korvane::View::UI {

class LobbyLookAround final : public Platform::MonoBehaviour,
                              public Platform::IBeginDragHandler,
                              public Platform::IDragHandler,
                              public Platform::IEndDragHandler {
 public:
  Platform::ObjectRef<Platform::Transform> LookAt;
  Platform::ObjectRef<Platform::Transform> Camera;
  float Sensitivity = 1.0f;  // degrees per pixel of horizontal drag
  float MaxAngle = 15.0f;    // degrees either way; a negative value counts as 0
  float LerpSmooth = 10.0f;  // easing speed, per second
  bool Interactable = true;

  void OnBeginDrag(Platform::PointerEventData& data) override;
  void OnDrag(Platform::PointerEventData& data) override;
  void OnEndDrag(Platform::PointerEventData& data) override;
  // Swings the camera to the angle (degrees) from where the last applied angle left it.
  void SetAngle(float angle);
  void ForceResetToZero();

  float TargetAngle() const { return _targetAngle; }
  float CurrentAngle() const { return _currentAngle; }
  float AppliedAngle() const { return _appliedAngle; }
  bool Dragging() const { return _dragging; }

  static void Describe(Platform::ClassBuilder<LobbyLookAround>& c);

 protected:
  void Update() override;

 private:
  float _targetAngle = 0.0f;
  float _currentAngle = 0.0f;
  float _appliedAngle = 0.0f;
  bool _dragging = false;
};

}  // namespace Korvane::View::UI
