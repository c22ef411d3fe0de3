// Components of the dormant physics movement: the pose a physics mover mirrors into a mob, and the marker
// that a mover exists for the entity. No spawn path attaches them in a normal battle. Plain values.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Korvane::Battle::Movement {

struct PhysicsMoveData {
  glm::vec3 Move{0};      // requested direction this frame
  glm::vec3 Position{0};  // mirrored from the mover object
  float BodyAngle = 0;    // yaw, degrees
  glm::quat Rotation() const { return glm::angleAxis(glm::radians(BodyAngle), glm::vec3(0, 1, 0)); }
};

// Present while a mover object exists for the entity; removed by the physics movement's clean-up pass.
struct PhysicsMovementState {};

}  // namespace Korvane::Battle::Movement
