// Tests of the small battle displays: the latency colour's range and its guards, the latency in ms, and the
// viewport canvas scaler's match choice, field of view, split-screen scale and guarded divisions.
#include "ui/hud/hud/small_displays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/input.h"
#include "platform/ui_canvas.h"
#include "platform/ui_widgets.h"
#include "ui/hud/hud_test_support_test.h"

namespace Korvane::View::UI {
namespace {

TEST(NetLatencyDisplayQuality, MapsTheRangeAndGuardsItsDivisions) {
  const glm::vec2 range{0.1f, 0.5f};
  const struct {
    float latency;
    glm::vec2 range;
    float quality;
  } cases[] = {{0.05f, range, 1.0f}, {0.1f, range, 1.0f},        {0.3f, range, 0.5f},
               {1.0f, range, 0.0f},  {0.2f, {0.2f, 0.2f}, 0.0f}, {std::nanf(""), range, 0.0f}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(NetLatencyDisplay::Quality(c.latency, c.range), c.quality) << c.latency;
}

// Base of the fixtures here that touch static state. The latency source and the screen size
// outlive a test, so both are put back before the base fixture is torn down.
class SmallDisplays : public Testing::HudTest {
 protected:
  void TearDown() override {
    NetLatencySource::Override = nullptr;
    Platform::Screen::ResetForTests();
    HudTest::TearDown();
  }
  // Static because the override is a plain function pointer: the lambda installed there can
  // capture nothing and so can't reach a fixture member.
  static inline float latency = 0;
};

TEST_F(SmallDisplays, LatencyIsShownInRoundedMillisecondsAndSaturates) {
  NetLatencySource::Override = [] { return latency; };
  auto* display = Make("Latency")->AddComponent<NetLatencyDisplay>();
  latency = 0.0424f;
  EXPECT_EQ(display->NetLatencyMsec(), 42);
  // 1e12 s is 1e15 ms, far beyond 32 bits, so the result must stop at the largest value instead of
  // wrapping.
  latency = 1e12f;
  EXPECT_EQ(display->NetLatencyMsec(), std::numeric_limits<std::int32_t>::max());
  auto* image = Make("Image")->AddComponent<Platform::Image>();
  display->_image = image;
  // Red at 0 and green at 1, so the image's colour tells directly which end of the quality scale
  // was evaluated.
  display->_latencyGradient.SetKeys({{{1, 0, 0, 1}, 0.0f}, {{0, 1, 0, 1}, 1.0f}}, {});
  // Below the range's good end of 0.1 s, so the quality clamps to 1 and the next frame paints the
  // image green.
  latency = 0.05f;
  Frame();
  EXPECT_EQ(image->color, (Platform::Color{0, 1, 0, 1})) << "good end of the range";
  // Past the bad end of 0.5 s: the unclamped quality of −1.25 becomes 0, the red key.
  latency = 1.0f;
  Frame();
  EXPECT_EQ(image->color, (Platform::Color{1, 0, 0, 1})) << "twice the bad end clamps to the start";
}

// A canvas in camera mode with a 1920 × 1080 reference. It is activated last, once the scaler has
// its mode and the canvas its camera, so its first pass already sees the whole set-up.
class ViewportScaler : public SmallDisplays {
 protected:
  void SetUp() override {
    SmallDisplays::SetUp();
    Platform::GameObject* o = Make("Canvas", nullptr, false);
    canvas = o->AddComponent<Platform::Canvas>();
    // In the other render modes the scaler ignores the camera, and neither the field of view nor
    // the viewport could be tested.
    canvas->renderMode = Platform::Canvas::RenderMode::ScreenSpaceCamera;
    scaler = o->AddComponent<CanvasScalerViewport>();
    scaler->uiScaleMode = Platform::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    camera = Make("Camera")->AddComponent<Platform::Camera>();
    canvas->worldCamera = camera;
    o->SetActive(true);
  }
  Platform::Canvas* canvas = nullptr;
  CanvasScalerViewport* scaler = nullptr;
  Platform::Camera* camera = nullptr;
};

TEST_F(ViewportScaler, ScreenShapeChoosesTheMatchAndTheFieldOfView) {
  // Matching by height gives 1080 / 1080 = 1; matching by width would give 1.125.
  Platform::Screen::SetResolution(2160, 1080);  // 2:1, wider than 16:9
  scaler->Handle();
  EXPECT_EQ(scaler->matchWidthOrHeight, 1.0f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 25.0f);
  EXPECT_FLOAT_EQ(canvas->scaleFactor, 1.0f);
  // Narrower than the reference, so the width decides: 1440 / 1920 = 0.75. The horizontal angle is
  // then the fixed one and the camera gets its vertical equivalent.
  Platform::Screen::SetResolution(1440, 1080);  // 4:3
  scaler->Handle();
  EXPECT_EQ(scaler->matchWidthOrHeight, 0.0f);
  EXPECT_FLOAT_EQ(camera->fieldOfView,
                  Platform::Camera::HorizontalToVerticalFieldOfView(43.026f, 4.0f / 3.0f));
  EXPECT_FLOAT_EQ(canvas->scaleFactor, 0.75f);
}

TEST_F(ViewportScaler, SplitScreenScalesForTheCamerasPartAndBadSizesKeepTheLastFactor) {
  // The full width alone would give a ratio of 2; with the half-width viewport below, both ratios
  // are 1.
  Platform::Screen::SetResolution(3840, 1080);
  camera->rect.size = {0.5f, 1.0f};  // the left half: 1920 × 1080
  scaler->Handle();
  EXPECT_FLOAT_EQ(canvas->scaleFactor, 1.0f);
  // A value no case handles, which leaves the scaler's starting factor of 1 in place.
  scaler->screenMatchMode = static_cast<Platform::CanvasScaler::ScreenMatchMode>(7);
  scaler->Handle();
  EXPECT_FLOAT_EQ(canvas->scaleFactor, 1.0f) << "an unknown mode scales 1:1, never 0";
  scaler->screenMatchMode = Platform::CanvasScaler::ScreenMatchMode::Shrink;
  // An empty viewport returns after the match and the field of view are set, but before the scale
  // is.
  camera->rect.size = {0.0f, 1.0f};
  scaler->Handle();
  // A zero reference width would be a divisor, so the scaler has to return before it computes any
  // ratio.
  scaler->referenceResolution = {0, 1080};
  scaler->Handle();
  EXPECT_FLOAT_EQ(canvas->scaleFactor, 1.0f) << "zero viewport or reference: the last factor stays";
  EXPECT_TRUE(std::isfinite(canvas->scaleFactor));
}

}  // namespace
}  // namespace Korvane::View::UI
