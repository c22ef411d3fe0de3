// Screenshot tools of the client: a transparent-background capture of one camera (rendered over black
// and over white, coverage worked out from the difference, saved as PNG), the scene component that saves
// such a picture of the main camera under "Screenshots/", and the inert lightmap marker that scenes may
// carry. Only tests and developers call Capture; the headless camera draws nothing, so its pictures are
// fully transparent. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/game_object.h"
#include "platform/texture.h"

namespace Platform {
class Camera;
}

namespace Korvane::Tools {

struct CaptureScreenshot {
  // Largest side, and largest picture: the three working images take 12 bytes a pixel, so 4096 × 4096
  // is 192 MiB already; a larger request is refused rather than risking the device's memory.
  static constexpr int MaxSide = 8192;
  static constexpr std::int64_t MaxPixels = 4096LL * 4096LL;

  // Renders the camera over black and over white into a temporary target of the size, combines the two
  // and writes the PNG to the path (atomically, replacing a file of that name). Lumora::ArgumentNullException
  // "screengrabfile_path" for an empty path and Lumora::ArgumentOutOfRangeException "width" / "height" for
  // sizes outside the limits, before anything is rendered; std::runtime_error when the file cannot be
  // written. The camera's clear mode, target and background colour and the active target are restored on
  // every path.
  static void CaptureTransparentScreenshot(Platform::Camera& camera, int width, int height,
                                           std::string_view screengrabfile_path);

  // The colour pass over two RGBA32 captures of one size: alpha = black.red − white.red + 1, colour = the
  // black capture ÷ alpha (black where alpha is 0), every channel clamped before the 8-bit conversion.
  // std::invalid_argument when the sizes or formats differ.
  static void CombineCaptures(const Platform::Texture2D& overBlack, const Platform::Texture2D& overWhite,
                              Platform::Texture2D& result);
};

class ScreenCapturer final : public Platform::MonoBehaviour {
 public:
  std::int32_t width = 2048;
  std::int32_t height = 1536;

  // Saves a picture of the main camera (the first active camera of the live scenes) as
  // <BaseFolder>/Screenshots/capture_<local time>.png. Lumora::InvalidOperationException without a camera;
  // a folder that cannot be made fails before anything is rendered.
  void Capture();

  // "capture_yyyy-MM-dd_HH-mm-ss-fff.png" for a moment in the device's local time zone.
  static std::string CaptureFileName(std::int64_t unixMilliseconds);
  // Folder the "Screenshots" folder is made in; empty (the default) is the working directory.
  static std::filesystem::path& BaseFolder();

  static void Describe(Platform::ClassBuilder<ScreenCapturer>& c);
};

// Marks scenes for an editing-time lightmap tool; nothing happens in the running program.
class LightmapReindexer final : public Platform::MonoBehaviour {
 public:
  bool HaveRun = false;
  void ReindexLighmappedObjects() {}

  static void Describe(Platform::ClassBuilder<LightmapReindexer>& c);
};

}  // namespace Korvane::Tools
