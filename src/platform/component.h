// Engine objects and components of the scene stand-in: instance ids with an alive registry, "is alive"
// handles, the cached type test of components, the component base with the engine lifecycle hooks, and
// the catalogue through which scenes and prefabs create components by full type name. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "platform/type_catalogue.h"

namespace Platform {

class GameObject;
class Transform;
class Collider;
struct Collision;

// [SECTION] EngineObject

class EngineObject;

namespace Detail {

// The live-object registry: a slot array indexed by the low bits of an instance id; the high bits carry
// the slot's generation when the id was handed out, so a stale id never matches the slot's next object.
// A slot whose generations run out is retired, so no id is handed out twice in a process. Plain data
// (constant-initialized, never freed) so that objects with static storage may come and go in any order.
struct ObjectSlot {
  EngineObject* object;      // nullptr while free or retired
  std::uint32_t generation;  // of the id that names the object now (free: the next one; retired: 0)
};
struct ObjectRegistry {
  ObjectSlot* slots;
  std::uint32_t slotCount;
  std::uint32_t slotCapacity;
  std::uint32_t* freeSlots;  // reused last-freed first
  std::uint32_t freeCount;
  std::uint32_t freeCapacity;
  std::size_t liveCount;
};
// 22 slot bits: up to 4,194,304 objects alive at once; 9 generation bits (1 to 511) keep ids positive
// and give about 2.1 billion ids per process, as many as a plain 31-bit counter.
inline constexpr int SlotBits = 22;
inline constexpr std::uint32_t SlotMask = (1u << SlotBits) - 1;
inline constexpr std::uint32_t MaxGeneration = (1u << (31 - SlotBits)) - 1;
inline constinit ObjectRegistry Objects{};

}  // namespace Detail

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

  // The live object with that id (destroy requested or not), or nullptr. One array read: handles call it
  // on every access.
  static EngineObject* FindObjectFromInstanceID(int instanceId) {
    const auto bits = static_cast<std::uint32_t>(instanceId);
    const std::uint32_t slot = bits & Detail::SlotMask;
    const Detail::ObjectRegistry& registry = Detail::Objects;
    if (slot >= registry.slotCount) return nullptr;
    const Detail::ObjectSlot& entry = registry.slots[slot];
    return entry.generation == (bits >> Detail::SlotBits) ? entry.object : nullptr;
  }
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

// [SECTION] Type tests

// dynamic_cast with a memo: per target type it remembers, for the last few dynamic types met, where the
// target sits inside the object (or that it is not there), so a repeated test is one vtable read and a
// table probe. Handles and component lookups test types on every access. From is EngineObject or a
// class below it, which every object holds once, so the offset depends on the dynamic type alone.
template <class T, class From>
T* ObjectCast(From* object) {
  static_assert(std::is_base_of_v<EngineObject, std::remove_cv_t<From>>);
  if (object == nullptr) return nullptr;
  if constexpr (std::is_base_of_v<std::remove_cv_t<T>, std::remove_cv_t<From>>) {
    return object;
  } else {
    using Byte = std::conditional_t<std::is_const_v<From>, const char, char>;
    struct Memo {
      const std::type_info* type;
      std::ptrdiff_t offset;
      bool matches;
    };
    // 16 entries, two probes: the type records of neighbouring classes sit close together, so the
    // pointer is mixed before it picks a slot.
    constexpr unsigned MemoBits = 4;
    static thread_local Memo memo[1u << MemoBits];
    const std::type_info* type = &typeid(*object);
    const auto mixed =
        static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type)) * 0x9E3779B97F4A7C15ull;
    const auto first = static_cast<unsigned>(mixed >> (64 - MemoBits));
    Memo* entry = &memo[first];
    if (entry->type != type) {
      Memo* second = &memo[(first + 1) & ((1u << MemoBits) - 1)];
      if (second->type == type) {
        entry = second;
      } else {
        T* cast = dynamic_cast<T*>(object);
        if (entry->type != nullptr) entry = second;  // keep the first slot's type, replace the neighbour
        entry->type = type;
        entry->matches = cast != nullptr;
        entry->offset = cast != nullptr ? reinterpret_cast<Byte*>(cast) - reinterpret_cast<Byte*>(object) : 0;
        return cast;
      }
    }
    return entry->matches ? reinterpret_cast<T*>(reinterpret_cast<Byte*>(object) + entry->offset) : nullptr;
  }
}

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
    return ObjectCast<T>(found);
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

class Component;
namespace Detail {

inline constexpr std::uint8_t HookFixedUpdate = 1;
inline constexpr std::uint8_t HookUpdate = 2;
inline constexpr std::uint8_t HookLateUpdate = 4;

// The frame hooks the component's class overrides, as Detail::Hook* bits; every bit where the
// dispatch table cannot be read.
std::uint8_t OverriddenFrameHooks(const Component& component);

}  // namespace Detail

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
  // Trigger stay: every physics step after the one that entered, while the overlap lasts.
  virtual void OnTriggerStay(Collider&) {}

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
  friend std::uint8_t Detail::OverriddenFrameHooks(const Component& component);

  GameObject* _gameObject = nullptr;
  bool _awoken = false;
  bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
  bool _started = false;
  // Which of FixedUpdate, Update and LateUpdate its class overrides (Detail::Hook* bits), read from its
  // dispatch table the first time a frame walk meets it; the walks leave out the others.
  std::uint8_t _frameHooks = 0;
  bool _frameHooksKnown = false;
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

  // Delayed calls by method name, on game time (the default clock): the method must be a parameterless
  // method of the component's catalogue class (std::invalid_argument otherwise). Due calls run at the
  // start of the scene manager's Update, in due order; a destroyed component's calls are dropped.
  void Invoke(std::string_view methodName, float delaySeconds);
  void CancelInvoke();                             // every pending call of this component
  void CancelInvoke(std::string_view methodName);  // the pending calls of that method
  bool IsInvoking(std::string_view methodName) const;
  // Runs the calls due by now (SceneManager::Update; tests may call it).
  static void RunDueInvokes(double now);
  static std::size_t PendingInvokeCount();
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
