// Tests of the client distributor: one-shot status callbacks, results and rewards only for the local
// player of this client's session, a leave quitting once, forwarding to the local session system, and
// the bounded bot-log text on the clipboard.
#include "battle/host/battle_client_distributor.h"

#include <gtest/gtest.h>

#include "battle/world/battle_world_fixture_test.h"
#include "platform/clipboard.h"
#include "platform/clock.h"

namespace Korvane::Battle::Testing {
namespace {

using Api::EBattleApiMessage;
using Api::EMessageStatus;
using W = Common::Core::BattleResults::EWinState;

// Writes down the forwarded calls as text, in order, so a test can compare the whole list. Methods
// with empty bodies leave no trace: a call to one of them would not show up in a test.
class RecordingLocal final : public ILocalSessionSystem {
 public:
  void Welcome(std::uint32_t, std::uint16_t, const Lumora::Guid&, std::uint8_t, std::uint8_t,
               const GameModes::BattleMatchSetting&, glm::vec3, std::uint8_t myId,
               std::span<const Api::NetPlayerData>) override {
    // The slot in the text shows that myId arrived in the right place, although the distributor
    // forwards it in a different position.
    calls.push_back("Welcome " + std::to_string(myId));
  }
  void SyncMobDeathEvent(const Entities::MobDeathEvent&, std::uint16_t) override { calls.push_back("Death"); }
  void TakeKillStreaks(PlayerId, Lumora::Utils::Int16Flags, std::uint16_t, std::uint8_t,
                       std::uint16_t) override {}
  void TakeContractCounters(PlayerId, const Api::ContractCounters&, std::uint16_t) override {}
  void TakeEventCounters(PlayerId, const Api::EventCounters&, std::uint16_t) override {}
  void SyncPlayer(const Api::NetPlayerData&) override { calls.push_back("SyncPlayer"); }
  void SyncMobs(std::span<const Api::NetMobData> mobs, float) override {
    calls.push_back("SyncMobs " + std::to_string(mobs.size()));
  }
  void SyncTargets(std::span<const Api::NetTargetData>, float) override {}
  void SyncGameMode(const Api::NetGameModeData&) override { calls.push_back("SyncGameMode"); }
  void SyncShot(const Api::NetShotData&, float) override {}
  void SyncInputNetLatency(PlayerId, float, std::uint16_t) override {}
  std::vector<std::string> calls;
};

// Joins a distributor to a recording local system and a quit counter, over a client world that
// holds a session record. GoogleTest builds a new fixture for each test, so slots, callbacks and
// counts do not carry over.
class DistributorTest : public BattleWorldTest {
 protected:
  void SetUp() override {
    BattleWorldTest::SetUp();
    GameModeData clientCopy;
    clientCopy._sessionId = 9;  // the host's session
    // This record is what IsForThisClient reads: it makes 9 the accepted sender. IsHost keeps its
    // default, and were that true, all results and rewards would be refused.
    EntitiesWorld::CreateSession(Client(), clientCopy);
    distributor.LocalSessionSystem = [this] { return &local; };
    distributor.QuitBattle = [this] { ++quits; };
  }
  // Only the slot matters to these tests. The 9 passed here does not open the session check, which
  // reads the world's record instead.
  void Welcome(std::uint8_t slot) { distributor.Welcome(1, 9, slot, {}, 1, 1, {}, {}, {}); }
  // The id carries session 9 whatever sender a test passes, so a wrong session is tested through
  // the sender and a wrong player through the slot.
  Common::Core::BattleResults Results(std::uint16_t slot, W win = W::Win) {
    Common::Core::BattleResults r;
    r.PlayerId = PlayerId(9, slot).Raw();
    r.WinState = win;
    return r;
  }
  BattleClientDistributor distributor;
  RecordingLocal local;
  int quits = 0;
};

TEST_F(DistributorTest, StatusCallbacksFireOnceAndClearingDropsWaitingOnes) {
  std::vector<int> fired;
  EXPECT_TRUE(distributor.SubscribeOnce(
      EBattleApiMessage::BuyAmmo, [&](EMessageStatus s) { fired.push_back(int(s)); }, false));
  // Had this callback replaced the first one, -1 would turn up in the list.
  EXPECT_FALSE(distributor.SubscribeOnce(
      EBattleApiMessage::BuyAmmo, [&](EMessageStatus) { fired.push_back(-1); }, false));
  EXPECT_EQ(CountLog("There are already subscriber for 113. Do nothing."), 1u);
  // The first status uses up the callback and records 10, the number of NotEnoughResources. The
  // second finds nobody waiting, so the list stays at one element.
  distributor.StatusMessage(EBattleApiMessage::BuyAmmo, EMessageStatus::NotEnoughResources);
  distributor.StatusMessage(EBattleApiMessage::BuyAmmo, EMessageStatus::Ok);
  EXPECT_EQ(fired, std::vector<int>{10});

  distributor.SubscribeOnce(
      EBattleApiMessage::ReadyRespawn, [&](EMessageStatus) { fired.push_back(99); }, false);
  distributor.ClearResults();  // a new battle: the previous screen's callback must not run
  distributor.StatusMessage(EBattleApiMessage::ReadyRespawn, EMessageStatus::Ok);
  EXPECT_EQ(fired, std::vector<int>{10});
  // Accepted without overriding, which shows that clearing freed the id as well as silencing the
  // old callback.
  EXPECT_TRUE(distributor.SubscribeOnce(
      EBattleApiMessage::ReadyRespawn, [](EMessageStatus) {}, false));
}

TEST_F(DistributorTest, ResultsAndRewardsOnlyForThisClientsPlayer) {
  // Slot and sender are both right here; only the Welcome is missing.
  distributor.TakeResults(Results(2), 9, std::nullopt);
  EXPECT_FALSE(distributor.BattleResults()) << "before any Welcome the slot is not known";
  Welcome(2);
  EXPECT_EQ(local.calls, std::vector<std::string>{"Welcome 2"});
  // Each of these two calls has one thing wrong, slot 3 and then sender 8, so either check failing
  // on its own would store results.
  distributor.TakeResults(Results(3), 9, std::nullopt);
  distributor.TakeResults(Results(2), 8, std::nullopt);
  EXPECT_FALSE(distributor.BattleResults()) << "another slot, another session";
  bool received = false;
  // Has to be in place before the results arrive: the status is sent from within TakeResults and
  // is not kept for late subscribers.
  distributor.SubscribeOnce(
      EBattleApiMessage::ResultsReceived, [&](EMessageStatus) { received = true; }, false);
  int actions = 0;
  distributor.TakeResultsAction.Subscribe([&](const Common::Core::BattleResults&) { ++actions; });
  // The same results twice: the first call finds none stored and quits, the second finds some and
  // does not, while the event is raised both times.
  distributor.TakeResults(Results(2, W::Leave), 9, std::nullopt);
  distributor.TakeResults(Results(2, W::Leave), 9, std::nullopt);
  EXPECT_TRUE(distributor.BattleResults());
  EXPECT_TRUE(received);
  EXPECT_EQ(quits, 1) << "the first results with Leave quit once";
  EXPECT_EQ(actions, 2);

  distributor.TakeRewards({}, PlayerId(9, 2).Raw(), 9);
  ASSERT_TRUE(distributor.BattleRewards());
  EXPECT_TRUE(distributor.BattleRewards()->empty()) << "an empty array counts as delivered";
  // Has no expectation of its own; the test passes if the call returns, with IsValidRaw stopping
  // the number before a PlayerId is made from it.
  distributor.TakeRewards({}, 65535, 9);  // a raw id outside the id space names nobody
}

TEST_F(DistributorTest, StateGoesToTheLocalSessionSystemAndPingIsIgnored) {
  const Api::NetMobData mobs[2];
  // Sender 0 is not the session's 9, yet the call is forwarded: state messages do not go through
  // the check that guards results.
  distributor.SyncMobs(mobs, 1.0f, 0);
  distributor.SyncGameMode(Api::NetGameModeData(), 0);
  // The list compared below also shows that a ping reaches no method that records.
  EXPECT_NO_THROW(distributor.PingInfo());
  EXPECT_EQ(local.calls, (std::vector<std::string>{"SyncMobs 2", "SyncGameMode"}));
}

TEST_F(DistributorTest, BotLogRunsOnTheClipboardBoundedAndRestartsAfterAPause) {
  // The same clock that Log reads, so the test can cross the 2 s limit without waiting.
  auto& clock = Platform::Clock::Default();
  // The gap from 1.0 to 10.0 is 9, above the limit of 8, so the second line gets the tag looked
  // for below.
  const Api::BotLog logs[] = {{Api::BotLog::EEvent::SearchTarget, 1.0f}, {Api::BotLog::EEvent::Shoot, 10.0f}};
  distributor.Log(InlineText62("bot"), 3, 1, 0, 5, 2, 1, logs, 0);
  const std::string first = Platform::Clipboard::GetText();
  // Searching backwards from position 0 can match only at the very start, so this checks the
  // prefix.
  EXPECT_EQ(first.rfind("Map:", 0), 0u);
  EXPECT_NE(first.find("<-HEAVY"), std::string::npos);
  clock.AdvanceRealTime(1.0);
  distributor.Log(InlineText62("bot"), 3, 1, 0, 5, 2, 1, logs, 0);
  EXPECT_GT(Platform::Clipboard::GetText().size(), first.size()) << "appended within 2 s";
  // Now 4 s after the header was written, so the text starts over. The same header and entry give
  // exactly the first length.
  clock.AdvanceRealTime(3.0);
  distributor.Log(InlineText62("bot"), 3, 1, 0, 5, 2, 1, logs, 0);
  EXPECT_EQ(Platform::Clipboard::GetText().size(), first.size()) << "a new running text after a pause";
  // The clock is not advanced in this loop, so the entries pile up in one text. The limit of 65536
  // bytes would allow about 32 bytes for each of 2000 entries, and the title line alone is longer,
  // so the cut must take effect.
  for (int i = 0; i < 2000; ++i) distributor.Log(InlineText62("bot"), 3, 1, 0, 5, 2, 1, logs, 0);
  EXPECT_LE(distributor.TotalLogText().size(), BattleClientDistributor::MaxLogTextBytes);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
