// Fuzz harness: the 8-byte message header from a datagram, and its JSON form from a lobby reply.
#include <string_view>

#include "fuzz_support.h"
#include "messaging/bounded_json.h"
#include "messaging/message_header.h"

// Tries every input in two independent ways, each under its own guard, so a refusal of the binary
// form does not keep the JSON form from running.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Korvane::Fuzz::SilenceLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Lumora::AsyncApi::MessageHeader;
  const std::span<const std::uint8_t> bytes(data, size);
  Korvane::Fuzz::RunOne([&] {
    // Leaves just this lambda, so an input too short for a binary header still reaches the JSON
    // pass.
    if (size < static_cast<std::size_t>(MessageHeader::SizeHeader)) return;
    const MessageHeader header = MessageHeader::FromBuffer(bytes, 0);
    static_cast<void>(header.SizeWithHeader());
    static_cast<void>(header.ToString());
  });
  return Korvane::Fuzz::RunOne([&] {
    nlohmann::ordered_json json;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!Lumora::AsyncApi::BoundedJson::Parse(text, json).Ok) return;
    const MessageHeader header = MessageHeader::FromJson(json);
    // Round trip: the header's own text is parsed and read once more.
    static_cast<void>(MessageHeader::FromJson(nlohmann::ordered_json::parse(header.ToString())));
  });
}
