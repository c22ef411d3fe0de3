// The match maker as a service over a real Redis battle storage: battle servers register as they do in
// production, the 5 s refresh (driven by the clock) finds the live ones, room sets follow the service
// countries, a battle server reads the session it is sent, and ended sessions are dropped.
#include <gtest/gtest.h>

#include "core/battle_server_environment.h"
#include "core/battle_storage_redis.h"
#include "core/redis_fixture_test.h"
#include "profile/server/match_maker.h"
#include "profile/server/match_maker_test_support_test.h"

namespace Korvane::Lobby::Core {
namespace {

using Common::Core::BattleStorageRedis;
using Common::Core::Testing::SharedRedis;
using Testing::StoredProfile;

class MatchMakerService : public Testing::MatchMakerTest {
 protected:
  void SetUp() override {
    MatchMakerTest::SetUp();
    ASSERT_TRUE(SharedRedis().FlushAll());
    Common::Core::Environment::ResetForTests();
    Common::Core::Environment::ReadEnvFromJson(R"({"MATCH_MAKER_BATTLE_HOST":" battle.example "})");
    ASSERT_TRUE(MatchMaker::SetBattleServerHostFromEnvironment());
    for (std::uint64_t uid = 21; uid <= 29; ++uid) profiles.Profiles[uid] = StoredProfile(uid, 5);
    servers = Open();
  }
  void TearDown() override {
    Common::Core::Environment::ResetForTests();
    MatchMakerTest::TearDown();
  }
  static std::unique_ptr<BattleStorageRedis> Open() {
    Common::Core::GameStorageSettings::StorageSetting setting;
    setting.Type = Common::Core::EStorageType::DB;
    setting.SetLocation(SharedRedis().Location());
    return std::make_unique<BattleStorageRedis>(setting, std::nullopt);
  }
  // Registers a server record through the servers' own storage, as a battle server does.
  void Register(const std::string& host, std::uint16_t port, std::uint16_t map,
                std::string countries = "default", std::int64_t ageMs = 0, std::uint16_t sessions = 0) {
    auto stat = std::make_shared<BattleServerStat>();
    stat->LastUpdateUTCTicks = Clock().UtcNowUnixMilliseconds() - ageMs;
    stat->ExternalPort = port;
    stat->Port = port;
    stat->MapId = map;
    stat->PlayingSessions = sessions;
    stat->BattleHost = host;
    stat->Status = std::string(BattleServerStat::StatusActive);
    stat->ServiceCountries = countries;
    auto task = servers->SetOneBattleServer(host + ":" + std::to_string(port) + ":" + countries, stat);
    // The store answers from its own thread: pump frames without moving the clock until it does, bounded
    // in real time so that a loaded machine cannot fail the test.
    AwaitWithoutGameTime([&] { return task.IsCompleted(); });
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.GetResult());
  }
  // A StartMatch straight to the match maker with a country code (the loopback always passes "default").
  EMessageStatus StartIn(std::string_view country, std::uint64_t uid, std::uint16_t match) {
    lobby.Battle.reset();
    matchMaker->SetClientApi(&lobby);
    auto task = matchMaker->StartMatch(match, uid, "i", 3, "1.0", "k", "a", "f", "s", "c", 0, country);
    EXPECT_TRUE(task.IsCompleted());
    return task.GetResult().Status;
  }
  const std::vector<MatchMaker::RoomSet::ServerEntry>& Serving(std::string_view country = "default") {
    static const std::vector<MatchMaker::RoomSet::ServerEntry> none;
    auto* set = MatchMaker::Internal::RoomSetFor(country);
    return set != nullptr ? set->ServingServers() : none;
  }

  std::unique_ptr<BattleStorageRedis> servers;
  std::unique_ptr<BattleStorageRedis> maker = Open();
};

TEST_F(MatchMakerService, LiveServersAreFoundOnTheRefreshAndAPlayerIsSentToTheFirstWithTheMap) {
  Register("10.0.0.3", 9003, 0x8001, "default", 7000);  // stale: first in the store's order, never chosen
  Register("10.0.0.1", 9004, 0x8002);
  Register("10.0.0.2", 9005, 0x8001, "default", 0, 60000);  // too many sessions
  Register("10.0.0.4", 9005, 0x8001);                       // same port on another machine
  Make(maker.get());
  EXPECT_TRUE(Serving().empty());  // the first refresh runs on the next frame
  Frame();
  ASSERT_EQ(Serving().size(), 3u);

  ASSERT_EQ(Start(21, 0xC001), EMessageStatus::Ok);
  ASSERT_TRUE(lobby.Battle);
  EXPECT_EQ(lobby.Battle->Host, "10.0.0.4");
  EXPECT_EQ(lobby.Battle->Port, 9005);

  // A battle server reads the session through its own storage.
  auto host = Open();
  Common::Core::BattleData session;
  ASSERT_TRUE(host->GetMatchData(lobby.Battle->SessionId, session));
  EXPECT_EQ(session.Players[0].UserId, 21u);
  EXPECT_EQ(session.BattleKey, lobby.Battle->BattleKey);

  // A server registered now is served after the next 5 s refresh, not before.
  Register("10.0.0.5", 9006, 0x8003);
  for (int i = 0; i < 45; ++i) Frame();
  EXPECT_EQ(Serving().size(), 3u);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(Serving().size(), 4u);
}

TEST_F(MatchMakerService, NoLiveServerForTheMapFailsBeforeASessionIsOpened) {
  Register("10.0.0.1", 9004, 0x8002);
  Make(maker.get());
  Frame();
  EXPECT_EQ(Start(21, 0xC001), EMessageStatus::ServerFail);  // map 0x8001 runs nowhere
  EXPECT_FALSE(lobby.Battle);
  EXPECT_TRUE(MatchMaker::Internal::RoomSetFor("default")->MatchSessions().empty());

  // When every record ages out, the set serves none.
  Clock().SetUtcNowUnixMilliseconds(Clock().UtcNowUnixMilliseconds() + 7000);
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_TRUE(Serving().empty());
  EXPECT_EQ(Start(22, 0xC002), EMessageStatus::ServerFail);
}

TEST_F(MatchMakerService, CountryListsGroupServersAndTheExactCodeIsTriedFirst) {
  Register("10.0.0.1", 9004, 0x8001);
  Register("eu.example", 9104, 0x8001, " EU;De ");
  Register("eu.example", 9105, 0x8002, " EU;De ");
  Make(maker.get());
  Frame();
  EXPECT_EQ(MatchMaker::Internal::RoomSetCount(), 2u);
  auto* eu = MatchMaker::Internal::RoomSetFor("eu");
  ASSERT_NE(eu, nullptr);
  EXPECT_EQ(eu, MatchMaker::Internal::RoomSetFor("de"));
  EXPECT_EQ(eu->ServiceCountries(), "eu;de");

  struct Case {
    const char* country;
    std::uint16_t match;
    const char* host;
  };
  for (const Case& c : {Case{"eu", 0xC001, "eu.example"}, Case{"de", 0xC002, "eu.example"},
                        Case{"EU", 0xC001, "10.0.0.1"},  // codes are matched as given
                        Case{"us", 0xC001, "10.0.0.1"}}) {
    ASSERT_EQ(StartIn(c.country, 21, c.match), EMessageStatus::Ok) << c.country;
    EXPECT_EQ(lobby.Battle->Host, c.host) << c.country;
  }
  // The eu set has no server for map 0x8003 and neither has default.
  EXPECT_EQ(StartIn("eu", 22, 0xC003), EMessageStatus::ServerFail);
}

TEST_F(MatchMakerService, EndedSessionsAreDroppedAfterTheStoresKeep) {
  Register("10.0.0.1", 9004, 0x8001);
  Make(maker.get());
  Frame();
  ASSERT_EQ(Start(21, 0xC001), EMessageStatus::Ok);
  auto* set = MatchMaker::Internal::RoomSetFor("default");
  EXPECT_EQ(set->MatchSessions().size(), 1u);
  // 300 s of match and 120 s of keep later, the next refresh drops it (the server stays alive).
  for (int step = 0; step < 90; ++step) {
    Register("10.0.0.1", 9004, 0x8001);
    for (int i = 0; i < 50; ++i) Frame();
  }
  EXPECT_TRUE(set->MatchSessions().empty());
  EXPECT_EQ(Serving().size(), 1u);
}

// The store goes down while a StartMatch is under way (between the profile load and the write): the
// seat, the session and its players stay as they were; once the store is back the same player gets in.
TEST_F(MatchMakerService, AStoreDownDuringAStartLeavesSeatsAndPlayersAndAStartAfterItsReturnGetsIn) {
  Common::Core::Testing::RedisTestServer own;
  ASSERT_TRUE(own.Start());
  Common::Core::GameStorageSettings::StorageSetting setting;
  setting.Type = Common::Core::EStorageType::DB;
  setting.SetLocation(own.Location());
  BattleStorageRedis store(setting, std::nullopt);
  {
    auto stat = std::make_shared<BattleServerStat>();
    stat->LastUpdateUTCTicks = Clock().UtcNowUnixMilliseconds();
    stat->ExternalPort = stat->Port = 9004;
    stat->MapId = 0x8001;
    stat->BattleHost = "10.0.0.1";
    stat->Status = std::string(BattleServerStat::StatusActive);
    auto task = store.SetOneBattleServer("10.0.0.1:9004:default", stat);
    AwaitWithoutGameTime([&] { return task.IsCompleted(); });
    ASSERT_TRUE(task.IsCompletedSuccessfully());
  }
  Make(&store);
  Frame();
  ASSERT_EQ(Serving().size(), 1u);
  ASSERT_EQ(Start(21, 0xC001), EMessageStatus::Ok);
  auto* set = MatchMaker::Internal::RoomSetFor("default");
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->MatchSessions().size(), 1u);
  const std::uint32_t session = lobby.Battle->SessionId;
  const auto rooms = set->MatchSettingRooms();
  ASSERT_EQ(rooms.size(), 1u);
  const std::uint8_t seats = rooms.begin()->second.SeatsLeft;

  profiles.OnLoad = [&own] { own.Stop(); };
  EXPECT_EQ(Start(22, 0xC001), EMessageStatus::ServerFail);
  EXPECT_FALSE(lobby.Battle) << "no battle is offered";
  ASSERT_EQ(set->MatchSessions().size(), 1u) << "no session opened";
  EXPECT_EQ(set->MatchSettingRooms().begin()->second.SeatsLeft, seats) << "the seat stays free";
  const Common::Core::BattleData& record = set->MatchSessions().at(session)->Data;
  EXPECT_EQ(record.GetPlayer(22).UserId, 0u) << "the player was not added";
  EXPECT_EQ(record.GetPlayer(21).UserId, 21u);

  profiles.OnLoad = nullptr;
  ASSERT_TRUE(own.Restart());
  ASSERT_EQ(Start(22, 0xC001), EMessageStatus::Ok);
  ASSERT_TRUE(lobby.Battle);
  EXPECT_EQ(lobby.Battle->SessionId, session) << "the same session, not one where 22 is 'already in'";
  EXPECT_EQ(set->MatchSettingRooms().begin()->second.SeatsLeft, seats - 1);
  Common::Core::BattleData stored;
  ASSERT_TRUE(store.GetMatchData(session, stored));
  EXPECT_EQ(stored.GetPlayer(21).UserId, 21u);
  EXPECT_EQ(stored.GetPlayer(22).UserId, 22u);
}

// A battle server started without BATTLE_HOST registers "localhost": players elsewhere are sent to the
// service's own battle host instead of to their own machine.
TEST_F(MatchMakerService, ARecordWithALoopbackHostSendsPlayersToTheServicesBattleHost) {
  struct Case {
    const char* host;
    const char* sentTo;
  };
  const Case cases[] = {{"localhost", "battle.example"}, {"127.0.0.1", "battle.example"},
                        {"::1", "battle.example"},       {"", "battle.example"},
                        {"10.0.0.1", "10.0.0.1"},        {"bs1.example", "bs1.example"}};
  std::uint64_t uid = 21;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    ASSERT_TRUE(SharedRedis().FlushAll());
    MatchMaker::Internal::ResetForTests();
    ASSERT_TRUE(MatchMaker::SetBattleServerHostFromEnvironment());
    matchMaker.reset();
    Register(c.host, 9004, 0x8001);
    Make(maker.get());
    Frame();
    ASSERT_EQ(Serving().size(), 1u);
    ASSERT_EQ(Start(uid++, 0xC001), EMessageStatus::Ok);
    EXPECT_EQ(lobby.Battle->Host, c.sentTo);
    EXPECT_EQ(lobby.Battle->Port, 9004);
  }
}

// The store freezes (SIGSTOP) during StartMatch: the writes it had received run when it wakes, after the
// players were told ServerFail. The next refresh that reads the store writes the sessions again, so the
// stored records hold no refused player, and a session that was never opened is gone.
TEST_F(MatchMakerService, AFrozenStoreThatWakesKeepsNoRefusedPlayerInTheRecord) {
  Common::Core::Testing::RedisTestServer own;
  ASSERT_TRUE(own.Start());
  Common::Core::GameStorageSettings::StorageSetting setting;
  setting.Type = Common::Core::EStorageType::DB;
  setting.SetLocation(own.Location());
  // A short command time-out: each blocked write costs the test two of them.
  BattleStorageRedis store(setting, std::nullopt, std::chrono::milliseconds(300));
  for (const std::uint16_t map : {0x8001, 0x8003}) {
    auto stat = std::make_shared<BattleServerStat>();
    stat->LastUpdateUTCTicks = Clock().UtcNowUnixMilliseconds() + 60000;  // alive through the test
    stat->ExternalPort = stat->Port = map == 0x8001 ? 9004 : 9005;
    stat->MapId = map;
    stat->BattleHost = "10.0.0.1";
    stat->Status = std::string(BattleServerStat::StatusActive);
    auto task = store.SetOneBattleServer("10.0.0.1:" + std::to_string(stat->Port) + ":default", stat);
    AwaitWithoutGameTime([&] { return task.IsCompleted(); });
    ASSERT_TRUE(task.IsCompletedSuccessfully());
  }
  Make(&store);
  Frame();
  ASSERT_EQ(Serving().size(), 2u);
  ASSERT_EQ(Start(21, 0xC001), EMessageStatus::Ok);
  const std::uint32_t open = lobby.Battle->SessionId;

  Platform::LogCapture log;
  own.Pause();
  EXPECT_EQ(Start(22, 0xC001), EMessageStatus::ServerFail) << "would join the open session";
  EXPECT_EQ(Start(23, 0xC003), EMessageStatus::ServerFail) << "would open a new session";
  std::optional<std::uint32_t> neverOpened;
  for (const auto& line : log.Messages()) {
    const std::string mark = "p:23 Create New Session: ";
    if (const auto at = line.find(mark); at != std::string::npos)
      neverOpened = static_cast<std::uint32_t>(std::stoul(line.substr(at + mark.size())));
  }
  ASSERT_TRUE(neverOpened.has_value()) << "the new session's id is logged";
  auto* set = MatchMaker::Internal::RoomSetFor("default");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->UnsettledWrites(), 2u);

  // The store wakes and runs what it had received: the refused players are in its records now.
  own.Resume();
  auto check = own.Connect();
  Common::Core::BattleData stored;
  const auto holds = [&](std::uint32_t session, std::uint64_t uid) {
    return store.GetMatchData(session, stored) && stored.GetPlayer(uid).UserId == uid;
  };
  AwaitWithoutGameTime([&] { return holds(open, 22) && holds(*neverOpened, 23); });
  EXPECT_TRUE(holds(open, 22) && holds(*neverOpened, 23)) << "the held-up writes ran when the store woke";

  // The next refresh (every 5 s) reads the store and writes the two sessions again.
  for (int i = 0; i < 55 && set->UnsettledWrites() > 0; ++i) Frame();
  EXPECT_EQ(set->UnsettledWrites(), 0u);
  ASSERT_TRUE(store.GetMatchData(open, stored));
  EXPECT_EQ(stored.GetPlayer(21).UserId, 21u);
  EXPECT_EQ(stored.GetPlayer(22).UserId, 0u) << "the refused player is not in the record";
  EXPECT_FALSE(store.GetMatchData(*neverOpened, stored)) << "the session never opened is gone";
  EXPECT_EQ(set->MatchSessions().size(), 1u);

  // The refused player asks again and gets in: the reply and the record agree again.
  ASSERT_EQ(Start(22, 0xC001), EMessageStatus::Ok);
  EXPECT_EQ(lobby.Battle->SessionId, open);
  EXPECT_TRUE(holds(open, 22));
  EXPECT_TRUE(holds(open, 21));
}

TEST_F(MatchMakerService, OnlyOneRefreshLoopRunsPerProcess) {
  Make(maker.get());
  EXPECT_TRUE(MatchMaker::Internal::UpdaterRunning());
  Platform::LogCapture log;
  { MatchMaker second(&profiles, maker.get()); }
  EXPECT_TRUE(log.Contains("[MatchMaker] - RunPeriodicBattlesUpdate: Try to Run second Update Loop!!!"));
  EXPECT_TRUE(MatchMaker::Internal::UpdaterRunning());  // the first one's loop goes on
  matchMaker.reset();
  EXPECT_FALSE(MatchMaker::Internal::UpdaterRunning());
}

}  // namespace
}  // namespace Korvane::Lobby::Core
