// The final shot's camera choreography; see final_shot_camera.h. Main thread only.
#include "view/battle/player/final_shot_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "platform/clock.h"
#include "view/battle/player/camera_math.h"

namespace Korvane::View::Spectator {
namespace {

// Drives the camera through the final shot in two coroutines, one beside the bullet and one after
// the falling body. FollowBullet turns real elapsed time into a progress value, feeds it to
// PhaseOffset and PhaseTimeScale, and lays the offset out in the axes of a ShotFrame built
// beforehand. Both coroutines wait through NextCameraFrame and ask again after the wait whether
// their subject still exists. The rig and the body are held by reference, so they must outlive the
// running task.
constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
constexpr float HalfPi = std::numbers::pi_v<float> / 2.0f;

float Clamp01(float c) {
  return c > 0.0f ? std::min(c, 1.0f) : 0.0f;  // NaN fails the test and reads 0
}

// A phase length from the scene: NaN or negative ends the phase at once.
float Length(float seconds) {
  // Infinity reads 0 as well, so a phase cannot run without end.
  return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

Platform::Task<void> NextCameraFrame(const Platform::CancellationToken& token) {
  token.ThrowIfCancellationRequested();
  co_await Platform::NextFrame(Platform::EFramePhase::LateUpdate);
  // Checked again because the token may be cancelled during the wait; the caller then touches
  // neither rig nor body.
  token.ThrowIfCancellationRequested();
}

}  // namespace

ShotFrame ShotFrame::Make(glm::vec3 origin, glm::vec3 target) {
  ShotFrame frame;
  frame.Origin = origin;
  frame.Target = target;
  frame.Direction = target - origin;
  const float length = glm::length(frame.Direction);
  // Coinciding or non-finite points keep the default Z, which avoids a division by zero.
  if (length > 0.0f && std::isfinite(length)) frame.Z = frame.Direction / length;
  // A shot along +Z gives X = (-1, 0, 0), so a positive sideways offset lies towards -X there.
  frame.X = glm::cross(frame.Z, Up);
  return frame;
}

glm::vec3 GetCameraOffset(glm::vec3 offset, glm::vec3 x, glm::vec3 z) {
  // Height goes along world up, not at right angles to the shot: (0.3, 0, 1) on a shot along +Z
  // becomes (-0.3, 0, 1).
  return x * offset.x + z * offset.z + Up * offset.y;
}

glm::vec3 SinInterp(glm::vec3 a, glm::vec3 b, float c) {
  return a + (b - a) * std::sin(Clamp01(c) * HalfPi);
}

glm::vec3 CosInterp(glm::vec3 a, glm::vec3 b, float c) {
  return a + (b - a) * (1.0f - std::cos(Clamp01(c) * HalfPi));
}

glm::vec3 SigmoidInterp(glm::vec3 a, glm::vec3 b, float c) {
  const float t = Clamp01(c);
  return a + (b - a) * (t * t * (3.0f - 2.0f * t));
}

float SinEase(float a, float b, float c) {
  return a + (b - a) * std::sin(Clamp01(c) * HalfPi);
}

float CosEase(float a, float b, float c) {
  return a + (b - a) * (1.0f - std::cos(Clamp01(c) * HalfPi));
}

glm::vec3 FinalShotCamera::OpeningPosition(const FinalShotChoreography& plan, const ShotFrame& frame) {
  return frame.Origin + GetCameraOffset(plan.StartCameraOffset, frame.X, frame.Z);
}

glm::vec3 FinalShotCamera::PhaseOffset(const FinalShotChoreography& plan, int phase, float f) {
  // Each phase starts at the offset where the one before ends, so the camera does not jump. With
  // the defaults, phase 2 at f = 0.5 gives (0.1, 0, 0), level with the bullet.
  switch (phase) {
    case 1:
      return SinInterp(plan.StartCameraOffset, plan.CloseLookInCameraOffset, f);
    case 2:
      return plan.CloseLookInCameraOffset +
             (plan.CloseLookOutCameraOffset - plan.CloseLookInCameraOffset) * Clamp01(f);
    case 3:
      return CosInterp(plan.CloseLookOutCameraOffset, plan.FinishCameraOffset, f);
    default:
      return plan.FinishCameraOffset;
  }
}

float FinalShotCamera::PhaseTimeScale(const FinalShotChoreography& plan, int phase, float f) {
  switch (phase) {
    case 1:
      return SinEase(plan.StartTimeScale, plan.CloseLookTimeScale, f);
    case 2:
      return plan.CloseLookTimeScale;
    case 3:
      return CosEase(plan.CloseLookTimeScale, plan.FinishTimeScale, f);
    default:
      return plan.FinishTimeScale;
  }
}

Platform::Task<void> FinalShotCamera::FollowBullet(FinalShotChoreography plan, ShotFrame frame,
                                                   IFinalShotCameraRig& rig,
                                                   Platform::CancellationToken token) {
  const Platform::Clock& clock = Platform::Clock::Default();
  const float lengths[] = {Length(plan.StartTime), Length(plan.CloseLookTime), Length(plan.CloseLookOutTime)};
  bool bulletGone = false;
  for (int phase = 1; phase <= 3; ++phase) {
    const float length = lengths[phase - 1];
    float t = 0.0f;
    for (;;) {
      // Unscaled time, because the phases slow the clock itself. The test comes before the wait
      // and the division, so a phase of length 0 is skipped and f stays below 1.
      t += clock.UnscaledDeltaTime();
      if (t >= length) break;
      Platform::Task<void> wait = NextCameraFrame(token);
      co_await wait;
      const std::optional<glm::vec3> bullet = rig.BulletPosition();
      if (!bullet) {
        bulletGone = true;
        break;
      }
      const float f = t / length;
      // A scene scale that is not a valid clock value leaves the clock as it is.
      const float scale = PhaseTimeScale(plan, phase, f);
      // Zero is accepted and stops game time; the phase still ends, as t does not depend on the
      // scale.
      if (std::isfinite(scale) && scale >= 0.0f) rig.SetTimeScale(scale);
      rig.PlaceCamera(*bullet + GetCameraOffset(PhaseOffset(plan, phase, f), frame.X, frame.Z), *bullet);
    }
  }
  if (!bulletGone) {
    // Real time again, as the time scale left by phase 3 still applies here.
    const double end = clock.RealtimeSinceStartup() + FinishPhaseBoundSeconds;
    std::optional<float> last;
    while (clock.RealtimeSinceStartup() < end) {
      const std::optional<glm::vec3> bullet = rig.BulletPosition();
      if (!bullet) break;
      rig.PlaceCamera(*bullet + GetCameraOffset(plan.FinishCameraOffset, frame.X, frame.Z), *bullet);
      const glm::vec3 d = *bullet - frame.Target;
      const float s = glm::dot(d, d);
      // Squared distances are enough to compare. Values of 4, 1, 0.25, 1 end the loop at the
      // fourth; equal values go on, so a bullet resting at the target runs into the time bound.
      if (last && s > *last) break;
      last = s;
      Platform::Task<void> wait = NextCameraFrame(token);
      co_await wait;
    }
  }
  rig.SetTimeScale(1.0f);
}

Platform::Task<void> FinalShotCamera::FollowBody(IFinalShotCameraRig& rig, IFollowedBody& body,
                                                 Platform::CancellationToken token) {
  if (!body.Exists()) co_return;
  glm::vec3 look = body.HeadPosition();
  glm::vec3 velocity{0.0f};
  const Platform::Clock& clock = Platform::Clock::Default();
  while (body.Exists()) {
    // The look point starts at the head and drifts to the centre of the bounds; velocity carries
    // over between frames to keep the drift smooth.
    look = CameraMath::SmoothDamp(look, body.BoundsCenter(), velocity, BodySmoothSeconds, clock.DeltaTime());
    // Builds on the camera's present position: a game-time step of 0.02 s raises it by 0.01 m.
    const glm::vec3 position = rig.CameraPosition() + Up * (clock.DeltaTime() * BodyRiseMetresPerSecond);
    rig.PlaceCamera(position, look);
    Platform::Task<void> wait = NextCameraFrame(token);
    co_await wait;
  }
}

}  // namespace Korvane::View::Spectator
