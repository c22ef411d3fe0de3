// Small components on character views, weapon views and the local player's rig: the hand that catches and
// drops weapon parts during reloads, the shooting-range fan, a blob shadow, weapon parts re-parented into
// the hand skeleton, a roll taken from a pitch, the local medkit effect, a wider culling field of view,
// enlarged mesh bounds and labels that face the camera. Engine callbacks drive them. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "gamedata/owned_items.h"
#include "platform/camera_rendering.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/mesh.h"
#include "platform/particles.h"
#include "platform/renderer.h"

namespace Korvane::GDI {
class ShootTypeInfo;
}
namespace Platform {
class Camera;
}
namespace Korvane::View::Spectator {
class PlayerController;
}

namespace Korvane::View::Entities {

class MobView;
class ShootEntityView;

// [SECTION] Item catcher

enum class EJointType : std::int32_t { Magazine = 1, Bolt = 2, Bullet = 3 };
enum class HandBoneSide : std::int32_t { Left = 0, Right = 1 };
enum class OnlyMoveBy : std::int32_t { All = 0, X = 1, Y = 2, Z = 3 };

// The joint holder of a weapon part; the weapon views install it. Unset: the magazine joint, no others.
struct WeaponJointSeam {
  static inline std::function<Platform::Transform*(ShootEntityView&, EJointType)> GetJointByType;
  static Platform::Transform* Joint(ShootEntityView& weapon, EJointType type);
};

struct AnimCurveCatchProperties {
  std::string _animatorProperty;    // an animator float driven by an animation curve
  std::int32_t _animCurveHash = 0;  // 0: not computed yet
  std::int32_t _jointType = 1;      // EJointType
  std::int32_t _useHand = 0;        // HandBoneSide
  std::int32_t _onlyMoveBy = 0;     // OnlyMoveBy
  Platform::ObjectRef<Platform::Transform> _itemStickTransform;
  Platform::ObjectRef<Platform::Transform> _itemStickTransform2;

  Platform::ObjectRef<Platform::Transform> _jointRig;
  Platform::ObjectRef<Platform::Transform> _jointTransform;
  glm::vec3 _itemDefaultPosition{0.0f};
  glm::quat _itemDefaultRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Platform::ObjectRef<Platform::GameObject> _helperObj;
  bool _isCatched = false;

  void InitByWeapon(ShootEntityView& weapon);
  std::int32_t AnimCurveHash();
  Platform::Transform* JointTransform() const { return _jointTransform.Get(); }
  void Catch(Platform::Transform* leftHand, Platform::Transform* rightHand);
  // An _onlyMoveBy outside All, X, Y, Z is an argument-out-of-range error.
  void MoveUpdate();
  void Release();
  static void Describe(Platform::ClassBuilder<AnimCurveCatchProperties>& c);
};

struct AnimCurveDropProperties {
  static constexpr float DroppedLifetime = 10.0f;  // seconds a dropped copy stays in the scene

  std::string _animatorProperty;
  std::int32_t _animCurveHash = 0;
  std::int32_t _jointType = 1;  // EJointType
  Platform::ObjectRef<Platform::Transform> _jointTransform;
  bool _isDropped = false;
  glm::vec3 _jointVelocity{0.0f};
  glm::vec3 _jointPreviusPos{0.0f};

  void InitByWeapon(ShootEntityView& weapon);
  std::int32_t AnimCurveHash();
  Platform::Transform* JointTransform() const { return _jointTransform.Get(); }
  // The hand-held part hides and a physical copy with its velocity falls, gone after DroppedLifetime.
  void Drop();
  void TakeBack();
  void MoveUpdate();
  static void Describe(Platform::ClassBuilder<AnimCurveDropProperties>& c);
};

class MobViewAnimCurveItemCatcher : public Platform::MonoBehaviour {
 public:
  Platform::ObjectRef<Platform::Transform> _leftHandBone;
  Platform::ObjectRef<Platform::Transform> _rightHandBone;
  Platform::ObjectRef<ShootEntityView> _shootEntityView;
  std::vector<AnimCurveCatchProperties> _animCurveCatchProperties;
  std::vector<AnimCurveDropProperties> _animCurveDropProperties;

  static void Describe(Platform::ClassBuilder<MobViewAnimCurveItemCatcher>& c);

 protected:
  void Awake() override;
  void Update() override;

 private:
  Platform::ObjectRef<MobView> _mobView;
};

// [SECTION] Shooting-range fan

class MobViewShootRange : public Platform::MonoBehaviour {
 public:
  Platform::ObjectRef<Platform::MeshRenderer> _renderer;

  void ReGenerateShootRangeMesh();
  const Platform::Mesh* Mesh() const { return _mesh.get(); }
  static void Describe(Platform::ClassBuilder<MobViewShootRange>& c);

 protected:
  void Awake() override;
  void Update() override;

 private:
  Platform::ObjectRef<MobView> _mobView;
  bool _isLocal = false;
  GDI::Item _itemInHand;
  const GDI::ShootTypeInfo* _itemInfo = nullptr;
  std::shared_ptr<Platform::Mesh> _mesh;
};

// [SECTION] Blob shadow

class Shadow : public Platform::MonoBehaviour {
 public:
  Platform::ObjectRef<Platform::Transform> _parent;
  float _scale = 1.0f;  // full size
  float _offset = 0.0f;
  float _min = 0.0f;
  float _max = 0.0f;

  float Offset() const { return _offset; }
  void SetOffset(float offset) { _offset = offset; }
  void SetScale(float min, float max);
  void ApplyScale(bool child);
  void SetParent(Platform::Transform* parent) { _parent = parent; }
  void UpdateCore();
  float ScaleTarget() const { return _scaleTarget; }
  std::uint8_t LastShadowLevel() const { return _lastShadowPos; }
  static void Describe(Platform::ClassBuilder<Shadow>& c);

 protected:
  // The shadow drives itself: placed and scaled once per frame, after the character moved.
  void LateUpdate() override;

 private:
  float _scaleTarget = 0.0f;
  float _scaleVelocity = 0.0f;
  std::uint8_t _lastShadowPos = 0;  // floor level, saturated to 0..255
};

}  // namespace Korvane::View::Entities

namespace Korvane::View {

// [SECTION] Hand re-parenting, peek roll

class HandViewMover : public Platform::MonoBehaviour {
 public:
  struct MoveJob {
    Platform::ObjectRef<Platform::Transform> What;
    std::string NewParent;  // a path below some ancestor of the mover ("a/b" or a child's name)
    static void Describe(Platform::ClassBuilder<MoveJob>& c);
  };
  std::vector<MoveJob> _moves;

  void Move();
  static void Describe(Platform::ClassBuilder<HandViewMover>& c);

 protected:
  // Shown again (a local player's views take turns with cover), the parts go back into the hand.
  void OnEnable() override;
  void OnDisable() override;
};

class PeekRotation : public Platform::MonoBehaviour {
 public:
  Platform::ObjectRef<Platform::Transform> _source;
  static void Describe(Platform::ClassBuilder<PeekRotation>& c);

 protected:
  void LateUpdate() override;
};

}  // namespace Korvane::View

namespace Korvane::View::Spectator {

// [SECTION] Local effects and culling

class CharacterFX : public Platform::MonoBehaviour {
 public:
  Platform::ObjectRef<Platform::ParticleSystem> _healFXTemplate;
  Platform::ObjectRef<Platform::ParticleSystem> _repairFXTemplate;  // never shown

  void SetMedikitState(bool state);
  // The instance in the slot, made once under this object from the template.
  Platform::ParticleSystem* GetFX(Platform::ParticleSystem* fxTemplate,
                                  Platform::ObjectRef<Platform::ParticleSystem>& slot);
  bool IsHealFxEnabled() const { return _isHealfxEnabled; }
  static void Describe(Platform::ClassBuilder<CharacterFX>& c);

 protected:
  void Awake() override;
  void Update() override;

 private:
  Platform::ObjectRef<PlayerController> _pc;
  Platform::ObjectRef<Platform::ParticleSystem> _healFX;
  Platform::ObjectRef<Platform::ParticleSystem> _repairFX;
  bool _isHealfxEnabled = false;
};

// The pawn's fire ray was computed here and left unused; how enemies are highlighted is not settled, so
// this only holds its controller.
class EnemyHighlighter : public Platform::MonoBehaviour {
 public:
  Platform::ObjectRef<PlayerController> _playerController;
  static void Describe(Platform::ClassBuilder<EnemyHighlighter>& c);
};

}  // namespace Korvane::View::Spectator

namespace Korvane::View {

class OverrideFrustrumCulling : public Platform::MonoBehaviour {
 public:
  float NewFov = 60.0f;  // degrees
  static void Describe(Platform::ClassBuilder<OverrideFrustrumCulling>& c);

 protected:
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Unregister();
  Platform::ObjectRef<Platform::Camera> _myCamera;
  Platform::BeginCameraRendering::HandlerId _handler = 0;
};

}  // namespace Korvane::View

namespace Korvane::View::Entities {

class BoundsExtender : public Platform::MonoBehaviour {
 public:
  static constexpr float Growth = 0.4f;  // metres per axis, 0.2 on each side
  static void Describe(Platform::ClassBuilder<BoundsExtender>& c);
  struct Internal {
    static void ResetForTests();
  };

 protected:
  void Awake() override;
};

}  // namespace Korvane::View::Entities

namespace Korvane::View::UI {

class FaceCamera : public Platform::MonoBehaviour {
 public:
  bool Inverted = false;
  bool FaceCameraPlane = false;
  static void Describe(Platform::ClassBuilder<FaceCamera>& c);

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  static constexpr double CameraLookupInterval = 1.0;  // real seconds between looks for a main camera
  void FindCamera();

  Platform::ObjectRef<Platform::Camera> _camera;
  Platform::ObjectRef<Platform::Transform> _cameraTransform;
  double _nextCameraLookup = 0.0;
};

}  // namespace Korvane::View::UI
