// Headless pointer event routing; see ui_event_system.h. Main thread only.
#include "platform/ui_event_system.h"

#include "platform/ui_selectable.h"

namespace Platform {

namespace {

template <class Handler, class Call>
bool Send(GameObject& target, PointerEventData::InputButton button, Call call) {
  if (!target.activeInHierarchy()) return false;
  Handler* handler = EventSystem::FindHandler<Handler>(target);
  if (handler == nullptr) return false;
  PointerEventData data;
  data.button = button;
  data.pointerPress = &target;
  call(*handler, data);
  return true;
}

}  // namespace

bool EventSystem::PointerDown(GameObject& target, PointerEventData::InputButton button) {
  return Send<IPointerDownHandler>(target, button,
                                   [](IPointerDownHandler& h, PointerEventData& d) { h.OnPointerDown(d); });
}

bool EventSystem::PointerUp(GameObject& target, PointerEventData::InputButton button) {
  return Send<IPointerUpHandler>(target, button,
                                 [](IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); });
}

bool EventSystem::PointerClick(GameObject& target, PointerEventData::InputButton button) {
  return Send<IPointerClickHandler>(
      target, button, [](IPointerClickHandler& h, PointerEventData& d) { h.OnPointerClick(d); });
}

bool EventSystem::BeginDrag(GameObject& target) {
  return Send<IBeginDragHandler>(target, PointerEventData::InputButton::Left,
                                 [](IBeginDragHandler& h, PointerEventData& d) { h.OnBeginDrag(d); });
}

void EventSystem::Tap(GameObject& target) {
  PointerDown(target);
  PointerUp(target);
  PointerClick(target);
}

}  // namespace Platform
