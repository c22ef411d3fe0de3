// Tests of the input and screen stand-ins.
#include "platform/input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/clock.h"

namespace Platform {
namespace {

// Checks input and screen values through their public setters and getters, stepping the default
// clock where a press depends on the frame. The state is process-wide, so the fixture resets the
// clock, input and screen before each test and input again after it, and no test sees another's
// keys.
class InputState : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::ResetDefault();
    Input::ResetForTests();
    Screen::ResetForTests();
  }
  void TearDown() override { Input::ResetForTests(); }
};

TEST_F(InputState, KeyPressedCountsForTheNextFrameOnlyWhileHeldCountsUntilReleased) {
  EXPECT_FALSE(Input::GetKey(KeyCode::W)) << "idle until set";
  // If the count is N here, the press is stored for N + 1, which the first StepFrame reaches.
  Input::SetKey(KeyCode::W, true);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::W)) << "between frames: not yet this frame";
  Clock::Default().StepFrame(0.1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  // Were this taken as a new press, it would be stored for N + 2 and the GetKeyDown check after
  // the next step would fail.
  Input::SetKey(KeyCode::W, true);  // still held: no new press
  Clock::Default().StepFrame(0.1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  Input::SetKey(KeyCode::W, false);
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_FALSE(Input::GetKey(KeyCode::A)) << "keys are separate";
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::None));
}

TEST_F(InputState, AxesAreClampedAndButtonsOutsideTheMouseAreNeverHeld) {
  Input::SetAxis("Horizontal", 3.0f);
  Input::SetAxis("Vertical", std::nanf(""));
  // A name the setter does not know is dropped, so nothing is stored for the later read to find.
  Input::SetAxis("Mouse ScrollWheel", 1.0f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
  EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f) << "unknown axes read 0";
  Input::SetMouseButton(2, true);
  // Button 7 lies outside the three stored buttons, so the call must change nothing.
  Input::SetMouseButton(7, true);
  EXPECT_TRUE(Input::GetMouseButton(2));
  EXPECT_FALSE(Input::GetMouseButton(7));
  EXPECT_FALSE(Input::GetMouseButton(-1));
  Screen::SetResolution(0, 720);
  EXPECT_EQ(Screen::width(), 1);
  EXPECT_EQ(Screen::height(), 720);
}

TEST_F(InputState, MouseAxesAreUnboundedAndTheWheelDropsNonFiniteParts) {
  Input::SetAxis("Mouse X", 12.5f);
  // Unbounded does not mean infinite: 12.5 passes unchanged, while an infinite movement is stored
  // as 0.
  Input::SetAxis("Mouse Y", -std::numeric_limits<float>::infinity());
  EXPECT_EQ(Input::GetAxis("Mouse X"), 12.5f);
  EXPECT_EQ(Input::GetAxis("Mouse Y"), 0.0f);
  // Each part is judged alone, so the NaN in x does not cost the valid 2 in y.
  Input::SetMouseScrollDelta({std::nanf(""), 2.0f});
  EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0.0f, 2.0f));
  Input::ResetForTests();
  EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0.0f));
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

}  // namespace
}  // namespace Platform
