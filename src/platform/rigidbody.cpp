// Hand-stepped rigid bodies; see rigidbody.h. Main thread only.
#include "platform/rigidbody.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/game_object.h"

namespace Platform {
namespace {

// Keeps one static list of enabled bodies and moves them when RigidbodyWorld::Step is called.
// OnEnable puts a body on the list, OnDisable and OnDestroy take it off, so its raw pointers do
// not outlast the bodies. Forces and torques are recorded, then either change a velocity at once
// or pile up in _force and _torque; Integrate spends those sums, clears them and moves the
// transform. Velocities are kept on the body, while position and rotation live in the transform.
std::vector<Rigidbody*>& Active() {
  static std::vector<Rigidbody*> bodies;
  return bodies;
}

void Leave(Rigidbody* body) {
  std::erase(Active(), body);
}

}  // namespace

glm::vec3 RigidbodyWorld::gravity{0.0f, -9.81f, 0.0f};
bool RigidbodyWorld::groundEnabled = true;
float RigidbodyWorld::groundHeight = 0.0f;

void Rigidbody::Describe(ClassBuilder<Rigidbody>& c) {
  c.Name("Platform.Rigidbody")
      .Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("groundOffset", &Rigidbody::groundOffset)
      .Field("velocity", &Rigidbody::velocity)
      .Field("angularVelocity", &Rigidbody::angularVelocity);
}

glm::vec3 Rigidbody::position() const {
  return transform()->position();
}
void Rigidbody::SetPosition(const glm::vec3& world) {
  transform()->SetPosition(world);
}
glm::quat Rigidbody::rotation() const {
  return transform()->rotation();
}
void Rigidbody::SetRotation(const glm::quat& world) {
  transform()->SetRotation(world);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  _calls.push_back({RigidbodyCall::EKind::Force, force, glm::vec3(0.0f), mode});
  ApplyForce(force, mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode) {
  _calls.push_back({RigidbodyCall::EKind::ForceAtPosition, force, position, mode});
  ApplyForce(force, mode);
  // The lever arm starts at the transform's position, which serves as the centre. A force of (0,
  // 0, 1) at a point 1 along +x gives cross((1, 0, 0), (0, 0, 1)) = (0, -1, 0).
  ApplyTorque(glm::cross(position - transform()->position(), force), mode);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  _calls.push_back({RigidbodyCall::EKind::Torque, torque, glm::vec3(0.0f), mode});
  ApplyTorque(torque, mode);
}

void Rigidbody::ApplyTorque(const glm::vec3& torque, ForceMode mode) {
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force:
      _torque += torque;
      break;
    case ForceMode::Impulse:
      angularVelocity += torque / Mass();
      break;
    case ForceMode::VelocityChange:
      angularVelocity += torque;
      break;
  }
}

void Rigidbody::ApplyForce(const glm::vec3& force, ForceMode mode) {
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force:
      _force += force;
      break;
    case ForceMode::Impulse:
      velocity += force / Mass();
      break;
    case ForceMode::VelocityChange:
      velocity += force;
      break;
  }
}

void Rigidbody::OnEnable() {
  // The search keeps a body from being listed, and so stepped, twice.
  if (std::find(Active().begin(), Active().end(), this) == Active().end()) Active().push_back(this);
}
void Rigidbody::OnDisable() {
  Leave(this);
}
void Rigidbody::OnDestroy() {
  Leave(this);
}

void Rigidbody::Integrate(float dt) {
  if (isKinematic) return;
  glm::vec3 acceleration = _force / Mass();
  if (useGravity) acceleration += RigidbodyWorld::gravity;
  _force = glm::vec3(0.0f);
  angularVelocity += _torque / Mass() * dt;
  _torque = glm::vec3(0.0f);
  velocity += acceleration * dt;
  // Drag comes after the forces and before the move, so the reduced velocity is the one that moves
  // the body. The clamp stops a large drag from reversing the motion: drag 3 with dt 0.5 gives 1 -
  // 1.5, taken as 0.
  velocity *= std::max(0.0f, 1.0f - drag * dt);
  angularVelocity *= std::max(0.0f, 1.0f - angularDrag * dt);

  Transform& t = *transform();
  glm::vec3 p = t.position() + velocity * dt;
  if (RigidbodyWorld::groundEnabled && p.y - groundOffset < RigidbodyWorld::groundHeight) {
    p.y = RigidbodyWorld::groundHeight + groundOffset;
    velocity.y = std::max(0.0f, velocity.y);  // resting contact: no bounce
  }
  t.SetPosition(p);

  const float speed = glm::length(angularVelocity);
  // A body that does not turn has no axis, and dividing by a speed of 0 would give NaN. The turn
  // is multiplied from the left because it is about world axes; normalising keeps rounding errors
  // from building up over many steps.
  if (speed > 0.0f) {
    const glm::quat turn = glm::angleAxis(speed * dt, angularVelocity / speed);
    t.SetRotation(glm::normalize(turn * t.rotation()));
  }
}

void RigidbodyWorld::Step(float dt) {
  // Written as a negated test so that NaN, which fails the comparison, is turned away too.
  if (!(dt > 0.0f)) return;
  for (Rigidbody* body : Active()) {
    if (body->gameObject()->activeInHierarchy()) body->Integrate(dt);
  }
}

std::size_t RigidbodyWorld::ActiveCount() {
  return static_cast<std::size_t>(std::count_if(Active().begin(), Active().end(), [](const Rigidbody* b) {
    return !b->isKinematic && b->gameObject()->activeInHierarchy();
  }));
}

void RigidbodyWorld::ResetForTests() {
  gravity = glm::vec3(0.0f, -9.81f, 0.0f);
  groundEnabled = true;
  groundHeight = 0.0f;
}

void RegisterRigidbody() {
  ComponentCatalogue().Add<Rigidbody>();
}

}  // namespace Platform
