// PNG (libpng's simplified API) and JPEG (libjpeg) decoding into RGBA32 textures; see image_decode.h.
#include "platform/image_decode.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace Platform {

namespace {

// Turns a block of PNG or JPEG bytes into an RGBA32 texture whose first row in memory is the
// picture's bottom row. DecodeImage picks the decoder from the leading bytes, and both decoders
// read only the header before checking the size against the limits here, so a huge declared size
// costs no pixel memory. PNG data is written straight into the texture, while JPEG data goes
// through a byte vector first. No state outlives a call.
bool Fits(long width, long height, const ImageDecodeLimits& limits) {
  return width > 0 && height > 0 && width <= limits.MaxWidth && height <= limits.MaxHeight;
}

std::unique_ptr<Texture2D> DecodePng(std::string_view bytes, const ImageDecodeLimits& limits,
                                     std::string* error) {
  png_image image;
  // The simplified libpng API expects a zeroed structure with its version set before the read
  // begins.
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    *error = std::string("broken PNG: ") + image.message;
    return nullptr;
  }
  if (!Fits(image.width, image.height, limits)) {
    // The begun read holds libpng state that finishing would normally release, so leaving early
    // has to free it.
    png_image_free(&image);
    *error = "PNG too large";
    return nullptr;
  }
  // Asking for RGBA makes libpng convert palette, grey or 16-bit sources, so a pixel takes 4 bytes
  // whatever the file holds.
  image.format = PNG_FORMAT_RGBA;
  auto texture = std::make_unique<Texture2D>(static_cast<int>(image.width), static_cast<int>(image.height),
                                             TextureFormat::RGBA32, 1);
  auto pixels = texture->GetPixelData<std::uint8_t>(0);
  // Rows bottom-up, as the engine stores textures: a negative stride.
  const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  // With a negative stride libpng still takes the start of the buffer and begins at its far end:
  // for a 2 × 2 image the stride is -8, the top row lands at byte 8 and the bottom row at byte 0.
  if (png_image_finish_read(&image, nullptr, pixels.data(), stride, nullptr) == 0) {
    *error = std::string("broken PNG: ") + image.message;
    png_image_free(&image);
    return nullptr;
  }
  return texture;
}

struct JpegError {
  // Must stay the first member: libjpeg hands back a pointer to this base, and JpegFail casts it
  // to the whole struct.
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default error exit, which would end the process. It must not return to
// libjpeg, so it formats the reason and jumps back to the setjmp in DecodeJpegInto.
void JpegFail(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, err->message);
  std::longjmp(err->jump, 1);
}

// Plain C state only between setjmp and longjmp: nothing here has a destructor to skip.
bool DecodeJpegInto(std::string_view bytes, const ImageDecodeLimits& limits, std::vector<std::uint8_t>& rgba,
                    int& width, int& height, char* message) {
  jpeg_decompress_struct info;
  JpegError err;
  // Fills the handler table with the defaults and so has to come before the two overrides below.
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = JpegFail;
  err.base.output_message = [](j_common_ptr) {};  // warnings are not printed; errors come back as results
  // Returns 0 when first called and 1 when JpegFail jumps here. It is set before the first
  // decompressor call, so an error in any of the calls below has a place to land.
  if (setjmp(err.jump) != 0) {
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (!Fits(info.image_width, info.image_height, limits)) {
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", "JPEG too large");
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Takes effect only between reading the header and starting the decompression. This colour space
  // comes from libjpeg-turbo, which fills the alpha byte JPEG lacks with 255.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  // Multiplied as size_t, so the product is not formed in int; at the default limits it is at most
  // 4096 × 4096 × 4 = 67108864 bytes.
  rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
  // Reading a scanline advances output_scanline, which ends the loop. With height 3, scanline 0
  // goes to row 2 and scanline 2 to row 0.
  while (info.output_scanline < info.output_height) {
    // bottom-up rows
    JSAMPROW row =
        rgba.data() + static_cast<std::size_t>(height - 1 - static_cast<int>(info.output_scanline)) *
                          static_cast<std::size_t>(width) * 4u;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

std::unique_ptr<Texture2D> DecodeImage(std::string_view bytes, const ImageDecodeLimits& limits,
                                       std::string* error) {
  std::string ignored;
  // Lets the code below and DecodePng write a reason without testing for null.
  if (error == nullptr) error = &ignored;
  static constexpr unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The length is tested first, so shorter input never reaches the comparison; input such as
  // "hello" matches neither signature and ends at the last error.
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), pngSignature, 8) == 0)
    return DecodePng(bytes, limits, error);
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF) {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    char message[JMSG_LENGTH_MAX] = {};
    if (!DecodeJpegInto(bytes, limits, rgba, width, height, message)) {
      *error = std::string("broken JPEG: ") + message;
      return nullptr;
    }
    auto texture = std::make_unique<Texture2D>(width, height, TextureFormat::RGBA32, 1);
    auto pixels = texture->GetPixelData<std::uint8_t>(0);
    std::memcpy(pixels.data(), rgba.data(), std::min(pixels.size(), rgba.size()));
    return texture;
  }
  *error = "not a PNG or JPEG image";
  return nullptr;
}

}  // namespace Platform
