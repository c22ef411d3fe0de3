// Tests of image decoding: a PNG round trip, size limits checked before decoding, and broken bytes.
#include "platform/image_decode.h"

#include <gtest/gtest.h>

#include "platform/png_test_image.h"

#include <cstring>
#include <vector>

namespace Platform {
namespace {

using Platform::Testing::MakePng;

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
