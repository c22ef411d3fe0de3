// Scenarios of both lobby protocols as the lobby runs them: client transcoder -> resend window -> loopback
// -> server transcoder -> served API, replies back through a second loopback and the resend window,
// pumped frame by frame on the manual clock, in the binary and the JSON encoding.
#include <gtest/gtest.h>

#include <optional>

#include "messaging/binary_loop_back.h"
#include "messaging/client_message_resender.h"
#include "messaging/current_message.h"
#include "profile/server/lobby_test_support_test.h"
#include "profile/server/mm_transcoders.h"
#include "profile/server/profile_api_transcoder.h"

namespace Korvane::Profile::Api {
namespace {

using Korvane::Common::Engine::ClientMessageResender;
using Korvane::Common::Engine::ResendMessagesStack;
using Lumora::AsyncApi::BinaryLoopBack;
using namespace Testing;

// The other encoding's serializer: a server that drops everything this client sends.
template <class T>
using OtherSerializer =
    std::conditional_t<std::is_same_v<T, BinarySerializer>, JsonSerializer, BinarySerializer>;

// Records the answer and the frame in which the await resumed. `status` stays empty until then,
// which is how a test sees that a request is still waiting. Both references point at locals of the
// test body, so those must live for as long as the returned task can still resume.
Platform::Task<void> AwaitInto(ApiTask task, std::optional<EMessageStatus>& status, std::int64_t& frame) {
  const ApiResponse response = co_await task;
  status = response.Status;
  frame = Platform::Clock::Default().FrameCount();
}

// Wires two separate chains, one for the profile protocol and one for match making, on one clock
// and scheduler. Each resender sits on both directions of its chain: requests leave through it,
// and replies pass it before they reach the client transcoder, so it can pair an answer with the
// request that waits for it.
template <class TSerializer>
class LobbyScenario : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    // CurrentMessage is static state that outlives a fixture; clearing it here and in TearDown
    // keeps one test's message out of the next.
    Lumora::AsyncApi::CurrentMessage::Set(Lumora::AsyncApi::CurrentMessage::None);
    profileRequests.SetSender(&profileResender);
    profileResender.SetSender(&profileToServer);
    profileToServer.SetReceiver(&profileServer);
    profileServer.ClientApi = &profileReplies;
    profileReplies.SetSender(&profileToClient);
    profileToClient.SetReceiver(&profileResender);
    profileResender.SetReceiver(&profileClient);

    mmRequests.SetSender(&mmResender);
    mmResender.SetSender(&mmToServer);
    mmToServer.SetReceiver(&mmServer);
    mmServer.ClientApi = &mmReplies;
    mmReplies.SetSender(&mmToClient);
    mmToClient.SetReceiver(&mmResender);
    mmResender.SetReceiver(&mmClient);
  }
  void TearDown() override {
    Lumora::AsyncApi::CurrentMessage::Set(Lumora::AsyncApi::CurrentMessage::None);
    LobbyTest::TearDown();
  }

  // One frame: the lobby world's receive pump, then the continuations of finished awaits.
  void Frame(double seconds = 0.5) {
    Step(seconds);
    profileToServer.ReadMessages();
    profileToClient.ReadMessages();
    // Runs after the reply loopback is read, so an answer that arrives in this frame is seen
    // before the unanswered requests are looked at.
    profileResender.ProcessUnrespondedMessages();
    mmToServer.ReadMessages();
    mmToClient.ReadMessages();
    mmResender.ProcessUnrespondedMessages();
    // Must stay last: replies read above have then already reached the recorders when a waiting
    // test coroutine continues.
    Platform::TaskScheduler::Main().RunUpdateFrame(Clock().Time(), Clock().UnscaledTime());
  }

  // Declaration order counts: the stack exists before the resender built on it, and the recorders
  // are destroyed after the transcoders that hold their addresses.
  ResendMessagesStack profileStack;
  ClientMessageResender profileResender{profileStack, [] { return true; }};
  BinaryLoopBack profileToServer{1}, profileToClient{1};
  RecordingProfileApi router;
  RecordingProfileClientApi distributor;
  // The same class serves both ends: without a target it is used to send requests, with one
  // (`profileServer` below) it calls the target for what it receives.
  ProfileApiTranscoder<TSerializer> profileRequests;
  ProfileApiTranscoder<TSerializer> profileServer{&router};
  ProfileClientApiTranscoder<TSerializer> profileReplies{nullptr};
  ProfileClientApiTranscoder<TSerializer> profileClient{&distributor};

  ResendMessagesStack mmStack;
  ClientMessageResender mmResender{mmStack, [] { return true; }};
  BinaryLoopBack mmToServer{1}, mmToClient{1};
  RecordingMatchMaker matchMaker;
  RecordingMmClient lobby;
  MmApiTranscoder<TSerializer> mmRequests;
  MmApiTranscoder<TSerializer> mmServer{&matchMaker};
  MmClientApiTranscoder<TSerializer> mmReplies{nullptr};
  MmClientApiTranscoder<TSerializer> mmClient{&lobby};
};

using Serializers = ::testing::Types<BinarySerializer, JsonSerializer>;
TYPED_TEST_SUITE(LobbyScenario, Serializers);

// In the expected "StatusMessage(12,0)", 12 is the number of the request's message and 0 is Ok.
// The status comes after both sections, so a caller that resumes on it already finds the new data
// in place.
TYPED_TEST(LobbyScenario, AProfileRequestIsAnsweredAfterTheSectionsItChanged) {
  // The controller pushes two sections before it returns.
  this->router.OnCall = [this](const std::string& call) {
    if (call != "SkipTutorial()") return;
    StatsStore stats{};
    stats.Kills = 3;
    this->profileReplies.SyncStats(stats);
    this->profileReplies.SyncSync({});
  };
  this->Frame();
  const std::int64_t sentIn = this->Clock().FrameCount();
  std::optional<EMessageStatus> status;
  std::int64_t doneIn = 0;
  auto waiting = AwaitInto(this->profileRequests.SkipTutorial(), status, doneIn);
  this->Frame();  // F + 1: the server handles it and answers into the reply loopback
  EXPECT_FALSE(status);
  this->Frame();  // F + 2: the replies arrive in order, then the await resumes
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, EMessageStatus::Ok);
  EXPECT_EQ(doneIn, sentIn + 2);
  EXPECT_EQ(this->distributor.Calls,
            (std::vector<std::string>{"SyncStats()", "SyncSync()", "StatusMessage(12,0)"}));
  EXPECT_EQ(this->distributor.Stats->Kills, 3u);
  // The server runs the timer check before the request itself, hence two recorded calls for one
  // request.
  EXPECT_EQ(this->router.Calls, (std::vector<std::string>{"CheckTimers()", "SkipTutorial()"}));
}

// The recorder runs OnCall before it throws, so the section is already on its way when the call
// fails. The exception becomes an answer, status 21 (ServerFail), rather than silence.
TYPED_TEST(LobbyScenario, AControllerFailureStillSendsWhatItPushedThenServerFail) {
  this->router.OnCall = [this](const std::string&) { this->profileReplies.SyncResources({}); };
  this->router.Throw = true;
  this->Frame();
  std::optional<EMessageStatus> status;
  std::int64_t doneIn = 0;
  auto waiting = AwaitInto(this->profileRequests.BuySlot(), status, doneIn);
  for (int i = 0; i < 2; ++i) this->Frame();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, EMessageStatus::ServerFail);
  EXPECT_EQ(this->distributor.Calls, (std::vector<std::string>{"SyncResources()", "StatusMessage(43,21)"}));
}

TYPED_TEST(LobbyScenario, ARequestTheServerDropsEndsInTimeOutAfterFourExpiries) {
  // A server of the other encoding drops every request unanswered.
  ProfileApiTranscoder<OtherSerializer<TypeParam>> wrongServer(&this->router);
  this->profileToServer.SetReceiver(&wrongServer);
  this->Frame();
  std::optional<EMessageStatus> status;
  std::int64_t doneIn = 0;
  auto waiting = AwaitInto(this->profileRequests.SyncProfile(), status, doneIn);
  const double start = this->Clock().Time();
  // The cap of 80 frames is 40 s at 0.5 s a frame, above the 32 s (64 frames) expected below; a
  // request that never ends therefore fails the assertion instead of hanging the test.
  for (int i = 0; i < 80 && !status; ++i) this->Frame();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, EMessageStatus::TimeOut);
  EXPECT_DOUBLE_EQ(this->Clock().Time() - start, 32.0);
  // Not even CheckTimers() was recorded, so the message is dropped before the timer check and not
  // just before the request.
  EXPECT_TRUE(this->router.Calls.empty());
}

TYPED_TEST(LobbyScenario, AMatchListIsDeliveredBeforeItsStatus) {
  this->matchMaker.OnCall = [this] {
    this->mmReplies.ReceiveMatchesEnvironment({{EntityType(0x5001), MatchAppearance::EMapAppearance::Night}},
                                              60.0f);
  };
  this->Frame();
  std::optional<EMessageStatus> status;
  std::int64_t doneIn = 0;
  auto waiting = AwaitInto(this->mmRequests.GetMatches(4), status, doneIn);
  for (int i = 0; i < 2; ++i) this->Frame();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, EMessageStatus::Ok);
  EXPECT_EQ(this->lobby.Calls, (std::vector<std::string>{"Matches(1,60)", "StatusMessage(3,0)"}));
  // Unlike the profile server, this one makes no timer check first, so the request is the sole
  // recorded call.
  EXPECT_EQ(this->matchMaker.Calls, std::vector<std::string>{"GetMatches(4)"});
}

}  // namespace
}  // namespace Korvane::Profile::Api
