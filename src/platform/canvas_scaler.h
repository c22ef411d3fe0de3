// Canvas scaler stand-in: keeps a canvas's scale factor in step with the screen. Its per-frame handling
// runs the mode's computation; subclasses replace the scale-with-screen-size one. Main thread only.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "platform/component.h"

namespace Platform {

class Canvas;

class CanvasScaler : public MonoBehaviour {
 public:
  enum class ScaleMode : std::int32_t {
    ConstantPixelSize = 0,
    ScaleWithScreenSize = 1,
    ConstantPhysicalSize = 2
  };
  // 0 match width or height, 1 expand, 2 shrink.
  enum class ScreenMatchMode : std::int32_t { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  glm::vec2 referenceResolution{800.0f, 600.0f};  // canvas units
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;  // 0 width … 1 height
  float referencePixelsPerUnit = 100.0f;
  float scaleFactor = 1.0f;  // ConstantPixelSize

  // What the engine runs whenever it updates the canvas (every frame here).
  void Handle();
  int HandleCount() const { return _handles; }

  static void Describe(ClassBuilder<CanvasScaler>& c);

 protected:
  void Update() override { Handle(); }
  virtual void HandleScaleWithScreenSize();
  // The canvas on this object, or null.
  Canvas* TargetCanvas() const;
  void SetScaleFactor(float value);
  void SetReferencePixelsPerUnit(float value);

 private:
  int _handles = 0;
};

}  // namespace Platform
