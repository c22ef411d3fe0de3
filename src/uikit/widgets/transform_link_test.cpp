// Tests of the camera drag panel and the transform links, driven through pointer input and the tweens.
#include "uikit/widgets/transform_link.h"

#include "platform/ui_event_system.h"
#include "uikit/binding/binding_test_fixture.h"
#include "uikit/widgets/widget_classes.h"

namespace Korvane::Battle {
namespace {

class Links : public Lumora::Binding::Testing::BindingTest {
 protected:
  static void SetUpTestSuite() {
    BindingTest::SetUpTestSuite();
    Lumora::UI::RegisterWidgetClasses();
  }
  void SetUp() override {
    BindingTest::SetUp();
    Platform::Tweens::Main().Clear();
  }
  void Step(double seconds) {
    Frame(seconds);
    Platform::Tweens::Main().Update();
  }
  static void ExpectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
  }
};

TEST_F(Links, DragsTurnTheCameraOneDegreePerTwelvePixels) {
  Platform::GameObject* canvas = Make("Canvas");
  auto* rect = canvas->AddComponent<Platform::RectTransform>();
  rect->sizeDelta = {400, 400};
  rect->pivot = {0, 0};
  auto* panel = canvas->AddComponent<Lumora::UI::CamDragPanel>();
  panel->_camera = Make("Camera")->AddComponent<Platform::Camera>();
  Platform::PointerInput pointer(_scenes);
  pointer.Down({100, 100});
  pointer.Move({110, 100});  // the threshold: the drag begins here
  pointer.Move({230, 100});
  pointer.Move({230, 220});
  pointer.Up({230, 220});
  const glm::vec3 angles =
      glm::degrees(glm::eulerAngles(panel->_camera->gameObject()->transform().rotation()));
  ExpectNear(angles, {-10.0f, 10.0f + 10.0f / 12.0f, 0.0f});

  panel->_camera = nullptr;
  pointer.Down({100, 100});
  pointer.Move({300, 100});  // no camera: nothing happens
  pointer.Up({300, 100});
}

TEST_F(Links, FollowsDirectlyOrThroughTweensThatEndWithTheLink) {
  Platform::GameObject* origin = Make("Anchor");
  origin->transform().localPosition = {5, 0, 0};
  origin->transform().localScale = {2, 2, 2};
  Platform::GameObject* follower = Make("Camera", nullptr, false);
  auto* link = follower->AddComponent<TransformLink>();
  link->_position = true;
  link->_scale = true;
  link->SetOrigin(&origin->transform());  // before the link starts
  follower->SetActive(true);
  Step(0.1);
  ExpectNear(follower->transform().position(), {5, 0, 0});
  origin->transform().localPosition = {6, 0, 0};
  Step(0.1);
  ExpectNear(follower->transform().position(), {6, 0, 0});

  link->_useTween = true;
  link->_rotation = true;
  link->_tweenTime = 1.0f;
  Platform::GameObject* next = Make("Next");
  next->transform().localPosition = {10, 0, 0};
  next->transform().localRotation = glm::quat(glm::radians(glm::vec3(0, 60, 0)));
  link->SetOrigin(&next->transform());
  next->transform().localPosition = {20, 0, 0};  // moves while the tween runs
  Step(0.5);
  EXPECT_GT(follower->transform().position().x, 6.5f);
  EXPECT_LT(follower->transform().position().x, 10.0f) << "left to the tween";
  Step(0.6);
  Step(0.1);
  ExpectNear(follower->transform().position(), {20, 0, 0});
  EXPECT_NEAR(glm::degrees(glm::eulerAngles(follower->transform().rotation())).y, 60.0f, 0.05f);

  link->SetOrigin(&origin->transform());
  EXPECT_GT(Platform::Tweens::Main().Count(), 0u);
  Platform::DestroyImmediate(follower);
  Platform::Tweens::Main().Update();
  EXPECT_EQ(Platform::Tweens::Main().Count(), 0u) << "the tweens end with the link's object";
}

TEST_F(Links, YConstrainedLinksClampTheirLocalHeight) {
  struct Case {
    float minY, maxY, leftAt, endsAt;
  };
  for (const Case& c : {Case{1, 3, 0, 1}, Case{1, 3, 5, 3}, Case{3, 1, 2, 3}}) {
    Platform::GameObject* o = Make("Marker");
    auto* link = o->AddComponent<TransformLinkYConstrained>();
    link->_minY = c.minY;
    link->_maxY = c.maxY;
    o->transform().localPosition = {7, c.leftAt, 8};
    Step(0.1);  // no origin: the clamp still runs
    EXPECT_EQ(o->transform().localPosition, glm::vec3(7, c.endsAt, 8)) << c.minY << ".." << c.maxY;
  }
}

// The model preview: drags set the yaw and tilt targets (tilt within its range, its sign by the side the
// model faces), the shown angles approach them per frame, an idle spin turns it, and a reset restores
// the first remembered rotation.
TEST_F(Links, OrbitPanelTurnsItsPivotSmoothlyAndResets) {
  Platform::GameObject* model = Make("Model");
  model->transform().localRotation = glm::quat(glm::radians(glm::vec3(10, 20, 0)));
  Platform::GameObject* canvas = Make("Stage", nullptr, false);
  auto* rect = canvas->AddComponent<Platform::RectTransform>();
  rect->sizeDelta = {400, 400};
  rect->pivot = {0, 0};
  auto* panel = canvas->AddComponent<OrbitRotateDragPanel>();
  panel->_orbiTransform = &model->transform();
  canvas->SetActive(true);  // wakes: the default is remembered
  EXPECT_NEAR(panel->TargetY(), 20.0f, 1e-3f);

  Platform::PointerInput pointer(_scenes);
  pointer.Down({100, 100});
  pointer.Move({110, 100});  // the drag begins: 10 pixels right
  EXPECT_TRUE(panel->IsDragging());
  pointer.Move({210, 200});  // 100 right, 100 up
  EXPECT_NEAR(panel->TargetY(), 20.0f - 0.3f * 110.0f, 1e-3f);
  EXPECT_NEAR(panel->TargetZ(), 15.0f, 1e-3f) << "clamped to the range";
  Step(0.05);  // half the way at 10 per second
  const glm::vec3 half = glm::degrees(glm::eulerAngles(model->transform().localRotation));
  EXPECT_NEAR(half.z, 7.5f, 1e-2f);
  pointer.Up({210, 200});
  EXPECT_FALSE(panel->IsDragging());
  Step(1.0);
  ExpectNear(glm::degrees(glm::eulerAngles(model->transform().localRotation)), {10.0f, -13.0f, 15.0f});

  panel->_staticYRotationSpeed = 2.0f;
  Step(1.0);
  EXPECT_NEAR(panel->TargetY(), -11.0f, 1e-3f);
  EXPECT_EQ(panel->TargetZ(), 0.0f) << "the idle spin levels the tilt";

  panel->ResetRotationToDefault();
  ExpectNear(glm::degrees(glm::eulerAngles(model->transform().localRotation)), {10.0f, 20.0f, 0.0f});
  EXPECT_NEAR(panel->TargetY(), 20.0f, 1e-3f);
}

}  // namespace
}  // namespace Korvane::Battle

namespace Korvane::Battle {
namespace {

// A long idle spin wraps the yaw target by whole turns with the shown yaw, so the model never jumps
// back; a range authored the wrong way round is ordered.
TEST_F(Links, OrbitPanelWrapsItsYawWithoutAJumpAndOrdersAReversedRange) {
  Platform::GameObject* model = Make("Model");
  Platform::GameObject* stage = Make("Stage", nullptr, false);
  stage->AddComponent<Platform::RectTransform>()->sizeDelta = {400, 400};
  auto* panel = stage->AddComponent<OrbitRotateDragPanel>();
  panel->_orbiTransform = &model->transform();
  panel->_rangeZ = {15.0f, -15.0f};
  stage->SetActive(true);
  panel->_staticYRotationSpeed = 100.0f;
  for (int i = 1; i <= 9; ++i) {
    Step(1.0);  // the shown yaw reaches the target in one such step
    const glm::quat expected =
        glm::angleAxis(glm::radians(100.0f * static_cast<float>(i)), glm::vec3(0, 1, 0));
    EXPECT_GT(std::abs(glm::dot(model->transform().localRotation, expected)), 0.9999f) << "frame " << i;
    EXPECT_LE(panel->TargetY(), 720.0f);
  }
  EXPECT_GT(panel->TargetY(), 0.0f) << "the wrap kept the excess over 720";

  panel->_staticYRotationSpeed = 0.0f;
  Platform::PointerInput pointer(_scenes);
  pointer.Down({100, 100});
  pointer.Move({100, 110});
  pointer.Move({100, 300});  // far up: clamped into the ordered range
  EXPECT_GE(panel->TargetZ(), -15.0f);
  EXPECT_LE(panel->TargetZ(), 15.0f);
  EXPECT_EQ(std::abs(panel->TargetZ()), 15.0f);
  pointer.Up({100, 300});
}

}  // namespace
}  // namespace Korvane::Battle
