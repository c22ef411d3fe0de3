// Tests of the resend window: numbering and slots, sliding, resends and time-out, deferral on "still
// working", status reading, subscriptions, refusal of oversized requests, clean-up, guarded callbacks.
#include "messaging/client_message_resender.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "framework/errors.h"
#include "messaging/channel_doubles_test.h"
#include "platform/log_output.h"

namespace Korvane::Common::Engine {
namespace {

using Lumora::AsyncApi::ENetworkEncoding;
using Lumora::AsyncApi::Testing::MakeMessage;
using Lumora::AsyncApi::Testing::RecordingReceiver;
using Lumora::AsyncApi::Testing::RecordingSender;
using Lumora::AsyncApi::Testing::TextBytes;

// The type sits in byte 5 of a request's header and comes back as the first body byte of a binary
// status, so the status itself is the second body byte.
constexpr std::uint8_t RequestType = 22;

// Wires a real stack and resender between a recording sender and a recording receiver. Tests send
// with Request, move the clock, run Pass for one resend pass, and play the server with Answer or
// DeliverTo.
class ResendWindowTest : public Lumora::AsyncApi::Testing::ChannelTest {
 protected:
  // The base set-up runs first. Both ends are connected before a test body starts, so a test may
  // send or deliver at once.
  void SetUp() override {
    ChannelTest::SetUp();
    resender.SetSender(&sender);
    resender.SetReceiver(&receiver);
  }

  // A request of the given size (header included) whose body is filled with its number.
  ApiTask Request(std::int32_t bytes = 24) {
    // The header takes 8 bytes, so the body is bytes - 8 copies of 0x5A: 24 gives a body of 16. A
    // size below 8 would turn into a huge unsigned count.
    std::vector<std::uint8_t> message = MakeMessage(RequestType, std::vector<std::uint8_t>(bytes - 8, 0x5A));
    // The local buffer dies on return while the task is still pending, so a later resend can only
    // come from the copy kept in the slot.
    return resender.Send(EChannel::Reliable, MessageHeader::FromBuffer(message, 0), message, bytes);
  }
  // A binary status message answering request `index` with the status byte.
  void Answer(std::uint32_t index, std::uint8_t status) {
    // The request number travels in the header and the body holds the type, the status and six
    // zero bytes. Index 0 stands for a status that names no request.
    Lumora::AsyncApi::Testing::DeliverTo(
        resender, MakeMessage(0, {RequestType, status, 0, 0, 0, 0, 0, 0}, static_cast<std::int32_t>(index)));
  }
  // Counts the first send as well as the resends, so 1 means not yet resent. A send that failed in
  // the sender is not recorded and does not count.
  std::size_t SendsOf(std::uint32_t index) const {
    std::size_t count = 0;
    for (const auto& sent : sender.Sent) count += sent.Header.ProfileMsgSid() == index ? 1 : 0;
    return count;
  }
  // Besides resending, a pass on an active channel ends the frame in which the last request can be
  // subscribed to.
  void Pass() { resender.ProcessUnrespondedMessages(); }

  // The resender is built from the stack, so the stack must be declared before it; it is then also
  // destroyed after it.
  ResendMessagesStack stack;
  bool active = true;
  // The lambda reads the flag when it is called, so a test can switch the channel off and on after
  // construction.
  ClientMessageResender resender{stack, [this] { return active; }};
  RecordingSender sender;
  RecordingReceiver receiver;
};

// [SECTION] Numbering and the window

TEST_F(ResendWindowTest, NumbersRequestsInApiDataAndKeepsACopy) {
  auto first = Request();
  auto second = Request(32);
  ASSERT_EQ(sender.Sent.size(), 2u);
  // Numbering starts at 1, which leaves 0 free to mean "no index".
  EXPECT_EQ(sender.Sent[0].Header.ApiData, 1);
  EXPECT_EQ(sender.Sent[1].Header.ApiData, 2);
  // The index is written into the outgoing bytes; the rest of the header stays.
  EXPECT_EQ(sender.Sent[1].Bytes[0], 2);
  EXPECT_EQ(sender.Sent[1].Bytes[5], RequestType);
  EXPECT_EQ(stack.LastMessageIndex(), 2u);

  const auto* slot = stack.TryGetSlot(2);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->BytesToSend, 32);
  // The copy is compared with the outgoing bytes, not the caller's, so it already holds the number
  // 2 and a resend goes out under the same number.
  EXPECT_EQ(std::vector<std::uint8_t>(slot->Buffer.get(), slot->Buffer.get() + 32), sender.Sent[1].Bytes);
  EXPECT_FALSE(first.IsCompleted());
  EXPECT_FALSE(second.IsCompleted());
}

// The window spans 64 indices, 0 to 63 while the offset is 0. No request has number 0, so the
// first slot stays empty and 63 requests fit before the window has to move.
TEST_F(ResendWindowTest, FirstRequestTakesTheSecondSlotAndRequest63TheLast) {
  std::vector<ApiTask> tasks;
  for (int i = 1; i <= 63; ++i) tasks.push_back(Request());
  EXPECT_EQ(stack.CurrentOffset(), 0u);
  EXPECT_FALSE(stack.TryGetSlot(0)->IsOccupied());
  // Neighbouring indices lie next to each other in memory within a half. The pointer checks stay
  // inside one half (0 to 31, 32 to 63), because the halves may change places.
  EXPECT_EQ(stack.TryGetSlot(1), stack.TryGetSlot(0) + 1);
  EXPECT_TRUE(stack.TryGetSlot(1)->IsOccupied());
  EXPECT_EQ(stack.TryGetSlot(63), stack.TryGetSlot(32) + 31);
  EXPECT_TRUE(stack.TryGetSlot(63)->IsOccupied());
  // Looking up an index beyond the window gives null and does not move it; only sending request 64
  // does.
  EXPECT_EQ(stack.TryGetSlot(64), nullptr);
}

// Sending 64 moves the offset from 0 to 32, so the window becomes 32 to 95. Requests 1 to 31 lose
// their slots and must be finished at that moment, or their callers would wait for ever.
TEST_F(ResendWindowTest, Request64SlidesTheWindowAndTimesOutTheLeavingHalf) {
  std::vector<ApiTask> tasks;
  std::vector<EMessageStatus> notified;
  for (int i = 1; i <= 63; ++i) {
    tasks.push_back(Request());
    // A subscription goes to the request sent last, so it has to be made right after request 3 and
    // before request 4.
    if (i == 3) stack.SubscribeForLastMessage([&](EMessageStatus status) { notified.push_back(status); });
  }
  Answer(5, 0);  // answered: its slot is free and raises nothing at the slide
  // The answer to request 5 is itself passed up, which is why the errors are filtered from the
  // other messages below.
  ASSERT_EQ(receiver.Messages.size(), 1u);

  tasks.push_back(Request());  // 64
  EXPECT_EQ(stack.CurrentOffset(), 32u);
  EXPECT_TRUE(stack.TryGetSlot(64)->IsOccupied());
  EXPECT_EQ(stack.TryGetSlot(31), nullptr);
  // The upper half now covers 64 to 95, so 64 lies 31 slots before 95.
  EXPECT_EQ(stack.TryGetSlot(64), stack.TryGetSlot(95) - 31);  // first slot of the new upper half

  for (int index = 1; index <= 31; ++index) {
    // Indices start at 1 and the vector at 0, so request 5 is tasks[4].
    const ApiTask& task = tasks[index - 1];
    ASSERT_TRUE(task.IsCompleted()) << index;
    EXPECT_EQ(task.GetResult().Status, index == 5 ? EMessageStatus::Ok : EMessageStatus::TimeOut) << index;
  }
  // Requests 32 to 63 were in the upper half and stay pending through the slide, and 64 has just
  // been sent.
  for (int index = 32; index <= 64; ++index) EXPECT_FALSE(tasks[index - 1].IsCompleted()) << index;
  EXPECT_EQ(notified, std::vector<EMessageStatus>{EMessageStatus::TimeOut});

  // One ReceiveError per request given up (30: request 5 was answered), each with its header.
  std::vector<std::int32_t> errors;
  for (const auto& message : receiver.Messages) {
    if (message.IsError) errors.push_back(message.Header.ApiData);
  }
  // 31 requests left the window and one of them was answered, which leaves 30 errors, raised in
  // index order from 1 to 31.
  ASSERT_EQ(errors.size(), 30u);
  EXPECT_EQ(errors.front(), 1);
  EXPECT_EQ(errors.back(), 31);
}

TEST_F(ResendWindowTest, EveryRequestFindsASlotAsTheWindowSlidesByHalves) {
  std::vector<ApiTask> tasks;
  for (std::uint32_t index = 1; index <= 300; ++index) {
    tasks.push_back(Request());
    const auto* slot = stack.TryGetSlot(index);
    ASSERT_NE(slot, nullptr) << index;
    ASSERT_TRUE(slot->IsOccupied()) << index;
    // The offset grows by 32 at 64, 96, 128 and so on. For 95 the formula gives (31 / 32 + 1) * 32
    // = 32, for 96 it gives 64, and for 300 it gives (236 / 32 + 1) * 32 = 256, a window of 256 to
    // 319.
    EXPECT_EQ(stack.CurrentOffset(), index < 64 ? 0u : ((index - 64) / 32 + 1) * 32) << index;
  }
}

// [SECTION] Resends and time-out

TEST_F(ResendWindowTest, ResendsEveryEightSecondsAndTimesOutOnTheFourthExpiry) {
  ApiTask task = Request();
  std::vector<EMessageStatus> notified;
  stack.SubscribeForLastMessage([&](EMessageStatus status) { notified.push_back(status); });

  // Each pair is a time and the total sends expected by then. 7.5, 15.5 and 31.5 lie just before a
  // deadline and must add nothing; 8, 16 and 24 each add one resend.
  const std::pair<double, std::size_t> timeline[] = {{7.5, 1},  {8.0, 2},  {15.5, 2},
                                                     {16.0, 3}, {24.0, 4}, {31.5, 4}};
  for (const auto& [time, sends] : timeline) {
    StepToTime(time);
    Pass();
    EXPECT_EQ(SendsOf(1), sends) << "at " << time;
    EXPECT_FALSE(task.IsCompleted()) << "at " << time;
  }
  // The count covers resends only: four sends so far, three attempts.
  EXPECT_EQ(stack.TryGetSlot(1)->AttemptsCount(), 3);
  // Resends carry the stored copy unchanged.
  EXPECT_EQ(sender.Sent.back().Bytes, sender.Sent.front().Bytes);

  // The fourth expiry sends nothing more. It gives the request up, tells the subscriber once,
  // raises an error with the request's own header and frees the slot.
  StepToTime(32.0);
  Pass();
  EXPECT_EQ(SendsOf(1), 4u);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult().Status, EMessageStatus::TimeOut);
  EXPECT_EQ(notified, std::vector<EMessageStatus>{EMessageStatus::TimeOut});
  ASSERT_EQ(receiver.Messages.size(), 1u);
  EXPECT_TRUE(receiver.Messages[0].IsError);
  EXPECT_EQ(receiver.Messages[0].Header.ApiData, 1);
  EXPECT_EQ(receiver.Messages[0].Header.MessageType, RequestType);
  EXPECT_FALSE(stack.TryGetSlot(1)->IsOccupied());
}

// While the channel is inactive a pass does nothing at all: no resend, no time-out, and the last
// request can still be subscribed to.
TEST_F(ResendWindowTest, AnInactiveChannelNeitherResendsNorEndsTheSubscriptionFrame) {
  ApiTask task = Request();
  active = false;
  StepToTime(100.0);
  Pass();
  EXPECT_EQ(SendsOf(1), 1u);
  EXPECT_EQ(stack.LastMessageIndex(), 1u);
  active = true;
  // At 100 seconds twelve intervals of 8 have gone by, yet the first active pass makes one resend.
  // Missed intervals are not caught up and do not count as attempts.
  Pass();
  EXPECT_EQ(SendsOf(1), 2u);
  EXPECT_EQ(stack.LastMessageIndex(), 0u);
}

// An error from the sender must not reach the caller of Send. The request keeps its slot, so the
// normal timer repairs the lost send.
TEST_F(ResendWindowTest, AFailingSenderIsLoggedAndTheRequestIsResentLater) {
  sender.Fail = true;
  Platform::LogCapture log;
  ApiTask task = Request();
  EXPECT_TRUE(log.Contains("sender down"));
  EXPECT_FALSE(task.IsCompleted());
  sender.Fail = false;
  StepToTime(8.0);
  Pass();
  // The failed send was not recorded, so the one counted here is the resend at 8 seconds.
  EXPECT_EQ(SendsOf(1), 1u);
}

// [SECTION] Answers

TEST_F(ResendWindowTest, TheStatusGoesUpBeforeSubscriberAndCallerLearnIt) {
  // Fixes the order on an answer: receiver first, then subscriber, then the caller's task. Code
  // that waits on the task can therefore rely on the other two having run.
  ApiTask task = Request();
  std::vector<std::string> order;
  stack.SubscribeForLastMessage([&](EMessageStatus status) {
    order.push_back("subscriber");
    EXPECT_EQ(status, EMessageStatus::NotEnoughResources);
    // Checked inside the callback, because after Answer returns the task is complete and the order
    // could no longer be seen.
    EXPECT_FALSE(task.IsCompleted());
  });
  receiver.OnReceive = [&](const MessageHeader&) { order.push_back("receiver"); };
  Answer(1, static_cast<std::uint8_t>(EMessageStatus::NotEnoughResources));
  EXPECT_EQ(order, (std::vector<std::string>{"receiver", "subscriber"}));
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult().Status, EMessageStatus::NotEnoughResources);
  EXPECT_FALSE(stack.TryGetSlot(1)->IsOccupied());
}

TEST_F(ResendWindowTest, AStatusWithoutANameTravelsUnchanged) {
  ApiTask task = Request();
  // An enum can hold a value that has no enumerator, so 9 must arrive as 9 and not be mapped to a
  // known status or refused.
  Answer(1, 9);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(static_cast<int>(task.GetResult().Status), 9);
}

// Each callback needs its own guard. With one guard around both, the receiver's exception would
// skip the subscriber and its log line would be missing.
TEST_F(ResendWindowTest, FailingReceiverAndSubscriberAreLoggedAndTheCallerStillCompletes) {
  ApiTask task = Request();
  stack.SubscribeForLastMessage([](EMessageStatus) { throw std::runtime_error("subscriber broke"); });
  receiver.OnReceive = [](const MessageHeader&) { throw std::runtime_error("receiver broke"); };
  Platform::LogCapture log;
  Answer(1, 0);
  EXPECT_TRUE(log.Contains("receiver broke"));
  EXPECT_TRUE(log.Contains("subscriber broke"));
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult().Status, EMessageStatus::Ok);
}

TEST_F(ResendWindowTest, SyncMessagesPassUpAndChangeNoSlot) {
  ApiTask task = Request();
  // Type 40 is no status and no index is given, so there is nothing to match with the pending
  // request.
  Lumora::AsyncApi::Testing::DeliverTo(resender, MakeMessage(40, {1, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_EQ(receiver.Messages.size(), 1u);
  EXPECT_EQ(receiver.Messages[0].Header.MessageType, 40);
  EXPECT_TRUE(stack.TryGetSlot(1)->IsOccupied());
  EXPECT_FALSE(task.IsCompleted());
}

TEST_F(ResendWindowTest, ANonStatusMessageCarryingAnIndexLeavesTheRequestPending) {
  ApiTask task = Request();
  // The last argument gives the message index 1. Only a status ends a request, so a matching index
  // alone must not free the slot.
  Lumora::AsyncApi::Testing::DeliverTo(resender, MakeMessage(40, {1, 2, 3, 4, 5, 6, 7, 8}, 1));
  EXPECT_EQ(receiver.Messages.size(), 1u);
  EXPECT_TRUE(stack.TryGetSlot(1)->IsOccupied());  // still answered (or timed out) later, never lost
  Answer(1, 0);
  EXPECT_TRUE(task.IsCompleted());
}

// Without an index the status cannot be tied to a request, even when just one is pending. It is
// still handed to the receiver.
TEST_F(ResendWindowTest, AStatusWithoutIndexIsLoggedAndPassedUp) {
  ApiTask task = Request();
  Platform::LogCapture log;
  Answer(0, 0);
  // The log text is compared as it stands, spelling included, so a change to the message has to be
  // made here too.
  EXPECT_TRUE(log.Contains("Server dont respond our msgSid back :( Bad server!"));
  EXPECT_EQ(receiver.Messages.size(), 1u);
  EXPECT_FALSE(task.IsCompleted());
}

TEST_F(ResendWindowTest, AStatusForAnIndexOutsideTheWindowIsLoggedAndPassedUp) {
  Platform::LogCapture log;
  // No request was sent, so the window is 0 to 63 and 500 falls outside it. The message names both
  // the index and the offset.
  Answer(500, 0);
  EXPECT_TRUE(
      log.Contains("[ResendMessagesStack] - this: Trying to set message into unexistent slot 500 ofset:0"));
  EXPECT_EQ(receiver.Messages.size(), 1u);
}

// Nothing is passed up and the slot stays taken, so the request still runs on its timer and ends
// by a later answer or a time-out.
TEST_F(ResendWindowTest, AnUnreadableStatusIsDroppedAndTheRequestStaysPending) {
  ApiTask task = Request();
  Platform::LogCapture log;
  Lumora::AsyncApi::Testing::DeliverTo(resender, MakeMessage(0, {RequestType}, 1));  // no status byte
  EXPECT_TRUE(log.Contains("unreadable status"));
  EXPECT_TRUE(receiver.Messages.empty());
  EXPECT_FALSE(task.IsCompleted());
  EXPECT_TRUE(stack.TryGetSlot(1)->IsOccupied());
}

// [SECTION] Deferral ("still working" and SessionNotReady)

struct DeferCase {
  const char* Name;
  int ResendsBefore;  // resends made before the server says "still working"
  double Delay;       // seconds from that answer to the next resend
  // GoogleTest finds this overload by argument-dependent lookup and prints the case name instead
  // of the raw bytes of the struct.
  friend void PrintTo(const DeferCase& value, std::ostream* out) { *out << value.Name; }
};

// The fixture already is a test class, so the parameter is added through WithParamInterface and
// not through TestWithParam, which would bring in a second test base.
class ResendWindowDeferral : public ResendWindowTest, public ::testing::WithParamInterface<DeferCase> {};

TEST_P(ResendWindowDeferral, DefersTheNextResendByTheFormula) {
  ApiTask task = Request();
  // Passes at 8, 16 and so on bring the request to the wanted attempt count before the answer
  // arrives.
  for (int i = 1; i <= GetParam().ResendsBefore; ++i) {
    StepToTime(8.0 * i);
    Pass();
  }
  // One second after the last send. NoResends is answered at 1 and resent at 2.66, well before the
  // usual 8; TwoResends is answered at 17 and resent at 24.66, after the usual 24.
  const double answeredAt = 8.0 * GetParam().ResendsBefore + 1.0;
  StepToTime(answeredAt);
  Answer(1, ClientMessageResender::WaitStatus);
  EXPECT_TRUE(receiver.Messages.empty());  // not passed up
  EXPECT_FALSE(task.IsCompleted());
  const std::size_t sends = SendsOf(1);

  // The delays are not exact in binary, so the check brackets the deadline by a sixteenth of a
  // second on each side instead of hitting it.
  StepToTime(answeredAt + GetParam().Delay - 0.0625);
  Pass();
  EXPECT_EQ(SendsOf(1), sends);
  StepToTime(answeredAt + GetParam().Delay + 0.0625);
  Pass();
  EXPECT_EQ(SendsOf(1), sends + 1);
}

INSTANTIATE_TEST_SUITE_P(Attempts, ResendWindowDeferral,
                         ::testing::Values(DeferCase{"NoResends", 0, 1.66}, DeferCase{"TwoResends", 2, 7.66}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ResendWindowTest, SessionNotReadyDefersLikeStillWorking) {
  ApiTask task = Request();
  StepToTime(1.0);
  // Answered at 1 second with no earlier resend, so the 1.66 second delay applies and the next
  // send is due at 2.66. The pass at 2.75 finds it due; the plain timer would wait until 8.
  Lumora::AsyncApi::Testing::DeliverTo(resender, MakeMessage(2, {}, 1, ENetworkEncoding::Json, true));
  EXPECT_TRUE(receiver.Messages.empty());
  StepToTime(2.75);
  Pass();
  EXPECT_EQ(SendsOf(1), 2u);
}

// No slot can be found for index 0, so the timer stays as it was: had the deferral been applied, a
// resend would have gone out by 7.5. The message is still kept from the receiver.
TEST_F(ResendWindowTest, StillWorkingWithoutIndexChangesNothing) {
  ApiTask task = Request();
  StepToTime(1.0);
  Answer(0, ClientMessageResender::WaitStatus);
  EXPECT_TRUE(receiver.Messages.empty());
  StepToTime(7.5);
  Pass();
  EXPECT_EQ(SendsOf(1), 1u);
}

// [SECTION] Reading status bodies

struct JsonStatusCase {
  // Wait and Status are expected separately, because the two readers can differ on the same body:
  // a compact body has a readable status 1 but does not count as a wait.
  const char* Name;
  const char* Text;
  bool Wait;
  std::optional<int> Status;
  friend void PrintTo(const JsonStatusCase& value, std::ostream* out) { *out << value.Name; }
};

// The readers under test are static, so no channel, clock or window is needed.
class ResendWindowJsonStatus : public ::testing::TestWithParam<JsonStatusCase> {};

TEST_P(ResendWindowJsonStatus, ReadsTheIndentedBody) {
  std::vector<std::uint8_t> body = TextBytes(GetParam().Text);
  // Rounds up to a multiple of 4, so 33 bytes become 36 and 36 stay 36. Both readers must cope
  // with the zero bytes behind the text.
  body.resize((body.size() + 3) / 4 * 4, 0);  // the serializer's zero padding
  const auto size = static_cast<std::int32_t>(body.size());
  EXPECT_EQ(ClientMessageResender::HasWaitStatus(false, body, 0, size), GetParam().Wait);
  const auto status = ClientMessageResender::ExtractStatus(false, body, 0, size);
  if (GetParam().Status) {
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(static_cast<int>(*status), *GetParam().Status);
  } else {
    EXPECT_FALSE(status.has_value());
  }
}

// The wait check depends on the indented layout, accepts either line ending and ignores case.
// TwelveIsNoWait guards against taking the leading 1 of 12 for a whole value, and 300 does not fit
// the status byte, so it yields no status.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ResendWindowJsonStatus,
    ::testing::Values(
        JsonStatusCase{"WaitLineFeed", "{\n  \"msg\": 22,\n  \"status\": 1\n}", true, 1},
        JsonStatusCase{"WaitCrLf", "{\r\n  \"msg\": 22,\r\n  \"status\": 1\r\n}", true, 1},
        JsonStatusCase{"WaitUpperCase", "{\n  \"MSG\": 22,\n  \"Status\": 1\n}", true, 1},
        JsonStatusCase{"TwelveIsNoWait", "{\n  \"msg\": 22,\n  \"status\": 12\n}", false, 12},
        JsonStatusCase{"CompactIsNoWait", "{\"msg\":22,\"status\": 1}", false, 1},
        JsonStatusCase{"NonAscii", "{\n  \"msg\": 22,\n  \"n\": \"\xC3\xA9\",\n  \"status\": 0\n}", false, 0},
        JsonStatusCase{"MissingStatus", "{\n  \"msg\": 22\n}", false, std::nullopt},
        JsonStatusCase{"StatusOutOfRange", "{\n  \"status\": 300\n}", false, std::nullopt},
        JsonStatusCase{"NotJson", "status", false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ResendWindowBinaryStatus, ReadsTheSecondBodyByteWithinTheBody) {
  // The body is the two bytes at offset 2. The 0xEE bytes around it would show up as a wrong
  // status if the offset were ignored.
  const std::vector<std::uint8_t> buffer = {0xEE, 0xEE, 22, 1, 0xEE};
  EXPECT_TRUE(ClientMessageResender::HasWaitStatus(true, buffer, 2, 2));
  EXPECT_EQ(ClientMessageResender::ExtractStatus(true, buffer, 2, 2), EMessageStatus(1));
  // Too short, or a body outside the buffer: no status, no read past the end.
  EXPECT_FALSE(ClientMessageResender::HasWaitStatus(true, buffer, 2, 1));
  EXPECT_FALSE(ClientMessageResender::ExtractStatus(true, buffer, 2, 1).has_value());
  // The body would end at 6 in a buffer of 5, so it is refused as a whole although it starts
  // inside.
  EXPECT_FALSE(ClientMessageResender::ExtractStatus(true, buffer, 4, 2).has_value());
  EXPECT_FALSE(ClientMessageResender::HasWaitStatus(false, buffer, -1, 2));
}

// [SECTION] Subscriptions

TEST_F(ResendWindowTest, SubscribingWorksOnlyInTheFrameOfTheRequestAndOnlyOnce) {
  ApiTask task = Request();
  int calls = 0;
  stack.SubscribeForLastMessage([&](EMessageStatus) { ++calls; });
  {
    // The capture lives in its own block, so it ends before the second one below begins.
    Platform::LogCapture log;
    // EXPECT_THROW checks only the type. The inner handler checks the text and throws again so
    // that the outer check still sees the exception.
    EXPECT_THROW(
        {
          try {
            stack.SubscribeForLastMessage([](EMessageStatus) {});
          } catch (const Lumora::ArgumentException& error) {
            EXPECT_STREQ(error.what(), "Can not double subscribe for message");
            throw;
          }
        },
        Lumora::ArgumentException);
    EXPECT_TRUE(log.Contains("[ClientMessageResender] - SubscribeForLastMessage: Can subscribe only once"));
  }

  Step();
  Pass();  // next frame: the last request is forgotten
  Platform::LogCapture log;
  // With no last request the subscription is logged and dropped, without an exception, unlike a
  // double one.
  stack.SubscribeForLastMessage([&](EMessageStatus) { ++calls; });
  EXPECT_TRUE(
      log.Contains("[ClientMessageResender] - SubscribeForLastMessage: Can not subscribe for messgae id 0"));
  Answer(1, 0);
  // Only the first subscriber hears the answer; a kept late one would have made this 2.
  EXPECT_EQ(calls, 1);
}

// [SECTION] Refusal and clean-up

class ResendWindowSize : public ResendWindowTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(ResendWindowSize, RefusesRequestsOf64KiBOrMoreWithoutSendingOrUsingAnIndex) {
  Platform::LogCapture log;
  ApiTask task = Request(GetParam());
  // The refusal comes back as a faulted task, so Send itself does not throw and the exception
  // appears only at GetResult.
  ASSERT_TRUE(task.IsFaulted());
  EXPECT_TRUE(sender.Sent.empty());
  // The size is checked before a number is taken, so a refused request leaves no gap in the
  // numbering.
  EXPECT_EQ(stack.NextMessageIndex(), 1u);
  try {
    task.GetResult();
    FAIL() << "no error";
  } catch (const Lumora::ArgumentOutOfRangeException& error) {
    EXPECT_EQ(
        std::string(error.what()),
        "Send: Can not send messages bigger than 65535 bytes. Trying to send " + std::to_string(GetParam()));
  }
  EXPECT_TRUE(log.Contains("[ClientMessageResender] - Send: Can not send messages bigger than 65535 bytes"));
}

// 65536 is the first size refused; the next test covers 65535, the last one accepted.
INSTANTIATE_TEST_SUITE_P(Sizes, ResendWindowSize, ::testing::Values(65536, 65537));

TEST_F(ResendWindowTest, AcceptsTheLargestRequestThatFitsASlot) {
  ApiTask task = Request(65535);
  EXPECT_FALSE(task.IsCompleted());
  EXPECT_EQ(stack.TryGetSlot(1)->BytesToSend, 65535);
  ASSERT_EQ(sender.Sent.size(), 1u);
  EXPECT_EQ(sender.Sent[0].Bytes.size(), 65535u);
}

// Clean-up cancels the callers' tasks without calling subscribers, and frees the slots. Numbering
// goes on at 3, so a late answer to request 1 or 2 cannot be taken for one to a new request.
TEST_F(ResendWindowTest, CleanUpCancelsPendingRequestsAndKeepsTheIndices) {
  ApiTask first = Request();
  int calls = 0;
  stack.SubscribeForLastMessage([&](EMessageStatus) { ++calls; });
  ApiTask second = Request();
  stack.CleanUp();
  EXPECT_TRUE(first.IsCanceled());
  EXPECT_TRUE(second.IsCanceled());
  EXPECT_THROW(first.GetResult(), Platform::OperationCanceledException);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(stack.LastMessageIndex(), 0u);
  EXPECT_FALSE(stack.TryGetSlot(1)->IsOccupied());

  StepToTime(50.0);
  Pass();
  EXPECT_EQ(sender.Sent.size(), 2u);  // nothing left to resend
  static_cast<void>(Request());
  EXPECT_EQ(sender.Sent.back().Header.ApiData, 3);
}

// The count uses the low 7 bits of Storage and must leave bit 7 alone: 0x80 with count 5 gives
// 0x85, and 128 wraps to 0, leaving 0x80.
TEST(ResendMessagesStackSlot, AttemptsCountKeepsBitSeven) {
  ResendMessagesStack::Message message;
  message.Storage = 0x80;
  message.SetAttemptsCount(5);
  EXPECT_EQ(message.Storage, 0x85);
  message.SetAttemptsCount(0x7F + 1);  // 7 bits wrap
  EXPECT_EQ(message.AttemptsCount(), 0);
  EXPECT_EQ(message.Storage, 0x80);
  EXPECT_EQ(message.Header(), MessageHeader::Empty);  // no request stored
}

}  // namespace
}  // namespace Korvane::Common::Engine
