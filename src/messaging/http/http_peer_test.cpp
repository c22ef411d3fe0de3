// Tests of the lobby peer without a network: body text, envelope members, queues and state.
#include "messaging/http/http_peer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "framework/errors.h"
#include "integrations/analytics_ids.h"
#include "messaging/http/http_test_support_test.h"
#include "platform/log_output.h"

namespace Korvane::Network::Stack {
namespace {

using Testing::JsonMessage;
using Testing::SendTo;

// Lays a message out as the peer gets it from above: 8 header bytes, the body, then zero padding.
// BodySize counts the padding as well, so a 13-byte body with 3 bytes of padding is announced as
// 16.
std::vector<std::uint8_t> RawMessage(std::string_view body, std::size_t padding) {
  std::vector<std::uint8_t> bytes(8 + body.size() + padding, 0);
  MessageHeader header;
  header.MessageType = 3;
  header.BodySize = static_cast<std::uint16_t>(body.size() + padding);
  header.Write(bytes);
  std::copy(body.begin(), body.end(), bytes.begin() + 8);
  return bytes;
}

TEST(HttpPeerBody, TextEndsAtTheLastBraceAmongTheFinalEightBytes) {
  struct Case {
    std::string Body;
    std::size_t Padding;
    std::string Expected;
  };
  // The third case puts the closing brace at the very edge of the window: 10 characters and 6
  // zeros make 16 body bytes, and the brace at index 8 is the first of the final 8. The brace
  // inside the string, at index 6, lies outside it.
  const std::vector<Case> cases = {
      {R"({"a":"bcdef"})", 3, R"({"a":"bcdef"})"},  // 13 bytes of JSON and 3 of padding
      {R"({"a":1})", 0, R"({"a":1})"},
      {R"({"a":"}"} )", 6, R"({"a":"}"})"},
      {"abcdefghij", 0, "ab"},  // no brace among the final 8: all 8 go
  };
  for (const auto& c : cases) {
    const auto bytes = RawMessage(c.Body, c.Padding);
    EXPECT_EQ(HttpPeer::BodyText(bytes, static_cast<std::int32_t>(bytes.size())), c.Expected) << c.Body;
  }
  // A count of 8 covers the header alone, so the text must come out empty without a search reading
  // past the message.
  const auto empty = RawMessage("", 0);
  EXPECT_EQ(HttpPeer::BodyText(empty, 8), "");
}

class HttpPeerTest : public Testing::HttpChannelTest {
 protected:
  void SetUp() override {
    HttpChannelTest::SetUp();
    // The fixture's vectors stand in for the queues of a protocol client, so a test reads the
    // envelopes as they were queued and nothing is posted.
    peer.SetOutput(&system, &messages);
  }
  // The app version one test sets is held outside the fixture, so it is cleared here before it can
  // reach the envelopes of the next test.
  void TearDown() override {
    Integrations::Analytics::Internal::ResetForTests();
    HttpChannelTest::TearDown();
  }
  // Declared before the peer, whose initializer takes its address; members are destroyed in
  // reverse, so it also outlives the peer.
  Testing::FakeNetworkManager network;
  HttpPeer peer{[] { return std::string("https://lobby.test/profile/x"); }, 0, &network};
  std::vector<std::string> system;
  std::vector<std::string> messages;
};

TEST_F(HttpPeerTest, AMessageWithoutBodyHasNoDataAndSystemMessagesQueueApart) {
  SendTo(peer, JsonMessage(3, 1, nullptr));
  SendTo(peer, JsonMessage(0, 0, nullptr, true));
  ASSERT_EQ(messages.size(), 1u);
  ASSERT_EQ(system.size(), 1u);
  EXPECT_FALSE(nlohmann::json::parse(messages[0]).contains("Data"));
  EXPECT_FALSE(nlohmann::json::parse(messages[0]).contains("ConnectionId"));  // no login id held
}

// Both values try to close their string early and add a member of their own. Parsing the envelope
// back must give the same text, and no "Session" may appear; that last check also needs a process
// in which no session is held at this point.
TEST_F(HttpPeerTest, EveryValueIsEscapedByTheJsonLibrary) {
  Integrations::Analytics::SetAppVersion("1.0\",\"Session\":\"forged");
  network.LoginId = "1:a\\b\"c\n";
  SendTo(peer, JsonMessage(3, 1, [](Lumora::AsyncApi::JsonSerializer& s) { s.SetString("t", "x\"}"); }));
  ASSERT_EQ(messages.size(), 1u);
  const auto envelope = nlohmann::ordered_json::parse(messages[0]);
  EXPECT_EQ(envelope["AppVersion"], "1.0\",\"Session\":\"forged");
  EXPECT_EQ(envelope["ConnectionId"], "1:a\\b\"c\n");
  EXPECT_FALSE(envelope.contains("Session"));
  EXPECT_EQ(envelope["Data"]["t"], "x\"}");
}

TEST_F(HttpPeerTest, ABodyThatIsNotJsonIsDroppedWithAnError) {
  Platform::LogCapture log;
  // The brace at index 9 lies among the final 8 of the 12 body bytes, so the padding is cut and it
  // is the text itself that fails to parse.
  auto bytes = RawMessage("{not json}", 2);
  SendTo(peer, bytes);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(log.Contains("has a body that is not JSON text, dropped"));
}

TEST_F(HttpPeerTest, ACountShorterThanTheHeaderOrLongerThanTheBufferFailsTheSend) {
  Platform::LogCapture log;
  auto bytes = RawMessage("{}", 0);
  // The message is 10 bytes long, so the counts tried are 0, 7 and 11: two below the 8-byte header
  // and one past the end. The error must come out of GetResult, since a throw from Send itself
  // would escape the check.
  for (const std::int32_t count : {0, 7, static_cast<std::int32_t>(bytes.size()) + 1}) {
    auto task = peer.Send(EChannel::Reliable, MessageHeader::FromBuffer(bytes, 0), bytes, count);
    EXPECT_THROW(task.GetResult(), Lumora::ArgumentOutOfRangeException) << count;
  }
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(log.Contains("[HttpPeer] - Send: msg 3 refused: 7 bytes to send"));
}

TEST_F(HttpPeerTest, StateIsMirroredUpAndPinnedByStaticState) {
  Testing::RecordingLayer above;
  peer.SetState(ETransceiverState::Connecting);
  // Attaching a receiver hands it the state already held, so a layer added late does not wait for
  // the next change.
  peer.SetReceiver(&above);
  EXPECT_EQ(above.Mirrored, ETransceiverState::Connecting);
  peer.SetState(ETransceiverState::Disconnected);
  EXPECT_EQ(above.Mirrored, ETransceiverState::Disconnected);
  peer.StaticState = ETransceiverState::Connected;
  peer.SetState(ETransceiverState::Disconnected);
  EXPECT_EQ(peer.State(), ETransceiverState::Connected);
  EXPECT_EQ(above.Mirrored, ETransceiverState::Connected);
}

TEST_F(HttpPeerTest, TheSessionIsTakenFromBodiesAndReplaced) {
  Testing::RecordingLayer above;
  peer.SetReceiver(&above);
  // An empty name, an array body and a number each leave "s1" standing; only a non-empty string
  // replaces it. All five bodies must still reach the layer above, which the count at the end
  // checks.
  const std::vector<std::pair<std::string, std::string>> steps = {{R"({"session":"s1"})", "s1"},
                                                                  {R"({"session":""})", "s1"},
                                                                  {"[1]", "s1"},
                                                                  {R"({"session":5})", "s1"},
                                                                  {R"({"session":"s2"})", "s2"}};
  for (const auto& [body, expected] : steps) {
    MessageHeader header;
    header.BodySize = static_cast<std::uint16_t>(body.size());
    peer.Receive(header, Testing::Bytes(body), 0);
    EXPECT_EQ(HttpPeer::Session(), expected) << body;
  }
  EXPECT_EQ(above.Deliveries.size(), steps.size());
}

TEST(HttpPeerAddress, AnAddressWithoutColonGetsThePort) {
  HttpPeer plain([] { return std::string("lobby.test"); }, 44379);
  EXPECT_EQ(plain.Address(), "lobby.test:44379");
  HttpPeer full([] { return std::string("https://lobby.test/mm/x"); }, 44379);
  EXPECT_EQ(full.Address(), "https://lobby.test/mm/x");
}

}  // namespace
}  // namespace Korvane::Network::Stack
