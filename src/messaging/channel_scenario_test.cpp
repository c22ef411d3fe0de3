// Scenario tests of a whole in-process lobby channel: request transcoder, resend window and loopbacks to a
// test server and back, pumped frame by frame like the lobby world's receive pump, with loss and
// "still working" answers injected.
#include <gtest/gtest.h>

#include <optional>

#include "messaging/binary_loop_back.h"
#include "messaging/channel_doubles_test.h"
#include "messaging/client_message_resender.h"
#include "messaging/current_message.h"
#include "platform/log_output.h"

namespace Lumora::AsyncApi {
namespace {

using Korvane::Common::Engine::ClientMessageResender;
using Korvane::Common::Engine::ResendMessagesStack;

// Drops the first `Drop` messages going down; everything else passes.
class LossyStage final : public DefaultTransceiver {
 public:
  ApiTask Send(EChannel channel, MessageHeader header, std::span<std::uint8_t> buffer,
               std::int32_t bytesToSend) override {
    if (Drop > 0) {
      --Drop;
      return CompletedApiTask();
    }
    return DefaultTransceiver::Send(channel, header, buffer, bytesToSend);
  }
  int Drop = 0;
};

// Answers Ping(v) with the sync message Pong(2v) and then the request's status; "still working" first
// while Busy is above 0.
class TestServer final : public Testing::ITestApi {
 public:
  void Ping(std::int32_t value) override {
    const std::int32_t request = Requests->CurrentRequest;
    if (Busy > 0) {
      --Busy;
      static_cast<void>(Replies->StatusMessage(Testing::Ping, static_cast<EMessageStatus>(1), request));
      return;
    }
    static_cast<void>(Replies->Pong(value * 2));
    static_cast<void>(Replies->StatusMessage(Testing::Ping, Answer, request));
  }
  Testing::TestApiTranscoder* Requests = nullptr;
  Testing::TestClientApiTranscoder* Replies = nullptr;
  EMessageStatus Answer = EMessageStatus::Ok;
  int Busy = 0;
};

// The client's reply distributor: records sync values with the marker of the request they answer.
class TestDistributor final : public Testing::ITestClientApi {
 public:
  void StatusMessage(std::uint8_t msg, EMessageStatus status) override { Statuses.emplace_back(msg, status); }
  void Pong(std::int32_t value) override { Pongs.emplace_back(value, CurrentMessage::Get()); }
  std::vector<std::pair<std::uint8_t, EMessageStatus>> Statuses;
  std::vector<std::pair<std::int32_t, std::uint8_t>> Pongs;
};

class LobbyChannelScenario : public Testing::ChannelTest {
 protected:
  void SetUp() override {
    ChannelTest::SetUp();
    CurrentMessage::Set(CurrentMessage::None);
    // Client: request transcoder -> resend window -> lossy stage -> request loopback -> server transcoder.
    request.SetSender(&resender);
    resender.SetSender(&lossy);
    lossy.SetSender(&toServer);
    toServer.SetReceiver(&serverRequests);
    server.Requests = &serverRequests;
    server.Replies = &serverReplies;
    // Server replies -> reply loopback -> resend window -> reply transcoder -> distributor.
    serverReplies.SetSender(&toClient);
    toClient.SetReceiver(&resender);
    resender.SetReceiver(&clientReplies);
  }
  void TearDown() override {
    CurrentMessage::Set(CurrentMessage::None);
    ChannelTest::TearDown();
  }

  // One frame: the receive pump in the lobby's order, then the continuations of finished awaits.
  void Frame(double seconds = 0.5) {
    Step(seconds);
    toServer.ReadMessages();
    toClient.ReadMessages();
    resender.ProcessUnrespondedMessages();
    Platform::TaskScheduler::Main().RunUpdateFrame(Clock().Time(), Clock().UnscaledTime());
  }

  ResendMessagesStack stack;
  ClientMessageResender resender{stack, [] { return true; }};
  LossyStage lossy;
  BinaryLoopBack toServer{1};
  BinaryLoopBack toClient{1};
  TestServer server;
  Testing::TestApiTranscoder request{nullptr, nullptr};
  Testing::TestApiTranscoder serverRequests{&server};
  Testing::TestClientApiTranscoder serverReplies{nullptr};
  TestDistributor distributor;
  Testing::TestClientApiTranscoder clientReplies{&distributor};
};

Platform::Task<void> PingAndRecord(Testing::TestApiTranscoder& api, std::int32_t value,
                                   std::optional<EMessageStatus>& status, const TestDistributor& distributor,
                                   std::size_t& pongsSeen) {
  const ApiResponse response = co_await api.Ping(value);
  pongsSeen = distributor.Pongs.size();
  status = response.Status;
}

TEST_F(LobbyChannelScenario, ARequestIsAnsweredTwoFramesLaterWithItsSyncedDataFirst) {
  Frame();
  const std::int64_t sentIn = Clock().FrameCount();
  std::optional<EMessageStatus> status;
  std::size_t pongsSeen = 0;
  auto running = PingAndRecord(request, 21, status, distributor, pongsSeen);

  Frame();  // F + 1: the server handles it and answers into the reply loopback
  EXPECT_FALSE(status.has_value());
  EXPECT_TRUE(distributor.Pongs.empty());
  Frame();  // F + 2: the reply arrives, the await resumes
  EXPECT_EQ(Clock().FrameCount(), sentIn + 2);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, EMessageStatus::Ok);
  EXPECT_TRUE(running.IsCompletedSuccessfully());
  // The sync message was applied before the caller resumed, under the marker of the request type.
  EXPECT_EQ(pongsSeen, 1u);
  ASSERT_EQ(distributor.Pongs.size(), 1u);
  EXPECT_EQ(distributor.Pongs[0], (std::pair<std::int32_t, std::uint8_t>{42, Testing::Ping}));
  ASSERT_EQ(distributor.Statuses.size(), 1u);
  EXPECT_FALSE(stack.TryGetSlot(1)->IsOccupied());
}

TEST_F(LobbyChannelScenario, ALostRequestIsResentAndAnswered) {
  lossy.Drop = 1;
  Frame();
  auto task = request.Ping(1);
  for (int i = 0; i < 15; ++i) Frame();  // 7.5 s: nothing came back
  EXPECT_FALSE(task.IsCompleted());
  Frame();  // 8 s: resent
  Frame();
  Frame();
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult().Status, EMessageStatus::Ok);
  EXPECT_EQ(distributor.Pongs.size(), 1u);
}

TEST_F(LobbyChannelScenario, AStillWorkingServerIsAskedAgainSoonAndFinallyAnswers) {
  server.Busy = 2;
  server.Answer = EMessageStatus::NotEnoughResources;
  Frame();
  auto task = request.Ping(1);
  for (int i = 0; i < 40 && !task.IsCompleted(); ++i) Frame();
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult().Status, EMessageStatus::NotEnoughResources);
  // Sent at 0.5 s, "still working" at 1.5 s: resent 1.66 s later (frame 3.5 s, first resend); "still
  // working" again at 4.5 s: resent 1.66 + 3 s later (frame 9.5 s); answered at 10.5 s.
  EXPECT_DOUBLE_EQ(Clock().Time(), 10.5);
  EXPECT_EQ(distributor.Statuses.size(), 1u);  // the "still working" answers never reached the client
}

TEST_F(LobbyChannelScenario, AnUnknownMessageIdIsLoggedAndDeliveryGoesOn) {
  Frame();
  static_cast<void>(request.SendEmptyMessage(99, EChannel::Reliable));
  auto task = request.Ping(3);
  Platform::LogCapture log;
  Frame();
  Frame();
  EXPECT_TRUE(log.Contains("MessageId: 99"));
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult().Status, EMessageStatus::Ok);
}

TEST_F(LobbyChannelScenario, AnUnansweredRequestTimesOutAfterThirtyTwoSeconds) {
  lossy.Drop = 100;
  Frame();
  auto task = request.Ping(1);
  int frames = 0;
  while (!task.IsCompleted() && frames < 200) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(task.GetResult().Status, EMessageStatus::TimeOut);
  EXPECT_DOUBLE_EQ(Clock().Time() - 0.5, 32.0);
}

}  // namespace
}  // namespace Lumora::AsyncApi
