// Tests of the stored-data wrapper: LZ4 frame plus scramble, round trips, limits and damaged input.
#include "core/stored_data.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "framework/errors.h"
#include "messaging/lz4_frame.h"

namespace Korvane::Common::Core {
namespace {

// Checks Security by wrapping data, unwrapping it and comparing, and by feeding it input that is
// too large or damaged. FrameSize compresses the same bytes directly, which gives the size test a
// reference that does not depend on the wrapper. Unsecure changes its argument, so a test that
// still needs the wrapped bytes keeps a copy.
std::vector<std::uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// The same seed gives the same bytes on each run. Random bytes hardly compress, which makes the
// frame about as large as the data or larger.
std::vector<std::uint8_t> RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(count);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// Uses Secure's compression level and work buffer size, but writes at offset 0 because there is no
// scramble header. Empty data is given a real address in place of a possibly null pointer.
std::int32_t FrameSize(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out(Security::WorkBufferSize);
  static const std::uint8_t empty = 0;
  return Lumora::Compression::LZ4::compressBufferCustom(data.empty() ? &empty : data.data(), data.size(), 0,
                                                        static_cast<std::int32_t>(data.size()), out.data(),
                                                        out.size(), 0, 1);
}

TEST(Security, RoundTripsAndAddsExactlyTwoBytesToTheFrame) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "profile line " + std::to_string(i) + "\n";
  // Covers empty and one-byte data, long runs, bytes that do not compress, and the largest
  // accepted length, 65535, which fits because a run of one letter packs well.
  const std::vector<std::vector<std::uint8_t>> cases = {
      {},
      Bytes("x"),
      Bytes("[Profile]\nName=Player\n"),
      std::vector<std::uint8_t>(1000, 0),
      RandomBytes(20000, 7),
      std::vector<std::uint8_t>(Security::MaxDataLength, 'a'),
      Bytes(text.substr(0, 60000))};
  for (const auto& data : cases) {
    auto wrapped = Security::Secure(data);
    EXPECT_EQ(static_cast<std::int32_t>(wrapped.size()), FrameSize(data) + 2) << data.size();
    EXPECT_EQ(Security::Unsecure(wrapped), data) << data.size();
  }
}

TEST(Security, WrappingTwiceGivesDifferentBytesThatBothUnwrap) {
  const auto data = Bytes("Name=Player\nLevel=12\nSoft=1000\n");
  std::vector<std::vector<std::uint8_t>> wraps;
  for (int i = 0; i < 4; ++i) wraps.push_back(Security::Secure(data));
  bool anyDiffers = false;
  // Two wraps can match by chance, since the random value has only 16 bits. The test therefore
  // asks that at least one of three differs from the first.
  for (std::size_t i = 1; i < wraps.size(); ++i) anyDiffers |= wraps[i] != wraps[0];
  EXPECT_TRUE(anyDiffers);  // a per-call random value enters the scramble
  for (auto& wrapped : wraps) EXPECT_EQ(Security::Unsecure(wrapped), data);
}

TEST(Security, ScramblesTheFrameAndUnwrapsInPlace) {
  const auto data = Bytes("PlainTextThatMustNotShow PlainTextThatMustNotShow");
  auto wrapped = Security::Secure(data);
  const std::string wrappedText(wrapped.begin(), wrapped.end());
  EXPECT_EQ(wrappedText.find("PlainText"), std::string::npos);
  // Copied before unwrapping, because Unsecure overwrites its argument. Afterwards bytes 2 and 3
  // hold the length, low byte first: 49 characters give 49 and 0.
  const auto original = wrapped;
  Security::Unsecure(wrapped);
  EXPECT_NE(wrapped, original);
  // In place: the argument now holds the plain frame after the two scramble bytes.
  EXPECT_EQ(wrapped[2] | (wrapped[3] << 8), static_cast<int>(data.size()));
}

TEST(Security, RefusesDataThatDoesNotFitTheFrame) {
  // One byte over the limit. The length check refuses it before compression, although a run of one
  // letter would compress to very little.
  EXPECT_THROW(Security::Secure(std::vector<std::uint8_t>(65536, 'a')), Lumora::ArgumentOutOfRangeException);
  // Incompressible data at the limit grows past the 65536-byte work buffer.
  EXPECT_THROW(Security::Secure(RandomBytes(Security::MaxDataLength, 3)),
               Lumora::ArgumentOutOfRangeException);
}

TEST(Security, DamagedDataIsAnErrorNotACrash) {
  const auto data = RandomBytes(3000, 11);
  const auto good = Security::Secure(data);
  // The first three are shorter than the 4-byte minimum of scramble header plus frame length. The
  // last two lose the end of a valid frame, by half and by a single byte.
  std::vector<std::vector<std::uint8_t>> damaged = {
      {},
      {1},
      {1, 2, 3},
      std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2),
      std::vector<std::uint8_t>(good.begin(), good.end() - 1)};
  for (auto& bytes : damaged)
    EXPECT_THROW(Security::Unsecure(bytes), Lumora::FormatException) << bytes.size();

  // Flipped bytes either fail cleanly or decode to other bytes; never read or write out of bounds.
  for (std::size_t at = 0; at < good.size(); at += 97) {
    auto bytes = good;
    bytes[at] ^= 0xFF;
    try {
      EXPECT_NE(Security::Unsecure(bytes), data);
    } catch (const Lumora::FormatException&) {
    }
  }
}

}  // namespace
}  // namespace Korvane::Common::Core
