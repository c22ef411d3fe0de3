// LZ4 framing over liblz4: fast or high-compression encoder by level, bounded safe decoder.
#include "messaging/lz4_frame.h"

#include <lz4.h>
#include <lz4hc.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "framework/errors.h"

namespace Lumora::Compression {

// Turns a byte range into a length-prefixed LZ4 block and back. Both directions pass their ranges
// through Validate before touching memory, so bad ranges throw, while a codec failure or a damaged
// frame returns -1. Compression goes through a per-thread scratch block and copies to the output
// once the size is known; decompression writes straight into the output.
const bool LZ4::isle = std::endian::native == std::endian::little;

void LZ4::Validate(const void* buffer, std::size_t bufferSize, std::int64_t offset, std::int64_t length) {
  if (buffer == nullptr) throw ArgumentNullException("buffer", "Malformed LZ4 buffer, cannot be null");
  // Offset and length are added as 64-bit values, after the sign tests, so the cast to unsigned
  // cannot turn a negative sum into a huge one.
  if (offset < 0 || length < 0 || static_cast<std::uint64_t>(offset + length) > bufferSize) {
    throw ArgumentException("invalid offset/length combination: " + std::to_string(offset) + "/" +
                            std::to_string(length) + ", malformed LZ4 buffer");
  }
}

std::int32_t LZ4::compressBufferCustom(const std::uint8_t* input, std::size_t inputSize,
                                       std::int32_t inputOffset, std::int32_t inputLength,
                                       std::uint8_t* output, std::size_t outputSize,
                                       std::int32_t outputOffset, std::int32_t level) {
  // refused: a longer input would be stored with a wrapped length and decode to the wrong size
  if (inputLength > MaxInputLength) {
    throw ArgumentOutOfRangeException(
        "inputLength", "LZ4 frame input of " + std::to_string(inputLength) + " bytes exceeds 65535");
  }
  // A negative inputLength passes the upper limit above and is refused here, before it reaches
  // LZ4_compressBound.
  Validate(input, inputSize, inputOffset, inputLength);
  // The length passed is what remains after the header, so it turns negative, and throws, when
  // fewer than two bytes are left at outputOffset.
  Validate(output, outputSize, outputOffset,
           static_cast<std::int64_t>(outputSize) - outputOffset - FrameHeaderSize);
  level = std::clamp(level, 1, 9);

  // Scratch reused per thread: a save compresses without allocating (resize never shrinks capacity).
  thread_local std::vector<char> block;
  // Sized for the worst case, so incompressible input, which grows slightly, still fits.
  block.resize(static_cast<std::size_t>(LZ4_compressBound(inputLength)));
  const char* src = reinterpret_cast<const char*>(input + inputOffset);
  const int capacity = static_cast<int>(block.size());
  const int compressed = level == 1 ? LZ4_compress_default(src, block.data(), inputLength, capacity)
                                    : LZ4_compress_HC(src, block.data(), inputLength, capacity, level);
  if (compressed <= 0) return -1;

  // This unsigned subtraction cannot wrap, because Validate has shown that offset plus header lies
  // within the output.
  const std::size_t room = outputSize - static_cast<std::size_t>(outputOffset) - FrameHeaderSize;
  if (static_cast<std::size_t>(compressed) > room) {
    throw ArgumentException("LZ4 output buffer too short: frame needs " + std::to_string(compressed + 2) +
                            " bytes, " + std::to_string(room + 2) + " available");
  }
  // Low byte first: a length of 300 (0x012C) is stored as 2C 01.
  output[outputOffset] = static_cast<std::uint8_t>(inputLength & 0xFF);
  output[outputOffset + 1] = static_cast<std::uint8_t>((inputLength >> 8) & 0xFF);
  std::memcpy(output + outputOffset + FrameHeaderSize, block.data(), static_cast<std::size_t>(compressed));
  return compressed + FrameHeaderSize;
}

std::int32_t LZ4::decompressBufferCustom(const std::uint8_t* input, std::size_t inputSize,
                                         std::int32_t inputOffset, std::uint8_t* output,
                                         std::size_t outputSize, std::int32_t outputOffset) {
  // An offset past the end makes the computed length negative, so Validate throws before the
  // subtraction below could wrap.
  Validate(input, inputSize, inputOffset, static_cast<std::int64_t>(inputSize) - inputOffset);
  const std::size_t available = inputSize - static_cast<std::size_t>(inputOffset);
  if (available < FrameHeaderSize) return -1;  // truncated: not even the length is there
  // Two bytes give at most 65535, so n is never negative.
  const std::int32_t n = input[inputOffset] | (input[inputOffset + 1] << 8);
  // Checks room for the full n bytes up front, as the decoder writes directly into the caller's
  // buffer.
  Validate(output, outputSize, outputOffset, n);
  // An empty frame is complete after its header; the block is not examined.
  if (n == 0) return 0;

  // The block's compressed size is not stored: decode at most n bytes from what the input holds.
  const int produced = LZ4_decompress_safe_partial(
      reinterpret_cast<const char*>(input + inputOffset + FrameHeaderSize),
      reinterpret_cast<char*>(output + outputOffset),
      static_cast<int>(std::min<std::size_t>(available - FrameHeaderSize, 0x7FFFFFFF)), n, n);
  // A negative result means a corrupt block and a smaller count means the input ran out early;
  // both become -1.
  return produced == n ? n : -1;
}

}  // namespace Lumora::Compression
