// Keyed view model of small widgets (list items, headers, grid cells): the owning screen writes values
// under string keys, sets the shown item and a click callback, and rebinds; the widget's binders read
// the values through the marked getters with the key as their parameter text. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/ui_color.h"
#include "uikit/binding/binder.h"

namespace Lumora::Binding {

class BindableDataStore : public APropertyBindableBehaviour {
 public:
  // Getter functions are called on every read of their key; they receive the store (capture handles,
  // not pointers, of anything else they read).
  using BoolGetter = std::function<bool(BindableDataStore&)>;
  using Int64Getter = std::function<std::int64_t(BindableDataStore&)>;
  using Int32Getter = std::function<std::int32_t(BindableDataStore&)>;
  using FloatGetter = std::function<float(BindableDataStore&)>;
  using ClickCallback = std::function<void(BindableDataStore&)>;

  // Allowed keys; empty allows any key.
  std::vector<std::string> _keys;
  Platform::ObjectRef<Platform::GameObject> _exposedObject;
  std::shared_ptr<void> MainObject;  // the data item the widget shows; read and set by the owning screen
  ClickCallback Click;

  Platform::GameObject* ExposedObject() const { return _exposedObject.Get(); }

  // [SECTION] Writing (each checks the key first; no write notifies a binder)
  void SetValue(const std::string& key, std::shared_ptr<Platform::Sprite> sprite);
  void SetValue(const std::string& key, const Platform::Color& color);
  void SetValue(const std::string& key, std::string text);
  // A text written into the string the key already holds, so an equal-length or shorter rewrite every
  // frame allocates nothing.
  void SetText(const std::string& key, std::string_view text);
  void SetValue(const std::string& key, const char* text) { SetValue(key, std::string(text)); }
  void SetValue(const std::string& key, std::int32_t value);
  void SetValue(const std::string& key, std::int64_t value);
  void SetValue(const std::string& key, bool value);
  void SetValue(const std::string& key, float value);
  void SetValue(const std::string& key, BoolGetter getter);
  void SetValue(const std::string& key, Int64Getter getter);
  void SetValue(const std::string& key, Int32Getter getter);
  void SetValue(const std::string& key, FloatGetter getter);

  // [SECTION] Readers for binders (marked bindable)
  std::int64_t GetInt64(const std::string& key);
  std::int32_t GetInt(const std::string& key);
  float GetSingle(const std::string& key);
  bool GetBoolean(const std::string& key);
  Platform::Sprite* GetSprite(const std::string& key) const;  // null when absent; throws for another kind
  Platform::Color GetColor(const std::string& key) const;     // throws when absent or another kind
  std::string GetString(const std::string& key) const;        // empty when absent; throws for another kind
  // Invokes Click with the store when set (marked callable).
  void DoClick();

  // [SECTION] Plain readers
  std::int64_t GetDataVal64(const std::string& key);
  std::int32_t GetDataVal(const std::string& key);
  // Throws an argument error when the allowed keys do not contain the key.
  void ThrowOnWrongKey(const std::string& key) const;

  using APropertyBindableBehaviour::RebindAll;
  using APropertyBindableBehaviour::RebindProperty;

  static void Describe(Platform::ClassBuilder<BindableDataStore>& c);

 private:
  using ObjectValue = std::variant<std::monostate, std::shared_ptr<Platform::Sprite>, std::string,
                                   Platform::Color, BoolGetter, Int64Getter, Int32Getter, FloatGetter>;
  template <class V>
  void StoreObject(const std::string& key, V value);
  void StoreNumber(const std::string& key, std::int64_t raw);

  std::unordered_map<std::string, ObjectValue> _objectsDict;
  std::unordered_map<std::string, std::int64_t> _dataDict;
};

// The value record of a stat bar: a current value and the pending change.
struct DeltaProp {
  float CurValue = 0.0f;
  float GlobalMaximum = 0.0f;  // top of the bar's scale
  float Delta = 0.0f;
  float MaxValue = 0.0f;  // top this item can reach
  bool RevertDeltas = false;

  DeltaProp() = default;
  DeltaProp(float current, float newValue, bool revertDeltas)
      : CurValue(current), Delta(newValue - current), RevertDeltas(revertDeltas) {}
  float NewValue() const { return CurValue + Delta; }
  void SetNewValue(float value) { Delta = value - CurValue; }
};

}  // namespace Lumora::Binding
