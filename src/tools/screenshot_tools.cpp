// Screenshot tools; see screenshot_tools.h. Main thread only.
#include "tools/screenshot_tools.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <stdexcept>
#include <system_error>

#include "framework/errors.h"
#include "platform/clock.h"
#include "platform/file_replace.h"
#include "platform/image_encode.h"
#include "platform/render_texture.h"
#include "platform/scene.h"
#include "platform/ui_widgets.h"

namespace Korvane::Tools {

namespace {

// Takes a picture with a transparent background by rendering one view over black and over white
// and working out coverage from the difference. Capture picks the camera, folder and file name,
// then passes them to CaptureTransparentScreenshot, which checks its arguments, redirects the
// camera under a CameraRestore guard, renders twice, combines, encodes and writes. The guard must
// exist before any camera setting changes, because it saves what it finds when it is built.
// Channels are clamped and rounded on the way to bytes, so 0.5 becomes 128.
std::uint8_t ToByte(float channel) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// Puts the camera and the active target back as they were, whatever ends the capture.
class CameraRestore {
 public:
  explicit CameraRestore(Platform::Camera& camera)
      : _camera(camera),
        _target(camera.targetTexture),
        _clearFlags(camera.clearFlags),
        _background(camera.backgroundColor),
        _active(Platform::RenderTexture::active()) {}
  ~CameraRestore() {
    // The camera's target and the active target are both switched away from the temporary before
    // it is released, so neither still refers to it afterwards.
    _camera.clearFlags = _clearFlags;
    _camera.targetTexture = _target;
    _camera.backgroundColor = _background;
    Platform::RenderTexture::SetActive(_active);
    if (_temporary != nullptr) Platform::RenderTexture::ReleaseTemporary(_temporary);
  }
  // A copy would restore the camera a second time and release the same temporary twice.
  CameraRestore(const CameraRestore&) = delete;
  CameraRestore& operator=(const CameraRestore&) = delete;
  // Filled in by the capture after construction. It stays null if obtaining the target throws, and
  // then there is nothing to release.
  Platform::RenderTexture* _temporary = nullptr;

 private:
  // Held by reference, so the camera must outlive the guard.
  Platform::Camera& _camera;
  Platform::RenderTexture* _target;
  Platform::CameraClearFlags _clearFlags;
  Platform::Color _background;
  Platform::RenderTexture* _active;
};

// ReadPixels is given no source, so the caller must first make one temporary both the camera's
// target and the active target. The clear mode must be SolidColor for the background to take
// effect.
void RenderInto(Platform::Camera& camera, const Platform::Color& background, Platform::Texture2D& image) {
  camera.backgroundColor = background;
  camera.Render();
  Platform::ReadPixels(image, {0, 0, image.width(), image.height()}, 0, 0);
}

// The first enabled camera wins, in the order of scenes, then roots, then children. Names are not
// looked at, so with several cameras the scene order decides.
Platform::Camera* MainCamera(const Platform::SceneManager& scenes) {
  for (const Platform::Scene* scene : scenes.LiveScenes()) {
    for (const Platform::GameObject* root : scene->GetRootGameObjects()) {
      for (Platform::Camera* camera : root->GetComponentsInChildren<Platform::Camera>())
        if (camera->IsActiveAndEnabled()) return camera;
    }
  }
  return nullptr;
}

}  // namespace

void CaptureScreenshot::CombineCaptures(const Platform::Texture2D& overBlack,
                                        const Platform::Texture2D& overWhite, Platform::Texture2D& result) {
  const auto sameShape = [&overBlack](const Platform::Texture2D& t) {
    return t.width() == overBlack.width() && t.height() == overBlack.height() &&
           t.format() == Platform::TextureFormat::RGBA32;
  };
  // sameShape compares sizes with overBlack but formats with RGBA32, so overBlack's own format
  // needs a separate check.
  if (overBlack.format() != Platform::TextureFormat::RGBA32 || !sameShape(overWhite) || !sameShape(result))
    throw std::invalid_argument("captures must be RGBA32 images of one size");
  const auto black = overBlack.GetPixelData<std::uint8_t>(0);
  const auto white = overWhite.GetPixelData<std::uint8_t>(0);
  auto out = result.GetPixelData<std::uint8_t>(0);
  const std::size_t pixels =
      static_cast<std::size_t>(overBlack.width()) * static_cast<std::size_t>(overBlack.height());
  for (std::size_t p = 0; p < pixels; ++p) {
    const std::size_t i = p * 4;
    // A pixel of colour c and coverage a gives a*c over black and a*c + (1 - a) over white, so
    // black minus white plus 1 is a. With red 51 and 179 this is 127/255, about 0.5. Only red is
    // used, as a plain background shifts all three channels alike.
    const float alpha = static_cast<float>(black[i]) / 255.0f - static_cast<float>(white[i]) / 255.0f + 1.0f;
    // The capture over black holds colour already multiplied by coverage, so dividing restores it:
    // 51/255 over 127/255 is about 0.4, stored as 102. Bare background, 0 over black and 255 over
    // white, gives an alpha of 0 and must skip the division.
    for (std::size_t c = 0; c < 3; ++c)
      out[i + c] = alpha != 0.0f ? ToByte(static_cast<float>(black[i + c]) / 255.0f / alpha) : 0;
    out[i + 3] = ToByte(alpha);
  }
}

void CaptureScreenshot::CaptureTransparentScreenshot(Platform::Camera& camera, int width, int height,
                                                     std::string_view screengrabfile_path) {
  if (screengrabfile_path.empty()) throw Lumora::ArgumentNullException("screengrabfile_path");
  if (width <= 0 || width > MaxSide) throw Lumora::ArgumentOutOfRangeException("width");
  // A picture with too many pixels is reported as a wrong height even if each side is within
  // MaxSide. 4097 x 4096 is refused, while 8192 x 2048 just fits.
  if (height <= 0 || height > MaxSide || static_cast<std::int64_t>(width) * height > MaxPixels)
    throw Lumora::ArgumentOutOfRangeException("height");

  CameraRestore restore(camera);
  Platform::Texture2D overBlack(width, height, Platform::TextureFormat::RGBA32, 1);
  Platform::Texture2D overWhite(width, height, Platform::TextureFormat::RGBA32, 1);
  Platform::Texture2D result(width, height, Platform::TextureFormat::RGBA32, 1);
  // Stored in the guard at once, so an exception in any later step still releases it.
  restore._temporary = Platform::RenderTexture::GetTemporary(width, height, 24);
  Platform::RenderTexture::SetActive(restore._temporary);
  camera.targetTexture = restore._temporary;
  // Both passes need one uniform background, since the coverage formula assumes that it is pure
  // black and then pure white.
  camera.clearFlags = Platform::CameraClearFlags::SolidColor;
  RenderInto(camera, Platform::Color::Black(), overBlack);
  RenderInto(camera, Platform::Color::White(), overWhite);
  CombineCaptures(overBlack, overWhite, result);

  std::string error;
  const auto png = Platform::EncodePng(width, height, result.GetPixelData<std::uint8_t>(0), &error);
  if (!png.has_value()) throw std::runtime_error("Screenshot cannot be encoded: " + error);
  // The guard is still in scope, so a failed write restores the camera just as a success does.
  if (!Platform::ReplaceFile(std::filesystem::path(screengrabfile_path), *png, &error))
    throw std::runtime_error("Screenshot cannot be written: " + error);
}

std::string ScreenCapturer::CaptureFileName(std::int64_t unixMilliseconds) {
  const std::time_t seconds = static_cast<std::time_t>(unixMilliseconds / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm_year counts from 1900 and tm_mon from 0. The milliseconds come from the input because
  // std::tm has none: 1709640429042 ends in "042".
  return fmt::format("capture_{:04}-{:02}-{:02}_{:02}-{:02}-{:02}-{:03}.png", local.tm_year + 1900,
                     local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                     unixMilliseconds % 1000);
}

// Returns a reference to one static path, so an assignment through it holds for the whole process
// until it is changed again.
std::filesystem::path& ScreenCapturer::BaseFolder() {
  static std::filesystem::path folder;
  return folder;
}

void ScreenCapturer::Capture() {
  // A capturer placed in a scene searches that scene's manager; one without an object or scene
  // falls back to the main manager.
  const Platform::SceneManager& scenes = gameObject() != nullptr && gameObject()->scene() != nullptr
                                             ? gameObject()->scene()->Manager()
                                             : Platform::SceneManager::Main();
  Platform::Camera* camera = MainCamera(scenes);
  // Checked before the folder is created, so a call without a camera leaves nothing on disk.
  if (camera == nullptr)
    throw Lumora::InvalidOperationException("[ScreenCapturer] - Capture: no main camera");
  const std::filesystem::path folder = BaseFolder() / "Screenshots";
  std::error_code ec;
  // A folder that already exists is no error here, so repeated captures pass.
  std::filesystem::create_directories(folder, ec);
  if (ec) throw std::runtime_error("Screenshots folder cannot be made: " + ec.message());
  const std::string name = CaptureFileName(Platform::Clock::Default().UtcNowUnixMilliseconds());
  CaptureScreenshot::CaptureTransparentScreenshot(*camera, width, height, (folder / name).string());
}

void ScreenCapturer::Describe(Platform::ClassBuilder<ScreenCapturer>& c) {
  c.Name("Korvane.Tools.ScreenCapturer")
      .Field("width", &ScreenCapturer::width)
      .Field("height", &ScreenCapturer::height);
}

void LightmapReindexer::Describe(Platform::ClassBuilder<LightmapReindexer>& c) {
  c.Name("Korvane.Tools.LightmapReindexer").Field("HaveRun", &LightmapReindexer::HaveRun);
}

}  // namespace Korvane::Tools
