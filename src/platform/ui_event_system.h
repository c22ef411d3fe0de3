// Headless event system of the UI stand-in. A PointerInput drives one pointer by screen position: the
// raycast picks the topmost raycast-target graphic there, and down, up, click, drag, drop, enter and exit
// go to what it hits. Tools may also send an event to a named target. Either way each event goes to the
// nearest component up the hierarchy (the target first) that handles it and is active and enabled.
// Main thread only.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/game_object.h"

namespace Platform {

class Camera;
class Graphic;
class SceneManager;

class PointerEventData {
 public:
  enum class InputButton : std::uint8_t { Left = 0, Right = 1, Middle = 2 };

  InputButton button = InputButton::Left;
  glm::vec2 position{0.0f};
  glm::vec2 pressPosition{0.0f};
  glm::vec2 delta{0.0f};               // movement since the previous event of this pointer
  glm::vec2 scrollDelta{0.0f};         // wheel steps of a scroll event
  Camera* pressEventCamera = nullptr;  // the camera of the canvas pressed; null for screen-space overlays
  GameObject* pointerPress = nullptr;  // the object that took the down event (valid during the call)
  GameObject* pointerDrag = nullptr;   // the object being dragged, if any (valid during the call)
  bool dragging = false;
  bool used = false;
  // [SECTION] Several pointers (touch): each event names its pointer; -1 the mouse, 0 and up fingers.
  std::int32_t pointerId = -1;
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

  // The topmost raycast-target graphic of the live scenes whose rectangle holds the screen position
  // (later siblings and children draw over earlier ones); graphics under a canvas group that does not
  // block raycasts are passed through. nullptr when none.
  static Graphic* Raycast(const SceneManager& scenes, glm::vec2 screenPosition);
};

// One pointer (a finger or the mouse) moved by screen positions.
class PointerInput {
 public:
  explicit PointerInput(SceneManager& scenes) : _scenes(scenes) {}

  // Pixels the pointer must move from its press before a drag begins.
  float dragThreshold = 10.0f;

  void Down(glm::vec2 position, PointerEventData::InputButton button = PointerEventData::InputButton::Left);
  void Move(glm::vec2 position);
  void Up(glm::vec2 position);
  void Tap(glm::vec2 position);  // down and up in place
  // A wheel step over what lies at the position.
  void Scroll(glm::vec2 position, glm::vec2 delta);
  // The camera the events report as the press camera.
  Camera* camera = nullptr;
  // The id its events carry: several PointerInputs with distinct ids are several fingers at once.
  std::int32_t pointerId = -1;

  // Where the mouse is, which a first touch moves too: the last position any pointer input was given.
  static glm::vec2 MousePosition() { return _mousePosition; }
  static void SetMousePosition(glm::vec2 position) { _mousePosition = position; }

  bool IsPressed() const { return _pressed; }
  bool IsDragging() const { return _dragging; }
  GameObject* Hovered() const { return _hovered.Get(); }

 private:
  GameObject* HitAt(glm::vec2 position) const;
  void Hover(GameObject* hit);

  SceneManager& _scenes;
  PointerEventData _data;
  bool _pressed = false;
  bool _dragging = false;
  bool _eligibleForClick = false;
  ObjectRef<GameObject> _press;  // the object whose handler took the down event
  ObjectRef<GameObject> _drag;   // the object with a drag handler under the press
  ObjectRef<GameObject> _hovered;
  static inline glm::vec2 _mousePosition{0.0f};
};

}  // namespace Platform
