// The rotation that turns a view's forward (+z) along a direction, with world up kept where it can be; an
// empty direction gives no turn. Shared by the projectile, hit-mark and deadly-shot views.
#pragma once

#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace Korvane::View::Shooting {

inline glm::quat Facing(glm::vec3 direction) {
  const float length = glm::length(direction);
  if (!(length > 0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::vec3 d = direction / length;
  // Straight up or down, world up is no reference: the view's up is taken along z instead.
  const glm::vec3 up = std::abs(d.y) > 0.999f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
  return glm::quatLookAtLH(d, up);
}

}  // namespace Korvane::View::Shooting
