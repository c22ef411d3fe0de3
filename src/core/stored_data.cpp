// Wrapper of the data the client keeps on the device: LZ4 frame plus a keyed byte scramble. Main thread.
#include "core/stored_data.h"

#include <random>
#include <string>

#include "framework/errors.h"
#include "messaging/lz4_frame.h"
#include "platform/run_seed.h"

namespace Korvane::Common::Core {

namespace {

using Lumora::Compression::LZ4;

constexpr std::int32_t CompressionLevel = 1;  // profile files are small; the fast encoder is enough
constexpr std::uint32_t ScrambleConstant = 0x4B6F7276u;
constexpr std::uint8_t HeaderMask0 = 0x5A;
constexpr std::uint8_t HeaderMask1 = 0xC3;

std::mt19937& Random() {
  static std::mt19937 random{static_cast<std::uint32_t>(Platform::RunSeed::For("Security.Secure"))};
  return random;
}

// The scramble: the 2 header bytes hold the per-call value r (masked); every later byte is XORed with a
// xorshift32 stream seeded from r. Applying it twice with the same r restores the bytes.
void XorStream(std::span<std::uint8_t> bytes, std::uint16_t r) {
  std::uint32_t state = (static_cast<std::uint32_t>(r) * 0x9E3779B1u) ^ ScrambleConstant;
  if (state == 0) state = ScrambleConstant;
  for (std::uint8_t& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte ^= static_cast<std::uint8_t>(state >> 24);
  }
}

}  // namespace

std::vector<std::uint8_t> Security::Secure(std::span<const std::uint8_t> data) {
  if (data.size() > MaxDataLength) {
    throw Lumora::ArgumentOutOfRangeException(
        "data", "Data of " + std::to_string(data.size()) + " bytes is too large to secure (at most 65535)");
  }
  // Scratch reused per thread (not cleared: the frame overwrites what it uses); the result is one
  // exact-size copy.
  thread_local std::vector<std::uint8_t> work(WorkBufferSize);
  static const std::uint8_t empty = 0;
  const std::uint8_t* input = data.empty() ? &empty : data.data();
  std::int32_t frameSize = -1;
  try {
    frameSize = LZ4::compressBufferCustom(input, data.size(), 0, static_cast<std::int32_t>(data.size()),
                                          work.data(), work.size(),
                                          static_cast<std::int32_t>(ScrambleHeaderSize), CompressionLevel);
  } catch (const Lumora::ArgumentException&) {
    // Incompressible data close to the limit: its frame would not fit the work buffer.
    throw Lumora::ArgumentOutOfRangeException(
        "data", "Data of " + std::to_string(data.size()) + " bytes does not fit the secured form");
  }
  if (frameSize < 0) throw Lumora::InvalidOperationException("LZ4 compression of the data failed");

  const auto r = static_cast<std::uint16_t>(Random()() & 0xFFFFu);
  std::vector<std::uint8_t> buffer(
      work.begin(), work.begin() + static_cast<std::ptrdiff_t>(frameSize + ScrambleHeaderSize));
  buffer[0] = static_cast<std::uint8_t>((r & 0xFF) ^ HeaderMask0);
  buffer[1] = static_cast<std::uint8_t>((r >> 8) ^ HeaderMask1);
  XorStream(std::span(buffer).subspan(ScrambleHeaderSize), r);
  return buffer;
}

std::vector<std::uint8_t> Security::Unsecure(std::span<std::uint8_t> data) {
  // 2 scramble bytes and at least the frame's 2 length bytes.
  if (data.size() < ScrambleHeaderSize + LZ4::FrameHeaderSize) {
    throw Lumora::FormatException("Secured data is damaged: " + std::to_string(data.size()) + " bytes");
  }
  const auto r = static_cast<std::uint16_t>((data[0] ^ HeaderMask0) | ((data[1] ^ HeaderMask1) << 8));
  data[0] = static_cast<std::uint8_t>(r & 0xFF);
  data[1] = static_cast<std::uint8_t>(r >> 8);
  XorStream(data.subspan(ScrambleHeaderSize), r);

  thread_local std::vector<std::uint8_t> work(WorkBufferSize);  // scratch, as in Secure
  std::int32_t length = -1;
  try {
    length = LZ4::decompressBufferCustom(
        data.data(), data.size(), static_cast<std::int32_t>(ScrambleHeaderSize), work.data(), work.size(), 0);
  } catch (const Lumora::ArgumentException& e) {
    throw Lumora::FormatException(std::string("Secured data is damaged: ") + e.what());
  }
  if (length < 0) throw Lumora::FormatException("Secured data is damaged: the LZ4 frame does not decode");
  return std::vector<std::uint8_t>(work.begin(), work.begin() + length);
}

}  // namespace Korvane::Common::Core
