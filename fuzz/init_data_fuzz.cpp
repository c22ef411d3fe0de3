// Fuzz harness: the init data document the client fetches before the lobby starts.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "messaging/http/init_data.h"

// Lists the keys and then parses the same text under one guard, so an exception in either step
// skips whatever follows.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Korvane::Fuzz::SilenceLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  return Korvane::Fuzz::RunOne([&] {
    static_cast<void>(Korvane::Network::InitData::KeyNames(text));
    std::vector<std::string> notes;
    const auto record = Korvane::Network::InitData::FromJson(text, &notes);
    // Reads the record back, so values that parsing accepted also pass through the accessors and
    // the text form.
    static_cast<void>(record.ServerStatus());
    static_cast<void>(record.LocalizationVersion());
    static_cast<void>(record.ToString());
  });
}
