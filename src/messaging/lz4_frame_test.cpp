// Tests of the LZ4 frame: layout, level clamping, range errors and corrupt or truncated input.
#include "messaging/lz4_frame.h"

#include <gtest/gtest.h>

#include <lz4.h>

#include <numeric>
#include <vector>

#include "framework/errors.h"

namespace Lumora::Compression {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Exercises a frame made of a two-byte little-endian count of the uncompressed bytes, followed by
// one LZ4 block. Compressible makes repeating input, Frame compresses it into a buffer trimmed to
// the result, and the tests decode that frame whole or damage it first. Unusable ranges are
// expected to throw, while damaged frames are expected to return -1.
Bytes Compressible(std::size_t size) {
  Bytes data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>((i * 7) % 13 + (i / 100) % 3);
  return data;
}

// Two bytes on top of LZ4's worst case leave room for the length, so the compressor cannot run
// short of output here. The check is an EXPECT because gtest's fatal ASSERT macros need a function
// that returns void.
Bytes Frame(const Bytes& input, int level) {
  Bytes out(LZ4_compressBound(static_cast<int>(input.size())) + 2);
  const int size =
      LZ4::compressBufferCustom(input.data(), input.size(), 0, static_cast<std::int32_t>(input.size()),
                                out.data(), out.size(), 0, level);
  EXPECT_GT(size, 2);
  out.resize(static_cast<std::size_t>(size));
  return out;
}

TEST(LZ4Frame, ZerosAtLevelZeroUseLevelOneAndRoundTrip) {
  const Bytes zeros(1000, 0);
  const Bytes frame = Frame(zeros, 0);
  // 1000 is 0x03E8, stored with the low byte first.
  EXPECT_EQ(frame[0], 0xE8);
  EXPECT_EQ(frame[1], 0x03);
  EXPECT_EQ(frame, Frame(zeros, 1));
  // The block is a standard one any LZ4 decoder reads.
  Bytes plain(1000, 0xCC);
  EXPECT_EQ(
      LZ4_decompress_safe(reinterpret_cast<const char*>(frame.data() + 2),
                          reinterpret_cast<char*>(plain.data()), static_cast<int>(frame.size() - 2), 1000),
      1000);
  // The 0xCC fill proves that the zeros compared below were written by the decoder.
  Bytes out(1000, 0xCC);
  EXPECT_EQ(LZ4::decompressBufferCustom(frame.data(), frame.size(), 0, out.data(), out.size(), 0), 1000);
  EXPECT_EQ(out, zeros);
}

TEST(LZ4Frame, EveryLevelRoundTripsAndLevelsAboveNineActAsNine) {
  const Bytes input = Compressible(5000);
  EXPECT_EQ(Frame(input, 12), Frame(input, 9));
  EXPECT_EQ(Frame(input, -5), Frame(input, 1));
  for (int level = 1; level <= 9; ++level) {
    SCOPED_TRACE(level);
    const Bytes frame = Frame(input, level);
    Bytes out(input.size() + 4, 0);
    // Offsets on both sides, and bytes after the block in the input.
    Bytes framed(3, 0xAA);
    framed.insert(framed.end(), frame.begin(), frame.end());
    framed.insert(framed.end(), 16, 0x55);
    // The frame does not record the size of its block, so the decoder has to stop after 5000
    // output bytes and ignore the 16 bytes of 0x55. The result counts decoded bytes without the
    // output offset of 4.
    EXPECT_EQ(LZ4::decompressBufferCustom(framed.data(), framed.size(), 3, out.data(), out.size(), 4),
              static_cast<std::int32_t>(input.size()));
    EXPECT_TRUE(std::equal(input.begin(), input.end(), out.begin() + 4));
  }
}

TEST(LZ4Frame, ZeroLengthFrameDecodesToNothing) {
  const Bytes frame = {0x00, 0x00};
  Bytes out(4, 0xCC);
  EXPECT_EQ(LZ4::decompressBufferCustom(frame.data(), frame.size(), 0, out.data(), out.size(), 0), 0);
  // The fill survives, so a zero length writes nothing.
  EXPECT_EQ(out, Bytes(4, 0xCC));
}

TEST(LZ4Frame, RangeErrorsCarryTheirTexts) {
  Bytes input(10, 1), out(100, 0);
  try {
    LZ4::compressBufferCustom(nullptr, 0, 0, 0, out.data(), out.size(), 0, 1);
    // Reached when the call returns normally, so a missing exception fails the test.
    FAIL();
  } catch (const ArgumentNullException& e) {
    EXPECT_STREQ(e.what(), "Malformed LZ4 buffer, cannot be null");
    EXPECT_EQ(e.ParamName(), "buffer");
  }
  try {
    LZ4::compressBufferCustom(input.data(), input.size(), -1, 10, out.data(), out.size(), 0, 1);
    FAIL();
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "invalid offset/length combination: -1/10, malformed LZ4 buffer");
  }
  // Offset 5 plus length 6 ends at 11, one past the ten input bytes.
  EXPECT_THROW(LZ4::compressBufferCustom(input.data(), input.size(), 5, 6, out.data(), out.size(), 0, 1),
               ArgumentException);
  // A single output byte cannot hold even the two-byte length.
  EXPECT_THROW(LZ4::compressBufferCustom(input.data(), input.size(), 0, 10, out.data(), 1, 0, 1),
               ArgumentException);
  EXPECT_THROW(LZ4::decompressBufferCustom(nullptr, 0, 0, out.data(), out.size(), 0), ArgumentNullException);
  EXPECT_THROW(LZ4::decompressBufferCustom(input.data(), input.size(), 11, out.data(), out.size(), 0),
               ArgumentException);
}

TEST(LZ4Frame, InputThatDoesNotFitTheLengthIsRefused) {
  const Bytes big(65536, 0);
  // LZ4's bound for 65536 input bytes is 65809, so 70000 is enough and the refusal below comes
  // from the length, which needs a 17th bit.
  Bytes out(70000, 0);
  EXPECT_THROW(LZ4::compressBufferCustom(big.data(), big.size(), 0, 65536, out.data(), out.size(), 0, 1),
               ArgumentOutOfRangeException);
  EXPECT_EQ(LZ4::compressBufferCustom(big.data(), big.size(), 0, 65535, out.data(), out.size(), 0, 1) > 2,
            true);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1], 0xFF);
}

TEST(LZ4Frame, OutputTooShortForTheBlockIsAnErrorAndLeavesItUntouched) {
  const Bytes input = Compressible(3000);
  Bytes out(20, 0xCC);
  EXPECT_THROW(LZ4::compressBufferCustom(input.data(), input.size(), 0, 3000, out.data(), out.size(), 0, 1),
               ArgumentException);
  // The length bytes are covered too: a failed call must not leave half a frame behind.
  EXPECT_EQ(out, Bytes(20, 0xCC));
}

TEST(LZ4Frame, TruncatedOrCorruptFramesAreMinusOneNeverAnOverread) {
  const Bytes input = Compressible(3000);
  const Bytes frame = Frame(input, 1);
  // The prefixes run from half a length field up to a frame that lacks just its last byte.
  for (std::size_t size = 0; size < frame.size(); ++size) {
    SCOPED_TRACE(size);
    Bytes prefix(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(size));  // exact heap size
    Bytes out(3000, 0);
    // An empty vector has no buffer at all, which is the null-buffer error.
    if (size == 0) continue;
    EXPECT_EQ(LZ4::decompressBufferCustom(prefix.data(), prefix.size(), 0, out.data(), out.size(), 0), -1);
  }
  // A declared length larger than the block produces.
  Bytes longer = frame;
  longer[0] = 0xFF, longer[1] = 0x0F;  // 4095
  // Room for all 4095 declared bytes lets the range check pass, so the -1 comes from a block that
  // ends after 3000.
  Bytes out(4095, 0);
  EXPECT_EQ(LZ4::decompressBufferCustom(longer.data(), longer.size(), 0, out.data(), out.size(), 0), -1);
  // Garbage after the length.
  Bytes garbage = {0xB8, 0x0B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01};
  // The first two bytes declare 0x0BB8 = 3000, which fits the output, so it is the block itself
  // that is refused.
  EXPECT_EQ(LZ4::decompressBufferCustom(garbage.data(), garbage.size(), 0, out.data(), out.size(), 0), -1);
  // A declared length larger than the output is a range error before any write.
  Bytes small(10, 0xCC);
  // The frame declares 3000 bytes for an output of 10; this is the caller's mistake and throws,
  // unlike damaged data.
  EXPECT_THROW(LZ4::decompressBufferCustom(frame.data(), frame.size(), 0, small.data(), small.size(), 0),
               ArgumentException);
  EXPECT_EQ(small, Bytes(10, 0xCC));
}

}  // namespace
}  // namespace Lumora::Compression
