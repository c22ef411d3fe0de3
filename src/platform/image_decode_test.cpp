// Tests of image decoding: a PNG round trip, size limits checked before decoding, and broken bytes.
#include "platform/image_decode.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <vector>

namespace Platform {
namespace {

std::string MakePng(int width, int height) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i);
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

TEST(ImageDecode, PngRoundTripWithRowsBottomUp) {
  std::string error;
  auto texture = DecodeImage(MakePng(2, 2), {}, &error);
  ASSERT_NE(texture, nullptr) << error;
  EXPECT_EQ(texture->width(), 2);
  EXPECT_EQ(texture->format(), TextureFormat::RGBA32);
  auto pixels = texture->GetPixelData<std::uint8_t>(0);
  EXPECT_EQ(pixels[0], 8);  // the first stored row is the image's last row
}

TEST(ImageDecode, RefusesWhatItShouldNotDecode) {
  struct Case {
    std::string bytes;
    const char* reason;
  };
  std::string truncated = MakePng(4, 4);
  truncated.resize(truncated.size() / 2);
  const Case cases[] = {
      {MakePng(5000, 1), "too large"},
      {truncated, "broken PNG"},
      {std::string("\xFF\xD8\xFF\x00garbage", 11), "broken JPEG"},
      {"hello", "not a PNG or JPEG"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(DecodeImage(c.bytes, {}, &error), nullptr) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace Platform
