// Tests of the server battle API receiver: admission of a match's players into a bot's seat, every
// refusal before anything changes, seats bound to the delivering peer, checked input, purchases that
// would overflow, and leaving.
#include "battle/host/battle_api_receiver.h"

#include <gtest/gtest.h>

#include "core/content_loader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "battle/world/battle_map.h"
#include "battle/world/battle_map_access.h"
#include "battle/world/battle_peers_session_manager.h"
#include "battle/world/battle_world_classes.h"
#include "battle/world/battle_world_fixture_test.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "battle/world/protocol_test_support_test.h"
#include "core/battle_storage_ram.h"
#include "core/shipped_design_data_test.h"
#include "framework/logger.h"
#include "gamedata/weapon_info.h"
#include "platform/clock.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "platform/scene.h"

namespace Korvane::Battle::Testing {
namespace {

using Lumora::AsyncApi::ETransceiverState;
using S = GameModes::GameMode::EState;

// Stands in for the game mode: a new session starts in Init with bots in every seat.
class BotSeatingSpawner final : public IServerSessionSpawner {
 public:
  // The session is written before the players are created, and its state is Init, in which a
  // StartPlay is answered with 2 (wait). Four bots follow, with teams 0, 1, 0, 1 from i % 2, so
  // the first player let in by the tests lands in seat (1:0) on team 0.
  bool SpawnServerSession(std::uint32_t matchSession, std::uint16_t sessionId, GDI::EntityType,
                          std::uint8_t level, std::uint8_t tier, const GameModes::BattleMatchSetting& setting,
                          const Lumora::Guid& key, const Lumora::Guid& autoTest) override {
    // Lets a test tell a session that was found again from one that was spawned a second time.
    ++spawned;
    auto& manager = *EntitiesWorld::GetEntityManager(sessionId);
    GameModeData record(setting, matchSession, true, sessionId, level, tier, key, autoTest,
                        glm::vec3(1, 0, 0));
    record._state = S::Init;
    EntitiesWorld::CreateSession(manager, record);
    for (int i = 0; i < 4; ++i) {
      const Entity bot = EntitiesWorld::CreatePlayer(manager, sessionId, [i](PlayerId id) {
        PlayerData p;
        p.Id = id;
        p.TeamId = static_cast<std::uint8_t>(i % 2);
        return p;
      });
      // p is a local copy, so whatever CreateBot puts into it reaches the entity only through the
      // SetComponentData that follows.
      PlayerData p = manager.GetComponentData<PlayerData>(bot);
      EntitiesWorld::CreateBot(manager, 0, p);
      manager.SetComponentData(bot, p);
    }
    return true;
  }
  int spawned = 0;
};

// A connection without a wire: Send completes at once and incoming data is ignored. What the tests
// use is its identity, which the receiver sees through Peer::CurrentScope, and its state, which
// Disconnect changes so that a seat can pass to another peer.
class FakePeer final : public Lumora::Network::Peer {
 public:
  ETransceiverState State() const override { return state; }
  void SetState(ETransceiverState s) override { state = s; }
  void Disconnect() override { state = ETransceiverState::Disconnected; }
  Lumora::AsyncApi::ApiTask Send(EChannel, MessageHeader, std::span<std::uint8_t>, std::int32_t) override {
    return Lumora::AsyncApi::CompletedApiTask();
  }
  void SetReceiver(Lumora::AsyncApi::IReceiver*) override {}
  void SetSender(Lumora::AsyncApi::ISender*) override {}
  void Receive(MessageHeader, std::span<const std::uint8_t>, std::int32_t) override {}
  void ReceiveError(MessageHeader, std::span<const std::uint8_t>, std::int32_t) override {}
  ETransceiverState state = ETransceiverState::Connected;
};

// Builds the record a match holds for one player. The uid is what StartPlay looks up, the 9 in {2,
// 9, 1} comes back as MediKitCount, and "2.14" comes back as major version 2 and minor version 14.
// installId is the field in which a text that is not a GUID gets the player refused.
Common::Core::BattlePlayerData Hand(std::uint64_t uid, std::string installId = "") {
  Common::Core::BattleCharacterData character;
  return Common::Core::BattlePlayerData(std::string(" "), uid, 10, character, 200, 1000, 50, {2, 9, 1}, {},
                                        {}, 1, {}, std::string("2.14"), std::nullopt, std::move(installId),
                                        std::nullopt, std::nullopt, std::nullopt, 3);
}

class ReceiverTest : public BattleWorldTest {
 protected:
  // Match 500 ends an hour from now, so the end time refuses nobody unless a test changes it.
  // Players 1001 and 1003 can be seated, while 1002 carries a bad id for the refusal test. The
  // record is stored last, once all three players are in it.
  void SetUp() override {
    BattleWorldTest::SetUp();
    Common::Core::Testing::UseShippedDesignData();
    receiver.ClientApi = &client;
    Common::Core::BattleData match;
    match.MatchSetting = GameModes::BattleMatchSetting(GDI::EntityType(0xC003), 0,
                                                       GDI::Matches::MatchInfo::EMapAppearance::Day);
    match.SessionId = 500;
    match.SetMatchEndTime(std::chrono::system_clock::now() + std::chrono::hours(1));
    match.AddPlayerData(Hand(1001));
    match.AddPlayerData(Hand(1002, "not-a-guid"));
    match.AddPlayerData(Hand(1003));
    storage.SetMatchData(match);
  }
  // Clears the recorded calls first, so a test sees just the answers to its latest request.
  void Start(std::uint64_t uid, std::uint32_t matchSession = 500) {
    client.Calls.clear();
    receiver.StartPlay(uid, matchSession, false);
  }
  std::uint16_t Session() const { return 1; }
  // Moves session 1 on to the state in which players are seated. A StartPlay must have spawned the
  // session before this is called. The record is a local copy, so the new state counts only once
  // SetGameSession has written it back.
  void ToGameLoop() {
    GameModeData record = EntitiesWorld::GetGameSession(1);
    record._state = S::GameLoop;
    EntitiesWorld::SetGameSession(record);
  }
  Common::Core::BattleStorageRam storage;
  BotSeatingSpawner spawner;
  MatchResultManager results;
  Api::BattlePeersSessionManager peers;
  // Declared after the four objects it is built from: members are constructed in order of
  // declaration and destroyed in reverse, so those objects outlive the receiver.
  BattleApiReceiver receiver{results, &storage, &spawner, &peers};
  RecordingClientApi client;
};

// Walks one player through the retry protocol. The first request spawns the session and is told to
// wait, the second finds the same session, and the third, sent once the state is GameLoop, takes
// seat (1:0) from its bot. The client must then get SyncPlayer, Welcome and status 0 in that
// order.
TEST_F(ReceiverTest, TheFirstRequestSpawnsTheSessionAndTheRetryIsSeatedInABotsPlace) {
  Start(1001);
  EXPECT_EQ(client.Calls, std::vector<std::string>{"StatusMessage 100 2"});
  EXPECT_EQ(spawner.spawned, 1);
  EXPECT_EQ(EntitiesWorld::GetGameSession(1).State(), S::Init);
  Start(1001);
  EXPECT_EQ(spawner.spawned, 1) << "the session is found again, not spawned twice";
  ToGameLoop();
  Start(1001);
  ASSERT_EQ(client.Calls.size(), 3u);
  EXPECT_EQ(client.Calls[0], "SyncPlayer (1:0) Your Nick Name 1");
  // rfind with position 0 can match at the start of the string only, so this checks the prefix and
  // leaves the rest of the Welcome line open.
  EXPECT_EQ(client.Calls[1].rfind("Welcome 500 1 0 ", 0), 0u);
  EXPECT_EQ(client.Calls[2], "StatusMessage 100 0");
  EXPECT_EQ(client.WelcomePlayers.size(), 4u);
  const PlayerData seated =
      Server().GetComponentData<PlayerData>(EntitiesWorld::GetPlayerFromId(PlayerId(1, 0)));
  EXPECT_EQ(seated.Uid, 1001u);
  EXPECT_FALSE(seated.HasBot());
  EXPECT_FLOAT_EQ(seated.LastInputTime, static_cast<float>(Platform::Clock::Default().Time()))
      << "the idle rule counts from the join, not from a first input that may never come";
  EXPECT_EQ(seated.AppVersionMajor, 2);
  EXPECT_EQ(seated.AppVersionMinor, 14);
  EXPECT_EQ(seated.Consumables.MediKitCount, 9) << "the player keeps the uncapped count";
  EXPECT_EQ(Server()
                .GetComponentData<Buffs::ConsumablesData>(EntitiesWorld::GetPlayerFromId(PlayerId(1, 0)))
                .MedikitCount,
            1)
      << "the battle count is capped by the design data";
  // Counts players seated from the match. The four bots are not in it, and the repeated StartPlay
  // below must leave it at 1.
  EXPECT_EQ(EntitiesWorld::GetGameSession(1).ReceivedGamers, 1);

  Start(1001);  // returning: same seat, nothing changes
  EXPECT_EQ(client.Calls.back(), "StatusMessage 100 0");
  EXPECT_EQ(EntitiesWorld::GetGameSession(1).ReceivedGamers, 1);
}

TEST_F(ReceiverTest, TestPlayersHoldAWeaponOfTheDesignData) {
  // The shipped design data lacks the stress-test weapon (element 15): its first ranged weapon stands in.
  Platform::LogCapture log;
  // Both calls fill the same match object and the loop reads both uids after the second call, so
  // adding 7002 must keep 7001 in place.
  Common::Core::BattleData match;
  ASSERT_TRUE(receiver.GetTestMatchData(7001, 900, match));
  ASSERT_TRUE(receiver.GetTestMatchData(7002, 900, match));
  for (const std::uint64_t uid : {7001u, 7002u}) {
    const GDI::WeaponItem weapon = match.GetPlayer(uid).CharacterData.EquipedWeapon;
    EXPECT_EQ(weapon.Type(), GDI::EntityTypes::GetRangedWeaponType(1)) << uid;
    EXPECT_NE(weapon.Info(), nullptr) << uid;
  }
  const auto messages = log.Messages();
  EXPECT_EQ(
      std::count_if(messages.begin(), messages.end(),
                    [](const std::string& m) {
                      return m.find("Weapon:1:15 is not in the design data, test players hold Weapon:1:1") !=
                             std::string::npos;
                    }),
      1)
      << "logged once, not for every test player";
  EXPECT_FALSE(log.Contains("not found"));
}

// Each refusal has its own status: 4 for an unknown match, 5 for a uid the match lacks, 21 for a
// bad hand-over id and 3 for a match that is over. After the first two the spawn count must still
// be 0.
TEST_F(ReceiverTest, RefusalsChangeNothing) {
  Start(1001, 999);
  EXPECT_EQ(client.Calls, std::vector<std::string>{"StatusMessage 100 4"});
  Start(4242);  // not in the match: refused before any session is spawned
  EXPECT_EQ(client.Calls, std::vector<std::string>{"StatusMessage 100 5"});
  EXPECT_EQ(spawner.spawned, 0);
  // This request only spawns the session, since the state is still Init. Player 1001 is therefore
  // not seated, and seat (1:0) still holds the bot that the refusal of 1002 must leave alone.
  Start(1001);
  ToGameLoop();
  Start(1002);  // a hand-over id that is not a GUID: refused before a bot is touched
  EXPECT_EQ(client.Calls, std::vector<std::string>{"StatusMessage 100 21"});
  EXPECT_TRUE(Server().GetComponentData<PlayerData>(EntitiesWorld::GetPlayerFromId(PlayerId(1, 0))).HasBot());

  // A copy of match 500 under the id 501 that ended a second ago. Player 1001 is in it with a
  // valid record, so the end time alone causes the refusal.
  Common::Core::BattleData ended;
  storage.GetMatchData(500, ended);
  ended.SessionId = 501;
  ended.SetMatchEndTime(Common::Core::UtcNow() - std::chrono::seconds(1));
  storage.SetMatchData(ended);
  Start(1001, 501);
  EXPECT_EQ(client.Calls, std::vector<std::string>{"StatusMessage 100 3"});
}

// A remote store: every lookup waits until the test lets the answers come (as a frame's poll collects
// them); a read that blocks the caller is counted and must never happen.
class HeldStorage final : public Common::Core::IBattleStorage {
 public:
  // Writes go straight through and are not held, so a test can change a record while a lookup for
  // it is still waiting.
  void SetMatchData(const Common::Core::BattleData& data) override { ram.SetMatchData(data); }
  bool GetMatchData(std::uint32_t id, Common::Core::BattleData& data) override {
    ++blockingReads;
    return ram.GetMatchData(id, data);
  }
  // Only queues the question. The callback runs later, from AnswerAll, which lets a test send
  // further requests while the first is still unanswered.
  void GetMatchDataNoWait(std::uint32_t id, MatchLookupDone done) override {
    ++lookups;
    held.emplace_back(id, std::move(done));
  }
  void GetAllBattleServers(Common::Core::BattleServerTable& servers) override {
    ram.GetAllBattleServers(servers);
  }
  bool GetOneBattleServer(const std::string& key,
                          std::shared_ptr<Common::Core::BattleServerStat>& stat) override {
    return ram.GetOneBattleServer(key, stat);
  }
  Platform::Task<bool> SetOneBattleServer(const std::string& key,
                                          std::shared_ptr<Common::Core::BattleServerStat> stat) override {
    return ram.SetOneBattleServer(key, std::move(stat));
  }
  // The store's answers arrive (Failed when the store is down).
  void AnswerAll(bool down = false) {
    // The list is moved out and emptied before any callback runs. A callback that asks again then
    // adds to the fresh list and does not disturb the loop, and its question waits for the next
    // AnswerAll.
    auto answering = std::move(held);
    held.clear();
    for (auto& [id, done] : answering) {
      Common::Core::BattleData data;
      // The record is read when the answer is given, not when the question was asked, so a
      // SetMatchData in between is seen. When the store is down nothing is read and the callback
      // gets Failed with an empty record. That differs from Absent: the receiver answers status 21
      // for the former and 4 for the latter.
      const bool found = !down && ram.GetMatchData(id, data);
      done(down ? Common::Core::EMatchLookup::Failed
                : (found ? Common::Core::EMatchLookup::Found : Common::Core::EMatchLookup::Absent),
           data);
    }
  }

  Common::Core::BattleStorageRam ram;
  std::vector<std::pair<std::uint32_t, MatchLookupDone>> held;
  int lookups = 0;
  int blockingReads = 0;
};

// Runs a second receiver, held, on the delayed store, sharing the spawner, results and peers of
// the base fixture. Nothing here writes match 500 to the store: the tests rely on the record that
// the base SetUp saved through storage being readable through store.ram too. Each test has to set
// held.ClientApi before its first request.
class HeldStorageReceiverTest : public ReceiverTest {
 protected:
  void Ask(std::uint64_t uid, std::uint32_t matchSession = 500) {
    client.Calls.clear();
    held.StartPlay(uid, matchSession, false);
  }
  // The latest client call since the last clear, or an empty string when nothing was answered.
  std::string Status() const { return client.Calls.empty() ? std::string() : client.Calls.back(); }
  // Moves the clock in frames of 0.1 second until the span is used up. Rounding can leave a tiny
  // remainder that costs one more frame, so the time passed can be slightly longer than asked for.
  void Later(double seconds) {
    for (double left = seconds; left > 0; left -= 0.1) Platform::Clock::Default().StepFrame(0.1);
  }

  HeldStorage store;
  // Must stay below store, whose address it takes, so that the store is destroyed after it.
  BattleApiReceiver held{results, &store, &spawner, &peers};
};

TEST_F(HeldStorageReceiverTest, TheRecordIsReadWithoutWaitingAndAPlayerAddedLaterIsAdmitted) {
  held.ClientApi = &client;
  Ask(1001);
  EXPECT_EQ(Status(), "StatusMessage 100 2") << "asked to wait while the store answers";
  EXPECT_EQ(spawner.spawned, 0);
  Ask(1001);
  EXPECT_EQ(store.lookups, 1) << "one read in flight per match";
  store.AnswerAll();
  // The answer came between two requests, so this is the first one that finds the record at hand,
  // and only now is the session spawned.
  Ask(1001);
  EXPECT_EQ(spawner.spawned, 1);
  ToGameLoop();
  Ask(1001);
  EXPECT_EQ(Status(), "StatusMessage 100 0");

  // The match maker adds a player to the running session and rewrites the record.
  Common::Core::BattleData record;
  // Only the store's copy is rewritten. The receiver still holds the record it read before, which
  // has no player 1004, and that gap is what makes it read a second time.
  ASSERT_TRUE(store.ram.GetMatchData(500, record));
  record.AddPlayerData(Hand(1004));
  store.SetMatchData(record);
  Ask(1004);
  EXPECT_EQ(Status(), "StatusMessage 100 2") << "the cached record lacks it: read again";
  EXPECT_EQ(store.lookups, 2);
  store.AnswerAll();
  Ask(1004);
  EXPECT_EQ(Status(), "StatusMessage 100 0");
  EXPECT_EQ(EntitiesWorld::GetGameSession(1).ReceivedGamers, 2);
  Ask(1001);  // the first player is still served from the record
  EXPECT_EQ(Status(), "StatusMessage 100 0");
  EXPECT_EQ(store.lookups, 2);

  // A uid the fresh record lacks is refused, and for a second nothing is read again for it.
  Ask(4242);
  store.AnswerAll();
  Ask(4242);
  EXPECT_EQ(Status(), "StatusMessage 100 5");
  Ask(4242);
  EXPECT_EQ(Status(), "StatusMessage 100 5");
  // One read for the first player, one for 1004 and one for 4242. The last request for 4242 was
  // answered from memory.
  EXPECT_EQ(store.lookups, 3);
  EXPECT_EQ(store.blockingReads, 0) << "the frame never waited for the store";
}

TEST_F(HeldStorageReceiverTest, NegativeAnswersAreRememberedForASecond) {
  held.ClientApi = &client;
  Ask(1001, 999);
  store.AnswerAll();
  Ask(1001, 999);
  EXPECT_EQ(Status(), "StatusMessage 100 4");
  // These repeats carry no current peer, so no request budget applies to them. What keeps the
  // lookup count at 1 is the remembered answer alone.
  for (int i = 0; i < 50; ++i) Ask(1001, 999);
  EXPECT_EQ(Status(), "StatusMessage 100 4");
  EXPECT_EQ(store.lookups, 1);
  // The extra 0.1 second puts the next request clearly past the end of the hold.
  Later(BattleApiReceiver::NegativeAnswerSeconds + 0.1);
  Ask(1001, 999);
  EXPECT_EQ(Status(), "StatusMessage 100 2") << "asked again after the hold";
  EXPECT_EQ(store.lookups, 2);

  // A store that cannot answer: the player is told the server failed, and the store is spared a second.
  Ask(1001, 500);
  // Two lookups are waiting here, the repeated one for match 999 and the new one for match 500,
  // and both fail.
  store.AnswerAll(/*down=*/true);
  Ask(1001, 500);
  EXPECT_EQ(Status(), "StatusMessage 100 21");
  Ask(1001, 500);
  // The reads were 999, 999 again after the hold, and 500. The last request added none, so a
  // failure is remembered just like an absent match.
  EXPECT_EQ(store.lookups, 3);
  EXPECT_EQ(store.blockingReads, 0);
}

TEST_F(HeldStorageReceiverTest, APeerFloodingStartPlayIsHeldToItsBudgetAndOthersStillGetIn) {
  held.ClientApi = &client;
  auto flooder = std::make_shared<FakePeer>(), player = std::make_shared<FakePeer>();
  peers.RegisterPeer(flooder);
  peers.RegisterPeer(player);
  {
    // For as long as the scope lives, requests count as delivered by this peer, and its budget is
    // the one they use up.
    Lumora::Network::Peer::CurrentScope scope(flooder.get());
    // Every request names a different match, so neither the single read per match nor the
    // remembered answers can keep the lookups down. Only the peer's budget can.
    for (std::uint32_t i = 0; i < 10000; ++i) held.StartPlay(7000, 100000 + i, false);
  }
  EXPECT_LE(store.lookups, static_cast<int>(BattleApiReceiver::StartPlayPerSecond));
  const int flooded = store.lookups;
  {
    Lumora::Network::Peer::CurrentScope scope(player.get());
    Ask(1001);
  }
  EXPECT_EQ(Status(), "StatusMessage 100 2");
  EXPECT_EQ(store.lookups, flooded + 1) << "another peer's request is served";
  Later(1.0);  // the budget refills
  {
    Lumora::Network::Peer::CurrentScope scope(flooder.get());
    client.Calls.clear();
    // Match 200000 has not been asked for before, so status 2 means that the request was served
    // and a new read was started.
    held.StartPlay(7000, 200000, false);
  }
  EXPECT_EQ(Status(), "StatusMessage 100 2");
}

// A seated player floods requests for its own seat: each kind is held to its per-connection budget
// before any work or log line, one summary line a second counts the rest, another connection is served
// on, and the loopback player (offline) is never limited.
TEST_F(ReceiverTest, EveryRequestKindIsHeldToItsPerConnectionBudgetBeforeItsLogLine) {
  auto flooder = std::make_shared<FakePeer>(), other = std::make_shared<FakePeer>();
  peers.RegisterPeer(flooder);
  peers.RegisterPeer(other);
  // Makes the peer current for this one call only. Calls made outside of it count as offline.
  auto as = [&](const std::shared_ptr<FakePeer>& peer, auto call) {
    Lumora::Network::Peer::CurrentScope scope(peer.get());
    call();
  };
  as(flooder, [&] { Start(1001); });
  ToGameLoop();
  as(flooder, [&] { Start(1001); });
  ASSERT_EQ(client.Calls.back(), "StatusMessage 100 0");
  const PlayerId seat(1, 0);
  (void)EntitiesWorld::CreateMob(Server(), seat);
  Platform::Clock::Default().AdvanceRealTime(1.0);  // the joining requests' budget is full again
  using Kind = BattleApiReceiver::ERequestKind;
  // Expected counts come from the receiver's own limit table, indexed by the kind, so changing a
  // limit there needs no change here.
  const auto limit = [](Kind kind) {
    return static_cast<std::size_t>(
        BattleApiReceiver::RequestLimits[static_cast<std::size_t>(kind)].PerSecond);
  };
  const auto count = [](const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    }));
  };
  Api::NetInputData input;
  input.PlayerRoomId = seat;
  input.FlagSet2.Value = 0b10;  // fire without a direction: a warning per input, were it not limited
  struct Case {
    Kind kind;
    std::function<void()> call;
    std::string answer;  // one client call per request served
    std::string line;    // one log line per request served, where the request logs
  };
  // Each call names a seat or player that the flooding peer really holds, so requests are dropped
  // for the budget and not for the wrong peer. An empty answer or line means that the check is
  // skipped for this kind.
  const Case cases[] = {
      {Kind::Input, [&] { receiver.SendInput(input); }, "InputNetLatencySync (1:0)", ""},
      {Kind::ReadyRespawn, [&] { receiver.ReadyRespawn(seat); }, "StatusMessage 116",
       "[BattleApiReceiver] - ReadyRespawn: player: "},
      {Kind::ForceRespawn, [&] { receiver.ForceRespawn(seat); }, "StatusMessage 114", ""},
      {Kind::BuyMedkit, [&] { receiver.BuyMedKit(seat); }, "StatusMessage 111", ""},
      {Kind::BuyAmmo, [&] { receiver.BuyAmmo(seat); }, "StatusMessage 113", ""},
      {Kind::ResultsReceived, [&] { receiver.ResultsReceived(); }, "",
       "[BattleApiReceiver] - ResultsReceived: "},
      {Kind::StartPlay, [&] { receiver.StartPlay(1001, 500, false); }, "StatusMessage 100",
       "[BattleApiReceiver] - StartPlay from player 1001"},
  };
  Platform::LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(BattleApiReceiver::RequestLimits[static_cast<std::size_t>(c.kind)].Name));
    client.Calls.clear();
    // The capture runs across all cases, so the lines already there are subtracted to leave those
    // of this flood.
    const std::size_t linesBefore = c.line.empty() ? 0 : count(log.Messages(), c.line);
    as(flooder, [&] {
      // The test does not advance the clock during the loop, so exactly one full budget is served
      // out of the 5000 calls.
      for (int i = 0; i < 5000; ++i) c.call();
    });
    if (!c.answer.empty()) {
      EXPECT_EQ(count(client.Calls, c.answer), limit(c.kind));
    }
    if (!c.line.empty()) {
      EXPECT_EQ(count(log.Messages(), c.line) - linesBefore, limit(c.kind));
    }
  }
  // Many inputs were served, and each of them would have raised the warning, so a single line
  // shows that the warning has a limit of its own.
  EXPECT_EQ(count(log.Messages(), "Received shoot flag without fire direction"), 1u) << "once a second";
  EXPECT_EQ(count(log.Messages(), "[BattleApiReceiver] - RequestLimits: "), 1u) << "one summary a second";

  // Another connection has a budget of its own.
  client.Calls.clear();
  // 1003 is a valid player not seated so far, so status 0 means that a bot's seat was really given
  // out while the first peer's budget was spent.
  as(other, [&] { Start(1003); });
  EXPECT_EQ(client.Calls.back(), "StatusMessage 100 0");

  // A second later the summary counts what was dropped since the first one, and the budgets are full.
  Platform::Clock::Default().AdvanceRealTime(1.0);
  client.Calls.clear();
  as(flooder, [&] {
    // 200 requests overrun the budget once more, so requests are dropped in this second too. The
    // served count must again be exactly one budget, with nothing saved up from earlier.
    for (int i = 0; i < 200; ++i) receiver.ReadyRespawn(seat);
  });
  EXPECT_EQ(count(client.Calls, "StatusMessage 116"), limit(Kind::ReadyRespawn));
  const auto lines = log.Messages();
  ASSERT_EQ(count(lines, "[BattleApiReceiver] - RequestLimits: "), 2u);
  // Searches from the end to get the second summary, the one that covers the whole flood. The
  // assertion above guarantees a match, so the iterator can be dereferenced.
  const std::string& summary = *std::find_if(lines.rbegin(), lines.rend(), [](const std::string& line) {
    return line.find("[BattleApiReceiver] - RequestLimits: ") != std::string::npos;
  });
  for (const char* kind : {"Input ", "ReadyRespawn ", "ForceRespawn ", "BuyMedkit ", "BuyAmmo ",
                           "ResultsReceived ", "StartPlay "})
    EXPECT_NE(summary.find(kind), std::string::npos) << kind << " in " << summary;
  EXPECT_NE(summary.find("(more than 10 a second from a connection)"), std::string::npos) << summary;

  // Offline (no peer) nothing is limited.
  client.Calls.clear();
  // There is no CurrentScope here, which is how the receiver tells the offline player from a
  // connection.
  for (int i = 0; i < 500; ++i) receiver.ReadyRespawn(seat);
  EXPECT_EQ(count(client.Calls, "StatusMessage 116"), 500u);
}

// Peer a takes the seat, then peer b tries to act for it and to claim its uid. Both must fail
// while a is connected, and both must work once a has disconnected and b has been given the seat.
TEST_F(ReceiverTest, SeatsAreBoundToTheirPeer) {
  auto a = std::make_shared<FakePeer>(), b = std::make_shared<FakePeer>();
  peers.RegisterPeer(a);
  peers.RegisterPeer(b);
  auto as = [&](const std::shared_ptr<FakePeer>& peer, auto call) {
    Lumora::Network::Peer::CurrentScope scope(peer.get());
    call();
  };
  as(a, [&] { Start(1001); });
  ToGameLoop();
  as(a, [&] { Start(1001); });
  ASSERT_EQ(client.Calls.back(), "StatusMessage 100 0");
  const PlayerId seat(1, 0);

  client.Calls.clear();
  {
    // The refusal shows under the default log mask, once a second however often it repeats.
    Platform::Preferences::DeleteKey("LogModules");
    Lumora::Utils::Logger::Debug::Internal::ResetForTests();
    (void)Lumora::Utils::Logger::Debug::EnabledModules();  // the settings line comes before the capture
    Platform::LogCapture log;
    const std::string refusal =
        "[BattleApiReceiver] - ReadyRespawn: (1:0) is not seated on this peer, dropped";
    const auto refusals = [&] {
      const auto lines = log.Messages();
      // Compares whole lines, so the refusal must be logged with exactly this text.
      return std::count(lines.begin(), lines.end(), refusal);
    };
    // All 50 refusals fall within the same second of the clock and give one line. After the clock
    // moves on by a second, the next refusal is logged again.
    for (int i = 0; i < 50; ++i) as(b, [&] { receiver.ReadyRespawn(seat); });  // B names A's seat: dropped
    EXPECT_EQ(refusals(), 1);
    Platform::Clock::Default().AdvanceRealTime(1.0);
    as(b, [&] { receiver.ReadyRespawn(seat); });
    EXPECT_EQ(refusals(), 2);
    Lumora::Utils::Logger::Debug::Internal::ResetForTests();
  }
  // The peer that was refused gets no answer at all, and the seat's ReadyForSpawn flag stays as it
  // was.
  EXPECT_TRUE(client.Calls.empty());
  EXPECT_FALSE(Server().GetComponentData<PlayerData>(EntitiesWorld::GetPlayerFromId(seat)).ReadyForSpawn);
  as(b, [&] { Start(1001); });  // A's uid from B while A is connected
  // Status 2 asks b to wait and does not turn it away, because the same request succeeds once a is
  // gone.
  EXPECT_EQ(client.Calls, std::vector<std::string>{"StatusMessage 100 2"});
  a->Disconnect();
  as(b, [&] { Start(1001); });
  EXPECT_EQ(client.Calls.back(), "StatusMessage 100 0");
  client.Calls.clear();
  as(b, [&] { receiver.ReadyRespawn(seat); });
  EXPECT_EQ(client.Calls, std::vector<std::string>{"StatusMessage 116 0"});
}

TEST_F(ReceiverTest, InputIsCheckedBeforeItReachesThePawn) {
  Start(1001);
  ToGameLoop();
  Start(1001);
  const PlayerId seat(1, 0);
  const Entity mob = EntitiesWorld::CreateMob(Server(), seat);
  GameModeData record = EntitiesWorld::GetGameSession(1);
  // The synced play time is the reference for the rewind check: a ClientTime of 2 against 10 is
  // raised to 10 minus MaxInputRewindSeconds.
  record._playTimeSynced = 10;
  EntitiesWorld::SetGameSession(record);

  Api::NetInputData in;
  in.PlayerRoomId = seat;
  // Has length 2 and must arrive as (0, 0, 1), so the direction is normalized and not refused.
  in.FireDirection = {0, 0, 2};
  in.FlagSet2.Value = 0b110;  // fire and the host-only ServerMakeShoot
  // The yaw is wrapped, so 270 arrives as -90. The pitch of 80 is clamped to MaxPitchDegrees
  // instead.
  in.RotYaw = 270;
  in.RotPitch = 80;
  in.ClientTime = 2;  // far behind: the rewind is bounded
  in.GoToGroup = 60;  // no such group on any map here
  receiver.SendInput(in);
  auto input = Server().GetComponentData<Entities::InputData>(mob);
  auto pawn = Server().GetComponentData<Entities::MobData>(mob);
  EXPECT_EQ(input.FireDirection, glm::vec3(0, 0, 1));
  EXPECT_TRUE(input.UseState());
  // Bit 2 was set in the client's input and must be cleared, while the fire bit next to it
  // survives.
  EXPECT_FALSE(input._flagSet2[2]);
  EXPECT_TRUE(input.GoToGroupPoint.IsUndefined());
  EXPECT_FLOAT_EQ(input.ClientTime, 10 - BattleApiReceiver::MaxInputRewindSeconds);
  EXPECT_FLOAT_EQ(pawn.BodyAngle, -90);
  EXPECT_FLOAT_EQ(pawn.HeadAngle, BattleApiReceiver::MaxPitchDegrees);
  EXPECT_EQ(client.Calls.back().rfind("InputNetLatencySync (1:0)", 0), 0u);

  // One value that is not a number spoils the whole input. The new fire direction is valid in
  // itself, so finding the old one still in place shows that nothing was taken over in part.
  in.RotYaw = std::numeric_limits<float>::quiet_NaN();
  in.FireDirection = {1, 0, 0};
  receiver.SendInput(in);
  EXPECT_EQ(Server().GetComponentData<Entities::InputData>(mob).FireDirection, glm::vec3(0, 0, 1))
      << "dropped whole";
}

TEST_F(ReceiverTest, PurchasesThatWouldOverflowAreRefusedUnpaidAndUnknownPlayersAreDropped) {
  Start(1001);
  ToGameLoop();
  Start(1001);
  const PlayerId seat(1, 0);
  const Entity player = EntitiesWorld::GetPlayerFromId(seat);
  PlayerData data = Server().GetComponentData<PlayerData>(player);
  // The largest value of a 16-bit unsigned count: one more medkit would wrap it to 0. The purchase
  // must be refused with status 12 before either currency is charged.
  data.Consumables.MediKitCount = 65535;
  Server().SetComponentData(player, data);
  client.Calls.clear();
  receiver.BuyMedKit(seat);
  EXPECT_EQ(client.Calls, std::vector<std::string>{"StatusMessage 111 12"});
  EXPECT_EQ(Server().GetComponentData<PlayerData>(player).HardMoneySpend, 0);
  EXPECT_EQ(Server().GetComponentData<PlayerData>(player).SoftMoneySpend, 0);
  client.Calls.clear();
  // The spawner fills only seats 0 to 3, so seat 9 belongs to nobody. Such requests are dropped
  // without any answer to the client.
  receiver.BuyAmmo(PlayerId(1, 9));
  receiver.RequestBattleExit(PlayerId(1, 9));
  EXPECT_TRUE(client.Calls.empty());
}

}  // namespace
}  // namespace Korvane::Battle::Testing

namespace Korvane::Battle::Testing {
namespace {

// A map that reports a living game whatever the session is doing. It takes the place of the
// ordinary map class in the scene through its registered name, which must match the text the test
// writes into the scene's JSON.
class AliveCubaMap final : public Map {
 public:
  static void Describe(Platform::ClassBuilder<AliveCubaMap>& c) { c.Name("Tests.AliveCubaMap").Base<Map>(); }

 protected:
  bool IsGameAlive() const override { return true; }
};

class MoveRequestTest : public BattleWorldTest {
 protected:
  // Runs once before the tests of this suite. The class has to be in the catalogue before a scene
  // that names it is loaded.
  static void SetUpTestSuite() {
    RegisterBattleWorldClasses();
    Platform::ComponentCatalogue().Add<AliveCubaMap>();
  }
  void TearDown() override {
    // The scene manager is a member and is destroyed only after TearDown, so the current map is
    // cleared here to leave no pointer to a destroyed map for a later test.
    BattleMapAccess::SetCurrent(nullptr);
    BattleWorldTest::TearDown();
  }
  Platform::SceneManager scenes;
};

TEST_F(MoveRequestTest, GroupMustBeOnTheMapAndAmongTheTeamsGroups) {
  using Movement::ShootGroupId;
  // Has to come before the scene is loaded, while there is no current map.
  EXPECT_FALSE(BattleApiReceiver::IsTeamGroup(ShootGroupId(1), 0, 5)) << "no map";
  std::ifstream file(Korvane::Common::Core::BuiltInContentLoader::BundleFilePath("Map_Cuba", "scenes"));
  std::stringstream text;
  text << file.rdbuf();
  std::string json = text.str();
  // 18 is the length of "Korvane.Battle.Map", so the class name is swapped whole, at its first
  // occurrence only. If the text is not found, for instance because the scene could not be opened,
  // replace throws std::out_of_range and the test stops here.
  json.replace(json.find("Korvane.Battle.Map"), 18, "Tests.AliveCubaMap");
  scenes.LoadSceneFromJson("Map_Cuba", json);
  scenes.Update();
  GameModeData record = HostSession(5);
  record._matchSetting._mode = GDI::EGameMode::TeamDeathMatch;
  // Each team gets one shooting line, and the groups allowed to it follow from that. With R00 and
  // B00, group 1 is open to team 0 and group 3 to team 1.
  record._matchSetting._linesTeamR = GDI::EShootingLine::R00;
  record._matchSetting._linesTeamB = GDI::EShootingLine::B00;
  EntitiesWorld::CreateSession(Server(), record);

  EXPECT_TRUE(BattleApiReceiver::IsTeamGroup(ShootGroupId(1), 0, 5));
  EXPECT_FALSE(BattleApiReceiver::IsTeamGroup(ShootGroupId(3), 0, 5)) << "the other team's group";
  EXPECT_TRUE(BattleApiReceiver::IsTeamGroup(ShootGroupId(3), 1, 5));
  EXPECT_FALSE(BattleApiReceiver::IsTeamGroup(ShootGroupId(40), 1, 5)) << "not on the map";
}

}  // namespace
}  // namespace Korvane::Battle::Testing
