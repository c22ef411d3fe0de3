// Fuzz harness: a record read through the JSON serializer from an outside body (the lobby encoding),
// both as a message body and as record text.
#include <string_view>

#include "fuzz_support.h"
#include "messaging/json_serializer.h"
#include "messaging/serializer_test_record.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Korvane::Fuzz::SilenceLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Lumora::AsyncApi;
  Korvane::Fuzz::RunOne([&] {
    JsonSerializer serializer;
    serializer.Read(data, static_cast<std::int32_t>(size));
    Testing::AllKindsRecord record;
    record.Load(serializer);
  });
  return Korvane::Fuzz::RunOne([&] {
    Testing::AllKindsRecord record;
    LumoraSerializableJsonExtensions::FromJson(record,
                                               std::string_view(reinterpret_cast<const char*>(data), size));
  });
}
