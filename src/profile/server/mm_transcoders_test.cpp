// Match-maker messages: requests and replies through both ends in both encodings, the exact binary forms
// and the server end's answering rules.
#include "profile/server/mm_transcoders.h"

#include <gtest/gtest.h>

#include "profile/server/lobby_test_support_test.h"

namespace Korvane::Profile::Api {
namespace {

using namespace Testing;

// Runs requests and replies through real transcoders joined by recording senders, so that each
// test compares the calls made at one end with those seen at the other. A request goes from client
// into wire, and Answer delivers it to server, which calls matchMaker. The status then goes
// through replies into replyWire, and reader decodes it into lobby. The typed tests run once per
// serializer, while the plain ones at the end pin exact binary bytes and a malformed JSON body.
// The fixture's recorders are shared, so Answer clears old replies and calls first.
template <class TSerializer>
class MatchMakerMessages : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    // Without this the server end has nowhere to send its answers.
    server.ClientApi = &replies;
    // Equals the uid that the StartMatch tests send; otherwise the request would be refused before
    // reaching matchMaker.
    server.ServedUid = 1234567890123ull;
  }
  // Delivers the last request with a sequence number; returns the decoded replies.
  std::vector<std::string> Answer(std::int32_t sequence) {
    // Works on a copy, so the recorded request stays as the client sent it. The new sequence
    // number is written into the header of the copy.
    auto bytes = wire.Sent.back().Bytes;
    MessageHeader header = MessageHeader::FromBuffer(bytes, 0);
    header.ApiData = sequence;
    header.Write(bytes);
    // Cleared before delivery so that the loop below decodes only the replies to this request.
    replyWire.Sent.clear();
    DeliverTo(server, bytes);
    lobby.Calls.clear();
    for (const auto& sent : replyWire.Sent) DeliverTo(reader, sent.Bytes);
    return lobby.Calls;
  }

  // The recorders are declared before the transcoders that take their addresses, so they are built
  // first and destroyed last.
  RecordingSender wire, replyWire;
  RecordingMatchMaker matchMaker;
  RecordingMmClient lobby;
  MmApiTranscoder<TSerializer> client{&wire, nullptr};
  MmApiTranscoder<TSerializer> server{&matchMaker};
  MmClientApiTranscoder<TSerializer> replies{&replyWire, nullptr};
  MmClientApiTranscoder<TSerializer> reader{&lobby};
};

using Serializers = ::testing::Types<BinarySerializer, JsonSerializer>;
TYPED_TEST_SUITE(MatchMakerMessages, Serializers);

// The match id 0x5001 shows up as 20481 in the recorded call because the recorder prints decimal.
// The client passes its own country text to show that it does not arrive.
TYPED_TEST(MatchMakerMessages, RequestsReachTheMatchMakerWithTheServersOwnValues) {
  (void)this->client.StartMatch(0x5001, 1234567890123ull, "install", 7, "1.2", "app", "adv", "af", "session",
                                std::nullopt, -99, "ignored-country");
  // The 2 is the id of StartMatch, so the status names the request it answers.
  EXPECT_EQ(this->Answer(5), std::vector<std::string>{"StatusMessage(2,0)"});
  EXPECT_EQ(this->replyWire.Sent.back().Header.ApiData, 5);
  // No contract key reads back as the empty text; the country is always the server's "default".
  EXPECT_EQ(this->matchMaker.Calls.back(),
            "StartMatch(20481,1234567890123,'install',7,'1.2','app','adv','af','session','',-99,default)");

  (void)this->client.GetMatches(12);
  this->Answer(6);
  EXPECT_EQ(this->matchMaker.Calls.back(), "GetMatches(12)");

  (void)this->client.RunCheat("win", 5, 6);
  this->Answer(7);
  EXPECT_EQ(this->matchMaker.Calls.back(), "RunCheat('win',0,0)");
}

// Covers both halves of the condition: an end that serves a different uid, and one that serves
// none.
TYPED_TEST(MatchMakerMessages, AStartMatchForAnotherUidIsLockedBeforeTheMatchMakerSeesIt) {
  for (const std::optional<std::uint64_t> served :
       {std::optional<std::uint64_t>(7), std::optional<std::uint64_t>()}) {
    this->server.ServedUid = served;
    this->matchMaker.Calls.clear();
    (void)this->client.StartMatch(0x5001, 1234567890123ull, "install", 7, "1.2", "app", "adv", "af",
                                  "session", "contract", 0, "default");
    // 14 is the numeric value of Locked, the status that ReceiveAsync returns for a uid it does
    // not serve.
    EXPECT_EQ(this->Answer(3), std::vector<std::string>{"StatusMessage(2,14)"});
    EXPECT_TRUE(this->matchMaker.Calls.empty());
  }
}

TYPED_TEST(MatchMakerMessages, FailuresAnswerServerFailAndOtherEncodingsAreDropped) {
  // The exception comes from inside the receiver's call, and the test expects it to turn into a
  // status reply instead of escaping from the delivery.
  this->matchMaker.OnCall = [] { throw std::runtime_error("match maker down"); };
  (void)this->client.GetMatches(1);
  EXPECT_EQ(this->Answer(8), std::vector<std::string>{"StatusMessage(3,21)"});
  EXPECT_EQ(this->replyWire.Sent.back().Header.ApiData, 8);

  const auto encoding = this->server.Serializer.Encoding();
  // Each encoding gets an empty but well-formed body, so that the unknown id is what fails and not
  // the parsing.
  const auto body = encoding == ENetworkEncoding::Binary ? std::vector<std::uint8_t>{} : TextBytes("{}");
  DeliverTo(this->server, MakeMessage(77, body, 9, encoding));
  // The previous reply carried 8, so finding 9 also proves that a new reply was sent.
  EXPECT_EQ(this->replyWire.Sent.back().Header.ApiData, 9);

  Platform::LogCapture log;
  this->replyWire.Sent.clear();
  const auto other = encoding == ENetworkEncoding::Binary ? ENetworkEncoding::Json : ENetworkEncoding::Binary;
  // Type 3 is GetMatches, which would be answered in the server's own encoding. That makes the
  // encoding the only reason for the missing reply.
  DeliverTo(this->server, MakeMessage(3, {1}, 10, other));
  EXPECT_TRUE(this->replyWire.Sent.empty());
  EXPECT_TRUE(log.Contains("[MMApiTranscoder] - ReceiveAsync: Enconding unsupported"));
  // A channel error on the server end is logged, never raised into the delivery.
  EXPECT_NO_THROW(this->server.ReceiveError(MessageHeader{}, {}, 0));
}

TYPED_TEST(MatchMakerMessages, RepliesAreDecodedIntoTheSameCalls) {
  Common::Core::BattleConnectData battle;
  battle.Host = "127.0.0.1";
  battle.Port = 7777;
  battle.MatchId = 0x5001;
  battle.SessionId = 42;
  this->replies.ConnectToBattle(battle);
  // The two entries differ in type and appearance, so a mix-up of indexes or fields would show in
  // the comparison.
  std::vector<MatchAppearance> matches{{EntityType(0x5001), MatchAppearance::EMapAppearance::Night},
                                       {EntityType(0x5002), MatchAppearance::EMapAppearance::Day}};
  this->replies.ReceiveMatchesEnvironment(matches, 300.0f);
  for (const auto& sent : this->replyWire.Sent) DeliverTo(this->reader, sent.Bytes);
  EXPECT_EQ(this->lobby.Calls, (std::vector<std::string>{"ConnectToBattle()", "Matches(2,300)"}));
  EXPECT_EQ(this->lobby.Battle->Host, "127.0.0.1");
  EXPECT_EQ(this->lobby.Battle->SessionId, 42u);
  EXPECT_EQ(this->lobby.Matches, matches);
  // An unknown reply is raised to the channel.
  const auto encoding = this->reader.Serializer.Encoding();
  EXPECT_THROW(
      DeliverTo(
          this->reader,
          MakeMessage(9, encoding == ENetworkEncoding::Binary ? std::vector<std::uint8_t>{} : TextBytes("{}"),
                      0, encoding)),
      Lumora::ArgumentOutOfRangeException);
}

TEST_F(LobbyTest, MatchesEntriesStartOnEvenOffsetsAndAnEmptyListIsItsHeadOnly) {
  RecordingSender wire;
  MmClientApiTranscoder<BinarySerializer> replies(&wire, nullptr);
  replies.ReceiveMatchesEnvironment({}, 1.0f);
  // Align4 (nothing at 0), refreshTime 1.0f, matchesCount 0, padding to 8.
  EXPECT_EQ(BodyOf(wire.Sent.back()), (std::vector<std::uint8_t>{0, 0, 0x80, 0x3F, 0, 0, 0, 0}));
  // Offsets 0 to 3 hold 1.0f and offset 4 the count 1. Offset 5 is padding so that the type starts
  // at 6, where 0x5001 is stored low byte first as 01 50. Night follows as 1 at offset 8, and
  // zeros fill the body to 16.
  replies.ReceiveMatchesEnvironment({{EntityType(0x5001), MatchAppearance::EMapAppearance::Night}}, 1.0f);
  EXPECT_EQ(BodyOf(wire.Sent.back()),
            (std::vector<std::uint8_t>{0, 0, 0x80, 0x3F, 1, 0, 0x01, 0x50, 1, 0, 0, 0, 0, 0, 0, 0}));
}

// Every byte of the uid is different, so the expected 1 to 8 proves both its position at the start
// and its low-byte-first order.
TEST_F(LobbyTest, StartMatchBeginsOnAnEightByteBoundaryWithTheUserId) {
  RecordingSender wire;
  MmApiTranscoder<BinarySerializer> client(&wire, nullptr);
  (void)client.StartMatch(1, 0x0807060504030201ull, "", 0, "", "", "", "", "", "", 0, "default");
  const auto body = BodyOf(wire.Sent.back());
  EXPECT_EQ(std::vector<std::uint8_t>(body.begin(), body.begin() + 8),
            (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// The body announces two matches but has fields for index 0 only. The empty call list shows that
// no partial list reaches the lobby.
TEST_F(LobbyTest, AMatchesCountTheEntriesDoNotMatchIsADecodingError) {
  RecordingMmClient lobby;
  MmClientApiTranscoder<JsonSerializer> reader(&lobby);
  const auto body = TextBytes(R"({"refreshTime":1.0,"matchesCount":2,"type0":1,"appearance0":0})");
  EXPECT_THROW(DeliverTo(reader, MakeMessage(2, body, 0, ENetworkEncoding::Json)), Lumora::FormatException);
  EXPECT_TRUE(lobby.Calls.empty());
}

}  // namespace
}  // namespace Korvane::Profile::Api
