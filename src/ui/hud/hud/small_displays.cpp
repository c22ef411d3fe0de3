// Small battle displays; see small_displays.h. Main thread only.
#include "ui/hud/hud/small_displays.h"

#include <algorithm>
#include <cmath>

#include "battle/host/client_update_system.h"
#include "battle/world/entities_world.h"
#include "game/client_game.h"
#include "platform/game_object.h"
#include "platform/screen.h"
#include "platform/ui_canvas.h"
#include "platform/ui_widgets.h"

namespace Korvane::View::UI {

// Virtual, and FpsValue calls it, so an override changes both bound properties at once.
std::int32_t FPSDisplay::FPS() const {
  return Korvane::Game::FPS();
}

void FPSDisplay::Describe(Platform::ClassBuilder<FPSDisplay>& c) {
  c.Name("Korvane.View.UI.FPSDisplay")
      .Base<APropertyBindableBehaviour>()
      .Property("FPS", &FPSDisplay::FPS, {"Bindable"})
      .Property("FpsValue", &FPSDisplay::FpsValue, {"Bindable"});
}

// The override wins before any world is looked up, so a test needs no client world. A missing
// world or system reads as 0 s, which the default colour range shows as fully good.
float NetLatencySource::Seconds() {
  if (Override != nullptr) return Override();
  Platform::World* world = Battle::EntitiesWorld::GetWorld(0);
  const auto* system = world != nullptr ? world->GetExistingSystem<Battle::ClientUpdateSystem>() : nullptr;
  return system != nullptr ? system->NetLatency() : 0.0f;
}

std::int32_t NetLatencyDisplay::NetLatencyMsec() const {
  // The product is taken in double and rounded to the nearest whole number: 0.0424 s is 42.4 ms
  // and shows 42.
  const double ms = std::nearbyint(static_cast<double>(NetLatencySource::Seconds()) * 1000.0);
  // NaN has to go before the clamp, which would pass it on to an integer cast that is undefined
  // for it.
  if (std::isnan(ms)) return 0;
  // Both limits are exact in double, so the cast can't overflow: 1e12 s shows 2147483647.
  return static_cast<std::int32_t>(std::clamp(ms, -2147483648.0, 2147483647.0));
}

// The span keeps its sign, so a reversed range works too: with x = 0.5 and y = 0.1, a latency of
// 0.3 gives 1 − (−0.2 / −0.4) = 0.5.
float NetLatencyDisplay::Quality(float latencySeconds, glm::vec2 range) {
  const float span = range.y - range.x;
  // The negated comparison also catches a NaN span, which a plain test for zero would let through.
  if (!(std::abs(span) > 0.0f) || !std::isfinite(latencySeconds)) return 0.0f;
  const float q = 1.0f - (latencySeconds - range.x) / span;
  // A very small span can still overflow the quotient, and that reads as 0.
  return std::isfinite(q) ? std::clamp(q, 0.0f, 1.0f) : 0.0f;
}

// Reads the latency anew each frame and keeps nothing between frames; without an image it does
// nothing.
void NetLatencyDisplay::Update() {
  if (Platform::Image* image = _image.Get())
    image->color = _latencyGradient.Evaluate(Quality(NetLatencySource::Seconds(), _netLatencyRange));
}

void NetLatencyDisplay::Describe(Platform::ClassBuilder<NetLatencyDisplay>& c) {
  c.Name("Korvane.View.UI.NetLatencyDisplay")
      .Base<APropertyBindableBehaviour>()
      .Field("_netLatencyRange", &NetLatencyDisplay::_netLatencyRange)
      .Field("_image", &NetLatencyDisplay::_image)
      .Field("_latencyGradient", &NetLatencyDisplay::_latencyGradient)
      .Property("NetLatencyMsec", &NetLatencyDisplay::NetLatencyMsec, {"Bindable"});
}

// Works in a fixed order: pick the display's size, choose the side to match, set the camera's
// field of view, shrink the size to the camera's viewport, then scale.
void CanvasScalerViewport::HandleScaleWithScreenSize() {
  float width = static_cast<float>(Platform::Screen::width());
  float height = static_cast<float>(Platform::Screen::height());
  Platform::Canvas* canvas = TargetCanvas();
  // Display 0 keeps the screen's size. A further display uses its own rendering size, and an index
  // past the list falls back to the screen's.
  if (canvas != nullptr && canvas->targetDisplay > 0) {
    const auto displays = Platform::Display::displays();
    if (static_cast<std::size_t>(canvas->targetDisplay) < displays.size()) {
      width = static_cast<float>(displays[static_cast<std::size_t>(canvas->targetDisplay)].renderingWidth);
      height = static_cast<float>(displays[static_cast<std::size_t>(canvas->targetDisplay)].renderingHeight);
    }
  }
  // Written as a negation so that NaN sizes return as well. Nothing has been changed at this
  // point.
  if (!(width > 0.0f && height > 0.0f && referenceResolution.x > 0.0f && referenceResolution.y > 0.0f))
    return;
  const float referenceAspect = referenceResolution.x / referenceResolution.y;
  const float screenAspect = width / height;
  // Equal shapes match by height. Against 16:9, a 2:1 screen matches height and a 4:3 screen
  // matches width.
  const bool matchHeight = !(referenceAspect > screenAspect);
  matchWidthOrHeight = matchHeight ? 1.0f : 0.0f;

  const bool cameraMode =
      canvas != nullptr && canvas->renderMode == Platform::Canvas::RenderMode::ScreenSpaceCamera;
  // Null in the other render modes, which skips both the field of view and the viewport step.
  Platform::Camera* camera = cameraMode ? canvas->worldCamera.Get() : nullptr;
  // A wide screen keeps the vertical angle and a narrow one the horizontal angle, converted to
  // vertical. The default pair describes the same view at 16:9, so the picture doesn't jump where
  // the choice flips.
  if (SetCamFieldOfView && camera != nullptr) {
    camera->fieldOfView =
        matchHeight ? ReferenceFovVertical
                    : Platform::Camera::HorizontalToVerticalFieldOfView(ReferenceFovHorizontal, screenAspect);
  }
  if (camera != nullptr) {
    // The shape was judged on the full size; just the scale uses the viewport's part. Half of 3840
    // is 1920, which gives a width ratio of 1 against a 1920 reference.
    width *= camera->rect.size.x;
    height *= camera->rect.size.y;
    if (!(width > 0.0f && height > 0.0f)) return;
  }
  float factor = 1.0f;  // a match mode outside 0 … 2 scales 1:1, since later conversions divide by it
  const float w = width / referenceResolution.x;
  const float h = height / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::MatchWidthOrHeight:
      // Blending logarithms treats doubling and halving alike: ratios 2 and 0.5 meet at 1, not
      // 1.25. The match set above is 0 or 1, so the result is plain w or h.
      factor = std::exp2(std::log2(w) + (std::log2(h) - std::log2(w)) * matchWidthOrHeight);
      break;
    case ScreenMatchMode::Expand:
      // The smaller ratio lets the whole reference area fit on the screen.
      factor = std::min(w, h);
      break;
    case ScreenMatchMode::Shrink:
      // The larger ratio makes the reference area cover the screen, so its longer side may run
      // over.
      factor = std::max(w, h);
      break;
  }
  SetScaleFactor(factor);
  SetReferencePixelsPerUnit(referencePixelsPerUnit);
}

void CanvasScalerViewport::Describe(Platform::ClassBuilder<CanvasScalerViewport>& c) {
  c.Name("Korvane.View.UI.CanvasScalerViewport")
      .Base<CanvasScaler>()
      .Field("SetCamFieldOfView", &CanvasScalerViewport::SetCamFieldOfView)
      .Field("ReferenceFovVertical", &CanvasScalerViewport::ReferenceFovVertical)
      .Field("ReferenceFovHorizontal", &CanvasScalerViewport::ReferenceFovHorizontal);
}

}  // namespace Korvane::View::UI
