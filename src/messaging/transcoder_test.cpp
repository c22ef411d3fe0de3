// Tests of the transcoder base and the pass-through stages: bytes handed down, unknown ids and lying
// bodies refused, state of a pass-through stage, NullSender.
#include "messaging/transcoder.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "framework/errors.h"
#include "messaging/channel_doubles_test.h"
#include "messaging/json_serializer.h"
#include "platform/log_output.h"

namespace Lumora::AsyncApi {
namespace {

using Testing::MakeMessage;
using Testing::RecordingReceiver;
using Testing::RecordingSender;

// Checks transcoders, the compression stage and NullSender by the bytes, states and exceptions
// they produce. Outgoing tests run an operation over a recording sender and read its Sent list.
// Incoming tests build a message with MakeMessage, push it in with DeliverTo and look at the
// values that came out at the top. Tests of a refusal also check that nothing was sent or
// recorded, so an error raised too late fails them as well.
class RecordingTestApi : public Testing::ITestApi {
 public:
  void Ping(std::int32_t value) override { Values.push_back(value); }
  std::vector<std::int32_t> Values;
};

// Starts as Connecting, which differs from the Connected a stage reports over a plain sender, so a
// test can tell whose state it is reading.
class StatefulTransceiver : public DefaultTransceiver {
 public:
  ETransceiverState State() const override { return _state; }
  void SetState(ETransceiverState state) override { _state = state; }

 private:
  ETransceiverState _state = ETransceiverState::Connecting;
};

class TranscoderTest : public Testing::ChannelTest {};

// Writes a body of an exact size (binary: raw bytes; JSON: one text member) and reads "v" back.
template <class TSerializer>
class SizedBodyTranscoder final : public ATranscoder<TSerializer, Testing::ITestApi> {
 public:
  using ATranscoder<TSerializer, Testing::ITestApi>::ATranscoder;

  // Chosen at compile time: the branch of SendBody not taken is not instantiated, so a serializer
  // needs just the calls of its own branch.
  static constexpr bool IsJson = std::is_same_v<TSerializer, JsonSerializer>;
  // bodySize: a multiple of 8 (binary) or 4 (JSON), at least 16.
  ApiTask SendBody(std::int32_t bodySize) {
    this->StartMessage();
    // The JSON text is 13 characters shorter than the body: 65520 gives 65507 of them. A bodySize
    // under 13 would go negative and become a huge std::size_t.
    if constexpr (IsJson) {
      // {\n  "b": "..."\n} is 13 bytes around the text.
      this->Serializer.SetString("b", std::string(static_cast<std::size_t>(bodySize - 13), 'x'));
    } else {
      this->Serializer.MoveBytes(bodySize);
    }
    return this->SendMessage(1, EChannel::Reliable);
  }
  // Writes the same body as the binary branch of SendBody, so a posted message can be compared
  // with a sent one byte for byte.
  void PostBody(std::int32_t bodySize) {
    this->StartMessage();
    this->Serializer.MoveBytes(bodySize);
    this->PostMessage(1, EChannel::Reliable);
  }
  std::vector<std::int32_t> Values;

 protected:
  // The value is read before push_back runs, so a read that throws leaves Values as it was.
  void ReadMessage(MessageHeader) override { Values.push_back(this->Serializer.GetInt32("v")); }
};

template <class TSerializer>
void ExpectBodyEdges() {
  // 65520 bytes fit with the header in 16 bits; 65528 (the buffer's body capacity) would wrap to 0.
  for (const std::int32_t size : {65520, 65528}) {
    SCOPED_TRACE(size);
    // A new sender for each size, so the count of one below belongs to this size alone.
    Testing::RecordingSender sender;
    SizedBodyTranscoder<TSerializer> transcoder(&sender, nullptr);
    // With the limit of 65527 named in the error text, 65520 takes the sending branch and 65528
    // the refusing one.
    if (size <= MessageHeader::MaxBodySize) {
      static_cast<void>(transcoder.SendBody(size));
      ASSERT_EQ(sender.Sent.size(), 1u);
      EXPECT_EQ(sender.Sent[0].Bytes.size(), static_cast<std::size_t>(size) + 8);
      EXPECT_EQ(sender.Sent[0].Header.BodySize, size);
    } else {
      try {
        static_cast<void>(transcoder.SendBody(size));
        // ADD_FAILURE does not return from the function, so the check that nothing was sent still
        // runs.
        ADD_FAILURE() << "sent";
      } catch (const InvalidOperationException& error) {
        EXPECT_NE(std::string(error.what()).find("does not fit a message (at most 65527 bytes)"),
                  std::string::npos)
            << error.what();
      }
      EXPECT_TRUE(sender.Sent.empty());
    }
  }
}

// A fatal assertion leaves just the helper it is in, so the JSON run still happens after a failed
// binary run.
TEST_F(TranscoderTest, ABodyThatDoesNotFitTheSixteenBitFrameIsRefusedNotWrapped) {
  ExpectBodyEdges<BinarySerializer>();
  ExpectBodyEdges<JsonSerializer>();
}

TEST_F(TranscoderTest, ADeeplyNestedJsonBodyIsAFormatErrorNotACrash) {
  // A wrong-kind value nested 12,000 levels: 24 KB, inside the 16-bit body size.
  const std::string body = "{\"v\":" + std::string(12000, '[') + std::string(12000, ']') + "}";
  auto message = MakeMessage(1, std::vector<std::uint8_t>(body.begin(), body.end()));
  // Reading a message sends nothing, so no sender is needed here.
  SizedBodyTranscoder<JsonSerializer> transcoder(nullptr);
  try {
    Testing::DeliverTo(transcoder, message);
    FAIL() << "read";
  } catch (const FormatException& error) {
    EXPECT_NE(std::string(error.what()).find("nested deeper than 128 levels"), std::string::npos);
  }
  EXPECT_TRUE(transcoder.Values.empty());
}

TEST_F(TranscoderTest, SendEmptyMessageHandsDownTheHeaderOnly) {
  RecordingSender sender;
  Testing::TestApiTranscoder transcoder(&sender, nullptr);
  auto task = transcoder.SendEmptyMessage(7, EChannel::Unreliable);
  EXPECT_TRUE(task.IsCompletedSuccessfully());
  ASSERT_EQ(sender.Sent.size(), 1u);
  // The type 7 sits in byte 5 and the body size, 0, in bytes 6 and 7.
  EXPECT_EQ(sender.Sent[0].Bytes, (std::vector<std::uint8_t>{0, 0, 0, 0, 1, 7, 0, 0}));
  EXPECT_EQ(sender.Sent[0].Channel, EChannel::Unreliable);
}

TEST_F(TranscoderTest, AnOperationWritesHeaderAndPaddedBody) {
  RecordingSender sender;
  Testing::TestApiTranscoder transcoder(&sender, nullptr);
  static_cast<void>(transcoder.Ping(0x01020304));
  ASSERT_EQ(sender.Sent.size(), 1u);
  // 0x01020304 goes out lowest byte first as 4, 3, 2, 1. Four zero bytes then pad the body to 8,
  // which is the size the header states.
  EXPECT_EQ(sender.Sent[0].Bytes,
            (std::vector<std::uint8_t>{0, 0, 0, 0, 1, Testing::Ping, 8, 0, 4, 3, 2, 1, 0, 0, 0, 0}));
  EXPECT_EQ(sender.Sent[0].Header.BodySize, 8);
}

TEST_F(TranscoderTest, ReceiveReadsTheBodyAndCallsTheReceiver) {
  RecordingTestApi api;
  Testing::TestApiTranscoder transcoder(&api);
  // 42 as four little-endian bytes plus four bytes of padding, the same layout that sending Ping
  // produces.
  Testing::DeliverTo(transcoder, MakeMessage(Testing::Ping, {42, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(api.Values, std::vector<std::int32_t>{42});
}

TEST_F(TranscoderTest, AnUnknownMessageTypeIsOutOfRangeNamingIt) {
  RecordingTestApi api;
  Testing::TestApiTranscoder transcoder(&api);
  try {
    // The body is empty, so the refusal can rest on the id alone.
    Testing::DeliverTo(transcoder, MakeMessage(99, {}));
    FAIL() << "no error";
  } catch (const ArgumentOutOfRangeException& error) {
    EXPECT_STREQ(error.what(), "MessageId: 99");
  }
  EXPECT_TRUE(api.Values.empty());
}

TEST_F(TranscoderTest, ABodyOutsideTheBufferIsAFormatError) {
  RecordingTestApi api;
  Testing::TestApiTranscoder transcoder(&api);
  auto message = MakeMessage(Testing::Ping, {42, 0, 0, 0, 0, 0, 0, 0});
  // The header is a copy. Changing its size leaves the buffer intact, so the second call below
  // reads a correct size of 8 and is wrong in its offset alone.
  auto header = MessageHeader::FromBuffer(message, 0);
  header.BodySize = 200;  // lies about its length
  EXPECT_THROW(transcoder.Receive(header, message, 8), FormatException);
  EXPECT_THROW(transcoder.Receive(MessageHeader::FromBuffer(message, 0), message, -1), FormatException);
  EXPECT_TRUE(api.Values.empty());
}

TEST_F(TranscoderTest, SendingBeforeTheChainIsWiredIsAnError) {
  Testing::TestApiTranscoder transcoder(nullptr);
  // The returned task is discarded, so the error has to leave the call itself.
  EXPECT_THROW(static_cast<void>(transcoder.SendEmptyMessage(1, EChannel::Reliable)),
               InvalidOperationException);
}

TEST_F(TranscoderTest, APassThroughStageTakesItsStateFromATransceiverSenderOnly) {
  RecordingSender plain;
  Lz4MessageCompressionTransceiver stage;
  stage.SetSender(&plain);
  // A plain sender has no state to ask for, so the stage counts as Connected and the SetState
  // below changes nothing visible.
  EXPECT_EQ(stage.State(), ETransceiverState::Connected);
  stage.SetState(ETransceiverState::Disconnected);
  EXPECT_EQ(stage.State(), ETransceiverState::Connected);

  StatefulTransceiver below;
  stage.SetSender(&below);
  EXPECT_EQ(stage.State(), ETransceiverState::Connecting);
  // Over a transceiver the stage hands the new state down, which is why it is checked on the lower
  // object.
  stage.SetState(ETransceiverState::Disconnected);
  EXPECT_EQ(below.State(), ETransceiverState::Disconnected);
}

TEST_F(TranscoderTest, TheCompressionStagePassesMessagesUnchangedBothWays) {
  RecordingSender below;
  RecordingReceiver above;
  Lz4MessageCompressionTransceiver stage;
  stage.SetSender(&below);
  stage.SetReceiver(&above);
  auto message = MakeMessage(3, {1, 2, 3, 4, 5, 6, 7, 8}, 9);
  static_cast<void>(stage.Send(EChannel::Unreliable, MessageHeader::FromBuffer(message, 0), message,
                               static_cast<std::int32_t>(message.size())));
  Testing::DeliverTo(stage, message);
  stage.ReceiveError(MessageHeader::FromBuffer(message, 0), {}, 0);
  ASSERT_EQ(below.Sent.size(), 1u);
  EXPECT_EQ(below.Sent[0].Bytes, message);
  EXPECT_EQ(below.Sent[0].Channel, EChannel::Unreliable);
  // The first entry comes from DeliverTo and the second from ReceiveError, so errors travel up the
  // same way as messages.
  ASSERT_EQ(above.Messages.size(), 2u);
  EXPECT_EQ(above.Messages[0].Body, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(above.Messages[1].IsError);
}

TEST_F(TranscoderTest, NullSenderCompletesAtOnceWithOk) {
  std::vector<std::uint8_t> message = MakeMessage(1, {});
  auto task = NullSender::Instance().Send(EChannel::Reliable, MessageHeader{}, message, 8);
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(task.GetResult().Status, EMessageStatus::Ok);
  EXPECT_EQ(&NullSender::Instance(), &NullSender::Instance());
  // Created ahead of the two posts, since their log lines are the sole trace they leave.
  Platform::LogCapture log;
  EXPECT_THROW(NullSender::Instance().Send(EChannel::Reliable, MessageHeader{}, message, 7).GetResult(),
               ArgumentOutOfRangeException);  // fewer bytes than a header: no message
  // Posting refuses the same counts, though no task carries the failure back.
  NullSender::Instance().Post(EChannel::Reliable, MessageHeader{}, message, 8);
  // Checked between the posts, so a refusal found here could come from the 8-byte post alone.
  EXPECT_FALSE(log.Contains("refused: 8 bytes"));
  NullSender::Instance().Post(EChannel::Reliable, MessageHeader{}, message, 7);
  EXPECT_TRUE(log.Contains("[NullSender] - Send: msg 0 refused: 7 bytes"));
}

// A sender that overrides only Send still gets posted messages, through it.
TEST_F(TranscoderTest, PostedMessagesGoThroughSendUnlessTheSenderPostsThemItself) {
  RecordingSender sender;
  SizedBodyTranscoder<BinarySerializer> transcoder(&sender, nullptr);
  static_cast<void>(transcoder.SendBody(16));
  transcoder.PostBody(16);
  ASSERT_EQ(sender.Sent.size(), 2u);
  EXPECT_EQ(sender.Sent[1].Bytes, sender.Sent[0].Bytes);
  EXPECT_EQ(sender.Sent[1].Header.BodySize, 16);
  // A post has no task to carry an error, so the missing sender has to show as an exception.
  transcoder.Sender = nullptr;
  EXPECT_THROW(transcoder.PostBody(16), InvalidOperationException);
}

// A count must be at least the 8-byte header, at most the buffer and at most 65535, the largest
// number 16 bits hold.
TEST_F(TranscoderTest, SendableCountsAreWholeMessagesInsideTheirBuffer) {
  EXPECT_FALSE(IsSendableCount(7, 100));
  EXPECT_TRUE(IsSendableCount(8, 100));
  EXPECT_FALSE(IsSendableCount(101, 100));
  EXPECT_TRUE(IsSendableCount(65535, 65536));
  EXPECT_FALSE(IsSendableCount(65536, 65536));  // would be stored and framed as 0 bytes
}

}  // namespace
}  // namespace Lumora::AsyncApi
