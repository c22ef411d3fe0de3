// The scene's object-event binder; see object_event_binder.h.
#include "ui/hud/input/object_event_binder.h"

#include "platform/game_object.h"
#include "platform/log_output.h"
#include "ui/hud/input/hud_input_controller.h"
#include "ui/hud/input/touch_surfaces.h"
#include "ui/lobby/shell/lobby_widgets.h"

namespace Korvane::View::UI {

// Connects a widget event to the bound command. Awake initialises the command, finds the event
// named by the _event field on a component of the same object and adds a listener; without a match
// it logs a warning and stays unbound. FindEvent records the owner together with the pointer it
// returns, because the event lives inside that component, and OnDestroy removes the listener only
// while that owner is alive.
Platform::UIEvent<Platform::GameObject*>* ObjectEventCallBinder::FindEvent() {
  if (_event == "Released") {
    if (auto* circle = gameObject()->GetComponent<UIDraggableCircle>()) {
      _owner = circle;
      return &circle->Released;
    }
  } else if (_event == "SelectEvent" || _event == "Drop") {
    if (auto* rect = gameObject()->GetComponent<DragAndDropRect>()) {
      _owner = rect;
      return _event == "Drop" ? &rect->Drop : &rect->SelectEvent;
    }
  }
  return nullptr;
}

void ObjectEventCallBinder::Awake() {
  Init(_action);
  _source = FindEvent();
  if (_source == nullptr) {
    Platform::LogOutput::Log(Platform::LogType::Warning,
                             "[ObjectEventCallBinder] - no event " + _event + " on " + gameObject()->name);
    return;
  }
  // The listener captures a checked reference, not the bare pointer, so a raise after the binder
  // is gone does nothing.
  const Platform::ObjectRef<ObjectEventCallBinder> self(this);
  _token = _source->AddListener([self](Platform::GameObject*) {
    if (ObjectEventCallBinder* alive = self.Get(); alive != nullptr && alive->_action) alive->_action();
  });
}

void ObjectEventCallBinder::OnDestroy() {
  if (_source != nullptr && _owner.IsAlive()) _source->RemoveListener(_token);
  _source = nullptr;
  _token = 0;
}

void ObjectEventCallBinder::Describe(Platform::ClassBuilder<ObjectEventCallBinder>& c) {
  c.Name("Korvane.View.UI.ObjectEventCallBinder")
      .Base<Lumora::Binding::CallBinder>()
      .Field("_event", &ObjectEventCallBinder::_event);
}

}  // namespace Korvane::View::UI
