// Headless pointer event routing; see ui_event_system.h. Main thread only.
#include "platform/ui_event_system.h"

#include "platform/input.h"

#include "platform/scene.h"
#include "platform/ui_canvas.h"
#include "platform/ui_raycaster.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"

namespace Platform {

namespace {

// The object that handles an event is the nearest one with a handler; every handler of the kind on it gets
// the event, in component order, as the engine's event execution does.
template <class Handler, class Call>
void CallAll(GameObject& owner, PointerEventData& data, Call& call) {
  const auto& components = owner.Components();
  for (std::size_t i = 0; i < components.size(); ++i) {  // a handler may add components
    // The pointer is fetched anew on each turn because an added component may move the vector's
    // storage. The size is read again too, so a component added by a handler is reached in this
    // same pass.
    Component* component = components[i].get();
    // Checked just before each call, so a component that an earlier handler disabled or destroyed
    // does not get the event.
    if (component->IsDestroyRequested() || !component->IsActiveAndEnabled()) continue;
    if (auto* handler = dynamic_cast<Handler*>(component)) call(*handler, data);
  }
}

// Sends an event straight to a named target, without a raycast and with fresh event data. The
// handler may sit on an ancestor, while pointerPress still names the target. True means a handler
// was found; a target that is inactive or has no handler gives false.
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
  // Handler interfaces do not know their object, so the cast crosses over to the Component side.
  // Being a reference cast, it throws if a handler is not a component.
  CallAll<Handler>(*dynamic_cast<Component&>(*handler).gameObject(), data, call);
  return true;
}

// Sends the event to the nearest handler from `start` up; answers the handler's object or nullptr.
template <class Handler, class Call>
GameObject* Deliver(GameObject* start, PointerEventData& data, Call call) {
  // A null start is accepted, so callers can pass an empty hit or reference without checking it
  // first.
  if (start == nullptr || !start->activeInHierarchy()) return nullptr;
  Handler* handler = EventSystem::FindHandler<Handler>(*start);
  if (handler == nullptr) return nullptr;
  GameObject* owner = dynamic_cast<Component&>(*handler).gameObject();
  CallAll<Handler>(*owner, data, call);
  return owner;
}

}  // namespace

// Gathers the hits of the live scenes and picks the topmost one by sorting order, or null when
// nothing is hit.
Graphic* EventSystem::Raycast(const SceneManager& scenes, glm::vec2 screenPosition) {
  static std::vector<Graphic*> hits;  // scratch, reused: pointer moves raycast every frame
  hits.clear();
  for (const Scene* scene : scenes.LiveScenes()) {
    for (const GameObject* root : scene->GetRootGameObjects())
      GraphicRaycaster::CollectHits(*root, screenPosition, hits);
  }
  // A canvas with override sorting draws its subtree at its own sorting order, over lower orders; within
  // one order the drawing order holds (the topmost comes last).
  Graphic* top = nullptr;
  int topOrder = 0;
  for (Graphic* hit : hits) {
    int order = 0;
    // The search starts at the hit's own object and the nearest overriding canvas decides.
    // Canvases without the override are passed over, and a hit with no overriding canvas above it
    // counts as order 0.
    for (const Transform* t = &hit->gameObject()->transform(); t != nullptr; t = t->parent()) {
      const Canvas* canvas = t->gameObject()->GetComponent<Canvas>();
      if (canvas != nullptr && canvas->overrideSorting) {
        order = canvas->sortingOrder;
        break;
      }
    }
    // Equal orders let the later hit win: for orders 0, 5, 5, 0 the third hit is chosen. The null
    // test lets a first hit with a negative order be taken although topOrder starts at 0.
    if (top == nullptr || order >= topOrder) {
      top = hit;
      topOrder = order;
    }
  }
  return top;
}

GameObject* PointerInput::HitAt(glm::vec2 position) const {
  Graphic* hit = EventSystem::Raycast(_scenes, position);
  return hit != nullptr ? hit->gameObject() : nullptr;
}

// Sends exit to the old object and then enter to the new one, and does nothing while the object
// stays the same. It compares the objects hit, not their handlers, so moving between two children
// of one handler gives that handler an exit and an enter.
void PointerInput::Hover(GameObject* hit) {
  GameObject* old = _hovered.Get();
  if (old == hit) return;
  // Exit and enter handlers can tell from these two fields whether something is being dragged over
  // them, and what.
  _data.dragging = _dragging;
  _data.pointerDrag = _dragging ? _drag.Get() : nullptr;
  Deliver<IPointerExitHandler>(old, _data,
                               [](IPointerExitHandler& h, PointerEventData& d) { h.OnPointerExit(d); });
  _hovered = hit;
  Deliver<IPointerEnterHandler>(hit, _data,
                                [](IPointerEnterHandler& h, PointerEventData& d) { h.OnPointerEnter(d); });
}

void PointerInput::Down(glm::vec2 position, PointerEventData::InputButton button) {
  // A press still held is first released at its last position, so its object gets its up event
  // before the new press begins.
  if (_pressed) Up(_data.position);
  _mousePosition = position;
  _data = PointerEventData{};
  _data.button = button;
  _data.position = position;
  _data.pressPosition = position;
  _data.pressEventCamera = camera;
  _data.pointerId = pointerId;
  if (button == PointerEventData::InputButton::Left) Input::SetPrimaryPointerDown();
  GameObject* hit = HitAt(position);
  // The hover is brought up to date first, so an object pressed without an earlier move gets its
  // enter event before its down event.
  Hover(hit);
  _pressed = true;
  _dragging = false;
  GameObject* press = Deliver<IPointerDownHandler>(
      hit, _data, [](IPointerDownHandler& h, PointerEventData& d) { h.OnPointerDown(d); });
  // Without a down handler the click handler takes the press, so a click still lands.
  if (press == nullptr && hit != nullptr) {
    if (auto* click = EventSystem::FindHandler<IPointerClickHandler>(*hit))
      press = dynamic_cast<Component&>(*click).gameObject();
  }
  _press = press;
  _eligibleForClick = press != nullptr;
  // The drag target is looked up apart from the press target. With a button inside a scroll view,
  // the button can take the press while the view takes the drag.
  IDragHandler* drag = hit != nullptr ? EventSystem::FindHandler<IDragHandler>(*hit) : nullptr;
  _drag = drag != nullptr ? dynamic_cast<Component&>(*drag).gameObject() : nullptr;
  Deliver<IInitializePotentialDragHandler>(
      _drag.Get(), _data,
      [](IInitializePotentialDragHandler& h, PointerEventData& d) { h.OnInitializePotentialDrag(d); });
}

void PointerInput::Scroll(glm::vec2 position, glm::vec2 delta) {
  // Works on a copy, so the wheel delta and position do not leak into the data of a press in
  // progress.
  PointerEventData data = _data;
  data.position = position;
  data.scrollDelta = delta;
  data.pressEventCamera = camera;
  data.pointerId = pointerId;
  Deliver<IScrollHandler>(HitAt(position), data,
                          [](IScrollHandler& h, PointerEventData& d) { h.OnScroll(d); });
}

void PointerInput::Move(glm::vec2 position) {
  _mousePosition = position;
  // The delta must be taken before the position is overwritten: going from (100, 100) to (103,
  // 104) gives (3, 4).
  _data.delta = position - _data.position;
  _data.position = position;
  // Hovering comes before the pressed check, because enter and exit are also sent while no button
  // is held.
  Hover(HitAt(position));
  if (!_pressed) return;
  GameObject* drag = _drag.Get();
  if (drag == nullptr) return;
  _data.pointerPress = _press.Get();
  _data.pointerDrag = drag;
  if (!_dragging) {
    // The distance is taken from the press position, not from the last move, so many small moves
    // add up. Squares are compared to avoid a root: a move of (3, 4) gives 25, which starts a drag
    // for a threshold of 5 or less.
    const glm::vec2 moved = position - _data.pressPosition;
    if (moved.x * moved.x + moved.y * moved.y < dragThreshold * dragThreshold) return;
    _dragging = true;
    _data.dragging = true;
    Deliver<IBeginDragHandler>(drag, _data,
                               [](IBeginDragHandler& h, PointerEventData& d) { h.OnBeginDrag(d); });
    // A drag taken by another object than the press ends the press: no click follows.
    if (GameObject* press = _press.Get(); press != nullptr && press != drag) {
      Deliver<IPointerUpHandler>(press, _data,
                                 [](IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); });
      // Since the press has now had its up event, clearing it keeps Up from sending a second one.
      _press = nullptr;
      _eligibleForClick = false;
    }
  }
  // The drag object is read again because the handlers just called may have destroyed it. The move
  // that crosses the threshold thus sends both the begin event and a first drag event.
  if (GameObject* still = _drag.Get())
    Deliver<IDragHandler>(still, _data, [](IDragHandler& h, PointerEventData& d) { h.OnDrag(d); });
}

void PointerInput::Up(glm::vec2 position) {
  if (!_pressed) return;
  _mousePosition = position;
  _data.delta = position - _data.position;
  _data.position = position;
  GameObject* hit = HitAt(position);
  GameObject* press = _press.Get();
  _data.pointerPress = press;
  _data.pointerDrag = _dragging ? _drag.Get() : nullptr;
  _data.dragging = _dragging;
  // The up event goes to the object that took the press, wherever the pointer is now.
  Deliver<IPointerUpHandler>(press, _data,
                             [](IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); });
  if (_eligibleForClick && press != nullptr && hit != nullptr) {
    // A click needs the nearest click handler under the release point to be on the object that
    // took the press. Pressing a button's label and releasing on its background still clicks;
    // releasing over another button does not.
    auto* click = EventSystem::FindHandler<IPointerClickHandler>(*hit);
    if (click != nullptr && dynamic_cast<Component&>(*click).gameObject() == press)
      Deliver<IPointerClickHandler>(
          press, _data, [](IPointerClickHandler& h, PointerEventData& d) { h.OnPointerClick(d); });
  }
  if (_dragging) {
    if (GameObject* dragged = _drag.Get()) {
      // Drop goes to whatever lies under the pointer and comes before the end of the drag, so the
      // receiver acts before the dragged object's end handler runs.
      Deliver<IDropHandler>(hit, _data, [](IDropHandler& h, PointerEventData& d) { h.OnDrop(d); });
      Deliver<IEndDragHandler>(dragged, _data,
                               [](IEndDragHandler& h, PointerEventData& d) { h.OnEndDrag(d); });
    }
  }
  // The press state is cleared only after the handlers have run, and before the final hover, so an
  // enter event caused by the release no longer reports a drag.
  _pressed = false;
  _dragging = false;
  _eligibleForClick = false;
  _press = nullptr;
  _drag = nullptr;
  _data.dragging = false;
  _data.pointerDrag = nullptr;
  Hover(hit);
}

void PointerInput::Tap(glm::vec2 position) {
  Down(position);
  Up(position);
}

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

// The target is passed as the dragged object too, which is what sets the dragging flag in the
// event data.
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

// The event goes to the receiving target, while the dragged object travels along as pointerDrag.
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

// The three events are sent independently of each other's result. If a handler deactivates the
// target, the events after it are not delivered, because Send checks the active state each time.
void EventSystem::Tap(GameObject& target) {
  PointerDown(target);
  PointerUp(target);
  PointerClick(target);
}

}  // namespace Platform
