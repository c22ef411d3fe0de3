// Editor helpers of the hit-test engine. Main thread only.
#include "battle/world/simple_cast_editor.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/log_output.h"

namespace Korvane::Battle::SimpleCast {

namespace {

// Draws test casts against the enabled transform hosts. Hosts add themselves to a shared list in
// OnEnable and leave it in OnDisable, and the two test components walk that list through CastHosts
// on each Update. A hit is drawn in red and its collider is stored as the host's selection; a miss
// is drawn in yellow by the component itself. Physics and root transforms are created on first
// use.
constexpr std::array<float, 4> Red{1, 0, 0, 1};
constexpr std::array<float, 4> Yellow{1, 1, 0, 1};

std::array<float, 3> Point(glm::vec3 v) {
  return {v.x, v.y, v.z};
}

// Called when a test component is disabled, so that its last hit does not stay selected on a host.
void ClearSelection() {
  for (TransformHost* host : TransformHost::Enabled()) host->Selected = nullptr;
}

// Casts through the hosts in order until one is hit; returns whether one was.
template <class Cast>
bool CastHosts(glm::vec3 origin, Cast&& cast) {
  HitResult hit;
  // The order is the one in which hosts were enabled, so the first host hit wins even if a later
  // one is nearer.
  for (TransformHost* host : TransformHost::Enabled()) {
    if (cast(host->Root(), hit)) {
      host->Selected = hit.Collider;
      Platform::LogOutput::DrawLine(Point(origin), Point(hit.HitPoint), Red, 0);
      return true;
    }
    // Drops the selection of an earlier frame when the cast no longer hits this host.
    host->Selected = nullptr;
  }
  return false;
}

}  // namespace

SimpleCast::Physics& PhysicsHost::Physics() {
  // Created once; later calls return the same instance.
  if (!_physics) _physics = std::make_shared<SimpleCast::Physics>();
  return *_physics;
}

Transform& TransformHost::Root() {
  // Position, rotation and name are read only on the first call, so moving the object afterwards
  // does not rebuild the root here.
  if (!_root) {
    const std::string objectName = name();
    _root = std::make_shared<Transform>(transform()->position(), transform()->rotation(), &objectName);
  }
  return *_root;
}

void TransformHost::OnEnable() {
  // The search prevents a second entry, which would make CastHosts test the same host twice.
  if (std::find(_enabled.begin(), _enabled.end(), this) == _enabled.end()) _enabled.push_back(this);
}

void TransformHost::OnDisable() {
  _enabled.erase(std::remove(_enabled.begin(), _enabled.end(), this), _enabled.end());
}

void TestLinecast::Update() {
  const glm::vec3 from = transform()->position();
  // Forward is +z turned by the object's rotation: with no rotation and a Distance of 10, the
  // segment ends 10 units along z.
  const glm::vec3 to = from + transform()->rotation() * glm::vec3(0, 0, 1) * Distance;
  const Segment segment(from, to);
  if (!CastHosts(
          from, [&segment](Transform& root, HitResult& hit) { return root.LinecastHierarchy(segment, hit); }))
    Platform::LogOutput::DrawLine(Point(from), Point(to), Yellow, 0);
}

void TestLinecast::OnDisable() {
  ClearSelection();
}

void TestRaycast::Update() {
  const glm::vec3 from = transform()->position();
  const glm::vec3 direction = transform()->rotation() * glm::vec3(0, 0, 1);
  // The ray has no end point of its own, so MissLength only sets how long the line for a miss is
  // drawn.
  const Ray ray(from, direction);
  if (!CastHosts(from, [&ray](Transform& root, HitResult& hit) { return root.RaycastHierarchy(ray, hit); }))
    Platform::LogOutput::DrawLine(Point(from), Point(from + direction * MissLength), Yellow, 0);
}

void TestRaycast::OnDisable() {
  ClearSelection();
}

void PhysicsHost::Describe(Platform::ClassBuilder<PhysicsHost>& c) {
  c.Name("Korvane.Battle.SimpleCast.PhysicsHost");
}

void TransformHost::Describe(Platform::ClassBuilder<TransformHost>& c) {
  c.Name("Korvane.Battle.SimpleCast.TransformHost")
      .Field("Draw", &TransformHost::Draw)
      .Field("TestBounds", &TransformHost::TestBounds);
}

void TestLinecast::Describe(Platform::ClassBuilder<TestLinecast>& c) {
  c.Name("Korvane.Battle.SimpleCast.TestLinecast").Field("Distance", &TestLinecast::Distance);
}

void TestRaycast::Describe(Platform::ClassBuilder<TestRaycast>& c) {
  c.Name("Korvane.Battle.SimpleCast.TestRaycast");
}

void TestRaycastAlias::Describe(Platform::ClassBuilder<TestRaycastAlias>& c) {
  // Registers a further name for the raycast component, with TestRaycast as its base.
  c.Name("Korvane.Battle.TestRaycast").Base<TestRaycast>();
}

}  // namespace Korvane::Battle::SimpleCast
