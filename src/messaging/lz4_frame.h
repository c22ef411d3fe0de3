// LZ4 framing of one buffer: a 16-bit little-endian count of the uncompressed bytes, then one standard
// LZ4 block. Used for the profile cache file; stateless, any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Lumora::Compression {

class LZ4 {
 public:
  // The 16-bit length limits a frame to this many uncompressed bytes.
  static constexpr std::int32_t MaxInputLength = 65535;
  static constexpr std::int32_t FrameHeaderSize = 2;

  // The frame is written byte by byte, so it does not depend on this.
  static const bool isle;

  // Compresses input[inputOffset, +inputLength) into a frame at output[outputOffset]; level is clamped
  // to 1..9 (1 the fast encoder, 2..9 the high-compression one). Returns the frame size (block + 2), or
  // -1 when compression fails (output untouched). Throws Lumora::ArgumentOutOfRangeException for an
  // input over 65535 bytes (it has no frame), the Validate errors for bad ranges, and
  // Lumora::ArgumentException when the output range is too short for the frame (nothing written).
  static std::int32_t compressBufferCustom(const std::uint8_t* input, std::size_t inputSize,
                                           std::int32_t inputOffset, std::int32_t inputLength,
                                           std::uint8_t* output, std::size_t outputSize,
                                           std::int32_t outputOffset, std::int32_t level);

  // Decodes the frame at input[inputOffset] (the block may be followed by other bytes) into
  // output[outputOffset]; returns the uncompressed length n, or -1 when the frame is truncated or the
  // block corrupt (the output range may then hold partial data). Reads never pass the input's end and
  // writes never pass n bytes. Throws the Validate errors for bad ranges, including an output range
  // shorter than n.
  static std::int32_t decompressBufferCustom(const std::uint8_t* input, std::size_t inputSize,
                                             std::int32_t inputOffset, std::uint8_t* output,
                                             std::size_t outputSize, std::int32_t outputOffset);

  // A null buffer: Lumora::ArgumentNullException ("buffer"); a negative offset or length, or a range
  // past the end: Lumora::ArgumentException.
  static void Validate(const void* buffer, std::size_t bufferSize, std::int64_t offset, std::int64_t length);
};

}  // namespace Lumora::Compression
