// Pointer command binders (press, hold with delay and repeat, release), rectangle size and rotation
// binders, slider binders (value, maximum, minimum; two-way with echo guards), the text switch, the
// toggle binders and the property bar that draws a stat with its pending change. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tween.h"
#include "platform/ui_event_system.h"
#include "uikit/binders/graphic_binders.h"
#include "uikit/binders/object_binders.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/binding/command_binders.h"

namespace Lumora::Binding {

using SliderRef = Platform::ObjectRef<Platform::Slider>;
using LabelRef = Platform::ObjectRef<Platform::TextLabel>;

// [SECTION] Pointer binders (game time)

class PointerDownBinder : public CallBinder,
                          public Platform::IPointerDownHandler,
                          public Platform::IPointerUpHandler,
                          public Platform::IBeginDragHandler {
 public:
  float _delaySeconds = 0.0f;
  static void Describe(Platform::ClassBuilder<PointerDownBinder>& c);
  void OnPointerDown(Platform::PointerEventData& eventData) override;
  void OnPointerUp(Platform::PointerEventData& eventData) override;
  void OnBeginDrag(Platform::PointerEventData& eventData) override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Run();
  Command _action;
  double _timer = 0.0;
  bool _active = false;
};

class PointerDownPeriodicalBinder : public CallBinder,
                                    public Platform::IPointerDownHandler,
                                    public Platform::IPointerUpHandler,
                                    public Platform::IBeginDragHandler {
 public:
  float _period = 0.2f;
  float _delaySeconds = 0.0f;
  bool _isUnscaledTime = false;
  static void Describe(Platform::ClassBuilder<PointerDownPeriodicalBinder>& c);
  void OnPointerDown(Platform::PointerEventData& eventData) override;
  void OnPointerUp(Platform::PointerEventData& eventData) override;
  void OnBeginDrag(Platform::PointerEventData& eventData) override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Run();
  Command _action;
  float _callCounter = 0.0f;
  bool _enabled = false;
  double _timePress = 0.0;
};

class PointerUpBinder : public CallBinder, public Platform::IPointerUpHandler {
 public:
  static void Describe(Platform::ClassBuilder<PointerUpBinder>& c);
  void OnPointerUp(Platform::PointerEventData& eventData) override;

 protected:
  void Awake() override;

 private:
  Command _action;
};

// Resolves its command and reacts to nothing else: what it should run on press and release is open.
class PointerDownUpBinder : public CallBinder, public Platform::IPointerDownHandler {
 public:
  static void Describe(Platform::ClassBuilder<PointerDownUpBinder>& c);
  void OnPointerDown(Platform::PointerEventData&) override {}

 protected:
  void Awake() override;

 private:
  Command _actionDown;
  Command _actionUp;
};

// [SECTION] Sizes and rotation

// Sets the height (or width) of the rectangle's size delta to value × _multiplier.
template <class T, bool Height>
class ARectTransformSizeBinder : public ABinder {
 public:
  Platform::ObjectRef<Platform::RectTransform> _widget;  // own when not set
  float _multiplier = 1.0f;

 protected:
  void Awake() override {
    TakeOwn(_widget, *this);
    Init(_getter);
  }
  void Bind(bool) override {
    const float v = static_cast<float>(_getter()) * _multiplier;
    (Height ? Require(_widget).sizeDelta.y : Require(_widget).sizeDelta.x) = v;
  }

 private:
  Getter<T> _getter;
};

class RectTransformHeightBinder : public ARectTransformSizeBinder<float, true> {
 public:
  static void Describe(Platform::ClassBuilder<RectTransformHeightBinder>& c);
};
class RectTransformHeightInt32Binder : public ARectTransformSizeBinder<std::int32_t, true> {
 public:
  static void Describe(Platform::ClassBuilder<RectTransformHeightInt32Binder>& c);
};
class RectTransformWidthBinder : public ARectTransformSizeBinder<float, false> {
 public:
  static void Describe(Platform::ClassBuilder<RectTransformWidthBinder>& c);
};
class RectTransformWidthInt32Binder : public ARectTransformSizeBinder<std::int32_t, false> {
 public:
  static void Describe(Platform::ClassBuilder<RectTransformWidthInt32Binder>& c);
};

// Sets the rotation in world space.
class RotationBinder : public ABinder {
 public:
  Platform::ObjectRef<Platform::Transform> _targetRect;  // own when not set
  static void Describe(Platform::ClassBuilder<RotationBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<glm::quat> _getter;
};

// [SECTION] Sliders

// Whole numbers from a slider: truncated toward zero, saturating (NaN gives 0).
std::int32_t TruncateToInt32(float value);

class SliderBinder : public ABinder {
 public:
  SliderRef _slider;  // own when not set
  bool _useTween = false;
  bool _startFromZero = false;
  float _tweenTime = 0.0f;
  Platform::EEase _tweenEaseType = Platform::EEase::OutCirc;
  static void Describe(Platform::ClassBuilder<SliderBinder>& c);
  void DoBind(float value);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Bind(bool init) override;

 private:
  void OnValueChanged(float value);
  Getter<float> _getter;
  Setter<float> _setter;
  bool _setterOff = false;  // while Bind sets the slider itself
  bool _inset = false;
  Platform::Tweens::TweenId _tween = 0;
  Platform::UIEvent<float>::Token _token = 0;
};

// Shared part of the slider binders that listen to the slider's value: the handler runs under _inset.
class ASliderListener : public ABinder {
 public:
  SliderRef _slider;  // own when not set

 protected:
  void Listen();
  void OnDestroy() override;
  virtual void OnSliderValueChanged(float value) = 0;
  Platform::Slider& SliderNow() const { return Require(_slider); }
  bool _inset = false;
  bool _muted = false;  // the first bind sets the slider without writing back

 private:
  Platform::UIEvent<float>::Token _token = 0;
};

class SliderBooleanBinder : public ASliderListener {
 public:
  static void Describe(Platform::ClassBuilder<SliderBooleanBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;
  void OnSliderValueChanged(float value) override;

 private:
  Getter<bool> _getter;
  Setter<bool> _setter;
};

class SliderInt32Binder : public ASliderListener {
 public:
  bool _readonly = false;
  static void Describe(Platform::ClassBuilder<SliderInt32Binder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;
  void OnSliderValueChanged(float value) override;

 private:
  Getter<std::int32_t> _getter;
  Setter<std::int32_t> _setter;
};

class SliderMaxValueBinder : public ASliderListener {
 public:
  static void Describe(Platform::ClassBuilder<SliderMaxValueBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;
  void OnSliderValueChanged(float value) override;

 private:
  Getter<float> _getter;
  Setter<float> _setter;
};

class SliderMaxValueInt32Binder : public ASliderListener {
 public:
  bool _readonly = false;
  static void Describe(Platform::ClassBuilder<SliderMaxValueInt32Binder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;
  void OnSliderValueChanged(float value) override;

 private:
  Getter<std::int32_t> _getter;
  Setter<std::int32_t> _setter;
};

class SliderMinValueInt32Binder : public ASliderListener {
 public:
  static void Describe(Platform::ClassBuilder<SliderMinValueInt32Binder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;
  void OnSliderValueChanged(float value) override;

 private:
  Getter<std::int32_t> _getter;
  Setter<std::int32_t> _setter;
};

// [SECTION] Text switch and toggles

class StringEqualBinder : public ABinder {
 public:
  struct StringBindingPair {
    std::string Str;
    GameObjectRef Obj;
    static void Describe(Platform::ClassBuilder<StringBindingPair>& c);
  };
  std::vector<StringBindingPair> _binds;
  static void Describe(Platform::ClassBuilder<StringEqualBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<std::string> _getter;
};

class ToggleBooleanBinder : public ABinder {
 public:
  Platform::ObjectRef<Platform::Toggle> _toggle;  // own when not set
  bool _revert = false;
  static void Describe(Platform::ClassBuilder<ToggleBooleanBinder>& c);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Bind(bool init) override;

 private:
  Getter<bool> _getter;
  Setter<bool> _setter;
  Platform::UIEvent<bool>::Token _token = 0;
};

class ToggleEnumFlagBinder : public EnumBinder {
 public:
  Platform::ObjectRef<Platform::Toggle> _toggle;  // own when not set
  std::int32_t _value = 0;                        // the bits this toggle stands for
  static void Describe(Platform::ClassBuilder<ToggleEnumFlagBinder>& c);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Bind(bool init) override;

 private:
  Getter<std::int32_t> _flags;
  Setter<std::int32_t> _setter;
  Platform::UIEvent<bool>::Token _token = 0;
};

// [SECTION] Property bar

class PropertyBarSliderBinder : public ABinder {
 public:
  SliderRef _sliderTop;     // own when not set
  SliderRef _sliderBottom;  // the first direct child whose subtree holds a slider, when not set
  SliderRef _sliderMax;
  GraphicRef _sliderBottomFill;
  LabelRef _labelMinMax;
  LabelRef _labelValue;
  LabelRef _labelDelta;
  bool _revertBars = false;
  bool _labelCurValue = false;
  std::int32_t _pointDigits = 0;  // 0 to 15
  Platform::Color _colorMore{0.0f, 1.0f, 0.0f, 1.0f};
  Platform::Color _colorLess{1.0f, 0.0f, 0.0f, 1.0f};
  bool _useTween = false;
  float _tweenTime = 0.0f;
  Platform::EEase _tweenEaseType = Platform::EEase::OutCirc;

  static void Describe(Platform::ClassBuilder<PropertyBarSliderBinder>& c);
  void DoBind(const DeltaProp& d);
  void ApplyDeltaProp(DeltaProp d);
  // RRGGBB of a colour, channels clamped to 0..1 first.
  static std::string HexRgb(const Platform::Color& color);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<DeltaProp> _getter;
};

}  // namespace Lumora::Binding
