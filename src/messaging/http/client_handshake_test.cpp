// Tests of the client handshake: held messages, the connect body, the server's system answers.
#include "messaging/http/client_handshake.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "messaging/channel_doubles_test.h"
#include "messaging/http/http_test_support_test.h"
#include "messaging/json_serializer.h"
#include "platform/log_output.h"

namespace Korvane::Network::Stack {
namespace {

using Lumora::AsyncApi::JsonSerializer;
using Lumora::AsyncApi::Testing::RecordingReceiver;
using Testing::JsonMessage;
using Testing::SendTo;

// The layer below: records what goes down and keeps the state written to it.
class FakePeer final : public ITransceiver {
 public:
  ApiTask Send(EChannel channel, MessageHeader header, std::span<std::uint8_t> buffer,
               std::int32_t bytesToSend) override {
    // The bytes are copied because the caller's storage does not last: the handshake builds each
    // connect in one reused buffer, and held messages are destroyed after the flush.
    Sent.push_back({channel, header, {buffer.begin(), buffer.begin() + bytesToSend}});
    return Lumora::AsyncApi::CompletedApiTask();
  }
  void SetReceiver(IReceiver*) override {}
  void Receive(MessageHeader, std::span<const std::uint8_t>, std::int32_t) override {}
  void ReceiveError(MessageHeader, std::span<const std::uint8_t>, std::int32_t) override {}
  void SetSender(ISender*) override {}
  // Reports the plain field, so a test can assign PeerState directly to imitate a connection that
  // dropped without the handshake being told.
  ETransceiverState State() const override { return PeerState; }
  void SetState(ETransceiverState state) override { PeerState = state; }

  std::vector<Lumora::AsyncApi::Testing::SentMessage> Sent;
  ETransceiverState PeerState = ETransceiverState::Disconnected;
};

class ClientHandshakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Needed before messages are passed up: the handshake throws from Receive when it has no
    // receiver.
    handshake.SetReceiver(&above);
    Integrations::Analytics::SetAppVersion("1.0.5");
    Integrations::Analytics::SetAppKey("app-key");
    Integrations::EngineDevice::SetDeviceUniqueIdentifier("device-1");
  }
  void TearDown() override {
    // The identity values are process-wide, so they are reset to keep them out of later tests.
    Integrations::Analytics::Internal::ResetForTests();
    Integrations::EngineDevice::SetDeviceUniqueIdentifier("");
  }

  // Plays the server's system reply. The buffer holds the body alone, hence offset 0, and the
  // error flag chooses between the two entry points of the handshake.
  void Answer(std::uint8_t type, bool error, std::string body = "") {
    MessageHeader header;
    header.SetIsSystemMessage(true);
    header.MessageType = type;
    header.BodySize = static_cast<std::uint16_t>(body.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(body.data());
    const std::span<const std::uint8_t> buffer(bytes, body.size());
    if (error) {
      handshake.ReceiveError(header, buffer, 0);
    } else {
      handshake.Receive(header, buffer, 0);
    }
  }
  // apiData doubles as a sequence number, in the header and in the body, by which the tests
  // recognise a message and its place in the order.
  std::vector<std::uint8_t> Api(std::int32_t apiData) {
    return JsonMessage(3, apiData, [apiData](JsonSerializer& s) { s.SetInt32("n", apiData); });
  }
  // Both conditions matter, since type 0 means a connect only when the header is marked as a
  // system message.
  static bool IsConnect(const Lumora::AsyncApi::Testing::SentMessage& sent) {
    return sent.Header.IsSystemMessage() && sent.Header.MessageType == 0;
  }

  FakePeer peer;
  Testing::FakeNetworkManager network;
  RecordingReceiver above;
  // Declared last so that the peer and network it borrows are built before it and outlive it.
  AClientHandshake<JsonSerializer> handshake{&peer, &network};
};

TEST_F(ClientHandshakeTest, HeldMessagesGoDownInOrderAfterTheConnectReply) {
  network.LoginId = "Facebook:abc";
  SendTo(handshake, Api(1));
  SendTo(handshake, Api(2));
  SendTo(handshake, Api(3));
  // The first send finds the state Disconnected, so it is held and triggers the connect. The next
  // two find Connecting and are just held: three sends, one message at the peer.
  ASSERT_EQ(peer.Sent.size(), 1u);
  EXPECT_TRUE(IsConnect(peer.Sent[0]));
  EXPECT_EQ(handshake.State(), ETransceiverState::Connecting);
  EXPECT_EQ(peer.PeerState, ETransceiverState::Connecting);

  Answer(0, false);
  EXPECT_EQ(handshake.State(), ETransceiverState::Connected);
  EXPECT_EQ(peer.PeerState, ETransceiverState::Connected);
  // One connect plus the three held messages.
  ASSERT_EQ(peer.Sent.size(), 4u);
  for (std::int32_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(peer.Sent[i].Header.ApiData, i);
    // Compares the header in the bytes with the one passed beside them; the flush must write it
    // into the held copy before sending.
    EXPECT_EQ(MessageHeader::FromBuffer(peer.Sent[i].Bytes, 0), peer.Sent[i].Header);
  }
  EXPECT_TRUE(above.Messages.empty());  // the connect reply goes no further

  Answer(0, false);  // a second connect reply flushes an empty queue
  EXPECT_EQ(peer.Sent.size(), 4u);
  SendTo(handshake, Api(4));  // connected: straight down
  EXPECT_EQ(peer.Sent.size(), 5u);
}

TEST_F(ClientHandshakeTest, TheConnectBodyCarriesTheIdentityInOrder) {
  for (const std::optional<std::string>& loginId :
       {std::optional<std::string>("Facebook:abc"), std::optional<std::string>()}) {
    network.LoginId = loginId;
    peer.Sent.clear();
    // On the second pass the handshake is still Connecting, and setting the same state again
    // returns at once without a connect. Going through Disconnected makes each pass send a fresh
    // one.
    handshake.SetState(ETransceiverState::Disconnected);
    handshake.SetState(ETransceiverState::Connecting);
    ASSERT_EQ(peer.Sent.size(), 1u);
    const auto& connect = peer.Sent[0];
    EXPECT_EQ(connect.Channel, EChannel::Reliable);
    EXPECT_EQ(connect.Header.ApiData, 0);
    EXPECT_EQ(connect.Header.Encoding(), Lumora::AsyncApi::ENetworkEncoding::Json);
    EXPECT_EQ(connect.Bytes.size(), connect.Header.SizeWithHeader());
    EXPECT_EQ(connect.Header.BodySize % 4, 0);
    // The ordered variant keeps the keys as they stand in the text; the plain json type would sort
    // them and hide a wrong order.
    const auto body = nlohmann::ordered_json::parse(
        HttpPeer::BodyText(connect.Bytes, static_cast<std::int32_t>(connect.Bytes.size())));
    std::vector<std::string> keys;
    for (const auto& [key, value] : body.items()) keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"connectionId", "appVersion", "sessionKey", "installId",
                                        "advertisingId", "deviceId", "idfv", "appKey", "protocolVersion"}));
    EXPECT_EQ(body["connectionId"], loginId.value_or(""));
    EXPECT_EQ(body["appVersion"], "1.0.5");
    EXPECT_EQ(body["deviceId"], "device-1");
    EXPECT_EQ(body["protocolVersion"], 6);
  }
}

TEST_F(ClientHandshakeTest, TheConnectLogShowsTheLoginTypeButNotTheKey) {
  Platform::Preferences::SetInt("LogModules", -1);
  Lumora::Utils::Logger::Debug::Internal::ResetForTests();
  network.LoginId = "Facebook:secret-key";
  Platform::LogCapture log;
  handshake.SetState(ETransceiverState::Connecting);
  // The login type before the colon stays readable and the key is replaced by a mark. The loop
  // below then searches each captured line, not just this one, for the key.
  EXPECT_TRUE(log.Contains("[AClientHandshake] - Connect: Send connection id Facebook:#"));
  for (const auto& line : log.Messages()) EXPECT_EQ(line.find("secret-key"), std::string::npos) << line;
  Platform::Preferences::ResetForTests();
  Lumora::Utils::Logger::Debug::Internal::ResetForTests();
}

TEST_F(ClientHandshakeTest, ApiErrorReconnectsAndHoldsWhatFollows) {
  handshake.SetState(ETransceiverState::Connecting);
  Answer(0, false);
  // Drops the first connect from the record, so the one found below must come from the error.
  peer.Sent.clear();
  Answer(100, true);
  ASSERT_EQ(peer.Sent.size(), 1u);
  EXPECT_TRUE(IsConnect(peer.Sent[0]));
  EXPECT_EQ(handshake.State(), ETransceiverState::Connecting);
  SendTo(handshake, Api(7));
  EXPECT_EQ(peer.Sent.size(), 1u);
  EXPECT_EQ(handshake.HeldCount(), 1u);
  Answer(0, false);
  // The reconnect and the message held behind it, released by the new connect reply.
  EXPECT_EQ(peer.Sent.size(), 2u);
}

TEST_F(ClientHandshakeTest, TokenErrorSendsNothingAndHoldsLaterMessages) {
  handshake.SetState(ETransceiverState::Connecting);
  Answer(0, false);
  peer.Sent.clear();
  Answer(101, true);
  EXPECT_TRUE(peer.Sent.empty());
  EXPECT_EQ(peer.PeerState, ETransceiverState::Connecting);
  // The token error left the state at Connecting, where a send is held without starting a connect;
  // that happens from Disconnected alone. The message waits until a connect reply arrives.
  SendTo(handshake, Api(1));
  EXPECT_TRUE(peer.Sent.empty());
  EXPECT_EQ(handshake.HeldCount(), 1u);
}

TEST_F(ClientHandshakeTest, ServerErrorsAreReportedPassedUpOrOnlyLogged) {
  handshake.SetState(ETransceiverState::Connecting);
  Answer(0, false);
  // Falls into the default branch: the state stays Connected and nothing reaches the receiver, so
  // the single message counted below is the battle error.
  Answer(107, true);  // ProtocolVersionMismatch: logged only
  Answer(102, true);  // BattleError: up unchanged
  EXPECT_EQ(handshake.State(), ETransceiverState::Connected);
  ASSERT_EQ(above.Messages.size(), 1u);
  EXPECT_TRUE(above.Messages[0].IsError);
  EXPECT_TRUE(network.Errors.empty());

  Answer(109, true, R"({"version":"5"})");  // GdInfoVersionMismatch: down and reported with its body
  EXPECT_EQ(handshake.State(), ETransceiverState::Disconnected);
  EXPECT_EQ(peer.PeerState, ETransceiverState::Disconnected);
  ASSERT_EQ(network.Errors.size(), 1u);
  EXPECT_EQ(network.Errors[0].first.MessageType, 109);
  EXPECT_EQ(network.Errors[0].second, R"({"version":"5"})");
}

TEST_F(ClientHandshakeTest, StateFollowsAPeerThatDroppedAndTheNextSendReconnects) {
  handshake.SetState(ETransceiverState::Connecting);
  Answer(0, false);
  peer.PeerState = ETransceiverState::Disconnected;  // a failed request below
  // State() makes the change itself: the peer now ranks below Connected, so the handshake falls to
  // Disconnected when asked.
  EXPECT_EQ(handshake.State(), ETransceiverState::Disconnected);
  peer.Sent.clear();
  // Sent from Disconnected, so the message is kept and a connect goes down in its place.
  SendTo(handshake, Api(1));
  ASSERT_EQ(peer.Sent.size(), 1u);
  EXPECT_TRUE(IsConnect(peer.Sent[0]));
  EXPECT_EQ(handshake.HeldCount(), 1u);
}

TEST_F(ClientHandshakeTest, OtherMessagesGoUpUnchanged) {
  const auto message = JsonMessage(9, 0, nullptr);
  // No connect has taken place here: incoming messages are passed up whatever the state, since
  // only outgoing ones are held.
  handshake.Receive(MessageHeader::FromBuffer(message, 0), message, 8);
  // A system message other than the connect reply is not consumed by the handshake, so the
  // receiver gets this one too.
  Answer(1, false);  // Echo
  ASSERT_EQ(above.Messages.size(), 2u);
  EXPECT_EQ(above.Messages[0].Header.MessageType, 9);
}

}  // namespace
}  // namespace Korvane::Network::Stack
