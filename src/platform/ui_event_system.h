// Headless event system of the UI stand-in: tests and tools send pointer down, up and click to a target
// object; each goes to the nearest component up the hierarchy (the target first) that handles it and is
// active and enabled. Main thread only.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/game_object.h"

namespace Platform {

class PointerEventData {
 public:
  enum class InputButton : std::uint8_t { Left = 0, Right = 1, Middle = 2 };

  InputButton button = InputButton::Left;
  glm::vec2 position{0.0f};
  GameObject* pointerPress = nullptr;  // the object that took the down event (valid during the call)
  GameObject* pointerDrag = nullptr;   // the object being dragged, if any (valid during the call)
  bool dragging = false;
  bool used = false;
};

class EventSystem {
 public:
  // The component that handles the event, from the target up to the root; nullptr when none.
  template <class Handler>
  static Handler* FindHandler(GameObject& target) {
    for (Transform* t = &target.transform(); t != nullptr; t = t->parent()) {
      for (const auto& component : t->gameObject()->Components()) {
        if (component->IsDestroyRequested() || !component->IsActiveAndEnabled()) continue;
        if (auto* handler = dynamic_cast<Handler*>(component.get())) return handler;
      }
    }
    return nullptr;
  }

  // Each returns whether a handler took the event.
  static bool PointerDown(GameObject& target,
                          PointerEventData::InputButton button = PointerEventData::InputButton::Left);
  static bool PointerUp(GameObject& target,
                        PointerEventData::InputButton button = PointerEventData::InputButton::Left);
  static bool PointerClick(GameObject& target,
                           PointerEventData::InputButton button = PointerEventData::InputButton::Left);
  static bool BeginDrag(GameObject& target);
  static bool Drag(GameObject& target);
  static bool EndDrag(GameObject& target);
  // A drop of `dragged` on the target; enter and exit carry the dragged object while a drag runs.
  static bool Drop(GameObject& target, GameObject& dragged);
  static bool PointerEnter(GameObject& target, GameObject* dragged = nullptr);
  static bool PointerExit(GameObject& target, GameObject* dragged = nullptr);
  // Down, up and click on the same target, as a tap does.
  static void Tap(GameObject& target);
};

}  // namespace Platform
