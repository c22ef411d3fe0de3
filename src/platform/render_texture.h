// Off-screen render targets of the engine stand-in: 8-bit RGBA colour with a depth buffer size, the active
// target, temporaries, and the read-back of the active target into a texture. A camera's render clears its
// target with its background colour; nothing else is drawn headless. Read-backs are recorded. Main thread
// only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/component.h"
#include "platform/texture.h"
#include "platform/ui_color.h"

namespace Platform {

class Camera;

class RenderTexture final : public EngineObject {
 public:
  RenderTexture(int width, int height, int depthBits);
  int width() const { return _width; }
  int height() const { return _height; }
  int depth() const { return _depth; }
  // Rows from the bottom, 4 bytes (r, g, b, a) per pixel.
  std::span<const std::uint8_t> Pixels() const { return _pixels; }
  void Fill(const Color& color);  // channels clamped to 0..1, rounded to 8 bits

  // The target renders and read-backs use; null: the screen.
  static RenderTexture* active();
  static void SetActive(RenderTexture* target);
  // A pooled target of the size (the stand-in makes a fresh one); release it when done.
  static RenderTexture* GetTemporary(int width, int height, int depthBits);
  static void ReleaseTemporary(RenderTexture* target);
  static std::size_t TemporaryCount();
  // Read-backs since the last reset, and every state above back to its default.
  static int ReadBackCount();
  static void ResetForTests();

 private:
  int _width;
  int _height;
  int _depth;
  std::vector<std::uint8_t> _pixels;
};

// Copies the rectangle of the active target into an RGBA32 texture at (destX, destY), as the engine's
// read-back does. Throws std::invalid_argument without an active target, for another format, or when a
// rectangle leaves the target or the texture.
void ReadPixels(Texture2D& into, RectInt source, int destX, int destY);

// [SECTION] Temporary renders (the scope overlay's event camera): the camera renders once into a
// temporary target of the size with the culling mask, then its target and mask are put back and the
// target released. Each one is recorded: the count and the last size and mask.
struct TemporaryRender {
  int width = 0;
  int height = 0;
  std::int32_t cullingMask = 0;
};
void RenderIntoTemporary(Camera& camera, int width, int height, std::int32_t cullingMask);
int TemporaryRenderCount();
TemporaryRender LastTemporaryRender();

}  // namespace Platform
