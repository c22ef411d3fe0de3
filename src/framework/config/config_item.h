// Config object model: a tree of named items whose values are objects (named children), collections
// (ordered children) or typed scalars, behind the config text format. Every item, value and walker comes
// from a process-wide first-in-first-out pool and is given back to it; nothing is ever destroyed while
// the process runs. Main thread only: the pools have no lock, and a tree must not be shared between threads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/vec3.hpp>

#include "framework/config/config_enumerator.h"
#include "framework/config/config_errors.h"
#include "framework/config/config_pool.h"
#include "framework/config/guid.h"
#include "framework/config/object_dictionary.h"
#include "framework/store_ptr.h"  // Lumora::DateTime
#include "platform/type_catalogue_enum.h"

namespace Lumora::Config {

class ConfigItem;
class ObjectValue;
class CollectionValue;

// [SECTION] Scalar kinds

// Three 32-bit integers, a scalar kind of its own (map cells).
class Int3 {
 public:
  constexpr Int3() = default;
  constexpr Int3(std::int32_t x, std::int32_t y, std::int32_t z) : _x(x), _y(y), _z(z) {}
  constexpr std::int32_t X() const { return _x; }
  constexpr std::int32_t Y() const { return _y; }
  constexpr std::int32_t Z() const { return _z; }
  constexpr bool Equals(const Int3& other) const {
    return _x == other._x && _y == other._y && _z == other._z;
  }
  friend constexpr bool operator==(const Int3& a, const Int3& b) { return a.Equals(b); }
  constexpr std::int32_t GetHashCode() const { return _x ^ _y ^ _z; }
  std::string ToString() const;  // "Cell(1 2 3)"

 private:
  std::int32_t _x = 0, _y = 0, _z = 0;
};

using Vector3 = glm::vec3;

// The kind of a value; scalar kinds name the 21 TValue types of SimpleValue, Other any further type.
enum class EConfigValueKind : std::uint8_t {
  Object,
  Collection,
  Bool,
  Byte,
  SByte,
  Int16,
  UInt16,
  Int32,
  UInt32,
  Int64,
  UInt64,
  Single,
  Double,
  String,
  DateTime,
  Guid,
  Vector3,
  Int3,
  Enum,
  ListInt,
  ListInt64,
  ArrayByte,
  ListString,
  Other,
};

template <class T>
struct ConfigKindOf {
  static constexpr EConfigValueKind Kind = EConfigValueKind::Other;
};
#define KORVANE_CONFIG_KIND(type, kind)                              \
  template <>                                                        \
  struct ConfigKindOf<type> {                                        \
    static constexpr EConfigValueKind Kind = EConfigValueKind::kind; \
  }
KORVANE_CONFIG_KIND(bool, Bool);
KORVANE_CONFIG_KIND(std::uint8_t, Byte);
KORVANE_CONFIG_KIND(std::int8_t, SByte);
KORVANE_CONFIG_KIND(std::int16_t, Int16);
KORVANE_CONFIG_KIND(std::uint16_t, UInt16);
KORVANE_CONFIG_KIND(std::int32_t, Int32);
KORVANE_CONFIG_KIND(std::uint32_t, UInt32);
KORVANE_CONFIG_KIND(std::int64_t, Int64);
KORVANE_CONFIG_KIND(std::uint64_t, UInt64);
KORVANE_CONFIG_KIND(float, Single);
KORVANE_CONFIG_KIND(double, Double);
KORVANE_CONFIG_KIND(std::string, String);
KORVANE_CONFIG_KIND(Lumora::DateTime, DateTime);
KORVANE_CONFIG_KIND(Lumora::Guid, Guid);
KORVANE_CONFIG_KIND(Vector3, Vector3);
KORVANE_CONFIG_KIND(Int3, Int3);
KORVANE_CONFIG_KIND(Platform::EnumValue, Enum);
KORVANE_CONFIG_KIND(std::vector<std::int32_t>, ListInt);
KORVANE_CONFIG_KIND(std::vector<std::int64_t>, ListInt64);
KORVANE_CONFIG_KIND(std::vector<std::uint8_t>, ArrayByte);
KORVANE_CONFIG_KIND(std::vector<std::string>, ListString);
#undef KORVANE_CONFIG_KIND

// The twelve kinds with a conversion from scalar and a typed read (what records store).
template <class T>
inline constexpr bool IsRecordKind =
    std::is_same_v<T, bool> || std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int8_t> ||
    std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::uint16_t> || std::is_same_v<T, std::int32_t> ||
    std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, std::string> || std::is_same_v<T, Lumora::DateTime>;

// [SECTION] Values

class ConfigValue {
 public:
  ConfigValue(const ConfigValue&) = delete;
  ConfigValue& operator=(const ConfigValue&) = delete;
  virtual ~ConfigValue() = default;

  virtual std::string ToString(std::string_view name) const = 0;  // diagnostics
  virtual void GoBackToPool() = 0;  // this value and everything below it; must not be used afterwards
  virtual void Clear() = 0;         // empty in place
  virtual Enumerators::IConfigItemEnumerator* GetEnumerator() = 0;  // borrowed, pooled
  virtual std::string ToString() const = 0;
  virtual EConfigValueKind Kind() const = 0;
  virtual std::string TypeName() const = 0;  // for error texts

 protected:
  ConfigValue() = default;
};

class ObjectValue final : public ConfigValue {
 public:
  static ObjectValue* Get();
  void SetItem(std::string_view name, ConfigItem* item);
  bool TryGetValue(std::string_view itemName, ConfigItem*& item) const {
    return _value.TryGetValue(itemName, item);
  }
  std::int32_t Count() const { return _value.Count(); }
  const Collections::ObjectDictionary& Items() const { return _value; }

  std::string ToString(std::string_view name) const override;
  void GoBackToPool() override;
  void Clear() override;
  Enumerators::IConfigItemEnumerator* GetEnumerator() override;
  std::string ToString() const override { return ToString(""); }
  EConfigValueKind Kind() const override { return EConfigValueKind::Object; }
  std::string TypeName() const override { return "ObjectValue"; }

  static std::size_t PoolCount();

 private:
  friend struct ValueFactory;
  ObjectValue() : _value(16) {}
  Collections::ObjectDictionary _value;
};

class CollectionValue final : public ConfigValue {
 public:
  static CollectionValue* Get();
  void AddNext(ConfigItem* subItem);  // names it by its position: "0", "1", ...
  // The child at index, or, past the end, exactly one new pooled item (empty name) appended.
  ConfigItem* GetItem(std::int32_t index, ConfigItem* parent);
  std::int32_t Count() const { return static_cast<std::int32_t>(_value.size()); }
  const std::vector<ConfigItem*>& Items() const { return _value; }

  std::string ToString(std::string_view name) const override;
  void GoBackToPool() override;
  void Clear() override;
  Enumerators::IConfigItemEnumerator* GetEnumerator() override;
  std::string ToString() const override { return ToString(""); }
  EConfigValueKind Kind() const override { return EConfigValueKind::Collection; }
  std::string TypeName() const override { return "CollectionValue"; }

  static std::size_t PoolCount();

 private:
  friend struct ValueFactory;
  CollectionValue() { _value.reserve(32); }
  std::vector<ConfigItem*> _value;
  Enumerators::ConfigItemEnumerator* _enumerator = nullptr;  // the walker handed out last
};

// SimpleValue<> is the abstract base of the typed scalars; SimpleValue<TValue> holds one scalar.
template <class TValue = void>
class SimpleValue;

template <>
class SimpleValue<void> : public ConfigValue {
 protected:
  SimpleValue() = default;
};

namespace Internal {
std::string DisplayText(bool v);
std::string DisplayText(std::int64_t v);
std::string DisplayText(std::uint64_t v);
std::string DisplayText(double v);
std::string DisplayText(const std::string& v);
std::string DisplayText(const Lumora::DateTime& v);
std::string DisplayText(const Lumora::Guid& v);
std::string DisplayText(const Vector3& v);
std::string DisplayText(const Int3& v);
std::string DisplayText(const Platform::EnumValue& v);
std::string DisplayText(const std::vector<std::int32_t>& v);
std::string DisplayText(const std::vector<std::int64_t>& v);
std::string DisplayText(const std::vector<std::uint8_t>& v);
std::string DisplayText(const std::vector<std::string>& v);
std::string TypeNameOf(const std::type_info& type);
[[noreturn]] void ThrowSimpleEnumeration();

template <class T>
std::string DisplayOf(const T& v) {
  if constexpr (std::is_same_v<T, bool>)
    return DisplayText(v);
  else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
    return DisplayText(static_cast<std::int64_t>(v));
  else if constexpr (std::is_integral_v<T>)
    return DisplayText(static_cast<std::uint64_t>(v));
  else if constexpr (std::is_floating_point_v<T>)
    return DisplayText(static_cast<double>(v));
  else if constexpr (ConfigKindOf<T>::Kind != EConfigValueKind::Other)
    return DisplayText(v);
  else
    return TypeNameOf(typeid(T));
}
}  // namespace Internal

// One scalar of type TValue. Each TValue has its own pool; kinds never mix.
template <class TValue>
class SimpleValue final : public SimpleValue<void> {
 public:
  TValue Value{};

  // The oldest free value of this kind (holding whatever it held), else a new one.
  static SimpleValue* Get() {
    return Internal::PoolOf<SimpleValue>().Take(
        [] { return std::unique_ptr<SimpleValue>(new SimpleValue()); });
  }
  static SimpleValue* Get(TValue value) {
    SimpleValue* v = Get();
    v->Value = std::move(value);
    return v;
  }
  static std::size_t PoolCount() { return Internal::PoolOf<SimpleValue>().FreeCount(); }

  std::string ToString(std::string_view name) const override {
    std::string text(name);
    text += " : ";
    text += ToString();
    return text;
  }
  void GoBackToPool() override { Internal::PoolOf<SimpleValue>().Put(this); }
  void Clear() override {
    if constexpr (std::is_same_v<TValue, std::string> || std::is_same_v<TValue, std::vector<std::int32_t>> ||
                  std::is_same_v<TValue, std::vector<std::int64_t>> ||
                  std::is_same_v<TValue, std::vector<std::uint8_t>> ||
                  std::is_same_v<TValue, std::vector<std::string>>)
      Value.clear();  // keeps the capacity for the next use
    else
      Value = TValue{};
  }
  Enumerators::IConfigItemEnumerator* GetEnumerator() override { Internal::ThrowSimpleEnumeration(); }
  std::string ToString() const override { return Internal::DisplayOf(Value); }
  EConfigValueKind Kind() const override { return ConfigKindOf<TValue>::Kind; }
  std::string TypeName() const override {
    return "SimpleValue<" + Internal::TypeNameOf(typeid(TValue)) + ">";
  }

 private:
  SimpleValue() = default;
};

// [SECTION] Items

class ConfigItem {
 public:
  ConfigItem(const ConfigItem&) = delete;
  ConfigItem& operator=(const ConfigItem&) = delete;
  virtual ~ConfigItem() = default;

  // The oldest free item, else a new one named "Root" without parent or value.
  static ConfigItem* Get();
  static std::size_t PoolCount();

  // Conversion from scalar (the twelve record kinds): a pooled item holding a pooled value; its name is
  // whatever the pool left (empty, or "Root" when new). Attaching it names it.
  template <class T>
  static ConfigItem* From(T value) {
    static_assert(IsRecordKind<T>, "no conversion from this scalar kind");
    return Get()->Init(SimpleValue<T>::Get(std::move(value)));
  }
  static ConfigItem* From(const char* value) { return From(std::string(value)); }
  // A text assigned into the pooled value in place: its capacity is reused, so no allocation once warm.
  static ConfigItem* FromText(std::string_view value) {
    SimpleValue<std::string>* text = SimpleValue<std::string>::Get();
    text->Value.assign(value.data(), value.size());
    return Get()->Init(text);
  }

  ConfigItem* Init(std::string_view name);
  ConfigItem* Init(std::string_view name, ConfigItem* parent);
  ConfigItem* Init(std::string_view name, ConfigItem* parent, ConfigValue* value);
  ConfigItem* Init(ConfigValue* value);

  const std::string& Name() const { return _name; }
  void SetName(std::string_view name) { _name.assign(name.data(), name.size()); }
  ConfigValue* Value() const { return _value; }
  ConfigItem* Parent() const { return _parent; }
  void SetParent(ConfigItem* parent) { _parent = parent; }

  // Indexer by name (write). "_" moves `item`'s value object to this item (the earlier value goes back
  // to its pool, and so does `item`, now without value); any other name attaches `item` as a named
  // child, making this item an object first when it has no value. A child replaced under its name goes
  // back to the pool with its subtree.
  void SetItem(std::string_view name, ConfigItem* item);
  // Attaches `item` as child `name`; the value must be an object (InvalidCastException otherwise).
  void SetConfigItem(std::string_view name, ConfigItem* item);
  // Indexer by position (read): makes this item a collection first when it has no value.
  ConfigItem* Item(std::int32_t index);
  ConfigItem* GetConfigItem(std::int32_t index);
  // Appends to the collection (made when there is no value); the sub-item's parent is not changed.
  void AddNext(ConfigItem* subItem);

  ConfigItem* TryGetItem(std::string_view itemName) const;
  // The child's scalar when it holds exactly kind T (no conversion between kinds), else defaultValue.
  template <class T>
  T TryGetValue(std::string_view key, T defaultValue) const {
    static_assert(IsRecordKind<T>, "typed reads exist for the record kinds only");
    ConfigItem* child = TryGetItem(key);
    if (!child || !child->_value || child->_value->Kind() != ConfigKindOf<T>::Kind) return defaultValue;
    return static_cast<const SimpleValue<T>*>(child->_value)->Value;
  }

  void Clear();
  void Clear(bool setNullValue);  // true gives the value back to its pool instead of clearing it in place
  void GoBackToPool();            // this item and its subtree; none of them may be used afterwards
  void Dispose();                 // clears the value in place and renames the item "Root"
  std::string ToString() const;

  Enumerators::IConfigItemEnumerator* GetEnumerator() const;

  // Range-for over the children through the pooled walker; a loop left early keeps its walker.
  class Iterator {
   public:
    explicit Iterator(Enumerators::IConfigItemEnumerator* walker) : _walker(walker) { Advance(); }
    ConfigItem* operator*() const { return _current; }
    Iterator& operator++() {
      Advance();
      return *this;
    }
    bool operator!=(const Iterator& other) const { return _walker != other._walker; }

   private:
    void Advance() {
      if (_walker && _walker->MoveNext())
        _current = _walker->Current();
      else
        _walker = nullptr;  // a finished walker may already be back in its pool
    }
    Enumerators::IConfigItemEnumerator* _walker;
    ConfigItem* _current = nullptr;
  };
  Iterator begin() const { return Iterator(GetEnumerator()); }
  Iterator end() const { return Iterator(nullptr); }

 protected:
  ConfigItem() = default;

 private:
  friend struct ItemFactory;
  std::string _name = "Root";
  ConfigItem* _parent = nullptr;
  ConfigValue* _value = nullptr;
};

// The serializer's object and array nodes. They come from the item pool like any item (named "Root",
// no parent, no value), so saving message after message makes no new nodes.
class ConfigObject final : public ConfigItem {
 public:
  static ConfigItem* Create();

 private:
  ConfigObject() = default;
};

// [SECTION] Config

// Holder of one tree; element 0 of _objects is the root item. Destroying a Config gives its tree back to
// the pools, so no item of it may be used afterwards.
class Config {
 public:
  Config() { _objects.reserve(1); }
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;
  ~Config();

  ConfigItem* FirstObject();
  void SetFirstObject(ConfigItem* obj);
  void Clear();
  void Dispose();

  // Reads the text into this tree; on any error the tree stays as it was and the error passes on.
  Config& LoadFromString(std::string_view wwwText);
  std::string SaveToString();
  // Same text into a caller's buffer (replaced, capacity reused): no allocation once warm.
  void SaveToString(std::string& text);

  const std::string& Path() const { return _path; }

 private:
  std::string _path;  // never set by the model
  std::vector<ConfigItem*> _objects;
};

}  // namespace Lumora::Config
