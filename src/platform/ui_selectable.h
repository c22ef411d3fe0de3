// Selectable widgets of the UI stand-in (state only, nothing is drawn): the interactable flag and the
// button with its click event, plus the pointer handler interfaces the event system calls. Main thread
// only.
#pragma once

#include "platform/game_object.h"
#include "platform/ui_event.h"

namespace Platform {

class PointerEventData;

// Adds the UI widget stand-ins to ComponentCatalogue() (idempotent).
void RegisterUIWidgets();

// Pointer handler interfaces; a component implementing one receives that event from the event system.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler {
 public:
  virtual ~IDropHandler() = default;
  virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
// A press that may become a drag, sent to the drag handler under the press before any movement.
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
// A scroll-wheel step over the object (PointerEventData::scrollDelta).
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

// A widget the pointer can act on while it is interactable, active and enabled.
class Selectable : public MonoBehaviour {
 public:
  bool interactable() const { return _interactable; }
  void SetInteractable(bool value) { _interactable = value; }
  // Interactable, active and enabled.
  bool IsInteractable() const { return _interactable && IsActiveAndEnabled(); }

  static void Describe(ClassBuilder<Selectable>& c);

 private:
  bool _interactable = true;
};

class Button : public Selectable,
               public IPointerClickHandler,
               public IPointerDownHandler,
               public IPointerUpHandler {
 public:
  UIEvent<> onClick;

  // A button takes the press and its release as well (its pressed look), as the engine's does.
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  bool IsPressed() const { return _pressed; }

  // Raises onClick when the button is interactable (left button only, as the engine does).
  void OnPointerClick(PointerEventData& eventData) override;
  // Raises onClick when the button is interactable, as a submit from the keyboard or a script would.
  void Press();

  static void Describe(ClassBuilder<Button>& c);

 private:
  bool _pressed = false;
};

// A value within [minValue, maxValue]; onValueChanged is raised only when the value changes. A press or a
// drag sets the value from the pointer's place along the slider's long side (bottom or left is the
// minimum), as the engine's slider does; the drag ends with the value where the finger lifts.
class Slider : public Selectable,
               public IPointerDownHandler,
               public IBeginDragHandler,
               public IDragHandler,
               public IEndDragHandler {
 public:
  UIEvent<float> onValueChanged;

  void OnPointerDown(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;

  float value() const { return _value; }
  void SetValue(float v);  // clamped; NaN counts as the minimum
  float minValue() const { return _min; }
  float maxValue() const { return _max; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  bool wholeNumbers = false;

  static void Describe(ClassBuilder<Slider>& c);

 private:
  void SetFromPointer(const PointerEventData& eventData);

  float _value = 0.0f;
  float _min = 0.0f;
  float _max = 1.0f;
};

// A scroll position in 0..1 with a handle size in 0..1; onValueChanged is raised only when the value
// changes.
class Scrollbar : public Selectable {
 public:
  UIEvent<float> onValueChanged;

  float value() const { return _value; }
  void SetValue(float v);  // clamped to 0..1; NaN counts as 0
  float size() const { return _size; }
  void SetSize(float v);  // clamped to 0..1; NaN counts as 0

  static void Describe(ClassBuilder<Scrollbar>& c);

 private:
  float _value = 0.0f;
  float _size = 0.2f;
};

// An on/off switch; onValueChanged is raised only when the state changes.
class Toggle : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<bool> onValueChanged;

  bool isOn() const { return _isOn; }
  void SetIsOn(bool value);
  // A left click flips the toggle while it is interactable, as the engine's toggle does.
  void OnPointerClick(PointerEventData& eventData) override;
  // Off where another component of the same object decides what a click does to the state (a group
  // member switches its group), so that one click is not handled twice.
  bool flipOnClick = true;

  static void Describe(ClassBuilder<Toggle>& c);

 private:
  bool _isOn = false;
};

// Marks a panel whose child toggles act as one choice; the stand-in keeps no state of its own.
class ToggleGroup : public MonoBehaviour {
 public:
  bool allowSwitchOff = false;
  static void Describe(ClassBuilder<ToggleGroup>& c);
};

// The generic pointer-event receiver: takes down, up and click on its object and raises them, so an object
// without a widget of its own still receives (and stops) pointer events.
class EventTrigger : public MonoBehaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
 public:
  UIEvent<PointerEventData&> onPointerDown;
  UIEvent<PointerEventData&> onPointerUp;
  UIEvent<PointerEventData&> onPointerClick;

  void OnPointerDown(PointerEventData& eventData) override { onPointerDown.Invoke(eventData); }
  void OnPointerUp(PointerEventData& eventData) override { onPointerUp.Invoke(eventData); }
  void OnPointerClick(PointerEventData& eventData) override { onPointerClick.Invoke(eventData); }

  static void Describe(ClassBuilder<EventTrigger>& c);
};

}  // namespace Platform
