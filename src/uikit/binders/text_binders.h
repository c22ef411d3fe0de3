// Number-to-text binder bases (a text buffer rewritten in place, so a number shown every frame costs no
// new text; an optional counting tween) and the label binders built on them: plain text, 32-bit integer
// and float labels. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/small_types.h"
#include "platform/tween.h"
#include "platform/ui_widgets.h"
#include "uikit/binding/binder.h"

namespace Lumora::Binding {

using Lumora::Utils::MutString;

// Upper case per code point (ASCII, Latin-1 and Cyrillic letters); other text is kept as it is.
std::string ToUpperInvariant(std::string_view utf8);

class ATextInt32Binder : public ABinder {
 public:
  static constexpr std::int32_t MaxBufferCapacity = 64;  // a scene value above this is clamped

  std::int32_t _mutStringCapacity = 7;
  std::int32_t _stringMinSize = 0;  // minimum digit count, filled with leading zeros
  std::string _zeroPlaceholder;
  bool _useTween = false;
  bool _startFromZero = false;
  float _tweenTimeOnGrow = 1.5f;
  float _tweenTimeOnFall = 0.5f;
  Platform::EEase _tweenEaseType = Platform::EEase::OutCirc;

  std::int32_t Value() const { return _value; }

  static void Describe(Platform::ClassBuilder<ATextInt32Binder>& c);

 protected:
  virtual void SetLabel() = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual void Draw(const MutString& text) = 0;
  virtual void Write(std::int32_t value);

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void Bind(bool init) override;
  void DoBind(std::int32_t newValue);
  void ApplyVal(std::int32_t value);

  std::unique_ptr<MutString> _mutString;

 private:
  std::int32_t _value = 0;  // the last value set
  std::int32_t _shown = 0;  // the value the label shows now
  Platform::Tweens::TweenId _tween = 0;
  Getter<std::int32_t> _getter;
};

class ATextSingleBinder : public ABinder {
 public:
  std::int32_t _mutStringCapacity = 7;
  std::int32_t _pointDigits = 2;
  std::string _zeroPlaceholder;

  static void Describe(Platform::ClassBuilder<ATextSingleBinder>& c);

 protected:
  virtual void SetLabel() = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual void Draw(const MutString& text) = 0;
  virtual void Write(float value);

  void Awake() override;
  void Bind(bool init) override;

  std::unique_ptr<MutString> _mutString;

 private:
  Getter<float> _getter;
};

// A text member shown on a label, optionally upper-cased.
class TextProBinder : public ABinder {
 public:
  Platform::ObjectRef<Platform::TextLabel> _label;  // own when not set
  bool _makeUpperCase = false;
  static void Describe(Platform::ClassBuilder<TextProBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;
  Getter<std::string> _getter;
};

// The label side of the number labels: the own label, texts and the written part of the buffer.
template <class Base>
class ATextProNumberLabel : public Base {
 public:
  Platform::ObjectRef<Platform::TextLabel> _label;  // own when not set

 protected:
  void SetLabel() override {
    if (!_label) _label = this->gameObject()->template GetComponent<Platform::TextLabel>();
    _labelNow = _label.Get();
  }
  void SetText(const std::string& text) override {
    if (Platform::TextLabel* label = _labelNow.Get()) label->SetText(text);
  }
  void Draw(const MutString& text) override {
    Platform::TextLabel* label = _labelNow.Get();
    if (label == nullptr) ThrowUnresolved();
    label->SetText(std::string_view(text.Value().data(), text.Cursor()));
  }

 private:
  LiveRef<Platform::TextLabel> _labelNow;
};

// A prefix and a suffix around the number; one that does not fit into the buffer is left out whole.
template <class Base, class V>
class ATextProNumberExt : public Base {
 public:
  std::string _prefix;
  std::string _postfix;

 protected:
  void Write(V value) override {
    this->_mutString->AppendValue(_prefix);
    Base::Write(value);
    this->_mutString->AppendValue(_postfix);
  }
};

class TextProInt32Binder : public ATextProNumberLabel<ATextInt32Binder> {
 public:
  static void Describe(Platform::ClassBuilder<TextProInt32Binder>& c);
};

class TextProInt32BinderExt : public ATextProNumberExt<TextProInt32Binder, std::int32_t> {
 public:
  static void Describe(Platform::ClassBuilder<TextProInt32BinderExt>& c);
};

class TextProSingleBinder : public ATextProNumberLabel<ATextSingleBinder> {
 public:
  static void Describe(Platform::ClassBuilder<TextProSingleBinder>& c);
};

class TextProSingleBinderExt : public ATextProNumberExt<TextProSingleBinder, float> {
 public:
  static void Describe(Platform::ClassBuilder<TextProSingleBinderExt>& c);
};

}  // namespace Lumora::Binding
