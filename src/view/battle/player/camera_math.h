// Rotation and smoothing helpers of the battle camera, in the engine's conventions: left-handed, +Z
// forward, +Y up, Euler angles in degrees applied Z, then X, then Y. Header-only; any thread.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "framework/engine_helpers.h"

namespace Korvane::View::Spectator::CameraMath {

inline glm::quat FromEuler(glm::vec3 degrees) {
  const glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Each angle in [0, 360), as the engine reports them.
inline glm::vec3 ToEuler(const glm::quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m = Ry * Rx * Rz; column-major: m[col][row].
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  const float x = std::asin(sx);
  float y = 0.0f;
  float z = 0.0f;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
  }
  glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    degrees[i] = std::fmod(degrees[i], 360.0f);
    if (degrees[i] < 0.0f) degrees[i] += 360.0f;
  }
  return degrees;
}

// The rotation looking along `forward`; a zero or non-finite direction keeps `fallback`.
inline glm::quat LookRotation(glm::vec3 forward, const glm::quat& fallback) {
  const float length = glm::length(forward);
  if (!(length > 1e-6f) || !std::isfinite(length)) return fallback;
  const glm::vec3 f = forward / length;
  // Straight up or down: any up vector that is not parallel serves.
  const glm::vec3 up = std::fabs(f.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  return glm::quatLookAtLH(f, up);
}

inline glm::vec3 Forward(const glm::quat& q) {
  return q * glm::vec3(0, 0, 1);
}
inline glm::vec3 Right(const glm::quat& q) {
  return q * glm::vec3(1, 0, 0);
}
inline glm::vec3 Up(const glm::quat& q) {
  return q * glm::vec3(0, 1, 0);
}

// The engine's critically damped vector approach without a speed limit, per component.
inline glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                            float deltaTime) {
  glm::vec3 out;
  for (int i = 0; i < 3; ++i) {
    out[i] = Lumora::Utils::Engine::SmoothDamp(current[i], target[i], velocity[i], smoothTime,
                                               std::numeric_limits<float>::infinity(), deltaTime);
  }
  return out;
}

inline bool IsFinite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace Korvane::View::Spectator::CameraMath
