// Texture record of the engine stand-in: size, format, readability and the raw data of every mip level.
// Block-compressed formats keep 16-byte blocks; nothing is decoded. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/component.h"

namespace Platform {

enum class TextureFormat : std::int32_t {
  RGBA32 = 4,
  ETC2_RGB = 45,
  ETC2_RGBA1 = 46,
  ETC2_RGBA8 = 47,
  ASTC_4x4 = 48,
  ASTC_5x5 = 49,
  ASTC_6x6 = 50,
  ASTC_8x8 = 51,
};

const char* ToString(TextureFormat format);

// Integer rectangle (pixels or blocks).
struct RectInt {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const RectInt&, const RectInt&) = default;
};

class Texture2D final : public EngineObject {
 public:
  // Allocates zeroed data for mipCount levels (each half the previous size, at least 1 pixel).
  Texture2D(int width, int height, TextureFormat format, int mipCount, bool isReadable = true);

  std::string name;
  int width() const { return _width; }
  int height() const { return _height; }
  TextureFormat format() const { return _format; }
  int mipmapCount() const { return static_cast<int>(_mips.size()); }
  bool isReadable() const { return _readable; }
  void SetReadable(bool value) { _readable = value; }

  // Raw bytes of a level as elements of T (sizeof(T) must divide the level's size).
  template <class T>
  std::span<T> GetPixelData(int mipLevel) {
    const auto [offset, size] = Level(mipLevel);
    return {reinterpret_cast<T*>(_data.data() + offset), size / sizeof(T)};
  }
  template <class T>
  std::span<const T> GetPixelData(int mipLevel) const {
    const auto [offset, size] = Level(mipLevel);
    return {reinterpret_cast<const T*>(_data.data() + offset), size / sizeof(T)};
  }
  // Every level, largest first, back to back.
  template <class T>
  std::span<const T> GetRawTextureData() const {
    return {reinterpret_cast<const T*>(_data.data()), _data.size() / sizeof(T)};
  }
  template <class T>
  std::span<T> GetRawTextureData() {
    return {reinterpret_cast<T*>(_data.data()), _data.size() / sizeof(T)};
  }

  // [SECTION] Upload
  // Replaces every level's bytes; the data must be exactly as long as the texture's (std::invalid_argument).
  void LoadRawTextureData(std::span<const std::uint8_t> data);
  // Uploads the data (nothing is drawn: counted); makeNoLongerReadable drops readability for good.
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
  int ApplyCount() const { return _applyCount; }
  bool LastApplyUpdatedMipmaps() const { return _lastApplyMipmaps; }

  // Pixels per block edge of compressed formats (4 for ETC2, 4 to 8 for ASTC), 1 for plain formats.
  static int FormatBlockEdge(TextureFormat format);

 private:
  std::pair<std::size_t, std::size_t> Level(int mipLevel) const {
    if (mipLevel < 0 || mipLevel >= mipmapCount()) throw std::out_of_range("mip level out of range");
    return _mips[static_cast<std::size_t>(mipLevel)];
  }

  int _width;
  int _height;
  TextureFormat _format;
  bool _readable;
  int _applyCount = 0;
  bool _lastApplyMipmaps = false;
  std::vector<std::uint8_t> _data;  // operator new aligns it for the 8- and 16-byte block views
  std::vector<std::pair<std::size_t, std::size_t>> _mips;  // (byte offset, byte size) per level
};

}  // namespace Platform
