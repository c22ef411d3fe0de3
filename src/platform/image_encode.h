// PNG encoding of 8-bit RGBA pixels through libpng. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace Platform {

// The PNG bytes of a width × height image whose rows run from the bottom (texture order, as DecodeImage
// gives them), 4 bytes a pixel; nullopt and a reason in *error when the sizes do not match or libpng fails.
std::optional<std::string> EncodePng(int width, int height, std::span<const std::uint8_t> bottomUpRgba,
                                     std::string* error);

}  // namespace Platform
