// Member resolution: turns a bind source (component, member name, parameter text) into a typed getter or
// setter, once, by walking the source's class and its bases in the component catalogue. Properties and
// methods marked "Bindable" serve getters; a property setter or a marked two-parameter method serves
// setters. A bound one-parameter method gets its argument fixed from the parameter text (or the
// binder's own game object or data store). Included by binder.h; main thread only.
#pragma once

#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/errors.h"
#include "platform/component.h"
#include "platform/type_catalogue.h"

namespace Lumora::Binding {

namespace Resolution {

// Invariant number rules: surrounding white space and a leading sign; no thousands separators.
std::optional<std::int32_t> ParseInt32(std::string_view text);
std::optional<float> ParseSingle(std::string_view text);
// "True" or "False" in any letter case, surrounding white space allowed.
std::optional<bool> ParseBoolean(std::string_view text);
// The enumeration's number by its width (8-bit unsigned, 16-bit signed, else 32-bit signed); throws a
// format error for names, non-numbers and numbers out of range.
std::int64_t ParseEnumNumber(std::string_view text, const Platform::CallableType& type);

[[noreturn]] void ThrowTargetDestroyed();
// The live target of a resolved callable; throws when it has been destroyed. Inline: every bind reads it.
inline Platform::Object& Target(int instanceId) {
  Platform::EngineObject* found = Platform::EngineObject::FindObjectFromInstanceID(instanceId);
  if (found == nullptr || found->IsDestroyRequested()) ThrowTargetDestroyed();
  return *found;
}
// The data store on the game object, as a handle id (0: none); and the store of such an id, or null.
int OwnDataStoreId(const Platform::GameObject* object);
BindableDataStore* DataStoreOf(int instanceId);
Platform::GameObject* GameObjectOf(int instanceId);
bool IsDataStorePointer(const Platform::CallableType& type);
bool IsGameObjectPointer(const Platform::CallableType& type);

[[noreturn]] void ThrowDoesNotFit(const std::string& what);
// Enumeration results reach 32-bit getters only; outside 32 bits the read throws.
std::int32_t NarrowEnum(std::int64_t value);

void LogGetterFailure(const ABinder& binder, const Platform::Component& source, const std::string& member,
                      bool required);
void LogSetterFailure(const ABinder& binder, const Platform::Component& source, const std::string& member);
void LogUnregistered(const ABinder& binder, const Platform::Component& source);
void LogLookupException(const ABinder& binder, std::exception_ptr error);

template <class T>
constexpr bool IsValueType() {
  return !std::is_void_v<T>;
}

// Getter over a method with one fixed argument of calling form A.
template <class T, class A, class Arg>
Getter<T> BindOne(const Platform::CallableSig& sig, int targetId, Arg arg) {
  auto fn = sig.template As<T, A>();
  if (fn == nullptr) ThrowDoesNotFit("getter result");
  const void* impl = sig.Impl();
  if constexpr (std::is_same_v<A, std::string>) {
    using Fn = decltype(fn);
    typename Getter<T>::Direct direct;
    direct.Call = [](const typename Getter<T>::Direct& d) -> T {
      return reinterpret_cast<Fn>(d.Method)(d.Impl, Target(d.TargetId), *d.Text);
    };
    direct.Method = reinterpret_cast<void (*)()>(fn);
    direct.Impl = impl;
    direct.Text = arg.get();
    direct.TargetId = targetId;
    return Getter<T>(direct, arg);
  } else if constexpr (std::is_pointer_v<A>) {
    // arg: instance id of the object handed in, looked up on each read
    return Getter<T>([fn, impl, targetId, arg] {
      if constexpr (std::is_same_v<A, BindableDataStore*>)
        return fn(impl, Target(targetId), DataStoreOf(arg));
      else
        return fn(impl, Target(targetId), GameObjectOf(arg));
    });
  } else {
    return Getter<T>([fn, impl, targetId, arg] { return fn(impl, Target(targetId), arg); });
  }
}

template <class T>
Getter<T> BindMethod(const ABinder& binder, Platform::Component& target, const Platform::CallableSig& sig,
                     const std::string& params) {
  const int id = target.GetInstanceID();
  const void* impl = sig.Impl();
  if (sig.Params().empty()) {
    if (sig.Result().IsEnum) {
      if constexpr (std::is_same_v<T, std::int32_t>) {
        auto fn = sig.template As<std::int64_t>();
        return Getter<T>([fn, impl, id] { return NarrowEnum(fn(impl, Target(id))); });
      } else {
        ThrowDoesNotFit("an enumeration getter");
      }
    }
    auto fn = sig.template As<T>();
    if (fn == nullptr) ThrowDoesNotFit("getter result");
    using Fn = decltype(fn);
    typename Getter<T>::Direct direct;
    direct.Call = [](const typename Getter<T>::Direct& d) -> T {
      return reinterpret_cast<Fn>(d.Method)(d.Impl, Target(d.TargetId));
    };
    direct.Method = reinterpret_cast<void (*)()>(fn);
    direct.Impl = impl;
    direct.TargetId = id;
    return Getter<T>(direct, nullptr);
  }
  if (sig.Params().size() != 1) return {};
  const Platform::CallableType& p = sig.Params()[0];
  if (p.Calling == typeid(std::string))
    return BindOne<T, std::string>(sig, id, std::make_shared<std::string>(params));
  if (!p.IsEnum && p.Calling == typeid(std::int32_t)) {
    if (auto v = ParseInt32(params)) return BindOne<T, std::int32_t>(sig, id, *v);
    return {};
  }
  if (p.Calling == typeid(float)) {
    if (auto v = ParseSingle(params)) return BindOne<T, float>(sig, id, *v);
    return {};
  }
  if (p.Calling == typeid(bool)) {
    if (auto v = ParseBoolean(params)) return BindOne<T, bool>(sig, id, *v);
    return {};
  }
  if (p.IsEnum) {
    const std::int64_t number = ParseEnumNumber(params, p);
    if (p.Calling == typeid(std::uint8_t))
      return BindOne<T, std::uint8_t>(sig, id, static_cast<std::uint8_t>(number));
    if (p.Calling == typeid(std::int16_t))
      return BindOne<T, std::int16_t>(sig, id, static_cast<std::int16_t>(number));
    return BindOne<T, std::int32_t>(sig, id, static_cast<std::int32_t>(number));
  }
  if (IsDataStorePointer(p))
    return BindOne<T, BindableDataStore*>(sig, id, OwnDataStoreId(binder.gameObject()));
  if (IsGameObjectPointer(p))
    return BindOne<T, Platform::GameObject*>(sig, id, binder.gameObject()->GetInstanceID());
  return {};
}

template <class T, class A, class Arg>
Setter<T> BindSetterOne(const Platform::CallableSig& sig, int targetId, Arg arg) {
  auto fn = sig.template As<void, A, T>();
  if (fn == nullptr) ThrowDoesNotFit("setter value");
  const void* impl = sig.Impl();
  if constexpr (std::is_same_v<A, std::string>) {
    return Setter<T>([fn, impl, targetId, arg](const T& v) { fn(impl, Target(targetId), *arg, v); });
  } else if constexpr (std::is_same_v<A, BindableDataStore*>) {
    return Setter<T>(
        [fn, impl, targetId, arg](const T& v) { fn(impl, Target(targetId), DataStoreOf(arg), v); });
  } else if constexpr (std::is_same_v<A, Platform::GameObject*>) {
    return Setter<T>(
        [fn, impl, targetId, arg](const T& v) { fn(impl, Target(targetId), GameObjectOf(arg), v); });
  } else {
    return Setter<T>([fn, impl, targetId, arg](const T& v) { fn(impl, Target(targetId), arg, v); });
  }
}

template <class T>
Setter<T> BindSetterMethod(const ABinder& binder, Platform::Component& target,
                           const Platform::CallableSig& sig, const std::string& params) {
  if (sig.Params().size() != 2) return {};
  const int id = target.GetInstanceID();
  const Platform::CallableType& p = sig.Params()[0];
  if (p.IsEnum) return {};
  if (p.Calling == typeid(std::string))
    return BindSetterOne<T, std::string>(sig, id, std::make_shared<std::string>(params));
  if (p.Calling == typeid(std::int32_t)) {
    if (auto v = ParseInt32(params)) return BindSetterOne<T, std::int32_t>(sig, id, *v);
    return {};
  }
  if (p.Calling == typeid(float)) {
    if (auto v = ParseSingle(params)) return BindSetterOne<T, float>(sig, id, *v);
    return {};
  }
  if (p.Calling == typeid(bool)) {
    if (auto v = ParseBoolean(params)) return BindSetterOne<T, bool>(sig, id, *v);
    return {};
  }
  if (IsDataStorePointer(p))
    return BindSetterOne<T, BindableDataStore*>(sig, id, OwnDataStoreId(binder.gameObject()));
  if (IsGameObjectPointer(p))
    return BindSetterOne<T, Platform::GameObject*>(sig, id, binder.gameObject()->GetInstanceID());
  return {};
}

template <class T>
bool ResultAccepts(const Platform::CallableType& result) {
  return !result.IsEnum && result.Calling == typeid(T);
}

}  // namespace Resolution

// [SECTION] ABinder::Init

namespace Resolution {

// Walks the target's class and then its bases until tryClass (one class's members) answers true. A
// class missing from the catalogue and a throwing lookup step are logged; the holder is then emptied.
template <class Holder, class TryClass>
void WalkClasses(const ABinder& binder, Platform::Component& target, Holder& holder, TryClass tryClass) {
  const Platform::ClassInfo* cls = Platform::ComponentCatalogue().ClassOf(target);
  if (cls == nullptr) {
    LogUnregistered(binder, target);
    return;
  }
  try {
    for (const Platform::ClassInfo* t = cls; t != nullptr; t = t->Base()) {
      if (tryClass(*t)) return;
    }
  } catch (...) {
    holder = {};
    LogLookupException(binder, std::current_exception());
  }
}

}  // namespace Resolution

template <class T>
void ABinder::Init(Getter<T>& getter, bool required) {
  if (LogMissingSource()) {
    getter = {};
    return;
  }
  Init(getter, _source, required);
}

template <class T>
void ABinder::Init(Getter<T>& getter, const BindSource& source, bool required) {
  getter = {};
  Platform::Component* target = source.Component.Get();
  if (target == nullptr) return;
  Resolution::WalkClasses(*this, *target, getter, [&](const Platform::ClassInfo& t) {
    for (const Platform::PropertyInfo& p : t.OwnProperties()) {
      if (p.Name != source.MemberName || !p.HasMarker(Platform::BindableMarker)) continue;
      getter = Resolution::BindMethod<T>(*this, *target, p.TypedGet, source.Params);
      return true;  // a marked property ends the lookup, whatever it gave
    }
    for (const Platform::MethodInfo& m : t.OwnMethods()) {
      if (m.Name != source.MemberName || !m.HasMarker(Platform::BindableMarker) ||
          !Resolution::ResultAccepts<T>(m.Typed.Result()))
        continue;
      getter = Resolution::BindMethod<T>(*this, *target, m.Typed, source.Params);
      if (getter) return true;
    }
    return false;
  });
  if (!getter) Resolution::LogGetterFailure(*this, *target, source.MemberName, required);
}

template <class T>
void ABinder::Init(Setter<T>& setter, bool required) {
  if (LogMissingSource()) {
    setter = {};
    return;
  }
  Init(setter, _source, required);
}

template <class T>
void ABinder::Init(Setter<T>& setter, const BindSource& source, bool required) {
  setter = {};
  Platform::Component* target = source.Component.Get();
  if (target == nullptr) return;
  Resolution::WalkClasses(*this, *target, setter, [&](const Platform::ClassInfo& t) {
    for (const Platform::PropertyInfo& p : t.OwnProperties()) {
      if (p.Name != source.MemberName || !p.TypedSet.IsValid()) continue;
      auto fn = p.TypedSet.template As<void, T>();
      if (fn == nullptr) Resolution::ThrowDoesNotFit("property setter value");
      const void* impl = p.TypedSet.Impl();
      const int id = target->GetInstanceID();
      setter = Setter<T>([fn, impl, id](const T& v) { fn(impl, Resolution::Target(id), v); });
      return true;
    }
    for (const Platform::MethodInfo& m : t.OwnMethods()) {
      if (m.Name != source.MemberName || m.Typed.Params().size() < 2 ||
          !m.HasMarker(Platform::BindableMarker))
        continue;
      setter = Resolution::BindSetterMethod<T>(*this, *target, m.Typed, source.Params);
      if (setter) return true;
    }
    return false;
  });
  if (!setter && required) Resolution::LogSetterFailure(*this, *target, source.MemberName);
}

}  // namespace Lumora::Binding
