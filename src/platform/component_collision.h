// Collision records of the scene stand-in: a collider component and the collision report, with the calls
// a physics stand-in makes to deliver collision and trigger events to an object's components.
// Main thread only.
#pragma once

#include <glm/glm.hpp>

#include <memory>

#include "platform/component.h"
#include "platform/mesh.h"

namespace Platform {

class Collider : public Component {
 public:
  bool isTrigger = false;
  bool enabled = true;  // a disabled collider takes part in no query or contact
  std::unique_ptr<Component> Clone() const override { return std::make_unique<Collider>(*this); }
};

// A collider shaped by a mesh; takes part in no query of the stand-in (contacts come from the shapes).
class MeshCollider final : public Collider {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  bool convex = false;
  std::unique_ptr<Component> Clone() const override { return std::make_unique<MeshCollider>(*this); }
};

struct Collision {
  Collider* collider = nullptr;      // the other object's collider (borrowed)
  GameObject* gameObject = nullptr;  // the other object
  glm::vec3 point{0.0f};             // first contact, world space
  glm::vec3 relativeVelocity{0.0f};
};

// Calls OnCollisionEnter on every component of the object; a throwing handler is logged and the rest run.
void SendCollisionEnter(GameObject& object, const Collision& collision);
// Calls OnTriggerEnter(other) on every component of the object that owns the trigger.
void SendTriggerEnter(GameObject& object, Collider& other);
// Calls OnTriggerStay(other) likewise.
void SendTriggerStay(GameObject& object, Collider& other);

}  // namespace Platform
