// Profile requests: every message written by the client end and decoded by the server end in both
// encodings, the exact binary forms, and the server end's answering rules.
#include "profile/server/profile_api_transcoder.h"

#include <gtest/gtest.h>

#include "platform/preferences.h"
#include "profile/server/lobby_test_support_test.h"

namespace Korvane::Profile::Api {
namespace {

using namespace Testing;

// One row of the request table. Call makes the request on the client end, Decoded is the text the
// recording API must hold after the server end has decoded it, and Id is both the expected message
// type and the id the status reply must name. JsonKeys stays empty for requests without fields.
struct RequestCase {
  EProfileApiMessage Id;
  std::function<ApiTask(IProfileApi&)> Call;
  std::string Decoded;
  std::vector<std::string> JsonKeys;  // top level, in order
};

// The arguments are picked so that a wrong field width or order shows up. 70000 does not fit in 16
// bits, 513 (0x0201) does not fit in a byte and reads as 258 if its bytes are swapped, and -3
// beside 9 shows a lost sign or exchanged values. Entity ids appear in Decoded as hex digits, so
// EntityType(0x1103) is "1103", while plain numbers are decimal. A new request needs a row here to
// be covered by the round trip.
std::vector<RequestCase> RequestCases() {
  const EntityType w(0x1103);
  return {
      {EProfileApiMessage::ChangeName,
       [](IProfileApi& a) { return a.ChangeName("Nick"); },
       "ChangeName('Nick')",
       {"name"}},
      {EProfileApiMessage::ConnectWithId,
       [](IProfileApi& a) {
         // EBoolean::False travels as 2, not 0, hence the 2 in the decoded text. In the body
         // useCurrentProfile comes before advId although the call takes them the other way round.
         return a.ConnectWithId(ConnectionId(Store::ETypeConnection::Apple, "apple-key"), "adv-1",
                                EBoolean::False);
       },
       "ConnectWithId(Apple:apple-key,'adv-1',2)",
       {"Type", "Key", "useCurrentProfile", "advId"}},
      {EProfileApiMessage::ChangeProfileIcon,
       [](IProfileApi& a) { return a.ChangeProfileIcon(513); },
       "ChangeProfileIcon(513)",
       {"profileIconIndex"}},
      {EProfileApiMessage::SkipTutorial,
       [](IProfileApi& a) { return a.SkipTutorial(); },
       "SkipTutorial()",
       {}},
      {EProfileApiMessage::ApplyTimeInGame,
       [](IProfileApi& a) { return a.ApplyTimeInGame(70000); },
       "ApplyTimeInGame(70000)",
       {"time"}},
      {EProfileApiMessage::ApplyLaunchInGame,
       [](IProfileApi& a) { return a.ApplyLaunchInGame(); },
       "ApplyLaunchInGame()",
       {}},
      {EProfileApiMessage::UpgradeWeaponModule,
       [w](IProfileApi& a) { return a.UpgradeWeaponModule(w, 3, true); },
       "UpgradeWeaponModule(1103,3,true)",
       {"weapon", "module", "useCards"}},
      {EProfileApiMessage::EquipWeapon,
       [](IProfileApi& a) { return a.EquipWeapon(251); },
       "EquipWeapon(251)",
       {"index"}},
      {EProfileApiMessage::BuyWeapon,
       [w](IProfileApi& a) { return a.BuyWeapon(w, false); },
       "BuyWeapon(1103,false)",
       {"weapon", "useCards"}},
      {EProfileApiMessage::EquipWear,
       [](IProfileApi& a) { return a.EquipWear(EntityType(0x2201)); },
       "EquipWear(2201)",
       {"wear"}},
      {EProfileApiMessage::BuyWear,
       [](IProfileApi& a) { return a.BuyWear(EntityType(0x2202)); },
       "BuyWear(2202)",
       {"wear"}},
      {EProfileApiMessage::ProlongTempWeapon,
       [w](IProfileApi& a) { return a.ProlongTempWeapon(w, 2, true); },
       "ProlongTempWeapon(1103,2,true)",
       {"weapon", "startedProlongCount", "isEquip"}},
      {EProfileApiMessage::BuyConsumable,
       [](IProfileApi& a) { return a.BuyConsumable(EntityType(0x7001)); },
       "BuyConsumable(7001)",
       {"consumablePack"}},
      {EProfileApiMessage::OpenBox,
       [](IProfileApi& a) { return a.OpenBox(ELootBoxType::Pay, 4); },
       "OpenBox(1,4)",
       {"boxType", "boxIndex"}},
      {EProfileApiMessage::AccelerateLootBox,
       [](IProfileApi& a) { return a.AccelerateBox(2, true); },
       "AccelerateBox(2,true)",
       {"boxIndex", "isFull"}},
      {EProfileApiMessage::BuySlot, [](IProfileApi& a) { return a.BuySlot(); }, "BuySlot()", {}},
      {EProfileApiMessage::AddBox,
       [](IProfileApi& a) { return a.AddBox(EntityType(0x6102)); },
       "AddBox(6102)",
       {"box"}},
      {EProfileApiMessage::BuyBox,
       [](IProfileApi& a) { return a.BuyBox(EntityType(0x6103)); },
       "BuyBox(6103)",
       {"box"}},
      {EProfileApiMessage::GetDailyReward,
       [](IProfileApi& a) { return a.GetDailyReward(); },
       "GetDailyReward()",
       {}},
      {EProfileApiMessage::ResetAllPerks,
       [](IProfileApi& a) { return a.ResetAllPerks(); },
       "ResetAllPerks()",
       {}},
      {EProfileApiMessage::UpgradePerk,
       [](IProfileApi& a) { return a.UpgradePerk(5); },
       "UpgradePerk(5)",
       {"element"}},
      {EProfileApiMessage::BuySkin,
       [](IProfileApi& a) { return a.BuySkin(EntityType(0x3101), true); },
       "BuySkin(3101,true)",
       {"skin", "useCards"}},
      {EProfileApiMessage::EquipSkin,
       [](IProfileApi& a) { return a.EquipSkin(EntityType(0x3102)); },
       "EquipSkin(3102)",
       {"skin"}},
      {EProfileApiMessage::ContractsClaim,
       [](IProfileApi& a) { return a.ContractsClaim(GDI::Quests::EQuestGroup::Airport, 7); },
       "ContractsClaim(2,7)",
       {"group", "index"}},
      {EProfileApiMessage::ContractsClaimLine,
       [](IProfileApi& a) { return a.ContractsClaimLine(GDI::Quests::EQuestGroup::Hotel, 1); },
       "ContractsClaimLine(1,1)",
       {"group", "index"}},
      {EProfileApiMessage::ContractsReset,
       [](IProfileApi& a) { return a.ContractsReset(GDI::Quests::EQuestGroup::Cuba, true); },
       "ContractsReset(0,true)",
       {"group", "pay"}},
      {EProfileApiMessage::TasksClaim,
       [](IProfileApi& a) { return a.TasksClaim(static_cast<GDI::Quests::ETaskCondition>(3)); },
       "TasksClaim(3)",
       {"condition"}},
      {EProfileApiMessage::TasksClaimDaily,
       [](IProfileApi& a) { return a.TasksClaimDaily(); },
       "TasksClaimDaily()",
       {}},
      {EProfileApiMessage::TasksReset, [](IProfileApi& a) { return a.TasksReset(); }, "TasksReset()", {}},
      {EProfileApiMessage::MedalsClaim,
       [](IProfileApi& a) { return a.MedalsClaim(static_cast<GDI::Quests::EBattleCondition>(4)); },
       "MedalsClaim(4)",
       {"condition"}},
      {EProfileApiMessage::SyncProfile, [](IProfileApi& a) { return a.SyncProfile(); }, "SyncProfile()", {}},
      {EProfileApiMessage::Validate,
       [](IProfileApi& a) {
         // Decoded shows nothing of the sections, so this row proves just the dispatch and the
         // order of the nine JSON keys. That values arrive inside a section is checked by
         // ValidateLoadsEverySectionFromItsObject.
         InfoStore info{};
         info.Uid = 77;
         info.Name = "Val";
         return a.Validate(info, {}, {}, {}, {}, {}, {}, {}, {});
       },
       "Validate()",
       {"Info", "Sync", "Stats", "Resources", "Loot", "Characters", "Arsenal", "Quests", "Matches"}},
      {EProfileApiMessage::CheckTimers, [](IProfileApi& a) { return a.CheckTimers(); }, "CheckTimers()", {}},
      {EProfileApiMessage::GetLeaderboard,
       [](IProfileApi& a) { return a.GetLeaderboard(EntityType(0x5001)); },
       "GetLeaderboard(5001)",
       {"eventId"}},
      {EProfileApiMessage::ClaimLeaderboard,
       [](IProfileApi& a) { return a.ClaimLeaderboard(EntityType(0x5002)); },
       "ClaimLeaderboard(5002)",
       {"Id"}},
      {EProfileApiMessage::RunCheat,
       [](IProfileApi& a) { return a.RunCheat("gold", -3, 9); },
       "RunCheat('gold',-3,9)",
       {"name", "val1", "val2"}},
  };
}

// Client end -> recording sender; its bytes are delivered to the server end, whose replies go to a
// recording sender.
template <class TSerializer>
class ProfileRequests : public LobbyTest {
 protected:
  // Joins the two directions without a network: requests end up in wire until Deliver passes them
  // on, and the server answers through replies, which writes into replyWire. Without ClientApi the
  // server end would have no reply writer, and Status would find nothing to read.
  void SetUp() override {
    LobbyTest::SetUp();
    client.SetSender(&wire);
    replies.SetSender(&replyWire);
    server.ClientApi = &replies;
  }
  // Delivers the last message the client wrote, with a sequence number.
  void Deliver(std::int32_t sequence = 9) {
    // Works on a copy, so the recorded message keeps the ApiData of 0 that the client wrote. The
    // sequence number is patched into the header before delivery; Deliver(31), for instance, makes
    // the server see request 31 and must lead to a reply carrying 31. The body is left as it was.
    auto bytes = wire.Sent.back().Bytes;
    MessageHeader header = MessageHeader::FromBuffer(bytes, 0);
    header.ApiData = sequence;
    header.Write(bytes);
    DeliverTo(server, bytes);
  }
  // The one status reply: (msg, status, ApiData).
  std::tuple<int, int, int> Status() {
    EXPECT_FALSE(replyWire.Sent.empty());
    const auto& sent = replyWire.Sent.back();
    EXPECT_EQ(sent.Header.MessageType, 0);
    // Reads the reply with the client end of the same encoding, so both halves of the reply
    // transcoder take part. The sequence number is taken from the recorded header instead, because
    // the decoded StatusMessage call has no parameter for it.
    ProfileClientApiTranscoder<TSerializer> reader(&decoded);
    DeliverTo(reader, sent.Bytes);
    EXPECT_FALSE(decoded.Calls.empty());
    const std::string& call = decoded.Calls.back();
    int msg = 0, status = 0;
    // The recording API keeps calls as text, so the numbers are parsed back out:
    // "StatusMessage(43,21)" yields msg 43 and status 21.
    std::sscanf(call.c_str(), "StatusMessage(%d,%d)", &msg, &status);
    return {msg, status, sent.Header.ApiData};
  }

  // Members are destroyed in reverse order, so the transcoders below go before the senders and
  // recorders they point to. Keep the recorders declared first.
  RecordingSender wire, replyWire;
  RecordingProfileApi api;
  RecordingProfileClientApi decoded;
  ProfileApiTranscoder<TSerializer> client;
  ProfileApiTranscoder<TSerializer> server{&api};
  // Has no receiver because it only writes; the replies are decoded by the separate reader in
  // Status.
  ProfileClientApiTranscoder<TSerializer> replies{nullptr};
};

using Serializers = ::testing::Types<BinarySerializer, JsonSerializer>;
// Each TYPED_TEST below runs once per serializer, with TypeParam naming the current one. The
// fixture is a dependent base there, which is why its members are reached through this->.
TYPED_TEST_SUITE(ProfileRequests, Serializers);

// Full round trip of the table: write, check the recorded message, deliver, then check the decoded
// call and the reply. Each case gets its own sequence number, starting at 101, so a reply that
// carried an earlier request's number would be noticed.
TYPED_TEST(ProfileRequests, EveryRequestIsDecodedIntoTheSameCallAndAnsweredOnce) {
  std::int32_t sequence = 100;
  for (const RequestCase& c : RequestCases()) {
    SCOPED_TRACE(ToString(c.Id));
    // Calls and replies are cleared per case because both are compared as a whole further down.
    // The client's wire may grow, as only its last message is read.
    this->api.Calls.clear();
    this->replyWire.Sent.clear();
    (void)c.Call(this->client);
    // Stops the test on a wrong id, since everything after it would be judging another message.
    ASSERT_EQ(this->wire.Sent.back().Header.MessageType, static_cast<std::uint8_t>(c.Id));
    EXPECT_EQ(this->wire.Sent.back().Header.ApiData, 0);
    EXPECT_EQ(this->wire.Sent.back().Channel, Lumora::AsyncApi::EChannel::Reliable);
    if constexpr (std::is_same_v<TypeParam, JsonSerializer>) {
      const auto body = BodyOf(this->wire.Sent.back());
      // Some requests without fields send no body at all, even in JSON, and then there are no keys
      // to parse. Others send an empty object, whose key list must equal the empty JsonKeys.
      if (!body.empty()) {
        EXPECT_EQ(JsonKeys(body), c.JsonKeys);
      }
    }
    this->Deliver(++sequence);
    // Every request but the timer check runs the timer check first.
    const std::vector<std::string> expected = c.Id == EProfileApiMessage::CheckTimers
                                                  ? std::vector<std::string>{c.Decoded}
                                                  : std::vector<std::string>{"CheckTimers()", c.Decoded};
    EXPECT_EQ(this->api.Calls, expected);
    // Exactly one reply: neither the timer check that runs first nor the request itself may add a
    // second status.
    ASSERT_EQ(this->replyWire.Sent.size(), 1u);
    EXPECT_EQ(this->Status(), std::make_tuple(static_cast<int>(c.Id), 0, sequence));
  }
}

// Gives Info and Stats recognisable values and leaves the other sections at their defaults. A
// section loaded from the wrong object would then show up as a different Uid, Name or Kills.
TYPED_TEST(ProfileRequests, ValidateLoadsEverySectionFromItsObject) {
  InfoStore info{};
  info.Uid = 4242;
  info.Name = "Validated";
  StatsStore stats{};
  stats.Kills = 7;
  (void)this->client.Validate(info, {}, stats, {}, {}, {}, {}, {}, {});
  this->Deliver();
  // Must hold before the dereferences below; it is empty if the request never reached the handler.
  ASSERT_TRUE(this->api.ValidatedInfo);
  EXPECT_EQ(this->api.ValidatedInfo->Uid, 4242u);
  EXPECT_EQ(this->api.ValidatedInfo->Name, "Validated");
  EXPECT_EQ(this->api.ValidatedStats->Kills, 7u);
}

// Two ways to fail, one answer: status 21 with the id and sequence number of the request that
// failed, so the client can match it. Nothing may escape the server end as an exception.
TYPED_TEST(ProfileRequests, FailuresAnswerServerFailWithTheRequestsSequence) {
  // A failing handler.
  this->api.Throw = true;
  (void)this->client.BuySlot();
  this->Deliver(31);
  EXPECT_EQ(this->Status(), std::make_tuple(43, 21, 31));
  // Switched off again so that the next failure can come only from the unknown id.
  this->api.Throw = false;

  // An id outside the table.
  const auto unknown = this->client.Serializer.Encoding() == ENetworkEncoding::Binary
                           ? MakeMessage(99, {}, 32, ENetworkEncoding::Binary)
                           : MakeMessage(99, TextBytes("{}"), 32, ENetworkEncoding::Json);
  // The unknown id is echoed back unchanged, here 99 with sequence 32, although there is no
  // handler for it.
  DeliverTo(this->server, unknown);
  EXPECT_EQ(this->Status(), std::make_tuple(99, 21, 32));
}

// The timer check is a side job of the request. Its exception ends in the log, while the request
// still runs and is answered with status 0 rather than 21.
TYPED_TEST(ProfileRequests, ATimerCheckFailureIsLoggedAndTheRequestGoesOn) {
  this->api.ThrowInCheckTimers = true;
  Platform::LogCapture log;
  (void)this->client.ApplyTimeInGame(5);
  this->Deliver(3);
  EXPECT_TRUE(log.Contains("timers failed"));
  EXPECT_EQ(this->api.Requests(), std::vector<std::string>{"ApplyTimeInGame(5)"});
  EXPECT_EQ(this->Status(), std::make_tuple(13, 0, 3));
}

// The encoding is checked before anything else: not even the timer check runs, and no status goes
// out. The log line names the encoding of the message, not that of the server.
TYPED_TEST(ProfileRequests, AMessageInTheOtherEncodingIsDroppedUnanswered) {
  Platform::LogCapture log;
  const bool binary = this->server.Serializer.Encoding() == ENetworkEncoding::Binary;
  DeliverTo(this->server, MakeMessage(12, {}, 5, binary ? ENetworkEncoding::Json : ENetworkEncoding::Binary));
  EXPECT_TRUE(this->api.Calls.empty());
  EXPECT_TRUE(this->replyWire.Sent.empty());
  EXPECT_TRUE(log.Contains(std::string("[ProfileApiTranscoder] - ReceiveAsync: Enconding unsupported ") +
                           (binary ? "Json" : "Binary")));
}

TYPED_TEST(ProfileRequests, MetricsGoToTheServersAgentOnlyWhenItHasOne) {
  Integrations::AgentSettings settings;
  // With no sender started, the recorded amounts stay in the agent, where Pending can read them.
  settings.StartSender = false;
  Integrations::Agent agent("metrics.invalid", "test", "profile", "1", 1, settings);
  ProfileApiTranscoder<TypeParam> measured(&this->api, &agent);
  measured.ClientApi = &this->replies;
  (void)this->client.ChangeProfileIcon(3);
  const auto bytes = this->wire.Sent.back().Bytes;
  // The same size is counted twice, once under the message's name and once in the total. It is the
  // whole message, header included, not just the body.
  DeliverTo(measured, bytes);
  EXPECT_EQ(agent.Pending("RecvMsgSize.ChangeProfileIcon"), static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(agent.Pending("RecvMsgSize"), static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(agent.Pending("MsgExecTime.ChangeProfileIcon"), 1);
  // Without one nothing is recorded anywhere (and the unconfigured facade ignores the replies).
  DeliverTo(this->server, bytes);
  // The same bytes have now been received twice, but the total still stands at one message; had
  // the second server end shared the agent, it would have doubled.
  EXPECT_EQ(agent.Pending("RecvMsgSize"), static_cast<std::int64_t>(bytes.size()));
}

// Input that can be parsed but breaks a rule of the field gets the same answer as a broken body:
// status 21, and the request's handler is not called.
TYPED_TEST(ProfileRequests, BlankConnectionKeysAndOverlongTextsAreDecodingErrors) {
  const bool binary = this->server.Serializer.Encoding() == ENetworkEncoding::Binary;
  // Type 3, key "" (the writer's form of a missing key), useCurrentProfile 1, no advertising id.
  const auto blankKey = binary ? MakeMessage(6, {3, 0, 1, 255, 0, 0, 0, 0}, 7, ENetworkEncoding::Binary)
                               : MakeMessage(6, TextBytes(R"({"Type":3,"Key":"","useCurrentProfile":1})"), 7,
                                             ENetworkEncoding::Json);
  DeliverTo(this->server, blankKey);
  EXPECT_EQ(this->Status(), std::make_tuple(6, 21, 7));
  // The timer check runs even for a request whose decoding fails; ConnectWithId itself must not be
  // listed.
  EXPECT_EQ(this->api.Requests(), std::vector<std::string>{"CheckTimers()"});

  // Tests both sides of the limit: 255 characters are refused with 21, while 254 are accepted with
  // 0. In the binary form the length is one byte and 255 there marks a missing text, which leaves
  // 254 as the longest.
  if (!binary) {
    // The binary form cannot carry more than 254 characters: the JSON server refuses them too.
    const std::string longName(255, 'x');
    (void)this->client.ChangeName(longName);
    this->Deliver(8);
    EXPECT_EQ(this->Status(), std::make_tuple(5, 21, 8));
    (void)this->client.ChangeName(std::string(254, 'y'));
    this->Deliver(9);
    EXPECT_EQ(this->Status(), std::make_tuple(5, 0, 9));
  }
}

TYPED_TEST(ProfileRequests, ABodyCutShortIsADecodingError) {
  // The cut below is placed by binary offsets, which mean nothing in a JSON body.
  if (this->server.Serializer.Encoding() != ENetworkEncoding::Binary) GTEST_SKIP() << "binary form only";
  (void)this->client.RunCheat("gold", 1, 2);
  auto bytes = this->wire.Sent.back().Bytes;
  MessageHeader header = MessageHeader::FromBuffer(bytes, 0);
  // The name takes 5 bytes, its length and "gold", and is padded to 8, where the first value
  // starts. Six bytes therefore end inside the padding. Header and buffer are shortened alike, so
  // the failure comes from reading the fields and not from a size mismatch between the two.
  header.BodySize = 6;  // "gold" without its values
  header.ApiData = 4;
  header.Write(bytes);
  bytes.resize(MessageHeader::SizeHeader + 6);
  DeliverTo(this->server, bytes);
  EXPECT_EQ(this->Status(), std::make_tuple(250, 21, 4));
}

// [SECTION] Exact binary forms

class ProfileRequestBytes : public LobbyTest {
 protected:
  // Both encoders write to one wire, so each check has to follow its own call directly and look at
  // the last message. Neither has a receiver, as nothing is decoded here.
  void SetUp() override {
    LobbyTest::SetUp();
    binary.SetSender(&wire);
    json.SetSender(&wire);
  }
  RecordingSender wire;
  ProfileApiTranscoder<BinarySerializer> binary;
  ProfileApiTranscoder<JsonSerializer> json;
};

TEST_F(ProfileRequestBytes, EmptyRequestsAreAHeaderAndFieldSetsAreABody) {
  (void)binary.SkipTutorial();
  // Eight bytes are the bare header, the same in both encodings.
  EXPECT_EQ(wire.Sent.back().Bytes.size(), 8u);
  (void)json.SkipTutorial();
  EXPECT_EQ(wire.Sent.back().Bytes.size(), 8u);
  // The empty field set: nothing in the binary form, an empty object in JSON.
  (void)binary.GetDailyReward();
  EXPECT_EQ(wire.Sent.back().Header.BodySize, 0);
  (void)json.ResetAllPerks();
  const auto body = BodyOf(wire.Sent.back());
  // Only the first two bytes are compared, because the rest of the body is padding up to a
  // multiple of four.
  EXPECT_EQ(std::string(body.begin(), body.begin() + 2), "{}");
  EXPECT_EQ(body.size() % 4, 0u);
}

TEST_F(ProfileRequestBytes, RunCheatPadsTheNameToFourBeforeItsValues) {
  (void)binary.RunCheat("ab", 1, -1);
  // Length 2, "ab" and one zero byte fill the first four bytes. Then come 1 and -1 as 32-bit
  // little-endian values, and four zero bytes close the body.
  EXPECT_EQ(BodyOf(wire.Sent.back()),
            (std::vector<std::uint8_t>{2, 'a', 'b', 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
}

TEST_F(ProfileRequestBytes, ConnectWithIdWritesAMissingAdvertisingIdAsNone) {
  (void)binary.ConnectWithId(ConnectionId(Store::ETypeConnection::DeviceId, "d"), std::nullopt,
                             EBoolean::True);
  // In order: connection type 7, key length 1, 'd', EBoolean::True as 1, then 255 in place of a
  // text length for the missing id. Three zero bytes fill the body up to eight.
  EXPECT_EQ(BodyOf(wire.Sent.back()), (std::vector<std::uint8_t>{7, 1, 'd', 1, 255, 0, 0, 0}));
}

TEST_F(ProfileRequestBytes, LogsNameTheMessageNeverItsBody) {
  // Every module and trace lines on, so the send line is written at all.
  Platform::Preferences::SetInt("LogModules", -1);
  Platform::Preferences::SetInt("EnableTraceLog", 1);
  // Comes after the preferences are set, so that the logger works with the new values and not with
  // ones it took up earlier.
  Lumora::Utils::Logger::Debug::Internal::ResetForTests();
  Platform::LogCapture log;
  (void)binary.ConnectWithId(ConnectionId(Store::ETypeConnection::Apple, "secret-key"), "adv-secret",
                             EBoolean::None);
  EXPECT_TRUE(log.Contains("[ProfileApiTranscoder] - Send: ConnectWithId"));
  // The word is part of both the key and the advertising id, so one check covers the two. The
  // check above proves that logging was on; without it this one could pass on an empty log.
  EXPECT_FALSE(log.Contains("secret"));
  // Preferences and logger state outlive the test, so both are put back for the tests that follow.
  Platform::Preferences::DeleteAll();
  Lumora::Utils::Logger::Debug::Internal::ResetForTests();
}

}  // namespace
}  // namespace Korvane::Profile::Api
