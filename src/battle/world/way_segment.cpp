// Waypoints and way segments: graph registration, default tangents and curve sampling.
#include "battle/world/way_segment.h"

#include <cmath>
#include <functional>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "framework/logger.h"
#include "platform/game_object.h"
#include "platform/scene.h"

namespace Korvane {

using Lumora::Utils::Logger::Debug;

namespace {

// The engine's vector equality: difference shorter than 1e-5.
bool NearlyEqual(const glm::vec3& a, const glm::vec3& b) {
  // The test is on the length of the difference, not on each axis, and is strict: points 0.00001
  // apart or more count as different.
  return glm::length(a - b) < 1e-5f;
}

// Below this the step t += step / speed would send t (and the pawn) towards infinity.
constexpr double MinCurveSpeed = 1e-6;
// Stands in for a speed below MinCurveSpeed. It is small, so a sub-step still takes t far forward,
// but by a finite amount.
constexpr double BadTangentsSpeed = 0.01;

}  // namespace

// [SECTION] WayPoint

}  // namespace Korvane

namespace Korvane::Battle {

glm::vec3 WayPoint::Position() const {
  return transform()->position();
}

// Searches only the segments registered with this point, so a OneWay1To2 segment is found from its
// first end but not from its second. A match on Point1 means travel ends there, hence Reversed is
// true. When two segments join the same pair of points, the one registered earlier is returned.
Korvane::Movement::PathSegment WayPoint::FindSegment(const WayPoint& destination) const {
  const Platform::Transform* target = destination.transform();
  for (WaySegment* segment : _connectedSegments) {
    if (segment->Point1Tr() == target) return {segment, true};
    if (segment->Point2Tr() == target) return {segment, false};
  }
  return {};
}

void WayPoint::Describe(Platform::ClassBuilder<WayPoint>& c) {
  c.Name("Korvane.Battle.WayPoint");
}

}  // namespace Korvane::Battle

namespace Korvane {

// [SECTION] WaySegment

void WaySegment::SetEnds(Platform::Transform* point1, Platform::Transform* point2) {
  // Call this before Initialize, which registers the segment with its end waypoints and caches the
  // coefficients. Changing the ends later repeats neither.
  _point1 = point1;
  _point2 = point2;
}

glm::vec3 WaySegment::Point1() const {
  const Platform::Transform* t = _point1.Get();
  return t != nullptr ? t->position() : glm::vec3(0);
}

glm::vec3 WaySegment::Point2() const {
  const Platform::Transform* t = _point2.Get();
  return t != nullptr ? t->position() : glm::vec3(0);
}

// Tangents are offsets from their own end, not absolute control points. Coincident ends collapse
// the curve to a point whatever the tangents are. t is not clamped, so values above 1 extrapolate
// past Point2.
glm::vec3 WaySegment::GetBezierPoint(float t, const Curve& curve) {
  if (NearlyEqual(curve.Point1, curve.Point2)) return curve.Point1;
  const float u = 1.0f - t;
  const glm::vec3 p1 = curve.Point1 + curve.Tangent1;
  const glm::vec3 p2 = curve.Point2 + curve.Tangent2;
  return u * u * u * curve.Point1 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * curve.Point2;
}

glm::vec3 WaySegment::GetSegmentPoint(float t, bool reversed) const {
  const glm::vec3 a = Point1(), b = Point2();
  // Reversing swaps the tangents along with the ends, so both directions trace the same curve: t =
  // 0.25 reversed is the point at t = 0.75 forwards.
  return reversed ? GetBezierPoint(t, {b, a, Tangent2, Tangent1})
                  : GetBezierPoint(t, {a, b, Tangent1, Tangent2});
}

glm::vec3 WaySegment::GetSegmentPointAtConstantSpeed(float& t, float distance, bool reversed) const {
  const Coefficients& k = reversed ? _reverse : _straight;
  const float step = distance * 0.25f;
  double s = t;
  for (int i = 0; i < 4; ++i) {
    double speed = glm::length(k.A * (s * s) + k.B * s + k.C);
    // Written as a negated comparison so that a NaN speed is caught as well. With the substitute
    // speed, a sub-step of 0.1 moves t by 10, which takes it past the end of the segment.
    if (!(speed >= MinCurveSpeed)) {
      Debug::LogError("[WaySegment] - GetSegmentPointAtConstantSpeed: " + name() + " has bad tangents", this);
      speed = BadTangentsSpeed;
    }
    s += step / speed;
  }
  t = static_cast<float>(s);
  return GetSegmentPoint(t, reversed);
}

float WaySegment::GetSegmentPointExitAngle(bool reversed) const {
  const Platform::Transform* start = reversed ? _point2.Get() : _point1.Get();
  if (start == nullptr) return 0;
  const glm::vec3 forward = start->rotation() * glm::vec3(0, 0, 1);
  const glm::vec3 tangent = reversed ? Tangent2 : Tangent1;
  // Signed angle about world up, on the horizontal plane.
  const float from = std::atan2(forward.x, forward.z);
  // Passing x before z measures the angle from +Z towards +X: a forward of +Z and a tangent of +X
  // give 90. The loops below bring the difference into -180 to 180, so headings of 170 and -170
  // give 20 rather than -340.
  const float to = std::atan2(tangent.x, tangent.z);
  float angle = glm::degrees(to - from);
  while (angle > 180.0f) angle -= 360.0f;
  while (angle < -180.0f) angle += 360.0f;
  return angle;
}

// Adds up 20 straight chords between evenly spaced values of t, so a bent curve measures slightly
// short. The pass at i = 0 adds nothing, since the first sample is Point1 itself.
float WaySegment::GetLength() const {
  const Curve curve{Point1(), Point2(), Tangent1, Tangent2};
  float length = 0;
  glm::vec3 previous = curve.Point1;
  for (int i = 0; i <= SECTIONS_FOR_LENGTH; ++i) {
    const glm::vec3 point = GetBezierPoint(static_cast<float>(i) / SECTIONS_FOR_LENGTH, curve);
    length += glm::length(point - previous);
    previous = point;
  }
  return length;
}

// Differentiates the cubic and groups it by powers of t. On one axis with control points 0, 1, 9
// and 10 this gives A = -42, B = 42 and C = 3, so the speed is 3 at both ends and 13.5 at t = 0.5.
WaySegment::Coefficients WaySegment::Derivative(glm::dvec3 p0, glm::dvec3 p1, glm::dvec3 p2, glm::dvec3 p3) {
  return {-3.0 * p0 + 9.0 * p1 - 9.0 * p2 + 3.0 * p3, 6.0 * p0 - 12.0 * p1 + 6.0 * p2, -3.0 * p0 + 3.0 * p1};
}

void WaySegment::Initialize() {
  // AddSegment appends without looking for duplicates, so a second pass would list this segment
  // twice at its waypoints.
  if (_initialized) return;
  _initialized = true;
  // A list of any other size is ignored and leaves the tangent as it was, normally zero and so
  // open to the default below.
  if (_tangent1.size() == 3) Tangent1 = glm::vec3(_tangent1[0], _tangent1[1], _tangent1[2]);
  if (_tangent2.size() == 3) Tangent2 = glm::vec3(_tangent2[0], _tangent2[1], _tangent2[2]);

  auto waypointAt = [](const Platform::Transform* end) -> Battle::WayPoint* {
    return end != nullptr ? end->gameObject()->GetComponent<Battle::WayPoint>() : nullptr;
  };
  const EDirection direction = Direction();
  // A waypoint lists only segments it may be left by: BiDirectional registers at both ends, a
  // one-way segment only at its start. Ends that are missing or have no WayPoint are skipped.
  if (direction != EDirection::OneWay2To1) {
    if (Battle::WayPoint* p = waypointAt(_point1.Get())) p->AddSegment(this);
  }
  if (direction != EDirection::OneWay1To2) {
    if (Battle::WayPoint* p = waypointAt(_point2.Get())) p->AddSegment(this);
  }

  // Coincident ends have no direction to default to; the tangents then stay zero.
  auto unitTowards = [](const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 d = to - from;
    const float length = glm::length(d);
    return length > 1e-6f ? d / length : glm::vec3(0);
  };
  // Order matters: the second default samples the curve with Tangent1 already set. For ends at x =
  // 0 and x = 10 with no tangents, the first sample lies at x = 0.28 and gives (1, 0, 0); the
  // second, taken from the other end, gives (-1, 0, 0).
  if (NearlyEqual(Tangent1, glm::vec3(0))) Tangent1 = unitTowards(Point1(), GetSegmentPoint(0.1f, false));
  if (NearlyEqual(Tangent2, glm::vec3(0))) Tangent2 = unitTowards(Point2(), GetSegmentPoint(0.1f, true));

  // Has to come last, because the coefficients are built from the final tangents.
  ComputeCoefficients();
}

void WaySegment::ComputeCoefficients() {
  // Takes a snapshot of the end positions. GetSegmentPoint reads the transforms afresh, so an end
  // moved afterwards changes the curve but not the cached speeds.
  const glm::dvec3 a = Point1(), b = Point2();
  const glm::dvec3 ca = a + glm::dvec3(Tangent1), cb = b + glm::dvec3(Tangent2);
  _straight = Derivative(a, ca, cb, b);
  _reverse = Derivative(b, cb, ca, a);
}

void WaySegment::Describe(Platform::ClassBuilder<WaySegment>& c) {
  c.Name("Korvane.WaySegment")
      .Field("_point1", &WaySegment::_point1)
      .Field("_point2", &WaySegment::_point2)
      .Field("_visibility", &WaySegment::_visibility)
      .Field("_direction", &WaySegment::_direction)
      .Field("_length", &WaySegment::_length)
      .Field("Tangent1", &WaySegment::_tangent1)
      .Field("Tangent2", &WaySegment::_tangent2);
}

}  // namespace Korvane
