// Tests of the connect repeater: resend after SessionNotReady on the game timeline, pass-through otherwise.
#include "messaging/http/connect_repeater.h"

#include <gtest/gtest.h>

#include "messaging/channel_doubles_test.h"
#include "platform/clock.h"

namespace Korvane::Network::Stack {
namespace {

using Lumora::AsyncApi::Testing::MakeMessage;
using Lumora::AsyncApi::Testing::RecordingReceiver;
using Lumora::AsyncApi::Testing::RecordingSender;

// Places a repeater between a recording sender and a recording receiver and checks what reaches
// either side. SendDown plays the handshake above, Deliver plays the server's answer from below,
// and Advance moves game time so that due resends run. No test waits in real time, because the
// timeline reads the fixture's own clock.
constexpr std::uint8_t Connect = 0;
constexpr std::uint8_t SessionNotReady = 2;

class ConnectRepeaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock.SetMaximumDeltaTime(100.0f);
    repeater.SetSender(&below);
    repeater.SetReceiver(&above);
  }
  void SendDown(const std::vector<std::uint8_t>& message) {
    // Send takes a writable span, so the const message is copied first.
    std::vector<std::uint8_t> copy = message;
    static_cast<void>(repeater.Send(EChannel::Reliable, MessageHeader::FromBuffer(copy, 0), copy,
                                    static_cast<std::int32_t>(copy.size())));
  }
  void Deliver(std::uint8_t type, bool system) {
    const auto message = MakeMessage(type, {}, 0, Lumora::AsyncApi::ENetworkEncoding::Json, system);
    repeater.Receive(MessageHeader::FromBuffer(message, 0), message, MessageHeader::SizeHeader);
  }
  void Advance(double seconds) {
    // The clock steps first, so that the update already sees the new time.
    clock.StepFrame(seconds);
    timeline.Update();
  }

  // Declaration order matters: the timeline holds the clock's address, and the repeater, declared
  // last, is destroyed first, while the timeline it withdraws resends from still exists.
  Platform::Clock clock;
  Lumora::Utils::ActionTimeline timeline{20, &clock};
  RecordingSender below;
  RecordingReceiver above;
  ConnectRepeater repeater{[this]() -> Lumora::Utils::ActionTimeline& { return timeline; }};
};

TEST_F(ConnectRepeaterTest, SessionNotReadyResendsTheStoredConnectOnceATenthOfASecondLater) {
  const auto connect = MakeMessage(Connect, std::vector<std::uint8_t>(292, 'c'), 0,
                                   Lumora::AsyncApi::ENetworkEncoding::Json, true);
  ASSERT_EQ(connect.size(), 300u);
  SendDown(connect);
  Deliver(SessionNotReady, true);
  EXPECT_TRUE(above.Messages.empty());
  Advance(0.09375);  // binary fractions keep the game-time sums exact
  EXPECT_EQ(below.Sent.size(), 1u);
  // 3/32 s was still short of the 0.1 s delay; another 1/64 s makes 0.109375 s, just past it.
  Advance(0.015625);
  ASSERT_EQ(below.Sent.size(), 2u);
  EXPECT_EQ(below.Sent[1].Bytes, connect);
  EXPECT_EQ(below.Sent[1].Header, MessageHeader::FromBuffer(connect, 0));
  Advance(1.0);
  EXPECT_EQ(below.Sent.size(), 2u);
}

TEST_F(ConnectRepeaterTest, TwoSessionNotReadyAnswersScheduleTwoResends) {
  SendDown(MakeMessage(Connect, std::vector<std::uint8_t>(16, 'c'), 0,
                       Lumora::AsyncApi::ENetworkEncoding::Json, true));
  Deliver(SessionNotReady, true);
  Advance(0.05);
  Deliver(SessionNotReady, true);
  // The resends are due at 0.10 s and 0.15 s; this step takes the clock to 0.25 s, so both run,
  // giving three sends with the original.
  Advance(0.2);
  EXPECT_EQ(below.Sent.size(), 3u);
}

TEST_F(ConnectRepeaterTest, OtherMessagesPassBothWaysAndOnlyConnectsAreStored) {
  SendDown(MakeMessage(Connect, {}, 0, Lumora::AsyncApi::ENetworkEncoding::Json, true));
  SendDown(MakeMessage(5, {1, 2, 3, 4, 5, 6, 7, 8}, 9, Lumora::AsyncApi::ENetworkEncoding::Json));
  EXPECT_EQ(below.Sent.size(), 2u);
  // A connect without a body is the 8-byte header alone; the 16-byte message of type 5 sent after
  // it has not replaced it.
  EXPECT_EQ(repeater.StoredBytes(), 8);
  Deliver(SessionNotReady, false);  // an API message of type 2 is not the system message
  Deliver(Connect, true);
  Deliver(1, true);
  ASSERT_EQ(above.Messages.size(), 3u);
  EXPECT_EQ(above.Messages[0].Header.MessageType, SessionNotReady);
}

TEST_F(ConnectRepeaterTest, WithoutAStoredConnectAResendSendsNothing) {
  Deliver(SessionNotReady, true);
  // The resend does run here, but the stored count of 0 is below the header size, so it ends
  // early.
  Advance(0.2);
  EXPECT_TRUE(below.Sent.empty());
}

TEST_F(ConnectRepeaterTest, APendingResendDiesWithTheRepeater) {
  {
    ConnectRepeater shortLived{[this]() -> Lumora::Utils::ActionTimeline& { return timeline; }};
    shortLived.SetSender(&below);
    const auto message = MakeMessage(SessionNotReady, {}, 0, Lumora::AsyncApi::ENetworkEncoding::Json, true);
    shortLived.Receive(MessageHeader::FromBuffer(message, 0), message, MessageHeader::SizeHeader);
    EXPECT_EQ(timeline.ScaledCount(), 1u);
  }
  // The destructor took the action off the timeline; had it stayed, the step below would call a
  // destroyed object.
  EXPECT_EQ(timeline.ScaledCount(), 0u);
  Advance(0.2);
}

}  // namespace
}  // namespace Korvane::Network::Stack
