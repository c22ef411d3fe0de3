// The battle's own hit-test shapes: pose hierarchies of nodes with lazily cached world poses, each node
// optionally carrying one sphere, oriented box or capsule, loaded from the hitbox JSON format and tested
// with rays and segments. Engine-free plain objects; the battle's main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "framework/enumerable_wrapper.h"
#include "platform/huge_page_arena.h"

namespace Korvane::Battle::SimpleCast {

class Transform;
class Collider;

// [SECTION] Rays, segments, hits

struct Ray {
  glm::vec3 Origin{0};
  glm::vec3 Direction{0, 0, 1};  // unit

  Ray() = default;
  // The direction is normalised; a zero direction stays zero and hits nothing.
  Ray(glm::vec3 origin, glm::vec3 direction);
};

struct Segment {
  glm::vec3 P0{0}, P1{0};
  glm::vec3 Center{0};
  glm::vec3 Direction{0};  // unit, P0 towards P1; zero for a zero-length segment
  float HalfLength = 0;

  Segment() = default;
  Segment(glm::vec3 p0, glm::vec3 p1);
  float Length() const { return HalfLength * 2; }
  // A zero-length segment has no direction and hits nothing.
  bool IsEmpty() const { return HalfLength <= 0; }
};

struct HitResult {
  glm::vec3 HitPoint{0};
  float Distance = 0;  // metres from the start of the ray or segment
  glm::vec3 Normal{0};
  const SimpleCast::Collider* Collider = nullptr;  // borrowed from its node

  HitResult() = default;
  // Lumora::ArgumentNullException naming "collider" without a shape.
  HitResult(glm::vec3 point, float distance, glm::vec3 normal, const SimpleCast::Collider* collider);
  static HitResult None() { return HitResult(); }
  bool IsNone() const { return Collider == nullptr; }
};

// [SECTION] Shapes

// Pooled: a host holds a few shapes per pawn and tests them on every shot.
class Collider : public Platform::HugePagePooled {
 public:
  virtual ~Collider() = default;
  Collider(const Collider&) = delete;
  Collider& operator=(const Collider&) = delete;

  Transform& Parent() const { return *_parent; }
  virtual std::string ToString() const = 0;
  virtual bool Raycast(const Ray& ray, HitResult& hit) const = 0;
  virtual bool Linecast(const Segment& segment, HitResult& hit) const = 0;
  // Shapes are owned by their node: the new shape replaces the node's earlier one.
  // Lumora::ArgumentNullException naming "parent" for a null node.
  template <class T, class... Args>
  static T& Create(Transform* parent, Args... args);

 protected:
  explicit Collider(Transform& parent) : _parent(&parent) {}
  [[noreturn]] static void ThrowNullParent();
  // Unit normal from the shape's centre through the point (the ray's reverse when they coincide).
  static glm::vec3 CentreNormal(glm::vec3 point, glm::vec3 centre, glm::vec3 direction);

 private:
  Transform* _parent;
};

class SphereCollider final : public Collider {
 public:
  float Radius = 0;  // metres

  explicit SphereCollider(Transform& parent, float radius) : Collider(parent), Radius(radius) {}
  std::string ToString() const override;  // "Sphere at {0}, radius {1}"
  bool Raycast(const Ray& ray, HitResult& hit) const override;
  bool Linecast(const Segment& segment, HitResult& hit) const override;
};

class BoxCollider final : public Collider {
 public:
  // Takes the full edge lengths.
  BoxCollider(Transform& parent, glm::vec3 size) : Collider(parent), _extents(size * 0.5f) {}
  glm::vec3 Size() const { return _extents * 2.0f; }
  glm::vec3 Extents() const { return _extents; }
  std::string ToString() const override;  // "Box at {0}, size {1}"
  bool Raycast(const Ray& ray, HitResult& hit) const override;
  bool Linecast(const Segment& segment, HitResult& hit) const override;

 private:
  bool Clip(glm::vec3 origin, glm::vec3 delta, float tMax, float& t) const;
  glm::vec3 _extents;  // half edge lengths
};

// Upright along its node's local y; Height is the total length with both caps.
class CapsuleCollider final : public Collider {
 public:
  float Height = 0, Radius = 0;

  CapsuleCollider(Transform& parent, float radius, float height)
      : Collider(parent), Height(height), Radius(radius) {}
  std::string ToString() const override;  // "Capsule at {0}, height {1}, radius {2}"
  bool Raycast(const Ray& ray, HitResult& hit) const override;
  bool Linecast(const Segment& segment, HitResult& hit) const override;
  // Parameter of the first intersection of the unit ray (ro, rd) with the capsule between the cap centres
  // pa and pb of radius ra, or -1. A negative value also means the origin lies inside.
  static float capIntersect(glm::vec3 ro, glm::vec3 rd, glm::vec3 pa, glm::vec3 pb, float ra);

 private:
  void Ends(glm::vec3& a, glm::vec3& b) const;
};

// [SECTION] Nodes

using NodeFilter = bool (*)(const Transform& node);

// Yields the node (optionally), then its parent and so on up to the root.
struct ParentEnumerator {
  bool _includeSelf = false;
  Transform* _root = nullptr;  // the next node to look at
  NodeFilter _filter = nullptr;
  Transform* _current = nullptr;
  bool _started = false;

  bool MoveNext();
  Transform* Current() const { return _current; }
};

// Depth-first pre-order without allocating: one child index per level in a fixed buffer.
struct ChildEnumerator {
  static constexpr int MaxLevels = 30;  // the root is level 1: at most 29 levels below the buffer's end

  Transform* _root = nullptr;
  bool _includeSelf = false;
  std::int32_t _level = 0;
  std::array<std::uint8_t, MaxLevels> _state{};
  NodeFilter _filter = nullptr;
  Transform* _current = nullptr;
  bool _started = false;

  bool MoveNext();
  Transform* Current() const { return _current; }
};

// Pooled: a host's pawns hold a hierarchy each, moved and validated every frame, so its nodes sit side
// by side in huge pages.
class Transform : public Platform::HugePagePooled {
 public:
  // Limits of the index buffer of ChildEnumerator, enforced when loading and re-parenting.
  static constexpr int MaxDepth = ChildEnumerator::MaxLevels - 1;  // levels, the root included
  static constexpr int MaxChildren = 255;

  // No parent, zero position, identity rotation, a generated name "t{n}".
  Transform();
  // A root with the given local pose; a null name generates one.
  Transform(glm::vec3 localPosition, glm::quat localRotation, const std::string* name);
  // Parses the text and loads it (the JSON library's error on bad text).
  explicit Transform(std::string_view json);
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  std::int32_t Tag = 0;  // body-part code of the node's shape
  const SimpleCast::Collider* Collider() const { return _collider.get(); }

  Transform* Parent() const { return _parent; }
  // A parent owns its children, so nodes are made inside a tree: CreateChild appends a new child, and
  // SetParent moves a child (with its subtree) to the end of another node's children. A root cannot be
  // given a parent nor a child made a root (Lumora::InvalidOperationException), nor can a node take a
  // 256th child or a parent inside its own subtree.
  Transform& CreateChild(glm::vec3 localPosition, glm::quat localRotation, const std::string* name);
  void SetParent(Transform* parent);
  std::size_t ChildCount() const { return _childs.size(); }
  Transform* Child(std::size_t index) const { return _childs[index].get(); }

  glm::vec3 LocalPosition() const { return _localPosition; }
  void SetLocalPosition(glm::vec3 value);
  glm::quat LocalRotation() const { return _localRotation; }
  void SetLocalRotation(glm::quat value);
  glm::vec3 Position();
  void SetPosition(glm::vec3 value);
  glm::quat Rotation();
  void SetRotation(glm::quat value);

  using Upward = Lumora::Utils::Runtime::EnumerableWrapper<Transform*, ParentEnumerator>;
  using Downward = Lumora::Utils::Runtime::EnumerableWrapper<Transform*, ChildEnumerator>;
  Upward& EnumerateUpward(bool includeSelf, NodeFilter filter = nullptr);
  Downward& EnumerateDownward(bool includeSelf, NodeFilter filter = nullptr);
  ChildEnumerator Descendants(bool includeSelf, NodeFilter filter = nullptr);

  // Replace this node's content and children. Errors: the JSON library's for missing keys or bad numbers
  // (the node is left partly loaded); Lumora::FormatException for more than 29 levels or 255 children.
  void LoadHierarchy(std::string_view json);
  void LoadHierarchy(const nlohmann::json& node);
  // Local poses from a template of the same shape; Lumora::ArgumentOutOfRangeException when the template
  // has fewer children somewhere (after copying the nodes before it).
  void CopyPose(const Transform& pose);

  bool RaycastHierarchy(const Ray& ray, HitResult& hit);
  bool LinecastHierarchy(const Segment& segment, HitResult& hit);

  void SetDirtyHierarchy();
  void ValidateHierarchy();
  // "{0}: pos {1}, rot {2}+{3}" with a shape, "{0}: pos {1}, rot {2}" without.
  std::string ToString();

  // Installs the shape (used by Collider::Create).
  template <class T>
  T& AttachCollider(std::unique_ptr<T> shape) {
    T& ref = *shape;
    _collider = std::move(shape);
    return ref;
  }

  struct Internal {
    static std::int32_t NameGenerator() { return _nameGenerator; }
    static void SetNameGenerator(std::int32_t value) { _nameGenerator = value; }
  };

 private:
  void Load(const nlohmann::json& node, int depth);
  template <class Query>
  bool CastHierarchy(const Query& query, HitResult& hit);
  void Append(std::unique_ptr<Transform> child);
  void EnsureValid();
  static std::string NextName();

  // The pose and the links first: moving and validating read them, the name only for text.
  Transform* _parent = nullptr;
  glm::vec3 _localPosition{0};
  glm::quat _localRotation{1, 0, 0, 0};
  bool _isDirty = true;
  glm::vec3 _worldPosition{0};
  glm::quat _worldRotation{1, 0, 0, 0};
  std::vector<std::unique_ptr<Transform>, Platform::HugePagePoolAllocator<std::unique_ptr<Transform>>>
      _childs;
  std::unique_ptr<SimpleCast::Collider> _collider;
  std::string _name;
  static inline std::int32_t _nameGenerator = 0;
};

template <class T, class... Args>
T& Collider::Create(Transform* parent, Args... args) {
  if (parent == nullptr) ThrowNullParent();
  return parent->AttachCollider(std::make_unique<T>(*parent, args...));
}

}  // namespace Korvane::Battle::SimpleCast
