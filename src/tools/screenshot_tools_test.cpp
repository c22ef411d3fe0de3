// Tests of the screenshot tools: the colour pass, the capture's file, limits and restored camera, and the
// time-stamped name in local time.
#include "tools/screenshot_tools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/errors.h"
#include "platform/clock.h"
#include "platform/image_decode.h"
#include "platform/render_texture.h"
#include "platform/scene.h"
#include "platform/ui_widgets.h"
#include "tools/test_lab_classes.h"

namespace Korvane::Tools {
namespace {

using Platform::Texture2D;
using Platform::TextureFormat;

// Tests the colour pass on single pixels with known coverage, then whole captures through a real
// folder and the headless camera. The fixture gives each test an empty folder, its own scene
// manager and a fixed time zone, and puts the process-wide settings back afterwards. Render counts
// show how far a refused or failing capture got, and the camera fields show whether its state was
// restored. OnePixel sets alpha to 255, a value the colour pass does not read.
Texture2D OnePixel(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  Texture2D t(1, 1, TextureFormat::RGBA32, 1);
  auto p = t.GetPixelData<std::uint8_t>(0);
  p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
  return t;
}

// Does not clamp, so the table values must stay within 0 to 1.
std::uint8_t Byte(float v) {
  return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

TEST(CaptureScreenshotColourPass, CoverageAndColourFromTheTwoBackgrounds) {
  struct Case {
    const char* what;
    float overBlack[3];
    float overWhite[3];
    float colour[3];
    float alpha;
  };
  // Opaque pixels look the same over both backgrounds, which gives alpha 1. In the last row blue
  // is 0.9 / 0.5 = 1.8, which must end at 255.
  const Case cases[] = {
      {"background only", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0.0f},
      {"opaque", {0.8f, 0.2f, 0.4f}, {0.8f, 0.2f, 0.4f}, {0.8f, 0.2f, 0.4f}, 1.0f},
      // coverage 0.5 of grey 0.4: 0.2 over black, 0.7 over white
      {"half grey", {0.2f, 0.2f, 0.2f}, {0.7f, 0.7f, 0.7f}, {0.4f, 0.4f, 0.4f}, 0.5f},
      // blue over black beyond the coverage red decides: clamped, not wrapped
      {"clamped", {0.2f, 0.2f, 0.9f}, {0.7f, 0.7f, 1.0f}, {0.4f, 0.4f, 1.0f}, 0.5f},
  };
  for (const Case& c : cases) {
    const Texture2D black = OnePixel(Byte(c.overBlack[0]), Byte(c.overBlack[1]), Byte(c.overBlack[2]));
    const Texture2D white = OnePixel(Byte(c.overWhite[0]), Byte(c.overWhite[1]), Byte(c.overWhite[2]));
    Texture2D result(1, 1, TextureFormat::RGBA32, 1);
    CaptureScreenshot::CombineCaptures(black, white, result);
    const auto p = result.GetPixelData<std::uint8_t>(0);
    // One step of tolerance covers the 8-bit inputs: 0.7 is stored as 179, so the half-covered
    // rows give alpha 127 where Byte(0.5) is 128.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], Byte(c.colour[i]), 1) << c.what << " channel " << i;
    EXPECT_NEAR(p[3], Byte(c.alpha), 1) << c.what;
  }
  Texture2D small(1, 1, TextureFormat::RGBA32, 1), big(2, 1, TextureFormat::RGBA32, 1);
  // Only the second capture differs in size, so this reaches the shape check with a valid first
  // image and a valid result.
  EXPECT_THROW(CaptureScreenshot::CombineCaptures(small, big, small), std::invalid_argument);
}

class ScreenCapturerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestLabClasses(); }
  void SetUp() override {
    Platform::Clock::ResetDefault();
    Platform::RenderTexture::ResetForTests();
    // Each test has a folder under its own name, emptied first, so files left by an earlier run
    // cannot satisfy the existence check or upset the file count.
    _folder = std::filesystem::path(KORVANE_TEST_TMP) / "screenshots" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(_folder);
    std::filesystem::create_directories(_folder);
    ScreenCapturer::BaseFolder() = _folder;
    const char* tz = std::getenv("TZ");
    // Copied into a string before setenv, which may invalidate the pointer from getenv. The
    // optional keeps an unset variable apart from an empty one, so TearDown can restore either.
    _oldTz = tz != nullptr ? std::optional<std::string>(tz) : std::nullopt;
    // POSIX states the offset as what is added to local time to reach UTC, hence the minus sign
    // for a zone east of it.
    setenv("TZ", "XYZ-2", 1);  // two hours east of UTC
    // localtime_r need not read TZ again by itself, so the change has to be applied here.
    tzset();
  }
  void TearDown() override {
    // The base folder is static and would otherwise keep pointing into this test's folder.
    ScreenCapturer::BaseFolder().clear();
    if (_oldTz)
      setenv("TZ", _oldTz->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    Platform::RenderTexture::ResetForTests();
  }
  Platform::Camera* MakeCamera() {
    Platform::GameObject* object = Platform::GameObject::Create("Main Camera", &_scenes.ActiveScene());
    auto* camera = object->AddComponent<Platform::Camera>();
    // This colour and the Skybox mode differ from everything the capture sets, so a setting that
    // was not restored shows up in the comparisons.
    camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1.0f};
    camera->clearFlags = Platform::CameraClearFlags::Skybox;
    return camera;
  }
  ScreenCapturer* MakeCapturer(int width, int height) {
    auto* capturer =
        Platform::GameObject::Create("Capturer", &_scenes.ActiveScene())->AddComponent<ScreenCapturer>();
    capturer->width = width;
    capturer->height = height;
    return capturer;
  }

  // The capturers are created in this manager's scene, so Capture looks for cameras here and not
  // in the main manager.
  Platform::SceneManager _scenes;
  std::filesystem::path _folder;
  std::optional<std::string> _oldTz;
};

TEST_F(ScreenCapturerTest, CaptureWritesATransparentPngNamedInLocalTimeAndRestoresTheCamera) {
  Platform::Camera* camera = MakeCamera();
  Platform::RenderTexture screenTarget(4, 4, 24);
  // An active target other than null proves that the capture puts back the earlier one instead of
  // just clearing it.
  Platform::RenderTexture::SetActive(&screenTarget);
  // 2024-03-05 12:07:09.042 UTC is 14:07:09.042 two hours east.
  Platform::Clock::Default().SetUtcNowUnixMilliseconds(1709640429042);
  // Unequal sides, so a swap of width and height would be noticed in the decoded image.
  MakeCapturer(40, 30)->Capture();

  const auto file = _folder / "Screenshots" / "capture_2024-03-05_14-07-09-042.png";
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string error;
  const auto image = Platform::DecodeImage(bytes.str(), {}, &error);
  ASSERT_NE(image, nullptr) << error;
  EXPECT_EQ(image->width(), 40);
  EXPECT_EQ(image->height(), 30);
  const auto pixels = image->GetPixelData<std::uint8_t>(0);
  // Untouched background has alpha 0, and the colour pass then writes 0 for its colour as well, so
  // all four channels must be zero.
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t b) { return b == 0; }))
      << "the headless camera draws nothing: every pixel is (0, 0, 0, 0)";

  // One render and one read-back for each background.
  EXPECT_EQ(camera->RenderCount(), 2);
  EXPECT_EQ(Platform::RenderTexture::ReadBackCount(), 2);
  EXPECT_EQ(camera->clearFlags, Platform::CameraClearFlags::Skybox);
  EXPECT_EQ(camera->targetTexture, nullptr);
  EXPECT_EQ(camera->backgroundColor, (Platform::Color{0.1f, 0.2f, 0.3f, 1.0f})) << "not left white";
  EXPECT_EQ(Platform::RenderTexture::active(), &screenTarget);
  // Shows that the temporary target was released, not merely detached from the camera.
  EXPECT_EQ(Platform::RenderTexture::TemporaryCount(), 0u);

  MakeCapturer(8, 8)->Capture();  // the same millisecond: the second picture replaces the first
  std::string again;
  std::ifstream second(file, std::ios::binary);
  std::stringstream secondBytes;
  secondBytes << second.rdbuf();
  // A width of 8 instead of 40 proves that the file was replaced, and the count below that no
  // second one was left beside it.
  EXPECT_EQ(Platform::DecodeImage(secondBytes.str(), {}, &again)->width(), 8);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(_folder / "Screenshots"), {}), 1);
}

TEST_F(ScreenCapturerTest, RefusedRequestsRenderNothing) {
  Platform::Camera* camera = MakeCamera();
  // The sizes cover zero, negative, one side too long with few pixels in total, and finally both
  // sides within MaxSide but 4096 pixels over MaxPixels.
  const std::pair<int, int> sizes[] = {{0, 10}, {10, 0}, {-1, 10}, {8193, 1}, {1, 8193}, {4097, 4096}};
  for (const auto& [w, h] : sizes) {
    EXPECT_THROW(CaptureScreenshot::CaptureTransparentScreenshot(*camera, w, h, (_folder / "x.png").string()),
                 Lumora::ArgumentOutOfRangeException)
        << w << " x " << h;
  }
  // Written as try and catch because EXPECT_THROW would not give access to the parameter name.
  try {
    CaptureScreenshot::CaptureTransparentScreenshot(*camera, 4, 4, "");
    ADD_FAILURE() << "an empty path is refused";
  } catch (const Lumora::ArgumentNullException& error) {
    EXPECT_EQ(error.ParamName(), "screengrabfile_path");
  }
  // The base folder is a file: the Screenshots folder cannot be made.
  std::ofstream(_folder / "plain") << "x";
  ScreenCapturer::BaseFolder() = _folder / "plain";
  EXPECT_THROW(MakeCapturer(4, 4)->Capture(), std::runtime_error);
  // One count at the end covers every refusal above, including the folder that could not be made.
  EXPECT_EQ(camera->RenderCount(), 0);
}

TEST_F(ScreenCapturerTest, AFailedWriteStillRestoresTheCamera) {
  Platform::Camera* camera = MakeCamera();
  std::ofstream(_folder / "plain") << "x";
  // The parent of the target path is a plain file, so the failure comes only at the write, after
  // both renders. The count of 2 below confirms that the camera had really been changed by then.
  EXPECT_THROW(
      CaptureScreenshot::CaptureTransparentScreenshot(*camera, 4, 4, (_folder / "plain" / "x.png").string()),
      std::runtime_error);
  EXPECT_EQ(camera->RenderCount(), 2);
  EXPECT_EQ(camera->clearFlags, Platform::CameraClearFlags::Skybox);
  EXPECT_EQ(camera->targetTexture, nullptr);
  EXPECT_EQ(camera->backgroundColor, (Platform::Color{0.1f, 0.2f, 0.3f, 1.0f}));
  EXPECT_EQ(Platform::RenderTexture::TemporaryCount(), 0u);
}

TEST_F(ScreenCapturerTest, WithoutACameraNothingIsWritten) {
  EXPECT_THROW(MakeCapturer(4, 4)->Capture(), Lumora::InvalidOperationException);
  // The folder's absence shows that the camera is looked up before anything is created.
  EXPECT_FALSE(std::filesystem::exists(_folder / "Screenshots"));
}

}  // namespace
}  // namespace Korvane::Tools
