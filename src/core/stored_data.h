// Wrapper of the data the client keeps on the device (the profile cache file): LZ4 frame, then a byte
// scramble keyed by a random value per call, so the file is small and not plain text. Main thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Korvane::Common::Core {

class Security {
 public:
  Security() = delete;

  // The 16-bit length of the frame limits the data to 65535 bytes.
  static constexpr std::size_t MaxDataLength = 65535;
  static constexpr std::size_t WorkBufferSize = 65536;
  static constexpr std::size_t ScrambleHeaderSize = 2;

  // Copied from the game loader's setting at start; the profile files are wrapped either way.
  static inline bool UseSecure = true;

  // Wrapped form: 2 scramble bytes, then the LZ4 frame, all scrambled; exactly 2 bytes longer than the
  // frame. Data of 65536 bytes or more, or whose frame would not fit the work buffer, throws
  // Lumora::ArgumentOutOfRangeException ("data").
  static std::vector<std::uint8_t> Secure(std::span<const std::uint8_t> data);
  // Undoes the scramble of data in place and returns the decompressed bytes. Damaged data (too short, a
  // frame that does not decode) throws Lumora::FormatException.
  static std::vector<std::uint8_t> Unsecure(std::span<std::uint8_t> data);
};

}  // namespace Korvane::Common::Core
