// Hit-test shapes and pose hierarchies. Main thread only.
#include "battle/world/simple_cast_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "framework/errors.h"

namespace Korvane::Battle::SimpleCast {

namespace {

constexpr float Epsilon = 1e-8f;

std::string Format(glm::vec3 v) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
  return text;
}

std::string Format(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

// Euler angles in degrees, each in [0, 360).
glm::vec3 EulerDegrees(glm::quat q) {
  glm::vec3 e = glm::degrees(glm::eulerAngles(q));
  for (int i = 0; i < 3; ++i) {
    // fmod keeps the sign of its first argument, so -90 stays -90 and the next line makes it 270.
    // An angle of -0.001 becomes 359.999 and then 0.
    e[i] = std::fmod(e[i], 360.0f);
    if (e[i] < 0) e[i] += 360.0f;
    if (e[i] >= 359.995f) e[i] = 0;  // prints as 0.00, not 360.00
    e[i] += 0.0f;                    // -0 prints as 0
  }
  return e;
}

glm::vec3 ReadVector(const nlohmann::json& j) {
  return {j.at("x").get<float>(), j.at("y").get<float>(), j.at("z").get<float>()};
}

bool Passes(NodeFilter filter, const Transform& node) {
  return filter == nullptr || filter(node);
}

}  // namespace

// [SECTION] Rays, segments, hits

Ray::Ray(glm::vec3 origin, glm::vec3 direction) : Origin(origin) {
  // Zero, NaN and overflowing lengths give a zero Direction, which the Raycast methods treat as a
  // miss; components near 1e30 already overflow when squared. Otherwise Direction has length 1,
  // which is why t in the casts is a distance in world units.
  const float length = glm::length(direction);
  Direction = length > 0 && std::isfinite(length) ? direction / length : glm::vec3(0);
}

Segment::Segment(glm::vec3 p0, glm::vec3 p1) : P0(p0), P1(p1), Center((p0 + p1) * 0.5f) {
  const float length = glm::length(p1 - p0);
  if (length > 0 && std::isfinite(length)) {
    Direction = (p1 - p0) / length;
    HalfLength = length * 0.5f;
  }
}

HitResult::HitResult(glm::vec3 point, float distance, glm::vec3 normal, const SimpleCast::Collider* collider)
    : HitPoint(point), Distance(distance), Normal(normal), Collider(collider) {
  // A hit has to name its shape; a miss is written as HitResult::None() instead.
  if (collider == nullptr) throw Lumora::ArgumentNullException("collider");
}

// [SECTION] Shapes

void Collider::ThrowNullParent() {
  throw Lumora::ArgumentNullException("parent");
}

// The normal points from the shape's centre to the hit point, for boxes and capsules too, so on a
// flat face it leans outwards and differs from the face normal. On a sphere left from inside it
// runs outwards at the exit point. A point at the centre has no such direction, so the reversed
// cast direction is used.
glm::vec3 Collider::CentreNormal(glm::vec3 point, glm::vec3 centre, glm::vec3 direction) {
  const glm::vec3 d = point - centre;
  const float length = glm::length(d);
  return length > Epsilon ? d / length : -direction;
}

std::string SphereCollider::ToString() const {
  return "Sphere at " + Format(Parent().Position()) + ", radius " + Format(Radius);
}

bool SphereCollider::Raycast(const Ray& ray, HitResult& hit) const {
  hit = HitResult::None();
  if (ray.Direction == glm::vec3(0)) return false;
  const glm::vec3 c = Parent().Position();
  const glm::vec3 oc = ray.Origin - c;
  // With a unit direction the distances solve t*t + 2*b*t + cc = 0, so the roots are -b - s and -b
  // + s. For radius 0.12 at (0, 0, 10) and a ray from the origin along +z: b = -10, cc = 99.9856,
  // h = 0.0144, s = 0.12 and t = 9.88.
  const float b = glm::dot(oc, ray.Direction);
  const float cc = glm::dot(oc, oc) - Radius * Radius;
  const float h = b * b - cc;
  if (h < 0) return false;
  const float s = std::sqrt(h);
  float t = -b - s;
  if (t < 0) t = -b + s;  // the origin is inside: the exit point
  if (t < 0) return false;
  const glm::vec3 point = ray.Origin + ray.Direction * t;
  hit = HitResult(point, t, CentreNormal(point, c, ray.Direction), this);
  return true;
}

bool SphereCollider::Linecast(const Segment& segment, HitResult& hit) const {
  hit = HitResult::None();
  if (segment.IsEmpty()) return false;
  const glm::vec3 c = Parent().Position();
  const glm::vec3 oc = segment.P0 - c;
  const float b = glm::dot(oc, segment.Direction);
  const float cc = glm::dot(oc, oc) - Radius * Radius;
  const float h = b * b - cc;
  if (h < 0) return false;
  const float s = std::sqrt(h);
  const float length = segment.Length();
  float t;
  // cc is positive with P0 outside, negative inside and zero on the surface. From the surface both
  // headings give t = 0: inwards through this branch, outwards through the next one.
  if (cc >= 0 && -b - s >= 0) {
    t = -b - s;  // entry (or the touching point)
  } else if (cc <= 0) {
    t = -b + s;  // P0 inside: the exit point, when P1 lies outside
  } else {
    return false;  // the sphere lies behind P0
  }
  // This also covers a segment wholly inside the sphere: its exit lies past P1, so there is no
  // hit. BoxCollider answers the same case with a hit at P0.
  if (t > length) return false;
  const glm::vec3 point = segment.P0 + segment.Direction * t;
  hit = HitResult(point, t, CentreNormal(point, c, segment.Direction), this);
  return true;
}

std::string BoxCollider::ToString() const {
  return "Box at " + Format(Parent().Position()) + ", size " + Format(Size());
}

// Liang–Barsky clipping of origin + s·delta, s in [0, tMax], in the box's frame; solid, touching counts.
bool BoxCollider::Clip(glm::vec3 origin, glm::vec3 delta, float tMax, float& t) const {
  // lo starts at 0, so an origin inside the box gives t = 0. Otherwise the result is the latest
  // entry over the three slabs: origin z -5, delta z 1 and half-size 0.145 give the span 4.855 to
  // 5.145 on that axis.
  float lo = 0, hi = tMax;
  for (int axis = 0; axis < 3; ++axis) {
    const float p = origin[axis], d = delta[axis], e = _extents[axis];
    // Handled apart because dividing by a zero delta gives infinities, or NaN for an origin on the
    // face, which the comparisons below would not sort out.
    if (std::fabs(d) < Epsilon) {
      if (p < -e || p > e) return false;  // parallel to this slab pair and outside it
      continue;
    }
    float t0 = (-e - p) / d, t1 = (e - p) / d;
    // With a negative delta the positive face is met first, so entry and exit have to be swapped.
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    if (lo > hi) return false;
  }
  t = lo;
  return true;
}

bool BoxCollider::Raycast(const Ray& ray, HitResult& hit) const {
  hit = HitResult::None();
  if (ray.Direction == glm::vec3(0)) return false;
  Transform& node = Parent();
  const glm::vec3 c = node.Position();
  // The conjugate is the inverse of a unit quaternion. Turning origin and direction into the box's
  // frame keeps lengths, so the t found there is used unchanged along the world-space ray.
  const glm::quat inverse = glm::conjugate(node.Rotation());
  float t = 0;
  if (!Clip(inverse * (ray.Origin - c), inverse * ray.Direction, std::numeric_limits<float>::infinity(), t))
    return false;
  const glm::vec3 point = ray.Origin + ray.Direction * t;
  hit = HitResult(point, t, CentreNormal(point, c, ray.Direction), this);
  return true;
}

bool BoxCollider::Linecast(const Segment& segment, HitResult& hit) const {
  hit = HitResult::None();
  if (segment.IsEmpty()) return false;
  Transform& node = Parent();
  const glm::vec3 c = node.Position();
  const glm::quat inverse = glm::conjugate(node.Rotation());
  float t = 0;
  // The segment's length is the upper limit of the clip, so a box beyond P1 is refused inside Clip
  // and t needs no check afterwards.
  if (!Clip(inverse * (segment.P0 - c), inverse * segment.Direction, segment.Length(), t)) return false;
  const glm::vec3 point = segment.P0 + segment.Direction * t;
  hit = HitResult(point, t, CentreNormal(point, c, segment.Direction), this);
  return true;
}

std::string CapsuleCollider::ToString() const {
  return "Capsule at " + Format(Parent().Position()) + ", height " + Format(Height) + ", radius " +
         Format(Radius);
}

// Returns the distance along the unit direction rd to the entry into the capsule with cap centres
// pa and pb, or a negative number. -1 stands for a miss, and an origin inside gives a negative
// entry too. Both callers turn negatives into no hit, so a cast that starts inside a capsule does
// not hit it, unlike a ray from inside a sphere or a box.
float CapsuleCollider::capIntersect(glm::vec3 ro, glm::vec3 rd, glm::vec3 pa, glm::vec3 pb, float ra) {
  const glm::vec3 ba = pb - pa;
  const glm::vec3 oa = ro - pa;
  const float baba = glm::dot(ba, ba);
  const float bard = glm::dot(ba, rd);
  const float baoa = glm::dot(ba, oa);
  const float rdoa = glm::dot(rd, oa);
  const float oaoa = glm::dot(oa, oa);
  // The squared axis length times the squared sine of the angle between axis and ray. It is zero
  // when they are parallel or the axis has no length, and the body formula divides by it.
  const float a = baba - bard * bard;
  const auto cap = [&](glm::vec3 oc, float& t) {
    const float b = glm::dot(rd, oc);
    const float c = glm::dot(oc, oc) - ra * ra;
    const float h = b * b - c;
    if (h <= 0) return false;
    t = -b - std::sqrt(h);
    return true;
  };
  // Along the axis (or a capsule without a body) the body term has no solution: test both cap spheres
  // and take the nearer entry; a negative one means the origin is inside.
  if (a <= Epsilon * std::max(baba, 1.0f)) {
    float tA = 0, tB = 0;
    const bool hitA = cap(oa, tA), hitB = cap(ro - pb, tB);
    if (hitA && hitB) return std::min(tA, tB);
    if (hitA) return tA;
    if (hitB) return tB;
    return -1;
  }
  // Terms of the infinite cylinder, scaled by baba so that the axis need not be normalised. Cap
  // centres at y 0.3 and -0.3, radius 0.1 and a ray from (0, 0, -5) along +z give a = 0.36, b =
  // -1.8, c = 8.9964, h = 0.001296 and t = 4.9.
  const float b = baba * rdoa - baoa * bard;
  const float c = baba * oaoa - baoa * baoa - ra * ra * baba;
  const float h = b * b - a * c;
  if (h < 0) return -1;
  const float t = (-b - std::sqrt(h)) / a;
  // The place of that point along the axis, scaled by baba: 0 at pa, baba at pb. Strictly between
  // them the body is hit; otherwise the cap on that side decides.
  const float y = baoa + t * bard;
  if (y > 0 && y < baba) return t;
  float tc = 0;
  return cap(y <= 0 ? oa : ro - pb, tc) ? tc : -1;
}

void CapsuleCollider::Ends(glm::vec3& a, glm::vec3& b) const {
  Transform& node = Parent();
  const glm::vec3 centre = node.Position();
  const glm::vec3 u = node.Rotation() * glm::vec3(0, 1, 0);
  // Height includes both caps, so the cap centres sit one radius inside the tips: height 0.8 with
  // radius 0.1 gives k = 0.3. When Height is twice the radius the ends coincide and capIntersect
  // takes its cap-only branch.
  const float k = Height / 2 - Radius;
  a = centre + u * k;
  b = centre - u * k;
}

bool CapsuleCollider::Raycast(const Ray& ray, HitResult& hit) const {
  hit = HitResult::None();
  if (ray.Direction == glm::vec3(0)) return false;
  glm::vec3 a, b;
  Ends(a, b);
  const float t = capIntersect(ray.Origin, ray.Direction, a, b, Radius);
  // The negated comparison refuses NaN together with the negative results.
  if (!(t >= 0)) return false;
  const glm::vec3 point = ray.Origin + ray.Direction * t;
  hit = HitResult(point, t, CentreNormal(point, Parent().Position(), ray.Direction), this);
  return true;
}

bool CapsuleCollider::Linecast(const Segment& segment, HitResult& hit) const {
  hit = HitResult::None();
  if (segment.IsEmpty()) return false;
  glm::vec3 a, b;
  Ends(a, b);
  const float t = capIntersect(segment.P0, segment.Direction, a, b, Radius);
  // The end is exclusive here: an entry exactly at P1 is no hit, while the sphere and box casts
  // accept one.
  if (!(t >= 0) || !(t < segment.Length())) return false;
  const glm::vec3 point = segment.P0 + segment.Direction * t;
  hit = HitResult(point, t, CentreNormal(point, Parent().Position(), segment.Direction), this);
  return true;
}

// [SECTION] Enumerators

bool ParentEnumerator::MoveNext() {
  if (!_started) {
    _started = true;
    if (!_includeSelf && _root != nullptr) _root = _root->Parent();
  }
  while (_root != nullptr) {
    Transform* node = _root;
    // Stepped before the filter runs, so a rejected node is skipped and the climb goes on from its
    // parent.
    _root = node->Parent();
    if (!Passes(_filter, *node)) continue;
    _current = node;
    return true;
  }
  _current = nullptr;
  return false;
}

// Walks the subtree in pre-order without recursion. _state holds the index of the next child to
// enter on each level, and _level is 1 at the root. For the idle hero the order is Idle, Body,
// LArm, RArm, LLeg, RLeg, Head. The way back up goes through Parent(), so the tree must not be
// changed during the walk.
bool ChildEnumerator::MoveNext() {
  if (!_started) {
    _started = true;
    if (_root == nullptr) return false;
    _level = 1;
    _state[1] = 0;
    _current = _root;
    if (_includeSelf && Passes(_filter, *_root)) return true;
  }
  while (_level > 0) {
    Transform* node = _current;
    // The index has 8 bits: with 255 children it stops at 255, but a 256th would let it wrap to 0
    // and start over. CreateChild, SetParent and Load hold that limit.
    std::uint8_t& index = _state[static_cast<std::size_t>(_level)];
    // Levels past the buffer are never entered (loading and re-parenting keep trees within it).
    if (index < node->ChildCount() && _level + 1 < MaxLevels) {
      Transform* child = node->Child(index);
      ++index;
      ++_level;
      _state[static_cast<std::size_t>(_level)] = 0;
      _current = child;
      // A child the filter rejects is still the current node of the walk, so its own children are
      // tried next.
      if (Passes(_filter, *child)) return true;
    } else {
      --_level;
      // Leaves before Parent() is taken, which keeps a walk over a subtree from climbing above its
      // root.
      if (_level == 0) break;
      _current = node->Parent();
    }
  }
  _current = nullptr;
  return false;
}

// [SECTION] Nodes

std::string Transform::NextName() {
  const std::int32_t n = _nameGenerator;
  // Wraps to 0 instead of overflowing: names only need to differ among the nodes alive at once.
  _nameGenerator = n == std::numeric_limits<std::int32_t>::max() ? 0 : n + 1;
  return "t" + std::to_string(n);
}

Transform::Transform() : _name(NextName()) {}

Transform::Transform(glm::vec3 localPosition, glm::quat localRotation, const std::string* name)
    : _localPosition(localPosition), _localRotation(localRotation), _name(name != nullptr ? *name : NextName()) {}

// The delegated constructor has finished when loading starts, so if the JSON throws, the
// destructor still runs and frees the children loaded so far.
Transform::Transform(std::string_view json) : Transform() {
  LoadHierarchy(json);
}

Transform::~Transform() = default;

Transform& Transform::CreateChild(glm::vec3 localPosition, glm::quat localRotation, const std::string* name) {
  if (_childs.size() >= MaxChildren)
    throw Lumora::InvalidOperationException("A hit-test node holds at most 255 children");
  auto child = std::make_unique<Transform>(localPosition, localRotation, name);
  // Taken before the pointer moves away. The node stays where it is on the heap, so the reference
  // survives growth of _childs.
  Transform& ref = *child;
  Append(std::move(child));
  return ref;
}

void Transform::Append(std::unique_ptr<Transform> child) {
  child->_parent = this;
  _childs.push_back(std::move(child));
  _childs.back()->SetDirtyHierarchy();
}

// Hands the node with its subtree from one parent to another. The local pose is kept, so the world
// pose follows the new parent. The refusals come before the first change and leave the tree as it
// was.
void Transform::SetParent(Transform* parent) {
  if (parent == _parent) return;
  if (_parent == nullptr || parent == nullptr)
    throw Lumora::InvalidOperationException(
        "A hit-test root is owned by its creator and a child by its parent");
  if (parent->_childs.size() >= MaxChildren)
    throw Lumora::InvalidOperationException("A hit-test node holds at most 255 children");
  // Climbs from the new parent to its root. Meeting this node on the way would mean a ring of
  // nodes that own one another, and upward walks that do not end.
  for (Transform* p = parent; p != nullptr; p = p->_parent) {
    if (p == this) throw Lumora::InvalidOperationException("A hit-test node cannot become its own ancestor");
  }
  auto& siblings = _parent->_childs;
  const auto it =
      std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
  // The owning pointer is moved out before the erase; erasing it in place would delete this node
  // in the middle of its own method.
  std::unique_ptr<Transform> self = std::move(*it);
  siblings.erase(it);
  parent->Append(std::move(self));
}

void Transform::SetLocalPosition(glm::vec3 value) {
  _localPosition = value;
  SetDirtyHierarchy();
}

void Transform::SetLocalRotation(glm::quat value) {
  _localRotation = value;
  SetDirtyHierarchy();
}

void Transform::EnsureValid() {
  if (!_isDirty) return;
  // Only the chain from the highest dirty ancestor down to this node: an aim at a head needs three nodes,
  // not the whole body. Nodes off the chain stay dirty below a clean parent, which validation allows.
  std::array<Transform*, MaxDepth> chain;
  // chain[0] is this node and later entries are its ancestors; highest marks the dirty one
  // farthest up. For a head under a moved root the entries are Head 0, Body 1, Idle 2, so highest
  // is 2 and the loop below runs 2, 1, 0.
  int count = 0;
  int highest = 0;
  for (Transform* node = this; node != nullptr; node = node->_parent) {
    if (count == MaxDepth) {
      // Deeper than loading allows (built by hand): the whole subtree of the highest dirty node.
      Transform* top = this;
      for (Transform* p = _parent; p != nullptr; p = p->_parent) {
        if (p->_isDirty) top = p;
      }
      top->ValidateHierarchy();
      return;
    }
    if (node->_isDirty) highest = count;
    chain[static_cast<std::size_t>(count++)] = node;
  }
  // Parents come first, because a node's world pose is built on its parent's. Above the highest
  // dirty node the parent is clean or absent, so the first step has valid input.
  for (int i = highest; i >= 0; --i) {
    Transform& node = *chain[static_cast<std::size_t>(i)];
    if (node._parent != nullptr) {
      // Normalised at each level so that rounding does not build up and the conjugate can serve as
      // the inverse.
      node._worldRotation = glm::normalize(node._parent->_worldRotation * node._localRotation);
      node._worldPosition = node._parent->_worldPosition + node._parent->_worldRotation * node._localPosition;
    } else {
      // A root's rotation is taken over as it was set, so callers have to pass a unit quaternion.
      node._worldRotation = node._localRotation;
      node._worldPosition = node._localPosition;
    }
    node._isDirty = false;
  }
}

glm::vec3 Transform::Position() {
  EnsureValid();
  return _worldPosition;
}

glm::quat Transform::Rotation() {
  EnsureValid();
  return _worldRotation;
}

void Transform::SetPosition(glm::vec3 value) {
  if (_parent != nullptr) {
    // Reverses the step in EnsureValid: take off the parent's position, then undo its rotation.
    // Under a parent at (0, 0, 10) with yaw 90, the world point (1, 0, 10) becomes the local point
    // (0, 0, 1).
    _localPosition = glm::conjugate(_parent->Rotation()) * (value - _parent->Position());
  } else {
    if (value == _localPosition) return;  // a root placed where it is keeps its cached subtree
    _localPosition = value;
  }
  SetDirtyHierarchy();
}

void Transform::SetRotation(glm::quat value) {
  if (_parent == nullptr && value == _localRotation) return;
  _localRotation = _parent != nullptr ? glm::conjugate(_parent->Rotation()) * value : value;
  SetDirtyHierarchy();
}

void Transform::SetDirtyHierarchy() {
  // A dirty node's subtree is dirty already (only validation clears a mark, and it clears the subtree):
  // moving a pawn again before anything read its poses touches the root alone.
  if (_isDirty) return;
  _isDirty = true;
  for (auto& child : _childs) child->SetDirtyHierarchy();
}

void Transform::ValidateHierarchy() {
  if (_parent != nullptr) {
    _parent->EnsureValid();
    _worldRotation = glm::normalize(_parent->_worldRotation * _localRotation);
    _worldPosition = _parent->_worldPosition + _parent->_worldRotation * _localPosition;
  } else {
    _worldRotation = _localRotation;
    _worldPosition = _localPosition;
  }
  // Cleared before the children run: they call EnsureValid on this node, which must find it clean
  // and return at once.
  _isDirty = false;
  for (auto& child : _childs) child->ValidateHierarchy();
}

Transform::Upward& Transform::EnumerateUpward(bool includeSelf, NodeFilter filter) {
  ParentEnumerator e;
  e._includeSelf = includeSelf;
  e._root = this;
  e._filter = filter;
  return Upward::Get(e);
}

ChildEnumerator Transform::Descendants(bool includeSelf, NodeFilter filter) {
  ChildEnumerator e;
  e._root = this;
  e._includeSelf = includeSelf;
  e._filter = filter;
  return e;
}

Transform::Downward& Transform::EnumerateDownward(bool includeSelf, NodeFilter filter) {
  return Downward::Get(Descendants(includeSelf, filter));
}

void Transform::LoadHierarchy(std::string_view json) {
  // Parsing finishes before the tree is touched, so malformed text leaves the old hierarchy in
  // place. Errors that Load finds in a node come after that node's old children and shape are
  // gone.
  LoadHierarchy(nlohmann::json::parse(json));
}

void Transform::LoadHierarchy(const nlohmann::json& node) {
  Load(node, 1);
}

void Transform::Load(const nlohmann::json& node, int depth) {
  if (depth > MaxDepth) throw Lumora::FormatException("A hitbox hierarchy is at most 29 levels deep");
  // Loading replaces the content: old children are destroyed and pointers to them become invalid,
  // while the node keeps its place under its own parent.
  _childs.clear();
  _collider.reset();
  Tag = 0;
  _name = node.at("name").get<std::string>();
  SetLocalPosition(ReadVector(node.at("pos")));
  const auto& rot = node.at("rot");
  SetLocalRotation(glm::quat(rot.at("w").get<float>(), rot.at("x").get<float>(), rot.at("y").get<float>(),
                             rot.at("z").get<float>()));
  // The shape is optional, and a type other than these three leaves the node without one.
  if (const auto it = node.find("collider"); it != node.end()) {
    const std::string type = it->at("type").get<std::string>();
    if (type == "box") {
      Collider::Create<BoxCollider>(this, ReadVector(it->at("size")));
    } else if (type == "sphere") {
      Collider::Create<SphereCollider>(this, it->at("radius").get<float>());
    } else if (type == "capsule") {
      Collider::Create<CapsuleCollider>(this, it->at("radius").get<float>(), it->at("height").get<float>());
    }
  }
  if (const auto it = node.find("tag"); it != node.end()) Tag = it->get<std::int32_t>();
  // Required even for a leaf, which carries an empty array: at throws when the key is absent.
  const auto& childs = node.at("childs");
  if (!childs.is_array()) throw Lumora::FormatException("\"childs\" of a hitbox node must be an array");
  if (childs.size() > MaxChildren) throw Lumora::FormatException("A hitbox node holds at most 255 children");
  _childs.reserve(childs.size());
  for (const auto& element : childs) {
    Transform& child = CreateChild(glm::vec3(0), glm::quat(1, 0, 0, 0), nullptr);
    child.Load(element, depth + 1);
  }
}

// Copies local positions and rotations alone; names, tags and shapes stay. Children are paired by
// index, so both trees must list them in the same order. Surplus children of the template are
// ignored, and missing ones throw.
void Transform::CopyPose(const Transform& pose) {
  // Dirty marks are set once for the whole subtree, so a copy is linear in the node count.
  struct Copier {
    static void Run(Transform& to, const Transform& from) {
      to._localPosition = from._localPosition;
      to._localRotation = from._localRotation;
      for (std::size_t i = 0; i < to._childs.size(); ++i) {
        if (i >= from._childs.size()) {
          to.SetDirtyHierarchy();
          throw Lumora::ArgumentOutOfRangeException("index", "The pose template has fewer children");
        }
        Run(*to._childs[i], *from._childs[i]);
      }
    }
  };
  try {
    Copier::Run(*this, pose);
  } catch (...) {
    // Nodes copied before the throw already hold new local poses, so their cached world poses have
    // to be worked out again.
    SetDirtyHierarchy();
    throw;
  }
  SetDirtyHierarchy();
}

// The nearest hit over the shapes of the subtree; on equal distances the node earlier in pre-order.
template <class Query>
bool Transform::CastHierarchy(const Query& query, HitResult& hit) {
  HitResult best = HitResult::None();
  float bestDistance = std::numeric_limits<float>::max();
  // Kept apart from best because a shape's cast resets its output to None first, and a later miss
  // would wipe the nearest hit.
  HitResult scratch;
  ChildEnumerator e = Descendants(true);
  while (e.MoveNext()) {
    const SimpleCast::Collider* shape = e.Current()->Collider();
    bool found = false;
    if constexpr (std::is_same_v<Query, Ray>) {
      found = shape != nullptr && shape->Raycast(query, scratch);
    } else {
      found = shape != nullptr && shape->Linecast(query, scratch);
    }
    if (found && scratch.Distance < bestDistance) {
      best = scratch;
      bestDistance = scratch.Distance;
    }
  }
  // best is still None when no shape was met, so a miss clears the caller's old hit.
  hit = best;
  return !best.IsNone();
}

bool Transform::RaycastHierarchy(const Ray& ray, HitResult& hit) {
  return CastHierarchy(ray, hit);
}

bool Transform::LinecastHierarchy(const Segment& segment, HitResult& hit) {
  return CastHierarchy(segment, hit);
}

std::string Transform::ToString() {
  std::string text = _name + ": pos " + Format(Position()) + ", rot " + Format(EulerDegrees(Rotation()));
  if (_collider != nullptr) text += "+" + _collider->ToString();
  return text;
}

}  // namespace Korvane::Battle::SimpleCast
