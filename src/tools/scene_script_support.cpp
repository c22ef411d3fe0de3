// Helpers of the scene scripts; see scene_script_support.h. Main thread only.
#include "tools/scene_script_support.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/log_output.h"

namespace Korvane::Tools {

// Converts between Euler angles and quaternions, switches objects that may be gone, and logs
// missing scene entries. PitchYawDegrees undoes FromEulerDegrees when roll is zero and pitch lies
// within 90 degrees either way; positive pitch looks down, as a turn about x tips the forward axis
// towards negative y.
glm::quat FromEulerDegrees(const glm::vec3& angles) {
  const glm::vec3 r = glm::radians(angles);
  const glm::quat x = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat y = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat z = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return y * x * z;
}

glm::vec2 PitchYawDegrees(const glm::quat& rotation) {
  const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
  // Rounding can leave forward.y slightly beyond 1 or -1, where asin returns NaN.
  const float pitch = std::asin(std::fmax(-1.0f, std::fmin(1.0f, -forward.y)));
  const float yaw = std::atan2(forward.x, forward.z);
  return glm::degrees(glm::vec2(pitch, yaw));
}

void SetActive(const ObjectHandle& object, bool value) {
  if (Platform::GameObject* found = object.Get()) found->SetActive(value);
}

bool IsActiveSelf(const ObjectHandle& object) {
  const Platform::GameObject* found = object.Get();
  return found != nullptr && found->activeSelf();
}

bool MissingEntryReport::Skip(const Platform::Component& component, std::string_view owner,
                              std::string_view what) {
  if (_reported) return false;
  // The flag belongs to this report object, so whichever entry is missing first silences reports
  // of all others.
  _reported = true;
  std::string line = "[";
  line.append(owner).append("] ").append(what).append(" at ").append(component.name());
  Platform::LogOutput::Log(Platform::LogType::Error, line, &component);
  return false;
}

}  // namespace Korvane::Tools
