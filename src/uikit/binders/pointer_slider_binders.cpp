// Pointer, size, slider, toggle, text switch and property bar binders; see pointer_slider_binders.h.
// Main thread only.
#include "uikit/binders/pointer_slider_binders.h"

#include <cmath>
#include <limits>

#include "framework/string_format.h"
#include "platform/clock.h"

namespace Lumora::Binding {

namespace {
// Absolute reading in double. The press binders store one at pointer down and compare later
// readings with it.
double Now() {
  return Platform::Clock::Default().Time();
}
}  // namespace

// [SECTION] Pointer binders

void PointerDownBinder::Describe(Platform::ClassBuilder<PointerDownBinder>& c) {
  c.Name("Lumora.Binding.PointerDownBinder")
      .Base<CallBinder>()
      .Field("_delaySeconds", &PointerDownBinder::_delaySeconds);
}
void PointerDownBinder::Awake() {
  // The hold delay runs out in Update, so the component is switched on here whatever its
  // configured state.
  SetEnabled(true);
  Init(_action);
}
void PointerDownBinder::Run() {
  if (_action) _action();
}
void PointerDownBinder::OnPointerDown(Platform::PointerEventData&) {
  // Written as a negation so that NaN counts as no delay, just like zero and negative values. The
  // command then runs at once, and clearing _active keeps the following release from running it
  // again.
  if (!(_delaySeconds > 0.0f)) {
    _active = false;
    Run();
    return;
  }
  _active = true;
  _timer = Now();
}
void PointerDownBinder::Update() {
  // The comparison is strict, so a delay of 0.5 still waits when exactly 0.5 has passed. _active
  // is cleared before Run, so the release finds nothing pending and a command that throws is not
  // repeated on the next frame.
  if (_active && Now() - _timer > _delaySeconds) {
    _active = false;
    Run();
  }
}
void PointerDownBinder::OnPointerUp(Platform::PointerEventData&) {
  // A release before the delay has passed runs the command early, so each completed press gives
  // one run. With a delay of 0.5, a tap of 0.2 runs here, while a hold of 0.8 has already run in
  // Update and returns.
  if (!_active) return;
  _active = false;
  Run();
}
void PointerDownBinder::OnBeginDrag(Platform::PointerEventData&) {
  // A drag that starts while the delay is pending cancels the press. Once the command has run,
  // this changes nothing.
  _active = false;
}
void PointerDownBinder::OnDisable() {
  // Without this reset a pending press would outlive the disabled period, and its old _timer would
  // make the command run on the first Update afterwards.
  _active = false;
}

void PointerDownPeriodicalBinder::Describe(Platform::ClassBuilder<PointerDownPeriodicalBinder>& c) {
  c.Name("Lumora.Binding.PointerDownPeriodicalBinder")
      .Base<CallBinder>()
      .Field("_period", &PointerDownPeriodicalBinder::_period)
      .Field("_delaySeconds", &PointerDownPeriodicalBinder::_delaySeconds)
      .Field("_isUnscaledTime", &PointerDownPeriodicalBinder::_isUnscaledTime);
}
void PointerDownPeriodicalBinder::Awake() {
  SetEnabled(true);
  Init(_action);
}
void PointerDownPeriodicalBinder::Run() {
  if (_action) _action();
}
void PointerDownPeriodicalBinder::OnPointerDown(Platform::PointerEventData&) {
  _timePress = Now();
  _enabled = true;
  // _callCounter holds the time left until the next run. With a delay of 0.5 and a period of 0.2,
  // the first run comes after 0.5 and the next ones about 0.2 apart; without a delay the command
  // runs now and the countdown starts at a full period.
  if (_delaySeconds > 0.0f) {
    _callCounter = _delaySeconds;
  } else {
    Run();
    _callCounter = _period;
  }
}
void PointerDownPeriodicalBinder::Update() {
  if (!_enabled) return;
  const Platform::Clock& clock = Platform::Clock::Default();
  _callCounter -= _isUnscaledTime ? clock.UnscaledDeltaTime() : clock.DeltaTime();
  if (_callCounter <= 0.0f) {
    // The counter restarts from the whole period and the overshoot is dropped, so a frame of 0.5
    // with a period of 0.2 gives one run, not two. A period shorter than the frame time therefore
    // means one run per frame.
    _callCounter = _period;
    Run();
  }
}
void PointerDownPeriodicalBinder::OnPointerUp(Platform::PointerEventData&) {
  if (!_enabled) return;
  _enabled = false;
  Run();
}
void PointerDownPeriodicalBinder::OnBeginDrag(Platform::PointerEventData&) {
  // A drag cancels the press only inside the delay window. After it the repeat goes on while the
  // pointer moves, until the release or OnDisable ends it.
  if (Now() <= _timePress + _delaySeconds) _enabled = false;
}
void PointerDownPeriodicalBinder::OnDisable() {
  // Ends the repeat, which would otherwise resume after re-enabling if the release was not
  // delivered in between.
  _enabled = false;
}

void PointerUpBinder::Describe(Platform::ClassBuilder<PointerUpBinder>& c) {
  c.Name("Lumora.Binding.PointerUpBinder").Base<CallBinder>();
}
void PointerUpBinder::Awake() {
  Init(_action);
}
void PointerUpBinder::OnPointerUp(Platform::PointerEventData&) {
  if (_action) _action();
}

void PointerDownUpBinder::Describe(Platform::ClassBuilder<PointerDownUpBinder>& c) {
  c.Name("Lumora.Binding.PointerDownUpBinder").Base<CallBinder>();
}
void PointerDownUpBinder::Awake() {
  Init(_actionDown);
}

// [SECTION] Sizes and rotation

void RectTransformHeightBinder::Describe(Platform::ClassBuilder<RectTransformHeightBinder>& c) {
  // _widget and _multiplier are inherited, so these member pointers have the type of the base
  // template. Naming the field type explicitly lets them convert to pointers into this class; the
  // other size binders and the slider listeners do the same.
  c.Name("Lumora.Binding.RectTransformHeightBinder")
      .Base<ABinder>()
      .Field<Platform::ObjectRef<Platform::RectTransform>>("_widget", &RectTransformHeightBinder::_widget)
      .Field<float>("_multiplier", &RectTransformHeightBinder::_multiplier);
}
void RectTransformHeightInt32Binder::Describe(Platform::ClassBuilder<RectTransformHeightInt32Binder>& c) {
  c.Name("Lumora.Binding.RectTransformHeightInt32Binder")
      .Base<ABinder>()
      .Field<Platform::ObjectRef<Platform::RectTransform>>("_widget",
                                                           &RectTransformHeightInt32Binder::_widget)
      .Field<float>("_multiplier", &RectTransformHeightInt32Binder::_multiplier);
}
void RectTransformWidthBinder::Describe(Platform::ClassBuilder<RectTransformWidthBinder>& c) {
  c.Name("Lumora.Binding.RectTransformWidthBinder")
      .Base<ABinder>()
      .Field<Platform::ObjectRef<Platform::RectTransform>>("_widget", &RectTransformWidthBinder::_widget)
      .Field<float>("_multiplier", &RectTransformWidthBinder::_multiplier);
}
void RectTransformWidthInt32Binder::Describe(Platform::ClassBuilder<RectTransformWidthInt32Binder>& c) {
  c.Name("Lumora.Binding.RectTransformWidthInt32Binder")
      .Base<ABinder>()
      .Field<Platform::ObjectRef<Platform::RectTransform>>("_widget", &RectTransformWidthInt32Binder::_widget)
      .Field<float>("_multiplier", &RectTransformWidthInt32Binder::_multiplier);
}

void RotationBinder::Describe(Platform::ClassBuilder<RotationBinder>& c) {
  c.Name("Lumora.Binding.RotationBinder").Base<ABinder>().Field("_targetRect", &RotationBinder::_targetRect);
}
void RotationBinder::Awake() {
  if (!_targetRect) _targetRect = transform();
  Init(_getter);
}
void RotationBinder::Bind(bool) {
  Require(_targetRect).SetRotation(_getter());
}

// [SECTION] Sliders

std::int32_t TruncateToInt32(float value) {
  // The three tests come before the cast because converting NaN or an out-of-range float to an
  // integer is undefined behaviour.
  if (std::isnan(value)) return 0;
  // As a float this constant rounds up to 2147483648, so >= catches the first value that does not
  // fit. The next smaller float, 2147483520, still goes through the cast.
  if (value >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

void SliderBinder::Describe(Platform::ClassBuilder<SliderBinder>& c) {
  c.Name("Lumora.Binding.SliderBinder")
      .Base<ABinder>()
      .Field("_slider", &SliderBinder::_slider)
      .Field("_useTween", &SliderBinder::_useTween)
      .Field("_startFromZero", &SliderBinder::_startFromZero)
      .Field("_tweenTime", &SliderBinder::_tweenTime)
      .Field("_tweenEaseType", &SliderBinder::_tweenEaseType);
}
void SliderBinder::Awake() {
  TakeOwn(_slider, *this);
  Init(_getter);
  Init(_setter, false);
  if (Platform::Slider* slider = _slider.Get()) {
    // The listener holds an object reference instead of a raw this, so a call that arrives after
    // the binder is gone is dropped. _token is kept so that OnDestroy can remove exactly this
    // listener.
    const Platform::ObjectRef<SliderBinder> self(this);
    _token = slider->onValueChanged.AddListener([self](float v) {
      if (SliderBinder* b = self.Get()) b->OnValueChanged(v);
    });
  }
}
void SliderBinder::OnDestroy() {
  if (Platform::Slider* slider = _slider.Get()) slider->onValueChanged.RemoveListener(_token);
  ABinder::OnDestroy();
}
void SliderBinder::Bind(bool) {
  // _inset is set while OnValueChanged runs the setter. A bind caused by that write is skipped, so
  // it cannot move the slider under the user's hand.
  if (_inset) return;
  const float value = _getter();
  // This guards the opposite direction: changes the slider reports while DoBind runs must not be
  // written back through _setter. The flag is cleared on the exception path too, since leaving it
  // set would silence later user input.
  _setterOff = true;
  try {
    DoBind(value);
  } catch (...) {
    _setterOff = false;
    throw;
  }
  _setterOff = false;
}
void SliderBinder::DoBind(float v) {
  Platform::Slider& slider = Require(_slider);
  const float s = _startFromZero ? 0.0f : slider.value();
  // Steps of 0.001 or less are set directly. With _startFromZero off, going from 0.5 to 0.5005
  // does not start a tween, while 0.5 to 0.6 does.
  if (_useTween && std::fabs(s - v) > 0.001f) {
    Platform::Tweens::Options options;
    options.duration = _tweenTime;
    options.ease = _tweenEaseType;
    // The callback runs after DoBind has returned, so it captures an object reference and looks
    // the slider up on each step instead of keeping the local C++ reference.
    const SliderRef target = _slider;
    _tween = Platform::Tweens::Main().Float(*this, slider.value(), v, options, [target](float x) {
      if (Platform::Slider* s2 = target.Get()) s2->SetValue(x);
    });
    return;
  }
  slider.SetValue(v);
}
void SliderBinder::OnValueChanged(float value) {
  // Two cases end here: no setter was resolved, which makes the binder one-way, or the change came
  // from Bind itself.
  if (!_setter || _setterOff) return;
  _inset = true;
  try {
    _setter(value);
  } catch (...) {
    _inset = false;
    throw;
  }
  _inset = false;
}

void ASliderListener::Listen() {
  TakeOwn(_slider, *this);
  if (Platform::Slider* slider = _slider.Get()) {
    const Platform::ObjectRef<ASliderListener> self(this);
    _token = slider->onValueChanged.AddListener([self](float v) {
      ASliderListener* b = self.Get();
      // _muted drops changes made by the first bind. _inset drops changes raised while a handler
      // is already running, for example when the setter leads to a bind that moves the slider
      // again; without it the two could call each other in a loop.
      if (b == nullptr || b->_muted || b->_inset) return;
      b->_inset = true;
      try {
        b->OnSliderValueChanged(v);
      } catch (...) {
        b->_inset = false;
        throw;
      }
      b->_inset = false;
    });
  }
}
void ASliderListener::OnDestroy() {
  if (Platform::Slider* slider = _slider.Get()) slider->onValueChanged.RemoveListener(_token);
  ABinder::OnDestroy();
}

namespace {
// Sets a slider property; the first bind does not write back.
template <class F>
void SetMutedOnFirst(bool init, bool& muted, F set) {
  // Only the first bind mutes the listener. On later binds a change the slider reports still
  // reaches the handler, and so the setter. The flag is cleared on both exits, so a failed set
  // does not leave the listener deaf.
  muted = init;
  try {
    set();
  } catch (...) {
    muted = false;
    throw;
  }
  muted = false;
}
}  // namespace

void SliderBooleanBinder::Describe(Platform::ClassBuilder<SliderBooleanBinder>& c) {
  c.Name("Lumora.Binding.SliderBooleanBinder")
      .Base<ABinder>()
      .Field<SliderRef>("_slider", &SliderBooleanBinder::_slider);
}
void SliderBooleanBinder::Awake() {
  TakeOwn(_slider, *this);
  Init(_getter);
  // The binders that pass true here call _setter without testing it, while those that pass false
  // test it before use. Keep the flag and the test in step when changing either.
  Init(_setter, true);
  Listen();
}
void SliderBooleanBinder::Bind(bool init) {
  const bool v = _getter();
  // Snaps the slider to an end position. If a drag to 0.7 writes true and that leads to a bind,
  // the slider moves to 1, and the nested change is dropped because _inset is set.
  SetMutedOnFirst(init, _muted, [&] { SliderNow().SetValue(v ? 1.0f : 0.0f); });
}
void SliderBooleanBinder::OnSliderValueChanged(float value) {
  // The halfway point counts as false: 0.5 gives false and 0.51 gives true.
  _setter(value > 0.5f);
}

void SliderInt32Binder::Describe(Platform::ClassBuilder<SliderInt32Binder>& c) {
  c.Name("Lumora.Binding.SliderInt32Binder")
      .Base<ABinder>()
      .Field<SliderRef>("_slider", &SliderInt32Binder::_slider)
      .Field("_readonly", &SliderInt32Binder::_readonly);
}
void SliderInt32Binder::Awake() {
  TakeOwn(_slider, *this);
  Init(_getter);
  // A read-only binder resolves no setter and attaches no listener, so slider movement never
  // reaches the data.
  if (_readonly) return;
  Init(_setter, true);
  Listen();
}
void SliderInt32Binder::Bind(bool init) {
  const std::int32_t v = _getter();
  // A float holds whole numbers exactly only up to 16777216; larger magnitudes may be shown as the
  // nearest representable value.
  SetMutedOnFirst(init, _muted, [&] { SliderNow().SetValue(static_cast<float>(v)); });
}
void SliderInt32Binder::OnSliderValueChanged(float value) {
  // The fraction is cut, not rounded: 2.9 is written as 2 and -2.9 as -2.
  _setter(TruncateToInt32(value));
}

void SliderMaxValueBinder::Describe(Platform::ClassBuilder<SliderMaxValueBinder>& c) {
  c.Name("Lumora.Binding.SliderMaxValueBinder")
      .Base<ABinder>()
      .Field<SliderRef>("_slider", &SliderMaxValueBinder::_slider);
}
void SliderMaxValueBinder::Awake() {
  TakeOwn(_slider, *this);
  Init(_getter);
  Init(_setter, false);
  Listen();
}
void SliderMaxValueBinder::Bind(bool) {
  // Skipped while the handler is running, so a setter that leads to a bind does not change the
  // slider's range in the middle of that change.
  if (!_inset) SliderNow().SetMaxValue(_getter());
}
void SliderMaxValueBinder::OnSliderValueChanged(float value) {
  if (_setter) _setter(value);
}

void SliderMaxValueInt32Binder::Describe(Platform::ClassBuilder<SliderMaxValueInt32Binder>& c) {
  c.Name("Lumora.Binding.SliderMaxValueInt32Binder")
      .Base<ABinder>()
      .Field<SliderRef>("_slider", &SliderMaxValueInt32Binder::_slider)
      .Field("_readonly", &SliderMaxValueInt32Binder::_readonly);
}
void SliderMaxValueInt32Binder::Awake() {
  TakeOwn(_slider, *this);
  Init(_getter);
  if (_readonly) return;
  Init(_setter, false);
  Listen();
}
void SliderMaxValueInt32Binder::Bind(bool) {
  if (!_inset) SliderNow().SetMaxValue(static_cast<float>(_getter()));
}
void SliderMaxValueInt32Binder::OnSliderValueChanged(float value) {
  // The setter was resolved as optional, so without one the slider's changes are ignored here.
  if (_setter) _setter(TruncateToInt32(value));
}

void SliderMinValueInt32Binder::Describe(Platform::ClassBuilder<SliderMinValueInt32Binder>& c) {
  c.Name("Lumora.Binding.SliderMinValueInt32Binder")
      .Base<ABinder>()
      .Field<SliderRef>("_slider", &SliderMinValueInt32Binder::_slider);
}
void SliderMinValueInt32Binder::Awake() {
  TakeOwn(_slider, *this);
  Init(_getter);
  Init(_setter, false);
  Listen();
}
void SliderMinValueInt32Binder::Bind(bool) {
  // Same rule as for the maximum: the bound is left alone while a handler call is in progress.
  if (!_inset) SliderNow().SetMinValue(static_cast<float>(_getter()));
}
void SliderMinValueInt32Binder::OnSliderValueChanged(float value) {
  if (_setter) _setter(TruncateToInt32(value));
}

// [SECTION] Text switch and toggles

void StringEqualBinder::StringBindingPair::Describe(Platform::ClassBuilder<StringBindingPair>& c) {
  c.Name("Lumora.Binding.StringEqualBinder+StringBindingPair")
      .Field("Str", &StringBindingPair::Str)
      .Field("Obj", &StringBindingPair::Obj);
}
void StringEqualBinder::Describe(Platform::ClassBuilder<StringEqualBinder>& c) {
  c.Name("Lumora.Binding.StringEqualBinder").Base<ABinder>().Field("_binds", &StringEqualBinder::_binds);
}
void StringEqualBinder::Awake() {
  Init(_getter);
}
void StringEqualBinder::Bind(bool) {
  const std::string s = _getter();
  // Stays unset until a pair matches, so with no match every listed object ends up inactive.
  GameObjectRef remembered;
  for (const StringBindingPair& pair : _binds) {
    if (pair.Str == s)
      remembered = pair.Obj;
    else
      SetActiveIfSet(pair.Obj, false);
    // Repeated on each pass because one object may belong to several pairs. With "a" and "b" both
    // pointing to the same object and the text "a", the second pass switches it off and this line
    // switches it on again.
    SetActiveIfSet(remembered, true);
  }
}

void ToggleBooleanBinder::Describe(Platform::ClassBuilder<ToggleBooleanBinder>& c) {
  c.Name("Lumora.Binding.ToggleBooleanBinder")
      .Base<ABinder>()
      .Field("_toggle", &ToggleBooleanBinder::_toggle)
      .Field("_revert", &ToggleBooleanBinder::_revert);
}
void ToggleBooleanBinder::Awake() {
  TakeOwn(_toggle, *this);
  Init(_getter);
  Init(_setter, false);
  Platform::Toggle* toggle = _toggle.Get();
  // The listener is attached only when a setter was resolved, which is why the callback can call
  // _setter without testing it.
  if (_setter && toggle != nullptr) {
    const Platform::ObjectRef<ToggleBooleanBinder> self(this);
    _token = toggle->onValueChanged.AddListener([self](bool on) {
      // Comparing with _revert inverts the value when the flag is set, and Bind applies the same
      // comparison. With _revert on, a stored true shows as off, and switching the toggle on
      // writes false.
      if (ToggleBooleanBinder* b = self.Get()) b->_setter(on != b->_revert);
    });
  }
}
void ToggleBooleanBinder::OnDestroy() {
  if (Platform::Toggle* toggle = _toggle.Get()) toggle->onValueChanged.RemoveListener(_token);
  ABinder::OnDestroy();
}
void ToggleBooleanBinder::Bind(bool) {
  Require(_toggle).SetIsOn(_getter() != _revert);
}

void ToggleEnumFlagBinder::Describe(Platform::ClassBuilder<ToggleEnumFlagBinder>& c) {
  c.Name("Lumora.Binding.ToggleEnumFlagBinder")
      .Base<ABinder>()
      .Field("_toggle", &ToggleEnumFlagBinder::_toggle)
      .Field("_value", &ToggleEnumFlagBinder::_value);
}
void ToggleEnumFlagBinder::Awake() {
  TakeOwn(_toggle, *this);
  Init(_flags);
  Init(_setter, false);
  Platform::Toggle* toggle = _toggle.Get();
  if (_setter && toggle != nullptr) {
    const Platform::ObjectRef<ToggleEnumFlagBinder> self(this);
    _token = toggle->onValueChanged.AddListener([self](bool on) {
      ToggleEnumFlagBinder* b = self.Get();
      if (b == nullptr) return;
      // The flags are read again at the moment of the click, so bits changed by other toggles
      // since the last bind are kept.
      const std::int32_t flags = b->_flags();
      // Only the bits in _value change. With _value 2, switching on turns 5 into 7, and switching
      // off turns 7 back into 5.
      b->_setter(on ? (flags | b->_value) : (flags & ~b->_value));
    });
  }
}
void ToggleEnumFlagBinder::OnDestroy() {
  if (Platform::Toggle* toggle = _toggle.Get()) toggle->onValueChanged.RemoveListener(_token);
  ABinder::OnDestroy();
}
void ToggleEnumFlagBinder::Bind(bool) {
  // On only when every bit of _value is present. With _value 6, flags 2 leave bit 4 missing and
  // show off, while flags 7 show on. A _value of 0 always shows on.
  Require(_toggle).SetIsOn((_value & ~_flags()) == 0);
}

// [SECTION] Property bar

void PropertyBarSliderBinder::Describe(Platform::ClassBuilder<PropertyBarSliderBinder>& c) {
  c.Name("Lumora.Binding.PropertyBarSliderBinder")
      .Base<ABinder>()
      .Field("_sliderTop", &PropertyBarSliderBinder::_sliderTop)
      .Field("_sliderBottom", &PropertyBarSliderBinder::_sliderBottom)
      .Field("_sliderMax", &PropertyBarSliderBinder::_sliderMax)
      .Field("_sliderBottomFill", &PropertyBarSliderBinder::_sliderBottomFill)
      .Field("_labelMinMax", &PropertyBarSliderBinder::_labelMinMax)
      .Field("_labelValue", &PropertyBarSliderBinder::_labelValue)
      .Field("_labelDelta", &PropertyBarSliderBinder::_labelDelta)
      .Field("_revertBars", &PropertyBarSliderBinder::_revertBars)
      .Field("_labelCurValue", &PropertyBarSliderBinder::_labelCurValue)
      .Field("_pointDigits", &PropertyBarSliderBinder::_pointDigits)
      .Field("_colorMore", &PropertyBarSliderBinder::_colorMore)
      .Field("_colorLess", &PropertyBarSliderBinder::_colorLess)
      .Field("_useTween", &PropertyBarSliderBinder::_useTween)
      .Field("_tweenTime", &PropertyBarSliderBinder::_tweenTime)
      .Field("_tweenEaseType", &PropertyBarSliderBinder::_tweenEaseType);
}

void PropertyBarSliderBinder::Awake() {
  TakeOwn(_sliderTop, *this);
  if (!_sliderBottom) {
    // The search starts at the children, not at this object, because the slider on this object is
    // the one taken as _sliderTop.
    for (Platform::Transform* child : transform()->Children()) {
      auto found = child->gameObject()->GetComponentsInChildren<Platform::Slider>(true);
      if (!found.empty()) {
        _sliderBottom = found.front();
        break;
      }
    }
  }
  Init(_getter);
}

void PropertyBarSliderBinder::Bind(bool) {
  DoBind(_getter());
}

void PropertyBarSliderBinder::DoBind(const DeltaProp& d) {
  if (!_useTween) {
    ApplyDeltaProp(d);
    return;
  }
  // The callback outlives this call, so the working copy is shared with it. CurValue stays fixed
  // and only Delta grows: with CurValue 10 and Delta 5, a step at 12 is drawn as 10 plus 2.
  auto c = std::make_shared<DeltaProp>(d);
  c->Delta = 0.0f;
  Platform::Tweens::Options options;
  options.duration = _tweenTime;
  options.ease = _tweenEaseType;
  const Platform::ObjectRef<PropertyBarSliderBinder> self(this);
  Platform::Tweens::Main().Float(*this, c->CurValue, d.CurValue + d.Delta, options, [self, c](float value) {
    c->Delta = value - c->CurValue;
    if (PropertyBarSliderBinder* b = self.Get()) b->ApplyDeltaProp(*c);
  });
}

std::string PropertyBarSliderBinder::HexRgb(const Platform::Color& color) {
  auto byte = [](float channel) {
    // NaN is mapped to 0 before the conversion to an integer. A channel of 0.5 gives 127.5, which
    // rounds to 128 and prints as 80.
    const float clamped = std::isnan(channel) ? 0.0f : std::fmin(1.0f, std::fmax(0.0f, channel));
    return static_cast<int>(std::lround(clamped * 255.0f));
  };
  return Lumora::StringFormat("{0:X2}{1:X2}{2:X2}", byte(color.r), byte(color.g), byte(color.b));
}

namespace {
double RoundTo(float value, std::int32_t digits) {
  if (digits < 0 || digits > 15)
    throw ArgumentOutOfRangeException("digits", "Rounding digits must be between 0 and 15, inclusive.");
  const double scale = std::pow(10.0, digits);
  // In the default rounding mode ties go to the even neighbour: with 0 digits 2.5 gives 2 and 3.5
  // gives 4. Scaling is done in double to keep precision at higher digit counts.
  return std::nearbyint(static_cast<double>(value) * scale) / scale;
}
}  // namespace

void PropertyBarSliderBinder::ApplyDeltaProp(DeltaProp d) {
  // Swaps the two ends, so 30 with a delta of 20 becomes 50 with a delta of -20 and is drawn as a
  // loss. This works on the by-value parameter; changing the caller's data would swap the ends
  // again on each tween step.
  if (d.RevertDeltas) {
    d.CurValue = d.CurValue + d.Delta;
    d.Delta = -d.Delta;
  }
  Platform::Slider* top = _sliderTop.Get();
  Platform::Slider* bottom = _sliderBottom.Get();
  // The range is set before the values below, so they are applied against the new maximum. Without
  // a positive maximum both bars keep the range they have.
  if (d.GlobalMaximum > 0.0f) {
    if (top != nullptr) top->SetMaxValue(d.GlobalMaximum);
    if (bottom != nullptr) bottom->SetMaxValue(d.GlobalMaximum);
  }
  const float newValue = d.CurValue + d.Delta;
  // lo and hi order the two ends whatever the sign of the change. The top bar shows lo and the
  // bottom bar hi, so the part of the bottom bar beyond the top one is the change: 30 with a delta
  // of 20 gives 30 and 50.
  const float lo = d.Delta > 0.0f ? d.CurValue : newValue;
  const float hi = d.Delta > 0.0f ? newValue : d.CurValue;
  // Reversed bars measure from the maximum, which also swaps the ends. With a maximum of 100, lo
  // 30 and hi 50, the top bar gets 50 and the bottom bar 70, still 20 apart.
  if (top != nullptr) top->SetValue(_revertBars ? d.GlobalMaximum - hi : lo);
  if (bottom != nullptr) bottom->SetValue(_revertBars ? d.GlobalMaximum - lo : hi);
  if (Platform::Graphic* fill = _sliderBottomFill.Get())
    fill->color = d.Delta > 0.0f ? _colorMore : _colorLess;
  if (Platform::Slider* max = _sliderMax.Get()) {
    max->SetMaxValue(d.GlobalMaximum);
    max->SetValue(_revertBars ? d.GlobalMaximum - d.MaxValue : d.MaxValue);
  }
  // The magnitude only; the sign is chosen separately below. _revertBars flips that sign but not
  // the colour, and a delta of zero leaves the change text empty.
  const double m = RoundTo(std::fabs(newValue - d.CurValue), _pointDigits);
  std::string change;
  if (d.Delta > 0.0f)
    change = Lumora::StringFormat("{0}<color=#{1}>{2}", _revertBars ? "-" : "+", HexRgb(_colorMore), m);
  else if (d.Delta < 0.0f)
    change = Lumora::StringFormat("{0}<color=#{1}>{2}", _revertBars ? "+" : "-", HexRgb(_colorLess), m);
  const double v = RoundTo(_labelCurValue ? d.CurValue : newValue, _pointDigits);
  if (Platform::TextLabel* label = _labelValue.Get()) label->SetText(Lumora::StringFormat("{0}", v));
  Platform::TextLabel* minMax = _labelMinMax.Get();
  // With a separate delta label, the min/max label shows value and maximum, such as 50/100, and
  // the change goes to its own label. Without one, the change is appended to the value in the
  // min/max label.
  if (Platform::TextLabel* delta = _labelDelta.Get()) {
    if (minMax != nullptr) minMax->SetText(Lumora::StringFormat("{0}/{1}", v, d.MaxValue));
    delta->SetText(change);
  } else if (minMax != nullptr) {
    minMax->SetText(Lumora::StringFormat("{0}{1}", v, change));
  }
}

}  // namespace Lumora::Binding
