// Engine objects, components and the component catalogue; see component.h. Main thread only.
#include "platform/component.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "platform/scene.h"

namespace Platform {

namespace {

// Grows a registry array by doubling; the arrays live for the whole process (see Detail::ObjectRegistry).
template <class V>
void Grow(V*& array, std::uint32_t& capacity) {
  // Capacity goes 0, 1024, 2048 and so on. realloc moves raw bytes, so V must be trivially
  // copyable. When it fails the old block stays valid, and the throw comes before array or
  // capacity change.
  const std::uint32_t grown = capacity == 0 ? 1024 : capacity * 2;
  void* moved = std::realloc(array, sizeof(V) * grown);
  if (moved == nullptr) throw std::bad_alloc();
  array = static_cast<V*>(moved);
  capacity = grown;
}

// Prefers the slot freed last and opens a new one only when none is free. The id it returns joins
// the slot with the slot's generation, so a reused slot gives a different id.
int RegisterObject(EngineObject* object) {
  Detail::ObjectRegistry& r = Detail::Objects;
  std::uint32_t slot;
  if (r.freeCount > 0) {
    slot = r.freeSlots[--r.freeCount];
  } else {
    // slotCount is the next new index; one above SlotMask would spill into the generation bits of
    // the id.
    if (r.slotCount > Detail::SlotMask) throw std::length_error("Too many engine objects alive at once");
    if (r.slotCount == r.slotCapacity) {
      // The free list can always take every slot, so a destructor never allocates.
      std::uint32_t freeCapacity = r.freeCapacity;
      // The free list grows first: if growing the slots then throws, it is still large enough for
      // every slot in use.
      Grow(r.freeSlots, freeCapacity);
      r.freeCapacity = freeCapacity;
      Grow(r.slots, r.slotCapacity);
    }
    slot = r.slotCount++;
    // Generations start at 1, which leaves 0 to mark a retired slot.
    r.slots[slot] = Detail::ObjectSlot{nullptr, 1};
  }
  r.slots[slot].object = object;
  ++r.liveCount;
  // The first object in slot 5 gets 1 × 2^SlotBits + 5, the next one there 2 × 2^SlotBits + 5.
  return static_cast<int>((r.slots[slot].generation << Detail::SlotBits) | slot);
}

void UnregisterObject(int instanceId) {
  Detail::ObjectRegistry& r = Detail::Objects;
  const auto slot = static_cast<std::uint32_t>(instanceId) & Detail::SlotMask;
  Detail::ObjectSlot& entry = r.slots[slot];
  entry.object = nullptr;
  --r.liveCount;
  // One more generation would not fit the id, so the slot is kept off the free list and never
  // handed out again.
  if (entry.generation == Detail::MaxGeneration) {
    entry.generation = 0;  // retired: its ids are all used
    return;
  }
  // Raised on release, so the old id stops matching the slot even before another object takes it.
  ++entry.generation;
  r.freeSlots[r.freeCount++] = slot;
}

// Gives name() something lasting to return by reference when a component has no owner.
const std::string& EmptyName() {
  static const std::string empty;
  return empty;
}

}  // namespace

// [SECTION] EngineObject

EngineObject::EngineObject() : _instanceId(RegisterObject(this)) {}

// A copy registers under its own id. Sharing the source's id would make both destructors release
// the same slot.
EngineObject::EngineObject(const EngineObject&) : EngineObject() {}

EngineObject::~EngineObject() {
  UnregisterObject(_instanceId);
}

std::size_t EngineObject::LiveCount() {
  return Detail::Objects.liveCount;
}

// [SECTION] Component

Transform* Component::transform() const {
  return _gameObject != nullptr ? &_gameObject->transform() : nullptr;
}

const std::string& Component::name() const {
  return _gameObject != nullptr ? _gameObject->name : EmptyName();
}

bool Component::IsActiveAndEnabled() const {
  return IsEnabledSelf() && _gameObject != nullptr && _gameObject->activeInHierarchy();
}

// Creates an object of the run-time class through the catalogue and copies its stored fields.
// References are copied by id, so they still name the original targets until RemapReferences
// redirects them. The new component has its own instance id.
std::unique_ptr<Component> Component::Clone() const {
  const ClassCatalogue& catalogue = ComponentCatalogue();
  const ClassInfo* info = catalogue.ClassOf(*this);
  if (info == nullptr) {
    throw std::logic_error(std::string("Component class is not in the component catalogue: ") +
                           typeid(*this).name());
  }
  std::unique_ptr<Object> created = info->Create();
  auto* component = dynamic_cast<Component*>(created.get());
  if (component == nullptr) throw std::logic_error("Cannot create component " + info->FullName());
  for (const FieldInfo* field : info->StoredFields()) {
    // Field addresses are worked out from the Object base. The casts come first because a void
    // pointer keeps no type, and a base may lie at another address than the Component.
    CopyFieldValue(catalogue, *field, static_cast<const Object*>(this), static_cast<Object*>(component));
  }
  // Until here created owns the object and frees it if a copy throws. Nothing can throw between
  // the release and the new owner taking it.
  created.release();
  return std::unique_ptr<Component>(component);
}

namespace Detail {

namespace {

#if defined(__GXX_ABI_VERSION) && (defined(__x86_64__) || defined(__i386__))
#define KORVANE_DISPATCH_TABLE_READABLE 1

// Under the Itanium C++ ABI on x86 a pointer to a virtual member function holds 1 + the byte offset of
// its entry in the dispatch table, and an object's first word points at its class's table.
std::size_t EntryIndex(void (Component::*hook)()) {
  // Such a pointer is two words here: the function part and an adjustment of this. Only the first
  // is used.
  static_assert(sizeof(hook) == 2 * sizeof(std::uintptr_t));
  std::uintptr_t words[2];
  std::memcpy(words, &hook, sizeof(words));
  // With 8-byte pointers entry 3 lies at offset 24 and is stored as 25; (25 − 1) / 8 gives 3
  // again.
  return (words[0] - 1) / sizeof(void*);
}

const void* const* DispatchTable(const Component& component) {
  const void* const* table;
  std::memcpy(&table, static_cast<const void*>(&component), sizeof(table));
  return table;
}
#endif

}  // namespace

// Compares table entries without calling the hooks. The component must be fully constructed:
// during a base constructor its first word still points at the base's table, and overrides of the
// derived class would not show.
std::uint8_t OverriddenFrameHooks(const Component& component) {
#if !defined(KORVANE_DISPATCH_TABLE_READABLE)
  (void)component;
  // Reporting too many hooks costs some empty calls, whereas reporting too few would leave an
  // override uncalled.
  return HookFixedUpdate | HookUpdate | HookLateUpdate;  // every class counts as overriding all three
#else
  struct Entry {
    std::size_t index;
    std::uint8_t bit;
    const void* base;  // Component's own empty body
  };
  // Read off a plain Component once (it takes and frees one registry slot).
  static const auto entries = [] {
    const Component probe;
    const void* const* table = DispatchTable(probe);
    std::array<Entry, 3> list{Entry{EntryIndex(&Component::FixedUpdate), HookFixedUpdate, nullptr},
                              Entry{EntryIndex(&Component::Update), HookUpdate, nullptr},
                              Entry{EntryIndex(&Component::LateUpdate), HookLateUpdate, nullptr}};
    // Keeps the function addresses themselves, so nothing refers to the probe after it is gone.
    for (Entry& entry : list) entry.base = table[entry.index];
    return list;
  }();
  const void* const* table = DispatchTable(component);
  std::uint8_t hooks = 0;
  for (const Entry& entry : entries) {
    // A differing address means some class below Component overrides the hook; a class that
    // overrides only Update yields HookUpdate alone.
    if (table[entry.index] != entry.base) hooks |= entry.bit;
  }
  return hooks;
#endif
}

}  // namespace Detail

// Setting the same value again returns early, so the manager hears real changes only. The flag is
// stored before the call, so the manager sees the new state. Without an owner in a scene, just the
// flag changes.
void Behaviour::SetEnabled(bool value) {
  if (_enabled == value) return;
  _enabled = value;
  if (GameObject* owner = gameObject(); owner != nullptr && owner->scene() != nullptr) {
    owner->scene()->Manager().OnBehaviourEnabledChanged(*this, value);
  }
}

// [SECTION] Catalogue and field copies

ClassCatalogue& ComponentCatalogue() {
  // Created on the first call, so it is ready whatever the order of static initialisation.
  static ClassCatalogue catalogue;
  return catalogue;
}

namespace {

// Declared ahead because CopyValue and CopyObjectFields call each other for nested values.
bool CopyValue(const ClassCatalogue& catalogue, const TypeDesc& type, const void* source, void* target);

bool CopyObjectFields(const ClassCatalogue& catalogue, const ClassInfo& info, const void* source,
                      void* target) {
  bool all = true;
  for (const FieldInfo* field : info.StoredFields()) {
    // The copy stands left of && so that it runs even after an earlier field has failed; the
    // result then tells whether all were copied.
    all = CopyValue(catalogue, field->Type(), field->Address(source), field->Address(target)) && all;
  }
  return all;
}

template <class V>
void Assign(const void* source, void* target) {
  *static_cast<V*>(target) = *static_cast<const V*>(source);
}

// Copies one value as its type description directs, going down into collections, records and owned
// objects. Both pointers must address storage of exactly that type. False means that some part was
// not copied; parts copied before or after it remain in the target.
bool CopyValue(const ClassCatalogue& catalogue, const TypeDesc& type, const void* source, void* target) {
  switch (type.Kind) {
    case EValueKind::Primitive:
      switch (type.Primitive) {
        case EPrimitive::Bool:
          Assign<bool>(source, target);
          return true;
        case EPrimitive::SByte:
          Assign<std::int8_t>(source, target);
          return true;
        case EPrimitive::Byte:
          Assign<std::uint8_t>(source, target);
          return true;
        case EPrimitive::Int16:
          Assign<std::int16_t>(source, target);
          return true;
        case EPrimitive::UInt16:
          Assign<std::uint16_t>(source, target);
          return true;
        case EPrimitive::Int32:
          Assign<std::int32_t>(source, target);
          return true;
        case EPrimitive::UInt32:
          Assign<std::uint32_t>(source, target);
          return true;
        case EPrimitive::Int64:
          Assign<std::int64_t>(source, target);
          return true;
        case EPrimitive::UInt64:
          Assign<std::uint64_t>(source, target);
          return true;
        case EPrimitive::Single:
          Assign<float>(source, target);
          return true;
        case EPrimitive::Double:
          Assign<double>(source, target);
          return true;
        case EPrimitive::String:
          Assign<std::string>(source, target);
          return true;
      }
      return false;
    case EValueKind::Enum:
      // Only the size of the enum is known here, so its bytes are copied rather than a typed
      // value.
      std::memcpy(target, source, static_cast<std::size_t>(type.EnumSize));
      return true;
    case EValueKind::AnimationCurve:
      Assign<AnimationCurve>(source, target);
      return true;
    case EValueKind::Collection: {
      const CollectionSlotOps& ops = *type.CollectionOps;
      const std::size_t size = ops.Size(source);
      // Resizing first gives each source index a target element and drops any surplus. Element
      // addresses are taken afterwards, since a resize may move them.
      ops.Resize(target, size);
      bool all = true;
      for (std::size_t i = 0; i < size; ++i) {
        all = CopyValue(catalogue, *type.Element, ops.AtConst(source, i), ops.At(target, i)) && all;
      }
      return all;
    }
    case EValueKind::Record: {
      // A reference is copied as an id; the object it names is not duplicated.
      if (type.RefOps != nullptr) {
        type.RefOps->SetId(target, type.RefOps->GetId(source));
        return true;
      }
      if (type.ValueOps != nullptr) {
        type.ValueOps->Copy(source, target);
        return true;
      }
      const ClassInfo* info = catalogue.Resolve(type);
      if (info == nullptr) return false;
      return CopyObjectFields(catalogue, *info, source, target);
    }
    case EValueKind::Class: {
      const Object* value = type.ClassOps->Get(source);
      if (value == nullptr) return type.ClassOps->Set(target, nullptr);
      // Looks up the class of the object itself, not the declared one, so a derived object is
      // copied as its own class with its own fields.
      const ClassInfo* info = catalogue.ClassOf(*value);
      if (info == nullptr) return false;
      std::unique_ptr<Object> copy = info->Create();
      if (!copy) return false;
      const bool all = CopyObjectFields(catalogue, *info, value, copy.get());
      // Set comes first so that the new object is handed over even when one of its fields could
      // not be copied.
      return type.ClassOps->Set(target, std::move(copy)) && all;
    }
  }
  return false;
}

// Walks collections and records down to the references in them and changes those in place, so it
// is meant for a copy, not for the original.
void RemapValue(const ClassCatalogue& catalogue, const TypeDesc& type, void* slot,
                const std::unordered_map<int, int>& idMap) {
  if (type.Kind == EValueKind::Collection) {
    const std::size_t size = type.CollectionOps->Size(slot);
    for (std::size_t i = 0; i < size; ++i)
      RemapValue(catalogue, *type.Element, type.CollectionOps->At(slot, i), idMap);
  } else if (type.Kind == EValueKind::Record) {
    if (type.RefOps != nullptr) {
      // With a map of 10 to 42, a reference to 10 becomes 42 and one to 77 stays as it is. The new
      // id is not looked up again, so mappings do not chain.
      if (auto it = idMap.find(type.RefOps->GetId(slot)); it != idMap.end())
        type.RefOps->SetId(slot, it->second);
      return;
    }
    if (const ClassInfo* info = catalogue.Resolve(type)) {
      for (const FieldInfo* field : info->StoredFields())
        RemapValue(catalogue, field->Type(), field->Address(slot), idMap);
    }
  }
}

}  // namespace

// The map leads from original ids to the ids of their copies. Fill it before the call: an id it
// lacks keeps naming the original. A component of an unlisted class is left unchanged.
void RemapReferences(const ClassCatalogue& catalogue, Component& component,
                     const std::unordered_map<int, int>& idMap) {
  const ClassInfo* info = catalogue.ClassOf(component);
  if (info == nullptr) return;
  for (const FieldInfo* field : info->StoredFields())
    RemapValue(catalogue, field->Type(), field->Address(static_cast<Object*>(&component)), idMap);
}

// Both pointers must address the start of an object that has this field, as the field's offset is
// applied to each.
bool CopyFieldValue(const ClassCatalogue& catalogue, const FieldInfo& field, const void* source,
                    void* target) {
  return CopyValue(catalogue, field.Type(), field.Address(source), field.Address(target));
}

}  // namespace Platform

// [SECTION] Delayed calls by name

namespace Platform {

namespace {

// Holds the target as a reference that can turn out null and the method as a name, both resolved
// when the call is due.
struct PendingInvoke {
  ObjectRef<MonoBehaviour> target;
  std::string method;
  double due = 0;
  std::uint64_t order = 0;  // keeps calls of one due time in request order
};

std::vector<PendingInvoke>& PendingInvokes() {
  static auto* pending = new std::vector<PendingInvoke>();  // never destroyed: components outlive statics
  return *pending;
}

std::uint64_t NextInvokeOrder = 0;

}  // namespace

// The name is checked now, so a wrong one throws at the request and queues nothing. Asking twice
// for the same method queues two calls.
void MonoBehaviour::Invoke(std::string_view methodName, float delaySeconds) {
  const ClassInfo* info = ComponentCatalogue().ClassOf(*this);
  const MethodInfo* method = info != nullptr ? info->FindMethod(methodName) : nullptr;
  if (method == nullptr || !method->Invoke) {
    throw std::invalid_argument("Invoke: no parameterless method " + std::string(methodName) + " on " +
                                (info != nullptr ? info->FullName() : std::string("an unlisted class")));
  }
  // Due times are in game time, so a time scale of 0 holds the calls back. At time 10 a delay of
  // 2.5 is due at 12.5, and a delay of −1 counts as 0 and is due at 10.
  const double due = Clock::Default().Time() + static_cast<double>(std::max(0.0f, delaySeconds));
  PendingInvokes().push_back(
      {ObjectRef<MonoBehaviour>(this), std::string(methodName), due, NextInvokeOrder++});
}

void MonoBehaviour::CancelInvoke() {
  const int id = GetInstanceID();
  // Compares ids rather than resolving each target, so other components' calls stay queued.
  std::erase_if(PendingInvokes(), [id](const PendingInvoke& p) { return p.target.InstanceId() == id; });
}

void MonoBehaviour::CancelInvoke(std::string_view methodName) {
  const int id = GetInstanceID();
  std::erase_if(PendingInvokes(), [&](const PendingInvoke& p) {
    return p.target.InstanceId() == id && p.method == methodName;
  });
}

// A call being run has already left the list, so a method asking about itself sees only further
// requests.
bool MonoBehaviour::IsInvoking(std::string_view methodName) const {
  const int id = GetInstanceID();
  return std::any_of(PendingInvokes().begin(), PendingInvokes().end(), [&](const PendingInvoke& p) {
    return p.target.InstanceId() == id && p.method == methodName;
  });
}

// Calls whose target has gone still count until the next RunDueInvokes drops them.
std::size_t MonoBehaviour::PendingInvokeCount() {
  return PendingInvokes().size();
}

// Runs every call due at or before now, one at a time. A call queued by one of them runs in the
// same pass if its due time is not after now.
void MonoBehaviour::RunDueInvokes(double now) {
  auto& pending = PendingInvokes();
  std::erase_if(pending, [](const PendingInvoke& p) { return p.target.Get() == nullptr; });
  while (true) {
    // The earliest due call first; a call may schedule or cancel others, so the list is searched again.
    auto next = pending.end();
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      if (it->due > now) continue;
      // With now at 3.0, calls due at 3.0 (order 5), 2.0 (order 7) and 2.0 (order 6) run in the
      // order 6, 7, 5.
      if (next == pending.end() || it->due < next->due || (it->due == next->due && it->order < next->order))
        next = it;
    }
    if (next == pending.end()) return;
    // Taken out before it runs: the method may queue or cancel calls, which can move the list's
    // elements and make next invalid.
    const PendingInvoke call = std::move(*next);
    pending.erase(next);
    MonoBehaviour* target = call.target.Get();
    // The sweep at the start is not enough, as an earlier call in this pass may have destroyed the
    // target.
    if (target == nullptr) continue;
    const ClassInfo* info = ComponentCatalogue().ClassOf(*target);
    const MethodInfo* method = info != nullptr ? info->FindMethod(call.method) : nullptr;
    if (method == nullptr || !method->Invoke) continue;
    // A standard exception is logged against its target and the loop goes on, so one failing
    // script does not hold up the other due calls.
    try {
      method->Invoke(*target);
    } catch (const std::exception& error) {
      LogOutput::LogException(error, target);
    }
  }
}

}  // namespace Platform
