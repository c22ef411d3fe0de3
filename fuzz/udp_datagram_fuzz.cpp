// Fuzz harness: one battle datagram as the UDP transport hands it up: the header checks, the peer's
// delivery, the compression stage and a binary transcoder that reads a record from the body. The
// battle's own message readers are not built yet; this is the receive path as far as it goes.
#include <enet/enet.h>

#include "fuzz_support.h"
#include "messaging/binary_serializer.h"
#include "messaging/udp/udp_peer.h"
#include "messaging/udp/udp_protocol.h"

namespace {

class NoHandler final : public Lumora::Network::INetworkConnectionHandler {
 public:
  void Host_NewPeerConnected(const std::shared_ptr<Lumora::Network::Peer>&) override {}
  void Client_ConnectionEstablished(const std::shared_ptr<Lumora::Network::Peer>&) override {}
  void ConnectionBroken(const std::shared_ptr<Lumora::Network::Peer>&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Korvane::Fuzz::SilenceLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Korvane::Network::Stack::UdpPeer;
  using Korvane::Network::Stack::UdpProtocol;
  static NoHandler handler;
  static UdpProtocol protocol(handler);  // never started: no socket
  static ENetPeer connection{};          // stands in for the library's connection slot
  static UdpPeer peer(protocol, &connection);
  static Lumora::AsyncApi::Lz4MessageCompressionTransceiver compression;
  static Korvane::Fuzz::RecordTranscoder<Lumora::AsyncApi::BinarySerializer> transcoder;
  static const bool wired = (peer.SetReceiver(&compression), compression.SetReceiver(&transcoder), true);
  static_cast<void>(wired);
  return Korvane::Fuzz::RunOne(
      [&] { UdpProtocol::DeliverData(peer, std::span<const std::uint8_t>(data, size)); });
}
