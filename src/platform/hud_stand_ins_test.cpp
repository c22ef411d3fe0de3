// Tests of the stand-ins the battle HUD uses: haptics record, screen and displays, the canvas scaler's
// modes, camera projection and field-of-view conversion, clip animation and colour gradients.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/canvas_scaler.h"
#include "platform/clip_animation.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/gradient.h"
#include "platform/haptics.h"
#include "platform/log_output.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/ui_canvas.h"
#include "platform/ui_widgets.h"

namespace Platform {
namespace {

// The clock, screen, displays and haptics are process-wide, so the fixture resets state before
// each test and again after most of it, to keep one test's settings out of the next.
class HudStandIns : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::ResetDefault();
    Haptics::ResetForTests();
    Display::ResetForTests();
    // A 2:1 screen: the scale factors and camera aspects expected below are worked out from this
    // size.
    Screen::SetResolution(2000, 1000);
    _scenes.AttachTo(_loop);
  }
  void TearDown() override {
    // The scene manager leaves the loop before the shared state is reset.
    _scenes.Detach();
    Screen::ResetForTests();
    Display::ResetForTests();
    Haptics::ResetForTests();
  }
  GameObject* Make(const char* name) { return GameObject::Create(name, &_scenes.ActiveScene()); }

  // Declared before the scene manager, so it is destroyed after it and outlives what was attached
  // to it.
  FrameLoop _loop{Clock::Default()};
  SceneManager _scenes;
};

TEST_F(HudStandIns, HapticsRecordEachCallWithItsGameTime) {
  EXPECT_FALSE(Haptics::IsInitialised());
  Haptics::Initialise();
  Haptics::Pop();
  // Moves game time on between the first call and the other two, so the strict comparison of their
  // times can hold.
  _loop.StepFrame(0.25);
  Haptics::Peek();
  Haptics::Vibrate();
  ASSERT_EQ(Haptics::Calls().size(), 3u);
  EXPECT_EQ(Haptics::Calls()[0].Kind, HapticKind::Pop);
  EXPECT_EQ(Haptics::Calls()[2].Kind, HapticKind::Vibrate);
  EXPECT_GT(Haptics::Calls()[1].Time, Haptics::Calls()[0].Time);
  EXPECT_TRUE(Haptics::IsInitialised());
}

TEST_F(HudStandIns, DisplaysStartWithTheMainScreen) {
  EXPECT_EQ(Screen::width(), 2000);
  EXPECT_EQ(Screen::height(), 1000);
  // Only the extras are listed here; the main screen stays at index 0 and the 1280 × 720 one
  // follows it.
  Display::SetExtraDisplays({{1280, 720}});
  ASSERT_EQ(Display::displays().size(), 2u);
  EXPECT_EQ(Display::displays()[0].renderingWidth, 2000);
  EXPECT_EQ(Display::displays()[1].renderingHeight, 720);
}

TEST_F(HudStandIns, CanvasScalerModesSetTheCanvasScale) {
  GameObject* o = Make("Canvas");
  auto* canvas = o->AddComponent<Canvas>();
  auto* scaler = o->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1000.0f, 1000.0f};  // screen is 2× wide, 1× high
  // The width ratio is 2000 / 1000 = 2 and the height ratio 1000 / 1000 = 1. Match 0 takes the
  // width's, 1 the height's, and 0.5 their geometric mean, √(2 · 1). Expand takes the smaller
  // ratio and Shrink the larger.
  const struct {
    CanvasScaler::ScreenMatchMode mode;
    float match;
    float factor;
  } cases[] = {{CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.0f, 2.0f},
               {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1.0f, 1.0f},
               {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
               {CanvasScaler::ScreenMatchMode::Expand, 0.0f, 1.0f},
               {CanvasScaler::ScreenMatchMode::Shrink, 0.0f, 2.0f}};
  for (const auto& c : cases) {
    scaler->screenMatchMode = c.mode;
    scaler->matchWidthOrHeight = c.match;
    // Called directly, so the new mode is applied without stepping a frame.
    scaler->Handle();
    EXPECT_NEAR(canvas->scaleFactor, c.factor, 1e-5f) << static_cast<int>(c.mode) << " " << c.match;
  }
}

TEST_F(HudStandIns, CameraProjectsToItsViewportAndConvertsFieldOfView) {
  GameObject* o = Make("Camera");
  auto* camera = o->AddComponent<Camera>();
  // With 90° vertically the half height at depth 10 is 10 · tan 45° = 10, and at aspect 2 the half
  // width is 20. The points below sit on those edges.
  camera->fieldOfView = 90.0f;
  o->transform().SetPosition({0.0f, 0.0f, 0.0f});
  EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
  glm::vec3 v = camera->WorldToViewportPoint({0.0f, 10.0f, 10.0f});  // top edge at 45°
  EXPECT_NEAR(v.x, 0.5f, 1e-5f);
  EXPECT_NEAR(v.y, 1.0f, 1e-5f);
  EXPECT_NEAR(v.z, 10.0f, 1e-5f);
  v = camera->WorldToViewportPoint({20.0f, 0.0f, 10.0f});  // right edge: tan × aspect
  EXPECT_NEAR(v.x, 1.0f, 1e-5f);
  camera->rect.size = {0.5f, 1.0f};  // a left-half split screen is square here
  EXPECT_FLOAT_EQ(camera->aspect(), 1.0f);
  // A quarter turn about y swings the view from +z to +x, so a point at x = 10 ends up at depth 10
  // in the middle of the viewport.
  o->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  v = camera->WorldToViewportPoint({10.0f, 0.0f, 0.0f});  // now straight ahead
  EXPECT_NEAR(v.x, 0.5f, 1e-5f);
  EXPECT_NEAR(v.z, 10.0f, 1e-4f);
  EXPECT_NEAR(Camera::HorizontalToVerticalFieldOfView(90.0f, 1.0f), 90.0f, 1e-4f);
  // Half the horizontal angle has tangent 1; divided by the aspect 2 that is 0.5, so the vertical
  // field is 2 · atan 0.5, about 53.1°.
  EXPECT_NEAR(Camera::HorizontalToVerticalFieldOfView(90.0f, 2.0f), 2 * glm::degrees(std::atan(0.5f)), 1e-4f);
}

TEST_F(HudStandIns, ClipAnimationPlaysFromTheStartAndStopsAtItsEnd) {
  GameObject* o = Make("Banner");
  auto* animation = o->AddComponent<Animation>();
  animation->AddClip("In", 0.5f);
  animation->AddClip("Out", 1.0f);
  EXPECT_FALSE(animation->Play("Missing"));
  ASSERT_TRUE(animation->Play("In"));
  // Two steps reach 0.4 of a 0.5 second clip, so it must still be playing.
  _loop.StepFrame(0.2);
  _loop.StepFrame(0.2);
  EXPECT_NEAR(animation->GetState("In")->time, 0.4f, 1e-5f);
  EXPECT_TRUE(animation->IsPlaying("In"));
  animation->Play("Out");
  EXPECT_FALSE(animation->IsPlaying("In")) << "playing one clip stops the others";
  // Two seconds of frames for a one second clip: the time has to stop at the length, not run past
  // it.
  for (int i = 0; i < 10; ++i) _loop.StepFrame(0.2);
  EXPECT_FALSE(animation->isPlaying());
  EXPECT_FLOAT_EQ(animation->GetState("Out")->time, 1.0f);
  // The speed is set before Play, which picks the starting end from its sign.
  animation->GetState("Out")->speed = -1.0f;
  animation->Play("Out");
  EXPECT_FLOAT_EQ(animation->GetState("Out")->time, 1.0f) << "backwards starts at the end";
}

TEST_F(HudStandIns, ClipAnimationReportsARunToItsEndOnceAndNotAStop) {
  GameObject* o = Make("Window");
  auto* animation = o->AddComponent<Animation>();
  animation->AddClip("Open", 0.3f);
  std::vector<std::string> ended;
  const auto id = animation->AddClipEndListener([&](const std::string& clip) { ended.push_back(clip); });
  // An empty callback is refused with id 0.
  EXPECT_EQ(animation->AddClipEndListener({}), 0u);
  animation->Play("Open");
  _loop.StepFrame(0.2);
  // Stopped at 0.2 of 0.3 seconds. The three frames that follow would have carried the clip past
  // its end.
  animation->Stop();
  for (int i = 0; i < 3; ++i) _loop.StepFrame(0.2);
  EXPECT_TRUE(ended.empty()) << "a stopped clip did not end";
  animation->Play("Open");
  // The end falls in the second frame; the other two would show a repeated report.
  for (int i = 0; i < 4; ++i) _loop.StepFrame(0.2);
  EXPECT_EQ(ended, std::vector<std::string>{"Open"}) << "once, and not again while stopped";
  animation->RemoveClipEndListener(id);
  animation->Play("Open");
  for (int i = 0; i < 4; ++i) _loop.StepFrame(0.2);
  // Still the one entry from before the listener was removed, although the clip ran to its end
  // again.
  EXPECT_EQ(ended.size(), 1u);
}

// A window script whose routines the clip events call; the first one freezes the clips.
class ClipEventsScript : public MonoBehaviour {
 public:
  std::vector<std::string> calls;
  // Each routine logs its name with the clip's time at the call, so one list checks both order and
  // timing.
  void Begin() { calls.push_back("Begin@" + Time()); }
  void Wait() {
    calls.push_back("Wait@" + Time());
    // Speed 0 holds the clip where it is without stopping it, so IsPlaying stays true.
    gameObject()->GetComponent<Animation>()->SetSpeedOfAllStates(0.0f);
  }
  void Done() { calls.push_back("Done@" + Time()); }
  std::string Time() {
    char text[16];
    // One decimal hides the rounding error that repeated 0.2 steps build up.
    std::snprintf(text, sizeof text, "%.1f", gameObject()->GetComponent<Animation>()->GetState("Open")->time);
    return text;
  }
  // The clip events name their routines by these strings.
  static void Describe(ClassBuilder<ClipEventsScript>& c) {
    c.Name("Platform.Tests.ClipEventsScript")
        .Method("Begin", &ClipEventsScript::Begin)
        .Method("Wait", &ClipEventsScript::Wait)
        .Method("Done", &ClipEventsScript::Done);
  }
};

TEST_F(HudStandIns, ClipEventsCallTheScriptsInTimeOrderAndAFrozenClipHolds) {
  ComponentCatalogue().Add<ClipEventsScript>();
  GameObject* o = Make("Window");
  auto* animation = o->AddComponent<Animation>();
  auto* script = o->AddComponent<ClipEventsScript>();
  animation->AddClip("Open", 1.0f);
  EXPECT_FALSE(animation->AddEvent("Missing", 0.1f, "Done"));
  // Events are added latest first, so the expected order can only come from their times.
  ASSERT_TRUE(animation->AddEvent("Open", 1.0f, "Done"));
  animation->AddEvent("Open", 0.3f, "Wait");
  animation->AddEvent("Open", 0.0f, "Begin");
  animation->Play("Open");
  // The event at 0.0 runs in the first frame, when the clip already stands at 0.2, and the one at
  // 0.3 runs in the second, at 0.4. Wait then freezes the clip, and three more frames change
  // nothing.
  for (int i = 0; i < 5; ++i) _loop.StepFrame(0.2);
  EXPECT_EQ(script->calls, (std::vector<std::string>{"Begin@0.2", "Wait@0.4"}));
  EXPECT_TRUE(animation->IsPlaying("Open")) << "frozen, not ended";
  EXPECT_NEAR(animation->GetState("Open")->time, 0.4f, 1e-5f);
  animation->SetSpeedOfAllStates(1.0f);
  // From 0.4 three frames reach the end at 1.0, and the fourth shows that Done is not called
  // again.
  for (int i = 0; i < 4; ++i) _loop.StepFrame(0.2);
  EXPECT_EQ(script->calls.back(), "Done@1.0");
  EXPECT_EQ(script->calls.size(), 3u) << "each event once per run";
  EXPECT_FALSE(animation->isPlaying());

  animation->AddEvent("Open", 0.1f, "NoSuchRoutine");
  animation->Play("Open");
  // Capture starts after Play, so it counts what the frames log: one message for the unknown
  // routine, though more frames follow.
  LogCapture log;
  for (int i = 0; i < 3; ++i) _loop.StepFrame(0.2);
  EXPECT_EQ(log.Count(), 1u);
  EXPECT_TRUE(log.Contains("NoSuchRoutine"));
}

TEST_F(HudStandIns, GradientBlendsBetweenKeysAndClamps) {
  Gradient g;
  EXPECT_EQ(g.Evaluate(0.3f), Color::White());
  // Colour keys are given out of order: sorted, they run from red at 0 to white at 1. Alpha has
  // its own times, rising from 0 at 0 to 1 at 0.5.
  g.SetKeys({{{1, 1, 1, 1}, 1.0f}, {{1, 0, 0, 1}, 0.0f}}, {{0.0f, 0.0f}, {1.0f, 0.5f}});
  const Color mid = g.Evaluate(0.5f);
  EXPECT_FLOAT_EQ(mid.g, 0.5f);
  EXPECT_FLOAT_EQ(mid.a, 1.0f) << "past the last alpha key";
  // Clamped to 0, where the colour is red and the alpha key gives 0. NaN, next, lands on the same
  // point.
  EXPECT_EQ(g.Evaluate(-3.0f), (Color{1, 0, 0, 0}));
  EXPECT_EQ(g.Evaluate(std::nanf("")), (Color{1, 0, 0, 0}));
  EXPECT_EQ(g.Evaluate(7.0f).g, 1.0f);
}

}  // namespace
}  // namespace Platform
