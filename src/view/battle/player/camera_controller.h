// The battle camera of one local player: places the player controller's object (the camera rig) by its
// state (first person on the pawn's head, third person at the cover point, a chase camera along paths, a
// death camera, free states that other code places), sets the main camera's culling mask per state,
// eases the first-person weapon layers' field of view while aiming, applies the visual recoil of own
// shots, measures how tall a character is on screen, and flies free in the developer spectator mode.
// Belongs to its PlayerController; main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/world/mob_data.h"
#include "platform/animation_curve.h"
#include "platform/component.h"
#include "platform/ecs_entity.h"

namespace Platform {
class Camera;
class DepthOfField;
class PlanarReflections;
class ScriptableRendererData;
}  // namespace Platform

namespace Korvane::Battle {
class ShootPoint;
}

namespace Korvane::View::Entities {
class MobView;
class ShootEntityView;
}  // namespace Korvane::View::Entities

namespace Korvane::View::Spectator {

class PlayerController;

enum class ECameraType : std::int32_t {
  Fpc = 0,
  Cover = 1,
  Free = 2,
  MoveAlongSegment = 3,
  Death = 4,
  FinalShot = 5,
  TopDown = 6
};

const char* ToString(ECameraType type);

class CameraController : public Platform::MonoBehaviour {
 public:
  static constexpr float MaxCoverPitch = 60.0f;  // degrees: the cover camera never looks steeper
  static constexpr float RayLength = 1000.0f;    // metres of the cover and aim rays

  // Critically damped approach of Current to Target with smooth time max(Smooth, 0.1) s.
  struct SmoothVector3 {
    static constexpr float MinSmooth = 0.1f;
    glm::vec3 Current{0.0f};
    glm::vec3 Target{0.0f};
    float Smooth = 0.0f;  // seconds
    glm::vec3 _velocity{0.0f};
    void Update(float deltaTime);
  };

  // [SECTION] Scene values
  Platform::ObjectRef<Platform::Camera> _camera;
  Platform::ObjectRef<Platform::Camera> _scopeEventCamera;
  std::int32_t _fpsMask = -1;
  std::int32_t _tpsMask = -1;
  std::int32_t _finishMask = -1;
  Platform::AnimationCurve _transitionToPosition;  // progress 0..1 over seconds; empty: done at once
  float _fPSDefaultFOV = 40.0f;
  float _fPSAimFOVSmoothTime = 0.05f;
  float _cameraToCharacter_EaseTime = 0.001f;
  float _cameraToCharacterRotation_EaseTime = 0.001f;
  float _cameraToCoverSmoothTime = 0.2f;
  float _cameraToDeathSmoothTime = 0.2f;
  float _3rdLeftDistance = 0.5f;
  float _3rdBackDistance = 1.0f;
  float _3rdUpDistance = 2.0f;
  float _3rdLookUpDistance = 1.0f;
  float _waitDistance = 2.0f;
  bool _drawCameraDirection = false;
  float _aimFov = 14.5f;
  float _aimOffset = 0.175f;
  float _aimOffsety = 0.002f;
  Platform::ObjectRef<Platform::PlanarReflections> _planarReflections;
  bool _inversionY = false;
  // Spectator values (metres per frame; the mode takes entry 2 as its first speed).
  std::vector<float> _moveSpeeds{0.02f, 0.05f, 0.1f, 0.2f, 0.5f, 1.0f};
  glm::vec2 _rotateSpeedMinMax{0.3f, 2.0f};
  float _defaultMoveSmoothValue = 0.05f;
  float _defaultRotSmoothValue = 0.1f;
  glm::vec2 _moveSmoothMinMax{1.0f, 10.0f};

  // [SECTION] Properties
  ECameraType CameraType() const { return _cameraType; }
  bool IsSpectatorMode() const { return _isSpectatorMode; }
  void SetIsSpectatorMode(bool value) { _isSpectatorMode = value; }
  bool InversionY() const { return _inversionY; }
  Platform::Camera* Camera() const { return _camera.Get(); }
  Platform::Camera* ScopeEventCamera() const { return _scopeEventCamera.Get(); }
  bool IsInTransition() const { return _isInTransition; }

  // [SECTION] States
  // Lumora::ArgumentNullException "playerController" without a controller.
  void Init(PlayerController* playerController, Battle::ShootPoint* shootPoint);
  void SetFreeState();
  void SetBattleFinishState();
  void SetFpcState(bool instant);
  void SetCoverState(Battle::ShootPoint* point, glm::quat rotation, bool instant);
  void SetMoveAlongSegmentState();
  void SetDeathState(Battle::ShootPoint* own, Battle::ShootPoint* killer);
  void SetFinalShotState(Entities::MobView* killer, Entities::MobView* target);
  void SetPositionAndLookAt(glm::vec3 position, glm::vec3 lookAt);

  // [SECTION] Per frame
  void Look(glm::vec2 delta);  // the cover camera's turn (state Cover only)
  void SystemUpdate(const Battle::Entities::MobData& mob, Entities::MobView* view);
  void Recoil(float angle, float returnTime);
  // Screen height of the mob's view in units of the camera's pixel height; +infinity without a view or
  // a camera with a pixel height.
  float GetMobViewportSize(Platform::Entity mob) const;

  // [SECTION] Spectator mode
  void SetSpectatorMode(bool on);

  // [SECTION] State seen by tests and the HUD
  glm::vec3 TargetLocalRotation() const { return _targetLocalRotation; }
  float CurrentFpsFov() const { return _currentFPSFov; }
  glm::quat RecoilRotation() const { return _recoilRotation; }
  float SpeedMove() const { return _speedMove; }
  float MoveSmoothValue() const { return _moveSmoothValue; }
  float SpeedRotation() const { return _speedRotation; }
  const SmoothVector3& SpectatorPosition() const { return _spectPosition; }
  Platform::ScriptableRendererData* RendererData() const { return _scriptableRendererData.get(); }
  void SetRendererData(std::shared_ptr<Platform::ScriptableRendererData> data) {
    _scriptableRendererData = std::move(data);
  }

  static void Describe(Platform::ClassBuilder<CameraController>& c);

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  void SetCameraType(ECameraType type);
  void SetCullingMask(std::int32_t mask);
  void SetFieldOfViewToDefault();
  void ReportCollector() const;
  Platform::Transform* Rig() const;
  void PlaceCoverPose();
  void PlaceFpcPose();
  void FpcTransition();
  void CoverTransition();
  void DeathTransition();
  void SegmentCamera();
  void FollowPawnView(bool withMoving);
  glm::vec3 ChasePosition(glm::vec3 point, glm::quat facing) const;
  glm::vec3 LookAtPoint(glm::vec3 position) const {
    return position + glm::vec3(0.0f, _3rdLookUpDistance, 0.0f);
  }
  void AimMode(bool isAim);
  void ApplyRecoil();
  void SpectatorUpdate();
  void StartSpectator();
  void EndSpectator();

  std::shared_ptr<Platform::ScriptableRendererData> _scriptableRendererData;
  glm::vec3 _cameraEaseVelocity{0.0f};
  float _time = 0.0f;  // seconds, unscaled
  Platform::ObjectRef<Battle::ShootPoint> _shootPoint;
  bool _isInTransition = false;
  PlayerController* _playerController = nullptr;
  glm::vec3 _targetLocalRotation{0.0f};
  float _smoothFPSFovVelocity = 0.0f;
  float _currentFPSFov = 40.0f;
  float _targetFPSFov = 40.0f;
  glm::vec3 _currentFPSOffset{0.0f};
  Platform::ObjectRef<Entities::ShootEntityView> _weaponView;
  glm::quat _startPlayerControllerRot{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat _recoilRotation{1.0f, 0.0f, 0.0f, 0.0f};
  float _recoilRotationVelocity = 0.0f;
  float _recoilTime = 0.0f;
  float _rotationSmoothVelocity = 0.0f;
  Platform::ObjectRef<Entities::MobView> _mobView;
  Battle::Entities::MobData _mob;
  glm::vec3 _deathTransitionPoint{0.0f};
  glm::quat _deathTransitionRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 _deathStaticPoint{0.0f};
  glm::quat _deathStaticRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 _lastCameraTarget{0.0f};
  ECameraType _cameraType = ECameraType::Fpc;
  bool _isSpectatorMode = false;
  bool _missingPathLogged = false;  // a path the cache lacks is logged once, not every frame

  // Spectator state
  bool _savedPlayerUIEnabled = false;
  bool _savedPostProcessEnabled = false;
  bool _savedDepthOfFieldEnabled = false;
  float _moveSmoothValue = 0.0f;
  float _speedMove = 0.0f;
  float _speedRotation = 0.0f;
  SmoothVector3 _spectPosition;
  SmoothVector3 _spectRotation;
  std::shared_ptr<Platform::DepthOfField> _depthOfField;
};

}  // namespace Korvane::View::Spectator
