// Helpers shared by the scene scripts of the test and effect scenes: handle aliases, Euler angles in the
// engine's order, and the one-line-per-component report of missing authored entries. Main thread only.
#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "platform/game_object.h"

namespace Korvane::Tools {

using ObjectHandle = Platform::ObjectRef<Platform::GameObject>;
using TransformHandle = Platform::ObjectRef<Platform::Transform>;

// Degrees about x, y, z, applied z first, then x, then y.
glm::quat FromEulerDegrees(const glm::vec3& angles);
// Pitch and yaw (degrees) of a rotation without roll, read back from its forward axis.
glm::vec2 PitchYawDegrees(const glm::quat& rotation);

// Switches the object on or off when it is still there; a missing one is skipped.
void SetActive(const ObjectHandle& object, bool value);
bool IsActiveSelf(const ObjectHandle& object);

// Logs the first missing authored entry of a component and stays quiet afterwards, so a broken scene
// gives one line per component instead of one per frame.
class MissingEntryReport {
 public:
  // Logs "[<owner>] <what>" with the component as context the first time; returns false always, so
  // callers can write `if (!ok) return report.Skip(...)`.
  bool Skip(const Platform::Component& component, std::string_view owner, std::string_view what);
  bool Reported() const { return _reported; }

 private:
  bool _reported = false;
};

}  // namespace Korvane::Tools
