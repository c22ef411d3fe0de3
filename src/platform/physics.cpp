// Physics queries, trigger step and character controller of the engine stand-in; see physics.h.
#include "platform/physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "platform/clock.h"
#include "platform/game_object.h"

namespace Platform {

namespace {

// [SECTION] Cast index
//
// A bounding-volume tree over the colliders' world bounds, so a cast visits the colliders near its ray,
// nearest first, instead of every collider. Transforms and shapes are plain fields that anything may
// change, so each cast first compares every indexed collider's transform chain and shape against what the
// tree was built from (a few float compares, far cheaper than a ray test); a collider that changed leaves
// the tree and is tested directly until the next rebuild. Equal distances keep registration order, as a
// walk over the list would.
class CastIndex {
 public:
  void MarkDirty() { _dirty = true; }

  // Calls visit(collider, order) for every collider whose bounds, grown by inflate, the ray meets within
  // limit(); limit may shrink during the walk (a full buffer of nearer hits), and farther parts are skipped.
  template <class Visit, class Limit>
  void Walk(const std::vector<ShapeCollider*>& colliders, const glm::vec3& origin, const glm::vec3& direction,
            float inflate, Visit&& visit, Limit&& limit) {
    Refresh(colliders);
    for (std::uint32_t e : _loose) visit(*_entries[e].collider, _entries[e].order, nullptr);
    if (_nodes.empty()) return;
    glm::vec3 inverse;
    for (int i = 0; i < 3; ++i) inverse[i] = std::abs(direction[i]) > 1e-12f ? 1.0f / direction[i] : 0.0f;
    struct Pending {
      std::uint32_t node;
      float entry;
    };
    // 64: the tree is split at medians, so its depth stays near log2(colliders / LeafSize) + 1.
    std::array<Pending, 64> stack;
    int depth = 0;
    float entry = 0;
    if (!EntersBox(_nodes[0], origin, inverse, inflate, entry)) return;
    stack[depth++] = {0, entry};
    while (depth > 0) {
      const Pending pending = stack[--depth];
      if (pending.entry > limit()) continue;
      const Node& node = _nodes[pending.node];
      if (node.count > 0) {
        for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
          const Entry& e = _entries[_order[i]];
          if (!e.loose) visit(*e.collider, e.order, &e.pose);
        }
        continue;
      }
      float nearEntry = 0, farEntry = 0;
      std::uint32_t nearChild = node.first, farChild = node.first + 1;
      const bool hitNear = EntersBox(_nodes[nearChild], origin, inverse, inflate, nearEntry);
      const bool hitFar = EntersBox(_nodes[farChild], origin, inverse, inflate, farEntry);
      if (hitNear && hitFar && farEntry < nearEntry) {
        std::swap(nearChild, farChild);
        std::swap(nearEntry, farEntry);
      }
      // The farther child goes under the nearer, so the nearer is walked first.
      if (hitFar && depth < static_cast<int>(stack.size())) stack[depth++] = {farChild, farEntry};
      if (hitNear && depth < static_cast<int>(stack.size())) stack[depth++] = {nearChild, nearEntry};
      if ((hitNear || hitFar) && depth == static_cast<int>(stack.size())) {
        // Deeper than any median split makes: fall back to testing every collider once.
        for (const Entry& e : _entries) visit(*e.collider, e.order, e.loose ? nullptr : &e.pose);
        return;
      }
    }
  }

  // Calls visit(collider, order) for every collider whose bounds may meet the box: the tree's entries whose
  // bounds do, and every loose one (the caller tests those). A collider may come twice on the fallback.
  template <class Visit>
  void Overlap(const std::vector<ShapeCollider*>& colliders, const glm::vec3& min, const glm::vec3& max,
               Visit&& visit) {
    Refresh(colliders);
    for (std::uint32_t e : _loose) visit(*_entries[e].collider, _entries[e].order);
    if (_nodes.empty()) return;
    std::array<std::uint32_t, 64> stack;
    int depth = 0;
    stack[depth++] = 0;
    while (depth > 0) {
      const Node& node = _nodes[stack[--depth]];
      if (glm::any(glm::lessThan(max, node.min)) || glm::any(glm::lessThan(node.max, min))) continue;
      if (node.count > 0) {
        for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
          const Entry& e = _entries[_order[i]];
          if (!e.loose) visit(*e.collider, e.order);
        }
        continue;
      }
      if (depth + 2 > static_cast<int>(stack.size())) {
        WalkAll(visit);  // deeper than any median split makes
        return;
      }
      stack[depth++] = node.first;
      stack[depth++] = node.first + 1;
    }
  }

  // Off: the transforms are compared at most once a frame (see Physics::SetAutoSyncTransforms).
  void SetAutoSync(bool on) {
    _autoSync = on;
    _syncedFrame = -1;
  }
  bool AutoSync() const { return _autoSync; }
  void ForceSync() { _syncedFrame = -1; }

  // A collider's world centre and rotation as the tree saw them; valid while its entry is not loose.
  struct Pose {
    glm::vec3 center{0.0f};
    glm::quat rotation{1, 0, 0, 0};
  };

 private:
  static constexpr std::uint32_t LeafSize = 4;
  static constexpr std::uint32_t PrefetchAhead = 8;
  enum class EShape : std::uint8_t { Box, Sphere, Capsule, Other };
  struct Link {  // one transform of a collider's chain as the tree saw it
    const Transform* transform;
    const Transform* parent;
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
  };
  struct Entry {
    ShapeCollider* collider = nullptr;
    std::uint32_t order = 0;  // place in the registration list
    EShape shape = EShape::Other;
    glm::vec3 center{0.0f};
    glm::vec4 extent{0.0f};  // size (box) or radius and height
    glm::vec3 min{0.0f}, max{0.0f};
    std::uint32_t firstLink = 0, linkCount = 0;
    Pose pose;
    bool loose = false;  // changed since the build: tested directly
  };
  struct Node {
    glm::vec3 min, max;
    std::uint32_t first = 0;  // leaf: first of _order; inner: the two children first, first + 1
    std::uint32_t count = 0;  // 0: inner node
  };

  template <class Visit>
  void WalkAll(Visit&& visit) {
    for (const Entry& e : _entries) visit(*e.collider, e.order);
  }

  static EShape ShapeOf(const ShapeCollider& c, glm::vec4& extent) {
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
      extent = glm::vec4(box->size, 0);
      return EShape::Box;
    }
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
      extent = glm::vec4(sphere->radius, 0, 0, 0);
      return EShape::Sphere;
    }
    if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
      extent = glm::vec4(capsule->radius, capsule->height, 0, 0);
      return EShape::Capsule;
    }
    return EShape::Other;
  }

  static glm::vec4 ExtentOf(const ShapeCollider& c, EShape shape) {
    switch (shape) {
      case EShape::Box:
        return glm::vec4(static_cast<const BoxCollider&>(c).size, 0);
      case EShape::Sphere:
        return glm::vec4(static_cast<const SphereCollider&>(c).radius, 0, 0, 0);
      case EShape::Capsule:
        return glm::vec4(static_cast<const CapsuleCollider&>(c).radius,
                         static_cast<const CapsuleCollider&>(c).height, 0, 0);
      case EShape::Other:
        break;
    }
    return glm::vec4(0);
  }

  bool Unchanged(const Entry& e) const {
    if (e.shape == EShape::Other || e.collider->center != e.center ||
        ExtentOf(*e.collider, e.shape) != e.extent)
      return false;
    for (std::uint32_t i = e.firstLink; i < e.firstLink + e.linkCount; ++i) {
      const Link& link = _links[i];
      const Transform& t = *link.transform;
      if (t.parent() != link.parent || t.localPosition != link.position || t.localRotation != link.rotation ||
          t.localScale != link.scale)
        return false;
    }
    return true;
  }

  void Refresh(const std::vector<ShapeCollider*>& colliders) {
    const std::int64_t frame = Clock::Default().FrameCount();
    if (_dirty || _loose.size() > std::max<std::size_t>(16, _entries.size() / 8)) {
      Build(colliders);
      _syncedFrame = frame;
      return;
    }
    if (!_autoSync && frame == _syncedFrame) return;
    _syncedFrame = frame;
    const auto count = static_cast<std::uint32_t>(_entries.size());
    for (std::uint32_t i = 0; i < count; ++i) {
      // The colliders and transforms lie scattered on the heap: fetch a few entries ahead.
      if (i + PrefetchAhead < count) {
        const Entry& ahead = _entries[i + PrefetchAhead];
        __builtin_prefetch(ahead.collider);
        __builtin_prefetch(_links[ahead.firstLink].transform);
      }
      Entry& e = _entries[i];
      if (e.loose || Unchanged(e)) continue;
      e.loose = true;
      _loose.push_back(i);
    }
  }

  void Build(const std::vector<ShapeCollider*>& colliders) {
    _dirty = false;
    _entries.clear();
    _links.clear();
    _loose.clear();
    _order.clear();
    _nodes.clear();
    for (std::uint32_t i = 0; i < colliders.size(); ++i) {
      ShapeCollider* c = colliders[i];
      Entry e;
      e.collider = c;
      e.order = i;
      e.shape = ShapeOf(*c, e.extent);
      e.center = c->center;
      e.firstLink = static_cast<std::uint32_t>(_links.size());
      for (const Transform* t = c->transform(); t != nullptr; t = t->parent())
        _links.push_back({t, t->parent(), t->localPosition, t->localRotation, t->localScale});
      e.linkCount = static_cast<std::uint32_t>(_links.size()) - e.firstLink;
      c->Bounds(0, e.min, e.max);
      e.pose = {c->WorldCenter(), c->transform()->rotation()};
      // Bounds that are not finite cannot be placed in the tree.
      e.loose = e.shape == EShape::Other ||
                !std::isfinite(e.min.x + e.min.y + e.min.z + e.max.x + e.max.y + e.max.z);
      if (e.loose) {
        _loose.push_back(i);
      } else {
        _order.push_back(i);
      }
      _entries.push_back(e);
    }
    if (_order.empty()) return;
    _nodes.reserve(2 * (_order.size() / LeafSize + 1));
    _nodes.push_back({});
    Split(0, 0, static_cast<std::uint32_t>(_order.size()));
  }

  void Split(std::uint32_t nodeIndex, std::uint32_t first, std::uint32_t count) {
    glm::vec3 min(std::numeric_limits<float>::max()), max(-std::numeric_limits<float>::max());
    glm::vec3 centreMin = min, centreMax = max;
    for (std::uint32_t i = first; i < first + count; ++i) {
      const Entry& e = _entries[_order[i]];
      min = glm::min(min, e.min);
      max = glm::max(max, e.max);
      const glm::vec3 centre = (e.min + e.max) * 0.5f;
      centreMin = glm::min(centreMin, centre);
      centreMax = glm::max(centreMax, centre);
    }
    _nodes[nodeIndex].min = min;
    _nodes[nodeIndex].max = max;
    if (count <= LeafSize) {
      _nodes[nodeIndex].first = first;
      _nodes[nodeIndex].count = count;
      return;
    }
    const glm::vec3 spread = centreMax - centreMin;
    const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
    const std::uint32_t half = count / 2;
    std::nth_element(_order.begin() + first, _order.begin() + first + half, _order.begin() + first + count,
                     [this, axis](std::uint32_t a, std::uint32_t b) {
                       return _entries[a].min[axis] + _entries[a].max[axis] <
                              _entries[b].min[axis] + _entries[b].max[axis];
                     });
    const auto children = static_cast<std::uint32_t>(_nodes.size());
    _nodes.push_back({});
    _nodes.push_back({});
    _nodes[nodeIndex].first = children;
    _nodes[nodeIndex].count = 0;
    Split(children, first, half);
    Split(children + 1, first + half, count - half);
  }

  // Slab test of the ray against a node's box grown by inflate; entry is where the ray enters (0 inside).
  static bool EntersBox(const Node& node, const glm::vec3& o, const glm::vec3& inverse, float inflate,
                        float& entry) {
    float tMin = 0, tMax = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
      const float lo = node.min[i] - inflate, hi = node.max[i] + inflate;
      if (inverse[i] == 0.0f) {  // parallel to this slab
        if (o[i] < lo || o[i] > hi) return false;
        continue;
      }
      float t1 = (lo - o[i]) * inverse[i], t2 = (hi - o[i]) * inverse[i];
      if (t1 > t2) std::swap(t1, t2);
      tMin = std::max(tMin, t1);
      tMax = std::min(tMax, t2);
      if (tMin > tMax) return false;
    }
    entry = tMin;
    return true;
  }

  bool _dirty = true;
  bool _autoSync = true;
  std::int64_t _syncedFrame = -1;  // frame of the last comparison of the transforms
  std::vector<Entry> _entries;
  std::vector<Link> _links;
  std::vector<std::uint32_t> _loose;  // entries tested directly
  std::vector<std::uint32_t> _order;  // entries of the tree, grouped by leaf
  std::vector<Node> _nodes;
};

struct State {
  std::vector<ShapeCollider*> colliders;
  CastIndex index;
  std::vector<std::pair<int, int>> overlapping;  // (trigger id, other id) touching at the last step, sorted
  // Scratch of each step, kept so that a step allocates nothing once warm.
  std::vector<std::pair<std::uint32_t, ShapeCollider*>> candidates;  // (registration order, collider)
  std::vector<std::pair<int, int>> touching;
  std::vector<std::pair<ObjectRef<ShapeCollider>, ObjectRef<ShapeCollider>>> entered, stayed;
  std::vector<std::pair<std::uint64_t, std::function<void()>>> hooks;
  std::uint64_t nextHook = 1;
};

State& Shared() {
  // Never destroyed: colliders of the main scene manager may go after static destruction began.
  static auto* state = new State();
  return *state;
}

glm::vec3 FromList(const std::vector<float>& v, glm::vec3 fallback) {
  return v.size() == 3 ? glm::vec3(v[0], v[1], v[2]) : fallback;
}

bool OnLayer(const ShapeCollider& c, std::int32_t mask) {
  return (static_cast<std::uint32_t>(mask) >> c.gameObject()->layer() & 1u) != 0;
}

// Ray against a sphere; the normal points out of the sphere.
bool RaySphere(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c, float r, float& t, glm::vec3& n) {
  const glm::vec3 m = o - c;
  const float b = glm::dot(m, d);
  const float cc = glm::dot(m, m) - r * r;
  if (cc > 0 && b > 0) return false;
  const float disc = b * b - cc;
  if (disc < 0) return false;
  t = std::max(0.0f, -b - std::sqrt(disc));
  n = glm::normalize(o + d * t - c);
  if (!std::isfinite(n.x)) n = -d;
  return true;
}

}  // namespace

// [SECTION] Colliders

glm::vec3 ShapeCollider::WorldCenter() const {
  return transform()->position() + transform()->rotation() * center;
}

void ShapeCollider::Awake() {
  center = FromList(_center, center);
}

void ShapeCollider::OnEnable() {
  Physics::Register(*this);
}

void ShapeCollider::OnDisable() {
  Physics::Unregister(*this);
}

void BoxCollider::Awake() {
  ShapeCollider::Awake();
  size = FromList(_size, size);
}

bool ShapeCollider::IntersectRayAt(const glm::vec3&, const glm::quat&, const glm::vec3& origin,
                                   const glm::vec3& direction, float inflate, float& distance,
                                   glm::vec3& normal) const {
  return IntersectRay(origin, direction, inflate, distance, normal);
}

bool BoxCollider::IntersectRay(const glm::vec3& origin, const glm::vec3& direction, float inflate,
                               float& distance, glm::vec3& normal) const {
  return IntersectRayAt(WorldCenter(), transform()->rotation(), origin, direction, inflate, distance, normal);
}

bool BoxCollider::IntersectRayAt(const glm::vec3& worldCenter, const glm::quat& rot, const glm::vec3& origin,
                                 const glm::vec3& direction, float inflate, float& distance,
                                 glm::vec3& normal) const {
  const glm::quat inv = glm::inverse(rot);
  const glm::vec3 o = inv * (origin - worldCenter);
  const glm::vec3 d = inv * direction;
  const glm::vec3 half = size * 0.5f + glm::vec3(inflate);
  float tMin = 0, tMax = std::numeric_limits<float>::max();
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return false;
      continue;
    }
    float t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
    float s = -1;
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > tMin) {
      tMin = t1;
      axis = i;
      sign = s;
    }
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return false;
  }
  distance = tMin;
  glm::vec3 local(0.0f);
  if (axis >= 0) {
    local[axis] = sign;
  } else {
    local = -d;  // starts inside
  }
  normal = glm::normalize(rot * local);
  return true;
}

void BoxCollider::Bounds(float inflate, glm::vec3& min, glm::vec3& max) const {
  const glm::mat3 r = glm::mat3_cast(transform()->rotation());
  const glm::vec3 half = size * 0.5f;
  glm::vec3 extent(0.0f);
  for (int i = 0; i < 3; ++i) extent += glm::abs(r[i] * half[i]);
  const glm::vec3 c = WorldCenter();
  min = c - extent - glm::vec3(inflate);
  max = c + extent + glm::vec3(inflate);
}

bool SphereCollider::IntersectRay(const glm::vec3& origin, const glm::vec3& direction, float inflate,
                                  float& distance, glm::vec3& normal) const {
  return RaySphere(origin, direction, WorldCenter(), radius + inflate, distance, normal);
}

bool SphereCollider::IntersectRayAt(const glm::vec3& worldCenter, const glm::quat&, const glm::vec3& origin,
                                    const glm::vec3& direction, float inflate, float& distance,
                                    glm::vec3& normal) const {
  return RaySphere(origin, direction, worldCenter, radius + inflate, distance, normal);
}

void SphereCollider::Bounds(float inflate, glm::vec3& min, glm::vec3& max) const {
  const glm::vec3 c = WorldCenter();
  min = c - glm::vec3(radius + inflate);
  max = c + glm::vec3(radius + inflate);
}

bool CapsuleCollider::IntersectRay(const glm::vec3& origin, const glm::vec3& direction, float inflate,
                                   float& distance, glm::vec3& normal) const {
  return IntersectRayAt(WorldCenter(), transform()->rotation(), origin, direction, inflate, distance, normal);
}

bool CapsuleCollider::IntersectRayAt(const glm::vec3& worldCenter, const glm::quat& rot,
                                     const glm::vec3& origin, const glm::vec3& direction, float inflate,
                                     float& distance, glm::vec3& normal) const {
  const float r = radius + inflate;
  const float half = std::max(0.0f, height * 0.5f - radius);
  const glm::vec3 axis = rot * glm::vec3(0, 1, 0);
  const glm::vec3 c = worldCenter;
  const glm::vec3 a = c - axis * half, b = c + axis * half;
  bool found = false;
  float best = std::numeric_limits<float>::max();
  glm::vec3 bestNormal(0.0f);
  // Side: the ray against the infinite cylinder, kept where it lies between the caps.
  const glm::vec3 m = origin - a;
  const glm::vec3 dPerp = direction - axis * glm::dot(direction, axis);
  const glm::vec3 mPerp = m - axis * glm::dot(m, axis);
  const float qa = glm::dot(dPerp, dPerp), qb = 2 * glm::dot(mPerp, dPerp),
              qc = glm::dot(mPerp, mPerp) - r * r;
  if (qa > 1e-12f) {
    const float disc = qb * qb - 4 * qa * qc;
    if (disc >= 0 && (-qb + std::sqrt(disc)) >= 0) {  // the far side lies ahead: not behind the ray
      const float t = std::max(0.0f, (-qb - std::sqrt(disc)) / (2 * qa));
      const float along = glm::dot(m + direction * t, axis);
      if (along >= 0 && along <= 2 * half) {
        found = true;
        best = t;
        const glm::vec3 p = origin + direction * t;
        bestNormal = glm::normalize(p - (a + axis * along));
        if (!std::isfinite(bestNormal.x)) bestNormal = -direction;
      }
    }
  }
  for (const glm::vec3& end : {a, b}) {
    float t;
    glm::vec3 n;
    if (RaySphere(origin, direction, end, r, t, n) && t < best) {
      found = true;
      best = t;
      bestNormal = n;
    }
  }
  if (!found) return false;
  distance = best;
  normal = bestNormal;
  return true;
}

void CapsuleCollider::Bounds(float inflate, glm::vec3& min, glm::vec3& max) const {
  const float half = std::max(0.0f, height * 0.5f - radius);
  const glm::vec3 axis = transform()->rotation() * glm::vec3(0, 1, 0);
  const glm::vec3 c = WorldCenter();
  const glm::vec3 ext = glm::abs(axis * half) + glm::vec3(radius + inflate);
  min = c - ext;
  max = c + ext;
}

void BoxCollider::Describe(ClassBuilder<BoxCollider>& c) {
  c.Name("Platform.BoxCollider")
      .Field("isTrigger", static_cast<bool BoxCollider::*>(&Collider::isTrigger))
      .Field("enabled", static_cast<bool BoxCollider::*>(&Collider::enabled))
      .Field("center", static_cast<std::vector<float> BoxCollider::*>(&ShapeCollider::_center))
      .Field("size", &BoxCollider::_size);
}

void SphereCollider::Describe(ClassBuilder<SphereCollider>& c) {
  c.Name("Platform.SphereCollider")
      .Field("isTrigger", static_cast<bool SphereCollider::*>(&Collider::isTrigger))
      .Field("enabled", static_cast<bool SphereCollider::*>(&Collider::enabled))
      .Field("center", static_cast<std::vector<float> SphereCollider::*>(&ShapeCollider::_center))
      .Field("radius", &SphereCollider::radius);
}

void CapsuleCollider::Describe(ClassBuilder<CapsuleCollider>& c) {
  c.Name("Platform.CapsuleCollider")
      .Field("isTrigger", static_cast<bool CapsuleCollider::*>(&Collider::isTrigger))
      .Field("enabled", static_cast<bool CapsuleCollider::*>(&Collider::enabled))
      .Field("center", static_cast<std::vector<float> CapsuleCollider::*>(&ShapeCollider::_center))
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height);
}

// [SECTION] Queries

void Physics::Register(ShapeCollider& collider) {
  auto& list = Shared().colliders;
  if (std::find(list.begin(), list.end(), &collider) == list.end()) {
    list.push_back(&collider);
    Shared().index.MarkDirty();
  }
}

void Physics::Unregister(ShapeCollider& collider) {
  if (std::erase(Shared().colliders, &collider) > 0) Shared().index.MarkDirty();
}

std::span<ShapeCollider* const> Physics::Colliders() {
  return Shared().colliders;
}

void Physics::SetAutoSyncTransforms(bool on) {
  Shared().index.SetAutoSync(on);
}

bool Physics::AutoSyncTransforms() {
  return Shared().index.AutoSync();
}

void Physics::SyncTransforms() {
  Shared().index.ForceSync();
}

namespace {

// Keeps the nearest `results.size()` hits, sorted nearest first (equal distances in registration order).
int Cast(const glm::vec3& origin, const glm::vec3& direction, float inflate, std::span<RaycastHit> results,
         float maxDistance, std::int32_t layerMask) {
  if (results.empty()) return 0;
  const float length = glm::length(direction);
  if (!(length > 0) || !(maxDistance >= 0)) return 0;
  const glm::vec3 d = direction / length;
  // Registration order of each kept hit, for ties; grown once to the largest buffer asked for.
  static std::vector<std::uint32_t> orders;
  if (orders.size() < results.size()) orders.resize(results.size());
  const int capacity = static_cast<int>(results.size());
  int count = 0;
  const auto visit = [&](ShapeCollider& collider, std::uint32_t order, const CastIndex::Pose* pose) {
    if (!collider.enabled || collider.isTrigger || !OnLayer(collider, layerMask)) return;
    float t;
    glm::vec3 n;
    // The index's pose spares the walk up the collider's transforms.
    const bool hits = pose != nullptr
                          ? collider.IntersectRayAt(pose->center, pose->rotation, origin, d, inflate, t, n)
                          : collider.IntersectRay(origin, d, inflate, t, n);
    if (!hits || t > maxDistance) return;
    const auto before = [&](int i) {
      const float other = results[static_cast<std::size_t>(i)].distance;
      return other < t || (other == t && orders[static_cast<std::size_t>(i)] < order);
    };
    if (count == capacity && before(count - 1)) return;
    int at = count < capacity ? count++ : count - 1;
    while (at > 0 && !before(at - 1)) {
      results[static_cast<std::size_t>(at)] = results[static_cast<std::size_t>(at - 1)];
      orders[static_cast<std::size_t>(at)] = orders[static_cast<std::size_t>(at - 1)];
      --at;
    }
    RaycastHit& hit = results[static_cast<std::size_t>(at)];
    orders[static_cast<std::size_t>(at)] = order;
    hit.distance = t;
    hit.normal = n;
    hit.point = origin + d * t - n * inflate;
    hit.collider = &collider;
    hit.colliderInstanceID = collider.GetInstanceID();
  };
  const auto limit = [&] {
    return count == capacity ? results[static_cast<std::size_t>(count - 1)].distance : maxDistance;
  };
  State& state = Shared();
  state.index.Walk(state.colliders, origin, d, inflate, visit, limit);
  return count;
}

}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      std::int32_t layerMask) {
  return Cast(origin, direction, 0, std::span(&hit, 1), maxDistance, layerMask) == 1;
}

int Physics::RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction,
                             std::span<RaycastHit> results, float maxDistance, std::int32_t layerMask) {
  return Cast(origin, direction, 0, results, maxDistance, layerMask);
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, std::int32_t layerMask) {
  return Cast(origin, direction, std::max(0.0f, radius), std::span(&hit, 1), maxDistance, layerMask) == 1;
}

bool Physics::Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit,
                       std::int32_t layerMask) {
  const glm::vec3 d = end - start;
  const float length = glm::length(d);
  if (!(length > 0)) return false;
  return Raycast(start, d / length, hit, length, layerMask);
}

void Physics::Simulate() {
  State& state = Shared();
  state.touching.clear();
  state.entered.clear();
  state.stayed.clear();
  // Only the colliders near a trigger are tested (through the cast index), in registration order as a
  // walk over every collider would meet them.
  for (ShapeCollider* trigger : state.colliders) {
    if (!trigger->enabled || !trigger->isTrigger) continue;
    glm::vec3 tMin, tMax;
    trigger->Bounds(0, tMin, tMax);
    state.candidates.clear();
    state.index.Overlap(state.colliders, tMin, tMax, [&state](ShapeCollider& collider, std::uint32_t order) {
      state.candidates.emplace_back(order, &collider);
    });
    std::sort(state.candidates.begin(), state.candidates.end());
    state.candidates.erase(std::unique(state.candidates.begin(), state.candidates.end()),
                           state.candidates.end());
    for (const auto& [order, other] : state.candidates) {
      if (!other->enabled || other == trigger || other->gameObject() == trigger->gameObject()) continue;
      glm::vec3 oMin, oMax;
      other->Bounds(0, oMin, oMax);
      if (glm::any(glm::lessThan(tMax, oMin)) || glm::any(glm::lessThan(oMax, tMin))) continue;
      const auto key = std::make_pair(trigger->GetInstanceID(), other->GetInstanceID());
      state.touching.push_back(key);
      if (!std::binary_search(state.overlapping.begin(), state.overlapping.end(), key)) {
        state.entered.emplace_back(trigger, other);
      } else {
        state.stayed.emplace_back(trigger, other);
      }
    }
  }
  std::sort(state.touching.begin(), state.touching.end());
  state.overlapping.swap(state.touching);
  // By index: the handlers run game code, which may destroy colliders (the references then read null).
  for (std::size_t i = 0; i < state.entered.size(); ++i) {
    auto& [trigger, other] = state.entered[i];
    if (trigger.Get() != nullptr && other.Get() != nullptr)
      SendTriggerEnter(*trigger->gameObject(), *other.Get());
  }
  for (std::size_t i = 0; i < state.stayed.size(); ++i) {
    auto& [trigger, other] = state.stayed[i];
    if (trigger.Get() != nullptr && other.Get() != nullptr)
      SendTriggerStay(*trigger->gameObject(), *other.Get());
  }
  for (std::size_t i = 0; i < state.hooks.size(); ++i) state.hooks[i].second();
}

std::uint64_t Physics::AddStepHook(std::function<void()> hook) {
  const std::uint64_t handle = Shared().nextHook++;
  Shared().hooks.emplace_back(handle, std::move(hook));
  return handle;
}

void Physics::RemoveStepHook(std::uint64_t handle) {
  std::erase_if(Shared().hooks, [handle](const auto& h) { return h.first == handle; });
}

// [SECTION] Character controller

bool CharacterController::Move(const glm::vec3& motion) {
  Transform& t = *transform();
  glm::vec3 position = t.position();
  glm::vec3 remaining = motion;
  bool touched = false;
  _grounded = false;
  const float minNormalY = std::cos(glm::radians(slopeLimit));
  const glm::vec3 centre = center;
  const float half = std::max(0.0f, height * 0.5f - radius);
  for (int pass = 0; pass < 3; ++pass) {
    const float length = glm::length(remaining);
    if (!(length > 1e-6f)) break;
    const glm::vec3 d = remaining / length;
    // The capsule is swept as its two end spheres; the nearer contact wins.
    RaycastHit best;
    bool hit = false;
    for (float offset : {-half, half}) {
      RaycastHit h;
      const glm::vec3 from = position + centre + glm::vec3(0, offset, 0);
      if (Physics::SphereCast(from, radius, d, h, length + skinWidth, layerMask) &&
          h.collider->gameObject() != gameObject() && (!hit || h.distance < best.distance)) {
        best = h;
        hit = true;
      }
    }
    if (!hit) {
      position += remaining;
      break;
    }
    touched = true;
    const float travel = std::max(0.0f, best.distance - skinWidth);
    position += d * travel;
    if (best.normal.y >= minNormalY) _grounded = true;
    // A low obstacle ahead: step up onto it when it is no higher than stepOffset.
    const float bottom = position.y + centre.y - height * 0.5f;
    if (best.normal.y < minNormalY && best.point.y - bottom <= stepOffset && std::abs(d.y) < 0.5f) {
      RaycastHit above;
      const glm::vec3 raised = position + glm::vec3(0, stepOffset, 0);
      if (!Physics::SphereCast(raised + centre, radius, d, above, length - travel + skinWidth, layerMask)) {
        position = raised;
        remaining -= d * travel;
        continue;
      }
    }
    // Slide: keep the part of the rest of the motion along the surface.
    glm::vec3 rest = remaining - d * travel;
    rest -= best.normal * glm::dot(rest, best.normal);
    if (best.normal.y < minNormalY && rest.y > 0) rest.y = 0;  // too steep to climb
    remaining = rest;
  }
  t.SetPosition(position);
  return touched;
}

void CharacterController::Describe(ClassBuilder<CharacterController>& c) {
  c.Name("Platform.CharacterController")
      .Field("height", &CharacterController::height)
      .Field("radius", &CharacterController::radius)
      .Field("stepOffset", &CharacterController::stepOffset)
      .Field("slopeLimit", &CharacterController::slopeLimit);
}

}  // namespace Platform
