// A borrowed pointer to a shared asset (a clip library, a mixer) that scene and prefab descriptions may
// set: in scene data it is a reference, named by path or as {"asset": "<key>"}, and copies keep pointing
// at the same asset. Unlike ObjectRef it does not look its object up on every use: the asset outlives
// the things that point at it. Main thread only.
#pragma once

#include "platform/component.h"

namespace Platform {

template <class T>
class ObjectPtr {
 public:
  ObjectPtr() = default;
  ObjectPtr(T* object) : _object(object) {}  // NOLINT: like a pointer
  ObjectPtr& operator=(T* object) {
    _object = object;
    return *this;
  }

  T* Get() const { return _object; }
  T* operator->() const { return _object; }
  T& operator*() const { return *_object; }
  explicit operator bool() const { return _object != nullptr; }
  operator T*() const { return _object; }  // NOLINT: passes where a T* is asked for
  friend bool operator==(const ObjectPtr& a, const ObjectPtr& b) { return a._object == b._object; }
  friend bool operator==(const ObjectPtr& a, std::nullptr_t) { return a._object == nullptr; }

 private:
  T* _object = nullptr;
};

template <class T>
struct ReferenceTraits<ObjectPtr<T>> {
  static const ReferenceSlotOps* Ops() {
    static const ReferenceSlotOps ops{[](const void* s) {
                                        const T* object = static_cast<const ObjectPtr<T>*>(s)->Get();
                                        return object != nullptr ? object->GetInstanceID() : 0;
                                      },
                                      [](void* s, int id) {
                                        EngineObject* found =
                                            id != 0 ? EngineObject::FindObjectFromInstanceID(id) : nullptr;
                                        *static_cast<ObjectPtr<T>*>(s) = dynamic_cast<T*>(found);
                                      },
                                      [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; }};
    return &ops;
  }
};

}  // namespace Platform
