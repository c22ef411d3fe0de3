// Rigid bodies of the engine stand-in, stepped by hand: position and rotation (the object's transform),
// linear and angular velocity, forces and impulses, gravity and one ground plane. Nothing steps them on
// its own; RigidbodyWorld::Step advances every body on an active object by one fixed step. Bodies do not
// collide with each other. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"

namespace Platform {

enum class ForceMode : std::uint8_t {
  Force = 0,           // mass × distance / s², spread over the next step
  Impulse = 1,         // mass × distance / s, at once
  VelocityChange = 3,  // distance / s, at once, whatever the mass
};

enum class CollisionDetectionMode : std::uint8_t {
  Discrete = 0,
  Continuous = 1,
  ContinuousDynamic = 2,
  ContinuousSpeculative = 3
};

// One force, impulse or torque as it was asked for (kinematic bodies record it too, and ignore it).
struct RigidbodyCall {
  enum class EKind : std::uint8_t { Force, ForceAtPosition, Torque } Kind = EKind::Force;
  glm::vec3 Value{0.0f};
  glm::vec3 Point{0.0f};  // world space; ForceAtPosition only
  ForceMode Mode = ForceMode::Force;
};

class Rigidbody final : public Component {
 public:
  float mass = 1.0f;          // kilograms; values at or below 0 count as 1
  float drag = 0.0f;          // per second: the linear velocity loses this fraction each second
  float angularDrag = 0.05f;  // per second, likewise for the angular velocity
  bool useGravity = true;
  bool isKinematic = false;         // not moved by steps, forces or impulses
  float groundOffset = 0.5f;        // metres from the body's origin down to its lowest point (ground contact)
  glm::vec3 velocity{0.0f};         // metres per second, world space
  glm::vec3 angularVelocity{0.0f};  // radians per second about the world axes

  glm::vec3 position() const;
  void SetPosition(const glm::vec3& world);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& world);

  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  // The force waiting for the next step (mass × distance / s²).
  glm::vec3 PendingForce() const { return _force; }

  // [SECTION] Forces at a point, torques, collision mode and the record of calls
  CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
  // The force moves the body as AddForce does and turns it by (point - centre) × force; the body turns
  // as a unit sphere of its mass would (no inertia tensor).
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& position,
                          ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  const std::vector<RigidbodyCall>& Calls() const { return _calls; }
  void ClearCalls() { _calls.clear(); }

  std::unique_ptr<Component> Clone() const override { return std::make_unique<Rigidbody>(*this); }
  static void Describe(ClassBuilder<Rigidbody>& c);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class RigidbodyWorld;
  void Integrate(float dt);
  void ApplyForce(const glm::vec3& force, ForceMode mode);
  void ApplyTorque(const glm::vec3& torque, ForceMode mode);
  float Mass() const { return mass > 0.0f ? mass : 1.0f; }

  glm::vec3 _force{0.0f};
  glm::vec3 _torque{0.0f};
  std::vector<RigidbodyCall> _calls;
};

class RigidbodyWorld {
 public:
  RigidbodyWorld() = delete;

  static glm::vec3 gravity;   // metres / s²; default (0, -9.81, 0)
  static bool groundEnabled;  // the plane y = groundHeight holds bodies up
  static float groundHeight;

  // Moves every non-kinematic body on an active object by dt seconds, in the order the bodies became
  // active: velocity gains gravity and the pending force, loses drag, then the body moves and turns, and
  // the ground plane stops it from sinking. A dt at or below 0 (or NaN) does nothing. Deterministic.
  static void Step(float dt);
  // Bodies that a step would move now.
  static std::size_t ActiveCount();
  // Default gravity and ground; forgets no bodies (they leave as their objects are destroyed).
  static void ResetForTests();
};

// Adds Rigidbody to the component catalogue as "Platform.Rigidbody" (idempotent).
void RegisterRigidbody();

}  // namespace Platform
