// Fuzz harness: a lobby reply body (a JSON array of header, data and switches per element) handed up
// through the HTTP peer to a JSON transcoder that reads a record from each element, as the profile
// client transcoder does.
#include "fuzz_support.h"
#include "messaging/http/http_peer.h"
#include "messaging/http/http_protocol.h"
#include "messaging/json_serializer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Korvane::Fuzz::SilenceLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Korvane::Network::Stack::HttpPeer;
  using Korvane::Network::Stack::HttpProtocol;
  static HttpProtocol protocol;
  static HttpPeer peer([] { return std::string("https://127.0.0.1:1/profile/x"); }, 0);
  static Korvane::Fuzz::RecordTranscoder<Lumora::AsyncApi::JsonSerializer> transcoder;
  static const bool wired = (peer.SetReceiver(&transcoder), true);
  static_cast<void>(wired);
  return Korvane::Fuzz::RunOne(
      [&] { protocol.ProcessResponse(peer, std::span<const std::uint8_t>(data, size)); });
}
