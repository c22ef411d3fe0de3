// Tests of the lobby HTTPS transport against a local server playing the profile server and match maker,
// and of the reply distribution rules.
#include "messaging/http/http_protocol.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>

#include "integrations/analytics_ids.h"
#include "integrations/apps_flyer_integration.h"
#include "messaging/bounded_json.h"
#include "messaging/http/http_test_support_test.h"
#include "platform/log_output.h"
#include "platform/preferences.h"

namespace Korvane::Network::Stack {
namespace {

using Lumora::AsyncApi::JsonSerializer;
using Lumora::AsyncApi::CurrentMessage::None;
using Testing::Bytes;
using Testing::JsonMessage;
using Testing::SendTo;

std::string StatusReply(std::int32_t apiData, std::uint8_t msg, std::string extraData = "") {
  return R"([{"Header":{"ApiData":)" + std::to_string(apiData) +
         R"(,"SystemData":0,"MessageType":0},"Data":{"msg":)" + std::to_string(msg) + R"(,"status":0)" +
         extraData + "}}]";
}

class HttpProtocolTest : public Testing::HttpChannelTest {
 protected:
  void SetUp() override {
    HttpChannelTest::SetUp();
    Integrations::Analytics::SetAppVersion("1.0.5");
    Integrations::Analytics::SetSessionKey("5e55a0b1-0000-4000-8000-000000000001");
    Integrations::Analytics::SetAppKey("app-key");
    Integrations::Analytics::SetIdfv("idfv-1");
    Integrations::Analytics::SetInstallId("1a2b3c4d-0000-4000-8000-000000000002");
    Integrations::EngineDevice::SetDeviceUniqueIdentifier("device-1");
    network.Version = 12;
    protocol.Start(false);
    peer = Connect(protocol, "/profile/x", upper);
  }
  void TearDown() override {
    protocol.Shutdown();
    Integrations::Analytics::Internal::ResetForTests();
    Integrations::EngineDevice::SetDeviceUniqueIdentifier("");
    HttpChannelTest::TearDown();
  }

  std::shared_ptr<HttpPeer> Connect(HttpProtocol& on, const std::string& path,
                                    Testing::RecordingLayer& layer) {
    auto created =
        std::dynamic_pointer_cast<HttpPeer>(on.CreatePeer([this, path] { return server.Url(path); }, 0));
    created->SetReceiver(&layer);
    created->SetState(ETransceiverState::Connected);
    return created;
  }

  std::vector<std::uint8_t> ApiMessage(std::int32_t apiData, std::int32_t value = 7) {
    return JsonMessage(3, apiData, [value](JsonSerializer& s) { s.SetInt32("value", value); });
  }

  Testing::LobbyTestServer server;
  Testing::FakeNetworkManager network;
  HttpProtocol protocol{&network, Testing::TrustingSettings()};
  Testing::RecordingLayer upper;
  std::shared_ptr<HttpPeer> peer;
};

// [SECTION] Envelope and paths

TEST_F(HttpProtocolTest, PostsTheEnvelopeToProfileAndMatchMakerPathsAndSwitchesToTheSession) {
  Testing::RecordingLayer mmUpper;
  auto mmPeer = Connect(protocol, "/mm/x", mmUpper);
  network.LoginId = "1:key-abc";
  server.SetResponder([](const Testing::ReceivedRequest& request, std::size_t) {
    Testing::ServerReply reply;
    const auto envelope = nlohmann::json::parse(request.Body);
    reply.Body = StatusReply(envelope["Header"]["ApiData"], 3, R"(,"session":"S-secret-1")");
    return reply;
  });

  EnableAllLogModules();
  Platform::LogCapture log;
  SendTo(*peer, ApiMessage(5));
  SendTo(*mmPeer, ApiMessage(6));
  ASSERT_TRUE(
      PumpUntil(protocol, [&] { return upper.Deliveries.size() == 1 && mmUpper.Deliveries.size() == 1; }));

  const std::string expectedStart =
      "{\"Header\": {\t\"ApiData\": 5,\t\"SystemData\": 0,\t\"MessageType\": 3},\n"
      "\"GdInfoVersion\": \"12\",\n\"AppVersion\": \"1.0.5\",\n"
      "\"AnalyticsSession\": \"5e55a0b1-0000-4000-8000-000000000001\",\n\"AnalyticsAppKey\": \"app-key\",\n"
      "\"AnalyticsIDFV\": \"idfv-1\",\n\"AnalyticsInstall\": \"1a2b3c4d-0000-4000-8000-000000000002\",\n"
      "\"AppsFlyerId\": \"device-1\",\n\"ConnectionId\": \"1:key-abc\",\n"
      "\"Data\": {\n  \"value\": 7\n}}";
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  std::set<std::string> paths;
  for (const auto& request : requests) {
    paths.insert(request.Path);
    EXPECT_EQ(request.ContentType, "text/plain; charset=utf-8");
    if (request.Path == "/profile/x") {
      EXPECT_EQ(request.Body, expectedStart);
    }
  }
  EXPECT_EQ(paths, (std::set<std::string>{"/profile/x", "/mm/x"}));
  EXPECT_EQ(HttpPeer::Session(), "S-secret-1");

  // Once the server named a session, envelopes carry it instead of the login id.
  SendTo(*peer, ApiMessage(7));
  ASSERT_TRUE(PumpUntil(protocol, [&] { return upper.Deliveries.size() == 2; }));
  const auto later = nlohmann::ordered_json::parse(server.Requests().back().Body);
  EXPECT_EQ(later["Session"], "S-secret-1");
  EXPECT_FALSE(later.contains("ConnectionId"));

  for (const std::string& line : log.Messages()) {
    EXPECT_EQ(line.find("S-secret-1"), std::string::npos) << line;
    EXPECT_EQ(line.find("key-abc"), std::string::npos) << line;
  }
  EXPECT_TRUE(log.Contains("[HttpPeer][Receive] Set Session to <session #"));
}

TEST_F(HttpProtocolTest, CookiesOfTheServerAreKeptAndSentBack) {
  server.SetResponder([](const Testing::ReceivedRequest&, std::size_t index) {
    Testing::ServerReply reply;
    reply.Body = StatusReply(static_cast<std::int32_t>(index + 1), 3);
    if (index == 0) reply.SetCookie = "lb=node7; Path=/";
    return reply;
  });
  SendTo(*peer, ApiMessage(1));
  ASSERT_TRUE(PumpUntil(protocol, [&] { return upper.Deliveries.size() == 1; }));
  SendTo(*peer, ApiMessage(2));
  ASSERT_TRUE(PumpUntil(protocol, [&] { return upper.Deliveries.size() == 2; }));
  EXPECT_EQ(server.Requests()[1].Cookie, "lb=node7");
}

// [SECTION] Send passes

TEST_F(HttpProtocolTest, ASystemMessageQueuedWithApiMessagesIsPostedAloneAndTheApiMessagesDropped) {
  SendTo(*peer, JsonMessage(0, 0, nullptr, true));
  SendTo(*peer, ApiMessage(1));
  SendTo(*peer, ApiMessage(2));
  protocol.ProcessOutgoingEvents();
  ASSERT_TRUE(
      PumpUntil(protocol, [&] { return server.RequestCount() == 1 && protocol.RequestsInFlight() == 0; }));
  for (int i = 0; i < 5; ++i) protocol.ProcessOutgoingEvents();
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_NE(server.Requests()[0].Body.find("\"SystemData\": 4"), std::string::npos);
  EXPECT_FALSE(peer->HasMessages());
}

TEST_F(HttpProtocolTest, NothingIsPostedUntilTheStateAllowsTheQueue) {
  peer->SetState(ETransceiverState::Connecting);
  SendTo(*peer, ApiMessage(1));  // API envelopes wait while connecting
  for (int i = 0; i < 3; ++i) protocol.ProcessOutgoingEvents();
  EXPECT_EQ(protocol.RequestsInFlight(), 0u);
  EXPECT_TRUE(peer->HasMessages());
  peer->SetState(ETransceiverState::Connected);
  protocol.ProcessOutgoingEvents();
  EXPECT_EQ(protocol.RequestsInFlight(), 1u);
}

// Regression: with 32 requests in flight the next ones were posted and their answers never read, so a
// purchase the server applied looked lost. They now wait and are posted, in order, as room frees.
TEST_F(HttpProtocolTest, AtMostThirtyTwoRequestsAreInFlightAndTheRestAreAnsweredToo) {
  server.SetResponder([](const Testing::ReceivedRequest& request, std::size_t) {
    Testing::ServerReply reply;
    reply.Body = StatusReply(nlohmann::json::parse(request.Body)["Header"]["ApiData"], 3);
    return reply;
  });
  for (std::int32_t i = 1; i <= 40; ++i) SendTo(*peer, ApiMessage(i));
  protocol.ProcessOutgoingEvents();
  EXPECT_EQ(protocol.RequestsInFlight(), 32u);
  EXPECT_EQ(protocol.WaitingCount(), 8u);

  std::size_t maxInFlight = 0;
  ASSERT_TRUE(PumpUntil(
      protocol,
      [&] {
        maxInFlight = std::max(maxInFlight, protocol.RequestsInFlight());
        return upper.Deliveries.size() == 40;
      },
      1500));
  EXPECT_LE(maxInFlight, 32u);
  std::set<std::int32_t> answered;
  for (const auto& delivery : upper.Deliveries) answered.insert(delivery.Header.ApiData);
  EXPECT_EQ(answered.size(), 40u);
  EXPECT_EQ(server.RequestCount(), 40u);
  EXPECT_EQ(protocol.WaitingCount(), 0u);
}

// [SECTION] Failures

struct FailureCase {
  const char* Name;
  bool Trusted;
  bool PlainHttp;
  int Status;
  const char* Logged;
  const char* Host = "127.0.0.1";  // the certificate names only 127.0.0.1
};

class HttpFailureTest : public HttpProtocolTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HttpFailureTest, DropsThePeerToDisconnectedAndHandsNothingUp) {
  const FailureCase& c = GetParam();
  HttpClientSettings settings = c.Trusted ? Testing::TrustingSettings() : HttpClientSettings{};
  HttpProtocol other(&network, settings);
  other.Start(false);
  Testing::RecordingLayer layer;
  const int port = server.Port();
  auto failing = std::dynamic_pointer_cast<HttpPeer>(other.CreatePeer(
      [port, plain = c.PlainHttp, host = std::string(c.Host)] {
        return (plain ? std::string("http://") : std::string("https://")) + host + ":" +
               std::to_string(port) + "/profile/x";
      },
      0));
  failing->SetReceiver(&layer);
  failing->SetState(ETransceiverState::Connected);
  server.SetResponder([status = c.Status](const Testing::ReceivedRequest&, std::size_t) {
    Testing::ServerReply reply;
    reply.Status = status;
    reply.Body = StatusReply(1, 3);
    return reply;
  });

  Platform::LogCapture log;
  SendTo(*failing, ApiMessage(1));
  ASSERT_TRUE(PumpUntil(other, [&] { return failing->State() == ETransceiverState::Disconnected; }));
  EXPECT_EQ(layer.Mirrored, ETransceiverState::Disconnected);
  EXPECT_TRUE(layer.Deliveries.empty());
  EXPECT_EQ(other.RequestsInFlight(), 0u);
  EXPECT_TRUE(log.Contains(c.Logged)) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpFailureTest,
    ::testing::Values(FailureCase{"Status500", true, false, 500,
                                  "status code NOT ok: 500 : Internal Server Error"},
                      FailureCase{"UntrustedCertificate", false, false, 200, "Responce faulted"},
                      FailureCase{"PlainHttpRefused", true, true, 200, "Insecure connection not allowed"},
                      // A trusted certificate made for another name: the host name is verified too.
                      FailureCase{"WrongHostName", true, false, 200, "Responce faulted", "localhost"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(HttpProtocolTest, ATimeOutAfterTenSecondsDisconnectsAndTheLateReplyIsNeverSeen) {
  server.SetResponder([](const Testing::ReceivedRequest&, std::size_t) {
    Testing::ServerReply reply;
    reply.Hold = true;
    reply.Body = StatusReply(1, 3);
    return reply;
  });
  SendTo(*peer, ApiMessage(1));
  ASSERT_TRUE(PumpUntil(protocol, [&] { return server.RequestCount() == 1; }));
  Platform::Clock::Default().AdvanceRealTime(9.9);
  protocol.ProcessIncomingEvents(false);
  EXPECT_EQ(peer->State(), ETransceiverState::Connected);
  Platform::Clock::Default().AdvanceRealTime(0.1);
  EnableAllLogModules();
  Platform::LogCapture log;
  protocol.ProcessIncomingEvents(false);
  EXPECT_EQ(peer->State(), ETransceiverState::Disconnected);
  EXPECT_EQ(protocol.RequestsInFlight(), 0u);
  EXPECT_TRUE(log.Contains("[Client] - ReceiveAsync: Responce canceled, pool size 0 "));

  server.Release();
  for (int i = 0; i < 20; ++i) {
    protocol.WaitForNetwork(10);
    protocol.ProcessIncomingEvents(false);
  }
  EXPECT_TRUE(upper.Deliveries.empty());
}

// [SECTION] Reply distribution

TEST_F(HttpProtocolTest, ReplyElementsGoUpInOrderUnderTheAnsweredRequestsMarker) {
  const std::string reply = R"([
    {"Header":{"ApiData":0,"SystemData":0,"MessageType":9},"Data":{"coins":5}},
    {"Header":{"ApiData":0,"SystemData":4,"MessageType":2}},
    {"Header":{"ApiData":0,"SystemData":4,"MessageType":109},"Data":{"version":"7"}},
    {"Header":{"ApiData":4,"SystemData":0,"MessageType":0},"Data":{"msg":22,"status":0}}])";
  protocol.ProcessResponse(*peer, Bytes(reply));
  EXPECT_EQ(Lumora::AsyncApi::CurrentMessage::Get(), None);
  ASSERT_EQ(upper.Deliveries.size(), 4u);
  const auto& d = upper.Deliveries;
  EXPECT_EQ(d[0].Body, "{\n  \"coins\": 5\n}");
  EXPECT_EQ(d[0].Header.BodySize, d[0].Body.size());
  // No "Data": an 8-byte zero body with BodySize 0; SessionNotReady (2) is not an error.
  EXPECT_EQ(d[1].Header.MessageType, 2);
  EXPECT_FALSE(d[1].IsError);
  EXPECT_EQ(d[1].Header.BodySize, 0);
  EXPECT_EQ(d[1].BufferSize, 8u);
  // 109 goes up as an error, its "Data" as the body.
  EXPECT_TRUE(d[2].IsError);
  EXPECT_EQ(d[2].Body, "{\n  \"version\": \"7\"\n}");
  EXPECT_EQ(d[3].Header.ApiData, 4);
  for (const auto& delivery : d) EXPECT_EQ(delivery.Marker, 22);
}

TEST_F(HttpProtocolTest, MalformedRepliesAreLoggedAndSkipped) {
  const std::vector<std::string> replies = {"", "not json", R"({"Header":{}})", "[]", "[1, 2]"};
  for (const std::string& reply : replies) {
    Platform::LogCapture log;
    protocol.ProcessResponse(*peer, Bytes(reply));
    EXPECT_TRUE(upper.Deliveries.empty()) << reply;
    EXPECT_EQ(Lumora::AsyncApi::CurrentMessage::Get(), None) << reply;
    bool error = false;
    for (const auto& entry : log.Entries()) error |= entry.Type == Platform::LogType::Error;
    EXPECT_TRUE(error) << reply;
  }
}

TEST_F(HttpProtocolTest, ABadElementOrAFailingLayerAboveSkipsOnlyThatElement) {
  upper.ThrowOnType = 8;
  const std::string reply = R"([
    {"Data":{"a":1}},
    {"Header":{"ApiData":0,"SystemData":0}},
    {"Header":{"ApiData":0,"SystemData":0,"MessageType":8}},
    {"Header":{"ApiData":1,"SystemData":0,"MessageType":0},"Data":{"msg":3,"status":0}}])";
  Platform::LogCapture log;
  protocol.ProcessResponse(*peer, Bytes(reply));
  ASSERT_EQ(upper.Deliveries.size(), 2u);
  EXPECT_EQ(upper.Deliveries[0].Header.MessageType, 8);
  EXPECT_EQ(upper.Deliveries[1].Header.ApiData, 1);
  EXPECT_TRUE(log.Contains("element 0 skipped"));
  EXPECT_TRUE(log.Contains("element 1 skipped"));
}

TEST_F(HttpProtocolTest, OnlineCountAndFrameRateSwitchFollowTheReply) {
  protocol.ProcessResponse(
      *peer, Bytes(R"([{"Header":{"ApiData":0,"SystemData":0,"MessageType":9},"Data":{"online":0}}])"));
  EXPECT_EQ(network.OnlineCount, 100);
  protocol.ProcessResponse(
      *peer,
      Bytes(
          R"([{"Header":{"ApiData":0,"SystemData":0,"MessageType":9},"Data":{"online":250},"fps_gather":true}])"));
  EXPECT_EQ(network.OnlineCount, 250);
  EXPECT_EQ(network.CollectFps, std::vector<bool>{true});
  // A switch of the wrong kind is logged; the element still goes up.
  protocol.ProcessResponse(
      *peer, Bytes(R"([{"Header":{"ApiData":0,"SystemData":0,"MessageType":9},"fps_gather":"yes"}])"));
  EXPECT_EQ(network.CollectFps.size(), 1u);
  EXPECT_EQ(upper.Deliveries.size(), 3u);
}

// [SECTION] Lifecycle

TEST(HttpProtocolLifecycle, MakesPeersOnlyWhileStartedAsClient) {
  HttpProtocol protocol;
  Platform::LogCapture log;
  protocol.Shutdown();  // never started: nothing happens
  EXPECT_EQ(protocol.CreatePeer([] { return std::string("https://127.0.0.1:1/profile/x"); }, 0), nullptr);
  EXPECT_TRUE(log.Contains("[HttpProtocol] - CreatePeer: Cant create peer in the off mode"));
  protocol.Start(true);
  EXPECT_EQ(protocol.IsHost(), std::optional<bool>(true));
  EXPECT_EQ(protocol.CreatePeer([] { return std::string("https://127.0.0.1:1/profile/x"); }, 0), nullptr);
  protocol.Shutdown();
  protocol.Start(false);
  auto peer = protocol.CreatePeer([] { return std::string("https://127.0.0.1:1/profile/x"); }, 0);
  ASSERT_NE(peer, nullptr);
  protocol.Shutdown();
  EXPECT_FALSE(protocol.IsHost().has_value());
  // A peer that outlives its protocol drops what it is given instead of writing into a freed queue.
  SendTo(*peer, JsonMessage(3, 1, nullptr));
  EXPECT_TRUE(log.Contains("the peer's protocol is shut down"));
}

// [SECTION] Hostile input

// Regression: a receiver that dropped the channel while a reply was being handed up freed the client
// under its own Receive pass.
TEST_F(HttpProtocolTest, ShuttingDownFromInsideADeliveryIsSafe) {
  class ShutdownLayer final : public ITransceiver {
   public:
    explicit ShutdownLayer(HttpProtocol& protocol) : _protocol(protocol) {}
    void Receive(MessageHeader, std::span<const std::uint8_t>, std::int32_t) override {
      ++Received;
      _protocol.Shutdown();
    }
    void ReceiveError(MessageHeader, std::span<const std::uint8_t>, std::int32_t) override {}
    void SetSender(ISender*) override {}
    void SetReceiver(IReceiver*) override {}
    ApiTask Send(EChannel, MessageHeader, std::span<std::uint8_t>, std::int32_t) override {
      return Lumora::AsyncApi::CompletedApiTask();
    }
    ETransceiverState State() const override { return ETransceiverState::Connected; }
    void SetState(ETransceiverState) override {}
    int Received = 0;

   private:
    HttpProtocol& _protocol;
  };
  ShutdownLayer layer(protocol);
  peer->SetReceiver(&layer);
  server.SetResponder([](const Testing::ReceivedRequest& request, std::size_t) {
    Testing::ServerReply reply;
    const auto apiData = nlohmann::json::parse(request.Body)["Header"]["ApiData"].get<int>();
    reply.Body = R"([{"Header":{"ApiData":0,"SystemData":0,"MessageType":9},"Data":{"a":1}},)" +
                 StatusReply(apiData, 3).substr(1);
    return reply;
  });
  SendTo(*peer, ApiMessage(1));
  SendTo(*peer, ApiMessage(2));
  ASSERT_TRUE(PumpUntil(protocol, [&] { return layer.Received > 0 || !protocol.IsHost().has_value(); }));
  EXPECT_EQ(layer.Received, 1);  // the rest of the reply and the pass stop with the shutdown
  EXPECT_FALSE(protocol.IsHost().has_value());
  EXPECT_EQ(protocol.ClientCount(), 0u);
  protocol.Start(false);  // and the protocol starts again
  EXPECT_NE(Connect(protocol, "/profile/x", upper), nullptr);
}

TEST_F(HttpProtocolTest, CredentialsNeverReachTheLogAndBodiesOnlyAtTraceLevel) {
  network.LoginId = "1:login-key-secret";
  server.SetResponder([](const Testing::ReceivedRequest& request, std::size_t) {
    Testing::ServerReply reply;
    reply.Body = StatusReply(nlohmann::json::parse(request.Body)["Header"]["ApiData"], 3,
                             R"(,"session":"S-secret-2","refresh_token":"T-secret-3")");
    return reply;
  });
  // The connect-with-id body and other credential-like members.
  const auto connectWithId = JsonMessage(3, 1, [](JsonSerializer& s) {
    s.StartObject("Id");
    s.SetByte("Type", 1);
    s.SetString("Key", "K-secret-4");
    s.EndObject();
    s.SetString("Password", "P-secret-5");
    s.SetString("apiSecret", "A-secret-6");
    s.SetString("AuthToken", "T-secret-7");
    s.SetInt32("level", 3);
  });
  for (const bool trace : {false, true}) {
    SCOPED_TRACE(trace);
    Platform::Preferences::SetInt("LogModules", -1);
    Platform::Preferences::SetInt("EnableTraceLog", trace ? 1 : 0);
    Lumora::Utils::Logger::Debug::Internal::ResetForTests();
    HttpPeer::Internal::ResetSessionForTests();
    Platform::LogCapture log;
    const std::size_t before = upper.Deliveries.size();
    SendTo(*peer, connectWithId);
    ASSERT_TRUE(PumpUntil(protocol, [&] { return upper.Deliveries.size() == before + 1; }));
    for (const std::string& line : log.Messages()) {
      EXPECT_EQ(line.find("-secret-"), std::string::npos) << line;
    }
    // Bodies are shown (redacted) only at trace level: "level" is no secret.
    EXPECT_EQ(log.Contains("\"level\""), trace);
  }
}

TEST_F(HttpProtocolTest, DeepOrOversizedRepliesAreRefusedBeforeTheyAreIndentedOrLogged) {
  Platform::Preferences::SetInt("LogModules", -1);
  Platform::Preferences::SetInt("EnableTraceLog", 1);
  Lumora::Utils::Logger::Debug::Internal::ResetForTests();
  const std::string header = R"({"Header":{"ApiData":0,"SystemData":0,"MessageType":9})";
  {
    // Data nested 5,000 levels (about 10 KB): refused at the parse, nothing goes up.
    Platform::LogCapture log;
    const std::string deep =
        "[" + header + R"(,"Data":{"session":)" + std::string(5000, '[') + std::string(5000, ']') + "}}]";
    protocol.ProcessResponse(*peer, Bytes(deep));
    EXPECT_TRUE(upper.Deliveries.empty());
    EXPECT_TRUE(log.Contains("nested deeper than 128 levels"));
  }
  {
    // An element whose compact body already exceeds a message is skipped; the next still goes up.
    Platform::LogCapture log;
    const std::string big = "[" + header + R"(,"Data":{"t":")" + std::string(70000, 'x') + R"("}},)" +
                            header + R"(,"Data":{"a":1}}])";
    protocol.ProcessResponse(*peer, Bytes(big));
    ASSERT_EQ(upper.Deliveries.size(), 1u);
    EXPECT_EQ(upper.Deliveries[0].Body, "{\n  \"a\": 1\n}");
    EXPECT_TRUE(log.Contains("compact bytes does not fit a message"));
    for (const std::string& line : log.Messages()) {
      EXPECT_LE(line.size(), Lumora::AsyncApi::BoundedJson::MaxLogLine + 32);
    }
  }
}

TEST_F(HttpProtocolTest, WaitingEnvelopesAreBoundedAndWaitWhileThePeerIsNotConnected) {
  server.SetResponder([](const Testing::ReceivedRequest& request, std::size_t) {
    Testing::ServerReply reply;
    reply.Body = StatusReply(nlohmann::json::parse(request.Body)["Header"]["ApiData"], 3);
    return reply;
  });
  Platform::LogCapture log;
  const std::size_t total = HttpProtocol::MaxRequestsInFlight + HttpProtocol::MaxWaitingEnvelopes + 3;
  for (std::size_t i = 1; i <= total; ++i) SendTo(*peer, ApiMessage(static_cast<std::int32_t>(i)));
  protocol.ProcessOutgoingEvents();
  EXPECT_EQ(protocol.RequestsInFlight(), HttpProtocol::MaxRequestsInFlight);
  EXPECT_EQ(protocol.WaitingCount(), HttpProtocol::MaxWaitingEnvelopes);
  EXPECT_TRUE(log.Contains("envelopes already wait for room, one more is dropped"));

  // The connection drops: the answers in flight still arrive, the waiting envelopes stay.
  peer->StaticState.reset();
  ASSERT_TRUE(PumpUntil(protocol, [&] {
    peer->SetState(ETransceiverState::Disconnected);
    return protocol.RequestsInFlight() == 0;
  }));
  protocol.ProcessOutgoingEvents();
  EXPECT_EQ(protocol.WaitingCount(), HttpProtocol::MaxWaitingEnvelopes);
  EXPECT_EQ(server.RequestCount(), HttpProtocol::MaxRequestsInFlight);

  peer->SetState(ETransceiverState::Connected);
  ASSERT_TRUE(
      PumpUntil(protocol, [&] { return protocol.WaitingCount() == 0 && protocol.RequestsInFlight() == 0; }));
  EXPECT_EQ(server.RequestCount(), HttpProtocol::MaxRequestsInFlight + HttpProtocol::MaxWaitingEnvelopes);
}

}  // namespace
}  // namespace Korvane::Network::Stack
