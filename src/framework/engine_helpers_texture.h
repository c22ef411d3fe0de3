// Compressed-texture helpers: block sizes of the supported formats and the copy of a texture's blocks,
// every mip level, into a larger texture's block array (a weapon's combined texture). Main thread only.
#pragma once

#include <cstdint>
#include <span>

#include "platform/texture.h"

namespace Lumora::Utils::Engine {

struct Texture2DExtensions {
  // One 16-byte ASTC block, little-endian: bytes 0-7 in Val1, 8-15 in Val2.
  struct AstcBlock {
    std::uint64_t Val1 = 0;
    std::uint64_t Val2 = 0;
    friend bool operator==(const AstcBlock&, const AstcBlock&) = default;
  };
  static_assert(sizeof(AstcBlock) == 16);

  // Void-extent blocks of one solid colour.
  static constexpr AstcBlock Black{0xFFFFFFFFFFFFFDFCull, 0xFFFF000000000000ull};  // Val1 = -516
  static constexpr AstcBlock White{0xFFFFFFFFFFFFFDFCull, 0xFFFFFFFFFFFFFFFFull};

  // Block edge in pixels: 4 for ETC2 RGB, ETC2 RGBA8 and ASTC 4x4, 8 for ASTC 8x8, 0 (unsupported) else.
  static int GetBlockSize(const Platform::Texture2D& texture);
  // Each value divided with truncation (0 for divisor 0), then width and height at least 1.
  static Platform::RectInt DivRect(const Platform::RectInt& rect, int divisor);

  // Copies every mip level of a readable source into dst, a block array of a larger texture. srcRect gives
  // the source size in pixels, dstRect the placement and the destination size in pixels.
  static bool CopyTo(const Platform::Texture2D& source, std::span<AstcBlock> dst, Platform::RectInt srcRect,
                     Platform::RectInt dstRect);
  // The block copy of one level; rectangles in blocks. Logs and returns false on a bad rectangle or when a
  // block would fall outside either array.
  static bool CopyTo(std::span<const AstcBlock> src, std::span<AstcBlock> dst,
                     const Platform::RectInt& srcRect, const Platform::RectInt& dstRect, int srcOffset,
                     int dstOffset);
};

}  // namespace Lumora::Utils::Engine
