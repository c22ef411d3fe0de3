// Physics queries of the engine stand-in: box, sphere and capsule colliders on their object's layer, ray,
// sphere and line casts by layer mask (a many-hit cast keeps the nearest hits), trigger overlaps delivered
// by a once-per-frame step, and a kinematic character controller that stops and slides at colliders.
// Shapes use their object's world position and rotation; scale is not applied. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/component_collision.h"
#include "platform/type_catalogue.h"

namespace Platform {

// [SECTION] Colliders

// Base of the shapes: registered with the queries while enabled on an active object.
class ShapeCollider : public Collider {
 public:
  // Local centre; scenes give it as [x, y, z] in "center" (read when the collider wakes).
  glm::vec3 center{0.0f};
  std::vector<float> _center;
  // Distance along the ray to the shape (grown by `inflate`) and the outward normal there; false: missed.
  virtual bool IntersectRay(const glm::vec3& origin, const glm::vec3& direction, float inflate,
                            float& distance, glm::vec3& normal) const = 0;
  // The same with the shape's world centre and rotation given (the queries keep them while the transforms
  // stay as they were); the default reads the transforms.
  virtual bool IntersectRayAt(const glm::vec3& worldCenter, const glm::quat& rotation,
                              const glm::vec3& origin, const glm::vec3& direction, float inflate,
                              float& distance, glm::vec3& normal) const;
  // World-space bounds grown by `inflate`.
  virtual void Bounds(float inflate, glm::vec3& min, glm::vec3& max) const = 0;
  glm::vec3 WorldCenter() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

class BoxCollider final : public ShapeCollider {
 public:
  glm::vec3 size{1.0f};
  std::vector<float> _size;
  bool IntersectRay(const glm::vec3& origin, const glm::vec3& direction, float inflate, float& distance,
                    glm::vec3& normal) const override;
  bool IntersectRayAt(const glm::vec3& worldCenter, const glm::quat& rotation, const glm::vec3& origin,
                      const glm::vec3& direction, float inflate, float& distance,
                      glm::vec3& normal) const override;
  void Bounds(float inflate, glm::vec3& min, glm::vec3& max) const override;
  std::unique_ptr<Component> Clone() const override { return std::make_unique<BoxCollider>(*this); }
  static void Describe(ClassBuilder<BoxCollider>& c);

 protected:
  void Awake() override;
};

class SphereCollider final : public ShapeCollider {
 public:
  float radius = 0.5f;
  bool IntersectRay(const glm::vec3& origin, const glm::vec3& direction, float inflate, float& distance,
                    glm::vec3& normal) const override;
  bool IntersectRayAt(const glm::vec3& worldCenter, const glm::quat& rotation, const glm::vec3& origin,
                      const glm::vec3& direction, float inflate, float& distance,
                      glm::vec3& normal) const override;
  void Bounds(float inflate, glm::vec3& min, glm::vec3& max) const override;
  std::unique_ptr<Component> Clone() const override { return std::make_unique<SphereCollider>(*this); }
  static void Describe(ClassBuilder<SphereCollider>& c);
};

// Upright in its object's space (local Y).
class CapsuleCollider final : public ShapeCollider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  bool IntersectRay(const glm::vec3& origin, const glm::vec3& direction, float inflate, float& distance,
                    glm::vec3& normal) const override;
  bool IntersectRayAt(const glm::vec3& worldCenter, const glm::quat& rotation, const glm::vec3& origin,
                      const glm::vec3& direction, float inflate, float& distance,
                      glm::vec3& normal) const override;
  void Bounds(float inflate, glm::vec3& min, glm::vec3& max) const override;
  std::unique_ptr<Component> Clone() const override { return std::make_unique<CapsuleCollider>(*this); }
  static void Describe(ClassBuilder<CapsuleCollider>& c);
};

// [SECTION] Queries

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0;
  ShapeCollider* collider = nullptr;  // borrowed
  int colliderInstanceID = 0;
};

class Physics {
 public:
  static constexpr std::int32_t DefaultRaycastLayers = ~(1 << 2);  // every layer but "Ignore Raycast" (2)
  static constexpr std::int32_t AllLayers = -1;

  // Nearest hit along a normalised direction up to maxDistance; triggers are not hit.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      std::int32_t layerMask = DefaultRaycastLayers);
  // The nearest hits, nearest first, as many as the buffer holds; returns the count.
  static int RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction,
                             std::span<RaycastHit> results, float maxDistance,
                             std::int32_t layerMask = DefaultRaycastLayers);
  static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, std::int32_t layerMask = DefaultRaycastLayers);
  static bool Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit,
                       std::int32_t layerMask = DefaultRaycastLayers);

  // Delivers OnTriggerEnter to the objects of triggers that a collider began to overlap since the last
  // step (bounds overlap) and OnTriggerStay for overlaps that began earlier, then calls the physics-step
  // hooks. Once per frame.
  static void Simulate();
  // Called by Simulate after the trigger pass; returns a handle for RemoveStepHook.
  static std::uint64_t AddStepHook(std::function<void()> hook);
  static void RemoveStepHook(std::uint64_t handle);

  static std::span<ShapeCollider* const> Colliders();

  // On (the default), every query sees the colliders' transforms as they are at that moment. Off, as an
  // engine without automatic transform sync: a query sees them as they were at the frame's first query (or
  // at the last SyncTransforms), so a frame of many casts reads the transforms once. For worlds whose
  // colliders do not move during a frame (a headless host's map). Added or removed colliders are seen at
  // once either way.
  static void SetAutoSyncTransforms(bool on);
  static bool AutoSyncTransforms();
  static void SyncTransforms();

 private:
  friend class ShapeCollider;
  static void Register(ShapeCollider& collider);
  static void Unregister(ShapeCollider& collider);
};

// [SECTION] Character controller

// Kinematic capsule: Move stops at colliders and slides along them; it climbs steps up to stepOffset and
// refuses slopes steeper than slopeLimit.
class CharacterController final : public Component {
 public:
  float height = 2.0f;
  float radius = 0.5f;
  glm::vec3 center{0.0f};
  float stepOffset = 0.3f;
  float slopeLimit = 45.0f;  // degrees
  float skinWidth = 0.01f;
  std::int32_t layerMask = Physics::DefaultRaycastLayers;

  // Moves the object by motion (world units), sliding at most three times; returns whether it touched
  // anything.
  bool Move(const glm::vec3& motion);
  bool isGrounded() const { return _grounded; }
  std::unique_ptr<Component> Clone() const override { return std::make_unique<CharacterController>(*this); }
  static void Describe(ClassBuilder<CharacterController>& c);

 private:
  bool _grounded = false;
};

}  // namespace Platform
