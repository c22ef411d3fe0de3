// Fuzz harness: a record read through the config-text serializer from outside text (the form the
// profile cache file holds once it is unpacked).
#include "fuzz_support.h"
#include "messaging/config_serializer.h"
#include "messaging/serializer_test_record.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Korvane::Fuzz::SilenceLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return Korvane::Fuzz::RunOne([&] {
    static Lumora::AsyncApi::ConfigSerializer serializer;  // reused, as its owners do
    serializer.Read(data, static_cast<std::int32_t>(size));
    Lumora::AsyncApi::Testing::AllKindsRecord record;
    record.Load(serializer);
  });
}
