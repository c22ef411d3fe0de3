// UDP battle transport: messages per second and round-trip time of 64-byte unreliable messages between a
// host and 16 clients on 127.0.0.1, each client's message echoed back by the host.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "messaging/udp/udp_protocol.h"

namespace {

using namespace Korvane::Network::Stack;
using Lumora::AsyncApi::IReceiver;
using Lumora::AsyncApi::ISender;

constexpr int ClientCount = 16;
constexpr std::size_t MessageSize = 64;  // header included
constexpr int MaxFramesPerRound = 2000;  // a lost datagram ends its round instead of stalling the run

// Sends every message straight back to the peer that delivered it.
class EchoReceiver final : public IReceiver {
 public:
  void Receive(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t) override {
    std::copy(buffer.begin(), buffer.begin() + MessageSize, _scratch.begin());
    (void)Peer::Current()->Send(EChannel::Unreliable, header, _scratch,
                                static_cast<std::int32_t>(MessageSize));
  }
  void ReceiveError(MessageHeader, std::span<const std::uint8_t>, std::int32_t) override {}
  void SetSender(ISender*) override {}

 private:
  std::array<std::uint8_t, MessageSize> _scratch{};
};

class CountingReceiver final : public IReceiver {
 public:
  void Receive(MessageHeader, std::span<const std::uint8_t>, std::int32_t) override { ++Count; }
  void ReceiveError(MessageHeader, std::span<const std::uint8_t>, std::int32_t) override {}
  void SetSender(ISender*) override {}
  int Count = 0;
};

class Handler final : public Lumora::Network::INetworkConnectionHandler {
 public:
  void Host_NewPeerConnected(const std::shared_ptr<Peer>& peer) override {
    peer->SetReceiver(Echo);
    ++Connected;
  }
  void Client_ConnectionEstablished(const std::shared_ptr<Peer>&) override { ++Connected; }
  void ConnectionBroken(const std::shared_ptr<Peer>&) override {}
  IReceiver* Echo = nullptr;
  int Connected = 0;
};

void BM_UdpUnreliableEcho16Clients(benchmark::State& state) {
  UdpProtocolSettings settings;
  settings.BattlePort = 0;
  settings.BindAddress = "127.0.0.1";
  EchoReceiver echo;
  Handler hostHandler;
  hostHandler.Echo = &echo;
  UdpProtocol host(hostHandler, settings);
  host.Start(true);

  Handler clientHandler;
  std::vector<std::unique_ptr<UdpProtocol>> clients;
  std::vector<std::shared_ptr<Peer>> peers;
  std::vector<CountingReceiver> receivers(ClientCount);
  for (int i = 0; i < ClientCount; ++i) {
    clients.push_back(std::make_unique<UdpProtocol>(clientHandler, settings));
    clients.back()->Start(false);
    peers.push_back(clients.back()->CreatePeer([] { return std::string("127.0.0.1"); }, host.LocalPort()));
    peers.back()->SetReceiver(&receivers[static_cast<std::size_t>(i)]);
  }
  auto frame = [&] {
    host.ProcessIncomingEvents(false);
    host.ProcessOutgoingEvents();
    for (auto& client : clients) {
      client->ProcessIncomingEvents(false);
      client->ProcessOutgoingEvents();
    }
  };
  for (int i = 0;
       i < 100000 && (hostHandler.Connected < ClientCount || clientHandler.Connected < ClientCount); ++i) {
    frame();
  }
  if (hostHandler.Connected < ClientCount) {
    state.SkipWithError("clients did not connect");
    return;
  }

  std::array<std::uint8_t, MessageSize> message{};
  MessageHeader header;
  header.MessageType = 1;
  header.BodySize = static_cast<std::uint16_t>(MessageSize - MessageHeader::SizeHeader);
  header.Write(message);
  // One iteration: every client sends one message and the frames run until all 16 echoes are back, so
  // the time per iteration is the round-trip time of a message under a 16-client load.
  std::int64_t echoed = 0;
  std::int64_t lost = 0;
  for (auto _ : state) {
    for (auto& receiver : receivers) receiver.Count = 0;
    for (auto& peer : peers) {
      (void)peer->Send(EChannel::Unreliable, header, message, static_cast<std::int32_t>(MessageSize));
    }
    int got = 0;
    for (int f = 0; f < MaxFramesPerRound && got < ClientCount; ++f) {
      frame();
      got = 0;
      for (const auto& receiver : receivers) got += receiver.Count;
    }
    echoed += got;
    lost += ClientCount - got;
  }
  // Each round trip is two messages: the client's and its echo.
  state.SetItemsProcessed(echoed * 2);
  state.counters["lost"] = static_cast<double>(lost);
}
BENCHMARK(BM_UdpUnreliableEcho16Clients)->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
