// Tests of the developer free-fly camera: what the mode forces on and restores, the flight speeds picked
// by number keys, and the smoothing floor.
#include <gtest/gtest.h>

#include "framework/engine_helpers.h"
#include "view/battle/player/camera_math.h"
#include "view/battle/player/player_test_support_test.h"

namespace Korvane::View::Spectator::Testing {
namespace {

using Platform::Input;
using Platform::KeyCode;

// Adds a volume with an inactive depth of field effect to the player fixture, so a test can tell
// what the mode switched on from what was on before.
class SpectatorCameraTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    auto* object = Platform::GameObject::Create("PostProcessing");
    views.push_back(object);
    volume = object->AddComponent<Platform::Volume>();
    volume->profile = std::make_shared<Platform::VolumeProfile>();
    depthOfField = std::make_shared<Platform::DepthOfField>();
    depthOfField->active = false;
    // It has to be the first component, because StartSpectator looks at no other.
    volume->profile->components.push_back(depthOfField);
  }
  // Holds the key for exactly one late frame, enough for both the GetKey and the GetKeyDown
  // checks, then releases it.
  void Press(KeyCode key) {
    Input::SetKey(key, true);
    LateFrame();
    Input::SetKey(key, false);
  }
  Platform::Volume* volume = nullptr;
  std::shared_ptr<Platform::DepthOfField> depthOfField;
};

// Runs the mode twice, first with everything off and then with the windows visible, so restoring
// cannot pass by forcing one fixed value.
TEST_F(SpectatorCameraTest, ForcesEffectsOnAndRestoresWhatItFound) {
  playerUI.object->SetActive(false);  // the windows were hidden already
  camera->renderPostProcessing = false;
  cameraController->SetSpectatorMode(true);
  EXPECT_TRUE(cameraController->IsSpectatorMode());
  EXPECT_TRUE(camera->renderPostProcessing);
  EXPECT_TRUE(depthOfField->active);
  EXPECT_FALSE(playerUI.object->activeSelf());
  cameraController->SetSpectatorMode(false);
  EXPECT_FALSE(playerUI.object->activeSelf()) << "restored as found, not made visible";
  EXPECT_FALSE(camera->renderPostProcessing);
  EXPECT_FALSE(depthOfField->active);

  playerUI.object->SetActive(true);
  cameraController->SetSpectatorMode(true);
  EXPECT_FALSE(playerUI.object->activeSelf());
  Input::SetKey(KeyCode::O, true);
  // Read before the frame that sees O held, since one frame adds a single step of 0.005.
  const float focal = depthOfField->focalLength;
  LateFrame();
  EXPECT_FLOAT_EQ(depthOfField->focalLength, focal + 0.005f);
  cameraController->SetSpectatorMode(false);
  EXPECT_TRUE(playerUI.object->activeSelf());
}

// With two speeds there is no third entry to start from, so the speed stays 0 until key 2 picks
// entry 1, which is 1.0.
TEST_F(SpectatorCameraTest, NumberKeysPickSpeedsAndMissingOnesStopTheFlight) {
  cameraController->_moveSpeeds = {0.5f, 1.0f};  // fewer than three: the flight starts at rest
  cameraController->SetSpectatorMode(true);
  EXPECT_EQ(cameraController->SpeedMove(), 0.0f);
  Press(KeyCode::Alpha2);
  EXPECT_EQ(cameraController->SpeedMove(), 1.0f);
  const glm::vec3 start = cameraController->SpectatorPosition().Target;
  // W stays down from here on. The later frames therefore show that it is the zero speed, not a
  // released key, that stops the flight.
  Input::SetKey(KeyCode::W, true);
  LateFrame();
  EXPECT_NEAR(glm::distance(cameraController->SpectatorPosition().Target, start), 1.0f, 1e-5f);
  Press(KeyCode::Alpha9);
  EXPECT_EQ(cameraController->SpeedMove(), 0.0f);
  // Taken after the key 9 frame. Digits are read before movement, so the speed was already 0 in
  // that frame although W was held.
  const glm::vec3 stopped = cameraController->SpectatorPosition().Target;
  LateFrame();
  EXPECT_EQ(cameraController->SpectatorPosition().Target, stopped);
  // Speeds chosen stay for the next use of the mode.
  cameraController->SetSpectatorMode(false);
  Press(KeyCode::Alpha1);  // not in the mode: ignored
  // Had key 1 been heard outside the mode, the speed would now be 0.5. The stored 0 stays 0
  // because the list still has no third entry.
  cameraController->SetSpectatorMode(true);
  EXPECT_EQ(cameraController->SpeedMove(), 0.0f);
}

// The setting reads 0.05, yet the rig must move as if smoothed over 0.1 seconds, so the floor acts
// on the motion and not on the stored value.
TEST_F(SpectatorCameraTest, SmoothingNeverGoesBelowATenthOfASecond) {
  cameraController->_moveSpeeds = {1.0f, 1.0f, 1.0f};
  cameraController->SetSpectatorMode(true);
  ASSERT_FLOAT_EQ(cameraController->MoveSmoothValue(), 0.05f);
  const float startZ = rig->transform().position().z;
  Input::SetKey(KeyCode::W, true);
  LateFrame();
  float velocity = 0.0f;
  // The reference curve: one step of 1/60 second from rest towards a target 1 unit ahead along z,
  // the distance W adds at speed 1.
  const float expected = Lumora::Utils::Engine::SmoothDamp(
      startZ, startZ + 1.0f, velocity, 0.1f, std::numeric_limits<float>::infinity(), 1.0f / 60.0f);
  EXPECT_NEAR(rig->transform().position().z, expected, 1e-4f);
  // L switches to the slow smoothing and back.
  Input::SetKey(KeyCode::W, false);
  Press(KeyCode::L);
  EXPECT_FLOAT_EQ(cameraController->MoveSmoothValue(), 1.0f);
  Input::SetKey(KeyCode::LeftControl, true);
  Input::SetKey(KeyCode::Equals, true);
  // One frame with Control and Equals adds one step of 0.02 to the slow value of 1.0.
  LateFrame();
  EXPECT_FLOAT_EQ(cameraController->MoveSmoothValue(), 1.02f);
  Input::SetKey(KeyCode::Equals, false);
  Input::SetKey(KeyCode::LeftControl, false);
  Press(KeyCode::L);
  EXPECT_FLOAT_EQ(cameraController->MoveSmoothValue(), 0.05f);
}

TEST_F(SpectatorCameraTest, MouseTurnsAndTheWheelZoomsWithinItsRange) {
  cameraController->SetSpectatorMode(true);
  camera->fieldOfView = 30.0f;
  Input::SetAxis("Mouse X", 2.0f);
  Input::SetMouseScrollDelta({0.0f, 20.0f});
  // The wheel asks for 30 - 20 * 2 = -10, which is held at 4. In the same frame the mouse adds 2 /
  // (60 / 30) = 1 to the yaw target.
  LateFrame();
  EXPECT_EQ(camera->fieldOfView, 4.0f) << "clamped to 4 … 60";
  Input::SetAxis("Mouse X", 0.0f);
  Input::SetMouseScrollDelta({0.0f, -100.0f});
  // Here the wheel asks for 4 + 200 = 204, which is held at 60. The yaw keeps closing in on its
  // target without new mouse input.
  LateFrame();
  EXPECT_EQ(camera->fieldOfView, 60.0f);
  EXPECT_GT(CameraMath::ToEuler(rig->transform().rotation()).y, 0.0f) << "turned right";
}

}  // namespace
}  // namespace Korvane::View::Spectator::Testing
