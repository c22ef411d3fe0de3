// Tests of the peer base (Current around a delivery) and of the system message table.
#include "messaging/peer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "messaging/channel_doubles_test.h"
#include "messaging/system_message.h"
#include "platform/log_output.h"

namespace Lumora::Network {
namespace {

using AsyncApi::Testing::MakeMessage;

// A peer whose transport hands messages up through the base's guarded delivery.
class LoopPeer final : public Peer {
 public:
  ETransceiverState State() const override { return _state; }
  void SetState(ETransceiverState state) override { _state = state; }
  void SetReceiver(IReceiver* receiver) override { _receiver = receiver; }
  void SetSender(ISender*) override {}
  void Receive(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) override {
    // DeliverUp is protected, so the tests reach it through this call. The owner name becomes the
    // bracketed prefix of its log lines.
    DeliverUp(_receiver, header, buffer, bodyOffset, "LoopPeer");
  }
  void ReceiveError(MessageHeader, std::span<const std::uint8_t>, std::int32_t) override {}
  ApiTask Send(EChannel, MessageHeader, std::span<std::uint8_t>, std::int32_t) override {
    return AsyncApi::CompletedApiTask();
  }
  void Disconnect() override { _state = ETransceiverState::Disconnected; }

 private:
  IReceiver* _receiver = nullptr;
  ETransceiverState _state = ETransceiverState::Connected;
};

// Both peers share one receiver, so a single list shows which peer was Current in each delivery.
TEST(Peer, CurrentIsTheDeliveringPeerDuringADeliveryOnlyAlsoWhenTheReceiverFails) {
  LoopPeer first;
  LoopPeer second;
  AsyncApi::Testing::RecordingReceiver receiver;
  first.SetReceiver(&receiver);
  second.SetReceiver(&receiver);
  std::vector<Peer*> seen;
  receiver.OnReceive = [&](const MessageHeader& header) {
    // Recorded before the throw below, so the failing delivery leaves an entry as well.
    seen.push_back(Peer::Current());
    if (header.MessageType == 2) throw std::runtime_error("receiver broke");
  };

  EXPECT_EQ(Peer::Current(), nullptr);
  // Must exist before the deliveries, as the text of the swallowed exception is looked up in it
  // afterwards.
  Platform::LogCapture log;
  AsyncApi::Testing::DeliverTo(first, MakeMessage(116, {}));
  EXPECT_EQ(Peer::Current(), nullptr);
  AsyncApi::Testing::DeliverTo(second, MakeMessage(2, {}));  // throws inside: logged, swallowed
  EXPECT_EQ(Peer::Current(), nullptr);
  AsyncApi::Testing::DeliverTo(first, MakeMessage(3, {}));

  // Types 116, 2 and 3 went through first, second and first. The third entry also proves that a
  // failed delivery does not stop later ones.
  EXPECT_EQ(seen, (std::vector<Peer*>{&first, &second, &first}));
  EXPECT_TRUE(log.Contains("receiver broke"));
  // The failed message counts among the three. ASSERT ends the test on a wrong size, before the
  // next line indexes the list.
  ASSERT_EQ(receiver.Messages.size(), 3u);
  EXPECT_EQ(receiver.Messages[0].Header.MessageType, 116);
}

// Current should go from null to outer, to inner, back to outer and then to null. Clearing it at
// the end of a delivery instead of restoring it would pass the previous test but fail here.
TEST(Peer, ANestedDeliveryRestoresTheOuterPeer) {
  LoopPeer outer;
  LoopPeer inner;
  AsyncApi::Testing::RecordingReceiver outerReceiver;
  AsyncApi::Testing::RecordingReceiver innerReceiver;
  outer.SetReceiver(&outerReceiver);
  inner.SetReceiver(&innerReceiver);
  // Starts as null, so the test also fails if the outer callback never runs.
  Peer* afterInner = nullptr;
  outerReceiver.OnReceive = [&](const MessageHeader&) {
    // Runs while outer's scope is still open, so the inner scope saves outer as the peer to
    // restore.
    AsyncApi::Testing::DeliverTo(inner, MakeMessage(4, {}));
    afterInner = Peer::Current();
  };
  AsyncApi::Testing::DeliverTo(outer, MakeMessage(3, {}));
  EXPECT_EQ(afterInner, &outer);
  EXPECT_EQ(Peer::Current(), nullptr);
}

TEST(Peer, ADeliveryWithoutReceiverIsLoggedAndDropped) {
  LoopPeer peer;
  Platform::LogCapture log;
  AsyncApi::Testing::DeliverTo(peer, MakeMessage(5, {}));
  // Matches only the start of the line; DeliverUp appends the message type, here 5.
  EXPECT_TRUE(log.Contains("[LoopPeer] - Receive: no receiver set"));
  EXPECT_EQ(Peer::Current(), nullptr);
}

TEST(ESystemMessage, ErrorsAreTheValuesFrom100Up) {
  using Korvane::Common::Core::ESystemMessage;
  using Korvane::Common::Core::ESystemMessageExtensions::IsError;
  // 99 and 100 sit on either side of the border; values without a named message are classed by
  // number alone.
  const std::pair<int, bool> cases[] = {{0, false},  {1, false},  {2, false},  {99, false},
                                        {100, true}, {107, true}, {109, true}, {255, true}};
  for (const auto& [value, error] : cases) {
    EXPECT_EQ(IsError(static_cast<ESystemMessage>(value)), error) << value;
  }
  // Pins the numeric values, so inserting or reordering enumerators shows up here.
  EXPECT_EQ(static_cast<int>(ESystemMessage::SessionNotReady), 2);
  EXPECT_EQ(static_cast<int>(ESystemMessage::VersionMismatch), 106);
  EXPECT_EQ(static_cast<int>(ESystemMessage::MessageDublicate), 111);
}

}  // namespace
}  // namespace Lumora::Network
