// Engine objects and components of the scene stand-in: instance ids with an alive registry, "is alive"
// handles, the component base with the engine lifecycle hooks, and the catalogue through which scenes
// and prefabs create components by full type name. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "platform/type_catalogue.h"

namespace Platform {

class GameObject;
class Transform;
class Collider;
struct Collision;

// [SECTION] EngineObject

// Base of every scene thing (game objects, components, assets). Each gets a process-unique instance id;
// the registry maps live ids to objects so handles can tell whether their object still exists.
class EngineObject : public Object {
 public:
  EngineObject();
  // A copy is a new object: new id, not destroyed.
  EngineObject(const EngineObject& other);
  EngineObject& operator=(const EngineObject&) { return *this; }  // identity is never copied
  ~EngineObject() override;

  int GetInstanceID() const { return _instanceId; }
  // True once Destroy was asked for; the object itself goes at the end of the frame. Such an object counts
  // as missing for IsAlive and for handles.
  bool IsDestroyRequested() const { return _destroyRequested; }

  // The live object with that id (destroy requested or not), or nullptr.
  static EngineObject* FindObjectFromInstanceID(int instanceId);
  // Live objects in the registry (tests use it to check that nothing leaked).
  static std::size_t LiveCount();

 protected:
  friend class SceneManager;
  bool _destroyRequested = false;
  // Its destroy hooks have run and it has left its scene; the memory goes once no frame step or hook of
  // the scene manager is running, so loops and hooks that still point at it stay safe.
  bool _destroyed = false;

 private:
  int _instanceId;
};

// Whether the object exists and no destroy was asked for. The pointer must not dangle: hold an ObjectRef
// across frames.
inline bool IsAlive(const EngineObject* object) {
  return object != nullptr && !object->IsDestroyRequested();
}

// A handle that survives its object: Get() answers nullptr once the object was destroyed.
template <class T>
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(const T* object)
      : _id(object != nullptr ? object->GetInstanceID() : 0) {}  // NOLINT: like a pointer

  T* Get() const {
    if (_id == 0) return nullptr;
    EngineObject* found = EngineObject::FindObjectFromInstanceID(_id);
    if (found == nullptr || found->IsDestroyRequested()) return nullptr;
    return dynamic_cast<T*>(found);
  }
  T* operator->() const { return Get(); }
  bool IsAlive() const { return Get() != nullptr; }
  explicit operator bool() const { return IsAlive(); }
  int InstanceId() const { return _id; }
  static ObjectRef FromInstanceId(int instanceId) {
    ObjectRef ref;
    ref._id = instanceId;
    return ref;
  }
  bool operator==(const ObjectRef& other) const { return _id == other._id; }

 private:
  int _id = 0;
};

// ObjectRef fields are references in the catalogue: copied by id and remapped by Instantiate.
template <class T>
struct ReferenceTraits<ObjectRef<T>> {
  static const ReferenceSlotOps* Ops() {
    static const ReferenceSlotOps ops{
        [](const void* s) { return static_cast<const ObjectRef<T>*>(s)->InstanceId(); },
        [](void* s, int id) { *static_cast<ObjectRef<T>*>(s) = ObjectRef<T>::FromInstanceId(id); },
        [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; }};
    return &ops;
  }
};

// [SECTION] Component

// Base of everything on a game object. Lifecycle hooks run from the scene manager's frame steps:
// Awake once when first active, OnEnable/OnDisable as the component becomes (in)active, Start once before
// its first Update, FixedUpdate (the physics step), Update and LateUpdate once per frame while active,
// OnDestroy when destroyed (only after Awake). Errors thrown by hooks are logged and the frame goes on.
class Component : public EngineObject {
 public:
  Component() = default;
  Component(const Component& other) : EngineObject(other) {}  // lifecycle state and owner are not copied
  Component& operator=(const Component&) { return *this; }
  ~Component() override = default;

  GameObject* gameObject() const { return _gameObject; }
  Transform* transform() const;
  const std::string& name() const;  // the game object's name

  // Built-in engine components override with false; script components (MonoBehaviour) are copied by field.
  virtual bool IsScript() const { return false; }
  // Behaviours can be switched off; plain components are always enabled.
  virtual bool IsEnabledSelf() const { return true; }
  // Enabled and on an object active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // A new component of the same class with the same stored values (through the component catalogue).
  // Throws std::logic_error when the class is not in the catalogue.
  virtual std::unique_ptr<Component> Clone() const;

  // Collision events, delivered by the physics stand-in to every component of the object.
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}  // the physics step, before the trigger pass and Update
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class SceneManager;
  friend class ComponentLifecycle;

  GameObject* _gameObject = nullptr;
  bool _awoken = false;
  bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
  bool _started = false;
};

// A component that can be switched on and off.
class Behaviour : public Component {
 public:
  bool enabled() const { return _enabled; }
  void SetEnabled(bool value);
  bool IsEnabledSelf() const override { return _enabled; }

 private:
  bool _enabled = true;
};

// Base of the program's own scene scripts.
class MonoBehaviour : public Behaviour {
 public:
  bool IsScript() const override { return true; }
};

// [SECTION] Component catalogue

// Classes that scenes and prefabs may name ("type" of a component entry) and whose stored fields
// Instantiate and CopyComponent copy. Register with ComponentCatalogue().Add<T>() at start-up.
ClassCatalogue& ComponentCatalogue();

// Copies the stored value of one field between two objects of the field's class (deep for values,
// records and collections; class-typed fields are cloned through the catalogue when registered).
// Returns false when the field's type cannot be copied.
bool CopyFieldValue(const ClassCatalogue& catalogue, const FieldInfo& field, const void* source,
                    void* target);

// Points every reference field of the component (also inside records and collections) whose id is a key
// of idMap at the mapped id; Instantiate uses it so that a copy refers to its own subtree.
void RemapReferences(const ClassCatalogue& catalogue, Component& component,
                     const std::unordered_map<int, int>& idMap);

}  // namespace Platform
