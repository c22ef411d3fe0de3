// Selectable and button stand-ins; see ui_selectable.h. Main thread only.
#include "platform/ui_selectable.h"

#include <cmath>

#include "platform/ui_canvas.h"
#include "platform/ui_event_system.h"
#include "platform/ui_layout.h"
#include "platform/ui_widgets.h"

namespace Platform {

// Registers the UI component classes in the shared catalogue and implements the state changes
// behind the selectable widgets. The click and slider handlers filter by mouse button and
// interactable state, then go through Press or a setter. Setters that raise onValueChanged return
// early on an unchanged value and store before they invoke, so a listener reads the new state and
// writing the same value back does not recurse. The Describe methods give each class the names
// scene data uses for it.
void RegisterUIWidgets() {
  ClassCatalogue& catalogue = ComponentCatalogue();
  catalogue.Add<Button>();
  catalogue.Add<Slider>();
  catalogue.Add<Toggle>();
  catalogue.Add<Scrollbar>();
  catalogue.Add<HorizontalLayoutGroup>();
  catalogue.Add<LayoutElement>();
  catalogue.Add<ContentSizeFitter>();
  catalogue.Add<ToggleGroup>();
  catalogue.Add<RectTransform>();
  catalogue.Add<Image>();
  catalogue.Add<RawImage>();
  catalogue.Add<CanvasGroup>();
  catalogue.Add<TextLabel>();
  catalogue.Add<WorldTextLabel>();
  catalogue.Add<Canvas>();
  catalogue.Add<TextInput>();
  catalogue.Add<Dropdown>();
  catalogue.Add<AnimatorRecord>();
  catalogue.Add<EventTrigger>();
}

void EventTrigger::Describe(ClassBuilder<EventTrigger>& c) {
  c.Name("Platform.EventSystems.EventTrigger");
}

void Selectable::Describe(ClassBuilder<Selectable>& c) {
  c.Name("Platform.UI.Selectable").Field("m_Interactable", &Selectable::_interactable);
}

void Scrollbar::Describe(ClassBuilder<Scrollbar>& c) {
  c.Name("Platform.UI.Scrollbar")
      .Base<Selectable>()
      .Field("m_Value", &Scrollbar::_value)
      .Field("m_Size", &Scrollbar::_size);
}

namespace {
// Brings a value into 0..1: 1.7 gives 1, -3 gives 0. NaN becomes 0 because a stored NaN never
// equals itself and would defeat the unchanged test in SetValue.
float Clamp01OrZero(float v) {
  return std::isnan(v) ? 0.0f : std::fmin(1.0f, std::fmax(0.0f, v));
}
}  // namespace

void Scrollbar::SetValue(float v) {
  const float clamped = Clamp01OrZero(v);
  if (clamped == _value) return;
  _value = clamped;
  onValueChanged.Invoke(_value);
}

// Raises no event, unlike SetValue.
void Scrollbar::SetSize(float v) {
  _size = Clamp01OrZero(v);
}

void Button::Describe(ClassBuilder<Button>& c) {
  c.Name("Platform.UI.Button").Base<Selectable>();
}

void Slider::Describe(ClassBuilder<Slider>& c) {
  c.Name("Platform.UI.Slider")
      .Base<Selectable>()
      .Field("m_MinValue", &Slider::_min)
      .Field("m_MaxValue", &Slider::_max)
      .Field("m_Value", &Slider::_value)
      .Field("m_WholeNumbers", &Slider::wholeNumbers);
}

void Slider::SetFromPointer(const PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  const auto* rect = gameObject()->GetComponent<RectTransform>();
  if (rect == nullptr) return;
  const Rect r = rect->WorldRect();
  // The longer side is the track; a square counts as horizontal.
  const bool vertical = r.size.y > r.size.x;
  const float length = vertical ? r.size.y : r.size.x;
  // Written as a negation so that a NaN length is refused together with zero, before the division
  // below.
  if (!(length > 0.0f)) return;
  const float along = vertical ? eventData.position.y - r.min.y : eventData.position.x - r.min.x;
  const float t = std::fmin(std::fmax(along / length, 0.0f), 1.0f);
  // SetValue clamps again, applies wholeNumbers and raises the event if the value changed. With a
  // range of 0..1, a press 150 along a track of 200 gives 0.75.
  SetValue(_min + t * (_max - _min));
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  SetFromPointer(eventData);
}

void Slider::OnBeginDrag(PointerEventData& eventData) {
  SetFromPointer(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
  SetFromPointer(eventData);
}

void Slider::OnEndDrag(PointerEventData& eventData) {
  SetFromPointer(eventData);
}

void Slider::SetValue(float v) {
  if (std::isnan(v)) v = _min;
  v = std::fmin(std::fmax(v, _min), _max);
  if (wholeNumbers) v = std::round(v);
  if (v == _value) return;
  _value = v;
  onValueChanged.Invoke(_value);
}

// Runs the current value through SetValue again, so a value now below the minimum moves up to it
// and listeners hear of it.
void Slider::SetMinValue(float v) {
  _min = v;
  SetValue(_value);
}

void Slider::SetMaxValue(float v) {
  _max = v;
  SetValue(_value);
}

void Toggle::Describe(ClassBuilder<Toggle>& c) {
  c.Name("Platform.UI.Toggle").Base<Selectable>().Field("m_IsOn", &Toggle::_isOn);
}

void ToggleGroup::Describe(ClassBuilder<ToggleGroup>& c) {
  c.Name("Platform.UI.ToggleGroup").Field("m_AllowSwitchOff", &ToggleGroup::allowSwitchOff);
}

void Toggle::SetIsOn(bool value) {
  if (value == _isOn) return;
  _isOn = value;
  onValueChanged.Invoke(_isOn);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (!flipOnClick || eventData.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  SetIsOn(!_isOn);
}

// Checks the mouse button only; Press does the interactable check, which keeps clicks and scripted
// presses under one rule.
void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  Press();
}

void Button::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button == PointerEventData::InputButton::Left && IsInteractable()) _pressed = true;
}

// Does not ask for IsInteractable, so a button disabled while held still loses its pressed state
// on release.
void Button::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button == PointerEventData::InputButton::Left) _pressed = false;
}

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace Platform
