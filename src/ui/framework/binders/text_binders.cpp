// Number-to-text bases and label binders; see text_binders.h. Main thread only.
#include "ui/framework/binders/text_binders.h"

#include <algorithm>

#include "framework/errors.h"

namespace Lumora::Binding {

namespace {

// Turns bound numbers and strings into label text. The two abstract bases read the getter in Bind,
// choose between the zero placeholder and a formatted number, and build the number in a reused
// buffer; the label classes supply SetLabel, SetText and Draw, and the Ext variants put a prefix
// and postfix around Write. The integer base can also count to a new value with a tween. Both
// bases find the label and create the buffer in Awake before they call Init. TextProBinder uses no
// buffer and sets its string directly.
std::int32_t ClampCapacity(std::int32_t capacity) {
  // A serialized capacity of 0 or less still gives a buffer of 1.
  return std::clamp(capacity, 1, ATextInt32Binder::MaxBufferCapacity);
}

std::string_view Written(const MutString& text) {
  // The view ends at the cursor and borrows the buffer's characters, so it must be used before the
  // next Clear or append.
  return std::string_view(text.Value().data(), text.Cursor());
}

// Picks 1 to 4 bytes by range. For example 0x416 takes two: 0xC0 | 0x10 = 0xD0, then 0x80 | 0x16 =
// 0x96.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Maps one code point to exactly one other; a letter outside these ranges comes back unchanged.
char32_t Upper(char32_t cp) {
  if (cp >= U'a' && cp <= U'z') return cp - 0x20;
  // 0xF7 is the division sign, which sits among the letters; 0xFF is left out because its capital
  // lies outside Latin-1.
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;  // Latin-1
  if (cp >= 0x430 && cp <= 0x44F) return cp - 0x20;              // Cyrillic а-я
  // This row lies 0x50 above its capitals, not 0x20: 0x451 becomes 0x401.
  if (cp >= 0x450 && cp <= 0x45F) return cp - 0x50;              // Cyrillic ѐ-џ
  return cp;
}

}  // namespace

std::string ToUpperInvariant(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length; 0 marks a byte that can't start one,
    // such as a lone continuation byte.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {  // not UTF-8: kept byte for byte
      out += s[i++];
      continue;
    }
    // Strips the length bits from the lead byte: 0x7F >> 2 = 0x1F keeps five bits for a two-byte
    // sequence, 0x0F four for three bytes, 0x07 three for four.
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    bool valid = true;
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (b & 0x3F);
    }
    // After a bad continuation byte only the lead byte is copied, and decoding starts afresh at
    // the next one, so a valid character right behind it is still converted.
    if (!valid) {
      out += s[i++];
      continue;
    }
    AppendUtf8(out, Upper(cp));
    i += len;
  }
  return out;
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
  _mutString = std::make_unique<MutString>(ClampCapacity(_mutStringCapacity));
  Init(_getter);
}

void ATextInt32Binder::OnEnable() {
  try {
    // Takes the current value before the base class runs, so a bind that delivers the same number
    // starts no count unless _startFromZero is set.
    if (_getter) _value = _getter();
  } catch (...) {
    // the first bind reports a failing getter
  }
  _shown = _value;
  ABinder::OnEnable();
}

void ATextInt32Binder::OnDestroy() {
  Platform::Tweens::Main().Kill(_tween);
  ABinder::OnDestroy();
}

void ATextInt32Binder::Bind(bool) {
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
  // Has to be asked before Kill. If a count from 0 to 100 has reached 60 when 40 arrives, the new
  // one starts at the drawn 60, not at the old target 100.
  const bool counting = tweens.IsRunning(_tween);
  tweens.Kill(_tween);
  _tween = 0;
  const std::int32_t start = _startFromZero ? 0 : (counting ? _shown : _value);
  _value = newValue;
  // An unchanged value is still drawn, so the first bind after OnEnable fills the label.
  if (!_useTween || newValue == start) {
    ApplyVal(newValue);
    return;
  }
  Platform::Tweens::Options options;
  options.duration = start < newValue ? _tweenTimeOnGrow : _tweenTimeOnFall;
  options.ease = _tweenEaseType;
  // The callback holds a reference it can test instead of the bare pointer, so a step after the
  // binder is gone does nothing.
  const Platform::ObjectRef<ATextInt32Binder> self(this);
  _tween = tweens.Int(*this, start, newValue, options, [self](std::int32_t v) {
    if (ATextInt32Binder* binder = self.Get()) binder->ApplyVal(v);
  });
}

void ATextInt32Binder::ApplyVal(std::int32_t value) {
  // Follows each drawn step, which lets DoBind go on from the middle of a count.
  _shown = value;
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
  // Only an exact zero takes the placeholder; a small value that rounds to 0 at _pointDigits is
  // still written as a number.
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
  // A label assigned in the scene wins over the one on the same object.
  if (!_label) _label = gameObject()->GetComponent<Platform::TextLabel>();
  Init(_getter);
}
void TextProBinder::Bind(bool) {
  Platform::TextLabel* label = _label.Get();
  if (label == nullptr) throw NullReferenceException();
  const std::string text = _getter();
  label->SetText(_makeUpperCase ? ToUpperInvariant(text) : text);
}

void TextProInt32Binder::Describe(Platform::ClassBuilder<TextProInt32Binder>& c) {
  c.Name("Lumora.Binding.TextProInt32Binder")
      .Base<ATextInt32Binder>()
      .Field("_label", &TextProInt32Binder::_label);
}
void TextProInt32Binder::SetLabel() {
  if (!_label) _label = gameObject()->GetComponent<Platform::TextLabel>();
  // SetText and Draw use this resolved reference, so a later change of _label has no effect until
  // SetLabel runs again.
  _labelNow = _label.Get();
}
void TextProInt32Binder::SetText(const std::string& text) {
  if (Platform::TextLabel* label = _labelNow.Get()) label->SetText(text);
}
void TextProInt32Binder::Draw(const MutString& text) {
  Platform::TextLabel* label = _labelNow.Get();
  if (label == nullptr) throw NullReferenceException();
  label->SetText(Written(text));
}

void TextProInt32BinderExt::Describe(Platform::ClassBuilder<TextProInt32BinderExt>& c) {
  c.Name("Lumora.Binding.TextProInt32BinderExt")
      .Base<TextProInt32Binder>()
      .Field("_prefix", &TextProInt32BinderExt::_prefix)
      .Field("_postfix", &TextProInt32BinderExt::_postfix);
}
void TextProInt32BinderExt::Write(std::int32_t value) {
  // All three parts go into the buffer between Clear and Draw, so the label is set once. The zero
  // placeholder doesn't pass through here and therefore shows neither prefix nor postfix.
  _mutString->AppendValue(_prefix);
  TextProInt32Binder::Write(value);
  _mutString->AppendValue(_postfix);
}

void TextProSingleBinder::Describe(Platform::ClassBuilder<TextProSingleBinder>& c) {
  c.Name("Lumora.Binding.TextProSingleBinder")
      .Base<ATextSingleBinder>()
      .Field("_label", &TextProSingleBinder::_label);
}
void TextProSingleBinder::SetLabel() {
  if (!_label) _label = gameObject()->GetComponent<Platform::TextLabel>();
  _labelNow = _label.Get();
}
void TextProSingleBinder::SetText(const std::string& text) {
  if (Platform::TextLabel* label = _labelNow.Get()) label->SetText(text);
}
void TextProSingleBinder::Draw(const MutString& text) {
  Platform::TextLabel* label = _labelNow.Get();
  if (label == nullptr) throw NullReferenceException();
  label->SetText(Written(text));
}

void TextProSingleBinderExt::Describe(Platform::ClassBuilder<TextProSingleBinderExt>& c) {
  c.Name("Lumora.Binding.TextProSingleBinderExt")
      .Base<TextProSingleBinder>()
      .Field("_prefix", &TextProSingleBinderExt::_prefix)
      .Field("_postfix", &TextProSingleBinderExt::_postfix);
}
void TextProSingleBinderExt::Write(float value) {
  _mutString->AppendValue(_prefix);
  TextProSingleBinder::Write(value);
  _mutString->AppendValue(_postfix);
}

}  // namespace Lumora::Binding
