// Nodes and edges of a map's movement graph: waypoints, and way segments (cubic Bézier curves between two
// waypoint transforms, visible or hidden, one- or two-way) with the curve sampling that path movement
// steps along. Authored in the map scene, read-only once it started. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/type_catalogue.h"

namespace Platform {
class Scene;
}

namespace Korvane {

class WaySegment;

// A line the map editor draws for an authoring aid; 8-bit RGBA colour.
struct AuthoringLine {
  glm::vec3 From{0}, To{0};
  glm::u8vec4 Color{0};
};

// Base of the graph's scene components; its text form is the object's name.
class PathComponent : public Platform::MonoBehaviour {
 public:
  std::string ToString() const { return name(); }
};

}  // namespace Korvane

namespace Korvane::Movement {

// One step of a path: a segment and the direction it is travelled in.
struct PathSegment {
  WaySegment* Segment = nullptr;
  bool Reversed = false;  // travel runs from Point2 to Point1
};

}  // namespace Korvane::Movement

namespace Korvane::Battle {

class WayPoint : public PathComponent {
 public:
  glm::vec3 Position() const;
  const std::vector<WaySegment*>& ConnectedSegments() const { return _connectedSegments; }
  void AddSegment(WaySegment* segment) { _connectedSegments.push_back(segment); }
  // The first listed segment with an end at the destination's transform; none: (nullptr, false).
  Korvane::Movement::PathSegment FindSegment(const WayPoint& destination) const;

  // Authoring aid: casts straight down from 1 unit above the point against the scene (its own colliders
  // left out) and moves the point onto the hit; false when nothing is below.
  bool VerticalReposition();
  // Every waypoint, shoot point and group of the scene.
  static void VerticalRepositionAll(const Platform::Scene& scene);
  static void Describe(Platform::ClassBuilder<WayPoint>& c);

 private:
  std::vector<WaySegment*> _connectedSegments;  // the segments this point may be left by
};

}  // namespace Korvane::Battle

namespace Korvane {

class WaySegment final : public PathComponent {
 public:
  enum class EVisibility : std::int32_t { Visible = 0, Hidden = 1 };
  enum class EDirection : std::int32_t { BiDirectional = 0, OneWay1To2 = 1, OneWay2To1 = 2 };
  static constexpr int SECTIONS_FOR_LENGTH = 20;
  // Authoring aids: the drawn polyline's sections and colours.
  static constexpr int DIRECTION_SECTIONS = 5;
  static constexpr float SECTION_SIZE = 0.33f;
  static constexpr glm::u8vec4 VISIBLE_COLOR{0, 255, 0, 255};
  static constexpr glm::u8vec4 HIDDEN_COLOR{255, 0, 0, 255};
  static constexpr glm::u8vec4 DIRECTION_COLOR{0, 0, 255, 255};
  static constexpr glm::u8vec4 CAM_SEGMENT_COLOR{255, 0, 255, 255};

  struct Curve {
    glm::vec3 Point1{0}, Point2{0}, Tangent1{0}, Tangent2{0};
  };
  struct Coefficients {  // derivative A t² + B t + C
    glm::dvec3 A{0}, B{0}, C{0};
  };

  std::int32_t _visibility = 0;  // EVisibility
  std::int32_t _direction = 0;   // EDirection
  float _length = 2;
  glm::vec3 Tangent1{0};
  glm::vec3 Tangent2{0};
  // The tangents as a scene describes them ([x, y, z]); copied into Tangent1 and Tangent2 at start.
  std::vector<float> _tangent1;
  std::vector<float> _tangent2;

  Platform::Transform* Point1Tr() const { return _point1.Get(); }
  Platform::Transform* Point2Tr() const { return _point2.Get(); }
  void SetEnds(Platform::Transform* point1, Platform::Transform* point2);
  // World positions of the ends; the zero vector for a missing end.
  glm::vec3 Point1() const;
  glm::vec3 Point2() const;
  EDirection Direction() const { return static_cast<EDirection>(_direction); }
  EVisibility Visibility() const { return static_cast<EVisibility>(_visibility); }
  float Length() const { return _length; }
  int Distance() const { return Visibility() == EVisibility::Hidden ? 1 : 3; }  // search cost

  glm::vec3 GetSegmentPoint(float t, bool reversed) const;
  // Advances t by an arc length (t is not clamped; the caller ends the segment at t ≥ 1).
  glm::vec3 GetSegmentPointAtConstantSpeed(float& t, float distance, bool reversed) const;
  glm::vec3 GetSegmentPointExitDirection(bool reversed) const { return reversed ? Tangent2 : Tangent1; }
  float GetSegmentPointExitAngle(bool reversed) const;
  float GetLength() const;
  static glm::vec3 GetBezierPoint(float t, const Curve& curve);

  // Registers with its end waypoints, defaults the tangents and caches the coefficients. Start runs it;
  // tests that build a graph by hand call it directly. Idempotent.
  void Initialize();

  // [SECTION] Authoring aids (map editor only)
  // The curve as |Point2 − Point1| / SECTION_SIZE sections in the visible or hidden colour, the first
  // DIRECTION_SECTIONS (OneWay2To1) or the last ones (OneWay1To2) in the direction colour.
  void DrawGizmos(std::vector<AuthoringLine>& out) const;
  // After an edit: a visible segment's length is measured again (a hidden one keeps its own), and the
  // object is named after its ends ("A-B", "A-...", "...-B", or empty).
  void OnValidate();
  static std::string NameFromEnds(const Platform::Transform* point1, const Platform::Transform* point2);
  // Lays the tangents' heights along the chord: Tangent1.y from a third of it, Tangent2.y from two thirds.
  void VerticalReposition();
  static void VerticalRepositionAll(const Platform::Scene& scene);
  static void Describe(Platform::ClassBuilder<WaySegment>& c);

 protected:
  void Start() override { Initialize(); }

 private:
  static Coefficients Derivative(glm::dvec3 p0, glm::dvec3 p1, glm::dvec3 p2, glm::dvec3 p3);
  void ComputeCoefficients();

  // The ends: objects of the same scene, named in its description ("_point1", "_point2").
  Platform::ObjectRef<Platform::Transform> _point1;
  Platform::ObjectRef<Platform::Transform> _point2;
  Coefficients _straight;
  Coefficients _reverse;
  bool _initialized = false;
};

}  // namespace Korvane
