// Class part of the type catalogue: reflectable classes and records registered by full name with a factory,
// a base class, ordered stored fields, properties and callable methods. Built at start-up on the main
// thread, read-only afterwards (lookups from any thread once built). Enumerations: type_catalogue_enum.h.
//
// [SECTION] How to make a class reflectable
//
// 1. Classes derive (directly or through a base) from Platform::Object; records are plain structs.
//    A class-typed field is a std::unique_ptr<T> (or Platform::Owned<T> where T may be incomplete);
//    collections are std::vector<E> of any supported kind; primitives are bool, the fixed-width
//    integers, float, double and std::string; enumerations must be registered in the EnumCatalogue.
// 2. Declare one describing function in the class:   static void Describe(Platform::ClassBuilder<Self>& c);
// 3. Define it next to the class: name, base, then the stored fields in declaration order (base fields
//    are not repeated; they come from the base's own Describe):
//
//      void ThrowTypeInfo::Describe(Platform::ClassBuilder<ThrowTypeInfo>& c) {
//        c.Name("Korvane.GDI.ThrowTypeInfo").Base<UsableTypeInfo>().DataAsset();
//        c.Field("HitDamage", &ThrowTypeInfo::HitDamage).Field("BlowRadius", &ThrowTypeInfo::BlowRadius);
//      }
//
//    Nested types use "+": c.Name("Korvane.GDI.WeaponsGdInfoSection+PerTierData").
//    Properties and methods (UI binding) are added the same way: c.Property("Name", &T::Name),
//    c.Property("Value", &T::Value, &T::SetValue, {"Bindable"}), c.Method("OnClick", &T::OnClick).
// 4. Register it in a catalogue: catalogue.Add<ThrowTypeInfo>(). Bases and the classes or records named
//    by fields (when complete and describable) are added on the way, so registering the concrete leaf
//    classes is enough. Design-data classes go into the one design-data list (gamedata/gd_classes.cpp).
//
// Only classes of a catalogue can be created from outside data: the importer looks tags up here and
// nowhere else.
#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/fwd.hpp>
#include <glm/glm.hpp>

#include "platform/animation_curve.h"
#include "platform/type_catalogue_enum.h"

namespace Platform {

class ClassCatalogue;
class ClassInfo;
template <class T>
class ClassBuilder;

// [SECTION] Object roots

// Root of every reflectable class; the catalogue finds an object's class from its dynamic type.
class Object {
 public:
  virtual ~Object() = default;
};

// The engine's data-asset base: created through the catalogue's factory, then (by the loader) Awake and
// OnEnable once each, in creation order. Overrides replace the nearest base's operation.
class ScriptableObject : public Object {
 public:
  std::string name;  // asset name; empty for objects created at run time

  virtual void Awake() {}
  virtual void OnEnable() {}
};

// Owning pointer to an object of class T where T may still be incomplete where the field is declared
// (a root that names sections defined in later files). Holds the object as Object; access converts.
template <class T>
class Owned {
 public:
  Owned() = default;
  Owned(std::unique_ptr<T> p) : _p(std::move(p)) {}  // NOLINT: implicit like unique_ptr
  Owned& operator=(std::unique_ptr<T> p) {
    _p = std::move(p);
    return *this;
  }

  T* get() const { return static_cast<T*>(_p.get()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return _p != nullptr; }

  const Object* Raw() const { return _p.get(); }
  std::unique_ptr<Object>& RawSlot() { return _p; }

 private:
  std::unique_ptr<Object> _p;
};

// [SECTION] Declared types

// Kind of a declared type, decided in this order (the values are part of the design-data reader's API).
enum class EValueKind : std::uint8_t {
  Class = 0,
  Collection = 1,
  Record = 2,
  Primitive = 3,
  Enum = 4,
  AnimationCurve = 5
};

enum class EPrimitive : std::uint8_t {
  Bool,
  SByte,
  Byte,
  Int16,
  UInt16,
  Int32,
  UInt32,
  Int64,
  UInt64,
  Single,
  Double,
  String
};

// Operations on a class-typed slot (std::unique_ptr<T> or Owned<T>).
struct ClassSlotOps {
  const Object* (*Get)(const void* slot);
  // Stores the object; false (and the object is destroyed) when it is not a T.
  bool (*Set)(void* slot, std::unique_ptr<Object> value);
};

// Operations on a collection slot (std::vector<E>).
struct CollectionSlotOps {
  std::size_t (*Size)(const void* slot);
  void (*Resize)(void* slot, std::size_t size);  // new elements are value-initialised
  void* (*At)(void* slot, std::size_t index);
  const void* (*AtConst)(const void* slot, std::size_t index);
};

// Operations on a reference slot (an engine-object handle held by instance id; see ObjectRef).
struct ReferenceSlotOps {
  int (*GetId)(const void* slot);
  void (*SetId)(void* slot, int instanceId);
  bool (*Accepts)(const Object* object);  // the object is of the handle's type
};
// Specialised next to the handle type; a record type with Ops is a reference.
template <class V>
struct ReferenceTraits {
  static const ReferenceSlotOps* Ops() { return nullptr; }
};

class EngineObject;

// Operations on a record stored as a plain value in scene data: a fixed row of floats (vectors,
// quaternions as x, y, z, w), an asset named by key (sprites, materials) or a shared asset the value
// holds (sound clips, named {"asset": "<key>"} as references name assets). Colour gradients are plain
// values too; the scene reader knows their keys.
struct ValueSlotOps {
  int FloatCount = 0;  // 0: not a float row
  void (*SetFloats)(void* slot, const float* values) = nullptr;
  void (*SetKey)(void* slot, std::string_view key) = nullptr;  // keyed assets; null JSON clears
  void (*Clear)(void* slot) = nullptr;
  void (*Copy)(const void* source, void* target) = nullptr;  // Instantiate's copy
  // Held assets: false, and nothing stored, when the asset is not of the slot's type.
  bool (*SetAsset)(void* slot, std::shared_ptr<EngineObject> asset) = nullptr;
};
template <class V>
void CopyPlainValue(const void* source, void* target) {
  *static_cast<V*>(target) = *static_cast<const V*>(source);
}
// Specialised next to the value type (glm types below, sprites in ui_color.h, materials in renderer.h,
// sound clips in audio.h, gradients in gradient.h).
template <class V>
struct ValueTraits {
  static const ValueSlotOps* Ops() { return nullptr; }
};
template <class V, int N>
struct FloatRowTraits {
  static const ValueSlotOps* Ops() {
    static const ValueSlotOps ops{N,
                                  [](void* s, const float* v) {
                                    V& value = *static_cast<V*>(s);
                                    for (int i = 0; i < N; ++i) value[i] = v[i];
                                  },
                                  nullptr, [](void* s) { *static_cast<V*>(s) = V{}; }, &CopyPlainValue<V>};
    return &ops;
  }
};
template <>
struct ValueTraits<glm::vec2> : FloatRowTraits<glm::vec2, 2> {};
template <>
struct ValueTraits<glm::vec3> : FloatRowTraits<glm::vec3, 3> {};
template <>
struct ValueTraits<glm::vec4> : FloatRowTraits<glm::vec4, 4> {};
// Defined in type_catalogue.cpp: GCC 12 crashes compiling some templates in units that include the
// quaternion header, so it stays out of this one.
template <>
struct ValueTraits<glm::quat> {
  static const ValueSlotOps* Ops();
};

// Declared type of a field or a collection element. Descriptions are static and live for the process.
struct TypeDesc {
  EValueKind Kind = EValueKind::Primitive;
  EPrimitive Primitive = EPrimitive::Bool;  // Primitive
  // Class, Record, Enum: the C++ type when it was complete at registration; otherwise DeclaredName.
  std::optional<std::type_index> Native;
  std::string_view DeclaredName;           // full type name given at registration (Owned<T> fields)
  std::string_view NativeName;             // C++ type name, for error texts when nothing else is known
  const TypeDesc* Element = nullptr;       // Collection
  const ClassSlotOps* ClassOps = nullptr;  // Class
  const CollectionSlotOps* CollectionOps = nullptr;  // Collection
  void (*ResetRecord)(void* slot) = nullptr;         // Record: assigns a value-initialised record
  const ReferenceSlotOps* RefOps = nullptr;          // Record that is an engine-object reference
  const ValueSlotOps* ValueOps = nullptr;            // Record read as a float row or a key
  int EnumSize = 0;                                  // Enum: bytes of the C++ enumeration
  bool EnumSigned = false;
};

// Type traits mapping a C++ type to its static TypeDesc; defined below.
template <class V>
struct TypeOf;

// [SECTION] Members

// One stored field: the slot of an object is reached through Address (a field of a base class works on
// objects of derived classes). Get/Set give typed access for callers that know the C++ type.
class FieldInfo {
 public:
  const std::string& Name() const { return _name; }
  const TypeDesc& Type() const { return *_type; }
  const std::vector<std::string>& Markers() const { return _markers; }
  const ClassInfo& Owner() const { return *_owner; }

  // obj: for classes the object (as Object), for records the record itself.
  void* Address(void* obj) const { return _address(obj); }
  const void* Address(const void* obj) const { return _address(const_cast<void*>(obj)); }

  // Typed access; V must be the field's C++ type exactly (checked).
  template <class V>
  V& Ref(void* obj) const {
    CheckNative(typeid(V));
    return *static_cast<V*>(Address(obj));
  }
  template <class V>
  const V& Get(const void* obj) const {
    CheckNative(typeid(V));
    return *static_cast<const V*>(Address(obj));
  }
  template <class V>
  void Set(void* obj, V value) const {
    Ref<V>(obj) = std::move(value);
  }

 private:
  friend class ClassInfo;
  friend class ClassCatalogue;
  template <class T>
  friend class ClassBuilder;
  void CheckNative(const std::type_info& type) const;

  std::string _name;
  const TypeDesc* _type = nullptr;
  std::type_index _native = typeid(void);
  std::function<void*(void*)> _address;
  std::vector<std::string> _markers;
  const ClassInfo* _owner = nullptr;
};

// [SECTION] Typed callables
//
// Properties and methods also carry a typed entry point built at registration, so that a caller that
// knows the C++ signature makes one indirect call per use (no boxing). Entry points take the "calling
// form" of each type: enumerations pass as their underlying integer (8-bit unsigned, 16-bit signed,
// otherwise 32-bit signed) and come back as a 64-bit integer; texts pass as const std::string& and come
// back as std::string; other classes pass as const X& and come back by value; pointers stay pointers.

// Marker names the UI binders look for.
inline constexpr std::string_view BindableMarker = "Bindable";
inline constexpr std::string_view CallableMarker = "Callable";

// One parameter or result type as declared in C++.
struct CallableType {
  std::type_index Native = typeid(void);   // declared type without reference and const
  std::type_index Calling = typeid(void);  // the calling form (see above), without reference
  bool IsEnum = false;
  int EnumSize = 0;  // bytes of the enumeration
  bool EnumSigned = false;
};

namespace Detail {

template <class A>
struct CallingForm;
template <>
struct CallingForm<void> {
  using Value = void;
  using Param = void;
  using Result = void;
};

template <class A>
struct CallingForm {
  using D = std::remove_cvref_t<A>;
  static auto Pick() {
    if constexpr (std::is_enum_v<D>) {
      using U = std::underlying_type_t<D>;
      if constexpr (std::is_same_v<U, std::uint8_t>)
        return std::type_identity<std::uint8_t>{};
      else if constexpr (std::is_same_v<U, std::int16_t>)
        return std::type_identity<std::int16_t>{};
      else
        return std::type_identity<std::int32_t>{};
    } else if constexpr (std::is_same_v<D, std::string_view>) {
      return std::type_identity<std::string>{};
    } else {
      return std::type_identity<D>{};
    }
  }
  using Value = typename decltype(Pick())::type;  // type compared and passed by value
  using Param = std::conditional_t<std::is_scalar_v<Value>, Value, const Value&>;
  // Results: enumerations come back as 64-bit integers.
  using Result = std::conditional_t<std::is_enum_v<D>, std::int64_t, Value>;
};

template <class A>
CallableType DescribeCallable() {
  using D = std::remove_cvref_t<A>;
  CallableType t;
  t.Native = typeid(D);
  if constexpr (std::is_void_v<D>) {
    t.Calling = typeid(void);
  } else {
    t.Calling = typeid(typename CallingForm<A>::Value);
  }
  if constexpr (std::is_enum_v<D>) {
    t.IsEnum = true;
    t.EnumSize = sizeof(D);
    t.EnumSigned = std::is_signed_v<std::underlying_type_t<D>>;
  }
  return t;
}

template <class A>
using FromCallingType =
    std::conditional_t<std::is_enum_v<std::remove_cvref_t<A>>, std::remove_cvref_t<A>,
                       std::conditional_t<std::is_same_v<std::remove_cvref_t<A>, std::string_view>,
                                          std::string_view, typename CallingForm<A>::Param>>;

template <class A>
FromCallingType<A> FromCalling(typename CallingForm<A>::Param value) {
  return static_cast<FromCallingType<A>>(value);
}

template <class R, class V>
auto ToCallingResult(V&& value) {
  using D = std::remove_cvref_t<R>;
  if constexpr (std::is_enum_v<D>)
    return static_cast<std::int64_t>(value);
  else
    return static_cast<typename CallingForm<R>::Result>(std::forward<V>(value));
}

}  // namespace Detail

// Typed entry point of a property getter, property setter or method. Call forms:
//   getter:  Result (*)(const void* impl, Object& target)
//   method:  Result (*)(const void* impl, Object& target, Param...)
//   setter:  void   (*)(const void* impl, Object& target, Param)
class CallableSig {
 public:
  using Erased = void (*)();

  bool IsValid() const { return _entry != nullptr; }
  const CallableType& Result() const { return _result; }
  const std::vector<CallableType>& Params() const { return _params; }

  // The entry point when R and A... are exactly the calling forms of the signature; else nullptr.
  // V... name the parameters' calling forms by value (std::string for a text).
  template <class R, class... V>
  auto As() const -> R (*)(const void*, Object&, typename Detail::CallingForm<V>::Param...) {
    using Fn = R (*)(const void*, Object&, typename Detail::CallingForm<V>::Param...);
    if (_entry == nullptr || sizeof...(V) != _params.size()) return nullptr;
    if (std::type_index(typeid(R)) != ResultCalling()) return nullptr;
    std::size_t i = 0;
    const bool same =
        ((std::type_index(typeid(typename Detail::CallingForm<V>::Value)) == _params[i++].Calling) && ... &&
         true);
    (void)i;
    if (!same) return nullptr;
    return reinterpret_cast<Fn>(_entry);
  }
  const void* Impl() const { return _impl.get(); }

  // Built by ClassBuilder.
  CallableSig(CallableType result, std::vector<CallableType> params, std::shared_ptr<const void> impl,
              Erased entry)
      : _result(result), _params(std::move(params)), _impl(std::move(impl)), _entry(entry) {}
  CallableSig() = default;

 private:
  std::type_index ResultCalling() const {
    return _result.IsEnum ? std::type_index(typeid(std::int64_t)) : _result.Calling;
  }
  CallableType _result;
  std::vector<CallableType> _params;
  std::shared_ptr<const void> _impl;
  Erased _entry = nullptr;
};

// A named property for binding: getter (and optional setter) over std::any holding the C++ value type,
// and the typed getter and setter.
struct PropertyInfo {
  std::string Name;
  std::type_index ValueType = typeid(void);
  std::vector<std::string> Markers;
  std::function<std::any(const Object&)> Get;
  std::function<void(Object&, const std::any&)> Set;  // empty for read-only properties
  CallableSig TypedGet;
  CallableSig TypedSet;  // invalid for read-only properties
  bool CanWrite() const { return static_cast<bool>(Set); }
  bool HasMarker(std::string_view marker) const;
};

// A named method: with no parameters it can be invoked untyped; with up to two parameters and any result
// it has a typed entry point. Several methods of one class may share a name (overloads).
struct MethodInfo {
  std::string Name;
  std::vector<std::string> Markers;
  std::function<void(Object&)> Invoke;  // parameterless methods only; empty otherwise
  CallableSig Typed;
  bool HasMarker(std::string_view marker) const;
};

// [SECTION] ClassInfo

// Description of one class or record. Owned by its catalogue; stable address.
class ClassInfo {
 public:
  const std::string& FullName() const { return _fullName; }
  std::string_view Name() const;       // after the last '.' (nested: "Outer+Inner")
  std::string_view Namespace() const;  // before the last '.'
  const std::string& ModuleName() const { return _moduleName; }
  std::type_index NativeType() const { return _native; }
  bool IsRecord() const { return _isRecord; }
  bool IsAbstract() const { return !_factory && !_isRecord; }
  bool IsDataAsset() const { return _isDataAsset; }
  const ClassInfo* Base() const { return _base; }

  // Own fields only, declaration order. StoredFields: base first, then own (what the importer walks).
  const std::vector<FieldInfo>& OwnFields() const { return _fields; }
  const std::vector<const FieldInfo*>& StoredFields() const { return _storedFields; }
  const FieldInfo* FindField(std::string_view name) const;  // searches bases too

  // Properties and methods including those of the bases (an own member hides a base one of that name).
  const PropertyInfo* FindProperty(std::string_view name) const;
  const MethodInfo* FindMethod(std::string_view name) const;
  const std::vector<PropertyInfo>& OwnProperties() const { return _properties; }
  const std::vector<MethodInfo>& OwnMethods() const { return _methods; }

  // This class or one of its bases is `other`.
  bool IsSubclassOf(const ClassInfo& other) const;
  // Same by full name (for declared types known only by name).
  bool IsSubclassOf(std::string_view fullName) const;

  // Default-constructed instance (field defaults applied); nullptr for records and abstract classes.
  // Exceptions of the constructor pass through.
  std::unique_ptr<Object> Create() const { return _factory ? _factory() : nullptr; }

 private:
  friend class ClassCatalogue;
  template <class T>
  friend class ClassBuilder;

  std::string _fullName;
  std::string _moduleName;
  std::type_index _native = typeid(void);
  bool _isRecord = false;
  bool _isDataAsset = false;
  const ClassInfo* _base = nullptr;
  std::function<std::unique_ptr<Object>()> _factory;
  std::vector<FieldInfo> _fields;
  std::vector<const FieldInfo*> _storedFields;
  std::vector<PropertyInfo> _properties;
  std::vector<MethodInfo> _methods;
};

// [SECTION] ClassCatalogue

// A set of reflectable classes. Add on one thread during start-up; afterwards only read.
// Objects of identity: no copy or move (ClassInfo pointers into it are handed out).
class ClassCatalogue {
 public:
  ClassCatalogue() = default;
  ClassCatalogue(const ClassCatalogue&) = delete;
  ClassCatalogue& operator=(const ClassCatalogue&) = delete;

  // Registers T through T::Describe (once; later calls return the first). Throws std::logic_error for a
  // missing or duplicate full name.
  template <class T>
  const ClassInfo& Add();

  const ClassInfo* Find(std::string_view fullName) const;
  const ClassInfo* Find(std::type_index native) const;
  template <class T>
  const ClassInfo* Of() const {
    return Find(std::type_index(typeid(T)));
  }
  // Class of an object's dynamic type; nullptr when that exact class is not registered.
  const ClassInfo* ClassOf(const Object& obj) const { return Find(std::type_index(typeid(obj))); }

  std::vector<const ClassInfo*> All() const;  // registration order

  // The type, then its base, up to the root (upward); reversed (downward). An absent type throws
  // std::invalid_argument naming "from".
  static std::vector<const ClassInfo*> EnumerateTypesUp(const ClassInfo* from);
  static std::vector<const ClassInfo*> EnumerateTypesDown(const ClassInfo* from);

  // Name of a declared Class/Record/Enum type for messages: the registered full name when known.
  std::string DeclaredTypeName(const TypeDesc& type) const;
  // Resolves a declared Class/Record type; nullptr when it is not registered here.
  const ClassInfo* Resolve(const TypeDesc& type) const;

 private:
  template <class T>
  friend class ClassBuilder;

  ClassInfo& Insert(std::unique_ptr<ClassInfo> info);
  void Finish(ClassInfo& info);

  std::vector<std::unique_ptr<ClassInfo>> _classes;
  std::unordered_map<std::string, ClassInfo*> _byName;
  std::unordered_map<std::type_index, ClassInfo*> _byNative;
  std::vector<std::function<void()>> _pending;  // classes named by fields, added after the current one
  int _depth = 0;
};

// [SECTION] Type traits (internal)

namespace Detail {

template <class T>
concept Describable = requires(ClassBuilder<T>& b) {
  T::Describe(b);
};

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
  using Element = E;
};
template <class T>
struct IsUniquePtr : std::false_type {};
template <class T>
struct IsUniquePtr<std::unique_ptr<T>> : std::true_type {
  using Pointee = T;
};
template <class T>
struct IsOwned : std::false_type {};
template <class T>
struct IsOwned<Owned<T>> : std::true_type {
  using Pointee = T;
};

template <class V>
constexpr EPrimitive PrimitiveOf() {
  if constexpr (std::is_same_v<V, bool>)
    return EPrimitive::Bool;
  else if constexpr (std::is_same_v<V, std::int8_t>)
    return EPrimitive::SByte;
  else if constexpr (std::is_same_v<V, std::uint8_t>)
    return EPrimitive::Byte;
  else if constexpr (std::is_same_v<V, std::int16_t>)
    return EPrimitive::Int16;
  else if constexpr (std::is_same_v<V, std::uint16_t>)
    return EPrimitive::UInt16;
  else if constexpr (std::is_same_v<V, std::int32_t>)
    return EPrimitive::Int32;
  else if constexpr (std::is_same_v<V, std::uint32_t>)
    return EPrimitive::UInt32;
  else if constexpr (std::is_same_v<V, std::int64_t>)
    return EPrimitive::Int64;
  else if constexpr (std::is_same_v<V, std::uint64_t>)
    return EPrimitive::UInt64;
  else if constexpr (std::is_same_v<V, float>)
    return EPrimitive::Single;
  else if constexpr (std::is_same_v<V, double>)
    return EPrimitive::Double;
  else
    return EPrimitive::String;
}
template <class V>
constexpr bool IsPrimitive = std::is_arithmetic_v<V> || std::is_same_v<V, std::string>;

}  // namespace Detail

template <class V>
struct TypeOf {
  static const TypeDesc& Get() {
    static const TypeDesc desc = Make();
    return desc;
  }

 private:
  static TypeDesc Make() {
    TypeDesc d;
    d.NativeName = typeid(V).name();
    if constexpr (Detail::IsPrimitive<V>) {
      static_assert(!std::is_same_v<V, char> && !std::is_same_v<V, long double>, "unsupported primitive");
      d.Kind = EValueKind::Primitive;
      d.Primitive = Detail::PrimitiveOf<V>();
    } else if constexpr (std::is_enum_v<V>) {
      d.Kind = EValueKind::Enum;
      d.Native = std::type_index(typeid(V));
      d.EnumSize = sizeof(V);
      d.EnumSigned = std::is_signed_v<std::underlying_type_t<V>>;
    } else if constexpr (std::is_same_v<V, AnimationCurve>) {
      d.Kind = EValueKind::AnimationCurve;
    } else if constexpr (Detail::IsVector<V>::value) {
      using E = typename Detail::IsVector<V>::Element;
      static const CollectionSlotOps ops{
          [](const void* s) { return static_cast<const V*>(s)->size(); },
          [](void* s, std::size_t n) { static_cast<V*>(s)->resize(n); },
          [](void* s, std::size_t i) -> void* { return &(*static_cast<V*>(s))[i]; },
          [](const void* s, std::size_t i) -> const void* { return &(*static_cast<const V*>(s))[i]; }};
      d.Kind = EValueKind::Collection;
      d.Element = &TypeOf<E>::Get();
      d.CollectionOps = &ops;
    } else if constexpr (Detail::IsUniquePtr<V>::value) {
      using T = typename Detail::IsUniquePtr<V>::Pointee;
      static_assert(std::is_base_of_v<Object, T>, "class fields hold Platform::Object subclasses");
      static const ClassSlotOps ops{
          [](const void* s) -> const Object* { return static_cast<const V*>(s)->get(); },
          [](void* s, std::unique_ptr<Object> value) {
            if (value && !dynamic_cast<T*>(value.get())) return false;
            static_cast<V*>(s)->reset(static_cast<T*>(value.release()));
            return true;
          }};
      d.Kind = EValueKind::Class;
      d.Native = std::type_index(typeid(T));
      d.ClassOps = &ops;
    } else if constexpr (Detail::IsOwned<V>::value) {
      // T may be incomplete: the declared name is given at registration and checked by name.
      static const ClassSlotOps ops{[](const void* s) { return static_cast<const V*>(s)->Raw(); },
                                    [](void* s, std::unique_ptr<Object> value) {
                                      static_cast<V*>(s)->RawSlot() = std::move(value);
                                      return true;
                                    }};
      d.Kind = EValueKind::Class;
      d.ClassOps = &ops;
    } else {
      static_assert(std::is_class_v<V> && std::is_default_constructible_v<V> && !std::is_polymorphic_v<V>,
                    "records are plain default-constructible structs");
      d.Kind = EValueKind::Record;
      d.Native = std::type_index(typeid(V));
      d.ResetRecord = [](void* s) { *static_cast<V*>(s) = V{}; };
      d.RefOps = ReferenceTraits<V>::Ops();
      d.ValueOps = ValueTraits<V>::Ops();
    }
    return d;
  }
};

// [SECTION] ClassBuilder

// Handed to T::Describe. Every call returns the builder for chaining.
template <class T>
class ClassBuilder {
 public:
  ClassBuilder(ClassCatalogue& catalogue, ClassInfo& info) : _catalogue(catalogue), _info(info) {}

  // Full type name, e.g. "Korvane.GDI.EntityType"; the module defaults to the namespace part.
  ClassBuilder& Name(std::string fullName, std::string moduleName = {}) {
    _info._fullName = std::move(fullName);
    _info._moduleName = std::move(moduleName);
    return *this;
  }
  template <class B>
  ClassBuilder& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
    _info._base = &_catalogue.template Add<B>();
    return *this;
  }
  // Created through the engine's data-asset path: the loader calls Awake and OnEnable.
  ClassBuilder& DataAsset() {
    static_assert(std::is_base_of_v<ScriptableObject, T>);
    _info._isDataAsset = true;
    return *this;
  }
  // No factory: the class is only a base (its items are always of a subclass).
  ClassBuilder& Abstract() {
    _info._factory = nullptr;
    return *this;
  }

  // A stored field. For Owned<U> fields whose U is incomplete here, pass U's full name.
  template <class V>
  ClassBuilder& Field(std::string name, V T::*member, std::initializer_list<std::string> markers = {}) {
    static_assert(!Detail::IsOwned<V>::value, "Owned<T> fields need the declared class name");
    AddField(std::move(name), &TypeOf<V>::Get(), member, markers);
    QueueReferenced<V>();
    return *this;
  }
  template <class U>
  ClassBuilder& Field(std::string name, Owned<U> T::*member, std::string_view declaredClassName,
                      std::initializer_list<std::string> markers = {}) {
    // One TypeDesc per declared name; names are string literals or otherwise live for the process.
    AddField(std::move(name), &OwnedDesc<U>(declaredClassName), member, markers);
    return *this;
  }

  // Read-only property through a const getter, or read-write with a setter taking the value.
  template <class R>
  ClassBuilder& Property(std::string name, R (T::*getter)() const,
                         std::initializer_list<std::string> markers = {}) {
    using V = std::remove_cvref_t<R>;
    PropertyInfo p{std::move(name),
                   typeid(V),
                   markers,
                   [getter](const Object& o) { return std::any(V((static_cast<const T&>(o).*getter)())); },
                   {},
                   MakeSig<R (T::*)() const, R>(getter),
                   {}};
    _info._properties.push_back(std::move(p));
    return *this;
  }
  template <class R, class A>
  ClassBuilder& Property(std::string name, R (T::*getter)() const, void (T::*setter)(A),
                         std::initializer_list<std::string> markers = {}) {
    using V = std::remove_cvref_t<R>;
    Property(std::move(name), getter, markers);
    _info._properties.back().Set = [setter](Object& o, const std::any& v) {
      (static_cast<T&>(o).*setter)(std::any_cast<const V&>(v));
    };
    _info._properties.back().TypedSet = MakeSig<void (T::*)(A), void, A>(setter);
    return *this;
  }
  // A method with up to two parameters (const or not). Overloads need the signature spelled out:
  //   c.Method<bool, const std::string&>("GetBoolean", &Store::GetBoolean, {"Bindable"}).
  template <class R, class... A>
  ClassBuilder& Method(std::string name, R (T::*method)(A...),
                       std::initializer_list<std::string> markers = {}) {
    return AddMethod<R (T::*)(A...), R, A...>(std::move(name), method, markers);
  }
  template <class R, class... A>
  ClassBuilder& Method(std::string name, R (T::*method)(A...) const,
                       std::initializer_list<std::string> markers = {}) {
    return AddMethod<R (T::*)(A...) const, R, A...>(std::move(name), method, markers);
  }

 private:
  template <class M, class R, class... A>
  struct Thunk {
    M member;
    static typename Detail::CallingForm<R>::Result CallResult(const void* self, Object& o,
                                                              typename Detail::CallingForm<A>::Param... a) {
      T& target = static_cast<T&>(o);
      return Detail::ToCallingResult<R>(
          (target.*(static_cast<const Thunk*>(self)->member))(Detail::FromCalling<A>(a)...));
    }
    static void CallVoid(const void* self, Object& o, typename Detail::CallingForm<A>::Param... a) {
      T& target = static_cast<T&>(o);
      (target.*(static_cast<const Thunk*>(self)->member))(Detail::FromCalling<A>(a)...);
    }
  };

  template <class M, class R, class... A>
  static CallableSig MakeSig(M member) {
    static_assert(sizeof...(A) <= 2, "typed methods take at most two parameters");
    static_assert(std::is_base_of_v<Object, T>, "only classes have callable members");
    using Th = Thunk<M, R, A...>;
    auto impl = std::make_shared<const Th>(Th{member});
    CallableSig::Erased entry;
    if constexpr (std::is_void_v<R>)
      entry = reinterpret_cast<CallableSig::Erased>(&Th::CallVoid);
    else
      entry = reinterpret_cast<CallableSig::Erased>(&Th::CallResult);
    return CallableSig(Detail::DescribeCallable<R>(), {Detail::DescribeCallable<A>()...}, std::move(impl),
                       entry);
  }

  template <class M, class R, class... A>
  ClassBuilder& AddMethod(std::string name, M method, std::initializer_list<std::string> markers) {
    MethodInfo m{std::move(name), markers, {}, MakeSig<M, R, A...>(method)};
    if constexpr (sizeof...(A) == 0) m.Invoke = [method](Object& o) { (static_cast<T&>(o).*method)(); };
    _info._methods.push_back(std::move(m));
    return *this;
  }

  template <class V>
  void AddField(std::string name, const TypeDesc* type, V T::*member,
                std::initializer_list<std::string> markers) {
    FieldInfo f;
    f._name = std::move(name);
    f._type = type;
    f._native = std::type_index(typeid(V));
    f._markers = markers;
    f._address = [member](void* obj) -> void* {
      if constexpr (std::is_base_of_v<Object, T>)
        return &(static_cast<T*>(static_cast<Object*>(obj))->*member);
      else
        return &(static_cast<T*>(obj)->*member);
    };
    _info._fields.push_back(std::move(f));
  }

  template <class U>
  static const TypeDesc& OwnedDesc(std::string_view declaredName) {
    static std::unordered_map<std::string_view, std::unique_ptr<TypeDesc>> byName;
    auto& slot = byName[declaredName];
    if (!slot) {
      slot = std::make_unique<TypeDesc>(TypeOf<Owned<U>>::Get());
      slot->DeclaredName = declaredName;
    }
    return *slot;
  }

  // Classes and records named by fields are added after T, when they are complete and describable.
  template <class V>
  void QueueReferenced() {
    if constexpr (Detail::IsVector<V>::value) {
      QueueReferenced<typename Detail::IsVector<V>::Element>();
    } else if constexpr (Detail::IsUniquePtr<V>::value) {
      using U = typename Detail::IsUniquePtr<V>::Pointee;
      if constexpr (Detail::Describable<U>)
        _catalogue._pending.push_back([c = &_catalogue] { c->template Add<U>(); });
    } else if constexpr (std::is_class_v<V> && !Detail::IsPrimitive<V> &&
                         !std::is_same_v<V, AnimationCurve> && !Detail::IsOwned<V>::value) {
      if constexpr (Detail::Describable<V>)
        _catalogue._pending.push_back([c = &_catalogue] { c->template Add<V>(); });
    }
  }

  ClassCatalogue& _catalogue;
  ClassInfo& _info;
};

template <class T>
const ClassInfo& ClassCatalogue::Add() {
  static_assert(Detail::Describable<T>, "a reflectable type declares static void Describe(ClassBuilder<T>&)");
  if (const ClassInfo* known = Of<T>()) return *known;
  auto info = std::make_unique<ClassInfo>();
  info->_native = std::type_index(typeid(T));
  if constexpr (std::is_base_of_v<Object, T>) {
    static_assert(std::has_virtual_destructor_v<T>);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      info->_factory = [] { return std::unique_ptr<Object>(std::make_unique<T>()); };
  } else {
    info->_isRecord = true;
  }
  ++_depth;
  ClassBuilder<T> builder(*this, *info);
  T::Describe(builder);
  --_depth;
  ClassInfo& added = Insert(std::move(info));
  Finish(added);
  return added;
}

}  // namespace Platform
