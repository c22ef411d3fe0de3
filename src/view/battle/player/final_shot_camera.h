// The camera choreography of the final shot replay: the shot's frame, the offsets and easings, the four
// bullet phases that ease the process-wide time scale down to near standstill and back while the camera
// rides beside the bullet, and the follow of the falling body. The camera moves only through the rig's
// placement. Main thread only; every wait resumes at the late-update phase of the next frame.
#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "platform/task.h"

namespace Korvane::View::Spectator {

// The ten scene values of the choreography, with their code defaults.
struct FinalShotChoreography {
  float StartTimeScale = 0.01f;
  glm::vec3 StartCameraOffset{0.3f, 0.0f, 1.0f};
  float StartTime = 2.0f;  // real seconds of phase 1
  float CloseLookTimeScale = 0.001f;
  glm::vec3 CloseLookInCameraOffset{0.1f, 0.0f, 0.1f};
  float CloseLookTime = 2.0f;  // real seconds of phase 2
  glm::vec3 CloseLookOutCameraOffset{0.1f, 0.0f, -0.1f};
  float CloseLookOutTime = 1.0f;  // real seconds of phase 3
  float FinishTimeScale = 0.01f;
  glm::vec3 FinishCameraOffset{0.0f, 0.0f, -2.0f};
};

// Origin O (muzzle), target T (victim's head), D = T - O, Z = D normalised, X = Z x up.
struct ShotFrame {
  glm::vec3 Origin{0.0f};
  glm::vec3 Target{0.0f};
  glm::vec3 Direction{0.0f};
  glm::vec3 Z{0.0f, 0.0f, 1.0f};
  glm::vec3 X{1.0f, 0.0f, 0.0f};

  static ShotFrame Make(glm::vec3 origin, glm::vec3 target);
};

// [SECTION] Offsets and easings (c is clamped to [0, 1]; NaN counts as 0)
glm::vec3 GetCameraOffset(glm::vec3 offset, glm::vec3 x, glm::vec3 z);
glm::vec3 SinInterp(glm::vec3 a, glm::vec3 b, float c);      // fast start, slow end
glm::vec3 CosInterp(glm::vec3 a, glm::vec3 b, float c);      // slow start, fast end
glm::vec3 SigmoidInterp(glm::vec3 a, glm::vec3 b, float c);  // smoothstep
float SinEase(float a, float b, float c);
float CosEase(float a, float b, float c);

// What the phases move and read.
class IFinalShotCameraRig {
 public:
  virtual ~IFinalShotCameraRig() = default;
  virtual void PlaceCamera(glm::vec3 position, glm::vec3 lookAt) = 0;
  virtual glm::vec3 CameraPosition() = 0;
  // The flying bullet's position; none once the bullet entity is gone or has no projectile record.
  virtual std::optional<glm::vec3> BulletPosition() = 0;
  virtual void SetTimeScale(float scale) = 0;
};

// The falling body the camera follows after the kill.
class IFollowedBody {
 public:
  virtual ~IFollowedBody() = default;
  virtual bool Exists() = 0;
  virtual glm::vec3 HeadPosition() = 0;
  virtual glm::vec3 BoundsCenter() = 0;
};

class FinalShotCamera {
 public:
  static constexpr float NearClipPlane = 0.05f;
  // Phase 4 ends when the bullet moves away from T; one that stops at T is let go after this many real
  // seconds, so the replay cannot hang on it.
  static constexpr double FinishPhaseBoundSeconds = 5.0;
  static constexpr float BodySmoothSeconds = 5.0f;  // game time
  static constexpr float BodyRiseMetresPerSecond = 0.5f;

  // The placement of the opening: O + offset(StartCameraOffset) looking at O.
  static glm::vec3 OpeningPosition(const FinalShotChoreography& plan, const ShotFrame& frame);
  // Offset and time scale of phase 1..3 at progress f.
  static glm::vec3 PhaseOffset(const FinalShotChoreography& plan, int phase, float f);
  static float PhaseTimeScale(const FinalShotChoreography& plan, int phase, float f);

  // The four bullet phases, then the time scale set to 1. Cancellation throws at the next wait.
  static Platform::Task<void> FollowBullet(FinalShotChoreography plan, ShotFrame frame,
                                           IFinalShotCameraRig& rig, Platform::CancellationToken token);
  // Follows the body until it is gone or the token is cancelled, raising the camera 0.5 m per game second.
  static Platform::Task<void> FollowBody(IFinalShotCameraRig& rig, IFollowedBody& body,
                                         Platform::CancellationToken token);
};

}  // namespace Korvane::View::Spectator
