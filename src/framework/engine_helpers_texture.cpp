// Compressed-texture helpers; see engine_helpers_texture.h. Main thread only.
#include "framework/engine_helpers_texture.h"

#include <algorithm>

#include "framework/logger.h"
#include "framework/string_format.h"

namespace Lumora::Utils::Engine {

using Logger::Debug;
using Platform::RectInt;
using Platform::TextureFormat;

// Compressed textures are copied here as whole blocks, never as pixels. The texture overload turns
// pixel rectangles into block rectangles, then walks the mip levels and hands each one to the
// block overload, which checks both arrays before it writes. All levels lie one after another in a
// single array, so two running offsets lead from level to level. A refusal is logged and ends the
// copy with false.
int Texture2DExtensions::GetBlockSize(const Platform::Texture2D& texture) {
  switch (texture.format()) {
    case TextureFormat::ETC2_RGB:
    case TextureFormat::ETC2_RGBA8:
    case TextureFormat::ASTC_4x4:
      return 4;
    case TextureFormat::ASTC_8x8:
      return 8;
    default:
      return 0;
  }
}

RectInt Texture2DExtensions::DivRect(const RectInt& rect, int divisor) {
  RectInt result;
  if (divisor != 0)
    result = {rect.x / divisor, rect.y / divisor, rect.width / divisor, rect.height / divisor};
  // The minimum of 1 also applies to the zeroed result of a zero divisor, and it keeps the small
  // mip levels at one whole block.
  result.width = std::max(1, result.width);
  result.height = std::max(1, result.height);
  return result;
}

bool Texture2DExtensions::CopyTo(const Platform::Texture2D& source, std::span<AstcBlock> dst, RectInt srcRect,
                                 RectInt dstRect) {
  if (!source.isReadable()) {
    Debug::LogError("Source is not readable");
    return false;
  }
  const int blockSize = GetBlockSize(source);
  if (blockSize == 0) {
    Debug::LogError(
        StringFormat("Source format \"{0}\" is not supported", Platform::ToString(source.format())));
    return false;
  }
  RectInt src = DivRect(srcRect, blockSize);
  RectInt dstBlocks = DivRect(dstRect, blockSize);
  const std::span<const AstcBlock> data = source.GetRawTextureData<AstcBlock>();
  int srcOffset = 0;
  int dstOffset = 0;
  if (!CopyTo(data, dst, src, dstBlocks, srcOffset, dstOffset)) return false;
  for (int level = 1; level < source.mipmapCount(); ++level) {
    // The offsets must move before the rectangles are halved, since they skip the level just
    // copied. An 8 by 8 source in a 32 by 32 atlas moves them by 64 and 1024.
    srcOffset += src.width * src.height;
    dstOffset += dstBlocks.width * dstBlocks.height;
    src = DivRect(src, 2);
    dstBlocks = DivRect(dstBlocks, 2);
    // A refusal at a later level leaves the levels before it already written in dst.
    if (!CopyTo(data, dst, src, dstBlocks, srcOffset, dstOffset)) return false;
  }
  return true;
}

bool Texture2DExtensions::CopyTo(std::span<const AstcBlock> src, std::span<AstcBlock> dst,
                                 const RectInt& srcRect, const RectInt& dstRect, int srcOffset,
                                 int dstOffset) {
  if (srcRect.width <= 0 || srcRect.height <= 0) {
    Debug::LogError("Incorrect src rect");
    return false;
  }
  if (dstRect.width <= 0 || dstRect.height <= 0) {
    Debug::LogError("Incorrect dst rect");
    return false;
  }
  // The products are computed in 64 bits so that large rectangles do not overflow int before the
  // range checks.
  const long long w = srcRect.width;
  const long long h = srcRect.height;
  const long long firstDst =
      static_cast<long long>(dstOffset) + dstRect.x + static_cast<long long>(dstRect.width) * dstRect.y;
  // Both sizes are positive here, so the first and last targets bound all the others and checking
  // these two is enough. A 2 by 2 copy at (7, 7) in an 8-wide level spans 63 to 72.
  const long long lastDst = static_cast<long long>(dstOffset) + dstRect.x + (w - 1) +
                            static_cast<long long>(dstRect.width) * (dstRect.y + h - 1);
  if (firstDst < 0 || lastDst >= static_cast<long long>(dst.size())) {
    Debug::LogError("Can not place src into dst. Not enought dst size");
    return false;
  }
  // The source must hold the whole level too: a format with smaller blocks or a short buffer is refused
  // instead of being read past its end.
  if (srcOffset < 0 || static_cast<long long>(srcOffset) + w * h > static_cast<long long>(src.size())) {
    Debug::LogError("Can not read src. Not enought src size");
    return false;
  }
  for (long long i = 0; i < w * h; ++i) {
    // The remainder gives the column and the quotient the row: with w = 2, block 3 goes to column
    // 1 of row 1.
    const long long target = dstOffset + dstRect.x + (i % w) + dstRect.width * (dstRect.y + i / w);
    dst[static_cast<std::size_t>(target)] = src[static_cast<std::size_t>(srcOffset + i)];
  }
  return true;
}

}  // namespace Lumora::Utils::Engine
