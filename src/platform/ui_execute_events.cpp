// Target-only pointer event sends; see ui_execute_events.h. Main thread only.
#include "platform/ui_execute_events.h"

#include "platform/ui_event_system.h"
#include "platform/ui_selectable.h"

namespace Platform {

namespace {

// Every handler of the kind on the target gets the event, in component order.
template <class Handler, class Call>
bool Execute(GameObject& target, PointerEventData& data, Call call) {
  // An inactive target is refused before its components are looked at, so the event record comes
  // back untouched.
  if (!target.activeInHierarchy()) return false;
  bool found = false;
  const auto& components = target.Components();
  // The index and the size read anew on each pass keep the loop valid when the list grows or
  // reallocates during a call, where an iterator would dangle.
  for (std::size_t i = 0; i < components.size(); ++i) {  // a handler may add components
    Component* component = components[i].get();
    // Tested right before each call, so a component that an earlier handler disabled or asked to
    // destroy gets nothing.
    if (component->IsDestroyRequested() || !component->IsActiveAndEnabled()) continue;
    if (auto* handler = dynamic_cast<Handler*>(component)) {
      // The answer means only that a handler was found; data.used neither changes it nor stops the
      // loop.
      found = true;
      call(*handler, data);
    }
  }
  return found;
}

}  // namespace

bool ExecuteEvents::PointerDown(GameObject& target, PointerEventData& data) {
  return Execute<IPointerDownHandler>(
      target, data, [](IPointerDownHandler& h, PointerEventData& d) { h.OnPointerDown(d); });
}
bool ExecuteEvents::PointerUp(GameObject& target, PointerEventData& data) {
  return Execute<IPointerUpHandler>(target, data,
                                    [](IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); });
}
bool ExecuteEvents::PointerClick(GameObject& target, PointerEventData& data) {
  return Execute<IPointerClickHandler>(
      target, data, [](IPointerClickHandler& h, PointerEventData& d) { h.OnPointerClick(d); });
}
// The three drag sends keep no state between them and leave data.dragging as it is, so the caller
// must order them and fill the record.
bool ExecuteEvents::BeginDrag(GameObject& target, PointerEventData& data) {
  return Execute<IBeginDragHandler>(target, data,
                                    [](IBeginDragHandler& h, PointerEventData& d) { h.OnBeginDrag(d); });
}
bool ExecuteEvents::Drag(GameObject& target, PointerEventData& data) {
  return Execute<IDragHandler>(target, data, [](IDragHandler& h, PointerEventData& d) { h.OnDrag(d); });
}
bool ExecuteEvents::EndDrag(GameObject& target, PointerEventData& data) {
  return Execute<IEndDragHandler>(target, data,
                                  [](IEndDragHandler& h, PointerEventData& d) { h.OnEndDrag(d); });
}

}  // namespace Platform
