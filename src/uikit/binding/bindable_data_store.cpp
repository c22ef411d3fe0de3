// Keyed view model of small widgets; see bindable_data_store.h. Main thread only.
#include "uikit/binding/bindable_data_store.h"

#include <algorithm>
#include <bit>

#include "framework/errors.h"

namespace Lumora::Binding {

// Keeps numbers as raw 64-bit patterns in one map, and sprites, texts, colours and getter
// functions in another. Writes check the key before they touch a map. Number readers look in the
// number map first and only then call a getter function; the sprite, colour and text readers use
// the object map alone. The maps are independent, so one key can hold a number and a text at once,
// and writing one leaves the other in place.
void BindableDataStore::Describe(Platform::ClassBuilder<BindableDataStore>& c) {
  c.Name("Lumora.Binding.BindableDataStore")
      .Base<APropertyBindableBehaviour>()
      .Field("_keys", &BindableDataStore::_keys)
      .Field("_exposedObject", &BindableDataStore::_exposedObject);
  const std::initializer_list<std::string> bindable = {std::string(Platform::BindableMarker)};
  c.Method("GetInt64", &BindableDataStore::GetInt64, bindable)
      .Method("GetInt", &BindableDataStore::GetInt, bindable)
      .Method("GetSingle", &BindableDataStore::GetSingle, bindable)
      .Method("GetBoolean", &BindableDataStore::GetBoolean, bindable)
      .Method("GetSprite", &BindableDataStore::GetSprite, bindable)
      .Method("GetColor", &BindableDataStore::GetColor, bindable)
      .Method("GetString", &BindableDataStore::GetString, bindable)
      .Method("DoClick", &BindableDataStore::DoClick, {std::string(Platform::CallableMarker)});
}

// Only writes call this. A key dropped from the list later keeps its stored value, and reading an
// unlisted key is no error.
void BindableDataStore::ThrowOnWrongKey(const std::string& key) const {
  if (_keys.empty()) return;
  if (std::find(_keys.begin(), _keys.end(), key) == _keys.end())
    throw ArgumentException("BindableDataStore does not contain key: " + key);
}

// Replaces whatever kind the key held among the objects; a number under the same key stays.
template <class V>
void BindableDataStore::StoreObject(const std::string& key, V value) {
  ThrowOnWrongKey(key);
  _objectsDict.insert_or_assign(key, ObjectValue(std::move(value)));
}

void BindableDataStore::StoreNumber(const std::string& key, std::int64_t raw) {
  ThrowOnWrongKey(key);
  _dataDict.insert_or_assign(key, raw);
}

void BindableDataStore::SetValue(const std::string& key, std::shared_ptr<Platform::Sprite> sprite) {
  StoreObject(key, std::move(sprite));
}
void BindableDataStore::SetValue(const std::string& key, const Platform::Color& color) {
  StoreObject(key, color);
}
void BindableDataStore::SetValue(const std::string& key, std::string text) {
  StoreObject(key, std::move(text));
}
void BindableDataStore::SetText(const std::string& key, std::string_view text) {
  // Checked here because the in-place path below never reaches StoreObject.
  ThrowOnWrongKey(key);
  const auto it = _objectsDict.find(key);
  if (it != _objectsDict.end()) {
    // A key that holds another kind falls through and gets a new string in its place.
    if (auto* held = std::get_if<std::string>(&it->second)) {
      held->assign(text);
      return;
    }
  }
  StoreObject(key, std::string(text));
}
// Widening keeps the sign: -2 is stored as 64-bit -2, and its low 32 bits still read as -2.
void BindableDataStore::SetValue(const std::string& key, std::int32_t value) {
  StoreNumber(key, value);
}
void BindableDataStore::SetValue(const std::string& key, std::int64_t value) {
  StoreNumber(key, value);
}
void BindableDataStore::SetValue(const std::string& key, bool value) {
  StoreNumber(key, value ? 1 : 0);
}
// Stores the bit pattern, not the numeric value: 1.5f becomes 0x3FC00000, so GetInt returns
// 1069547520 while GetSingle gives 1.5 back. A key must therefore be read as the kind it was
// written as.
void BindableDataStore::SetValue(const std::string& key, float value) {
  StoreNumber(key, std::bit_cast<std::int32_t>(value));
}
void BindableDataStore::SetValue(const std::string& key, BoolGetter getter) {
  StoreObject(key, std::move(getter));
}
void BindableDataStore::SetValue(const std::string& key, Int64Getter getter) {
  StoreObject(key, std::move(getter));
}
void BindableDataStore::SetValue(const std::string& key, Int32Getter getter) {
  StoreObject(key, std::move(getter));
}
void BindableDataStore::SetValue(const std::string& key, FloatGetter getter) {
  StoreObject(key, std::move(getter));
}

// A stored number wins over a getter function under the same key. The order of the kind tests does
// not matter, as a variant holds one kind at a time. An empty function is skipped and reads as 0
// instead of throwing, and so do a missing key and a key that holds a sprite, colour or text.
std::int64_t BindableDataStore::GetDataVal64(const std::string& key) {
  if (auto it = _dataDict.find(key); it != _dataDict.end()) return it->second;
  auto it = _objectsDict.find(key);
  if (it == _objectsDict.end()) return 0;
  ObjectValue& value = it->second;
  if (auto* g = std::get_if<Int64Getter>(&value); g != nullptr && *g) return (*g)(*this);
  if (auto* g = std::get_if<Int32Getter>(&value); g != nullptr && *g) return (*g)(*this);
  if (auto* g = std::get_if<BoolGetter>(&value); g != nullptr && *g) return (*g)(*this) ? 1 : 0;
  // Goes through 32 bits like a stored float, so both give the same sign-extended pattern.
  if (auto* g = std::get_if<FloatGetter>(&value); g != nullptr && *g)
    return std::bit_cast<std::int32_t>((*g)(*this));
  return 0;
}

// Works like GetDataVal64 but keeps only the low 32 bits of a stored number: 2^32 + 7 reads as 7.
std::int32_t BindableDataStore::GetDataVal(const std::string& key) {
  if (auto it = _dataDict.find(key); it != _dataDict.end()) return static_cast<std::int32_t>(it->second);
  auto it = _objectsDict.find(key);
  if (it == _objectsDict.end()) return 0;
  ObjectValue& value = it->second;
  if (auto* g = std::get_if<Int32Getter>(&value); g != nullptr && *g) return (*g)(*this);
  if (auto* g = std::get_if<BoolGetter>(&value); g != nullptr && *g) return (*g)(*this) ? 1 : 0;
  if (auto* g = std::get_if<FloatGetter>(&value); g != nullptr && *g)
    return std::bit_cast<std::int32_t>((*g)(*this));
  return 0;  // a 64-bit getter included
}

std::int64_t BindableDataStore::GetInt64(const std::string& key) {
  return GetDataVal64(key);
}
std::int32_t BindableDataStore::GetInt(const std::string& key) {
  return GetDataVal(key);
}
// Turns the 32-bit pattern back into a float. A missing key gives pattern 0, which is 0.0f.
float BindableDataStore::GetSingle(const std::string& key) {
  return std::bit_cast<float>(GetDataVal(key));
}
// Tests the low 32 bits, not a numeric value: -0.0f reads as true because its sign bit is set, and
// a stored 2^32 reads as false.
bool BindableDataStore::GetBoolean(const std::string& key) {
  return GetDataVal(key) != 0;
}

namespace {
// Being noreturn lets the readers end with this call and no return value after it.
[[noreturn]] void ThrowCast(const std::string& key, const char* kind) {
  throw InvalidOperationException("Specified cast is not valid: key " + key + " holds no " + kind);
}
}  // namespace

// The pointer is borrowed: it stays valid only while the store or another owner holds the sprite,
// so overwriting the key may end its life.
Platform::Sprite* BindableDataStore::GetSprite(const std::string& key) const {
  auto it = _objectsDict.find(key);
  if (it == _objectsDict.end() || std::holds_alternative<std::monostate>(it->second)) return nullptr;
  if (auto* sprite = std::get_if<std::shared_ptr<Platform::Sprite>>(&it->second)) return sprite->get();
  ThrowCast(key, "sprite");
}

// A colour has no value that means "none", so a missing key throws just like a wrong kind. In a
// binder, SafeBind catches and logs this, and other binders carry on.
Platform::Color BindableDataStore::GetColor(const std::string& key) const {
  auto it = _objectsDict.find(key);
  if (it != _objectsDict.end()) {
    if (auto* color = std::get_if<Platform::Color>(&it->second)) return *color;
  }
  ThrowCast(key, "colour");
}

// Returns a copy, so a later SetText on the key does not alter text already handed out.
std::string BindableDataStore::GetString(const std::string& key) const {
  auto it = _objectsDict.find(key);
  if (it == _objectsDict.end() || std::holds_alternative<std::monostate>(it->second)) return {};
  if (auto* text = std::get_if<std::string>(&it->second)) return *text;
  ThrowCast(key, "text");
}

void BindableDataStore::DoClick() {
  if (Click) Click(*this);
}

}  // namespace Lumora::Binding
