// Canvas update of the UI stand-in: elements registered for the next layout rebuild run their pre-layout
// stage, the marked layouts are rebuilt with the layout stage, then the post-layout stage and the
// completion call follow. The frame loop runs it once per frame at its end; Canvas::ForceUpdateCanvases
// runs it at once. Main thread only.
#pragma once

#include <cstdint>

#include "platform/component.h"

namespace Platform {

class Camera;
class FrameLoop;

enum class CanvasUpdate : std::int32_t {
  Prelayout = 0,
  Layout = 1,
  PostLayout = 2,
  PreRender = 3,
  LatePreRender = 4
};

class ICanvasElement {
 public:
  virtual ~ICanvasElement() = default;
  virtual void Rebuild(CanvasUpdate executing) = 0;
  virtual void LayoutComplete() {}
  virtual void GraphicUpdateComplete() {}
};

class CanvasUpdateRegistry {
 public:
  // owner: the component carrying the element; once it is destroyed the element is skipped. Registering
  // twice keeps one entry; an element registered during an update waits for the next one.
  static void RegisterCanvasElementForLayoutRebuild(const Component& owner, ICanvasElement& element);
  static void UnRegisterCanvasElementForRebuild(ICanvasElement& element);
  static bool IsRegisteredForLayoutRebuild(const ICanvasElement& element);
  // True while an update runs its stages.
  static bool IsRebuildingLayout();
  static void PerformUpdate();
  // Runs PerformUpdate at the end of every frame of the loop.
  static void AttachTo(FrameLoop& loop);
  static void ResetForTests();
};

// A UI canvas; worldCamera is the camera it is drawn for (empty after a scene change took it away).
class Canvas : public Component {
 public:
  ObjectRef<Camera> worldCamera;
  // Sorting of a nested canvas: with overrideSorting it draws at its own sortingOrder (higher on top)
  // instead of its parent canvas's place; a raycaster on the canvas takes the same order.
  bool overrideSorting = false;
  int sortingOrder = 0;

  // Render mode, target display and scaling, set by the scene and the canvas scaler (canvas_scaler.h).
  enum class RenderMode : std::int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  std::int32_t targetDisplay = 0;  // index into Display::displays()
  float scaleFactor = 1.0f;
  float referencePixelsPerUnit = 100.0f;

  static void ForceUpdateCanvases();
  static void Describe(ClassBuilder<Canvas>& c);

  // [SECTION] Event camera: the camera pointer events over this canvas are reported for (the engine keeps
  // it in the world camera's slot); null: none.
  Camera* eventCamera() const;
  void SetEventCamera(Camera* camera);
};

}  // namespace Platform
