// Canvas scaler stand-in; see canvas_scaler.h.
#include "platform/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/screen.h"
#include "platform/ui_canvas.h"

namespace Platform {

// Works out a scale factor and writes it, with the reference pixels per unit, to the Canvas on the
// same object. Update calls this every frame, so a changed screen size or field takes effect at
// the next one. The canvas is looked up at each write, and without one the write does nothing.
void CanvasScaler::Handle() {
  ++_handles;
  switch (uiScaleMode) {
    case ScaleMode::ScaleWithScreenSize:
      HandleScaleWithScreenSize();
      break;
    default:
      SetScaleFactor(scaleFactor);
      SetReferencePixelsPerUnit(referencePixelsPerUnit);
      break;
  }
}

void CanvasScaler::HandleScaleWithScreenSize() {
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  // Zero sizes would break the divisions and logarithms below; the canvas keeps its last factor.
  if (w <= 0.0f || h <= 0.0f || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return;
  float factor = 1.0f;
  switch (screenMatchMode) {
    case ScreenMatchMode::MatchWidthOrHeight: {
      // Blends in log space so that doubling one axis and halving the other cancel out to 1. A
      // 1600x600 screen with an 800x600 reference gives lw 1 and lh 0; a match of 0.5 yields
      // 2^0.5, about 1.41.
      const float lw = std::log2(w / referenceResolution.x);
      const float lh = std::log2(h / referenceResolution.y);
      factor = std::exp2(lw + (lh - lw) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
      break;
    }
    case ScreenMatchMode::Expand:
      // The smaller ratio keeps the whole reference area on screen: 1 for that 1600x600 screen,
      // where Shrink gives 2.
      factor = std::min(w / referenceResolution.x, h / referenceResolution.y);
      break;
    case ScreenMatchMode::Shrink:
      factor = std::max(w / referenceResolution.x, h / referenceResolution.y);
      break;
  }
  SetScaleFactor(factor);
  SetReferencePixelsPerUnit(referencePixelsPerUnit);
}

Canvas* CanvasScaler::TargetCanvas() const {
  return gameObject() != nullptr ? gameObject()->GetComponent<Canvas>() : nullptr;
}

void CanvasScaler::SetScaleFactor(float value) {
  if (Canvas* canvas = TargetCanvas()) canvas->scaleFactor = value;
}

void CanvasScaler::SetReferencePixelsPerUnit(float value) {
  if (Canvas* canvas = TargetCanvas()) canvas->referencePixelsPerUnit = value;
}

void CanvasScaler::Describe(ClassBuilder<CanvasScaler>& c) {
  c.Name("Platform.CanvasScaler")
      .Field("m_UiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("m_ReferenceResolution", &CanvasScaler::referenceResolution)
      .Field("m_ScreenMatchMode", &CanvasScaler::screenMatchMode)
      .Field("m_MatchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("m_ReferencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}

}  // namespace Platform
