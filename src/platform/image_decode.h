// Decodes PNG and JPEG bytes (downloaded images) into an RGBA32 texture. Outside data: every failure is
// a result, never a crash; the size is checked before any pixel memory is allocated. Any thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/texture.h"

namespace Platform {

struct ImageDecodeLimits {
  int MaxWidth = 4096;  // pixels; larger images are refused before decoding
  int MaxHeight = 4096;
};

// nullptr and a reason in *error for bytes that are no PNG or JPEG, broken, or too large.
std::unique_ptr<Texture2D> DecodeImage(std::string_view bytes, const ImageDecodeLimits& limits,
                                       std::string* error);

}  // namespace Platform
