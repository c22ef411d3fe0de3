// Test doubles of the UDP transport tests: recording connection handler and receiver, message builders and
// a fixture that runs protocols on 127.0.0.1 and pumps them a bounded number of frames. Tests only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "messaging/udp/udp_hooks.h"
#include "messaging/udp/udp_protocol.h"
#include "platform/log_output.h"

namespace Korvane::Network::Stack::Testing {

class RecordingHandler final : public INetworkConnectionHandler {
 public:
  void Host_NewPeerConnected(const std::shared_ptr<Peer>& peer) override {
    NewPeers.push_back(peer);
    if (ReceiverForNewPeers != nullptr) peer->SetReceiver(ReceiverForNewPeers);
  }
  void Client_ConnectionEstablished(const std::shared_ptr<Peer>& peer) override {
    Established.push_back(peer);
  }
  void ConnectionBroken(const std::shared_ptr<Peer>& peer) override { Broken.push_back(peer); }

  std::vector<std::shared_ptr<Peer>> NewPeers;
  std::vector<std::shared_ptr<Peer>> Established;
  std::vector<std::shared_ptr<Peer>> Broken;
  IReceiver* ReceiverForNewPeers = nullptr;
};

struct ReceivedMessage {
  MessageHeader Header;
  std::vector<std::uint8_t> Buffer;  // the whole buffer handed up
  std::int32_t BodyOffset = 0;
  Peer* Current = nullptr;  // Peer::Current() during the call
};

// Copies what reaches it; OnReceive runs after the copy (it may throw).
class RecordingReceiver final : public IReceiver {
 public:
  void Receive(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) override {
    Messages.push_back({header, {buffer.begin(), buffer.end()}, bodyOffset, Peer::Current()});
    if (OnReceive) OnReceive(header);
  }
  void ReceiveError(MessageHeader, std::span<const std::uint8_t>, std::int32_t) override {}
  void SetSender(ISender*) override {}

  std::vector<ReceivedMessage> Messages;
  std::function<void(const MessageHeader&)> OnReceive;
};

// A whole message: the header for the body size, then the body filled with a pattern.
inline std::vector<std::uint8_t> MakeMessage(std::uint8_t messageType, std::size_t bodySize,
                                             std::int32_t apiData = 0) {
  MessageHeader header;
  header.ApiData = apiData;
  header.MessageType = messageType;
  header.BodySize = static_cast<std::uint16_t>(bodySize);
  std::vector<std::uint8_t> bytes(MessageHeader::SizeHeader + bodySize);
  header.Write(bytes);
  for (std::size_t i = 0; i < bodySize; ++i)
    bytes[MessageHeader::SizeHeader + i] = static_cast<std::uint8_t>(i * 7 + 1);
  return bytes;
}

// Every send of this transport completes at once with Ok, whatever became of the message.
inline void SendMessage(Peer& peer, EChannel channel, std::vector<std::uint8_t>& message) {
  const auto task = peer.Send(channel, MessageHeader::FromBuffer(message, 0), message,
                              static_cast<std::int32_t>(message.size()));
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult().Status, Lumora::AsyncApi::EMessageStatus::Ok);
}

class UdpLoopbackTest : public ::testing::Test {
 protected:
  void TearDown() override { UdpHooks::ResetForTests(); }

  static UdpProtocolSettings LoopbackSettings() {
    UdpProtocolSettings settings;
    settings.BattlePort = 0;  // a free port
    settings.BindAddress = "127.0.0.1";
    return settings;
  }

  // Started protocols, pumped by PumpUntil until the test ends.
  UdpProtocol& StartProtocol(RecordingHandler& handler, bool isHost) {
    _protocols.push_back(std::make_unique<UdpProtocol>(handler, LoopbackSettings()));
    _protocols.back()->Start(isHost);
    return *_protocols.back();
  }

  std::shared_ptr<Peer> Connect(UdpProtocol& client, const UdpProtocol& host) {
    const std::uint16_t port = host.LocalPort();
    return client.CreatePeer([] { return std::string("127.0.0.1"); }, port);
  }

  // One frame of every protocol (and of the extra pump), as the receive and send groups run them.
  void PumpFrame() {
    for (auto& protocol : _protocols) protocol->ProcessIncomingEvents(false);
    if (ExtraPump) ExtraPump();
    for (auto& protocol : _protocols) protocol->ProcessOutgoingEvents();
  }

  // Frames until done() holds; false when the bound is reached first.
  bool PumpUntil(const std::function<bool()>& done, int maxFrames = 20000) {
    for (int frame = 0; frame < maxFrames; ++frame) {
      if (done()) return true;
      PumpFrame();
    }
    return done();
  }

  void Pump(int frames) {
    for (int frame = 0; frame < frames; ++frame) PumpFrame();
  }

  std::function<void()> ExtraPump;  // e.g. a raw library host of the test
  Platform::LogCapture Log;
  std::vector<std::unique_ptr<UdpProtocol>> _protocols;
};

}  // namespace Korvane::Network::Stack::Testing
