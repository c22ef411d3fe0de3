// Small battle displays: the frame-rate counter, the network latency indicator and the canvas scaler that
// keeps the HUD's scale and the camera's field of view right on any screen shape and split-screen
// viewport. Main thread only.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "platform/canvas_scaler.h"
#include "platform/gradient.h"
#include "uikit/binding/binder.h"

namespace Platform {
class Image;
}

namespace Korvane::View::UI {

class FPSDisplay : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  // The game root's smoothed frame rate, 0 … 60.
  virtual std::int32_t FPS() const;
  std::int32_t FpsValue() const { return FPS(); }
  static void Describe(Platform::ClassBuilder<FPSDisplay>& c);
};

class NetLatencyDisplay : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  glm::vec2 _netLatencyRange{0.1f, 0.5f};  // seconds: fully good at x, fully bad at y
  Platform::ObjectRef<Platform::Image> _image;
  Platform::Gradient _latencyGradient;  // bad at 0, good at 1

  // The client world's input round trip in ms, rounded; saturates instead of overflowing.
  std::int32_t NetLatencyMsec() const;
  // clamp01(1 − (L − x) / (y − x)); an empty range (x = y) gives 0.
  static float Quality(float latencySeconds, glm::vec2 range);

  static void Describe(Platform::ClassBuilder<NetLatencyDisplay>& c);

 protected:
  void Update() override;
};

class CanvasScalerViewport : public Platform::CanvasScaler {
 public:
  bool SetCamFieldOfView = true;
  float ReferenceFovVertical = 25.0f;      // degrees
  float ReferenceFovHorizontal = 43.026f;  // degrees

  static void Describe(Platform::ClassBuilder<CanvasScalerViewport>& c);

 protected:
  // Zero screen, reference or viewport sizes keep the last scale factor.
  void HandleScaleWithScreenSize() override;
};

// The client world's measured round trip, seconds; 0 without a client world. Tests install a source.
struct NetLatencySource {
  NetLatencySource() = delete;
  static float Seconds();
  static inline float (*Override)() = nullptr;
};

}  // namespace Korvane::View::UI
