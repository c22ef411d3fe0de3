// Scene object helpers; see engine_helpers.h. Main thread only.
#include "framework/engine_helpers.h"

#include <algorithm>
#include <cmath>

#include "framework/errors.h"
#include "framework/logger.h"
#include "platform/clock.h"

namespace Lumora::Utils::Engine {

using Logger::Debug;

// [SECTION] EngineInternal

namespace {
// The start-up search: the stand-in engine offers its lookup as a public static function.
EngineInternal::Lookup FindEngineLookup() {
  return &Platform::EngineObject::FindObjectFromInstanceID;
}

// Kept apart from the lookup itself, because an empty lookup can also mean that the search ran and
// found nothing. With this flag a failed search is logged once and not repeated on every call.
bool& Searched() {
  static bool searched = false;
  return searched;
}
}  // namespace

EngineInternal::Lookup& EngineInternal::Current() {
  static Lookup lookup;
  if (!Searched()) {
    Searched() = true;
    lookup = FindEngineLookup();
    if (!lookup) Debug::LogError("[EngineInternal] - FindObjectFromInstanceID: engine function not found");
  }
  return lookup;
}

Platform::EngineObject* EngineInternal::FindObjectFromInstanceID(int instanceId) {
  const Lookup& lookup = Current();
  // Calling an empty std::function throws std::bad_function_call, so a missing lookup is answered
  // with nullptr here.
  return lookup ? lookup(instanceId) : nullptr;
}

void EngineInternal::Internal::SetLookupForTests(Lookup lookup) {
  // The flag is set first so that Current() does not run the real search, and perhaps log its
  // error, just before the result is replaced.
  Searched() = true;
  Current() = std::move(lookup);
}

void EngineInternal::Internal::ResetForTests() {
  Searched() = false;
  Current();
}

// [SECTION] SceneObjectExtensions

void SceneObjectExtensions::CopyInto(const Platform::Component& source, Platform::Component& target) {
  const Platform::ClassCatalogue& catalogue = Platform::ComponentCatalogue();
  const Platform::ClassInfo* info = catalogue.ClassOf(source);
  // Both objects must resolve to the same catalogue entry, compared by address. The fields and
  // properties used below come from that one entry and are applied to both sides.
  if (info == nullptr || catalogue.ClassOf(target) != info) {
    Debug::LogWarning(
        "[SceneObjectExtensions] - CopyComponent: class not in the component catalogue, nothing copied");
    return;
  }
  if (source.IsScript()) {
    for (const Platform::FieldInfo& field : info->OwnFields()) {
      Platform::CopyFieldValue(catalogue, field, static_cast<const Platform::Object*>(&source),
                               static_cast<Platform::Object*>(&target));
    }
    return;
  }
  for (const Platform::PropertyInfo& property : info->OwnProperties()) {
    if (!property.CanWrite()) continue;
    if (std::find(property.Markers.begin(), property.Markers.end(), "Obsolete") != property.Markers.end())
      continue;
    // The try block surrounds a single property, so a failure ends that copy alone and values
    // already written stay. The script branch above has no such guard: an exception from a field
    // copy reaches the caller.
    try {
      property.Set(target, property.Get(source));
    } catch (...) {
      // A property the engine refuses to copy is skipped; the others still are copied.
    }
  }
}

void SceneObjectExtensions::SetLayerRecursively(Platform::GameObject& object, int layer) {
  object.SetLayer(layer);
  for (Platform::Transform* child : object.transform().Children())
    SetLayerRecursively(*child->gameObject(), layer);
}

void SceneObjectExtensions::SwitchLayerRecursively(Platform::GameObject& object, int currLayer,
                                                   int newLayer) {
  // A mismatch does not stop the walk. Switching 3 to 7 on a chain with layers 3, 5, 3 gives 7, 5,
  // 7.
  if (object.layer() == currLayer) object.SetLayer(newLayer);
  for (Platform::Transform* child : object.transform().Children()) {
    SwitchLayerRecursively(*child->gameObject(), currLayer, newLayer);
  }
}

// [SECTION] TransformExtensions

std::string TransformExtensions::GetHierarchyName(const Platform::Transform* t, int steps) {
  if (t == nullptr) throw ArgumentNullException("t");
  std::string result = t->name();
  int counter = steps;
  for (const Platform::Transform* parent = t->parent(); parent != nullptr; parent = parent->parent()) {
    // Tested before a parent is added, since the object's own name already counts as one step. For
    // a/b/c, steps = 2 adds "b", drops the counter to 1 and stops at "b/c". Starting at 0 or
    // below, the counter only moves away from 1, so the walk reaches the root.
    if (counter == 1) break;
    --counter;
    result = parent->name() + "/" + result;
  }
  return result;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  // The floor keeps the division below finite for a zero or negative smoothTime.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // A rational approximation of e^-x. With current 10, target 0, velocity 0, smoothTime 1 and
  // deltaTime 0.5, x is 1 and this is about 0.368; the output becomes about 7.37 and the velocity
  // about -7.37.
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float originalTo = target;
  const float maxChange = maxSpeed * smoothTime;
  change = std::clamp(change, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Both sides agree when the step has passed the target, from below or from above. The value then
  // lands exactly on the target and the velocity drops to 0, so the spring does not swing past it.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : 0.0f;
  }
  return output;
}

float QuaternionAngle(const glm::quat& a, const glm::quat& b) {
  // A quaternion and its negation are the same rotation, hence the absolute value. The cap at 1
  // keeps rounding from pushing acos out of its domain, which would give NaN.
  const float dot = std::min(std::fabs(glm::dot(a, b)), 1.0f);
  // This treats angles below roughly 0.16 degrees as equal.
  if (dot > 1.0f - 0.000001f) return 0.0f;
  return std::acos(dot) * 2.0f * 57.29578f;
}

glm::quat TransformExtensions::QuaternionSmoothDump(const glm::quat& current, const glm::quat& target,
                                                    float& velocity, float smoothTime, float deltaTime) {
  const float angle = QuaternionAngle(current, target);
  // Returning here also protects the division by angle below; velocity is left as it was.
  if (angle <= 0.0f) return target;
  // The angle falls towards 0 on the damped spring; the rotation follows by the same fraction.
  const float newAngle =
      SmoothDamp(angle, 0.0f, velocity, smoothTime, std::numeric_limits<float>::infinity(), deltaTime);
  // Going from 90 to 60 degrees gives t = 1 - 60/90, a third of the way, which leaves 60. If the
  // velocity pushes the angle wider, the clamp holds the rotation still for this call.
  const float t = std::clamp(1.0f - newAngle / angle, 0.0f, 1.0f);
  return glm::slerp(current, target, t);
}

glm::quat TransformExtensions::QuaternionSmoothDump(const glm::quat& current, const glm::quat& target,
                                                    float& velocity, float smoothTime) {
  return QuaternionSmoothDump(current, target, velocity, smoothTime, Platform::Clock::Default().DeltaTime());
}

}  // namespace Lumora::Utils::Engine
