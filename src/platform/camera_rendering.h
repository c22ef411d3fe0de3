// The begin-camera-rendering notice of the engine stand-in: at the end of each frame, once per enabled
// camera on an active object of the loaded scenes, every handler is called with that camera (its culling
// matrix is what the "render" culls against). Nothing is drawn. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Platform {

class Camera;
class FrameLoop;
class SceneManager;

class BeginCameraRendering {
 public:
  BeginCameraRendering() = delete;
  using Handler = std::function<void(Camera&)>;
  using HandlerId = std::uint64_t;

  // Also hooks the raise into the main frame loop's end of frame over the main scenes (once, and again
  // after the loop's handlers were cleared).
  static HandlerId Add(Handler handler);
  static void Remove(HandlerId id);  // unknown ids are ignored; safe inside a handler
  static std::size_t HandlerCount();

  // One notice per enabled camera on an active object, in scene order; a throwing handler is reported
  // and the others still run.
  static void Raise(SceneManager& scenes);
  static int RaiseCount();  // cameras notified since the last reset

  static void ResetForTests();  // forgets every handler and the frame-loop hook
};

}  // namespace Platform
