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

class Button : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<> onClick;

  // Raises onClick when the button is interactable (left button only, as the engine does).
  void OnPointerClick(PointerEventData& eventData) override;
  // Raises onClick when the button is interactable, as a submit from the keyboard or a script would.
  void Press();

  static void Describe(ClassBuilder<Button>& c);
};

}  // namespace Platform
