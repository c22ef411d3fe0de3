// The scene's binding of an engine-object event: a widget event that passes an object (a drag circle's
// release, a drag widget's select or drop) calls the named callable method of the target with this
// object each time it is raised. The HUD binds its drag circle to GoInDirection and the layout editor its
// controls' select to StartDragButton. Main thread only.
#pragma once

#include <string>

#include "platform/ui_event.h"
#include "uikit/binding/command_binders.h"

namespace Korvane::View::UI {

class ObjectEventCallBinder : public Lumora::Binding::CallBinder {
 public:
  // The event of a component on this object: "Released" (UIDraggableCircle), "SelectEvent" or "Drop"
  // (DragAndDropRect).
  std::string _event = "Released";

  static void Describe(Platform::ClassBuilder<ObjectEventCallBinder>& c);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Platform::UIEvent<Platform::GameObject*>* FindEvent();

  Lumora::Binding::Command _action;
  Platform::UIEvent<Platform::GameObject*>* _source = nullptr;
  Platform::ObjectRef<Platform::Component> _owner;  // the component holding _source
  Platform::UIEvent<Platform::GameObject*>::Token _token = 0;
};

}  // namespace Korvane::View::UI
