// Authoring aids of the map graph: what the map editor draws for shoot points and way segments, segment
// names and lengths after an edit, and the vertical reposition of points and tangents onto the scene.
// The simulation never calls these. Main thread only.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "battle/world/battle_map.h"
#include "battle/world/way_segment.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace Korvane::Battle {

namespace {

// Collects root by root, including components on the root objects themselves. The scene keeps
// ownership; the pointers are good only while its objects live.
template <class T>
std::vector<T*> ComponentsOf(const Platform::Scene& scene) {
  std::vector<T*> found;
  for (Platform::GameObject* root : scene.GetRootGameObjects()) {
    for (T* c : root->GetComponentsInChildren<T>()) found.push_back(c);
  }
  return found;
}

}  // namespace

// [SECTION] WayPoint

bool WayPoint::VerticalReposition() {
  // Starting one unit higher lets a point that has sunk slightly into the ground still find it:
  // with a surface at y = 1, a point at 0.5 casts from 1.5 and is lifted to 1. A surface more than
  // one unit above the point is not found.
  const glm::vec3 from = Position() + glm::vec3(0, 1, 0);
  // 4: the point's own colliders (a cover box) may come first; they are skipped.
  std::array<Platform::RaycastHit, 4> hits;
  const int count =
      Platform::Physics::RaycastNonAlloc(from, glm::vec3(0, -1, 0), hits, std::numeric_limits<float>::max());
  for (int i = 0; i < count; ++i) {
    const Platform::RaycastHit& hit = hits[static_cast<std::size_t>(i)];
    // Holds for the point's own transform as well as its children, so a collider on the point's
    // own object is skipped too.
    if (hit.collider->transform()->IsChildOf(*transform())) continue;
    // The ray is vertical, so only the height changes.
    transform()->SetPosition(hit.point);
    return true;
  }
  return false;
}

// Shoot points are way points too and move along with them. A point with no ground below keeps its
// place; the result is not reported.
void WayPoint::VerticalRepositionAll(const Platform::Scene& scene) {
  for (WayPoint* point : ComponentsOf<WayPoint>(scene)) point->VerticalReposition();
}

// [SECTION] ShootPoint

void ShootPoint::UpdateShootPointList() const {
  // The list is shared by all shoot points. It is emptied before the scene check, so a call from a
  // point without a scene leaves it empty.
  _shootPoints.clear();
  const Platform::Scene* own = gameObject()->scene();
  if (own == nullptr) return;
  for (Platform::Scene* scene : own->Manager().LiveScenes()) {
    for (ShootPoint* point : ComponentsOf<ShootPoint>(*scene)) _shootPoints.emplace_back(point);
  }
}

void ShootPoint::DrawGizmos(std::vector<AuthoringLine>& out, bool selected) const {
  constexpr float LimitLength = 2;  // units
  const glm::vec3 at = ShootPosition();
  const float yaw = glm::radians(YRotation());
  // Angles run from +z towards +x. At yaw 0 a left limit of 90 gives sin(-90°) = -1, a line of two
  // units along -x.
  for (const float angle : {yaw - glm::radians(_maxLeftAngle), yaw + glm::radians(_maxRightAngle)})
    out.push_back({at, at + LimitLength * glm::vec3(std::sin(angle), 0, std::cos(angle)), TeamColor()});
  if (!_showPointsLineOfSight && !(selected && _showPointLineOfSight)) return;
  // Uses the list as UpdateShootPointList last left it. The team test also keeps a point from
  // drawing a line to itself.
  for (const auto& ref : _shootPoints) {
    const ShootPoint* other = ref.Get();
    if (other != nullptr && other->_team != _team) out.push_back({at, other->ShootPosition(), TeamColor()});
  }
}

}  // namespace Korvane::Battle

namespace Korvane {

// [SECTION] WaySegment

void WaySegment::DrawGizmos(std::vector<AuthoringLine>& out) const {
  const float chord = glm::length(Point2() - Point1());
  // Counted from the straight distance, not the curve length: a chord of 3.4 with sections of 0.33
  // gives 10. Coinciding ends still get one section, which also avoids a division by zero below.
  const int sections = std::max(1, static_cast<int>(chord / SECTION_SIZE));
  const glm::u8vec4 color = Visibility() == EVisibility::Hidden ? HIDDEN_COLOR : VISIBLE_COLOR;
  glm::vec3 previous = GetSegmentPoint(0, false);
  for (int i = 1; i <= sections; ++i) {
    const glm::vec3 point = GetSegmentPoint(static_cast<float>(i) / static_cast<float>(sections), false);
    // The marked run lies at the end the traffic heads for. A segment with no more than
    // DIRECTION_SECTIONS sections is marked along its whole length.
    const bool marked = (Direction() == EDirection::OneWay2To1 && i <= DIRECTION_SECTIONS) ||
                        (Direction() == EDirection::OneWay1To2 && i > sections - DIRECTION_SECTIONS);
    out.push_back({previous, point, marked ? DIRECTION_COLOR : color});
    previous = point;
  }
}

std::string WaySegment::NameFromEnds(const Platform::Transform* point1, const Platform::Transform* point2) {
  if (point1 == nullptr && point2 == nullptr) return {};
  if (point2 == nullptr) return point1->gameObject()->name + "-...";
  if (point1 == nullptr) return "...-" + point2->gameObject()->name;
  return point1->gameObject()->name + "-" + point2->gameObject()->name;
}

void WaySegment::OnValidate() {
  // A hidden segment keeps the length it was given; the name is refreshed for both kinds.
  if (Visibility() == EVisibility::Visible) _length = GetLength();
  gameObject()->name = NameFromEnds(_point1.Get(), _point2.Get());
}

void WaySegment::VerticalReposition() {
  const glm::vec3 a = Point1(), b = Point2();
  // Tangents are offsets from their own end, so the second one points back: for a rise of 3 they
  // become 0.999 and -1.002. Only y is replaced, which keeps the authored bend in plan view.
  Tangent1.y = (0.333f * (b - a)).y;
  Tangent2.y = (a + 0.666f * (b - a) - b).y;
  // The curve is evaluated from stored coefficients, which would still describe the old tangents
  // without this.
  ComputeCoefficients();
}

// Reads the current heights of the ends, so way points have to be repositioned first.
void WaySegment::VerticalRepositionAll(const Platform::Scene& scene) {
  for (Platform::GameObject* root : scene.GetRootGameObjects()) {
    for (WaySegment* segment : root->GetComponentsInChildren<WaySegment>()) segment->VerticalReposition();
  }
}

}  // namespace Korvane
