// Profile replies and pushes: every message written by the server end and decoded by the client end in both
// encodings, the leaderboard and gained-loot layouts, and the client end's dropping rules.
#include "profile/server/profile_client_api_transcoder.h"

#include <gtest/gtest.h>

#include "profile/server/lobby_test_support_test.h"

namespace Korvane::Profile::Api {
namespace {

using Lumora::DateTime;
using Lumora::DateTimeKind;
using namespace Testing;

// The typed tests send through a server-end transcoder into a recording sender, then hand the
// recorded bytes to a client-end transcoder, which calls a recording API. That API keeps a text
// log of its calls and the last structured arguments, and the checks read both. Each typed test
// runs once per serializer, while the layout tests at the end fix their serializer and inspect the
// written body. A send has to come before a delivery, because delivery takes the newest recorded
// message.
struct ReplyCase {
  EProfileClientApiMessage Id;
  std::function<void(IProfileClientApi&)> Call;
  std::string Decoded;
};

// Several tests depend on this having exactly two entries: the decoded item count, the leading
// count byte of the binary body and the offset of the reason byte all follow from it.
LootReward SampleReward() {
  LootReward reward;
  reward.Lootbox = EntityType(0x6102);
  reward.Add(GDI::Loot::LootItem(GDI::Loot::RewardType::WeaponCard, EntityType(0x1103), 150));
  reward.Add(GDI::Loot::LootItem(GDI::Loot::RewardType::Lootbox, EntityType(0x6103), 3));
  return reward;
}

// Decoded is the text the recording API logs for the call. Enums appear there as numbers and
// entity types as bare hexadecimal, so EntityType(0x5001) reads as 5001.
std::vector<ReplyCase> ReplyCases() {
  return {
      {EProfileClientApiMessage::StatusMessage,
       [](IProfileClientApi& a) {
         a.StatusMessage(EProfileApiMessage::BuyBox, EMessageStatus::NotEnoughResources);
       },
       "StatusMessage(45,10)"},
      {EProfileClientApiMessage::SyncInfo,
       [](IProfileClientApi& a) {
         InfoStore info{};
         info.Uid = 91;
         a.SyncInfo(info);
       },
       "SyncInfo(91)"},
      {EProfileClientApiMessage::SyncStats, [](IProfileClientApi& a) { a.SyncStats({}); }, "SyncStats()"},
      {EProfileClientApiMessage::SyncResources, [](IProfileClientApi& a) { a.SyncResources({}); },
       "SyncResources()"},
      {EProfileClientApiMessage::SyncLoot, [](IProfileClientApi& a) { a.SyncLoot({}); }, "SyncLoot()"},
      {EProfileClientApiMessage::SyncArsenal, [](IProfileClientApi& a) { a.SyncArsenal({}); },
       "SyncArsenal()"},
      {EProfileClientApiMessage::SyncCharacters, [](IProfileClientApi& a) { a.SyncCharacters({}); },
       "SyncCharacters()"},
      {EProfileClientApiMessage::SyncQuests, [](IProfileClientApi& a) { a.SyncQuests({}); }, "SyncQuests()"},
      {EProfileClientApiMessage::SyncSync, [](IProfileClientApi& a) { a.SyncSync({}); }, "SyncSync()"},
      {EProfileClientApiMessage::SyncMatches, [](IProfileClientApi& a) { a.SyncMatches({}); },
       "SyncMatches()"},
      {EProfileClientApiMessage::SyncArsenalWeapon,
       [](IProfileClientApi& a) { a.SyncWeapon(WeaponItem::FromRaw(0x0102030405060708ull)); },
       "SyncWeapon(" + N(0x0102030405060708ll) + ")"},
      {EProfileClientApiMessage::SyncLeaderboard,
       [](IProfileClientApi& a) {
         a.SyncLeaderboard(EntityType(0x5001), ScoreResult({{}, {}}, {}, 2));
       },
       "SyncLeaderboard(5001,2)"},
      {EProfileClientApiMessage::GainedResources,
       [](IProfileClientApi& a) { a.GainedLoot(EGainLootMessageType::DailyRewards, SampleReward()); },
       "GainedLoot(13)"},
      {EProfileClientApiMessage::DuplicateInfo,
       [](IProfileClientApi& a) {
         ProfileDuplicateData data;
         data.Level = 9;
         data.NickName = "Other";
         // This id needs more than 32 bits, so a narrowed field would change the logged number.
         a.DuplicateInfo(123456789012ull, data);
       },
       "DuplicateInfo(123456789012)"},
  };
}

template <class TSerializer>
class ProfileReplies : public LobbyTest {
 protected:
  // Needs at least one recorded message, since it reads the last element without checking for an
  // empty list.
  void DeliverLast() { DeliverTo(client, wire.Sent.back().Bytes); }

  // The sender and the API are declared before the transcoders that receive their addresses, so
  // they are built first and destroyed last.
  RecordingSender wire;
  RecordingProfileClientApi api;
  // The same class plays both ends, and the constructor decides which: this one gets a sender to
  // write to, the next one an API to call.
  ProfileClientApiTranscoder<TSerializer> server{&wire, nullptr};
  ProfileClientApiTranscoder<TSerializer> client{&api};
};

using Serializers = ::testing::Types<BinarySerializer, JsonSerializer>;
TYPED_TEST_SUITE(ProfileReplies, Serializers);

TYPED_TEST(ProfileReplies, EveryReplyIsDecodedIntoTheSameCall) {
  for (const ReplyCase& c : ReplyCases()) {
    SCOPED_TRACE(ToString(c.Id));
    // Clearing the log lets the comparison below demand exactly one call per message; otherwise
    // the calls of earlier cases would pile up.
    this->api.Calls.clear();
    c.Call(this->server);
    ASSERT_EQ(this->wire.Sent.back().Header.MessageType, static_cast<std::uint8_t>(c.Id));
    EXPECT_EQ(this->wire.Sent.back().Header.ApiData, 0);  // 0 on everything but an answered status
    this->DeliverLast();
    EXPECT_EQ(this->api.Calls, std::vector<std::string>{c.Decoded});
  }
  // The weight byte is not carried.
  ASSERT_EQ(this->api.Reward->NonEmptyItems().size(), 2u);
  // Clearing the log does not clear the kept arguments, so these still come from the gained-loot
  // and duplicate cases. A new case that sends another reward would change what is seen here.
  EXPECT_EQ(this->api.Reward->Lootbox, EntityType(0x6102));
  EXPECT_EQ(this->api.Reward->Items[1].Value, 3);
  EXPECT_EQ(this->api.Reward->Items[1].EntityType, EntityType(0x6103));
  EXPECT_EQ(this->api.Duplicate->NickName, "Other");
  EXPECT_EQ(this->api.Duplicate->Level, 9);
}

TYPED_TEST(ProfileReplies, AStatusCarriesTheAnsweredRequestsSequence) {
  // The three-argument form is called on the transcoder itself, whereas the table goes through the
  // two-argument interface call and so expects 0. The value lies above 2147483647, so a signed
  // 32-bit field could not hold it.
  this->server.StatusMessage(EProfileApiMessage::OpenBox, EMessageStatus::Ok, 4000000000u);
  EXPECT_EQ(this->wire.Sent.back().Header.ProfileMsgSid(), 4000000000u);
}

TYPED_TEST(ProfileReplies, LeaderboardRowsKeepTheirTimesButNotTheirUserIds) {
  // The trailing 1 exposes any rounding: at this size neighbouring double values are 128 apart,
  // and a conversion to milliseconds would drop it too.
  const DateTime utc(637'000'000'000'000'001, DateTimeKind::Utc);
  const DateTime plain(637'100'000'000'000'000, DateTimeKind::Unspecified);
  // The row values are user id, place, score, kills, deaths, time and nick. The ids 11, 12 and 99
  // are deliberately non-zero, so reading 0 after decoding shows that they were not sent.
  std::vector<Store::ScoreItem> top{{std::uint64_t{11}, 1, 900, 30, 2, utc, "first"},
                                    {std::uint64_t{12}, 2, 800, 20, 5, plain, "second"}};
  this->server.SyncLeaderboard(EntityType(0x5003),
                               ScoreResult(top, {std::uint64_t{99}, 40, 10, 1, 1, utc, "me"}, 77));
  this->DeliverLast();
  const ScoreResult& got = *this->api.Leaderboard;
  ASSERT_EQ(got.Top.size(), 2u);
  EXPECT_EQ(got.Top[0].Uid, 0u);
  EXPECT_EQ(got.Top[0].Nick, "first");
  EXPECT_EQ(got.Top[0].Time.Ticks, utc.Ticks);
  EXPECT_EQ(got.Top[0].Time.Kind, DateTimeKind::Utc);
  EXPECT_EQ(got.Top[1].Time.Kind, DateTimeKind::Unspecified);
  EXPECT_EQ(got.Top[1].Deaths, 5);
  EXPECT_EQ(got.Me.Place, 40);
  EXPECT_EQ(got.Me.Uid, 0u);
  EXPECT_EQ(got.TotalScores, 77);
}

TYPED_TEST(ProfileReplies, ALeaderboardIsCutTo255Rows) {
  std::vector<Store::ScoreItem> top(300);
  // Places run from 1 to 300, so a last place of 255 after decoding proves that the first rows are
  // kept and the final 45 are cut.
  for (std::size_t i = 0; i < top.size(); ++i) top[i].Place = static_cast<std::int32_t>(i + 1);
  this->server.SyncLeaderboard(EntityType(0x5003), ScoreResult(top, {}, 300));
  this->DeliverLast();
  ASSERT_EQ(this->api.Leaderboard->Top.size(), 255u);
  EXPECT_EQ(this->api.Leaderboard->Top.back().Place, 255);
}

TYPED_TEST(ProfileReplies, SystemMessagesAndUnknownIdsAreLoggedAndDropped) {
  Platform::LogCapture log;
  // The messages are built in the encoding of the client under test, so what is exercised is the
  // handling of their type and not a mismatch of encodings.
  const auto encoding = this->client.Serializer.Encoding();
  DeliverTo(this->client, MakeMessage(0, {}, 0, encoding, true));
  DeliverTo(this->client, MakeMessage(77, {}, 0, encoding));
  EXPECT_TRUE(this->api.Calls.empty());
  EXPECT_TRUE(log.Contains(
      "[ProfileClientApiTranscoder] - Receive: Can not handle system messages! sys msg type: 0"));
  EXPECT_TRUE(log.Contains("[ProfileClientApiTranscoder] - Receive: Unrecognized Message type: 77"));
  // A send error concerns a request, so type 41 is named from the request ids, as OpenBox, and not
  // from the reply ids.
  this->client.ReceiveError(MessageHeader::FromBuffer(MakeMessage(41, {}), 0), {}, 0);
  EXPECT_TRUE(log.Contains("[ProfileClientApiTranscoder] - ReceiveError: Message OpenBox send timeout"));
}

TYPED_TEST(ProfileReplies, AMalformedBodyIsADecodingErrorForTheChannel) {
  // A reward count above 32 in the binary form; a top count the rows do not match in JSON.
  if constexpr (std::is_same_v<TypeParam, BinarySerializer>) {
    this->server.GainedLoot(EGainLootMessageType::OpenBox, SampleReward());
    // This is a copy, so the damage below does not touch the recorded message.
    auto bytes = this->wire.Sent.back().Bytes;
    // The body starts right after the header and its first byte is the entry count. The sample
    // wrote 2 there; 33 is one above the limit.
    bytes[MessageHeader::SizeHeader] = 33;  // the reward's entry count
    EXPECT_THROW(DeliverTo(this->client, bytes), Lumora::FormatException);
  } else {
    const auto body = TextBytes(R"({"id":1,"topCount":2,"Top":[{"place":1}],"place":0,"totalScores":0})");
    EXPECT_THROW(DeliverTo(this->client, MakeMessage(31, body, 0, ENetworkEncoding::Json)),
                 Lumora::FormatException);
  }
  // Decoding has to fail before the API is called, so no half-read message reaches it.
  EXPECT_TRUE(this->api.Calls.empty());
}

// [SECTION] Layouts

TEST_F(LobbyTest, AnEmptyLeaderboardStillCarriesItsArrayOwnRowAndTotal) {
  RecordingSender wire;
  ProfileClientApiTranscoder<JsonSerializer> server(&wire, nullptr);
  server.SyncLeaderboard(EntityType(0x5003), ScoreResult({}, {}, 0));
  // The player's own row is not nested: its fields lie flat between the Top array and totalScores,
  // and they are written even when there are no rows.
  EXPECT_EQ(JsonKeys(BodyOf(wire.Sent.back())),
            (std::vector<std::string>{"id", "topCount", "Top", "place", "score", "kills", "deaths", "time",
                                      "nick", "totalScores"}));
}

TEST_F(LobbyTest, GainedResourcesCarriesTheRewardFirstAndItsReasonLast) {
  RecordingSender wire;
  ProfileClientApiTranscoder<JsonSerializer> json(&wire, nullptr);
  json.GainedLoot(EGainLootMessageType::AddBox, SampleReward());
  // This has to be read before the binary send below, which goes to the same sender and becomes
  // its newest message.
  EXPECT_EQ(JsonKeys(BodyOf(wire.Sent.back())).back(), "msg");
  ProfileClientApiTranscoder<BinarySerializer> binary(&wire, nullptr);
  binary.GainedLoot(EGainLootMessageType::AddBox, SampleReward());
  const auto body = BodyOf(wire.Sent.back());
  // The reward's entry count leads; the reason is the body's last byte before the padding.
  EXPECT_EQ(body[0], 2);
  // The count, padding and box type fill bytes 0 to 3. The first entry takes bytes 4 to 10 and is
  // padded to 12, the second takes 12 to 18, so the reason is at 4 + 8 + 7 = 19.
  const std::size_t rewardEnd = 4 + 8 + 7;  // count, pad, box type; two entries of 7 bytes aligned to 4
  EXPECT_EQ(body[rewardEnd], static_cast<std::uint8_t>(EGainLootMessageType::AddBox));
}

}  // namespace
}  // namespace Korvane::Profile::Api
