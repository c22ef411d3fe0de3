// Tests of the in-memory loopback: frame delay, layout of a frame buffer, guarded delivery, the
// current-message marker, overflow.
#include "messaging/binary_loop_back.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/errors.h"
#include "messaging/channel_doubles_test.h"
#include "messaging/current_message.h"
#include "platform/log_output.h"

namespace Lumora::AsyncApi {
namespace {

using Testing::MakeMessage;
using Testing::RecordingReceiver;

// Drives a loopback frame by frame with a stepped clock and checks what a recording receiver gets,
// in which frame and in what order. A typical test sends through the Send helper, steps the clock,
// calls ReadMessages and then inspects the recorded messages, the buffer offsets or the captured
// log. Tests that expect a refusal call the loopback's own Send, because the helper asserts
// success. The current-message marker lives outside the loopback, so the fixture resets it around
// each test.
class BinaryLoopBackTest : public Testing::ChannelTest {
 protected:
  void SetUp() override {
    ChannelTest::SetUp();
    // Delivery may leave a request type in the marker, and a test that expects None would then
    // depend on which test ran before it.
    CurrentMessage::Set(CurrentMessage::None);
  }
  void TearDown() override {
    CurrentMessage::Set(CurrentMessage::None);
    ChannelTest::TearDown();
  }

  // Takes the message by value because the loopback's Send wants a span of mutable bytes. The
  // count passed is the whole vector, so it has to equal the size in the message's own header.
  static void Send(BinaryLoopBack& loopBack, std::vector<std::uint8_t> message) {
    const auto header = MessageHeader::FromBuffer(message, 0);
    auto task =
        loopBack.Send(EChannel::Unreliable, header, message, static_cast<std::int32_t>(message.size()));
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.GetResult().Status, EMessageStatus::Ok);
  }
};

struct DelayCase {
  std::int32_t Delay;
  std::int64_t DeliveredInFrame;  // for a message sent in frame 10
};

// Deriving from the fixture as well gives the parameterised test the clock steps and the Send
// helper.
class BinaryLoopBackDelay : public BinaryLoopBackTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(BinaryLoopBackDelay, DeliversInTheFrameOfItsDelayAndNotBefore) {
  BinaryLoopBack loopBack(GetParam().Delay);
  RecordingReceiver receiver;
  loopBack.SetReceiver(&receiver);
  StepToFrame(10);
  Send(loopBack, MakeMessage(3, {1, 2, 3, 4, 5, 6, 7, 8}));

  // Reads in every frame from the sending one onwards. With a delay of 3 the reads in frames 10,
  // 11 and 12 must deliver nothing and the one in frame 13 ends the loop.
  for (;;) {
    loopBack.ReadMessages();
    // Checked before the assertion below, since in this frame the receiver is expected to hold the
    // message.
    if (Clock().FrameCount() == GetParam().DeliveredInFrame) break;
    ASSERT_TRUE(receiver.Messages.empty()) << "delivered early in frame " << Clock().FrameCount();
    Step();
  }
  ASSERT_EQ(receiver.Messages.size(), 1u);
  EXPECT_EQ(receiver.Messages[0].Header.MessageType, 3);
  EXPECT_EQ(receiver.Messages[0].Body, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// The shortest delay, a middle one and the longest. With 6 the message goes to buffer 16 % 7 = 2,
// right behind buffer 3 of the sending frame.
INSTANTIATE_TEST_SUITE_P(Delays, BinaryLoopBackDelay,
                         ::testing::Values(DelayCase{1, 11}, DelayCase{3, 13}, DelayCase{6, 16}));

TEST_F(BinaryLoopBackTest, ClampsTheDelayToOneToSixFrames) {
  // Values on both sides of each limit: -5 and 0 rise to 1, 7 and 9 drop to 6, and the limits
  // themselves pass unchanged.
  const std::pair<std::int32_t, std::int32_t> cases[] = {{-5, 1}, {0, 1}, {1, 1}, {6, 6}, {7, 6}, {9, 6}};
  for (const auto& [given, expected] : cases) {
    EXPECT_EQ(BinaryLoopBack(given).Delay(), expected) << "delay " << given;
  }
}

TEST_F(BinaryLoopBackTest, PacksMessagesOfAFrameAtMultiplesOfEight) {
  BinaryLoopBack loopBack(1);
  RecordingReceiver receiver;
  loopBack.SetReceiver(&receiver);
  std::vector<std::int32_t> offsets;
  // The offset has to be taken during delivery: ReadOffset moves on only after the receiver
  // returns, and ReadMessages ends by setting it to 0.
  receiver.OnReceive = [&](const MessageHeader&) { offsets.push_back(loopBack.ReadData().ReadOffset); };

  Send(loopBack, MakeMessage(1, std::vector<std::uint8_t>(5, 0xA1)));   // 13 bytes
  Send(loopBack, MakeMessage(2, {}));                                   // 8 bytes
  Send(loopBack, MakeMessage(3, std::vector<std::uint8_t>(12, 0xA3)));  // 20 bytes
  // 13 rounds up to 16, 8 more make 24, and 20 more make 44, which rounds up to 48.
  EXPECT_EQ(loopBack.WriteData().WriteOffset, 48);

  Step();
  loopBack.ReadMessages();
  EXPECT_EQ(offsets, (std::vector<std::int32_t>{0, 16, 24}));
  ASSERT_EQ(receiver.Messages.size(), 3u);
  EXPECT_EQ(receiver.Messages[0].Body, std::vector<std::uint8_t>(5, 0xA1));
  EXPECT_TRUE(receiver.Messages[1].Body.empty());
  EXPECT_EQ(receiver.Messages[2].Body, std::vector<std::uint8_t>(12, 0xA3));
  EXPECT_EQ(loopBack.ReadData().WriteOffset, 0);
  EXPECT_EQ(loopBack.ReadData().ReadOffset, 0);
}

TEST_F(BinaryLoopBackTest, AFailingReceiverIsLoggedAndTheNextMessageStillArrives) {
  BinaryLoopBack loopBack(1);
  RecordingReceiver receiver;
  loopBack.SetReceiver(&receiver);
  receiver.OnReceive = [](const MessageHeader& header) {
    if (header.MessageType == 2) throw std::runtime_error("receiver broke on 2");
  };
  for (std::uint8_t type : {1, 2, 3}) Send(loopBack, MakeMessage(type, {type}));

  // Created before ReadMessages, because the error is logged during delivery.
  Platform::LogCapture log;
  Step();
  loopBack.ReadMessages();
  // Three, not two: the message whose handler threw is counted too, so the receiver has to record
  // a message before it runs OnReceive.
  ASSERT_EQ(receiver.Messages.size(), 3u);
  EXPECT_EQ(receiver.Messages[2].Header.MessageType, 3);
  EXPECT_TRUE(log.Contains("receiver broke on 2"));
}

TEST_F(BinaryLoopBackTest, MarksTheAnsweredRequestBeforeTheBatchIsDelivered) {
  BinaryLoopBack loopBack(1);
  RecordingReceiver receiver;
  loopBack.SetReceiver(&receiver);
  std::vector<std::uint8_t> marks;
  // Records the marker as a receiver would see it while handling each message.
  receiver.OnReceive = [&](const MessageHeader&) { marks.push_back(CurrentMessage::Get()); };

  Send(loopBack, MakeMessage(40, {9, 9, 9, 9}));                 // sync
  Send(loopBack, MakeMessage(41, {9, 9}));                       // sync
  Send(loopBack, MakeMessage(0, {23, 0, 0, 0, 0, 0, 0, 0}, 4));  // status answering request type 23
  Send(loopBack, MakeMessage(42, {9}));                          // sync after the status: marker stays
  Step();
  loopBack.ReadMessages();
  // For the first three messages the scan reaches the status message and sets 23. For the last one
  // it finds no status and leaves the 23 in place.
  EXPECT_EQ(marks, (std::vector<std::uint8_t>{23, 23, 23, 23}));

  // A batch without a status message leaves the marker as it was.
  CurrentMessage::Set(CurrentMessage::None);
  marks.clear();
  Send(loopBack, MakeMessage(40, {1}));
  Step();
  loopBack.ReadMessages();
  EXPECT_EQ(marks, (std::vector<std::uint8_t>{CurrentMessage::None}));
}

TEST_F(BinaryLoopBackTest, AFrameNotReadIsDeliveredSevenFramesLaterOlderFirst) {
  BinaryLoopBack loopBack(1);
  RecordingReceiver receiver;
  loopBack.SetReceiver(&receiver);
  Send(loopBack, MakeMessage(1, {}));  // for frame 1
  Step();                              // frame 1: not read
  StepToFrame(7);
  // 8 % 7 = 1, and since frame 1 was not read its WriteOffset is still 8, so this message is
  // appended behind the first.
  Send(loopBack, MakeMessage(2, {}));  // for frame 8, the same buffer as frame 1
  StepToFrame(8);
  loopBack.ReadMessages();
  ASSERT_EQ(receiver.Messages.size(), 2u);
  EXPECT_EQ(receiver.Messages[0].Header.MessageType, 1);
  EXPECT_EQ(receiver.Messages[1].Header.MessageType, 2);
}

TEST_F(BinaryLoopBackTest, RefusesAMessageThatWouldOverflowTheFrameBuffer) {
  BinaryLoopBack loopBack(1);
  RecordingReceiver receiver;
  loopBack.SetReceiver(&receiver);
  // 40008 bytes with the header: one fits into the 65536 of a frame buffer, two would need 80016.
  const auto big = MakeMessage(1, std::vector<std::uint8_t>(40000, 0xB1));
  Send(loopBack, big);
  const std::int32_t before = loopBack.WriteData().WriteOffset;

  auto second = big;
  // A different first body byte makes an overwrite of the first message show up in the final
  // comparison.
  second[MessageHeader::SizeHeader] = 0xB2;
  EXPECT_THROW(static_cast<void>(loopBack.Send(EChannel::Reliable, MessageHeader::FromBuffer(second, 0),
                                               second, static_cast<std::int32_t>(second.size()))),
               ArgumentOutOfRangeException);
  EXPECT_EQ(loopBack.WriteData().WriteOffset, before);

  Step();
  loopBack.ReadMessages();
  ASSERT_EQ(receiver.Messages.size(), 1u);
  EXPECT_EQ(receiver.Messages[0].Body, std::vector<std::uint8_t>(40000, 0xB1));  // not overwritten
}

TEST_F(BinaryLoopBackTest, RefusesACountThatDisagreesWithTheHeader) {
  BinaryLoopBack loopBack(1);
  auto message = MakeMessage(1, std::vector<std::uint8_t>(16, 1));
  const auto header = MessageHeader::FromBuffer(message, 0);
  // The message has 24 bytes. 0 and 7 are less than a header, 25 and 100 exceed the buffer, and 16
  // passes both limits but differs from the header's 24.
  for (std::int32_t count : {0, 7, 16, 25, 100}) {
    EXPECT_THROW(static_cast<void>(loopBack.Send(EChannel::Reliable, header, message, count)),
                 ArgumentOutOfRangeException)
        << "count " << count;
  }
  EXPECT_EQ(loopBack.WriteData().WriteOffset, 0);
}

TEST_F(BinaryLoopBackTest, ReadingWithoutAReceiverKeepsTheMessages) {
  BinaryLoopBack loopBack(1);
  Send(loopBack, MakeMessage(1, {}));
  Step();
  EXPECT_THROW(loopBack.ReadMessages(), InvalidOperationException);
  // One message without a body takes 8 bytes, so the offset shows that it is still waiting.
  EXPECT_EQ(loopBack.ReadData().WriteOffset, 8);
}

TEST_F(BinaryLoopBackTest, ANegativeFrameIsOutOfRange) {
  BinaryLoopBack loopBack(1);
  EXPECT_THROW(loopBack.GetData(-1), ArgumentOutOfRangeException);
  // Compares addresses, since the point is that frames seven apart share one buffer: 3 % 7 and 10
  // % 7 are both 3.
  EXPECT_EQ(&loopBack.GetData(3), &loopBack.GetData(10));
}

TEST_F(BinaryLoopBackTest, UsedAsAReceiverItOnlyLogs) {
  BinaryLoopBack loopBack(1);
  Platform::LogCapture log;
  const auto message = MakeMessage(1, {});
  Testing::DeliverTo(loopBack, message);
  // An empty header and span will do, because ReceiveError looks at none of its arguments.
  loopBack.ReceiveError(MessageHeader{}, {}, 0);
  EXPECT_TRUE(log.Contains("[BinaryLoopBack] - Receive: "));
  EXPECT_TRUE(log.Contains("[BinaryLoopBack] - ReceiveError: "));
}

}  // namespace
}  // namespace Lumora::AsyncApi
