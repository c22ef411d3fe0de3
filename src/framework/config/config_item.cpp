// Config object model: items, object and collection values, walkers, display texts and the tree holder.
// Main thread only.
#include "framework/config/config_item.h"

#include <cxxabi.h>
#include <charconv>

#include <fmt/format.h>

#include "framework/config/json_ex.h"

namespace Lumora::Config {

// [SECTION] Factories (constructors are private so that every object is owned by its pool)

struct ItemFactory {
  static std::unique_ptr<ConfigItem> MakeItem() { return std::unique_ptr<ConfigItem>(new ConfigItem()); }
};

struct ValueFactory {
  static std::unique_ptr<ObjectValue> MakeObject() { return std::unique_ptr<ObjectValue>(new ObjectValue()); }
  static std::unique_ptr<CollectionValue> MakeCollection() {
    return std::unique_ptr<CollectionValue>(new CollectionValue());
  }
};

}  // namespace Lumora::Config

namespace Lumora::Config::Enumerators {

struct ConfigItemEnumeratorFactory {
  static std::unique_ptr<ConfigItemEnumerator> Make() {
    return std::unique_ptr<ConfigItemEnumerator>(new ConfigItemEnumerator());
  }
};

ConfigItemEnumerator* ConfigItemEnumerator::Get(const std::vector<ConfigItem*>* list) {
  ConfigItemEnumerator* walker =
      Internal::PoolOf<ConfigItemEnumerator>().Take([] { return ConfigItemEnumeratorFactory::Make(); });
  walker->Reset(list);
  return walker;
}

void ConfigItemEnumerator::GoBackToPool() {
  Internal::PoolOf<ConfigItemEnumerator>().Put(this);
}

std::size_t ConfigItemEnumerator::PoolCount() {
  return Internal::PoolOf<ConfigItemEnumerator>().FreeCount();
}

}  // namespace Lumora::Config::Enumerators

namespace Lumora::Config {

namespace {

Internal::ObjectPool<ConfigItem>& ItemPool() {
  return Internal::PoolOf<ConfigItem>();
}

Enumerators::EmptyConfigItemEnumerator& EmptyEnumerator() {
  static Enumerators::EmptyConfigItemEnumerator empty;  // stateless, shared by every item without value
  return empty;
}

}  // namespace

std::string Int3::ToString() const {
  return fmt::format("Cell({} {} {})", _x, _y, _z);
}

// [SECTION] ObjectValue

ObjectValue* ObjectValue::Get() {
  return Internal::PoolOf<ObjectValue>().Take([] { return ValueFactory::MakeObject(); });
}

std::size_t ObjectValue::PoolCount() {
  return Internal::PoolOf<ObjectValue>().FreeCount();
}

void ObjectValue::SetItem(std::string_view name, ConfigItem* item) {
  // The name may be a view of the item's own name: named first, then stored under that text.
  item->SetName(name);
  ConfigItem* existing = _value.Exchange(item->Name(), item);
  // Setting a child under its own name again changes nothing; a replaced child goes back with its
  // subtree (a discarded child would be lost to the pools for good).
  if (existing != nullptr && existing != item) existing->GoBackToPool();
}

std::string ObjectValue::ToString(std::string_view name) const {
  return fmt::format("{} Object[{}]", name, _value.Count());
}

void ObjectValue::Clear() {
  auto walk = _value.GetEnumerator();
  while (walk.MoveNext())
    if (walk.Current().Value) walk.Current().Value->GoBackToPool();
  _value.Clear();
}

void ObjectValue::GoBackToPool() {
  Clear();
  Internal::PoolOf<ObjectValue>().Put(this);
}

Enumerators::IConfigItemEnumerator* ObjectValue::GetEnumerator() {
  return _value.Values().GetEnumerator();
}

// [SECTION] CollectionValue

CollectionValue* CollectionValue::Get() {
  return Internal::PoolOf<CollectionValue>().Take([] { return ValueFactory::MakeCollection(); });
}

std::size_t CollectionValue::PoolCount() {
  return Internal::PoolOf<CollectionValue>().FreeCount();
}

void CollectionValue::AddNext(ConfigItem* subItem) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof(digits), _value.size()).ptr;
  subItem->SetName(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  _value.push_back(subItem);
}

ConfigItem* CollectionValue::GetItem(std::int32_t index, ConfigItem* parent) {
  if (index < 0) Internal::ThrowOutOfRange("index");
  if (static_cast<std::size_t>(index) < _value.size()) return _value[static_cast<std::size_t>(index)];
  ConfigItem* item = ConfigItem::Get();
  item->SetParent(parent);
  item->SetName("");
  _value.push_back(item);
  return item;
}

std::string CollectionValue::ToString(std::string_view name) const {
  return fmt::format("{} Collection[{}]", name, _value.size());
}

void CollectionValue::Clear() {
  for (ConfigItem* child : _value) child->GoBackToPool();
  _value.clear();
}

void CollectionValue::GoBackToPool() {
  for (ConfigItem* child : _value) child->GoBackToPool();
  if (_enumerator) {
    _enumerator->GoBackToPool();
    _enumerator = nullptr;
  }
  _value.clear();
  Internal::PoolOf<CollectionValue>().Put(this);
}

Enumerators::IConfigItemEnumerator* CollectionValue::GetEnumerator() {
  _enumerator = Enumerators::ConfigItemEnumerator::Get(&_value);  // an earlier walker is simply forgotten
  return _enumerator;
}

// [SECTION] Display texts (diagnostics only)

namespace Internal {

std::string DisplayText(bool v) {
  return v ? "True" : "False";
}
std::string DisplayText(std::int64_t v) {
  return std::to_string(v);
}
std::string DisplayText(std::uint64_t v) {
  return std::to_string(v);
}
std::string DisplayText(double v) {
  return fmt::format("{}", v);
}
std::string DisplayText(const std::string& v) {
  return v;
}
std::string DisplayText(const Lumora::DateTime& v) {
  const auto p = v.ToParts();
  return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", p.Month, p.Day, p.Year, p.Hour, p.Minute,
                     p.Second);
}
std::string DisplayText(const Lumora::Guid& v) {
  return v.ToString();
}
std::string DisplayText(const Vector3& v) {
  return fmt::format("({}, {}, {})", v.x, v.y, v.z);
}
std::string DisplayText(const Int3& v) {
  return v.ToString();
}
std::string DisplayText(const Platform::EnumValue& v) {
  return v.ToString();
}
std::string DisplayText(const std::vector<std::int32_t>& v) {
  return fmt::format("[{}]", fmt::join(v, ", "));
}
std::string DisplayText(const std::vector<std::int64_t>& v) {
  return fmt::format("[{}]", fmt::join(v, ", "));
}
std::string DisplayText(const std::vector<std::uint8_t>& v) {
  return fmt::format("byte[{}]", v.size());
}
std::string DisplayText(const std::vector<std::string>& v) {
  return fmt::format("[{}]", fmt::join(v, ", "));
}

std::string TypeNameOf(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

void ThrowSimpleEnumeration() {
  throw Lumora::InvalidOperationException(
      "Config Item  has type \"Simple Value \" it can not be enumerated.");
}

}  // namespace Internal

// [SECTION] ConfigItem

ConfigItem* ConfigItem::Get() {
  return ItemPool().Take([] { return ItemFactory::MakeItem(); });
}

std::size_t ConfigItem::PoolCount() {
  return ItemPool().FreeCount();
}

ConfigItem* ConfigObject::Create() {
  // From the pool like any item: one new node per serialized message made the pool grow for ever.
  ConfigItem* item = ConfigItem::Get();
  item->SetName("Root");
  return item;
}

ConfigItem* ConfigItem::Init(std::string_view name) {
  SetName(name);
  return this;
}

ConfigItem* ConfigItem::Init(std::string_view name, ConfigItem* parent) {
  SetName(name);
  _parent = parent;
  return this;
}

ConfigItem* ConfigItem::Init(std::string_view name, ConfigItem* parent, ConfigValue* value) {
  SetName(name);
  _parent = parent;
  _value = value;
  return this;
}

ConfigItem* ConfigItem::Init(ConfigValue* value) {
  _value = value;
  return this;
}

void ConfigItem::SetItem(std::string_view name, ConfigItem* item) {
  if (name == "_") {
    // The value moves here and `item` goes back to the pool, so no value is held by two items and
    // neither the earlier value nor `item` is lost to the pools.
    if (_value && _value != item->_value) _value->GoBackToPool();
    _value = item->_value;
    item->_value = nullptr;
    item->GoBackToPool();
    return;
  }
  if (!_value) _value = ObjectValue::Get();
  SetConfigItem(name, item);
}

void ConfigItem::SetConfigItem(std::string_view name, ConfigItem* item) {
  if (!_value || _value->Kind() != EConfigValueKind::Object) Internal::ThrowInvalidCast();
  static_cast<ObjectValue*>(_value)->SetItem(name, item);
  item->_parent = this;
}

ConfigItem* ConfigItem::Item(std::int32_t index) {
  if (!_value) _value = CollectionValue::Get();
  return GetConfigItem(index);
}

ConfigItem* ConfigItem::GetConfigItem(std::int32_t index) {
  if (!_value || _value->Kind() != EConfigValueKind::Collection) Internal::ThrowInvalidCast();
  return static_cast<CollectionValue*>(_value)->GetItem(index, this);
}

void ConfigItem::AddNext(ConfigItem* subItem) {
  if (!_value) _value = CollectionValue::Get();
  if (_value->Kind() != EConfigValueKind::Collection) Internal::ThrowInvalidCast();
  static_cast<CollectionValue*>(_value)->AddNext(subItem);
}

ConfigItem* ConfigItem::TryGetItem(std::string_view itemName) const {
  if (!_value || _value->Kind() != EConfigValueKind::Object) return nullptr;
  ConfigItem* child = nullptr;
  static_cast<const ObjectValue*>(_value)->TryGetValue(itemName, child);
  return child;
}

void ConfigItem::Clear() {
  if (_value) _value->Clear();
}

void ConfigItem::Clear(bool setNullValue) {
  if (!_value) return;
  if (setNullValue) {
    _value->GoBackToPool();  // clears it as well
    _value = nullptr;
  } else {
    _value->Clear();
  }
}

void ConfigItem::GoBackToPool() {
  if (_value) {
    _value->GoBackToPool();
    _value = nullptr;
  }
  _name.clear();
  _parent = nullptr;
  ItemPool().Put(this);
}

void ConfigItem::Dispose() {
  if (_value) _value->Clear();
  _name = "Root";
}

std::string ConfigItem::ToString() const {
  return _value ? _value->ToString(_name) : _name + " : null";
}

Enumerators::IConfigItemEnumerator* ConfigItem::GetEnumerator() const {
  if (!_value) return &EmptyEnumerator();
  return _value->GetEnumerator();
}

// [SECTION] Config

Config::~Config() {
  for (ConfigItem* root : _objects) root->GoBackToPool();
}

ConfigItem* Config::FirstObject() {
  if (_objects.empty()) _objects.push_back(ConfigItem::Get()->Init("Root"));
  return _objects[0];
}

void Config::SetFirstObject(ConfigItem* obj) {
  if (_objects.empty()) {
    _objects.push_back(obj);
    return;
  }
  if (_objects[0] && _objects[0] != obj) _objects[0]->GoBackToPool();
  _objects[0] = obj;
}

void Config::Clear() {
  ConfigItem* root = FirstObject();
  root->Clear();
  root->SetName("Root");
}

void Config::Dispose() {
  _path.clear();
  Clear();
}

Config& Config::LoadFromString(std::string_view wwwText) {
  Serializers::JsonEx* codec = Serializers::JsonEx::Get();
  try {
    codec->DeserializeFromText(*this, wwwText);
  } catch (...) {
    // Given back, not dropped: it holds nothing of the text once the reader has given back its
    // partial tree, and a dropped codec would take its 10,000-character buffer with it.
    codec->GoBackToPool();
    throw;
  }
  codec->GoBackToPool();
  return *this;
}

std::string Config::SaveToString() {
  std::string text;
  SaveToString(text);
  return text;
}

void Config::SaveToString(std::string& text) {
  Serializers::JsonEx* codec = Serializers::JsonEx::Get();
  try {
    codec->Serialize(*this, text);
  } catch (...) {
    codec->GoBackToPool();  // the codec holds nothing of the tree; a failed save may reuse it
    throw;
  }
  codec->GoBackToPool();
}

}  // namespace Lumora::Config
