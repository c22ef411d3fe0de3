// Touch surfaces of the battle HUD: the full-screen drag panel (one finger turns the view, two pinch the
// zoom), the on-screen move stick in its three styles, and the drag circle whose release picks a
// direction move. They turn the engine's pointer events into HudInputController calls. Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/ui_event.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"

namespace Korvane::View::UI {

class HudInputController;

// [SECTION] HudDragPanel

class HudDragPanel : public Platform::Graphic,
                     public Platform::IPointerDownHandler,
                     public Platform::IPointerUpHandler,
                     public Platform::IBeginDragHandler,
                     public Platform::IDragHandler,
                     public Platform::IEndDragHandler,
                     public Platform::IScrollHandler {
 public:
  // The engine reuses its event records, so the panel keeps its own copy of each pointer: id, position
  // and the delta of its last drag. Ten fingers is more than a hand holds; more are ignored.
  static constexpr int MaxPointers = 10;
  // Mouse wheel: each step moves the normalised zoom by WheelStep × WheelFactor (through OpticalZoom, so
  // clamped and only while aiming).
  static constexpr float WheelFactor = 1.2f;
  static constexpr float WheelStep = 0.05f;

  struct Pointer {
    std::int32_t id = -1;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
  };

  Platform::ObjectRef<HudInputController> _hud;
  bool _populateMesh = false;  // false: an invisible pointer target
  float _zoomSpeed = 0.002f;   // normalised zoom per pixel of pinch

  void SetInput(HudInputController* input) { _hud = input; }
  HudInputController* Input() const { return _hud.Get(); }
  void ResetInput() { _count = 0; }
  int PointerCount() const { return _count; }
  const Pointer& PointerAt(int index) const { return _pointers[static_cast<std::size_t>(index)]; }

  void OnPointerDown(Platform::PointerEventData& e) override;
  void OnPointerUp(Platform::PointerEventData& e) override;
  void OnBeginDrag(Platform::PointerEventData& e) override;
  void OnDrag(Platform::PointerEventData& e) override;
  // The end of a pointer's drag releases it as its up does (a second release changes nothing), so a
  // drag that ends without an up still frees its fingers.
  void OnEndDrag(Platform::PointerEventData& e) override { OnPointerUp(e); }
  void OnScroll(Platform::PointerEventData& e) override;

  static void Describe(Platform::ClassBuilder<HudDragPanel>& c);

 protected:
  void Update() override;

 private:
  int Find(std::int32_t id) const;
  void RemoveAt(int index);
  void Pinch();

  std::array<Pointer, MaxPointers> _pointers{};
  int _count = 0;
};

// [SECTION] InputStick

class InputStick : public Platform::MonoBehaviour,
                   public Platform::IBeginDragHandler,
                   public Platform::IDragHandler,
                   public Platform::IEndDragHandler {
 public:
  static constexpr int WindowSize = 5;
  static constexpr float SwipeClamp = 275.0f;     // local units each way the swipe knob may go
  static constexpr float SwipeMinTravel = 25.0f;  // over the window, before a swipe counts
  static constexpr float MixSideTravel = 30.0f;   // horizontal flick of the mixed style
  static constexpr float Diagonal = 0.7071f;

  float _maxDistance = 160.0f;  // local units; at or below 0 every drag counts as beyond the rim
  Platform::ObjectRef<Platform::Transform> _thumb;
  Platform::ObjectRef<HudInputController> _controller;

  // The eight-direction pick of a swipe, by the angle of its travel in degrees (-180..180).
  static glm::vec2 SwipeDirection(float degrees);
  const std::array<glm::vec3, WindowSize>& Window() const { return _lastStandPositions; }

  void OnBeginDrag(Platform::PointerEventData& e) override;
  void OnDrag(Platform::PointerEventData& e) override;
  void OnEndDrag(Platform::PointerEventData& e) override;

  static void Describe(Platform::ClassBuilder<InputStick>& c);

 private:
  bool MapToStick(const Platform::PointerEventData& e, glm::vec2& local) const;
  void SetMove(glm::vec2 value);
  glm::vec2 Move() const;
  void PlaceThumb(glm::vec2 local);
  void Shift();

  std::array<glm::vec3, WindowSize> _lastStandPositions{};  // oldest first
};

// [SECTION] UIDraggableCircle

class UIDraggableCircle : public Platform::MonoBehaviour,
                          public Platform::IPointerDownHandler,
                          public Platform::IPointerUpHandler,
                          public Platform::IInitializePotentialDragHandler,
                          public Platform::IBeginDragHandler,
                          public Platform::IDragHandler,
                          public Platform::IEndDragHandler {
 public:
  // Raised with this object after a release has stored the end position; the HUD binds the input
  // controller's GoInDirection to it.
  Platform::UIEvent<Platform::GameObject*> Released;

  glm::vec2 StartPosition() const { return {_startPosition.x, _startPosition.y}; }
  glm::vec2 EndPosition() const { return {_endPosition.x, _endPosition.y}; }
  glm::vec2 DragDelta() const { return EndPosition() - StartPosition(); }

  void OnPointerDown(Platform::PointerEventData&) override {}
  void OnPointerUp(Platform::PointerEventData&) override {}
  void OnInitializePotentialDrag(Platform::PointerEventData&) override {}
  void OnBeginDrag(Platform::PointerEventData&) override {}
  void OnDrag(Platform::PointerEventData& e) override;
  void OnEndDrag(Platform::PointerEventData& e) override;

  static void Describe(Platform::ClassBuilder<UIDraggableCircle>& c);

 protected:
  void Start() override;

 private:
  glm::vec3 _startPosition{0.0f};
  glm::vec3 _endPosition{0.0f};
};

}  // namespace Korvane::View::UI
