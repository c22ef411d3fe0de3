// Game objects and transforms of the scene stand-in: names, layers, active flags, parents and children,
// components. Objects are owned by their scene (SceneManager); parents and children only point at each
// other. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/component.h"

namespace Platform {

class Scene;

// Position, rotation and scale relative to the parent, and the place in the hierarchy.
class Transform final : public Component {
 public:
  Transform() = default;

  Transform* parent() const { return _parent; }
  // Keeps the local values (the engine's SetParent with worldPositionStays false). nullptr makes a root.
  // Parenting under oneself or a descendant is refused with std::invalid_argument.
  void SetParent(Transform* parent);
  // worldPositionStays: keeps the world position, rotation and (approximately) scale.
  void SetParent(Transform* parent, bool worldPositionStays);
  // Place among the parent's children (roots: 0). Set clamps to [0, count - 1].
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Makes every child a root, keeping its world placement.
  void DetachChildren();
  Transform* root();
  int childCount() const { return static_cast<int>(_children.size()); }
  Transform* GetChild(int index) const;  // std::out_of_range outside [0, childCount)
  const std::vector<Transform*>& Children() const { return _children; }
  bool IsChildOf(const Transform& ancestor) const;  // itself counts

  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};

  glm::mat4 localToWorldMatrix() const;
  glm::vec3 position() const;  // world space
  glm::quat rotation() const;  // world space
  void SetPosition(const glm::vec3& world);
  void SetRotation(const glm::quat& world);

  std::unique_ptr<Component> Clone() const override;

 private:
  friend class GameObject;
  friend class SceneManager;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
};

class GameObject final : public EngineObject {
 public:
  static constexpr int LayerCount = 32;

  // Creates an active object in the scene (default: the active scene of SceneManager::Main()).
  static GameObject* Create(std::string name = "New Game Object", Scene* scene = nullptr);

  explicit GameObject(std::string name);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;

  int layer() const { return _layer; }
  void SetLayer(int layer);  // 0 to 31, else std::out_of_range

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const;
  // Runs Awake/OnEnable or OnDisable on the components that become active or inactive.
  void SetActive(bool value);

  Transform& transform() const { return *_transform; }
  Scene* scene() const { return _scene; }

  // Adds a component; it wakes at once when the object is active in the hierarchy.
  template <class T>
  T* AddComponent() {
    static_assert(std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform>);
    return static_cast<T*>(AddComponent(std::make_unique<T>()));
  }
  Component* AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components) {
      if (c->IsDestroyRequested()) continue;
      if (auto* typed = ComponentAs<T>(c.get())) return typed;
    }
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : _components) {
      if (c->IsDestroyRequested()) continue;
      if (auto* typed = ComponentAs<T>(c.get())) out.push_back(typed);
    }
  }
  // The component as a T, or nullptr. The exact class and the transform every object starts with are
  // told by the type record alone; the rest takes the cached type test.
  template <class T>
  static T* ComponentAs(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) {
      const std::type_info* type = &typeid(*c);
      if (type == &typeid(T)) return static_cast<T*>(c);
      if constexpr (!std::is_base_of_v<T, Transform>) {
        if (type == &typeid(Transform)) return nullptr;  // final: no T derives from it
      }
    }
    return ObjectCast<T>(c);
  }
  // This object first, then the descendants depth first; inactive ones only when asked.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(*this, includeInactive, out);
    return out;
  }
  // This object, then its parents.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = _transform; t != nullptr; t = t->parent()) {
      if (auto* found = t->gameObject()->GetComponent<T>()) return found;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

 private:
  friend class SceneManager;
  friend class Scene;
  friend class Transform;

  template <class T>
  static void CollectInChildren(const GameObject& object, bool includeInactive, std::vector<T*>& out) {
    if (!includeInactive && !object.activeInHierarchy()) return;
    object.GetComponents(out);
    for (Transform* child : object._transform->Children())
      CollectInChildren(*child->gameObject(), includeInactive, out);
  }

  std::vector<std::unique_ptr<Component>> _components;  // [0] is the transform
  Transform* _transform = nullptr;
  Scene* _scene = nullptr;
  int _layer = 0;
  bool _activeSelf = true;
  // activeInHierarchy as of Detail::HierarchyEpoch == _activeEpoch: binders and walks ask it often, and
  // the answer stands until an active flag, a parent or a scene changes.
  mutable bool _activeCached = false;
  mutable std::uint64_t _activeEpoch = ~std::uint64_t{0};
};

// Copies a template (a prefab or a live object) with its descendants and components; the copy is named
// "<name>(Clone)", placed under parent (or as a root of the active scene) and woken when active.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
// Destroys at the end of the frame (the object and its descendants, or one component). Null is ignored.
void Destroy(EngineObject* object);
// Destroys at once; for shutdown and tests.
void DestroyImmediate(EngineObject* object);
// Moves a root object into the scene that survives single-mode scene loads.
void DontDestroyOnLoad(GameObject& object);

}  // namespace Platform
