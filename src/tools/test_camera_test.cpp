// Tests of the test camera: pads, keyboard and mouse, the frame-rate readout and the object groups.
#include "tools/test_camera.h"

#include "platform/ui_event_system.h"
#include "tools/tools_test_fixture_test.h"

namespace Korvane::Tools {
namespace {

// Builds a small scene around a CameraForTestController and checks what its input does to the
// camera, the knobs, the labels and the object groups. SetUp makes the camera, both pads and the
// labels and hooks them to the controller, so a test starts from pads at rest. The tests call the
// pointer handlers directly or set the input state, then step time with Frame, whose argument is
// the frame's delta in seconds. A pad's deflection stays in the controller between calls, so a
// press goes on acting in later frames until a release clears it.
class TestCamera : public Testing::ToolsTest {
 protected:
  // A pad of 200 × 200 centred at the screen point, with its knob as a child.
  Platform::Image* MakePad(const std::string& name, glm::vec2 centre, Platform::Image*& knob) {
    Platform::GameObject* pad = Make(name);
    auto* rect = pad->AddComponent<Platform::RectTransform>();
    // The pad has no parent, so this position doubles as the screen point from which the presses
    // in the tests are measured.
    rect->anchoredPosition = centre;
    rect->sizeDelta = {200.0f, 200.0f};
    // As a child of the pad, the knob has a position relative to it: zero at rest, and the visual
    // deflection while pressed.
    Platform::GameObject* knobObject = Make(name + "Knob", pad);
    knobObject->AddComponent<Platform::RectTransform>();
    knob = knobObject->AddComponent<Platform::Image>();
    return pad->AddComponent<Platform::Image>();
  }
  void SetUp() override {
    ToolsTest::SetUp();
    camera = Make("Camera");
    camera->AddComponent<Platform::Camera>();
    Platform::Image* leftPad = MakePad("Left", {200.0f, 200.0f}, leftKnob);
    Platform::Image* rightPad = MakePad("Right", {1700.0f, 200.0f}, rightKnob);
    controller = MakeComponent<CameraForTestController>("Controls", [&](CameraForTestController& c) {
      c.gCamera = camera;
      c.Container = leftPad;
      c.Joystick = leftKnob;
      c.ContainerRight = rightPad;
      c.JoystickRight = rightKnob;
      c._fpsText = Make("Fps")->AddComponent<Platform::TextLabel>();
      c._textGroupName = Make("GroupName")->AddComponent<Platform::TextLabel>();
      c._textFOV = Make("Fov")->AddComponent<Platform::TextLabel>();
    });
  }
  // Only the position is filled in, so two fingers differ in nothing else and the position alone
  // decides which pad an event belongs to.
  static Platform::PointerEventData At(glm::vec2 position) {
    Platform::PointerEventData data;
    data.position = position;
    return data;
  }
  glm::vec3 CameraPosition() const { return camera->transform().position(); }

  Platform::GameObject* camera = nullptr;
  Platform::Image* leftKnob = nullptr;
  Platform::Image* rightKnob = nullptr;
  CameraForTestController* controller = nullptr;
};

TEST_F(TestCamera, FullyDeflectedLeftPadMovesTheCameraFiveUnitsPerSecond) {
  Platform::PointerEventData press = At({200.0f, 400.0f});  // twice the half height above the centre
  controller->OnPointerDown(press);
  EXPECT_TRUE(controller->isLeftJoysticActive);
  EXPECT_FLOAT_EQ(controller->MoveHorisontal_Y, 1.0f);
  // The offset of 200 over a half height of 100 gives 2, which is held to 1; the knob then stands
  // at 1 × JoysticVisualDist = 100.
  EXPECT_EQ(leftKnob->gameObject()->GetComponent<Platform::RectTransform>()->anchoredPosition,
            glm::vec2(0.0f, 100.0f));
  // No further event is sent: the stored deflection moves the camera in each frame. Ten frames of
  // 0.1 s make the one second that the expected distance stands for.
  for (int i = 0; i < 10; ++i) Frame(0.1);
  EXPECT_NEAR(CameraPosition().z, 5.0f, 1e-4f) << "speed 10 × multiplier 0.5";
  EXPECT_NEAR(CameraPosition().x, 0.0f, 1e-6f);
}

TEST_F(TestCamera, ReleaseOnTheOtherHalfReleasesThatHalfsPad) {
  Platform::PointerEventData left = At({250.0f, 200.0f});
  Platform::PointerEventData right = At({1700.0f, 300.0f});
  controller->OnPointerDown(left);
  controller->OnPointerDown(right);
  const float leftX = controller->MoveHorisontal_X;
  // Both pads must be deflected first, or the zero expected after the release would prove nothing.
  ASSERT_GT(leftX, 0.0f);
  ASSERT_GT(controller->RotateHorisontal_Y, 0.0f);

  // The test needs x 1000 to fall right of the screen's middle, so it relies on a screen no wider
  // than about 2000.
  Platform::PointerEventData released = At({1000.0f, 200.0f});  // the finger of the left pad ends up right
  controller->OnPointerUp(released);
  EXPECT_FALSE(controller->isRightJoysticActive);
  EXPECT_EQ(controller->RotateHorisontal_Y, 0.0f);
  EXPECT_EQ(rightKnob->gameObject()->GetComponent<Platform::RectTransform>()->anchoredPosition,
            glm::vec2(0.0f));
  EXPECT_TRUE(controller->isLeftJoysticActive) << "the pad pressed first keeps its state";
  EXPECT_EQ(controller->MoveHorisontal_X, leftX);
}

TEST_F(TestCamera, PadWithoutAreaIgnoresTheDrag) {
  // Only the width is zero. Dividing the press's offset of 100 by it would give infinity, which
  // must not reach the deflection.
  controller->Container.Get()->gameObject()->GetComponent<Platform::RectTransform>()->sizeDelta = {0.0f,
                                                                                                   200.0f};
  Platform::PointerEventData press = At({300.0f, 200.0f});
  controller->OnPointerDown(press);
  EXPECT_EQ(controller->MoveHorisontal_X, 0.0f);
  EXPECT_EQ(controller->MoveHorisontal_Y, 0.0f);
}

TEST_F(TestCamera, KeyboardAxesAndMouseButtonsMoveAndTurnTheCamera) {
  Platform::Input::SetAxis("Horizontal", 1.0f);
  Frame(1.0);
  EXPECT_NEAR(CameraPosition().x, 5.0f, 1e-4f);
  // Input keeps its value until it is set again, so the axis goes back to zero before the turning
  // cases.
  Platform::Input::SetAxis("Horizontal", 0.0f);

  struct Case {
    bool left, right, middle;
    glm::vec2 pitchYaw;  // degrees after one second
  };
  // Left and right turn by yaw, or by pitch while the middle button is held. The 2 degrees are
  // CameraRotateSpeed × 1 s; the speed multiplier of 0.5 takes no part.
  const Case cases[] = {{true, false, true, {2.0f, 0.0f}},
                        {false, true, true, {-2.0f, 0.0f}},
                        {true, false, false, {0.0f, 2.0f}},
                        {false, true, false, {0.0f, -2.0f}},
                        {true, true, false, {0.0f, 2.0f}}};  // first match only: left wins
  for (const Case& c : cases) {
    // Turns add up, so each case starts from no rotation (glm takes w first); otherwise the second
    // case would end at 2 - 2 = 0 degrees of pitch.
    camera->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Platform::Input::SetMouseButton(0, c.left);
    Platform::Input::SetMouseButton(1, c.right);
    Platform::Input::SetMouseButton(2, c.middle);
    Frame(1.0);
    const glm::vec2 turned = PitchYawDegrees(camera->transform().rotation());
    EXPECT_NEAR(turned.x, c.pitchYaw.x, 1e-3f) << c.left << c.right << c.middle;
    EXPECT_NEAR(turned.y, c.pitchYaw.y, 1e-3f) << c.left << c.right << c.middle;
  }
}

TEST_F(TestCamera, FrameRateReadoutAndFieldOfView) {
  // Two halves use up the countdown exactly, and the readout still waits for the next frame.
  Frame(0.5);  // 1 s countdown from start
  Frame(0.5);
  EXPECT_EQ(controller->_fpsText->text(), "") << "still counting";
  // The rate comes from this frame alone, 1 / 0.1 = 10; an average over the three frames would be
  // about 3.
  Frame(0.1);
  EXPECT_EQ(controller->_fpsText->text(), "10");
  // Ends the countdown by hand, so the next frame is due a readout and only its zero delta holds
  // it back.
  controller->fUpdateCurrentTime = 0.0f;
  Frame(0.0);
  EXPECT_EQ(controller->_fpsText->text(), "10") << "a frame without delta shows no rate";

  // The argument is a fraction of fCameraFov: 0.5 × 100 = 50 degrees.
  controller->CameraFov(0.5f);
  EXPECT_FLOAT_EQ(camera->GetComponent<Platform::Camera>()->fieldOfView, 50.0f);
  EXPECT_EQ(controller->_textFOV->text(), "50");
  controller->CameraSpeed(2.0f);
  EXPECT_EQ(controller->fNewSpeedMultiplayer, 2.0f);
}

TEST_F(TestCamera, ObjectGroupsHideInOrderAndRevert) {
  std::vector<Platform::GameObject*> groups{Make("Trees"), Make("Houses")};
  for (auto* group : groups) controller->listObjectsGroups.emplace_back(group);
  const auto& name = controller->_textGroupName;

  // The counter is already 0 and must stay there, since -1 would index before the list.
  controller->RevertDisableObjectsGroup();
  EXPECT_EQ(name->text(), "Trees") << "none hidden: group 0 is shown again and named";
  controller->DisableObjectsGroup();
  controller->DisableObjectsGroup();
  EXPECT_FALSE(groups[0]->activeSelf());
  EXPECT_FALSE(groups[1]->activeSelf());
  EXPECT_EQ(name->text(), "Houses");
  controller->DisableObjectsGroup();
  EXPECT_EQ(controller->intObjectGroupCounter, 2) << "all hidden: nothing more happens";
  // The counter goes from 2 to 1 and group 1 comes back; group 0 stays hidden until
  // EnableObjectGroups.
  controller->RevertDisableObjectsGroup();
  EXPECT_TRUE(groups[1]->activeSelf());
  EXPECT_EQ(name->text(), "Houses");
  controller->EnableObjectGroups();
  EXPECT_TRUE(groups[0]->activeSelf());
  EXPECT_EQ(controller->intObjectGroupCounter, 0);
  EXPECT_EQ(name->text(), "All Groups");

  // A broken scene: a counter past the list and a destroyed group. One log line, no read past the list.
  controller->intObjectGroupCounter = 7;
  // The entry stays in the list with its object gone, so the list still counts two groups.
  Platform::DestroyImmediate(groups[0]);
  // The counter of 7 is first held to 2, so this call works on group 1 instead of reading index 6.
  controller->RevertDisableObjectsGroup();
  controller->DisableObjectsGroup();
  controller->EnableObjectGroups();
  EXPECT_EQ(LogCount("[CameraForTestController]"), 1u);
  EXPECT_EQ(controller->intObjectGroupCounter, 0);

  controller->listObjectsGroups.clear();
  controller->RevertDisableObjectsGroup();  // no groups: nothing happens
  controller->DisableObjectsGroup();
  EXPECT_EQ(controller->intObjectGroupCounter, 0);
}

TEST_F(TestCamera, EditorHelperTurnsTheCameraToItsTarget) {
  Platform::GameObject* target = Make("Target");
  // The target lies along +x from a camera at the origin, so looking at it takes a quarter turn
  // from +z.
  target->transform().SetPosition({10.0f, 0.0f, 0.0f});
  auto* helper = MakeComponent<EditorUpdateForWork>("Helper", [&](EditorUpdateForWork& h) {
    h.Target = &target->transform();
    h.Camera = camera;
    h.isNeedLookAt = true;
  });
  Frame();
  const glm::vec3 forward = camera->transform().rotation() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
  (void)helper;
}

}  // namespace
}  // namespace Korvane::Tools
