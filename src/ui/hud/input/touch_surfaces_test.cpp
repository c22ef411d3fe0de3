// Tests of the touch surfaces: the drag panel's pointer copies, look forwarding and pinch; the move
// stick's three styles; the drag circle's release.
#include "ui/hud/input/touch_surfaces.h"

#include <gtest/gtest.h>

#include "core/common_game.h"
#include "core/game_settings.h"
#include "platform/ui_event_system.h"
#include "platform/ui_execute_events.h"
#include "ui/hud/input/input_test_support_test.h"

namespace Korvane::View::UI {
namespace {

using Common::Engine::InputKind;
using Common::Engine::ZoomControl;

// Drives the touch surfaces by calling their pointer handlers, directly or through the
// execute-events helpers, and reads back the move vector, look, zoom and stored pointers. Event
// refills id, position and delta of one shared record and leaves its other fields alone, so a
// scroll delta or press camera set by a test stays in place. Down sends a press and then the begin
// of a drag, the order in which the panel stores a pointer before it is dragged. MoveStick adds a
// stick centred at (500, 500), and its helpers take offsets from that centre.
class TouchSurfaces : public Testing::InputTest {
 protected:
  // The engine hands one event record around: every call below reuses it.
  Platform::PointerEventData& Event(std::int32_t id, glm::vec2 position, glm::vec2 delta = {0, 0}) {
    _event.pointerId = id;
    _event.position = position;
    _event.delta = delta;
    return _event;
  }
  void Down(std::int32_t id, glm::vec2 at) {
    panel->OnPointerDown(Event(id, at));
    panel->OnBeginDrag(Event(id, at));
  }
  static Common::Engine::GameSettings& Settings() { return *Common::Engine::Game::Settings(); }
  Platform::PointerEventData _event;
};

TEST_F(TouchSurfaces, TwoFingersPinchTheZoomAndAThirdTurnsPinchingOff) {
  SpawnPawn();
  // The panel's Update empties its list when no touch is reported, so the count is set along with
  // the simulated presses.
  Platform::Input::SetTouchCount(3);
  EditMob([](MobData& mob) { mob.States.SetIsAim(true); });
  Settings().ZoomControls.Set(ZoomControl::Fingers);
  battle.zoom = 5.0f;  // 0.5 of the range
  Down(0, {100, 100});
  Down(1, {300, 100});
  ASSERT_EQ(panel->PointerCount(), 2);
  EXPECT_EQ(panel->PointerAt(0).position, glm::vec2(100, 100)) << "a copy, not the reused record";
  // Spreading by 100 pixels zooms in by 100 × 0.002 of the range.
  panel->OnDrag(Event(1, {400, 100}, {100, 0}));
  EXPECT_NEAR(input->OpticalZoom(), 0.7f, 1e-4f);
  EXPECT_EQ(Input().Look, glm::vec2(0)) << "a pinch turns nothing";

  // The third pointer takes the count off two, so OnDrag forwards drags to the controller again.
  Down(2, {900, 500});
  ASSERT_EQ(panel->PointerCount(), 3);
  const float zoom = battle.zoom;
  panel->OnDrag(Event(0, {150, 100}, {50, 0}));  // the look finger again
  panel->OnDrag(Event(0, {200, 100}, {50, 0}));
  EXPECT_EQ(battle.zoom, zoom);
  // 6.25 is the worth of one 50-pixel drag, although two were sent.
  EXPECT_EQ(Input().Look, glm::vec2(50.0f / 8.0f, 0)) << "three fingers: the look finger turns the view";
}

// A drag routed to the panel alone (as a script sends it) begins, turns the view and ends with a handler
// each time; the end frees the look finger even when no up came.
TEST_F(TouchSurfaces, ADragEndsOnThePanelAndFreesItsFinger) {
  SpawnPawn();
  Platform::GameObject& target = *panel->gameObject();
  Platform::PointerEventData start = Event(-1, {100, 100});
  EXPECT_TRUE(Platform::ExecuteEvents::PointerDown(target, start));
  EXPECT_TRUE(Platform::ExecuteEvents::BeginDrag(target, start));
  for (float x : {120.0f, 140.0f}) {
    Platform::PointerEventData step = Event(-1, {x, 100}, {20, 0});
    EXPECT_TRUE(Platform::ExecuteEvents::Drag(target, step));
  }
  EXPECT_EQ(Input().Look, glm::vec2(20.0f / 8.0f, 0)) << "the second drag past the threshold turns";
  EXPECT_EQ(input->_lookFingerId, -1);
  Platform::PointerEventData finish = Event(-1, {140, 100});
  EXPECT_TRUE(Platform::ExecuteEvents::EndDrag(target, finish));
  EXPECT_EQ(input->_lookFingerId, HudInputController::NoFinger);
  EXPECT_EQ(panel->PointerCount(), 0);
  // The end of the drag has already removed the pointer, so the panel has nothing left to take out
  // of its list.
  EXPECT_TRUE(Platform::ExecuteEvents::PointerUp(target, finish)) << "the up after it changes nothing";
  EXPECT_EQ(input->_useFingerId, HudInputController::NoFinger);
}

TEST_F(TouchSurfaces, WithSliderOrSmoothZoomTwoFingerDragsDoNothing) {
  SpawnPawn();
  Platform::Input::SetTouchCount(2);
  EditMob([](MobData& mob) { mob.States.SetIsAim(true); });
  battle.zoom = 5.0f;
  for (ZoomControl control : {ZoomControl::Slider, ZoomControl::Smooth}) {
    Settings().ZoomControls.Set(control);
    // Drops the pointers of the round before; the controller's own finger state is not touched by
    // this.
    panel->ResetInput();
    Down(0, {100, 100});
    Down(1, {300, 100});
    panel->OnDrag(Event(1, {500, 100}, {200, 0}));
    // Under Fingers each of these drags would add 200 × 0.002 = 0.4 to the zoom. The second one
    // makes sure that a look, had it been forwarded, would be past its threshold.
    panel->OnDrag(Event(1, {700, 100}, {200, 0}));
    EXPECT_EQ(battle.zoom, 5.0f);
    EXPECT_EQ(Input().Look, glm::vec2(0));
  }
}

TEST_F(TouchSurfaces, PointersBeyondTenAreIgnoredAndNoTouchEmptiesTheList) {
  SpawnPawn();
  Platform::Input::SetTouchCount(12);
  // Ids 10 and 11 find the array full and are not stored.
  for (int id = 0; id < 12; ++id) panel->OnPointerDown(Event(id, {10.0f * id, 0}));
  EXPECT_EQ(panel->PointerCount(), HudDragPanel::MaxPointers);
  // The old entry is removed before the new one is added, so this works on a full array: ids 4 to
  // 9 move down to slots 3 to 8 and id 3 takes slot 9.
  panel->OnPointerDown(Event(3, {1, 1}));  // held once, moved last
  EXPECT_EQ(panel->PointerCount(), HudDragPanel::MaxPointers);
  EXPECT_EQ(panel->PointerAt(HudDragPanel::MaxPointers - 1).id, 3);
  panel->OnPointerUp(Event(5, {0, 0}));
  EXPECT_EQ(panel->PointerCount(), HudDragPanel::MaxPointers - 1);
  // Update compares the touch count only with zero, so 12 reported touches against 9 stored
  // pointers change nothing.
  Frame();
  EXPECT_EQ(panel->PointerCount(), HudDragPanel::MaxPointers - 1) << "fingers still touch";
  Platform::Input::SetTouchCount(0);  // the lost ups end here
  Frame();
  EXPECT_EQ(panel->PointerCount(), 0);
}

TEST_F(TouchSurfaces, TheWheelZoomsThroughTheNormalisedZoomWhileAiming) {
  SpawnPawn();
  battle.zoom = 5.0f;
  _event.scrollDelta = {0, 1};
  panel->OnScroll(_event);
  EXPECT_EQ(battle.zoom, 5.0f) << "not aiming";
  EditMob([](MobData& mob) { mob.States.SetIsAim(true); });
  panel->OnScroll(_event);
  // One step adds 0.05 × 1.2 = 0.06, which gives 0.56.
  EXPECT_NEAR(input->OpticalZoom(), 0.5f + HudDragPanel::WheelStep * HudDragPanel::WheelFactor, 1e-4f);
  // Asks for 0.56 - 6 = -5.44, far below the range, so the zoom has to stop at its lower limit.
  _event.scrollDelta = {0, -100};
  panel->OnScroll(_event);
  EXPECT_EQ(battle.zoom, 1.0f) << "clamped";
}

// A stick of 400 by 400 units with the default radius of 160. Its object is activated only after
// the controller and the thumb are set.
class MoveStick : public TouchSurfaces {
 protected:
  void SetUp() override {
    TouchSurfaces::SetUp();
    Platform::GameObject* object = Make("Stick", hudObject, false);
    auto* rect = object->AddComponent<Platform::RectTransform>();
    rect->sizeDelta = {400, 400};
    rect->anchoredPosition = {500, 500};  // centre on screen (a root-less rectangle is a canvas)
    stick = object->AddComponent<InputStick>();
    stick->_controller = input;
    thumb = &Make("Thumb", object)->transform();
    stick->_thumb = thumb;
    object->SetActive(true);
  }
  void Drag(glm::vec2 local) { stick->OnDrag(Event(0, glm::vec2(500, 500) + local)); }
  void Begin(glm::vec2 local) { stick->OnBeginDrag(Event(0, glm::vec2(500, 500) + local)); }
  InputStick* stick = nullptr;
  Platform::Transform* thumb = nullptr;
};

TEST_F(MoveStick, AStickDragInsideTheRadiusIsProportionalAndOutsideAUnitVector) {
  Settings().MoveStickType.Set(InputKind::Stick);
  Begin({0, 0});
  // Half of the 160 radius, so the vector is (80, 0) / 160. The next drag has a length of 320,
  // beyond the rim, and is divided by its own length instead.
  Drag({80, 0});
  EXPECT_EQ(input->MoveVector(), glm::vec2(0.5f, 0));
  Drag({0, -320});
  EXPECT_EQ(input->MoveVector(), glm::vec2(0, -1));
  EXPECT_EQ(thumb->localPosition, glm::vec3(0, -160, 0)) << "the knob stops at the rim";
  stick->OnEndDrag(Event(0, {0, 0}));
  EXPECT_EQ(input->MoveVector(), glm::vec2(0));
  EXPECT_EQ(thumb->localPosition, glm::vec3(0));
  // Without a radius every drag is beyond the rim: a unit vector, never a division by zero.
  stick->_maxDistance = 0.0f;
  Begin({0, 0});
  // The length is 50, and (30, 40) / 50 gives the expected vector; the knob has no rim to go to
  // and stays at the centre.
  Drag({30, 40});
  EXPECT_EQ(input->MoveVector(), glm::vec2(0.6f, 0.8f));
  EXPECT_EQ(thumb->localPosition, glm::vec3(0));
}

TEST_F(MoveStick, SwipesPickOneOfEightDirectionsAndShortFlicksKeepThePrevious) {
  struct Case {
    float degrees;
    glm::vec2 move;
  };
  const float d = InputStick::Diagonal;
  // The angles sit on both sides of each bound: 158 still gives the diagonal, 159 gives left, and
  // on the negative side -158 itself is already left.
  const Case cases[] = {{180, {-1, 0}},   {159, {-1, 0}},   {158, {-d, d}},  {113, {-d, d}}, {112, {0, 1}},
                        {69, {0, 1}},     {68, {d, d}},     {23, {d, d}},    {22, {1, 0}},   {0, {1, 0}},
                        {-21, {1, 0}},    {-22, {d, -d}},   {-67, {d, -d}},  {-68, {0, -1}}, {-111, {0, -1}},
                        {-112, {-d, -d}}, {-157, {-d, -d}}, {-158, {-1, 0}}, {-180, {-1, 0}}};
  for (const Case& c : cases) EXPECT_EQ(InputStick::SwipeDirection(c.degrees), c.move) << c.degrees;

  Settings().MoveStickType.Set(InputKind::Swipe);
  Begin({0, 0});
  Drag({10, 0});
  Drag({20, 0});
  EXPECT_EQ(input->MoveVector(), glm::vec2(0)) << "20 units of travel is a short flick";
  // 26 squared is 676, just over the 625 of the minimum travel. The oldest window entry is still
  // the start, as this is only the third drag.
  Drag({26, 0});
  EXPECT_EQ(input->MoveVector(), glm::vec2(1, 0));
  Drag({26, 30});  // against the oldest entry (0, 0) of the window: about 49 degrees
  EXPECT_EQ(input->MoveVector(), glm::vec2(d, d));
  // Standing still, the window catches up: from (26, 0) the travel is straight up, then nothing is left
  // and the last direction stays.
  for (int i = 0; i < 6; ++i) Drag({26, 30});
  // The repeats measure first from (10, 0), about 62 degrees and still diagonal, then from (20,
  // 0), about 79 degrees, and from (26, 0), 90 degrees, both up. From the fourth on the travel is
  // zero and no move is set.
  EXPECT_EQ(input->MoveVector(), glm::vec2(0, 1));
  EXPECT_EQ(stick->Window().front(), glm::vec3(26, 30, 0));
  Drag({400, 30});
  EXPECT_EQ(thumb->localPosition, glm::vec3(275, 30, 0)) << "the swipe knob is clamped";
}

TEST_F(MoveStick, TheMixedStyleGivesAFullSideStepOnAFlickAndKeepsTheVerticalAnalogue) {
  Settings().MoveStickType.Set(InputKind::Mix);
  Begin({0, 0});
  // The 10 units sideways are under the 30 of a flick, so the vertical 80 / 160 = 0.5 is raised to
  // 1. The next drag is a flick and keeps the 0.5.
  Drag({10, 80});
  EXPECT_EQ(input->MoveVector(), glm::vec2(0, 1)) << "without a flick the vertical part is digital";
  EXPECT_EQ(thumb->localPosition, glm::vec3(0, 80, 0));
  Drag({45, 80});  // 45 right of the oldest window entry
  EXPECT_EQ(input->MoveVector(), glm::vec2(1, 0.5f));
  // The oldest entry is still the start, so the side part stays at 1, while -400 is clamped to
  // -160 and becomes -1.
  Drag({45, -400});
  EXPECT_EQ(thumb->localPosition, glm::vec3(0, -160, 0));
  EXPECT_EQ(input->MoveVector(), glm::vec2(1, -1));
}

TEST_F(TouchSurfaces, TheDragCircleFollowsTheFingerAndSpringsBackRememberingTheRelease) {
  Platform::GameObject* area = Make("Area", hudObject, false);
  auto* rect = area->AddComponent<Platform::RectTransform>();
  rect->sizeDelta = {400, 400};
  rect->anchoredPosition = {500, 500};
  Platform::GameObject* knob = Make("Knob", area, false);
  knob->transform().localPosition = {10, 20, 0};
  auto* circle = knob->AddComponent<UIDraggableCircle>();
  area->SetActive(true);
  // Activated only now, so that Start finds the knob at (10, 20, 0) and not at its default place.
  knob->SetActive(true);
  Frame();  // Start remembers the place
  Platform::GameObject* released = nullptr;
  circle->Released.AddListener([&](Platform::GameObject* o) { released = o; });
  // The area's centre is (500, 500), so this point is (60, -60) inside it.
  circle->OnDrag(Event(0, {560, 440}));
  EXPECT_EQ(knob->transform().localPosition, glm::vec3(60, -60, 0));
  circle->OnEndDrag(Event(0, {560, 440}));
  EXPECT_EQ(knob->transform().localPosition, glm::vec3(10, 20, 0));
  // The release at (60, -60) less the start at (10, 20).
  EXPECT_EQ(circle->DragDelta(), glm::vec2(50, -80));
  EXPECT_EQ(released, knob);
  // A point the press camera cannot map onto the rectangle's plane leaves the knob where it is.
  Platform::RectTransformUtility::RayMissesPlane = [](const Platform::RectTransform&, glm::vec2,
                                                      const Platform::Camera*) { return true; };
  _event.pressEventCamera = camera;
  circle->OnDrag(Event(0, {700, 700}));
  // The hook is shared by the whole process, so leaving it set would make later tests miss the
  // plane too.
  Platform::RectTransformUtility::RayMissesPlane = nullptr;
  EXPECT_EQ(knob->transform().localPosition, glm::vec3(10, 20, 0));
}

}  // namespace
}  // namespace Korvane::View::UI
