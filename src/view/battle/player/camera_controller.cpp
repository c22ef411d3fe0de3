/*
 * Drives the battle camera as a state machine. The Set...State methods pick a camera type, culling
 * mask and targets; SystemUpdate stores the pawn's record and view and eases the aim zoom;
 * LateUpdate then runs the current type's transition or settled pose and adds recoil last. Most
 * poses move the rig, which is the PlayerController's transform, so Init has to come first; the
 * final shot moves this object's own transform instead. Position and rotation smoothing share
 * their velocity fields between states, so a state change can inherit speed unless it clears them.
 */
#include "view/battle/player/camera_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "battle/world/battle_map.h"
#include "battle/world/path_cache.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/math_utils.h"
#include "framework/string_format.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/render_pipeline.h"
#include "platform/ui_widgets.h"
#include "telemetry/analytics/analytics.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/camera_math.h"
#include "view/battle/player/pawn_view_access.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/weapons/shoot_entity_view.h"

namespace Korvane::View::Spectator {

using Analytics = Korvane::Integrations::Analytics;
using Lumora::Utils::Engine::TransformExtensions;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;
namespace CM = CameraMath;

namespace {

// The glm constructor takes w first, so this is no rotation.
const glm::quat Identity{1.0f, 0.0f, 0.0f, 0.0f};

float ScaledDelta() {
  return Platform::Clock::Default().DeltaTime();
}
// Time that ignores the time scale. The aim zoom, the transition clock and the follow camera use
// it, while the cover and death moves use scaled time and slow down with the game.
float UnscaledDelta() {
  return Platform::Clock::Default().UnscaledDeltaTime();
}

// A shoot point without a third-person transform yields Identity, so callers need no check of
// their own.
glm::quat TpcRotation(const Battle::ShootPoint& point) {
  const Platform::Transform* tpc = point.TpcTransform();
  return tpc != nullptr ? tpc->rotation() : Identity;
}

// One generator shared by all controllers, with a fixed seed: the sequence starts the same way in
// every run.
std::minstd_rand& DeathSideRandom() {
  static std::minstd_rand random(0x5eed);
  return random;
}

// Rejection sampling: points are drawn in a cube and those outside the unit sphere are thrown
// away. About 52% of draws land inside, so sixteen misses in a row happen roughly seven times in a
// million. The zero vector returned then is handled by SetDeathState's check for a missing
// direction.
glm::vec3 RandomInsideUnitSphere() {
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (int i = 0; i < 16; ++i) {
    const glm::vec3 v(unit(DeathSideRandom()), unit(DeathSideRandom()), unit(DeathSideRandom()));
    if (glm::dot(v, v) <= 1.0f) return v;
  }
  return glm::vec3(0.0f);
}

}  // namespace

const char* ToString(ECameraType type) {
  switch (type) {
    case ECameraType::Fpc:
      return "Fpc";
    case ECameraType::Cover:
      return "Cover";
    case ECameraType::Free:
      return "Free";
    case ECameraType::MoveAlongSegment:
      return "MoveAlongSegment";
    case ECameraType::Death:
      return "Death";
    case ECameraType::FinalShot:
      return "FinalShot";
    case ECameraType::TopDown:
      return "TopDown";
  }
  return "?";
}

void CameraController::SmoothVector3::Update(float deltaTime) {
  // _velocity carries over from call to call, which makes the motion continuous. The smoothing
  // time never drops below MinSmooth, whatever Smooth holds.
  Current = CM::SmoothDamp(Current, Target, _velocity, std::max(Smooth, MinSmooth), deltaTime);
}

// [SECTION] Life

void CameraController::Awake() {
  Battle::Map* map = Battle::Map::Current();
  // Reflections are only ever switched on here; a map that does not ask for them leaves the
  // component's state alone.
  if (map != nullptr && map->PlanarReflections()) {
    if (Platform::PlanarReflections* reflections = _planarReflections.Get()) reflections->SetEnabled(true);
  }
  if (Platform::Camera* camera = Camera()) camera->eventMask = 0;
  const auto& renderers = Platform::RenderPipelineRenderers::Active();
  // Kept for AimMode, which writes the weapon's field of view into this renderer's features. With
  // no active renderer it is null and AimMode skips that step.
  _scriptableRendererData = renderers.empty() ? nullptr : renderers.front();
}

// Null until Init has run, which is why callers outside LateUpdate's guarded path test the result.
Platform::Transform* CameraController::Rig() const {
  return _playerController != nullptr ? _playerController->transform() : nullptr;
}

// [SECTION] States

void CameraController::SetCameraType(ECameraType type) {
  // Logged before the assignment, while the old type is still known.
  Debug::Log(Modules::Battle, Lumora::StringFormat("[CameraController] - CameraType: from {0} to {1}",
                                                   ToString(_cameraType), ToString(type)));
  _cameraType = type;
  // Has to follow the assignment, since the collector is chosen from _cameraType.
  ReportCollector();
}

void CameraController::ReportCollector() const {
  using Collector = Analytics::FPS::FPSCollector;
  // Every type but Fpc reports as Third. In Fpc the exact float comparison works because AimMode
  // copies _aimFov into the target, unchanged as long as it lies between 1 and 90.
  Collector collector = Collector::Third;
  if (_cameraType == ECameraType::Fpc)
    collector = _targetFPSFov == _aimFov ? Collector::Scope : Collector::Main;
  Analytics::FPS::SwitchCollector(collector);
}

void CameraController::SetCullingMask(std::int32_t mask) {
  if (Platform::Camera* camera = Camera()) camera->cullingMask = mask;
}

void CameraController::SetFieldOfViewToDefault() {
  if (Platform::Camera* camera = Camera()) camera->fieldOfView = PlayerSettings::DefaultFov();
}

void CameraController::Init(PlayerController* playerController, Battle::ShootPoint* shootPoint) {
  // Thrown before any field is written, so a failed call keeps the previous binding. The shoot
  // point, in contrast, may be null.
  if (playerController == nullptr) throw Lumora::ArgumentNullException("playerController");
  _playerController = playerController;
  _shootPoint = shootPoint;
}

void CameraController::SetFreeState() {
  // The test avoids a repeated log line and collector report; mask and field of view are set again
  // regardless. LateUpdate has no pose for Free, so the camera stays where it was.
  if (_cameraType != ECameraType::Free) SetCameraType(ECameraType::Free);
  SetCullingMask(_tpsMask);
  SetFieldOfViewToDefault();
}

void CameraController::SetBattleFinishState() {
  // Uses the same Free type as SetFreeState and differs only in the mask. Because the type is
  // Free, a later SetFinalShotState is ignored.
  if (_cameraType != ECameraType::Free) SetCameraType(ECameraType::Free);
  SetCullingMask(_finishMask);
  SetFieldOfViewToDefault();
}

void CameraController::SetFpcState(bool instant) {
  _isInTransition = true;
  SetCameraType(ECameraType::Fpc);
  // _time is where FpcTransition reads its curve. Starting at 1 finishes in the first frame,
  // provided the curve has reached 1 by then.
  _time = instant ? 1.0f : 0.0f;
  SetCullingMask(_fpsMask);
}

void CameraController::SetCoverState(Battle::ShootPoint* point, glm::quat rotation, bool instant) {
  if (instant) {
    _targetLocalRotation = glm::vec3(0.0f);
    // Without a transition the rig is put on the point right away, and the zeroed look angles make
    // it face exactly as the point does.
    if (Platform::Transform* rig = Rig(); rig != nullptr && point != nullptr) {
      rig->SetPosition(point->TpcPosition());
      rig->SetRotation(TpcRotation(*point));
    }
  } else {
    _isInTransition = true;
    _time = 0.0f;
    // Reads the old type and the old start rotation, so it has to run before both are overwritten
    // below. Coming from a segment the look starts centred. Otherwise it is the Euler difference:
    // a passed yaw of 100 degrees against an old start yaw of 70 gives an offset of 30.
    _targetLocalRotation = _cameraType == ECameraType::MoveAlongSegment
                               ? glm::vec3(0.0f)
                               : CM::ToEuler(rotation) - CM::ToEuler(_startPlayerControllerRot);
  }
  // A null point is stored without complaint here, but the cover poses throw
  // InvalidOperationException when they find none.
  _shootPoint = point;
  _startPlayerControllerRot = point != nullptr ? TpcRotation(*point) : Identity;
  SetCameraType(ECameraType::Cover);
  SetCullingMask(_tpsMask);
}

void CameraController::SetMoveAlongSegmentState() {
  _isInTransition = true;
  // Clears the speed left by an earlier move, which would otherwise push the camera off at the
  // start of the chase.
  _cameraEaseVelocity = glm::vec3(0.0f);
  _targetLocalRotation = glm::vec3(0.0f);
  _time = 0.0f;
  SetCullingMask(_tpsMask);
  // The first-person rig sits at the pawn's eyes, so the chase starts from the cover point's
  // third-person position, turned towards the pawn. Other types already have an outside view and
  // continue from where they are.
  if (_cameraType == ECameraType::Fpc) {
    Battle::ShootPoint* point = _shootPoint.Get();
    if (Platform::Transform* rig = Rig(); rig != nullptr && point != nullptr) {
      rig->SetPosition(point->TpcPosition());
      rig->SetRotation(_startPlayerControllerRot * CM::FromEuler(_targetLocalRotation));
      const glm::vec3 toTarget = LookAtPoint(_mob.Position) - rig->position();
      rig->SetRotation(CM::LookRotation(toTarget, rig->rotation()));
    }
  }
  // Reset only now because the block above still needs the old rotation; likewise the type changes
  // last because that block tests the previous one.
  _startPlayerControllerRot = Identity;
  SetCameraType(ECameraType::MoveAlongSegment);
}

void CameraController::SetDeathState(Battle::ShootPoint* own, Battle::ShootPoint* killer) {
  _isInTransition = true;
  SetCameraType(ECameraType::Death);
  // Without an own shoot point the position comes from the record that the last SystemUpdate
  // stored.
  const glm::vec3 ownPosition = own != nullptr ? own->ShootPosition() : _mob.Position;
  glm::vec3 h =
      killer != nullptr && killer != own ? ownPosition - killer->ShootPosition() : RandomInsideUnitSphere();
  // Flattened before its length is tested, so a purely vertical offset counts as no direction.
  h.y = 0.0f;
  // A killer straight above (or a random vector on the vertical axis) gives no side: face the own point.
  if (!(glm::length(h) > 1e-5f)) {
    h = own != nullptr ? CM::Forward(own->transform()->rotation()) : glm::vec3(0, 0, 1);
    h.y = 0.0f;
    // The own point may itself face straight up or down; world +z then guarantees a vector that
    // can be normalised.
    if (!(glm::length(h) > 1e-5f)) h = glm::vec3(0, 0, 1);
  }
  h = glm::normalize(h);
  const glm::vec3 b = ownPosition + glm::vec3(0, 1, 0);
  // The first stop lies beyond the body as seen from the killer. With the pawn at the origin and
  // the killer at (0, 0, -10), h is (0, 0, 1), b is (0, 1, 0) and the camera goes to (0, 2.4,
  // 1.4), looking down at b at 45 degrees.
  _deathTransitionPoint = b + h * 1.4f + glm::vec3(0, 1.4f, 0);
  _deathTransitionRotation = CM::LookRotation(b - _deathTransitionPoint, Identity);
  if (killer != nullptr) {
    const glm::vec3 k = killer->ShootPosition() + glm::vec3(0, 1.3f, 0);
    // The second stop is 2 m from the killer on the victim's side, looking back at the killer. In
    // the same example k is (0, 1.3, -10) and the camera ends at (0, 1.8, -8).
    _deathStaticPoint = k + h * 2.0f + glm::vec3(0, 0.5f, 0);
    _deathStaticRotation = CM::LookRotation(k - _deathStaticPoint, _deathTransitionRotation);
  } else {
    // With no killer to show, both stops are the same and the camera stays on the body.
    _deathStaticPoint = _deathTransitionPoint;
    _deathStaticRotation = _deathTransitionRotation;
  }
  _time = 0.0f;
  SetCullingMask(_tpsMask);
}

void CameraController::SetFinalShotState(Entities::MobView* killer, Entities::MobView* target) {
  // Free wins over the final shot, so a camera already released is not pulled back.
  if (_cameraType == ECameraType::Free) return;
  SetCameraType(ECameraType::FinalShot);
  SetCullingMask(_tpsMask);
  SetFieldOfViewToDefault();
  // Type, mask and field of view are already set at this point; a missing view only means the
  // camera is not repositioned.
  if (killer == nullptr || target == nullptr) return;
  Entities::ShootEntityView* weapon = killer->ItemView();
  const glm::vec3 m =
      weapon != nullptr ? PawnViewAccess::MuzzlePosition(*weapon) : PawnViewAccess::HeadPosition(*killer);
  const glm::vec3 toHead = PawnViewAccess::HeadPosition(*target) - m;
  const glm::vec3 d = glm::length(toHead) > 1e-6f ? glm::normalize(toHead) : glm::vec3(0.0f);
  // One metre from the muzzle towards the target's head and half a metre to the side for a level
  // shot, looking back at the muzzle. With the muzzle at (0, 1.5, 0) and the target along +z, the
  // camera stands at (-0.5, 1.5, 1).
  SetPositionAndLookAt(m + d + glm::cross(d, glm::vec3(0, 1, 0)) * 0.5f, m);
}

void CameraController::SetPositionAndLookAt(glm::vec3 position, glm::vec3 lookAt) {
  // This is the controller's own transform, not the rig that the other states move.
  Platform::Transform* own = transform();
  own->SetPosition(position);
  own->SetRotation(CM::LookRotation(lookAt - position, own->rotation()));
}

// [SECTION] Look, recoil, measures

void CameraController::Look(glm::vec2 delta) {
  glm::vec2 d(delta.x, _inversionY ? delta.y : -delta.y);
  d *= PlayerSettings::ThirdPersonSensitivity();
  // Angles are wrapped before they are clamped, so the limits are compared with the wrapped value
  // and not with an accumulated one.
  float pitch = Lumora::Utils::MathUtils::WrapAngle(_targetLocalRotation.x + d.y);
  float yaw = Lumora::Utils::MathUtils::WrapAngle(d.x + _targetLocalRotation.y);
  float pitchLimit = MaxCoverPitch;
  if (const Battle::ShootPoint* point = _shootPoint.Get()) {
    // The limits are swapped relative to the look angles: x bounds the yaw and y the pitch. Taking
    // absolute values keeps the lower bound below the upper, which std::clamp requires. With
    // limits of (40, 30), a yaw of 50 becomes 40.
    const glm::vec2 limits = glm::abs(point->Max3RdCamAngles());
    pitchLimit = std::min(limits.y, MaxCoverPitch);
    yaw = std::clamp(yaw, -limits.x, limits.x);
  }
  // Applies with or without a shoot point; without one the yaw is free and the pitch is held by
  // MaxCoverPitch alone.
  pitch = std::clamp(pitch, -pitchLimit, pitchLimit);
  _targetLocalRotation.x = pitch;
  _targetLocalRotation.y = yaw;
}

void CameraController::Recoil(float angle, float returnTime) {
  if (_cameraType != ECameraType::Fpc) return;
  // A negative turn about x tips the +z view upwards. Each shot replaces the remaining kick
  // instead of adding to it, so rapid fire cannot pile up rotation. ApplyRecoil eases it back.
  _recoilRotation = glm::angleAxis(glm::radians(-angle), glm::vec3(1, 0, 0));
  _recoilTime = returnTime;
}

float CameraController::GetMobViewportSize(Platform::Entity mob) const {
  // Returned whenever the size cannot be measured, so callers have to expect an infinite value.
  constexpr float Infinity = std::numeric_limits<float>::infinity();
  const Entities::MobView* view =
      Entities::MobView::FindMobView(mob, Entities::MobView::ESearchType::Enabled);
  const Platform::Camera* camera = Camera();
  if (view == nullptr || camera == nullptr) return Infinity;
  const float pixelHeight = static_cast<float>(Platform::Screen::height()) * camera->rect.size.y;
  // The height is a divisor at the end, so zero has to be turned away here; the negated form
  // catches NaN as well.
  if (!(pixelHeight > 0.0f)) return Infinity;
  const Platform::Bounds bounds = PawnViewAccess::ViewBounds(*view);
  const Platform::Transform* eye = camera->transform();
  const glm::quat inverse = glm::inverse(eye->rotation());
  const float tanHalf = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
  // Screen y in pixels of a world point (perspective, pixels from the viewport's centre).
  const auto screenY = [&](glm::vec3 world) {
    const glm::vec3 local = inverse * (world - eye->position());
    // Perspective projection: height over depth, scaled by the half-angle tangent. For a level
    // camera with a 60 degree field of view, a 1.8 m body 10 m away spans 0.18 / 0.577 / 2, about
    // 0.156 of the viewport height.
    return local.y / local.z / tanHalf * pixelHeight * 0.5f;
  };
  const glm::vec3 c = bounds.center;
  const float top = screenY({c.x, bounds.max().y, c.z});
  const float bottom = screenY({c.x, bounds.min().y, c.z});
  return std::fabs(top - bottom) / pixelHeight;
}

// [SECTION] Per frame

void CameraController::SystemUpdate(const Battle::Entities::MobData& mob, Entities::MobView* view) {
  // A missing view changes nothing: the last record and view stay in use for the following
  // LateUpdate.
  if (view == nullptr) return;
  _mob = mob;
  _mobView = view;
  // The first weapon view found is kept for as long as it lives and looked up again only once it
  // is gone.
  if (_weaponView.Get() == nullptr) {
    if (Entities::ShootEntityView* item = view->ItemView()) _weaponView = item;
  }
  // Comes last because AimMode needs the view and weapon stored above.
  AimMode(mob.States.IsAim());
}

void CameraController::AimMode(bool isAim) {
  Entities::MobView* view = _mobView.Get();
  if (_weaponView.Get() == nullptr || view == nullptr) return;
  // The aim state alone is not enough; the zoom waits until the aim animation is playing.
  const bool aiming = isAim && PawnViewAccess::AimAnimationPlaying(*view);
  _targetFPSFov = std::clamp(aiming ? _aimFov : _fPSDefaultFOV, 1.0f, 90.0f);
  // Eased in unscaled time, so slow motion does not delay the zoom.
  _currentFPSFov = Lumora::Utils::Engine::SmoothDamp(_currentFPSFov, _targetFPSFov, _smoothFPSFovVelocity,
                                                     _fPSAimFOVSmoothTime,
                                                     std::numeric_limits<float>::infinity(), UnscaledDelta());
  _currentFPSOffset = aiming ? glm::vec3(0.0f, _aimOffsety, _aimOffset) : glm::vec3(0.0f);
  // Once the value is within 0.01 degrees, the features and the scope camera keep what they were
  // last given. The offset is not eased: it switches as a whole with the first write after aiming
  // starts or ends.
  if (std::fabs(_currentFPSFov - _targetFPSFov) > 0.01f) {
    if (_scriptableRendererData) {
      for (const auto& feature : _scriptableRendererData->rendererFeatures) {
        auto* objects = dynamic_cast<Platform::RenderObjects*>(feature.get());
        // These two features are left out by name, so renaming them in the renderer would subject
        // them to the weapon zoom.
        if (objects == nullptr || objects->name == "UI3dOpaque" || objects->name == "UI3dTransparent")
          continue;
        objects->settings.cameraSettings.cameraFieldOfView = _currentFPSFov;
        objects->settings.cameraSettings.offset = glm::vec4(_currentFPSOffset, 0.0f);
      }
    }
    if (Platform::Camera* scope = ScopeEventCamera()) {
      scope->fieldOfView = _currentFPSFov;
      // The y offset has the opposite sign from the one given to the render features, so the two
      // have to be changed together.
      scope->transform()->localPosition = {_currentFPSOffset.x, -_currentFPSOffset.y, _currentFPSOffset.z};
    }
  }
  // Runs on every call, even with a settled zoom, because starting or ending aim switches between
  // the Scope and Main collectors.
  ReportCollector();
}

void CameraController::LateUpdate() {
  // Spectator mode takes the whole frame: no pose, transition or recoil runs after it.
  if (_isSpectatorMode) {
    SpectatorUpdate();
    return;
  }
  // The pose methods below use the view and the rig without checking them and rely on this line.
  if (_mobView.Get() == nullptr || Rig() == nullptr) return;
  // The transition methods clear this flag themselves, and the settled branch takes over in the
  // next frame. MoveAlongSegment has no settled pose: SegmentCamera keeps the flag set for the
  // whole walk.
  if (_isInTransition) {
    switch (_cameraType) {
      case ECameraType::Fpc:
        FpcTransition();
        break;
      case ECameraType::Cover:
        CoverTransition();
        break;
      case ECameraType::MoveAlongSegment:
        SegmentCamera();
        break;
      case ECameraType::Death:
        DeathTransition();
        break;
      default:
        break;
    }
    // Advanced after the step, so the first frame of a transition reads the curve at its starting
    // time.
    _time += UnscaledDelta();
  } else {
    switch (_cameraType) {
      case ECameraType::Death: {
        Platform::Transform* rig = Rig();
        // Second leg of the death camera, from the stop above the body to the one by the killer.
        // The rotation gets a third of the smoothing time and so settles well before the move
        // does.
        rig->SetPosition(CM::SmoothDamp(rig->position(), _deathStaticPoint, _cameraEaseVelocity,
                                        _cameraToDeathSmoothTime, ScaledDelta()));
        rig->SetRotation(TransformExtensions::QuaternionSmoothDump(
            rig->rotation(), _deathStaticRotation, _rotationSmoothVelocity, _cameraToDeathSmoothTime / 3.0f,
            ScaledDelta()));
        SetFieldOfViewToDefault();
        break;
      }
      case ECameraType::Cover:
        PlaceCoverPose();
        break;
      case ECameraType::Fpc:
        PlaceFpcPose();
        break;
      default:
        break;
    }
  }
  // Comes after the pose, which would otherwise overwrite the kick.
  ApplyRecoil();
}

void CameraController::ApplyRecoil() {
  const bool concentration = _mob.Stats.ActivePerk() == GDI::Perks::BuffKind::Active_Concentration;
  // With the concentration perk active, recoil recovers in real time. At half time scale, a return
  // that takes 0.2 s with the perk takes about 0.4 s without it.
  const float delta = concentration ? UnscaledDelta() : ScaledDelta();
  _recoilRotation = TransformExtensions::QuaternionSmoothDump(_recoilRotation, Identity,
                                                              _recoilRotationVelocity, _recoilTime, delta);
  Platform::Transform* rig = Rig();
  // Multiplied on the right, so the kick turns about the camera's own x axis. In the settled
  // first-person pose the rotation is set afresh each frame, so this does not accumulate.
  rig->SetRotation(rig->rotation() * _recoilRotation);
}

void CameraController::PlaceCoverPose() {
  Battle::ShootPoint* point = _shootPoint.Get();
  if (point == nullptr) throw Lumora::InvalidOperationException("[CameraController] - no cover point");
  Platform::Transform* rig = Rig();
  rig->SetPosition(point->TpcPosition());
  // The player's look angles are applied on top of the rotation the point had when the state was
  // entered.
  rig->SetRotation(_startPlayerControllerRot * CM::FromEuler(_targetLocalRotation));
}

void CameraController::PlaceFpcPose() {
  const Entities::MobView* view = _mobView.Get();
  Platform::Transform* rig = Rig();
  // A fixed height above the view's root, not the head's position, so head animation turns the
  // camera without moving it.
  rig->SetPosition(view->transform()->position() + glm::vec3(0.0f, PlayerController::EyeHeight, 0.0f));
  rig->SetRotation(view->transform()->rotation() * PawnViewAccess::HeadLocalRotation(*view));
}

void CameraController::FpcTransition() {
  const Entities::MobView* view = _mobView.Get();
  Platform::Transform* rig = Rig();
  // An empty curve (none authored) ends the transition at once.
  const float a = _transitionToPosition.length() == 0 ? 1.0f : _transitionToPosition.Evaluate(_time);
  const glm::vec3 target = view->transform()->position() + glm::vec3(0.0f, PlayerController::EyeHeight, 0.0f);
  const glm::quat targetRotation = view->transform()->rotation() * PawnViewAccess::HeadLocalRotation(*view);
  const float t = std::clamp(a, 0.0f, 1.0f);
  // The blend starts from the rig's current pose, not from where the transition began, so progress
  // compounds: two frames at 0.5 leave a quarter of the distance to a resting target.
  rig->SetPosition(glm::mix(rig->position(), target, t));
  rig->SetRotation(glm::slerp(rig->rotation(), targetRotation, t));
  // Tests the unclamped curve value. The curve has to reach 1 for the transition to end.
  _isInTransition = a < 1.0f;
}

void CameraController::CoverTransition() {
  Battle::ShootPoint* point = _shootPoint.Get();
  if (point == nullptr) throw Lumora::InvalidOperationException("[CameraController] - no cover point");
  Platform::Transform* rig = Rig();
  const glm::vec3 before = rig->position();
  rig->SetPosition(CM::SmoothDamp(before, point->TpcPosition(), _cameraEaseVelocity, _cameraToCoverSmoothTime,
                                  ScaledDelta()));
  const glm::quat target = _startPlayerControllerRot * CM::FromEuler(_targetLocalRotation);
  rig->SetRotation(TransformExtensions::QuaternionSmoothDump(rig->rotation(), target, _rotationSmoothVelocity,
                                                             _cameraToCoverSmoothTime, ScaledDelta()));
  // Ends when a frame moves the rig by 1 cm or less, whatever distance remains; PlaceCoverPose
  // then sets the exact position.
  _isInTransition = glm::length(rig->position() - before) > 0.01f;
}

void CameraController::DeathTransition() {
  Platform::Transform* rig = Rig();
  rig->SetPosition(CM::SmoothDamp(rig->position(), _deathTransitionPoint, _cameraEaseVelocity,
                                  _cameraToDeathSmoothTime, ScaledDelta()));
  rig->SetRotation(TransformExtensions::QuaternionSmoothDump(rig->rotation(), _deathTransitionRotation,
                                                             _rotationSmoothVelocity,
                                                             _cameraToDeathSmoothTime, ScaledDelta()));
  SetFieldOfViewToDefault();
  // Measures the distance left, unlike CoverTransition, which measures the movement made. Within 1
  // mm, LateUpdate starts the leg to the static point.
  _isInTransition = glm::length(rig->position() - _deathTransitionPoint) > 0.001f;
}

glm::vec3 CameraController::ChasePosition(glm::vec3 point, glm::quat facing) const {
  // Height is added along world up, so only the back and left shifts depend on the facing.
  return point + glm::vec3(0.0f, _3rdUpDistance, 0.0f) - CM::Forward(facing) * _3rdBackDistance -
         CM::Right(facing) * _3rdLeftDistance;
}

void CameraController::SegmentCamera() {
  const Platform::Entity pawn = _playerController->Pawn();
  if (pawn.IsNull()) {
    // Ends the transition, and since the type has no settled pose the camera then rests. It also
    // keeps the error from being logged every frame.
    _isInTransition = false;
    Debug::LogError(Modules::Battle,
                    "[CameraController] - HandleMoveAlongSegmentTransition. Pawn is not set");
    return;
  }
  Platform::EntityManager* manager = Battle::EntitiesWorld::GetEntityManager(0);
  const auto* move =
      manager != nullptr ? manager->GetComponentPtr<Battle::Movement::MoveData>(pawn) : nullptr;
  if (move == nullptr) {
    FollowPawnView(true);
    return;
  }
  const Battle::Movement::MoveData moveData = *move;
  const auto& cache = Battle::Movement::PathCache::Of(*manager);
  const auto* path = cache.Find(moveData.PathIndex);
  if (path == nullptr) {
    // A path the cache lacks: chase the pawn rather than fail every frame.
    if (!_missingPathLogged) {
      // The flag is set after the first report and not cleared here, so later missing paths go
      // unlogged too.
      Debug::LogError(Modules::Battle, "[CameraController] - HandleMoveAlongSegmentTransition. No path " +
                                           std::to_string(moveData.PathIndex));
      _missingPathLogged = true;
    }
    FollowPawnView(true);
    return;
  }
  const int first = cache.GetHiddenSegmentIndexFromStart(moveData.PathIndex);
  const int last = cache.GetHiddenSegmentIndexFromEnd(moveData.PathIndex);
  const int segment = moveData.SegmentIndex;
  // The hidden stretch runs from first to last, with one segment of lead-in and one of exit. For
  // first 2 and last 4, segment 0 and those from 6 on are a plain chase, 1 is the lead-in, 2 to 4
  // are hidden and 5 is the exit. A first of -1 means nothing is hidden.
  if (first == -1 || segment < first - 1 || segment > last + 1) {
    FollowPawnView(true);
    return;
  }
  if (segment == first - 1) {
    // On the lead-in the chase target is frozen: the camera finishes its move and only turns after
    // the pawn.
    FollowPawnView(false);
    return;
  }
  if (segment <= last) return;  // inside the hidden stretch: the camera holds still
  // The first segment after the hidden stretch: jump to where the pawn comes out.
  if (static_cast<std::size_t>(segment) >= path->size()) {
    // A segment index past the last piece has no exit geometry to use, so the plain chase
    // continues.
    FollowPawnView(true);
    return;
  }
  const auto& piece = (*path)[static_cast<std::size_t>(segment)];
  const WaySegment* way = piece.Segment;
  const bool followed = static_cast<std::size_t>(segment) + 1 < path->size();
  glm::vec3 point;
  glm::vec3 facing;
  if (followed) {
    // A reversed piece runs from Point2 to Point1, so its ends and tangents swap roles. With
    // another piece to follow, the camera is set by the start of this one; on the final piece it
    // is set by the end.
    point = piece.Reversed ? way->Point2() : way->Point1();
    facing = -(piece.Reversed ? way->Tangent2 : way->Tangent1);
  } else {
    point = piece.Reversed ? way->Point1() : way->Point2();
    facing = piece.Reversed ? way->Tangent1 : way->Tangent2;
  }
  Platform::Transform* rig = Rig();
  _lastCameraTarget = ChasePosition(point, CM::LookRotation(facing, Identity));
  rig->SetPosition(_lastCameraTarget);
  if (const Entities::MobView* view = _mobView.Get()) {
    rig->SetRotation(
        CM::LookRotation(LookAtPoint(view->transform()->position()) - rig->position(), rig->rotation()));
  }
  // The rig has just jumped, so speeds from before the jump must not feed the smoothing that
  // follows.
  _cameraEaseVelocity = glm::vec3(0.0f);
  _rotationSmoothVelocity = 0.0f;
  FollowPawnView(false);
}

void CameraController::FollowPawnView(bool withMoving) {
  const Entities::MobView* view = _mobView.Get();
  if (view == nullptr) return;
  const glm::vec3 p = view->transform()->position();
  const glm::quat r = view->transform()->rotation();
  // Without movement the previous target stays in force, which is how the lead-in and exit keep
  // the camera in place.
  if (withMoving) _lastCameraTarget = ChasePosition(p, r);
  const glm::vec3 lookAt = LookAtPoint(p);
  Platform::Transform* rig = Rig();
  // Inside _waitDistance the camera stands still and only turns, so a nearby pawn does not drag it
  // along.
  if (glm::length(rig->position() - lookAt) > _waitDistance) {
    // The zero vector stands for a target that was never set.
    if (_lastCameraTarget != glm::vec3(0.0f)) {
      rig->SetPosition(CM::SmoothDamp(rig->position(), _lastCameraTarget, _cameraEaseVelocity,
                                      _cameraToCharacter_EaseTime, UnscaledDelta()));
    }
    if (withMoving) {
      const glm::vec3 offset = rig->position() - lookAt;
      const float length = glm::length(offset);
      // Caps the lag behind a fast pawn by pulling the rig in along the same line. With a wait
      // distance of 4, an offset of (0, 3, -4) has length 5 and becomes (0, 2.4, -3.2).
      if (length > _waitDistance) rig->SetPosition(lookAt + offset * (_waitDistance / length));
    }
  }
  // Computed after the move so that the camera turns from its new position.
  const glm::quat look = CM::LookRotation(lookAt - rig->position(), rig->rotation());
  rig->SetRotation(TransformExtensions::QuaternionSmoothDump(
      rig->rotation(), look, _rotationSmoothVelocity, _cameraToCharacterRotation_EaseTime, UnscaledDelta()));
}

void CameraController::Describe(Platform::ClassBuilder<CameraController>& c) {
  // The quoted names are independent of the members, so renaming a member in code does not rename
  // its registered field.
  c.Name("Korvane.View.Spectator.CameraController")
      .Field("_camera", &CameraController::_camera)
      .Field("_scopeEventCamera", &CameraController::_scopeEventCamera)
      .Field("_fpsMask", &CameraController::_fpsMask)
      .Field("_tpsMask", &CameraController::_tpsMask)
      .Field("_finishMask", &CameraController::_finishMask)
      .Field("_transitionToPosition", &CameraController::_transitionToPosition)
      .Field("_fPSDefaultFOV", &CameraController::_fPSDefaultFOV)
      .Field("_fPSAimFOVSmoothTime", &CameraController::_fPSAimFOVSmoothTime)
      .Field("_cameraToCharacter_EaseTime", &CameraController::_cameraToCharacter_EaseTime)
      .Field("_cameraToCharacterRotation_EaseTime", &CameraController::_cameraToCharacterRotation_EaseTime)
      .Field("_cameraToCoverSmoothTime", &CameraController::_cameraToCoverSmoothTime)
      .Field("_cameraToDeathSmoothTime", &CameraController::_cameraToDeathSmoothTime)
      .Field("_3rdLeftDistance", &CameraController::_3rdLeftDistance)
      .Field("_3rdBackDistance", &CameraController::_3rdBackDistance)
      .Field("_3rdUpDistance", &CameraController::_3rdUpDistance)
      .Field("_3rdLookUpDistance", &CameraController::_3rdLookUpDistance)
      .Field("_waitDistance", &CameraController::_waitDistance)
      .Field("_drawCameraDirection", &CameraController::_drawCameraDirection)
      .Field("_aimFov", &CameraController::_aimFov)
      .Field("_aimOffset", &CameraController::_aimOffset)
      .Field("_aimOffsety", &CameraController::_aimOffsety)
      .Field("_planarReflections", &CameraController::_planarReflections)
      .Field("_inversionY", &CameraController::_inversionY)
      .Field("_moveSpeeds", &CameraController::_moveSpeeds)
      .Field("_defaultMoveSmoothValue", &CameraController::_defaultMoveSmoothValue)
      .Field("_defaultRotSmoothValue", &CameraController::_defaultRotSmoothValue);
}

}  // namespace Korvane::View::Spectator
