// Thin helpers over the engine's scene objects: alive checks, the instance-id lookup, component get/add
// and copy, layer walks, hierarchy names and rotation smoothing. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/game_object.h"

namespace Lumora::Utils::Engine {

// [SECTION] EngineObjectUtils

struct EngineObjectUtils {
  // The object exists and no destroy was asked for. Asked through a handle, so an object freed in an
  // earlier frame answers false instead of being read through a dangling pointer.
  template <class T>
  static bool IsAlive(const Platform::ObjectRef<T>& object) {
    return object.IsAlive();
  }
  static bool IsAlive(std::nullptr_t) { return false; }
  // A raw pointer cannot tell a freed object from a live one: hold a Platform::ObjectRef.
  static bool IsAlive(const Platform::EngineObject* object) = delete;
  static void Destroy(Platform::EngineObject* object) { Platform::Destroy(object); }
};

// [SECTION] EngineInternal

// The engine's own lookup of an object by instance id, found once at start; absent when the engine does not
// offer it (an error is logged then and every lookup answers nullptr).
class EngineInternal {
 public:
  using Lookup = std::function<Platform::EngineObject*(int)>;

  static Platform::EngineObject* FindObjectFromInstanceID(int instanceId);
  // The object when it is alive and a T (a collider id from a physics hit, for instance), else nullptr.
  template <class T>
  static T* FindObjectFromInstanceID(int instanceId) {
    Platform::EngineObject* object = FindObjectFromInstanceID(instanceId);
    return Platform::IsAlive(object) ? dynamic_cast<T*>(object) : nullptr;
  }

  struct Internal {
    // Replaces what the start-up search found (an empty lookup acts as "not found"). Tests only.
    static void SetLookupForTests(Lookup lookup);
    // Runs the start-up search again.
    static void ResetForTests();
  };

 private:
  static Lookup& Current();
};

// [SECTION] SceneObjectExtensions

struct SceneObjectExtensions {
  template <class T>
  static T* GetOrAddComponent(Platform::GameObject& object) {
    if (T* found = object.GetComponent<T>()) return found;
    return object.AddComponent<T>();
  }

  // Gets or adds a T on the target and copies the source into it: a script component copies every field
  // declared on its own class; a built-in component copies every read-write property of its own class that
  // is not marked "Obsolete", skipping one whose copy fails. Classes are found in the component catalogue.
  template <class T>
  static T* CopyComponent(const T& source, Platform::GameObject& target) {
    T* copy = GetOrAddComponent<T>(target);
    CopyInto(source, *copy);
    return copy;
  }
  static void CopyInto(const Platform::Component& source, Platform::Component& target);

  static void SetLayerRecursively(Platform::GameObject& object, int layer);
  // Every object on currLayer in the subtree moves to newLayer; the walk enters all children.
  static void SwitchLayerRecursively(Platform::GameObject& object, int currLayer, int newLayer);
};

// [SECTION] TransformExtensions

struct TransformExtensions {
  // "grandparent/parent/name" limited to `steps` names; 0 or less gives the full path. A null transform
  // is an ArgumentNullException naming "t".
  static std::string GetHierarchyName(const Platform::Transform* t, int steps);

  // Critically damped approach of current to target by angle; velocity (degrees per second) carries the
  // smoothing state between calls. deltaTime in seconds; the short form uses the clock's frame delta.
  static glm::quat QuaternionSmoothDump(const glm::quat& current, const glm::quat& target, float& velocity,
                                        float smoothTime, float deltaTime);
  static glm::quat QuaternionSmoothDump(const glm::quat& current, const glm::quat& target, float& velocity,
                                        float smoothTime);
};

// The engine's damped spring towards a target (no speed limit unless given); exposed for tests.
float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                 float maxSpeed = std::numeric_limits<float>::infinity(), float deltaTime = 0.0f);
// Angle between two rotations in degrees (0 when they are practically equal).
float QuaternionAngle(const glm::quat& a, const glm::quat& b);

}  // namespace Lumora::Utils::Engine
