// Fuzz harness: an LZ4 frame (16-bit length and one block) decoded from outside bytes into a buffer of
// the largest length a frame can announce.
#include <vector>

#include "fuzz_support.h"
#include "messaging/lz4_frame.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Korvane::Fuzz::SilenceLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::vector<std::uint8_t> output(Lumora::Compression::LZ4::MaxInputLength);
  return Korvane::Fuzz::RunOne([&] {
    Lumora::Compression::LZ4::decompressBufferCustom(data, size, 0, output.data(), output.size(), 0);
  });
}
