// SmartSlider: a view model and widget in one that edits an unsigned 64-bit amount between a minimum
// and a maximum through a UI slider, step buttons and a text field; its binders read its members.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "framework/event.h"
#include "platform/ui_selectable.h"
#include "uikit/binding/binder.h"

namespace Lumora::UI {

class SmartSlider : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  Platform::ObjectRef<Platform::Slider> _slider;  // the first slider on this object or below when not set

  // New value, change (new − old) and the slider.
  Lumora::Event<std::uint64_t, std::int64_t, SmartSlider&> OnValueChanged;

  void Init(std::uint64_t maxValue, std::uint64_t minValue, std::uint64_t value);
  // The value limited to the range; raises OnValueChanged when it changes; rebinds in every case.
  void SetupValue(std::uint64_t value);
  void Increase();
  void Decrease();

  std::uint64_t Value() const { return _value; }
  std::uint64_t MaxValue() const { return _maxValue; }

  // [SECTION] Bindable members
  float SliderProgress() const { return static_cast<float>(_value); }
  // Truncated to a whole number, saturating: NaN and negatives give 0.
  void SetSliderProgress(float value);
  std::string ValueText() const { return std::to_string(_value); }
  // Throws a format error for text that is not an unsigned decimal number; the value does not change.
  void SetValueText(std::string text);
  std::string MaxValueText() const { return std::to_string(_maxValue); }
  bool CanIncrease() const { return _value < _maxValue; }
  bool CanDecrease() const { return _minValue < _value; }

  static void Describe(Platform::ClassBuilder<SmartSlider>& c);

 protected:
  void Update() override;

 private:
  std::uint64_t _value = 0;
  std::uint64_t _minValue = 0;
  std::uint64_t _maxValue = 0;
  bool _isDirty = false;
};

}  // namespace Lumora::UI
