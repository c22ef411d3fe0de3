// Number-to-text bases and label binders; see text_binders.h. Main thread only.
#include "uikit/binders/text_binders.h"

#include <algorithm>

#include "framework/errors.h"
#include "framework/utf16.h"

namespace Lumora::Binding {

namespace {

std::int32_t ClampCapacity(std::int32_t capacity) {
  // Keeps the configured capacity between 1 and the shared maximum, so zero or negative settings
  // still give a usable buffer size.
  return std::clamp(capacity, 1, ATextInt32Binder::MaxBufferCapacity);
}

char16_t Upper(char16_t cp) {
  if (cp >= U'a' && cp <= U'z') return cp - 0x20;
  // 0xF7 is the division sign; subtracting 0x20 would turn it into the multiplication sign. 0xFF
  // is left out because its capital is not in Latin-1.
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;  // Latin-1
  if (cp >= 0x430 && cp <= 0x44F) return cp - 0x20;              // Cyrillic а-я
  if (cp >= 0x450 && cp <= 0x45F) return cp - 0x50;              // Cyrillic ѐ-џ
  // Anything outside the ranges above is returned unchanged, including accented letters beyond
  // Latin-1.
  return cp;
}

}  // namespace

std::string ToUpperInvariant(std::string_view s) {
  // The letters mapped all lie in the basic plane, so UTF-16 units are code points here.
  std::u16string units = Lumora::Utils::ToUtf16(s);
  // Each unit is replaced by exactly one unit, so the length stays the same. Surrogates lie above
  // the mapped ranges and pass through untouched.
  for (char16_t& unit : units) unit = Upper(unit);
  return Lumora::Utils::ToUtf8(units);
}

// [SECTION] ATextInt32Binder

void ATextInt32Binder::Describe(Platform::ClassBuilder<ATextInt32Binder>& c) {
  c.Name("Lumora.Binding.ATextInt32Binder")
      .Base<ABinder>()
      .Abstract()
      .Field("_mutStringCapacity", &ATextInt32Binder::_mutStringCapacity)
      .Field("_stringMinSize", &ATextInt32Binder::_stringMinSize)
      .Field("_zeroPlaceholder", &ATextInt32Binder::_zeroPlaceholder)
      .Field("_useTween", &ATextInt32Binder::_useTween)
      .Field("_startFromZero", &ATextInt32Binder::_startFromZero)
      .Field("_tweenTimeOnGrow", &ATextInt32Binder::_tweenTimeOnGrow)
      .Field("_tweenTimeOnFall", &ATextInt32Binder::_tweenTimeOnFall)
      .Field("_tweenEaseType", &ATextInt32Binder::_tweenEaseType);
}

void ATextInt32Binder::Awake() {
  SetLabel();
  // The buffer is created before the getter is set up, because ApplyVal uses it without a null
  // test.
  _mutString = std::make_unique<MutString>(ClampCapacity(_mutStringCapacity));
  Init(_getter);
}

void ATextInt32Binder::OnEnable() {
  try {
    // Takes the current data as the starting point, so a following bind with the same value is
    // drawn at once instead of counting up from an old number, unless _startFromZero is set. If
    // the getter throws, the previous _value stays.
    if (_getter) _value = _getter();
  } catch (...) {
    // the first bind reports a failing getter
  }
  _shown = _value;
  ABinder::OnEnable();
}

void ATextInt32Binder::OnDestroy() {
  // Ends a count still in progress, so it does not go on after the binder is destroyed.
  Platform::Tweens::Main().Kill(_tween);
  ABinder::OnDestroy();
}

void ATextInt32Binder::Bind(bool) {
  // The placeholder replaces exactly 0, and only when one is configured; otherwise 0 is drawn as a
  // normal number.
  if (_getter() == 0 && !_zeroPlaceholder.empty()) {
    SetText(_zeroPlaceholder);
    return;
  }
  DoBind(_getter());
}

void ATextInt32Binder::DoBind(std::int32_t newValue) {
  // A new bind ends a running count and starts from what the label shows; two counts at once would
  // end on whichever finished last.
  Platform::Tweens& tweens = Platform::Tweens::Main();
  // Must be read before Kill, which ends the count and with it the answer.
  const bool counting = tweens.IsRunning(_tween);
  tweens.Kill(_tween);
  _tween = 0;
  // If a count from 100 to 200 is interrupted at 150 by a new value of 120, it starts from 150 and
  // runs down. Using _value here would make the label jump to 200 first. This line also has to
  // come before _value is overwritten.
  const std::int32_t start = _startFromZero ? 0 : (counting ? _shown : _value);
  _value = newValue;
  // With nothing to count the number is drawn immediately, and _tween stays 0.
  if (!_useTween || newValue == start) {
    ApplyVal(newValue);
    return;
  }
  Platform::Tweens::Options options;
  // Rising and falling counts have separate durations, chosen by comparing with the actual start:
  // 150 to 120 uses the fall time.
  options.duration = start < newValue ? _tweenTimeOnGrow : _tweenTimeOnFall;
  options.ease = _tweenEaseType;
  const Platform::ObjectRef<ATextInt32Binder> self(this);
  _tween = tweens.Int(*this, start, newValue, options, [self](std::int32_t v) {
    if (ATextInt32Binder* binder = self.Get()) binder->ApplyVal(v);
  });
}

void ATextInt32Binder::ApplyVal(std::int32_t value) {
  // Recorded on each step, so DoBind knows where an interrupted count stood.
  _shown = value;
  // Write appends to the buffer, so without clearing it the digits of successive values would run
  // together.
  _mutString->Clear();
  Write(value);
  Draw(*_mutString);
}

void ATextInt32Binder::Write(std::int32_t value) {
  // 0 is a single digit whatever the minimum (the framework's buffer pads it like any other number).
  _mutString->AppendValue(value, value == 0 ? 0 : _stringMinSize);
}

// [SECTION] ATextSingleBinder

void ATextSingleBinder::Describe(Platform::ClassBuilder<ATextSingleBinder>& c) {
  c.Name("Lumora.Binding.ATextSingleBinder")
      .Base<ABinder>()
      .Abstract()
      .Field("_mutStringCapacity", &ATextSingleBinder::_mutStringCapacity)
      .Field("_pointDigits", &ATextSingleBinder::_pointDigits)
      .Field("_zeroPlaceholder", &ATextSingleBinder::_zeroPlaceholder);
}

void ATextSingleBinder::Awake() {
  SetLabel();
  _mutString = std::make_unique<MutString>(ClampCapacity(_mutStringCapacity));
  Init(_getter);
}

void ATextSingleBinder::Bind(bool) {
  const float value = _getter();
  // The test is exact and made before rounding: -0.0 also gets the placeholder, but 0.001 is
  // formatted as a number even when the chosen digits show it as zero.
  if (value == 0.0f && !_zeroPlaceholder.empty()) {
    SetText(_zeroPlaceholder);
    return;
  }
  _mutString->Clear();
  Write(value);
  Draw(*_mutString);
}

void ATextSingleBinder::Write(float value) {
  _mutString->AppendValue(value, _pointDigits);
}

// [SECTION] Labels

void TextProBinder::Describe(Platform::ClassBuilder<TextProBinder>& c) {
  c.Name("Lumora.Binding.TextProBinder")
      .Base<ABinder>()
      .Field("_label", &TextProBinder::_label)
      .Field("_makeUpperCase", &TextProBinder::_makeUpperCase);
}
void TextProBinder::Awake() {
  if (!_label) _label = gameObject()->GetComponent<Platform::TextLabel>();
  Init(_getter);
}
void TextProBinder::Bind(bool) {
  Platform::TextLabel* label = _label.Get();
  // The label is checked before the getter runs, so a missing label fails without reading the
  // data.
  if (label == nullptr) throw NullReferenceException();
  const std::string text = _getter();
  // Not a conditional expression: its one result type would copy the text on every bind.
  if (_makeUpperCase) {
    label->SetText(ToUpperInvariant(text));
  } else {
    label->SetText(text);
  }
}

void TextProInt32Binder::Describe(Platform::ClassBuilder<TextProInt32Binder>& c) {
  c.Name("Lumora.Binding.TextProInt32Binder")
      .Base<ATextInt32Binder>()
      .Field<Platform::ObjectRef<Platform::TextLabel>>("_label", &TextProInt32Binder::_label);
}

void TextProInt32BinderExt::Describe(Platform::ClassBuilder<TextProInt32BinderExt>& c) {
  c.Name("Lumora.Binding.TextProInt32BinderExt")
      .Base<TextProInt32Binder>()
      .Field<std::string>("_prefix", &TextProInt32BinderExt::_prefix)
      .Field<std::string>("_postfix", &TextProInt32BinderExt::_postfix);
}

void TextProSingleBinder::Describe(Platform::ClassBuilder<TextProSingleBinder>& c) {
  c.Name("Lumora.Binding.TextProSingleBinder")
      .Base<ATextSingleBinder>()
      .Field<Platform::ObjectRef<Platform::TextLabel>>("_label", &TextProSingleBinder::_label);
}

void TextProSingleBinderExt::Describe(Platform::ClassBuilder<TextProSingleBinderExt>& c) {
  c.Name("Lumora.Binding.TextProSingleBinderExt")
      .Base<TextProSingleBinder>()
      .Field<std::string>("_prefix", &TextProSingleBinderExt::_prefix)
      .Field<std::string>("_postfix", &TextProSingleBinderExt::_postfix);
}

}  // namespace Lumora::Binding
