// Scene components for trying the hit-test engine in the editor, outside battles: a host of a hit-test
// world, a host of one hierarchy root, and components that cast a segment or a ray through every hosted
// hierarchy each frame and draw the result as debug lines. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "battle/world/simple_cast_physics.h"
#include "platform/component.h"
#include "platform/type_catalogue.h"

namespace Korvane::Battle::SimpleCast {

class PhysicsHost final : public Platform::MonoBehaviour {
 public:
  // Made on first access.
  SimpleCast::Physics& Physics();
  static void Describe(Platform::ClassBuilder<PhysicsHost>& c);

 private:
  std::shared_ptr<SimpleCast::Physics> _physics;  // shared: a cloned host keeps the same world
};

class TransformHost final : public Platform::MonoBehaviour {
 public:
  bool Draw = true;
  bool TestBounds = false;
  const SimpleCast::Collider* Selected = nullptr;  // the shape the last test cast hit

  // A root built from this object's position, rotation and name on first access.
  Transform& Root();
  // The hosts enabled now, in enabling order.
  static const std::vector<TransformHost*>& Enabled() { return _enabled; }
  static void Describe(Platform::ClassBuilder<TransformHost>& c);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<Transform> _root;
  static inline std::vector<TransformHost*> _enabled;
};

// Casts Distance metres from its position along its forward direction through every host's hierarchy:
// the first host hit is selected and gets a red line to the hit point (the hosts before it are cleared);
// with no hit a yellow line of the whole length is drawn.
class TestLinecast : public Platform::MonoBehaviour {
 public:
  float Distance = 20;  // m
  static void Describe(Platform::ClassBuilder<TestLinecast>& c);

 protected:
  void Update() override;
  void OnDisable() override;
};

// The same with a ray and a 20 m yellow line on a miss.
class TestRaycast : public Platform::MonoBehaviour {
 public:
  static constexpr float MissLength = 20;  // m
  static void Describe(Platform::ClassBuilder<TestRaycast>& c);

 protected:
  void Update() override;
  void OnDisable() override;
};

// The second name the ray test component goes by in scenes.
class TestRaycastAlias final : public TestRaycast {
 public:
  static void Describe(Platform::ClassBuilder<TestRaycastAlias>& c);
};

}  // namespace Korvane::Battle::SimpleCast
