// The dedicated battle server's lifetime against the in-memory and the Redis battle storage: the start
// status and frame rate, the record stored, read back and refreshed on real time; the supervisor's
// commands as a table on the manual clock (lines fed through a pipe, standard output captured); the
// stopped record at quit; a quit held by a pending results upload; two hosts on one Redis; the client's
// battle set-up. Sessions are real short bot matches on the shipped Cuba map: a real player's StartPlay
// spawns each one and takes a bot's seat, the game modes end it by its duration, and the player's results
// go to a local HTTPS profile server; the counts reported come from the session statistics system.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/host/battle_client_distributor.h"
#include "battle/host/bot_match_support_test.h"
#include "battle/host/game_world.h"
#include "battle/host/session_sync_system.h"
#include "battle/modes/spawn_stand_in_test.h"
#include "battle/world/battle_map.h"
#include "battle/world/entities_world.h"
#include "core/battle_server_environment.h"
#include "core/battle_storage_ram.h"
#include "core/battle_storage_redis.h"
#include "core/ecs_test_support_test.h"
#include "core/redis_fixture_test.h"
#include "network/network_battle_profile_api.h"
#include "network/network_test_support_test.h"
#include "platform/standard_input.h"
#include "platform/standard_output.h"
#include "platform/web_request_test_server.h"

namespace Korvane::Network::Testing {
namespace {

using Common::Core::BattleServerStat;
using Common::Core::Environment;
using S = Battle::GameModes::GameMode::EState;

constexpr const char* Host = "b1.test";
// Storage key of the host's own record: public host, external port and region, joined by colons.
// The host and the region repeat what SetUp puts into Environment, so a change there has to be
// made here too. The 9004 is the record's external port, not the bound one, as SetUp binds port 0.
constexpr const char* Key = "b1.test:9004:default";

constexpr std::uint16_t MatchSeconds = 10;  // every bot match here is this short

// Fixture that runs one host inside the test process. A test writes supervisor lines into a pipe,
// steps frames by hand, then compares three outputs: the captured standard output, the log and the
// record in the storage. Since much of the state is static, SetUp and TearDown both reset it, and
// the table tests call the pair themselves to get a fresh host for each case.
class BattleServerTest : public NetworkTest {
 protected:
  static void SetUpTestSuite() {
    // The suite's own system registry comes first, so that the two registrations below go into it
    // and are dropped with it in TearDownTestSuite.
    _registry.emplace();
    Battle::Testing::RegisterGameModeTestClasses();  // the map, the combat and the game-mode systems
    Battle::RegisterBattleHostSystems();
  }
  static void TearDownTestSuite() { _registry.reset(); }
  static inline std::optional<ECS::Testing::IsolatedSystemRegistry> _registry;
  void SetUp() override {
    NetworkTest::SetUp();
    Battle::EntitiesWorld::Internal::Reset();
    Common::Core::BattleStorageRam::ResetForTests();
    Platform::StandardInput::ResetForTests();
    // The reset has to precede the assignments below, or it would wipe them. For the same reason a
    // test sets LaunchState after SetUp and before the server starts.
    Environment::ResetForTests();
    Environment::BattleHost = Host;
    Environment::ServiceCountries = "default";
    Environment::HostName = "node-7";
    // The manager reads from input[0]; the test keeps input[1] and plays the supervisor through
    // it.
    ASSERT_EQ(::pipe(input), 0);
    // Replacing the capture drops the lines of the previous host, so Lines() starts empty for each
    // host and its first entry is that host's first output.
    out.emplace();
    log.Clear();
    manager->SupervisorInput = input[0];
    // Port 0 lets the system pick a free port, so a run does not collide with whatever already
    // listens on the machine.
    manager->SetBattleBind(0, "127.0.0.1");
    settings->_startAsBattleHost = true;
    Battle::GameWorld::ClientDistributor = &distributor;
  }
  void TearDown() override {
    // The results server goes before the list is cleared: its handler appends to uploads from
    // another thread, and this clear takes no lock.
    results.reset();
    uploads.clear();
    Battle::GameWorld::AdditionalApiInit = nullptr;
    Battle::GameWorld::ClientDistributor = nullptr;
    Battle::GameWorld::StorageOverride = nullptr;
    Platform::StandardInput::ResetForTests();
    Platform::FrameLoop::Main().SetTargetFrameRate(-1);
    NetworkTest::TearDown();
    Battle::EntitiesWorld::Internal::Reset();
    Common::Core::BattleStorageRam::ResetForTests();
    Environment::ResetForTests();
    // A case that closes an end itself marks it -1. Closing the same number twice could hit an
    // unrelated descriptor that has been opened since.
    for (int& fd : input)
      if (fd >= 0) ::close(fd);
  }

  // The battle-server start as boot will run it: the server, then the battle world whose API set-up
  // awaits the battle set-up.
  void StartServer(Common::Core::IBattleStorage& storage) {
    // The storage has to be in place before the manager and the battle world start, as both the
    // record and the match data are to come from it. The single frame at the end runs the world's
    // start; the registration and its read-back need further frames, which the tests step
    // themselves.
    Battle::GameWorld::StorageOverride = &storage;
    manager->InitBattleServer();
    LoadMap();
    auto& scene = Platform::SceneManager::Main().ActiveScene();
    root = Platform::GameObject::Create("BattleWorld", &scene)->AddComponent<Battle::GameWorld>();
    Frame(0.01);
  }
  // Sends one line and gives the manager five frames to act on it. They move the clock by 5 x 0.01
  // = 0.05 s in total, so a command barely shifts the 5 s report cycle that the expected outputs
  // depend on.
  void Command(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(::write(input[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // Bytes written to the pipe do not arrive in step with the frames. Without this wait the five
    // frames could pass before the line is queued, and the command would seem to be ignored.
    ASSERT_TRUE(Platform::StandardInput::WaitForQueuedForTests(1));
    for (int i = 0; i < 5; ++i) Frame(0.01);
  }
  // Compares whole lines, so a longer line that merely contains the text is not counted.
  std::size_t Printed(const std::string& line) const {
    std::size_t n = 0;
    for (const auto& printed : out->Lines()) n += printed == line;
    return n;
  }
  std::shared_ptr<BattleServerStat> Stored(Common::Core::IBattleStorage& storage,
                                           const std::string& key = Key) {
    // Null stands for "the storage gave no record". With Redis that can also be the answer of the
    // first frames, which is why the tests for both storages poll this instead of asking once.
    std::shared_ptr<BattleServerStat> stat;
    return storage.GetOneBattleServer(key, stat) ? stat : nullptr;
  }
  // The profile server's results end on 127.0.0.1: the uid of every upload, in arrival order.
  void ServeResults() {
    results.emplace();
    results->Server().Post("/profile/x/apply-battle-results", [this](const httplib::Request& request,
                                                                     httplib::Response& response) {
      {
        // The handler runs on the server's thread while the test thread reads the list through
        // Uploads(), which copies it under the same mutex.
        std::lock_guard lock(uploadsMutex);
        uploads.push_back(nlohmann::json::parse(request.body)["Uid"].get<std::string>());
      }
      response.set_content("ok", "application/octet-stream");
    });
    results->Start();
    settings->_profileServerHost = results->Url("/profile/x");
    Environment::BattleResultsKey = "k";
  }
  std::vector<std::string> Uploads() {
    std::lock_guard lock(uploadsMutex);
    return uploads;
  }
  // Real players' matches as the match maker hands them over, one player each: every player's StartPlay
  // spawns a session, the retry in its loop takes a bot's seat. Returns the battle sessions. (The in-memory
  // storage keeps the record's short duration; a record read back from Redis has the design data's.)
  std::vector<std::uint16_t> Join(Common::Core::IBattleStorage& storage,
                                  const std::vector<std::pair<std::uint32_t, std::uint64_t>>& players) {
    std::vector<std::uint16_t> sessions;
    for (const auto& [matchSession, uid] : players) {
      storage.SetMatchData(Battle::Testing::BotMatchRecord(
          {.matchSession = matchSession, .durationSeconds = MatchSeconds, .uids = {uid}}));
      // The host reads the record without blocking its frame (Redis answers on a later frame): ask, as
      // the client does, until the session is spawned.
      std::uint16_t spawned = 0;
      // The condition has a side effect: each check sends StartPlay again and then looks for a
      // session that carries this match maker id. A spawned value of 0 means "not there yet", and
      // the local session id found replaces it.
      FramesUntil([&] {
        root->Receiver()->StartPlay(uid, matchSession, false);
        for (const auto& [entity, record] : Battle::EntitiesWorld::EnumerateSessions(false))
          if (record.MatchMakerSession() == matchSession) spawned = record.SessionId();
        return spawned != 0;
      });
      if (spawned != 0) sessions.push_back(spawned);
    }
    EXPECT_EQ(sessions.size(), players.size()) << "spawned by the first StartPlay";
    // Seats are taken once every match is in its game loop. Waiting for all sessions together
    // keeps their ends close to each other, which the report counts expected by the command table
    // rely on.
    EXPECT_TRUE(MatchFramesUntil([&] {
      return std::all_of(sessions.begin(), sessions.end(), [](std::uint16_t session) {
        return Battle::EntitiesWorld::GetGameSession(session).State() == S::GameLoop;
      });
    }));
    // sessions[i] belongs to players[i] because both lists are filled in the same order. No frame
    // runs between StartPlay and the seat check, so the call itself must have seated the player.
    for (std::size_t i = 0; i < sessions.size(); ++i) {
      root->Receiver()->StartPlay(players[i].second, players[i].first, false);
      EXPECT_TRUE(Battle::Testing::SeatOf(sessions[i], players[i].second).IsValid()) << "seated";
    }
    return sessions;
  }
  void LoadMap() {
    Platform::SceneManager::Main().LoadSceneFromJson("Map_Cuba", Battle::Testing::ShippedMapScene("Map_Cuba"),
                                                     Platform::LoadSceneMode::Additive);
  }
  // Match frames at 15 per second. A results upload in flight is let finish before the clock moves on, so
  // how long the loopback server takes never changes what the manual clock sees (libcurl bounds the wait).
  void MatchFrame() {
    // Blocks in real time, without advancing the manual clock, until no web request is running. A
    // test that holds an upload open on purpose has to step with Frame or FramesFor instead, or it
    // would wait here for the held answer.
    auto& web = Platform::WebRequestManager::Default();
    while (web.RunningCount() > 0) web.WaitAndPoll(10);
    Frame(1.0 / 15);
  }
  bool MatchFramesUntil(const std::function<bool()>& done, double maxSeconds = 60) {
    // The limit is in simulated time: the default of 60 s allows 60 x 15 = 900 frames. The
    // condition is evaluated once more for the return value, so it must tolerate repeated calls.
    for (int i = 0; i < maxSeconds * 15 && !done(); ++i) MatchFrame();
    return done();
  }
  void MatchFramesFor(double seconds) {
    // The small tolerance absorbs rounding: 2 s are 30 steps of 1/15 s, and a sum that falls just
    // short of 2 would otherwise cost a 31st frame.
    const double until = Platform::Clock::Default().RealtimeSinceStartup() + seconds - 1e-9;
    while (Platform::Clock::Default().RealtimeSinceStartup() < until) MatchFrame();
  }

  std::optional<Platform::Testing::TestHttpsServer> results;
  std::mutex uploadsMutex;
  std::vector<std::string> uploads;
  int input[2] = {-1, -1};
  std::optional<Platform::StandardOutputCapture> out;
  Battle::BattleClientDistributor distributor;
  Common::Core::BattleStorageRam ram;
  Battle::GameWorld* root = nullptr;
};

// [SECTION] Start, against both storages

class BattleServerStartTest : public BattleServerTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    BattleServerTest::SetUp();
    if (GetParam()) {
      // The Redis server is shared between tests, so a record left under the same key by an
      // earlier one has to go before this host registers.
      ASSERT_TRUE(Common::Core::Testing::SharedRedis().FlushAll());
      Common::Core::GameStorageSettings::StorageSetting setting;
      setting.Type = Common::Core::EStorageType::DB;
      setting.SetLocation(Common::Core::Testing::SharedRedis().Location());
      redis = std::make_unique<Common::Core::BattleStorageRedis>(setting, std::nullopt);
    }
  }
  void TearDown() override {
    redis.reset();
    BattleServerTest::TearDown();
  }
  Common::Core::IBattleStorage& Storage() {
    // The cast gives both branches a common type; the two storage classes do not convert to each
    // other.
    return redis ? static_cast<Common::Core::IBattleStorage&>(*redis) : ram;
  }
  std::unique_ptr<Common::Core::BattleStorageRedis> redis;
};

TEST_P(BattleServerStartTest, WithoutALaunchStateTheHostIsActiveAtOnceAndKeepsItsRecordFresh) {
  StartServer(Storage());
  ASSERT_FALSE(out->Lines().empty());
  EXPECT_EQ(out->Lines().front(), "supervisor:state:active");
  EXPECT_EQ(Platform::FrameLoop::Main().TargetFrameRate(), 15);
  EXPECT_EQ(Platform::FrameLoop::Main().MaximumDeltaTime(), 0.5f);
  // A finite start time means the limit on the host's running minutes is counting. A waiting host
  // has an infinite one, so that limit cannot be reached before activation.
  EXPECT_TRUE(std::isfinite(manager->BattleServerRunStartTime()));
  ASSERT_TRUE(FramesUntil([&] { return Stored(Storage()) != nullptr; }));
  // Kept for the comparison further down: the refreshed record must carry a later update time than
  // this first one.
  auto first = Stored(Storage());
  EXPECT_EQ(first->Status, "active");
  EXPECT_EQ(first->BattleHost, Host);
  EXPECT_EQ(first->HostName, "node-7");
  EXPECT_EQ(first->ExternalPort, 9004);

  // Read back a second after the store answered.
  ASSERT_TRUE(FramesUntil([&] {
    return CountLog("[NetworkManager] - BattleApiInitRoutine: Registration Success: Port 9004") == 1;
  }));
  EXPECT_EQ(CountLog("[NetworkManager] - BattleApiInitRoutine, init finished"), 1u);
  EXPECT_NE(manager->HostBattleReceiver(), nullptr) << "the host chain";
  EXPECT_EQ(root->BattleProfileApi(), manager->BattleProfileApi());

  Join(Storage(), {{700, 1001}});
  FramesFor(3.0, 0.5);  // the refresh runs every 5 s of real time, whatever the frame step
  ASSERT_TRUE(FramesUntil([&] { return Printed("supervisor:users:1:sessions:1") == 1; }));
  ASSERT_TRUE(FramesUntil([&] { return Stored(Storage())->PlayingSessions == 1; }));
  EXPECT_EQ(Stored(Storage())->PlayingUsers, 1u);
  EXPECT_GT(Stored(Storage())->LastUpdateUTCTicks, first->LastUpdateUTCTicks);
  // The state line is printed on a change of state, not with each refresh, so it still appears
  // once after several seconds.
  EXPECT_EQ(Printed("supervisor:state:active"), 1u);
  // rfind with start position 0 is a prefix test: it returns 0 if the line begins with the text
  // and npos otherwise. Nothing but supervisor lines may reach standard output, the channel the
  // supervisor reads.
  for (const auto& line : out->Lines()) EXPECT_EQ(line.rfind("supervisor:", 0), 0u) << line;
}

TEST_P(BattleServerStartTest, AWaitingHostIdlesUntilTheSupervisorActivatesIt) {
  Environment::LaunchState = "wait";
  StartServer(Storage());
  EXPECT_EQ(out->Lines(), std::vector<std::string>{"supervisor:state:wait"});
  // A waiting host runs at 5 frames per second instead of 15; activation raises the rate again, as
  // checked below.
  EXPECT_EQ(Platform::FrameLoop::Main().TargetFrameRate(), 5);
  EXPECT_TRUE(std::isinf(manager->BattleServerRunStartTime()));
  Command("state:active");
  ASSERT_TRUE(FramesUntil([&] { return Printed("supervisor:state:active") == 1; }));
  EXPECT_EQ(Platform::FrameLoop::Main().TargetFrameRate(), 15);
  EXPECT_TRUE(std::isfinite(manager->BattleServerRunStartTime()));
  EXPECT_EQ(manager->BattleServerStatRecord()->Status, "active");
  // The command changes the manager's own record at once, but the stored copy follows with the
  // next 5 s refresh, so that much time has to pass before the storage is asked.
  FramesFor(5.0, 0.5);
  ASSERT_TRUE(FramesUntil([&] { return Stored(Storage())->Status == "active"; }));
}

INSTANTIATE_TEST_SUITE_P(Storages, BattleServerStartTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Redis" : "Ram"; });

// [SECTION] Commands and limits

TEST_F(BattleServerTest, SupervisorCommandsAndLimits) {
  // One row is one host's life: launch state, action, the lines it must print, whether it ends up
  // quitting, and a log text that must occur. The printed list leaves out the start line, which
  // the loop checks separately.
  struct Case {
    const char* name;
    const char* launchState;  // nullptr: none
    std::function<void()> act;
    std::vector<std::string> printed;  // after the start line
    bool quits;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"activate an active host",
       nullptr,
       [this] { Command("state:active"); },
       {},
       false,
       "[NetworkManager] - ReadStdInCommandAsync: Can not activate. current state is: active"},
      {"capital letters", "wait", [this] { Command("STATE:ACTIVE"); }, {}, false, nullptr},
      {"help", nullptr, [this] { Command("help"); }, {}, false, "exit - soft exit after end all sessions"},
      {"exit with two sessions",
       nullptr,
       [this] {
         // The profile server's address and key are set before the matches begin, so they are
         // known by the time the results go out.
         ServeResults();
         Join(ram, {{701, 1001}, {702, 1002}});
         Command("exit");
         EXPECT_TRUE(MatchFramesUntil([] { return Platform::Application::IsQuitting(); }));
         auto done = Uploads();
         // The two matches end at nearly the same time, so their uploads may arrive in either
         // order; sorting makes the comparison independent of it.
         std::sort(done.begin(), done.end());
         EXPECT_EQ(done, (std::vector<std::string>{"1001", "1002"})) << "each player's results, once";
       },
       // Both matches end at about 11 s and are gone a second later: the 15 s report finds none left.
       {"supervisor:exit", "supervisor:state:out", "supervisor:users:2:sessions:2",
        "supervisor:users:2:sessions:2", "supervisor:users:0:sessions:0"},
       true,
       "[NetworkManager] - Update: Quit After All Sessions Ended"},
      {"ten finished sessions",
       nullptr,
       [this] {
         ServeResults();
         std::vector<std::pair<std::uint32_t, std::uint64_t>> players;
         // Match ids 711 to 720 with players 2001 to 2010. No command follows: the finished
         // sessions alone make the host retire, so the expected lines hold "supervisor:state:out"
         // without "supervisor:exit".
         for (std::uint32_t i = 0; i < 10; ++i) players.emplace_back(711 + i, 2001 + i);
         Join(ram, players);
         EXPECT_TRUE(MatchFramesUntil([] { return Platform::Application::IsQuitting(); }));
         EXPECT_EQ(Uploads().size(), 10u);
       },
       {"supervisor:users:10:sessions:10", "supervisor:users:10:sessions:10", "supervisor:state:out",
        "supervisor:users:0:sessions:0"},
       true,
       nullptr},
      {"minutes limit of an active host",
       nullptr,
       [this] { FramesFor(15 * 60.0 + 5.0, 5.0); },
       {},
       true,
       "[NetworkManager] - Update: Shutting Down. Sessions Count: 0"},
      {"never activated", "wait", [this] { FramesFor(20 * 60.0, 5.0); }, {}, false, nullptr},
      {"terminate",
       nullptr,
       [this] { Command("terminate"); },
       {"supervisor:terminate"},
       true,
       "[NetworkManager] - ReadStdInCommandAsync: Terminate"},
      {"quit request (SIGTERM)",
       nullptr,
       [this] {
         Platform::Application::RequestQuit(0);
         for (int i = 0; i < 5; ++i) Frame(0.01);
       },
       {},
       true,
       "[NetworkManager] - WatchQuitRequests: quit requested"},
      {"end of input",
       nullptr,
       [this] {
         ::close(input[1]);
         input[1] = -1;
         // The end of the stream is queued like a line, so the same wait applies. The 5 s
         // afterwards bring one regular report, which shows that the host carries on without its
         // supervisor.
         ASSERT_TRUE(Platform::StandardInput::WaitForQueuedForTests(1));
         FramesFor(5.0, 0.5);
       },
       {"supervisor:users:0:sessions:0"},
       false,
       "[NetworkManager] - ReadStdInCommandAsync: End of input"},
  };
  // The test framework has already called SetUp once before this body, so each round first tears
  // down the host before it. The last round leaves a live fixture for the framework's own
  // TearDown.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh host per case: the process-wide state goes back to its start.
    TearDown();
    SetUp();
    if (c.launchState != nullptr) Environment::LaunchState = c.launchState;
    StartServer(ram);
    // Taken at the moment of quitting, to be compared with the time in the stopped record.
    std::int64_t quitAt = 0;
    Platform::Application::AddQuitListener(
        [&quitAt](int) { quitAt = Common::Core::UtcNowUnixMilliseconds(); });
    FramesFor(1.0);  // registered and read back
    const std::size_t start = out->Lines().size();
    // One second is enough to register and read back but too short for the first 5 s report, so
    // exactly the start line is there and begin() + 1 below cuts off nothing else.
    ASSERT_EQ(start, 1u);
    c.act();
    std::vector<std::string> printed(out->Lines().begin() + 1, out->Lines().end());
    // These two rows run for 15 and 20 minutes, which at one report per 5 s makes about 180 and
    // 240 lines. Just the retirement line is counted instead of comparing the whole output.
    if (std::string(c.name) == "minutes limit of an active host" ||
        std::string(c.name) == "never activated") {
      // Every 5 s a users line; only the retiring host adds its out line, once.
      EXPECT_EQ(Printed("supervisor:state:out"), c.quits ? 1u : 0u);
    } else {
      EXPECT_EQ(printed, c.printed);
    }
    EXPECT_EQ(Platform::Application::IsQuitting(), c.quits);
    if (c.quits) {
      EXPECT_EQ(Platform::Application::ExitCode(), 0);
      const auto stored = Stored(ram);
      ASSERT_NE(stored, nullptr);
      EXPECT_EQ(stored->Status, "stopped");
      EXPECT_EQ(stored->PlayingSessions, 0);
      EXPECT_EQ(stored->PlayingUsers, 0u);
      // The field holds Unix milliseconds despite its name: a quit at 100000 stores 95000. Dating
      // the record back makes it look dead to other readers at once, without waiting for it to
      // age.
      EXPECT_EQ(stored->LastUpdateUTCTicks, quitAt - 5000) << "5 s in the past: no longer alive";
    }
    if (c.logged != nullptr) {
      EXPECT_GE(CountLog(c.logged), 1u);
    }
    if (std::string(c.name) == "capital letters") {
      // Neither activated nor refused: without the "Can not activate" entry the line cannot have
      // been treated as an activation at all, so commands are matched with their exact case.
      EXPECT_EQ(CountLog("Can not activate"), 0u);
      EXPECT_EQ(manager->BattleServerStatRecord()->Status, "wait");
    }
  }
}

// [SECTION] Commands before the record, and hosts that cannot serve

TEST_F(BattleServerTest, CommandsReadBeforeTheRecordTakeEffectWhenItIsMade) {
  struct Case {
    const char* name;
    const char* launchState;
    const char* command;
    std::vector<std::string> printed;  // the whole standard output once registered
    const char* status;                // of the stored record
  };
  const Case cases[] = {
      {"exit", nullptr, "exit", {"supervisor:exit", "supervisor:state:out"}, "out"},
      {"activation of a waiting host",
       "wait",
       "state:active",
       {"supervisor:state:wait", "supervisor:state:active"},
       "active"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.launchState != nullptr) Environment::LaunchState = c.launchState;
    // Standard input is already being read, but there is no battle world and therefore no record
    // yet. StartServer below calls InitBattleServer a second time, and the held command must
    // survive that.
    manager->InitBattleServer();
    Command(c.command);
    EXPECT_TRUE(out->Lines().empty()) << "nothing is acknowledged before it takes effect";
    EXPECT_EQ(CountLog(std::string(c.command) + " is held until the server has its record"), 1u);
    StartServer(ram);
    FramesFor(1.0);
    // The held command is applied to the record before the first announcement: a host told to exit
    // goes straight to "out" and does not print "active", while a waiting host still announces
    // "wait" first.
    EXPECT_EQ(out->Lines(), c.printed);
    ASSERT_NE(Stored(ram), nullptr);
    EXPECT_EQ(Stored(ram)->Status, c.status) << "registered with the command applied";
  }
  // The host that was told to exit retires at its first update: no session runs.
  FramesFor(5.0, 0.5);
  TearDown();
  SetUp();
  manager->InitBattleServer();
  Command("exit");
  StartServer(ram);
  // Six seconds take the host past its first 5 s update. That is where a retiring host without
  // sessions quits, and its record goes from "out" to "stopped".
  FramesFor(6.0, 0.5);
  EXPECT_TRUE(Platform::Application::IsQuitting());
  EXPECT_EQ(Platform::Application::ExitCode(), 0);
  EXPECT_EQ(Printed("supervisor:state:out"), 1u);
  EXPECT_EQ(Printed("supervisor:state:active"), 0u) << "never announced as serving";
  EXPECT_EQ(Stored(ram)->Status, "stopped");
}

TEST_F(BattleServerTest, ASecondExitOnARetiringHostIsNotAcknowledged) {
  StartServer(ram);
  FramesFor(1.0);
  // Both commands arrive about 1.1 s after the start, ahead of the 5 s update that would make the
  // idle host quit, so the second one still finds it running and already "out".
  Command("exit");
  Command("exit");
  EXPECT_EQ(Printed("supervisor:exit"), 1u);
  EXPECT_EQ(Printed("supervisor:state:out"), 1u);
  EXPECT_EQ(CountLog("[NetworkManager] - ReadStdInCommandAsync: Exit: already out"), 1u);
}

TEST_F(BattleServerTest, ControlCharactersOfASupervisorLineAreEscapedInTheLog) {
  StartServer(ram);
  FramesFor(1.0);
  // The explicit length of 12 keeps the text behind the embedded zero byte, where a plain C string
  // would end. The last two literals are apart because the "c" of "caf" is a hex digit and would
  // be read as part of the \x9b escape.
  Command(std::string("\x1b[2J\0exit\r\x7f\\", 12) + "\xc2\x9b" + "caf\xc3\xa9");
  // The backslash is escaped as well, so text that merely spells out an escape cannot be mistaken
  // for a real control character. The two-byte control character is shown by its code point, while
  // the accented letter is printable and stays as it is.
  EXPECT_EQ(CountLog("Command Received: \\x1b[2J\\x00exit\\x0d\\x7f\\x5c\\u009bcaf\xc3\xa9 on main"), 1u);
  for (const auto& line : log.Messages()) {
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
    EXPECT_EQ(line.find('\r'), std::string::npos);
  }
  // The line contains the word "exit" between control characters, but a command has to be the
  // whole line.
  EXPECT_EQ(Printed("supervisor:exit"), 0u) << "not the command exit";
}

TEST_F(BattleServerTest, AHostThatCannotServeExitsOneWithoutAnnouncingOrRegistering) {
  // Another live host's record under this host's key: it is left as it was.
  BattleServerStat other;
  // Same public host and port, hence the same key, but another machine: node-1 here against node-7
  // in SetUp. An age of 2000 ms still counts as alive, the 60000 ms used further down does not.
  other.BattleHost = Host;
  other.ExternalPort = 9004;
  other.HostName = "node-1";
  other.Status = "active";
  other.LastUpdateUTCTicks = Common::Core::UtcNowUnixMilliseconds() - 2000;
  (void)ram.SetOneBattleServer(Key, std::make_shared<BattleServerStat>(other));
  StartServer(ram);
  FramesFor(1.0);
  EXPECT_TRUE(Platform::Application::IsQuitting());
  EXPECT_EQ(Platform::Application::ExitCode(), 1);
  EXPECT_TRUE(out->Lines().empty());
  EXPECT_EQ(CountLog("another live host holds the record " + std::string(Key)), 1u);
  ASSERT_NE(Stored(ram), nullptr);
  EXPECT_EQ(*Stored(ram), other);

  // A dead host's record (older than the alive window) is taken over.
  TearDown();
  SetUp();
  other.LastUpdateUTCTicks = Common::Core::UtcNowUnixMilliseconds() - 60000;
  (void)ram.SetOneBattleServer(Key, std::make_shared<BattleServerStat>(other));
  StartServer(ram);
  FramesFor(1.0);
  EXPECT_FALSE(Platform::Application::IsQuitting());
  EXPECT_EQ(Stored(ram)->HostName, "node-7");

  // The battle port is taken: the transport does not start.
  TearDown();
  SetUp();
  // Occupies a UDP port first: the address is zero-initialised, so bind asks for port 0, the
  // system chooses one, and getsockname tells which. The host is then pointed at exactly that
  // port.
  const int taken = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(::getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::uint16_t port = ntohs(address.sin_port);
  manager->SetBattleBind(port, "127.0.0.1");
  StartServer(ram);
  FramesFor(1.0);
  EXPECT_TRUE(Platform::Application::IsQuitting());
  EXPECT_EQ(Platform::Application::ExitCode(), 1);
  EXPECT_TRUE(out->Lines().empty()) << "no state announced";
  // SetUp has emptied the in-memory storage, so the record of the previous part cannot be what is
  // found here.
  EXPECT_EQ(Stored(ram), nullptr) << "not registered";
  EXPECT_EQ(CountLog("the battle transport did not start on port " + std::to_string(port)), 1u);
  ::close(taken);
}

// [SECTION] Quit with a result upload pending

TEST_F(BattleServerTest, TerminateEndsTheMatchesAndWaitsForTheirPendingUpload) {
  std::mutex mutex;
  std::condition_variable cv;
  bool released = false;
  std::vector<std::string> posted;
  results.emplace();
  results->Server().Post("/profile/x/apply-battle-results",
                         [&](const httplib::Request& request, httplib::Response& res) {
                           std::unique_lock lock(mutex);
                           posted.push_back(nlohmann::json::parse(request.body)["Uid"].get<std::string>());
                           // Holds the answer back until the test releases it. The wait gives up
                           // the mutex meanwhile, so the test thread can set the flag, and the 10
                           // s cap keeps the server thread from hanging if the release does not
                           // come.
                           cv.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
                           res.set_header("Connection", "close");
                           res.set_content("ok", "application/octet-stream");
                         });
  results->Start();
  settings->_profileServerHost = results->Url("/profile/x");
  Environment::BattleResultsKey = "k";
  StartServer(ram);
  FramesFor(1.0);
  const std::uint16_t session = Join(ram, {{700, 1001}}).front();
  MatchFramesFor(2.0);  // the match is on
  Command("terminate");
  EXPECT_EQ(Battle::EntitiesWorld::GetGameSession(session).State(), S::Ending) << "the match was ended";
  // Plain frames on purpose: MatchFramesFor would wait for the running upload, which is being
  // held, until the handler's cap let it through, and the pending state could not be observed.
  FramesFor(2.0);
  EXPECT_FALSE(Platform::Application::IsQuitting()) << "the player's upload is still pending";
  EXPECT_EQ(manager->BattleProfileApi()->PendingCount(), 1u);
  {
    // The flag is set under the mutex so that the change cannot fall between the handler's check
    // of it and its going to sleep, in which case the notification would be lost.
    std::lock_guard lock(mutex);
    released = true;
  }
  cv.notify_all();
  const double released_at = Platform::Clock::Default().RealtimeSinceStartup();
  ASSERT_TRUE(FramesUntil([&] {
    // The upload needs real time to finish, which the manual clock does not provide; each check
    // therefore waits briefly on the network.
    Platform::WebRequestManager::Default().WaitAndPoll(5);
    return Platform::Application::IsQuitting();
  }));
  EXPECT_EQ(manager->BattleProfileApi()->PendingCount(), 0u);
  // Quitting earlier than the upload timeout shows that the finished upload let the host go, not
  // the expiry of the wait.
  EXPECT_LT(Platform::Clock::Default().RealtimeSinceStartup() - released_at, manager->UploadTimeoutSeconds);
  std::lock_guard lock(mutex);
  EXPECT_EQ(posted, std::vector<std::string>{"1001"}) << "the player's results, once";
}

// [SECTION] Records in one shared store

TEST_F(BattleServerTest, TwoHostsOnOneRedisKeepTheirOwnRecords) {
  ASSERT_TRUE(Common::Core::Testing::SharedRedis().FlushAll());
  Common::Core::GameStorageSettings::StorageSetting setting;
  setting.Type = Common::Core::EStorageType::DB;
  setting.SetLocation(Common::Core::Testing::SharedRedis().Location());
  Common::Core::BattleStorageRedis redis(setting, std::nullopt);
  StartServer(redis);
  FramesFor(1.0);
  // A second host process with the same port and regions, another public host.
  Environment::BattleHost = "b2.test";
  // The second host is another manager in the same process. The environment's public host is
  // changed after the first one has registered, so the new name goes into the second record alone.
  auto* second = Platform::GameObject::Create("Second", &Platform::SceneManager::Main().ActiveScene())
                     ->AddComponent<NetworkManager>();
  second->SetBattleBind(0, "127.0.0.1");
  // This manager does not go through InitBattleServer, so the network is marked as started by
  // hand; the set-up refuses to go on without that, as the client table below shows.
  second->SetNetworkStarted();
  auto setUp = second->BattleApiInit();
  ASSERT_TRUE(FramesUntil([&] { return setUp.IsCompleted(); }));
  Common::Core::BattleServerTable all;
  redis.GetAllBattleServers(all);
  // The keys differ in nothing but the public host. If the key were made of port and region alone,
  // the second registration would land on the first host's record.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all.at(Key)->BattleHost, Host);
  EXPECT_EQ(all.at("b2.test:9004:default")->BattleHost, "b2.test");
  EXPECT_EQ(second->BattleServerStatRecord()->BattleHost, "b2.test");
}

TEST_F(BattleServerTest, AFailedReadBackKeepsTheOwnRecord) {
  StartServer(ram);
  // Confirms that the record was written during StartServer's one frame. The read-back follows
  // about a second later, so emptying the store now falls between the two steps.
  ASSERT_NE(Stored(ram), nullptr);
  Common::Core::BattleStorageRam::ResetForTests();  // the store lost it before the read-back
  FramesFor(1.0);
  ASSERT_NE(manager->BattleServerStatRecord(), nullptr);
  EXPECT_EQ(manager->BattleServerStatRecord()->BattleHost, Host);
  EXPECT_EQ(CountLog("is missing or another host's; the own record is kept"), 1u);
}

// [SECTION] Client set-up

TEST_F(BattleServerTest, TheClientSetUpStartsTheBattleNetworkOnlyOnline) {
  // SetUp configures a host, so the flag is turned back. StartServer is not used either, since it
  // would start the battle server.
  settings->_startAsBattleHost = false;
  LoadMap();
  auto& scene = Platform::SceneManager::Main().ActiveScene();
  root = Platform::GameObject::Create("BattleWorld", &scene)->AddComponent<Battle::GameWorld>();
  Frame(0.01);
  struct Case {
    const char* name;
    bool offlineGame;
    EConnectMode mode;
    bool started;
    const char* logged;
  };
  // The order of the rows matters: the fixture is not renewed between them, and a network once
  // marked as started stays so. The row without a started network therefore has to come first.
  const std::vector<Case> cases = {
      {"network never started", false, EConnectMode::Inet, false,
       "[NetworkManager] - BattleApiInitRoutine: Can not start network!!!"},
      {"offline game", true, EConnectMode::Inet, true, "[NetworkManager] - Skip Network start"},
      {"local online", false, EConnectMode::LocalOnline, true, "[NetworkManager] - Skip Network start"},
      {"online", false, EConnectMode::Inet, true, "[NetworkManager] - BattleApiInitRoutine, init finished"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto data = state->WorldData();
    data.StartData.Host = std::string(c.offlineGame ? "Offline" : "127.0.0.1");
    state->SetWorldData(data);
    settings->_connectMode = c.mode;
    if (c.started) manager->SetNetworkStarted();
    // Every count below refers to this row alone; two rows expect the same text, and the second
    // would otherwise find it twice.
    log.Clear();
    auto setUp = manager->BattleApiInit();
    ASSERT_TRUE(FramesUntil([&] { return setUp.IsCompleted(); }, 1000, 0.01));
    EXPECT_EQ(CountLog(c.logged), 1u);
    const bool online = std::string(c.name) == "online";
    if (online) {
      EXPECT_EQ(root->BattleProfileApi(), manager->BattleProfileApi());
      ASSERT_NE(manager->BattleProtocol(), nullptr);
      // IsHost is optional, and the fallback of true makes an unset role fail the check just as a
      // host role does.
      EXPECT_FALSE(manager->BattleProtocol()->IsHost().value_or(true));
      EXPECT_NE(Battle::GameWorld::BattleApi(), nullptr) << "the client stack";
      // Unknown instead of Default tells the monitor's battle step that the set-up has run. The
      // connection itself is not made here but by that step.
      EXPECT_EQ(manager->GetBattleConnectionStatus(), BattleConnectionStatus::Unknown);
    } else {
      EXPECT_EQ(CountLog("[NetworkManager] - BattleApiInitRoutine, init finished"), 0u);
    }
  }
  EXPECT_TRUE(out->Lines().empty()) << "a client writes no supervisor line";
}

}  // namespace
}  // namespace Korvane::Network::Testing
