// Small rotation and smoothing helpers of the character views, in the engine's conventions: Euler angles
// in degrees applied z, then x, then y; views look down +z; damped springs without a speed limit.
#pragma once

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "framework/engine_helpers.h"

namespace Korvane::View::Entities::CharacterMath {

// Degrees in [0, 360).
inline float Wrap360(float degrees) {
  const float wrapped = std::fmod(degrees, 360.0f);
  return wrapped < 0.0f ? wrapped + 360.0f : wrapped;
}

inline glm::quat FromEuler(const glm::vec3& degrees) {
  return glm::angleAxis(glm::radians(degrees.y), glm::vec3(0, 1, 0)) *
         glm::angleAxis(glm::radians(degrees.x), glm::vec3(1, 0, 0)) *
         glm::angleAxis(glm::radians(degrees.z), glm::vec3(0, 0, 1));
}

inline glm::vec3 ToEuler(const glm::quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
  const float x = std::asin(sx);
  float y = 0.0f, z = 0.0f;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);  // gimbal lock: the turn is all about y
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

// The rotation that looks along forward with up kept as upright as it can be; false (and nothing written)
// for a zero or non-finite direction, so callers keep their rotation.
inline bool LookRotation(const glm::vec3& forward, const glm::vec3& up, glm::quat& out) {
  const float length = glm::length(forward);
  if (!(length > 1e-6f) || !std::isfinite(length)) return false;
  const glm::vec3 z = forward / length;
  glm::vec3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-6f)
    x = glm::cross(glm::vec3(0, 1, 0) == z ? glm::vec3(0, 0, -1) : glm::vec3(0, 1, 0), z);
  x = glm::normalize(x);
  const glm::vec3 y = glm::cross(z, x);
  out = glm::quat_cast(glm::mat3(x, y, z));
  return true;
}

// The engine's angle between two directions in degrees; 0 when either is (nearly) zero.
inline float Angle(const glm::vec3& a, const glm::vec3& b) {
  const float denominator = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (!(denominator >= 1e-15f)) return 0.0f;
  return glm::degrees(std::acos(glm::clamp(glm::dot(a, b) / denominator, -1.0f, 1.0f)));
}

inline glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                            float smoothTime, float deltaTime) {
  using Lumora::Utils::Engine::SmoothDamp;
  constexpr float noLimit = std::numeric_limits<float>::infinity();
  return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, noLimit, deltaTime),
          SmoothDamp(current.y, target.y, velocity.y, smoothTime, noLimit, deltaTime),
          SmoothDamp(current.z, target.z, velocity.z, smoothTime, noLimit, deltaTime)};
}

inline glm::vec2 SmoothDamp(const glm::vec2& current, const glm::vec2& target, glm::vec2& velocity,
                            float smoothTime, float deltaTime) {
  using Lumora::Utils::Engine::SmoothDamp;
  constexpr float noLimit = std::numeric_limits<float>::infinity();
  return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, noLimit, deltaTime),
          SmoothDamp(current.y, target.y, velocity.y, smoothTime, noLimit, deltaTime)};
}

inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  return Lumora::Utils::Engine::SmoothDamp(current, target, velocity, smoothTime,
                                           std::numeric_limits<float>::infinity(), deltaTime);
}

}  // namespace Korvane::View::Entities::CharacterMath
