// Texture record; see texture.h. Main thread only.
#include "platform/texture.h"

#include <algorithm>

namespace Platform {

// Keeps the bytes of all mip levels in one contiguous buffer, with an offset and a size recorded
// for each level. The constructor fixes this layout from the format's block edge and bytes per
// block, and later calls never change the buffer's length. Loading overwrites the whole buffer at
// once, and Apply only records that an upload was asked for and may end readability.
const char* ToString(TextureFormat format) {
  switch (format) {
    case TextureFormat::RGBA32:
      return "RGBA32";
    case TextureFormat::ETC2_RGB:
      return "ETC2_RGB";
    case TextureFormat::ETC2_RGBA1:
      return "ETC2_RGBA1";
    case TextureFormat::ETC2_RGBA8:
      return "ETC2_RGBA8";
    case TextureFormat::ASTC_4x4:
      return "ASTC_4x4";
    case TextureFormat::ASTC_5x5:
      return "ASTC_5x5";
    case TextureFormat::ASTC_6x6:
      return "ASTC_6x6";
    case TextureFormat::ASTC_8x8:
      return "ASTC_8x8";
  }
  // Reached only by a value that is not a listed enumerator, such as one cast from an integer.
  return "Unknown";
}

int Texture2D::FormatBlockEdge(TextureFormat format) {
  switch (format) {
    case TextureFormat::ETC2_RGB:
    case TextureFormat::ETC2_RGBA1:
    case TextureFormat::ETC2_RGBA8:
    case TextureFormat::ASTC_4x4:
      return 4;
    case TextureFormat::ASTC_5x5:
      return 5;
    case TextureFormat::ASTC_6x6:
      return 6;
    case TextureFormat::ASTC_8x8:
      return 8;
    case TextureFormat::RGBA32:
      return 1;
  }
  return 1;
}

Texture2D::Texture2D(int width, int height, TextureFormat format, int mipCount, bool isReadable)
    : _width(width), _height(height), _format(format), _readable(isReadable) {
  // Checked before the layout is computed, so level sizes start from at least one pixel and there
  // is at least one level.
  if (width <= 0 || height <= 0 || mipCount <= 0)
    throw std::invalid_argument("texture size and mip count must be positive");
  const int edge = FormatBlockEdge(format);
  // ETC2 RGB and RGBA1 blocks are 8 bytes; ETC2 RGBA8 and ASTC blocks 16; RGBA32 pixels 4.
  const std::size_t unitBytes = format == TextureFormat::RGBA32 ? 4
                                : (format == TextureFormat::ETC2_RGB || format == TextureFormat::ETC2_RGBA1)
                                    ? 8
                                    : 16;
  int w = width;
  int h = height;
  for (int level = 0; level < mipCount; ++level) {
    // Rounds up, because a partly covered block is stored whole. For ASTC_5x5 at 12 by 12 with 3
    // levels, the block counts are 9, 4 and 1, so the sizes are 144, 64 and 16 bytes, 224 in
    // total.
    const std::size_t blocksX = static_cast<std::size_t>((w + edge - 1) / edge);
    const std::size_t blocksY = static_cast<std::size_t>((h + edge - 1) / edge);
    const std::size_t bytes = blocksX * blocksY * unitBytes;
    // Must run before the resize, while the buffer's current length is still this level's offset.
    // Offsets stay valid when the buffer reallocates; pointers would not.
    _mips.emplace_back(_data.size(), bytes);
    _data.resize(_data.size() + bytes, std::uint8_t{0});
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
  }
}

void Texture2D::LoadRawTextureData(std::span<const std::uint8_t> data) {
  if (data.size() != _data.size())
    throw std::invalid_argument("LoadRawTextureData: data size does not match");
  // Copies in place without reallocating, so spans handed out earlier still point at the data.
  std::copy(data.begin(), data.end(), _data.begin());
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
  ++_applyCount;
  _lastApplyMipmaps = updateMipmaps;
  // False leaves readability as it was; it does not restore it.
  if (makeNoLongerReadable) _readable = false;
}

}  // namespace Platform
