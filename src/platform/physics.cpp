// Physics queries, trigger step and character controller of the engine stand-in; see physics.h.
#include "platform/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "platform/game_object.h"

namespace Platform {

namespace {

struct State {
  std::vector<ShapeCollider*> colliders;
  std::set<std::pair<int, int>> overlapping;  // (trigger id, other id) touching at the last step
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

bool BoxCollider::IntersectRay(const glm::vec3& origin, const glm::vec3& direction, float inflate,
                               float& distance, glm::vec3& normal) const {
  const glm::quat rot = transform()->rotation();
  const glm::quat inv = glm::inverse(rot);
  const glm::vec3 o = inv * (origin - WorldCenter());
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

void SphereCollider::Bounds(float inflate, glm::vec3& min, glm::vec3& max) const {
  const glm::vec3 c = WorldCenter();
  min = c - glm::vec3(radius + inflate);
  max = c + glm::vec3(radius + inflate);
}

bool CapsuleCollider::IntersectRay(const glm::vec3& origin, const glm::vec3& direction, float inflate,
                                   float& distance, glm::vec3& normal) const {
  const float r = radius + inflate;
  const float half = std::max(0.0f, height * 0.5f - radius);
  const glm::quat rot = transform()->rotation();
  const glm::vec3 axis = rot * glm::vec3(0, 1, 0);
  const glm::vec3 c = WorldCenter();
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
      .Field("center", static_cast<std::vector<float> BoxCollider::*>(&ShapeCollider::_center))
      .Field("size", &BoxCollider::_size);
}

void SphereCollider::Describe(ClassBuilder<SphereCollider>& c) {
  c.Name("Platform.SphereCollider")
      .Field("isTrigger", static_cast<bool SphereCollider::*>(&Collider::isTrigger))
      .Field("center", static_cast<std::vector<float> SphereCollider::*>(&ShapeCollider::_center))
      .Field("radius", &SphereCollider::radius);
}

void CapsuleCollider::Describe(ClassBuilder<CapsuleCollider>& c) {
  c.Name("Platform.CapsuleCollider")
      .Field("isTrigger", static_cast<bool CapsuleCollider::*>(&Collider::isTrigger))
      .Field("center", static_cast<std::vector<float> CapsuleCollider::*>(&ShapeCollider::_center))
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height);
}

// [SECTION] Queries

void Physics::Register(ShapeCollider& collider) {
  auto& list = Shared().colliders;
  if (std::find(list.begin(), list.end(), &collider) == list.end()) list.push_back(&collider);
}

void Physics::Unregister(ShapeCollider& collider) {
  std::erase(Shared().colliders, &collider);
}

std::span<ShapeCollider* const> Physics::Colliders() {
  return Shared().colliders;
}

namespace {

// Keeps the nearest `results.size()` hits, sorted nearest first.
int Cast(const glm::vec3& origin, const glm::vec3& direction, float inflate, std::span<RaycastHit> results,
         float maxDistance, std::int32_t layerMask) {
  if (results.empty()) return 0;
  const float length = glm::length(direction);
  if (!(length > 0) || !(maxDistance >= 0)) return 0;
  const glm::vec3 d = direction / length;
  int count = 0;
  for (ShapeCollider* collider : Shared().colliders) {
    if (!collider->enabled || collider->isTrigger || !OnLayer(*collider, layerMask)) continue;
    float t;
    glm::vec3 n;
    if (!collider->IntersectRay(origin, d, inflate, t, n) || t > maxDistance) continue;
    if (count == static_cast<int>(results.size()) &&
        t >= results[static_cast<std::size_t>(count - 1)].distance)
      continue;
    int at = count < static_cast<int>(results.size()) ? count++ : count - 1;
    while (at > 0 && results[static_cast<std::size_t>(at - 1)].distance > t) {
      results[static_cast<std::size_t>(at)] = results[static_cast<std::size_t>(at - 1)];
      --at;
    }
    RaycastHit& hit = results[static_cast<std::size_t>(at)];
    hit.distance = t;
    hit.normal = n;
    hit.point = origin + d * t - n * inflate;
    hit.collider = collider;
    hit.colliderInstanceID = collider->GetInstanceID();
  }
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
  std::set<std::pair<int, int>> now;
  std::vector<std::pair<ObjectRef<ShapeCollider>, ObjectRef<ShapeCollider>>> entered;
  for (ShapeCollider* trigger : state.colliders) {
    if (!trigger->enabled || !trigger->isTrigger) continue;
    glm::vec3 tMin, tMax;
    trigger->Bounds(0, tMin, tMax);
    for (ShapeCollider* other : state.colliders) {
      if (!other->enabled || other == trigger || other->gameObject() == trigger->gameObject()) continue;
      glm::vec3 oMin, oMax;
      other->Bounds(0, oMin, oMax);
      if (glm::any(glm::lessThan(tMax, oMin)) || glm::any(glm::lessThan(oMax, tMin))) continue;
      const auto key = std::make_pair(trigger->GetInstanceID(), other->GetInstanceID());
      now.insert(key);
      if (!state.overlapping.contains(key)) entered.emplace_back(trigger, other);
    }
  }
  state.overlapping = std::move(now);
  for (auto& [trigger, other] : entered) {
    if (trigger.Get() != nullptr && other.Get() != nullptr)
      SendTriggerEnter(*trigger->gameObject(), *other.Get());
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
