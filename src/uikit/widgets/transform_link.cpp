// Drag panel and transform links; see transform_link.h.
#include "uikit/widgets/transform_link.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/clock.h"

namespace {

// One rotation has several angle triples, and this returns just one of them. The yaw comes from an
// arcsine and stays within -90..90, so a rotation built from a yaw of 100 reads back as other
// angles.
glm::vec3 EulerDegrees(const glm::quat& q) {
  return glm::degrees(glm::eulerAngles(q));
}
glm::quat FromEulerDegrees(const glm::vec3& angles) {
  return glm::quat(glm::radians(angles));
}
// Compares the squared length, which saves a root: 1e-10 stands for a distance of 1e-5, in
// whatever unit the vectors have.
bool Differ(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d) >= 1e-10f;
}
// The target angles moved by whole turns to lie within half a turn of from: the shortest way round.
glm::vec3 Nearest(const glm::vec3& from, glm::vec3 to) {
  // std::remainder gives -180..180. From 350 to 10 the difference of -340 becomes 20, so the
  // target is 370 and not a long way back.
  for (int i = 0; i < 3; ++i) to[i] = from[i] + std::remainder(to[i] - from[i], 360.0f);
  return to;
}

float Wrap360(float degrees) {
  // fmod keeps the sign of its input: -30 stays -30 and needs the added turn to become 330, while
  // 390 gives 30.
  const float wrapped = std::fmod(degrees, 360.0f);
  return wrapped < 0.0f ? wrapped + 360.0f : wrapped;
}

}  // namespace

// [SECTION] OrbitRotateDragPanel

void OrbitRotateDragPanel::Describe(Platform::ClassBuilder<OrbitRotateDragPanel>& c) {
  c.Name("OrbitRotateDragPanel")
      .Base<Platform::Graphic>()
      .Field("_orbiTransform", &OrbitRotateDragPanel::_orbiTransform)
      .Field("_staticYRotationSpeed", &OrbitRotateDragPanel::_staticYRotationSpeed)
      .Field("_touchSensivityYaw", &OrbitRotateDragPanel::_touchSensivityYaw)
      .Field("_touchSensivityZaw", &OrbitRotateDragPanel::_touchSensivityZaw)
      .Field("_lerpSmooth", &OrbitRotateDragPanel::_lerpSmooth)
      .Field("_rangeZ", &OrbitRotateDragPanel::_rangeZ);
}

glm::vec3 OrbitRotateDragPanel::LocalEuler(const Platform::Transform& pivot) const {
  // A quaternion does not keep the angles it was made from; while nobody else turned the pivot, the
  // angles set here are its angles.
  if (_applied && pivot.localRotation == _appliedRotation) return _appliedEuler;
  const glm::vec3 e = EulerDegrees(pivot.localRotation);
  return glm::vec3(Wrap360(e.x), Wrap360(e.y), Wrap360(e.z));
}

void OrbitRotateDragPanel::Apply(Platform::Transform& pivot, const glm::vec3& euler) {
  pivot.localRotation = FromEulerDegrees(euler);
  _appliedEuler = glm::vec3(Wrap360(euler.x), Wrap360(euler.y), Wrap360(euler.z));
  // Read back from the pivot so that the exact comparison in LocalEuler holds until something else
  // writes the rotation.
  _appliedRotation = pivot.localRotation;
  _applied = true;
}

void OrbitRotateDragPanel::ResetRotationToDefault() {
  Platform::Transform* pivot = _orbiTransform.Get();
  if (pivot == nullptr) return;
  // Taken once, on the first call that finds a pivot. Later resets return to it however far the
  // pivot has turned.
  if (!_defaultRotation) _defaultRotation = LocalEuler(*pivot);
  Apply(*pivot, *_defaultRotation);
  const glm::vec3 now = LocalEuler(*pivot);
  // Target and current are made equal, otherwise the next Update would ease the pivot away from
  // the rotation just restored.
  _targetY = _currentY = now.y;
  _targetZ = _currentZ = now.z;
}

void OrbitRotateDragPanel::OnDrag(Platform::PointerEventData& eventData) {
  Platform::Transform* pivot = _orbiTransform.Get();
  if (pivot == nullptr) return;
  // Only the targets change here; Update moves the pivot. Dragging 110 pixels right at 0.3 takes a
  // target of 20 to -13.
  _targetY -= eventData.delta.x * _touchSensivityYaw;
  // Uses the shown yaw, not the target. LocalEuler reports -13 as 347, so the vertical drag is
  // reversed there.
  const float side = LocalEuler(*pivot).y > 180.0f ? -1.0f : 1.0f;
  // A reversed range is ordered: std::clamp with lo above hi is undefined.
  const float lo = std::min(_rangeZ.x, _rangeZ.y);
  const float hi = std::max(_rangeZ.x, _rangeZ.y);
  // The running target itself is clamped, so dragging beyond a limit stores no excess and dragging
  // back acts at once.
  _targetZ = std::clamp(_targetZ + _touchSensivityZaw * eventData.delta.y * side, lo, hi);
}

void OrbitRotateDragPanel::Update() {
  Platform::Transform* pivot = _orbiTransform.Get();
  if (pivot == nullptr) return;
  // The spin adds its step once per Update, whatever the frame time, and eases the tilt to level.
  // A drag suspends it.
  if (!_isDragging && _staticYRotationSpeed > 0.0f) {
    _targetZ = 0.0f;
    _targetY += _staticYRotationSpeed;
  }
  // Both move by a whole 720 so the shown yaw does not jump (setting the target to 0 would lose its
  // excess); a long spin the other way wraps likewise.
  if (_targetY > 720.0f) {
    // A target of 730 with a current yaw of 700 becomes 10 and -20: the gap of 30, and so the
    // easing, is unchanged.
    _targetY -= 720.0f;
    _currentY -= 720.0f;
  } else if (_targetY < -720.0f) {
    _targetY += 720.0f;
    _currentY += 720.0f;
  }
  // At a rate of 10 a frame of 0.05 s covers half the gap. The cap lets any frame of 0.1 s or more
  // land on the target instead of overshooting.
  const float f = std::min(1.0f, Platform::Clock::Default().DeltaTime() * _lerpSmooth);
  _currentY += (_targetY - _currentY) * f;
  _currentZ += (_targetZ - _currentZ) * f;
  // X is carried over from the pivot, while Y and Z are overwritten each frame. The angles
  // remembered by Apply keep X from changing through repeated conversion.
  Apply(*pivot, glm::vec3(LocalEuler(*pivot).x, _currentY, _currentZ));
}

namespace Lumora::UI {

void CamDragPanel::Describe(Platform::ClassBuilder<CamDragPanel>& c) {
  c.Name("Lumora.UI.CamDragPanel")
      .Base<Platform::Graphic>()
      .Field("_populateMesh", &CamDragPanel::_populateMesh)
      .Field("_camera", &CamDragPanel::_camera);
}

void CamDragPanel::OnDrag(Platform::PointerEventData& eventData) {
  Platform::Camera* camera = _camera.Get();
  if (camera == nullptr) return;  // nothing to turn
  const glm::vec2 d = eventData.delta / 12.0f;
  Platform::Transform& t = camera->gameObject()->transform();
  // Read afresh from the camera on each event, so the panel keeps no angles and continues from a
  // rotation set elsewhere.
  const glm::vec3 angles = EulerDegrees(t.rotation());
  t.SetRotation(FromEulerDegrees({angles.x - d.y, angles.y + d.x, 0.0f}));
}

}  // namespace Lumora::UI

namespace Korvane::Battle {

void TransformLink::Describe(Platform::ClassBuilder<TransformLink>& c) {
  c.Name("Korvane.Battle.TransformLink")
      .Field("_origin", &TransformLink::_origin)
      .Field("_position", &TransformLink::_position)
      .Field("_rotation", &TransformLink::_rotation)
      .Field("_scale", &TransformLink::_scale)
      .Field("_useTween", &TransformLink::_useTween)
      .Field("_tweenTime", &TransformLink::_tweenTime)
      .Field("_tweenEaseType", &TransformLink::_tweenEaseType);
}

void TransformLink::Awake() {
  _transform = &gameObject()->transform();
}

void TransformLink::SetOrigin(Platform::Transform* origin) {
  _origin = origin;
  // Awake has not run yet if the object is still inactive.
  if (_transform == nullptr) _transform = &gameObject()->transform();
  // Without tweens the next Update does the move. A null origin ends the following but does not
  // stop tweens already running.
  if (!_useTween || origin == nullptr) return;
  Platform::Tweens& tweens = Platform::Tweens::Main();
  const Platform::Tweens::Options options{_tweenTime, _tweenEaseType, false, {}};
  // The tweens belong to this link's object and end with it.
  const Platform::ObjectRef<Platform::Transform> self(_transform);
  // Start and end are sampled now. If the origin moves from 10 to 20 meanwhile, the tween still
  // heads for 10, and Update closes the rest once it has ended.
  if (_position) {
    _tweenPosition = tweens.Vector(*gameObject(), _transform->position(), origin->position(), options,
                                   [self](glm::vec3 v) {
                                     if (auto* t = self.Get()) t->SetPosition(v);
                                   });
  }
  if (_rotation) {
    const glm::vec3 from = EulerDegrees(_transform->rotation());
    // The tween blends each angle on its own, so Nearest keeps every one of them to half a turn at
    // most.
    _tweenRotation = tweens.Vector(*gameObject(), from, Nearest(from, EulerDegrees(origin->rotation())),
                                   options, [self](glm::vec3 v) {
                                     if (auto* t = self.Get()) t->SetRotation(FromEulerDegrees(v));
                                   });
  }
  if (_scale) {
    // Scale is copied in local terms, unlike position and rotation, so parents with different
    // scales give different world sizes.
    _tweenScale = tweens.Vector(*gameObject(), _transform->localScale, origin->localScale, options,
                                [self](glm::vec3 v) {
                                  if (auto* t = self.Get()) t->localScale = v;
                                });
  }
}

void TransformLink::Update() {
  const Platform::Transform* origin = _origin.Get();
  if (origin == nullptr || _transform == nullptr) return;
  const Platform::Tweens& tweens = Platform::Tweens::Main();
  // Each channel waits for its own tween, since a direct write would jump to the origin and undo
  // the animation. Once that tween ends, following resumes here.
  if (_position && Differ(origin->position(), _transform->position()) &&
      !(_useTween && tweens.IsRunning(_tweenPosition)))
    _transform->SetPosition(origin->position());
  if (_rotation && Differ(EulerDegrees(origin->rotation()), EulerDegrees(_transform->rotation())) &&
      !(_useTween && tweens.IsRunning(_tweenRotation)))
    _transform->SetRotation(origin->rotation());
  if (_scale && Differ(origin->localScale, _transform->localScale) &&
      !(_useTween && tweens.IsRunning(_tweenScale)))
    _transform->localScale = origin->localScale;
}

void TransformLinkYConstrained::Describe(Platform::ClassBuilder<TransformLinkYConstrained>& c) {
  c.Name("Korvane.Battle.TransformLinkYConstrained")
      .Base<TransformLink>()
      .Field("_minY", &TransformLinkYConstrained::_minY)
      .Field("_maxY", &TransformLinkYConstrained::_maxY);
}

void TransformLinkYConstrained::Update() {
  // Following comes first because it may overwrite the height; the clamp then has the last word in
  // the frame. It also runs without an origin.
  TransformLink::Update();
  // The limits apply to the local height, while the link sets a world position, so under a raised
  // parent they count from that parent.
  glm::vec3& local = gameObject()->transform().localPosition;
  if (local.y > _maxY) local.y = _maxY;
  // Checked last, so the minimum wins in a reversed range: with 3 and 1, a height of 2 drops to 1
  // and then rises to 3.
  if (local.y < _minY) local.y = _minY;
}

}  // namespace Korvane::Battle
