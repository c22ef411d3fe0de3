// Positioning components: CamDragPanel turns a camera as a finger drags across it; TransformLink makes
// its object follow an origin in position, rotation and scale, directly or with tweens when the origin
// is replaced; TransformLinkYConstrained also keeps its local height in a range. Main thread only.
#pragma once

#include <glm/glm.hpp>

#include <optional>

#include "platform/tween.h"
#include "platform/ui_event_system.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"

namespace Lumora::UI {

// Invisible unless _populateMesh: it still takes the touches that start on it.
class CamDragPanel : public Platform::Graphic,
                     public Platform::IDragHandler,
                     public Platform::IBeginDragHandler,
                     public Platform::IPointerDownHandler,
                     public Platform::IPointerUpHandler {
 public:
  bool _populateMesh = false;
  Platform::ObjectRef<Platform::Camera> _camera;

  // Every 12 pixels of movement turn the camera one degree; the roll stays 0.
  void OnDrag(Platform::PointerEventData& eventData) override;
  void OnBeginDrag(Platform::PointerEventData&) override {}
  void OnPointerDown(Platform::PointerEventData&) override {}
  void OnPointerUp(Platform::PointerEventData&) override {}

  static void Describe(Platform::ClassBuilder<CamDragPanel>& c);
};

}  // namespace Lumora::UI

// A drag surface that turns a model's pivot: horizontal drags yaw it, vertical drags tilt it about Z
// within a range, both smoothed per frame; an optional idle spin turns it while nobody drags.
class OrbitRotateDragPanel : public Platform::Graphic,
                             public Platform::IBeginDragHandler,
                             public Platform::IDragHandler,
                             public Platform::IEndDragHandler {
 public:
  Platform::ObjectRef<Platform::Transform> _orbiTransform;
  float _staticYRotationSpeed = 0.0f;  // degrees per frame; 0 for none
  float _touchSensivityYaw = 0.3f;     // degrees per pixel
  float _touchSensivityZaw = 0.3f;     // degrees per pixel
  float _lerpSmooth = 10.0f;           // approach rate per second
  glm::vec2 _rangeZ{-15.0f, 15.0f};    // tilt limits, degrees

  Platform::Transform* OrbitTransform() const { return _orbiTransform.Get(); }
  // Back to the rotation remembered at the first reset; the smoothing targets follow.
  void ResetRotationToDefault();
  bool IsDragging() const { return _isDragging; }
  float TargetY() const { return _targetY; }
  float TargetZ() const { return _targetZ; }

  void OnBeginDrag(Platform::PointerEventData&) override { _isDragging = true; }
  void OnEndDrag(Platform::PointerEventData&) override { _isDragging = false; }
  void OnDrag(Platform::PointerEventData& eventData) override;

  static void Describe(Platform::ClassBuilder<OrbitRotateDragPanel>& c);

 protected:
  void Awake() override { ResetRotationToDefault(); }
  void Update() override;

 private:
  // The pivot's local Euler angles in 0..360, as last set here while nobody else turned it.
  glm::vec3 LocalEuler(const Platform::Transform& pivot) const;
  void Apply(Platform::Transform& pivot, const glm::vec3& euler);

  std::optional<glm::vec3> _defaultRotation;
  float _targetY = 0.0f;
  float _targetZ = 0.0f;
  float _currentY = 0.0f;
  float _currentZ = 0.0f;
  bool _isDragging = false;
  glm::vec3 _appliedEuler{0.0f};
  glm::quat _appliedRotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool _applied = false;
};

namespace Korvane::Battle {

class TransformLink : public Platform::MonoBehaviour {
 public:
  Platform::ObjectRef<Platform::Transform> _origin;
  bool _position = false;
  bool _rotation = false;
  bool _scale = false;
  bool _useTween = false;
  float _tweenTime = 0.0f;
  Platform::EEase _tweenEaseType = Platform::EEase::Linear;

  bool Position() const { return _position; }
  void SetPosition(bool value) { _position = value; }
  bool Rotation() const { return _rotation; }
  void SetRotation(bool value) { _rotation = value; }
  bool Scale() const { return _scale; }
  void SetScale(bool value) { _scale = value; }
  bool UseTween() const { return _useTween; }
  void SetUseTween(bool value) { _useTween = value; }

  // With tweens on, animates to the origin's placement at this call; earlier tweens go on.
  void SetOrigin(Platform::Transform* origin);

  static void Describe(Platform::ClassBuilder<TransformLink>& c);

 protected:
  void Awake() override;
  void Update() override;

  Platform::Transform* _transform = nullptr;  // own transform, taken at creation so SetOrigin works early
  Platform::Tweens::TweenId _tweenPosition = 0;
  Platform::Tweens::TweenId _tweenRotation = 0;
  Platform::Tweens::TweenId _tweenScale = 0;
};

class TransformLinkYConstrained : public TransformLink {
 public:
  float _minY = 0.0f;
  float _maxY = 0.0f;
  static void Describe(Platform::ClassBuilder<TransformLinkYConstrained>& c);

 protected:
  void Update() override;
};

}  // namespace Korvane::Battle
