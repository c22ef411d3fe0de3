// Scenario test of the profile-server channel over real HTTPS on 127.0.0.1: resend window, client
// handshake, connect repeater, HTTP peer and protocol against a local server that first answers
// "session not ready", then accepts the connect and answers each request with a sync message and its
// status.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>

#include "messaging/channel_doubles_test.h"
#include "messaging/client_message_resender.h"
#include "messaging/http/client_handshake.h"
#include "messaging/http/connect_repeater.h"
#include "messaging/http/http_test_support_test.h"

namespace Korvane::Network::Stack {
namespace {

using Lumora::AsyncApi::JsonSerializer;
using Lumora::AsyncApi::Testing::RecordingReceiver;

class LobbyChannelScenario : public Testing::HttpChannelTest {
 protected:
  void SetUp() override {
    HttpChannelTest::SetUp();
    Platform::Clock::Default().SetMaximumDeltaTime(1000.0f);
    network.LoginId = "7:device-key";
    protocol.Start(false);
    peer = protocol.CreatePeer([this] { return server.Url("/profile/x"); }, 0);
    // Down: resend window -> handshake -> repeater -> peer; up the same way back.
    resender.SetSender(&handshake);
    handshake.SetSender(&repeater);
    repeater.SetSender(peer.get());
    peer->SetReceiver(&repeater);
    repeater.SetReceiver(&handshake);
    handshake.SetReceiver(&resender);
    resender.SetReceiver(&replies);
    replies.OnReceive = [this](const MessageHeader&) {
      markers.push_back(Lumora::AsyncApi::CurrentMessage::Get());
    };

    server.SetResponder([this](const Testing::ReceivedRequest& request, std::size_t) {
      const auto envelope = nlohmann::json::parse(request.Body);
      const auto& header = envelope["Header"];
      Testing::ServerReply reply;
      if ((header["SystemData"].get<int>() & 4) != 0) {
        const bool ready = ++connects > 1;
        reply.Body =
            ready ? R"([{"Header":{"ApiData":0,"SystemData":4,"MessageType":0},"Data":{"session":"S-1"}}])"
                  : R"([{"Header":{"ApiData":0,"SystemData":4,"MessageType":2}}])";
        return reply;
      }
      const int apiData = header["ApiData"];
      const int type = header["MessageType"];
      reply.Body = R"([{"Header":{"ApiData":0,"SystemData":0,"MessageType":9},"Data":{"n":)" +
                   std::to_string(envelope["Data"]["n"].get<int>()) + R"(}},{"Header":{"ApiData":)" +
                   std::to_string(apiData) + R"(,"SystemData":0,"MessageType":0},"Data":{"msg":)" +
                   std::to_string(type) + R"(,"status":0}}])";
      return reply;
    });
  }
  void TearDown() override {
    protocol.Shutdown();
    HttpChannelTest::TearDown();
  }

  // One lobby frame: receive pump, resend pass, timeline, send pump, then task continuations.
  void Frame(double seconds) {
    Platform::Clock::Default().StepFrame(seconds);
    protocol.WaitForNetwork(20);
    protocol.ProcessIncomingEvents(false);
    resender.ProcessUnrespondedMessages();
    timeline.Update();
    protocol.ProcessOutgoingEvents();
    Platform::TaskScheduler::Main().RunUpdateFrame(Platform::Clock::Default().Time(), Platform::Clock::Default().UnscaledTime());
  }

  Testing::LobbyTestServer server;
  Testing::FakeNetworkManager network;
  HttpProtocol protocol{&network, Testing::TrustingSettings()};
  std::shared_ptr<Lumora::Network::Peer> peer;
  Lumora::Utils::ActionTimeline timeline{20};
  ConnectRepeater repeater{[this]() -> Lumora::Utils::ActionTimeline& { return timeline; }};
  AClientHandshake<JsonSerializer> handshake{nullptr, &network};
  Korvane::Common::Engine::ResendMessagesStack stack;
  Korvane::Common::Engine::ClientMessageResender resender{stack, [] { return true; }};
  RecordingReceiver replies;
  std::vector<std::uint8_t> markers;
  int connects = 0;
};

TEST_F(LobbyChannelScenario, RequestsWaitForTheSessionAndAreAnsweredInOrder) {
  std::vector<Lumora::AsyncApi::ApiTask> tasks;
  for (std::int32_t n = 1; n <= 3; ++n) {
    auto message = Testing::JsonMessage(4 + static_cast<std::uint8_t>(n), 0,
                                        [n](JsonSerializer& s) { s.SetInt32("n", n); });
    tasks.push_back(resender.Send(EChannel::Reliable, MessageHeader::FromBuffer(message, 0), message,
                                  static_cast<std::int32_t>(message.size())));
  }
  EXPECT_EQ(handshake.HeldCount(), 3u);

  auto allDone = [&] {
    for (auto& task : tasks) {
      if (!task.IsCompleted()) return false;
    }
    return true;
  };
  for (int i = 0; i < 400 && !allDone(); ++i) Frame(0.03125);
  for (auto& task : tasks) {
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.GetResult().Status, Lumora::AsyncApi::EMessageStatus::Ok);
  }
  // The first connect met "not ready"; the stored connect was posted again and accepted.
  EXPECT_EQ(connects, 2);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(nlohmann::json::parse(requests[0].Body)["Data"]["connectionId"], "7:device-key");
  EXPECT_EQ(requests[0].Body, requests[1].Body);
  // The three posts run side by side, so the server may see them in any order.
  std::set<int> seen;
  for (std::size_t i = 2; i < 5; ++i) {
    const auto envelope = nlohmann::json::parse(requests[i].Body);
    seen.insert(envelope["Data"]["n"].get<int>());
    EXPECT_EQ(envelope["Session"], "S-1");
    EXPECT_FALSE(envelope.contains("ConnectionId"));
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(handshake.State(), ETransceiverState::Connected);
  // Each sync message went up under the marker of the request its batch answers, the status message
  // last; 255 afterwards.
  ASSERT_EQ(replies.Messages.size(), 6u);
  ASSERT_EQ(markers.size(), 6u);
  std::set<int> answered;
  for (std::size_t i = 0; i < 6; i += 2) {
    EXPECT_EQ(replies.Messages[i].Header.MessageType, 9);
    EXPECT_EQ(replies.Messages[i + 1].Header.MessageType, 0);
    EXPECT_EQ(markers[i], markers[i + 1]);
    answered.insert(markers[i]);
  }
  EXPECT_EQ(answered, (std::set<int>{5, 6, 7}));
  EXPECT_EQ(Lumora::AsyncApi::CurrentMessage::Get(), Lumora::AsyncApi::CurrentMessage::None);
}

}  // namespace
}  // namespace Korvane::Network::Stack
