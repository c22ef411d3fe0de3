// Test doubles of the lobby protocol tests: recording served APIs for the four directions, each call
// written down as one line of text, and a fixture with a fresh clock, scheduler and design data. Tests only.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "integrations/tracegrid.h"
#include "messaging/binary_serializer.h"
#include "messaging/channel_doubles_test.h"
#include "messaging/json_serializer.h"
#include "profile/server/match_maker_api.h"
#include "profile/server/profile_api.h"
#include "profile/store/profile_test_support_test.h"

namespace Korvane::Profile::Api::Testing {

using Lumora::AsyncApi::ApiResponse;
using Lumora::AsyncApi::BinarySerializer;
using Lumora::AsyncApi::ENetworkEncoding;
using Lumora::AsyncApi::JsonSerializer;
using Lumora::AsyncApi::MessageHeader;
using Lumora::AsyncApi::Testing::DeliverTo;
using Lumora::AsyncApi::Testing::MakeMessage;
using Lumora::AsyncApi::Testing::RecordingSender;
using Lumora::AsyncApi::Testing::TextBytes;

// Keeps an absent text apart from an empty one: nullopt gives none, an empty text gives two
// quotes. The view is copied, so the recorded line does not depend on the caller's buffer.
inline std::string Text(const std::optional<std::string_view>& value) {
  return value ? "'" + std::string(*value) + "'" : "none";
}
// At least four lowercase digits, padded with zeros: 0x5001 gives "5001" and 0x1f gives "001f".
inline std::string Hex(EntityType type) {
  char out[8];
  std::snprintf(out, sizeof out, "%04x", type.RawUid());
  return out;
}
// The wide parameter makes a std::uint8_t print as a number and not as a character. Unsigned
// 64-bit ids are cast by the callers, so one above INT64_MAX shows up as negative.
inline std::string N(std::int64_t value) {
  return std::to_string(value);
}
inline std::string B(bool value) {
  return value ? "true" : "false";
}

// The served profile API: records each call; answers Status, or throws when Throw is set. OnCall runs
// inside the call (a controller pushing sections).
class RecordingProfileApi : public IProfileApi {
 public:
  std::vector<std::string> Calls;
  // Answered by the timer check too, so a value other than Ok is also what the pre-step reports.
  EMessageStatus Status = EMessageStatus::Ok;
  // Acts on the calls that go through Record; CheckTimers does not and has its own switch below.
  bool Throw = false;
  bool ThrowInCheckTimers = false;
  // Receives the complete recorded line, arguments and parentheses included, so a test can react
  // to one particular call.
  std::function<void(const std::string&)> OnCall;
  // These three keep what the last Validate carried and are empty until one arrives; the other
  // sections of that call are not kept.
  std::optional<InfoStore> ValidatedInfo;
  std::optional<StatsStore> ValidatedStats;
  std::optional<LootStore> ValidatedLoot;

  // The order is what the tests build on: the call is written down first, then OnCall may push
  // sections, and only then does it throw or answer. A failing call thus still shows up in Calls
  // with its pushes already sent. The exception leaves the call itself and is not stored in the
  // returned task.
  ApiTask Record(std::string call) {
    Calls.push_back(call);
    if (OnCall) OnCall(call);
    if (Throw) throw std::runtime_error("controller failed");
    return Lumora::AsyncApi::CompletedApiTask(Status);
  }

  ApiTask ChangeName(std::optional<std::string_view> name) override {
    return Record("ChangeName(" + Text(name) + ")");
  }
  ApiTask ChangeProfileIcon(std::uint16_t i) override { return Record("ChangeProfileIcon(" + N(i) + ")"); }
  // `use` is written as its number and not through B, so a value other than true or false would
  // stay visible in the line.
  ApiTask ConnectWithId(ConnectionId id, std::optional<std::string_view> adv, EBoolean use) override {
    return Record("ConnectWithId(" + id.EncodeToString() + "," + Text(adv) + "," + N(static_cast<int>(use)) +
                  ")");
  }
  ApiTask SkipTutorial() override { return Record("SkipTutorial()"); }
  ApiTask ApplyTimeInGame(std::uint32_t t) override { return Record("ApplyTimeInGame(" + N(t) + ")"); }
  ApiTask ApplyLaunchInGame() override { return Record("ApplyLaunchInGame()"); }
  ApiTask BuyConsumable(EntityType p) override { return Record("BuyConsumable(" + Hex(p) + ")"); }
  ApiTask BuySlot() override { return Record("BuySlot()"); }
  ApiTask AddBox(EntityType b) override { return Record("AddBox(" + Hex(b) + ")"); }
  ApiTask BuyBox(EntityType b) override { return Record("BuyBox(" + Hex(b) + ")"); }
  // Enum arguments are recorded as numbers throughout, so expected lines hold the wire value and
  // not the enumerator's name.
  ApiTask OpenBox(ELootBoxType g, std::uint8_t i) override {
    return Record("OpenBox(" + N(static_cast<int>(g)) + "," + N(i) + ")");
  }
  ApiTask AccelerateBox(std::uint8_t i, bool full) override {
    return Record("AccelerateBox(" + N(i) + "," + B(full) + ")");
  }
  ApiTask GetDailyReward() override { return Record("GetDailyReward()"); }
  ApiTask UpgradeWeaponModule(EntityType w, std::uint8_t m, bool c) override {
    return Record("UpgradeWeaponModule(" + Hex(w) + "," + N(m) + "," + B(c) + ")");
  }
  ApiTask BuyWeapon(EntityType w, bool c) override {
    return Record("BuyWeapon(" + Hex(w) + "," + B(c) + ")");
  }
  ApiTask BuyWear(EntityType w) override { return Record("BuyWear(" + Hex(w) + ")"); }
  ApiTask ProlongTempWeapon(EntityType w, std::uint8_t n, bool e) override {
    return Record("ProlongTempWeapon(" + Hex(w) + "," + N(n) + "," + B(e) + ")");
  }
  ApiTask ResetAllPerks() override { return Record("ResetAllPerks()"); }
  ApiTask UpgradePerk(std::uint8_t k) override { return Record("UpgradePerk(" + N(k) + ")"); }
  ApiTask EquipWeapon(std::uint8_t i) override { return Record("EquipWeapon(" + N(i) + ")"); }
  ApiTask EquipWear(EntityType w) override { return Record("EquipWear(" + Hex(w) + ")"); }
  ApiTask BuySkin(EntityType s, bool c) override { return Record("BuySkin(" + Hex(s) + "," + B(c) + ")"); }
  ApiTask EquipSkin(EntityType s) override { return Record("EquipSkin(" + Hex(s) + ")"); }
  ApiTask ContractsClaim(EQuestGroup g, std::uint8_t i) override {
    return Record("ContractsClaim(" + N(static_cast<int>(g)) + "," + N(i) + ")");
  }
  ApiTask ContractsClaimLine(EQuestGroup g, std::uint8_t i) override {
    return Record("ContractsClaimLine(" + N(static_cast<int>(g)) + "," + N(i) + ")");
  }
  ApiTask ContractsReset(EQuestGroup g, bool pay) override {
    return Record("ContractsReset(" + N(static_cast<int>(g)) + "," + B(pay) + ")");
  }
  ApiTask TasksClaim(ETaskCondition c) override {
    return Record("TasksClaim(" + N(static_cast<int>(c)) + ")");
  }
  ApiTask TasksClaimDaily() override { return Record("TasksClaimDaily()"); }
  ApiTask TasksReset() override { return Record("TasksReset()"); }
  ApiTask MedalsClaim(EBattleCondition c) override {
    return Record("MedalsClaim(" + N(static_cast<int>(c)) + ")");
  }
  ApiTask GetLeaderboard(EntityType m) override { return Record("GetLeaderboard(" + Hex(m) + ")"); }
  ApiTask ClaimLeaderboard(EntityType m) override { return Record("ClaimLeaderboard(" + Hex(m) + ")"); }
  ApiTask SyncProfile() override { return Record("SyncProfile()"); }
  // The sections are stored before Record runs, so they can be examined even when Throw makes the
  // call fail. The unnamed parameters are still decoded by the caller; they are just not looked at
  // here.
  ApiTask Validate(InfoStore info, SyncStore, StatsStore stats, ResourcesStore, LootStore loot,
                   CharactersStore, ArsenalStore, QuestsStore, MatchStore) override {
    ValidatedInfo = info;
    ValidatedStats = stats;
    ValidatedLoot = loot;
    return Record("Validate()");
  }
  // Goes past Record on purpose of the pre-step: neither OnCall nor Throw touches it, so a test
  // that makes a request fail still gets through the timer check. The line is added before the
  // throw, which leaves a trace of the failed check.
  ApiTask CheckTimers() override {
    Calls.push_back("CheckTimers()");
    if (ThrowInCheckTimers) throw std::runtime_error("timers failed");
    return Lumora::AsyncApi::CompletedApiTask(Status);
  }
  ApiTask RunCheat(std::optional<std::string_view> name, std::int32_t a, std::int32_t b) override {
    return Record("RunCheat(" + Text(name) + "," + N(a) + "," + N(b) + ")");
  }

  // The calls other than the timer-check pre-step.
  std::vector<std::string> Requests() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < Calls.size(); ++i) {
      // A timer check counts as a pre-step when another call follows it. {"CheckTimers()",
      // "SkipTutorial()"} gives {"SkipTutorial()"}, while {"CheckTimers()", "CheckTimers()"} gives
      // one entry, the explicit request. So a CheckTimers() is reported only when it is the last
      // entry, also when nothing ran after a pre-step.
      const bool preStep = Calls[i] == "CheckTimers()" && i + 1 < Calls.size();
      if (!preStep) out.push_back(Calls[i]);
    }
    return out;
  }
};

// The client end of the profile protocol. Calls is one list for sections, notices and statuses
// alike, so a test can compare their order of arrival; the optionals hold the last payload of
// their kind and stay empty when none came.
class RecordingProfileClientApi : public IProfileClientApi {
 public:
  std::vector<std::string> Calls;
  std::optional<ScoreResult> Leaderboard;
  std::optional<LootReward> Reward;
  std::optional<StatsStore> Stats;
  std::optional<LootStore> Loot;
  std::optional<ProfileDuplicateData> Duplicate;

  // Both enums become numbers, for example "StatusMessage(12,0)" for message 12 answered with Ok.
  void StatusMessage(EProfileApiMessage msg, EMessageStatus status) override {
    Calls.push_back("StatusMessage(" + N(static_cast<int>(msg)) + "," + N(static_cast<int>(status)) + ")");
  }
  void SyncInfo(InfoStore info) override {
    Calls.push_back("SyncInfo(" + N(static_cast<std::int64_t>(info.Uid)) + ")");
  }
  void SyncStats(StatsStore stats) override {
    Stats = stats;
    Calls.push_back("SyncStats()");
  }
  // The content is dropped here and in the similar one-line methods below; a test can check that
  // the section arrived and when, not what it held.
  void SyncResources(ResourcesStore) override { Calls.push_back("SyncResources()"); }
  void SyncLoot(LootStore loot) override {
    Loot = loot;
    Calls.push_back("SyncLoot()");
  }
  void SyncSync(SyncStore) override { Calls.push_back("SyncSync()"); }
  void SyncArsenal(ArsenalStore) override { Calls.push_back("SyncArsenal()"); }
  void SyncCharacters(CharactersStore) override { Calls.push_back("SyncCharacters()"); }
  void SyncQuests(QuestsStore) override { Calls.push_back("SyncQuests()"); }
  void SyncMatches(MatchStore) override { Calls.push_back("SyncMatches()"); }
  void SyncWeapon(WeaponItem weapon) override {
    Calls.push_back("SyncWeapon(" + N(static_cast<std::int64_t>(weapon.GetRaw())) + ")");
  }
  void SyncLeaderboard(EntityType id, ScoreResult result) override {
    // The row count must be read before `result` is moved into Leaderboard at the end, since a
    // moved-from list no longer tells its size.
    Calls.push_back("SyncLeaderboard(" + Hex(id) + "," + N(static_cast<std::int64_t>(result.Top.size())) +
                    ")");
    Leaderboard = std::move(result);
  }
  void GainedLoot(EGainLootMessageType msg, LootReward reward) override {
    Calls.push_back("GainedLoot(" + N(static_cast<int>(msg)) + ")");
    Reward = reward;
  }
  void DuplicateInfo(std::uint64_t uid, ProfileDuplicateData data) override {
    Calls.push_back("DuplicateInfo(" + N(static_cast<std::int64_t>(uid)) + ")");
    Duplicate = data;
  }
};

// Stands in for the match making server. It has no switch for throwing; a failure is played by
// setting Status, or by an OnCall that throws.
class RecordingMatchMaker : public IMatchMakerApi {
 public:
  std::vector<std::string> Calls;
  EMessageStatus Status = EMessageStatus::Ok;
  std::function<void()> OnCall;

  // Writes all twelve arguments in the order they are declared, so two swapped texts of the same
  // type change the line. Optional texts appear quoted or as none; the country is never absent and
  // stands without quotes.
  ApiTask StartMatch(std::uint16_t match, std::uint64_t uid, std::optional<std::string_view> installId,
                     std::uint8_t protocol, std::optional<std::string_view> appVersion,
                     std::optional<std::string_view> appKey, std::optional<std::string_view> adv,
                     std::optional<std::string_view> appsFlyer, std::optional<std::string_view> session,
                     std::optional<std::string_view> contract, std::int32_t hash,
                     std::string_view country) override {
    Calls.push_back("StartMatch(" + N(match) + "," + N(static_cast<std::int64_t>(uid)) + "," +
                    Text(installId) + "," + N(protocol) + "," + Text(appVersion) + "," + Text(appKey) + "," +
                    Text(adv) + "," + Text(appsFlyer) + "," + Text(session) + "," + Text(contract) + "," +
                    N(hash) + "," + std::string(country) + ")");
    return Answer();
  }
  ApiTask GetMatches(std::uint8_t level) override {
    Calls.push_back("GetMatches(" + N(level) + ")");
    return Answer();
  }
  ApiTask RunCheat(std::optional<std::string_view> name, std::int32_t a, std::int32_t b) override {
    Calls.push_back("RunCheat(" + Text(name) + "," + N(a) + "," + N(b) + ")");
    return Answer();
  }

 private:
  // Called after the line is recorded. Whatever OnCall pushes goes out before the completed task
  // is returned, so it precedes the status of the request.
  ApiTask Answer() {
    if (OnCall) OnCall();
    return Lumora::AsyncApi::CompletedApiTask(Status);
  }
};

// The client end of match making; like the profile one, it logs data and statuses into one list so
// that their order can be compared.
class RecordingMmClient : public IMatchMakerClientApi {
 public:
  std::vector<std::string> Calls;
  std::vector<MatchAppearance> Matches;
  std::optional<Common::Core::BattleConnectData> Battle;

  void StatusMessage(EMatchMakerMessage msg, EMessageStatus status) override {
    Calls.push_back("StatusMessage(" + N(static_cast<int>(msg)) + "," + N(static_cast<int>(status)) + ")");
  }
  void ConnectToBattle(Common::Core::BattleConnectData data) override {
    Calls.push_back("ConnectToBattle()");
    Battle = data;
  }
  void ReceiveMatchesEnvironment(std::vector<MatchAppearance> matches, float refresh) override {
    // The size is taken before the list is moved below. The cast cuts the fraction of the refresh
    // time: 60.0 is written as 60, and 59.9 would be 59.
    Calls.push_back("Matches(" + N(static_cast<std::int64_t>(matches.size())) + "," +
                    N(static_cast<std::int64_t>(refresh)) + ")");
    Matches = std::move(matches);
  }
};

// A fresh clock and scheduler, the profile design data current, no metrics agent configured.
class LobbyTest : public Lumora::AsyncApi::Testing::ChannelTest {
 protected:
  void SetUp() override {
    ChannelTest::SetUp();
    // Needs the base set up first. From here on, code under test that asks for the current design
    // data finds this fixture's.
    design.Use();
    Integrations::Tracegrid::Internal::ResetForTests();
  }
  // Undoes SetUp in reverse, so the metrics state is reset while the base fixture is still up.
  void TearDown() override {
    Integrations::Tracegrid::Internal::ResetForTests();
    ChannelTest::TearDown();
  }
  Store::Testing::ProfileDesignData design;
};

// The body of a recorded message.
inline std::vector<std::uint8_t> BodyOf(const Lumora::AsyncApi::Testing::SentMessage& sent) {
  // Drops the fixed-size header. The message must be at least that long; one of exactly that size
  // gives an empty body.
  return {sent.Bytes.begin() + Lumora::AsyncApi::MessageHeader::SizeHeader, sent.Bytes.end()};
}
// The top-level keys of a JSON body, in order.
inline std::vector<std::string> JsonKeys(const std::vector<std::uint8_t>& body) {
  JsonSerializer s;
  s.Read(body.data(), static_cast<std::int32_t>(body.size()));
  std::vector<std::string> keys;
  // The keys are copied out because the document belongs to the local serializer and ends with it.
  for (const auto& [key, value] : s.Data().items()) keys.push_back(key);
  return keys;
}

}  // namespace Korvane::Profile::Api::Testing
