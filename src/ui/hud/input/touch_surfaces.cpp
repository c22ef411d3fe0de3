// Touch surfaces of the battle HUD; see touch_surfaces.h.
#include "ui/hud/input/touch_surfaces.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "core/common_game.h"
#include "core/game_settings.h"
#include "platform/input.h"
#include "platform/ui_event_system.h"
#include "ui/hud/input/hud_input_controller.h"

namespace Korvane::View::UI {

namespace {

// Converts pointer, drag and wheel events into look, zoom and move calls on a HudInputController.
// The panel keeps its fingers in a compact array, and their number decides whether a drag is
// forwarded as a look or handled as a pinch. The stick maps the pointer into its own rectangle and
// derives the move from the distance to the centre or from travel across a short window, which the
// begin of a drag must fill first. The circle follows the finger and raises its event when the
// drag ends. Settings may be null, so both readers fall back to a default.
Common::Engine::GameSettings* Settings() {
  return Common::Engine::Game::Settings();
}

}  // namespace

// [SECTION] HudDragPanel

int HudDragPanel::Find(std::int32_t id) const {
  // Slots from _count on may hold old ids or the default -1, so the search must stop before them.
  for (int i = 0; i < _count; ++i)
    if (_pointers[static_cast<std::size_t>(i)].id == id) return i;
  return -1;
}

// Keeps the order of touch: when the first of fingers 0, 1, 2 goes, slots 0 and 1 hold 1 and 2,
// the pair Pinch would then read.
void HudDragPanel::RemoveAt(int index) {
  for (int i = index; i + 1 < _count; ++i)
    _pointers[static_cast<std::size_t>(i)] = _pointers[static_cast<std::size_t>(i + 1)];
  --_count;
}

void HudDragPanel::OnPointerDown(Platform::PointerEventData& e) {
  if (const int held = Find(e.pointerId); held >= 0) RemoveAt(held);  // held once, last
  if (_count < MaxPointers) _pointers[static_cast<std::size_t>(_count++)] = {e.pointerId, e.position, {0, 0}};
  // Runs even when the array is full, so a pointer that was not stored still reaches the
  // controller.
  if (HudInputController* input = _hud.Get()) input->OnFingerDown(e.pointerId, e.position);
}

void HudDragPanel::OnPointerUp(Platform::PointerEventData& e) {
  if (const int held = Find(e.pointerId); held >= 0) RemoveAt(held);
  HudInputController* input = _hud.Get();
  if (input == nullptr) return;
  // Lifting a finger that the controller does not use must not end a look or use held by another
  // one.
  if (e.pointerId == input->_useFingerId || e.pointerId == input->_lookFingerId ||
      e.pointerId == HudInputController::NoFinger)
    input->ResetFingers(e.pointerId);
}

void HudDragPanel::OnBeginDrag(Platform::PointerEventData& e) {
  if (HudInputController* input = _hud.Get()) input->OnFingerDragBegin(e.pointerId, e.position);
}

void HudDragPanel::OnDrag(Platform::PointerEventData& e) {
  if (const int held = Find(e.pointerId); held >= 0) {
    _pointers[static_cast<std::size_t>(held)].position = e.position;
    _pointers[static_cast<std::size_t>(held)].delta = e.delta;
  }
  HudInputController* input = _hud.Get();
  if (input == nullptr) return;
  // With exactly two pointers the view does not turn, even when another zoom control is chosen;
  // any other count goes on to the look.
  if (_count == 2) {
    const Common::Engine::GameSettings* settings = Settings();
    if (settings == nullptr || settings->ZoomControls.Get() == Common::Engine::ZoomControl::Fingers) Pinch();
    return;
  }
  input->OnFingerDragMove(e.pointerId, e.position, e.delta);
}

// Needs two held pointers and a live _hud, which OnDrag has checked. Taking the last delta off
// each position gives the earlier spacing: x of 100 and 400, the second moved by 100, gives 200
// before and 300 now, so the zoom grows by 100 × 0.002 = 0.2.
void HudDragPanel::Pinch() {
  const Pointer& p0 = _pointers[0];
  const Pointer& p1 = _pointers[1];
  const float before = glm::length((p0.position - p0.delta) - (p1.position - p1.delta));
  const float now = glm::length(p0.position - p1.position);
  HudInputController& input = *_hud.Get();
  input.SetOpticalZoom(input.OpticalZoom() - (before - now) * _zoomSpeed);
}

void HudDragPanel::OnScroll(Platform::PointerEventData& e) {
  HudInputController* input = _hud.Get();
  // A NaN or infinite step would spoil the sum below.
  if (input == nullptr || !std::isfinite(e.scrollDelta.y) || e.scrollDelta.y == 0.0f) return;
  input->SetOpticalZoom(input->OpticalZoom() + e.scrollDelta.y * WheelStep * WheelFactor);
}

// Ups that never came (a finger lost off screen) end here, when no finger touches any more.
void HudDragPanel::Update() {
  if (Platform::Input::touchCount() == 0) ResetInput();
}

void HudDragPanel::Describe(Platform::ClassBuilder<HudDragPanel>& c) {
  c.Name("Korvane.View.UI.HudDragPanel")
      .Base<Platform::Graphic>()
      .Field("_hud", &HudDragPanel::_hud)
      .Field("_populateMesh", &HudDragPanel::_populateMesh)
      .Field("_zoomSpeed", &HudDragPanel::_zoomSpeed);
}

// [SECTION] InputStick

glm::vec2 InputStick::SwipeDirection(float a) {
  // The bounds are tested from the top down, so a bound belongs to the sector below it: 68 is
  // diagonal, 68.1 is straight up. Left lies across the ±180 seam and therefore appears at both
  // ends.
  if (a > 158.0f) return {-1.0f, 0.0f};
  if (a > 112.0f) return {-Diagonal, Diagonal};
  if (a > 68.0f) return {0.0f, 1.0f};
  if (a > 22.0f) return {Diagonal, Diagonal};
  if (a > -22.0f) return {1.0f, 0.0f};
  if (a > -68.0f) return {Diagonal, -Diagonal};
  if (a > -112.0f) return {0.0f, -1.0f};
  if (a > -158.0f) return {-Diagonal, -Diagonal};
  return {-1.0f, 0.0f};
}

// On false the caller must not read local, which it leaves uninitialised.
bool InputStick::MapToStick(const Platform::PointerEventData& e, glm::vec2& local) const {
  const auto* rect = gameObject()->GetComponent<Platform::RectTransform>();
  if (rect == nullptr) return false;
  return Platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, e.position,
                                                                            e.pressEventCamera, local);
}

void InputStick::SetMove(glm::vec2 value) {
  if (HudInputController* controller = _controller.Get()) controller->SetMoveVector(value);
}

glm::vec2 InputStick::Move() const {
  const HudInputController* controller = _controller.Get();
  return controller != nullptr ? controller->MoveVector() : glm::vec2(0.0f);
}

void InputStick::PlaceThumb(glm::vec2 local) {
  if (Platform::Transform* thumb = _thumb.Get()) thumb->localPosition = glm::vec3(local, 0.0f);
}

// Leaves the newest entry doubled in the last two slots; the next drag overwrites the last one.
void InputStick::Shift() {
  for (int i = 0; i + 1 < WindowSize; ++i)
    _lastStandPositions[static_cast<std::size_t>(i)] = _lastStandPositions[static_cast<std::size_t>(i + 1)];
}

void InputStick::OnBeginDrag(Platform::PointerEventData& e) {
  SetMove({0.0f, 0.0f});
  glm::vec2 local;
  if (!MapToStick(e, local)) return;
  PlaceThumb(local);
  // Makes travel count from this point, not from the drag before.
  _lastStandPositions.fill(glm::vec3(local, 0.0f));
}

void InputStick::OnDrag(Platform::PointerEventData& e) {
  glm::vec2 local;
  if (!MapToStick(e, local)) return;
  PlaceThumb(local);
  const float x = local.x;
  const float y = local.y;
  const Common::Engine::GameSettings* settings = Settings();
  const Common::Engine::InputKind kind =
      settings != nullptr ? settings->MoveStickType.Get() : Common::Engine::InputKind::Stick;
  // Guards each division by _maxDistance below.
  const bool hasRadius = std::isfinite(_maxDistance) && _maxDistance > 0.0f;
  switch (kind) {
    case Common::Engine::InputKind::Swipe: {
      _lastStandPositions[WindowSize - 1] = {x, y, 0.0f};
      // Only the knob is clamped; the window keeps the raw point, so travel past the edge still
      // counts.
      PlaceThumb({std::clamp(x, -SwipeClamp, SwipeClamp), std::clamp(y, -SwipeClamp, SwipeClamp)});
      const glm::vec2 v = glm::vec2(x, y) - glm::vec2(_lastStandPositions[0]);
      // Shorter travel makes no call, which keeps the previous direction.
      if (glm::dot(v, v) > SwipeMinTravel * SwipeMinTravel)
        SetMove(SwipeDirection(glm::degrees(std::atan2(v.y, v.x))));
      Shift();
      break;
    }
    case Common::Engine::InputKind::Mix: {
      // Without a radius the vertical part is only its sign.
      const float yClamped = hasRadius ? std::clamp(y, -_maxDistance, _maxDistance) : 0.0f;
      const float vertical =
          hasRadius ? yClamped / _maxDistance : (y > 0.0f ? 1.0f : (y < 0.0f ? -1.0f : 0.0f));
      PlaceThumb({0.0f, yClamped});
      _lastStandPositions[WindowSize - 1] = {x, 0.0f, 0.0f};
      // Slot 0 holds the point of four drags ago, or the start of the drag while fewer have come.
      const float dx = x - _lastStandPositions[0].x;
      if (dx > MixSideTravel)
        SetMove({1.0f, vertical});
      else if (dx < -MixSideTravel)
        SetMove({-1.0f, vertical});
      else
        SetMove({0.0f, vertical > 0.0f ? 1.0f : (vertical < 0.0f ? -1.0f : 0.0f)});
      Shift();
      break;
    }
    default: {
      const glm::vec2 p{x, y};
      const float distance = glm::length(p);
      if (hasRadius && distance <= _maxDistance) {
        SetMove(p / _maxDistance);
        break;
      }
      // A zero distance gets here only without a radius, and dividing by it would give NaN.
      const glm::vec2 unit = distance > 0.0f ? p / distance : glm::vec2(0.0f);
      PlaceThumb(hasRadius ? unit * _maxDistance : glm::vec2(0.0f));
      SetMove(unit);
      break;
    }
  }
}

void InputStick::OnEndDrag(Platform::PointerEventData&) {
  PlaceThumb({0.0f, 0.0f});
  SetMove({0.0f, 0.0f});
  _lastStandPositions.fill(_lastStandPositions[WindowSize - 1]);
}

void InputStick::Describe(Platform::ClassBuilder<InputStick>& c) {
  c.Name("Korvane.View.UI.InputStick")
      .Field("_maxDistance", &InputStick::_maxDistance)
      .Field("_thumb", &InputStick::_thumb)
      .Field("_controller", &InputStick::_controller);
}

// [SECTION] UIDraggableCircle

void UIDraggableCircle::Start() {
  _startPosition = gameObject()->transform().localPosition;
}

void UIDraggableCircle::OnDrag(Platform::PointerEventData& e) {
  Platform::Transform* parent = gameObject()->transform().parent();
  const auto* rect =
      parent != nullptr ? parent->gameObject()->GetComponent<Platform::RectTransform>() : nullptr;
  glm::vec2 local;
  // The parent's rectangle is used because localPosition is relative to the parent.
  if (rect == nullptr || !Platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                             *rect, e.position, e.pressEventCamera, local))
    return;
  gameObject()->transform().localPosition = glm::vec3(local, 0.0f);
}

void UIDraggableCircle::OnEndDrag(Platform::PointerEventData&) {
  // Must be read before the next line moves the circle back, or DragDelta would be zero for the
  // listeners.
  _endPosition = gameObject()->transform().localPosition;
  gameObject()->transform().localPosition = _startPosition;
  Released.Invoke(gameObject());
}

void UIDraggableCircle::Describe(Platform::ClassBuilder<UIDraggableCircle>& c) {
  c.Name("Korvane.View.UI.UIDraggableCircle");
}

}  // namespace Korvane::View::UI
