// Headless pointer event routing; see ui_event_system.h. Main thread only.
#include "platform/ui_event_system.h"

#include "platform/ui_selectable.h"

namespace Platform {

namespace {

template <class Handler, class Call>
bool Send(GameObject& target, PointerEventData::InputButton button, Call call,
          GameObject* dragged = nullptr) {
  if (!target.activeInHierarchy()) return false;
  Handler* handler = EventSystem::FindHandler<Handler>(target);
  if (handler == nullptr) return false;
  PointerEventData data;
  data.button = button;
  data.pointerPress = &target;
  data.pointerDrag = dragged;
  data.dragging = dragged != nullptr;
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
  return Send<IBeginDragHandler>(
      target, PointerEventData::InputButton::Left,
      [](IBeginDragHandler& h, PointerEventData& d) { h.OnBeginDrag(d); }, &target);
}

bool EventSystem::Drag(GameObject& target) {
  return Send<IDragHandler>(
      target, PointerEventData::InputButton::Left, [](IDragHandler& h, PointerEventData& d) { h.OnDrag(d); },
      &target);
}

bool EventSystem::EndDrag(GameObject& target) {
  return Send<IEndDragHandler>(
      target, PointerEventData::InputButton::Left,
      [](IEndDragHandler& h, PointerEventData& d) { h.OnEndDrag(d); }, &target);
}

bool EventSystem::Drop(GameObject& target, GameObject& dragged) {
  return Send<IDropHandler>(
      target, PointerEventData::InputButton::Left, [](IDropHandler& h, PointerEventData& d) { h.OnDrop(d); },
      &dragged);
}

bool EventSystem::PointerEnter(GameObject& target, GameObject* dragged) {
  return Send<IPointerEnterHandler>(
      target, PointerEventData::InputButton::Left,
      [](IPointerEnterHandler& h, PointerEventData& d) { h.OnPointerEnter(d); }, dragged);
}

bool EventSystem::PointerExit(GameObject& target, GameObject* dragged) {
  return Send<IPointerExitHandler>(
      target, PointerEventData::InputButton::Left,
      [](IPointerExitHandler& h, PointerEventData& d) { h.OnPointerExit(d); }, dragged);
}

void EventSystem::Tap(GameObject& target) {
  PointerDown(target);
  PointerUp(target);
  PointerClick(target);
}

}  // namespace Platform
