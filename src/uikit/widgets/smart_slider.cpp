// SmartSlider; see smart_slider.h. Main thread only.
#include "uikit/widgets/smart_slider.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "framework/errors.h"

namespace Lumora::UI {

// Keeps one whole-number value within a range and exposes it to bindings as slider progress, text
// and step availability. Slider input, text input, single steps and Init all pass through
// SetupValue, which clamps, reports a real change and rebinds. A change also marks the widget
// dirty, so the next Update rebinds once more.
void SmartSlider::Describe(Platform::ClassBuilder<SmartSlider>& c) {
  const std::initializer_list<std::string> b = {std::string(Platform::BindableMarker)};
  c.Name("Lumora.UI.SmartSlider").Base<APropertyBindableBehaviour>().Field("_slider", &SmartSlider::_slider);
  c.Property("SliderProgress", &SmartSlider::SliderProgress, &SmartSlider::SetSliderProgress, b)
      .Property("ValueText", &SmartSlider::ValueText, &SmartSlider::SetValueText, b)
      .Property("MaxValueText", &SmartSlider::MaxValueText, b)
      .Property("CanIncrease", &SmartSlider::CanIncrease, b)
      .Property("CanDecrease", &SmartSlider::CanDecrease, b);
}

void SmartSlider::Init(std::uint64_t maxValue, std::uint64_t minValue, std::uint64_t value) {
  if (!_slider) {
    auto found = gameObject()->GetComponentsInChildren<Platform::Slider>(true);
    if (!found.empty()) _slider = found.front();
  }
  if (Platform::Slider* slider = _slider.Get()) {
    slider->SetMinValue(static_cast<float>(minValue));
    slider->SetMaxValue(static_cast<float>(maxValue));
  }
  // The range must be stored before SetupValue, which clamps against it.
  _minValue = minValue;
  _maxValue = maxValue;
  SetupValue(value);
  MakeBindReadyAndRebindAll();
}

void SmartSlider::SetupValue(std::uint64_t value) {
  const std::uint64_t next = std::max(_minValue, std::min(_maxValue, value));
  if (next != _value) {
    // Going from 5 to 3 wraps around in unsigned arithmetic, and the cast turns the result into
    // -2.
    const std::int64_t change = static_cast<std::int64_t>(next - _value);  // two's complement difference
    // Stored before the event is raised, so a handler that sets the same value again does not
    // trigger another event.
    _value = next;
    OnValueChanged.Raise(next, change, *this);
    _isDirty = true;
  }
  // Runs even without a change, so a view showing an out-of-range entry is refreshed from the
  // clamped value.
  RebindAll();
}

void SmartSlider::Increase() {
  // The comparison also keeps the addition from wrapping at the largest 64-bit value.
  if (_value < _maxValue) SetupValue(_value + 1);
}

void SmartSlider::Decrease() {
  if (_minValue < _value) SetupValue(_value - 1);
}

void SmartSlider::SetSliderProgress(float value) {
  std::uint64_t whole = 0;
  // The literal rounds to 2^64 as a float; casting that or more to 64 bits would be undefined.
  // Smaller values lose their fraction, so 3.9 becomes 3.
  if (value >= 18446744073709551615.0f)
    whole = UINT64_MAX;
  else if (value > 0.0f)  // NaN and negatives stay 0
    whole = static_cast<std::uint64_t>(value);
  SetupValue(whole);
}

void SmartSlider::SetValueText(std::string text) {
  std::uint64_t parsed = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // Parsing must consume the whole text, so "12a", signs and leading spaces are rejected, as is
  // overflow. The throw comes before SetupValue, leaving the old value in place.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    throw FormatException("Input string was not in a correct format: \"" + text + "\"");
  SetupValue(parsed);
}

void SmartSlider::Update() {
  if (!_isDirty) return;
  // Cleared first, so a change made during the rebind is kept for the next Update.
  _isDirty = false;
  RebindAll();
}

}  // namespace Lumora::UI
