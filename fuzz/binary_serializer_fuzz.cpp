// Fuzz harness: a record read back through the binary serializer from outside bytes (the battle and
// loopback body encoding). Reads must stay inside the body whatever its bytes say.
#include "fuzz_support.h"
#include "messaging/binary_serializer.h"
#include "messaging/serializer_test_record.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Korvane::Fuzz::SilenceLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return Korvane::Fuzz::RunOne([&] {
    Lumora::AsyncApi::BinarySerializer serializer;
    serializer.Read(data, static_cast<std::int32_t>(size));
    Lumora::AsyncApi::Testing::AllKindsRecord record;
    record.Load(serializer);
  });
}
