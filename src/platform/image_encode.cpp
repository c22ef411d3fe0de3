// PNG encoding through libpng's simplified API; see image_encode.h. Any thread.
#include "platform/image_encode.h"

#include <png.h>

#include <cstring>

namespace Platform {

// Encodes bottom-up RGBA pixels as a PNG held in a string, asking libpng twice: once for the size,
// once for the bytes. The pixel count is checked first because libpng gets only a pointer and
// would read past a shorter buffer. A 2 × 2 image needs exactly 16 bytes.
std::optional<std::string> EncodePng(int width, int height, std::span<const std::uint8_t> bottomUpRgba,
                                     std::string* error) {
  const auto fail = [error](std::string reason) -> std::optional<std::string> {
    if (error != nullptr) *error = std::move(reason);
    return std::nullopt;
  };
  if (width <= 0 || height <= 0 ||
      bottomUpRgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return fail("pixels do not match the image size");
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // Negative stride: the buffer's first row is the image's bottom row.
  const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  png_alloc_size_t size = 0;
  // With no output buffer, libpng writes nothing and only stores the needed size in `size`.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, bottomUpRgba.data(), stride, nullptr) == 0) {
    std::string reason = image.message;
    png_image_free(&image);
    return fail("PNG encoding failed: " + reason);
  }
  std::string bytes(size, '\0');
  // On entry `size` is the room in the buffer, on return the bytes written, which is why the
  // string is cut to it afterwards.
  if (png_image_write_to_memory(&image, bytes.data(), &size, 0, bottomUpRgba.data(), stride, nullptr) == 0) {
    std::string reason = image.message;
    png_image_free(&image);
    return fail("PNG encoding failed: " + reason);
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace Platform
