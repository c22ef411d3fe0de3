// The dedicated battle server's lifetime against the in-memory and the Redis battle storage: the start
// status and frame rate, the record stored, read back and refreshed on real time; the supervisor's
// commands as a table on the manual clock (lines fed through a pipe, standard output captured); the
// stopped record at quit; a quit held by a pending results upload; two hosts on one Redis; the client's
// battle set-up. Sessions are host session records and the game modes' finished count, driven through
// the session interfaces (the mode rules that end real matches are not on this branch).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "battle/host/battle_client_distributor.h"
#include "battle/host/game_world.h"
#include "battle/host/session_sync_system.h"
#include "battle/modes/game_mode_systems.h"
#include "battle/world/battle_map.h"
#include "battle/world/entities_world.h"
#include "core/battle_server_environment.h"
#include "core/battle_storage_ram.h"
#include "core/battle_storage_redis.h"
#include "core/redis_fixture_test.h"
#include "messaging/network/network_battle_profile_api.h"
#include "messaging/network/network_test_support_test.h"
#include "platform/standard_input.h"
#include "platform/standard_output.h"
#include "platform/web_request_test_server.h"

namespace Korvane::Network::Testing {
namespace {

using Common::Core::BattleServerStat;
using Common::Core::Environment;
using S = Battle::GameModes::GameMode::EState;

// Runs a battle host inside the test process and watches it from outside. SetUp gives the manager
// a pipe as supervisor input and captures standard output; StartServer then selects the storage,
// starts the server and builds the world. Command writes one line to the pipe and steps frames
// until it has been handled, after which tests look at the printed lines, the stored record, the
// log and the quit state. Much of the state is process-wide, so it is reset both before and after
// a test.
constexpr const char* Host = "b1.test";
// The record's key is built from the public host, the external port and the service countries, so
// it must agree with the Environment values set in SetUp.
constexpr const char* Key = "b1.test:9004:default";

// Reports the game as alive at all times, so a map's own check plays no part in when a host ends.
class AliveMap final : public Battle::Map {
 protected:
  bool IsGameAlive() const override { return true; }
};

// SetUp and TearDown must stay repeatable as a pair, because the command table calls them itself
// between its cases.
class BattleServerTest : public NetworkTest {
 protected:
  static void SetUpTestSuite() { Battle::RegisterBattleHostSystems(); }
  void SetUp() override {
    // The base comes first, since the lines below use the manager, settings and log it prepares.
    NetworkTest::SetUp();
    Battle::EntitiesWorld::Internal::Reset();
    Common::Core::BattleStorageRam::ResetForTests();
    Platform::StandardInput::ResetForTests();
    // Must precede the assignments below, which it would otherwise wipe out.
    Environment::ResetForTests();
    Environment::BattleHost = Host;
    Environment::ServiceCountries = "default";
    Environment::HostName = "node-7";
    // The manager reads from input[0]; tests write to input[1].
    ASSERT_EQ(::pipe(input), 0);
    // Capturing starts before any server does, so the start line is included. A repeated SetUp
    // replaces the previous capture and with it the lines collected so far.
    out.emplace();
    log.Clear();
    manager->SupervisorInput = input[0];
    // Bound to loopback with port 0, while the records still carry 9004 as the external port.
    manager->SetBattleBind(0, "127.0.0.1");
    settings->_startAsBattleHost = true;
    Battle::GameWorld::ClientDistributor = &distributor;
  }
  void TearDown() override {
    // These statics outlive the fixture, whose distributor and storage they point to, so they are
    // cleared before anything else.
    Battle::GameWorld::AdditionalApiInit = nullptr;
    Battle::GameWorld::ClientDistributor = nullptr;
    Battle::GameWorld::StorageOverride = nullptr;
    // The reader is reset before the descriptor it was given is closed below.
    Platform::StandardInput::ResetForTests();
    // A process-wide setting that the server changes to 15 or 5.
    Platform::FrameLoop::Main().SetTargetFrameRate(-1);
    NetworkTest::TearDown();
    Battle::EntitiesWorld::Internal::Reset();
    Common::Core::BattleStorageRam::ResetForTests();
    Environment::ResetForTests();
    // A negative entry was not opened or was already closed by the test; closing it again could
    // hit a descriptor reused elsewhere.
    for (int& fd : input)
      if (fd >= 0) ::close(fd);
  }

  // The battle-server start as boot will run it: the server, then the battle world whose API set-up
  // awaits the battle set-up.
  void StartServer(Common::Core::IBattleStorage& storage) {
    // Set before the server starts, so that its record goes to the storage the test inspects.
    Battle::GameWorld::StorageOverride = &storage;
    manager->InitBattleServer();
    auto& scene = Platform::SceneManager::Main().ActiveScene();
    Platform::GameObject::Create("Map", &scene)->AddComponent<AliveMap>();
    root = Platform::GameObject::Create("BattleWorld", &scene)->AddComponent<Battle::GameWorld>();
    // One short frame gives the new components their first update.
    Frame(0.01);
  }
  // The line is read apart from the frames, so the helper first waits until it is queued and then
  // steps five frames for the manager to pick it up and act. A failed ASSERT leaves only this
  // helper, not the calling test.
  void Command(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(::write(input[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ASSERT_TRUE(Platform::StandardInput::WaitForQueuedForTests(1));
    for (int i = 0; i < 5; ++i) Frame(0.01);
  }
  // Counts exact matches of a whole line, so a repeated line can be told from one printed once.
  std::size_t Printed(const std::string& line) const {
    std::size_t n = 0;
    for (const auto& printed : out->Lines()) n += printed == line;
    return n;
  }
  // Returns null while the storage has no record under the key; callers that dereference the
  // result do so after a record has been seen.
  std::shared_ptr<BattleServerStat> Stored(Common::Core::IBattleStorage& storage,
                                           const std::string& key = Key) {
    std::shared_ptr<BattleServerStat> stat;
    return storage.GetOneBattleServer(key, stat) ? stat : nullptr;
  }
  // A host session as the match maker's player brings it; its end time moves the last session's end.
  void SpawnSession(std::uint16_t id) {
    // Needs the world that StartServer creates, because the session is spawned through root.
    Battle::GameModes::BattleMatchSetting setting(GDI::EntityType(0xC001), 0,
                                                  GDI::Matches::MatchInfo::EMapAppearance::Day);
    ASSERT_TRUE(root->SpawnServerSession(id, id, GDI::EntityType(0xC001), 5, 1, setting, {}, {}));
  }
  // Returns the server world's mode system, creating it through a factory when no match has
  // brought one. This lets a test set the finished-session count directly. The cast to a reference
  // throws if the created system has another type.
  Battle::GameModes::DMGameModeSystem& ModeSystem() {
    auto* world = root->ServerWorld();
    if (auto* existing = world->GetExistingSystem<Battle::GameModes::DMGameModeSystem>()) return *existing;
    Platform::SystemTypeInfo info;
    info.Name = "DMGameModeSystem";
    info.Factory = [] { return std::make_unique<Battle::GameModes::DMGameModeSystem>(); };
    return dynamic_cast<Battle::GameModes::DMGameModeSystem&>(world->CreateSystem(info));
  }

  int input[2] = {-1, -1};
  // Optional so that SetUp can begin a new capture for a new host.
  std::optional<Platform::StandardOutputCapture> out;
  Battle::BattleClientDistributor distributor;
  Common::Core::BattleStorageRam ram;
  // Belongs to its game object; null until a test builds the world.
  Battle::GameWorld* root = nullptr;
};

// [SECTION] Start, against both storages

class BattleServerStartTest : public BattleServerTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The parameter picks the storage: true builds a Redis one, false leaves the pointer null so
  // that Storage returns the in-memory one.
  void SetUp() override {
    BattleServerTest::SetUp();
    if (GetParam()) {
      // The Redis instance is shared between tests, so records left by earlier ones are removed
      // first.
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
    // The cast gives both branches a common type; the two storage classes are otherwise unrelated
    // to the conditional operator.
    return redis ? static_cast<Common::Core::IBattleStorage&>(*redis) : ram;
  }
  std::unique_ptr<Common::Core::BattleStorageRedis> redis;
};

TEST_P(BattleServerStartTest, WithoutALaunchStateTheHostIsActiveAtOnceAndKeepsItsRecordFresh) {
  StartServer(Storage());
  ASSERT_FALSE(out->Lines().empty());
  // The state must be the very first line, before any users line.
  EXPECT_EQ(out->Lines().front(), "supervisor:state:active");
  EXPECT_EQ(Platform::FrameLoop::Main().TargetFrameRate(), 15);
  EXPECT_EQ(Platform::FrameLoop::Main().MaximumDeltaTime(), 0.5f);
  // Infinity stands for a host that has not been activated, as the waiting test below checks.
  EXPECT_TRUE(std::isfinite(manager->BattleServerRunStartTime()));
  // The record is stored asynchronously, so frames are stepped until it appears.
  ASSERT_TRUE(FramesUntil([&] { return Stored(Storage()) != nullptr; }));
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

  // Spawned after the record was read back, so the session count can reach the store only through
  // a later refresh.
  SpawnSession(1);
  FramesFor(4.0, 0.5);  // the refresh runs every 5 s of real time, whatever the frame step
  ASSERT_TRUE(FramesUntil([&] { return Printed("supervisor:users:0:sessions:1") == 1; }));
  ASSERT_TRUE(FramesUntil([&] { return Stored(Storage())->PlayingSessions == 1; }));
  // A newer time shows that the record was written again, not just found again.
  EXPECT_GT(Stored(Storage())->LastUpdateUTCTicks, first->LastUpdateUTCTicks);
  // A refresh must not announce the state a second time.
  EXPECT_EQ(Printed("supervisor:state:active"), 1u);
  // With a start position of 0, rfind tests for a prefix. Standard output is the channel to the
  // supervisor, so ordinary log text must not appear in it.
  for (const auto& line : out->Lines()) EXPECT_EQ(line.rfind("supervisor:", 0), 0u) << line;
}

TEST_P(BattleServerStartTest, AWaitingHostIdlesUntilTheSupervisorActivatesIt) {
  Environment::LaunchState = "wait";
  StartServer(Storage());
  // Comparing the whole list also shows that no active line slipped out before the command.
  EXPECT_EQ(out->Lines(), std::vector<std::string>{"supervisor:state:wait"});
  EXPECT_EQ(Platform::FrameLoop::Main().TargetFrameRate(), 5);
  EXPECT_TRUE(std::isinf(manager->BattleServerRunStartTime()));
  Command("state:active");
  ASSERT_TRUE(FramesUntil([&] { return Printed("supervisor:state:active") == 1; }));
  EXPECT_EQ(Platform::FrameLoop::Main().TargetFrameRate(), 15);
  EXPECT_TRUE(std::isfinite(manager->BattleServerRunStartTime()));
  // The manager's own record changes at once; the stored copy follows with the next refresh, hence
  // the 5 s below.
  EXPECT_EQ(manager->BattleServerStatRecord()->Status, "active");
  FramesFor(5.0, 0.5);
  ASSERT_TRUE(FramesUntil([&] { return Stored(Storage())->Status == "active"; }));
}

// The generated names end in Ram or Redis instead of an index, which makes a failing storage easy
// to spot.
INSTANTIATE_TEST_SUITE_P(Storages, BattleServerStartTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Redis" : "Ram"; });

// [SECTION] Commands and limits

TEST_F(BattleServerTest, SupervisorCommandsAndLimits) {
  // One scenario: act runs on a started host, and the remaining fields say what must have been
  // printed, whether the host is quitting and which log text must appear. A null logged skips the
  // log check.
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
         // The command prints the exit and out lines at once. Each 5 s stretch then adds one users
         // line, two of them with both sessions running; after the sessions are destroyed the
         // third reports 0 and the host quits.
         SpawnSession(1);
         SpawnSession(2);
         Command("exit");
         FramesFor(5.0, 0.5);
         FramesFor(5.0, 0.5);
         EXPECT_FALSE(Platform::Application::IsQuitting()) << "two sessions still run";
         Battle::EntitiesWorld::DestroySession(1);
         Battle::EntitiesWorld::DestroySession(2);
         FramesFor(5.0, 0.5);
       },
       {"supervisor:exit", "supervisor:state:out", "supervisor:users:0:sessions:2",
        "supervisor:users:0:sessions:2", "supervisor:users:0:sessions:0"},
       true,
       "[NetworkManager] - Update: Quit After All Sessions Ended"},
      {"ten finished sessions",
       nullptr,
       [this] {
         // Reaching ten finished sessions retires the host without a command. No session is
         // running, so the next 5 s check both prints the users line and quits.
         ModeSystem().SetSessionsFinished(10);
         FramesFor(5.0, 0.5);
       },
       {"supervisor:state:out", "supervisor:users:0:sessions:0"},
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
         // Takes the path of an outside quit request, so no supervisor line is expected even
         // though the host stops.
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
         // Marks the write end as closed, so TearDown skips it.
         input[1] = -1;
         // The end of input is queued like a line. The host must outlive it: the users line after
         // 5 s shows that it is still working.
         ASSERT_TRUE(Platform::StandardInput::WaitForQueuedForTests(1));
         FramesFor(5.0, 0.5);
       },
       {"supervisor:users:0:sessions:0"},
       false,
       "[NetworkManager] - ReadStdInCommandAsync: End of input"},
  };
  // Case order does not matter, as each one gets its own host.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh host per case: the process-wide state goes back to its start.
    TearDown();
    // The first pass discards the host environment gtest had just prepared; the last one is
    // cleaned up by gtest's own TearDown.
    SetUp();
    // Must come after SetUp, which resets Environment, and before the server reads it at start.
    if (c.launchState != nullptr) Environment::LaunchState = c.launchState;
    StartServer(ram);
    std::int64_t quitAt = 0;
    // Notes the moment of quitting so that the time in the stopped record can be compared exactly;
    // the clock moves only with the frames.
    Platform::Application::AddQuitListener(
        [&quitAt](int) { quitAt = Common::Core::UtcNowUnixMilliseconds(); });
    // One second is enough for the read-back and too short for a users line, so exactly one line
    // has been printed when the action begins.
    FramesFor(1.0);  // registered and read back
    const std::size_t start = out->Lines().size();
    ASSERT_EQ(start, 1u);
    c.act();
    // Drops the start line, which the table leaves out.
    std::vector<std::string> printed(out->Lines().begin() + 1, out->Lines().end());
    // 905 seconds at one users line per 5 s give about 180 lines, too many to list. The waiting
    // host runs for 20 minutes, longer than the 15-minute limit, and must stay up because that
    // limit counts from activation.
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
      // The final record must have been written by the time the quit is visible; the counts are
      // zero whatever ran before.
      const auto stored = Stored(ram);
      ASSERT_NE(stored, nullptr);
      EXPECT_EQ(stored->Status, "stopped");
      EXPECT_EQ(stored->PlayingSessions, 0);
      EXPECT_EQ(stored->PlayingUsers, 0u);
      EXPECT_EQ(stored->LastUpdateUTCTicks, quitAt - 5000) << "5 s in the past: no longer alive";
    }
    if (c.logged != nullptr) {
      EXPECT_GE(CountLog(c.logged), 1u);
    }
    // Commands are matched by exact case. STATE:ACTIVE is not taken as an activation at all, so
    // there is no refusal in the log and the host goes on waiting.
    if (std::string(c.name) == "capital letters") {
      EXPECT_EQ(CountLog("Can not activate"), 0u);
      EXPECT_EQ(manager->BattleServerStatRecord()->Status, "wait");
    }
  }
}

// [SECTION] Quit with a result upload pending

TEST_F(BattleServerTest, TerminateEndsTheSessionsAndWaitsForThePendingUpload) {
  // Declared before the server, whose handler holds references to them, so that they are destroyed
  // after it.
  std::mutex mutex;
  std::condition_variable cv;
  bool released = false;
  Platform::Testing::TestHttpsServer profile;
  profile.Server().Post("/profile/x/apply-battle-results",
                        [&](const httplib::Request&, httplib::Response& res) {
                          std::unique_lock lock(mutex);
                          // Holds the reply back until the test releases it. The 10 s cap keeps a
                          // failed test from hanging on the handler.
                          cv.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
                          res.set_header("Connection", "close");
                          res.set_content("ok", "application/octet-stream");
                        });
  profile.Start();
  // The upload address and key are in place before the server is set up.
  settings->_profileServerHost = profile.Url("/profile/x");
  Environment::BattleResultsKey = "k";
  StartServer(ram);
  FramesFor(1.0);
  SpawnSession(1);
  // Stays unfinished because the handler is holding its reply, which gives terminate something to
  // wait for.
  auto upload = manager->BattleProfileApi()->ApplyResultsAsync(1001, Common::Core::BattleResults{});
  Command("terminate");
  EXPECT_EQ(Battle::EntitiesWorld::GetGameSession(1).State(), S::Ending) << "the session was ended";
  // Two seconds is ample for a quit that ignored the upload; the terminate case in the table quits
  // within five short frames.
  FramesFor(2.0);
  EXPECT_FALSE(Platform::Application::IsQuitting()) << "the upload is still pending";
  {
    // The flag changes under the mutex, so the handler cannot miss the notification between
    // testing it and going to sleep.
    std::lock_guard lock(mutex);
    released = true;
  }
  cv.notify_all();
  // Measured from the release, so the comparison below can tell a quit caused by the finished
  // upload from one forced by the timeout.
  const double released_at = Platform::Clock::Default().RealtimeSinceStartup();
  ASSERT_TRUE(FramesUntil([&] {
    // Polling lets the reply reach the upload task while the frames go on.
    Platform::WebRequestManager::Default().WaitAndPoll(5);
    return Platform::Application::IsQuitting();
  }));
  EXPECT_TRUE(upload.IsCompleted());
  EXPECT_LT(Platform::Clock::Default().RealtimeSinceStartup() - released_at, manager->UploadTimeoutSeconds);
  // Stopped while the mutex and the flag still exist, since a running handler uses both.
  profile.Stop();
}

// [SECTION] Records in one shared store

TEST_F(BattleServerTest, TwoHostsOnOneRedisKeepTheirOwnRecords) {
  // The count of two records below holds only on an empty store.
  ASSERT_TRUE(Common::Core::Testing::SharedRedis().FlushAll());
  Common::Core::GameStorageSettings::StorageSetting setting;
  setting.Type = Common::Core::EStorageType::DB;
  setting.SetLocation(Common::Core::Testing::SharedRedis().Location());
  Common::Core::BattleStorageRedis redis(setting, std::nullopt);
  StartServer(redis);
  // The first host registers under its own name before BattleHost is changed; both hosts share the
  // one process-wide Environment.
  FramesFor(1.0);
  // A second host process with the same port and regions, another public host.
  Environment::BattleHost = "b2.test";
  auto* second = Platform::GameObject::Create("Second", &Platform::SceneManager::Main().ActiveScene())
                     ->AddComponent<NetworkManager>();
  second->SetBattleBind(0, "127.0.0.1");
  // This manager skips StartServer, so the flag is set by hand; the client test shows the set-up
  // refusing to go on without it.
  second->SetNetworkStarted();
  auto setUp = second->BattleApiInit();
  ASSERT_TRUE(FramesUntil([&] { return setUp.IsCompleted(); }));
  Common::Core::BattleServerTable all;
  redis.GetAllBattleServers(all);
  // Two entries mean that the hosts did not overwrite each other although port and countries are
  // equal; only the host part of their keys differs.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all.at(Key)->BattleHost, Host);
  EXPECT_EQ(all.at("b2.test:9004:default")->BattleHost, "b2.test");
  // The second manager must have read back its own record, not the first one's.
  EXPECT_EQ(second->BattleServerStatRecord()->BattleHost, "b2.test");
}

TEST_F(BattleServerTest, AFailedReadBackKeepsTheOwnRecord) {
  StartServer(ram);
  // The record is already in memory after the single frame of StartServer, well ahead of the
  // read-back a second later.
  ASSERT_NE(Stored(ram), nullptr);
  Common::Core::BattleStorageRam::ResetForTests();  // the store lost it before the read-back
  FramesFor(1.0);
  // Without its own copy the manager would have nothing to refresh or to mark as stopped at quit.
  ASSERT_NE(manager->BattleServerStatRecord(), nullptr);
  EXPECT_EQ(manager->BattleServerStatRecord()->BattleHost, Host);
  EXPECT_EQ(CountLog("is missing or another host's; the own record is kept"), 1u);
}

// [SECTION] Client set-up

TEST_F(BattleServerTest, TheClientSetUpStartsTheBattleNetworkOnlyOnline) {
  // SetUp prepares a battle host, so the flag is turned back here. The scene is then built without
  // InitBattleServer, as a client has no server to start.
  settings->_startAsBattleHost = false;
  auto& scene = Platform::SceneManager::Main().ActiveScene();
  Platform::GameObject::Create("Map", &scene)->AddComponent<AliveMap>();
  root = Platform::GameObject::Create("BattleWorld", &scene)->AddComponent<Battle::GameWorld>();
  Frame(0.01);
  // One client set-up: the world's host, the connect mode and the started flag go in, and a single
  // log line tells which way the routine went.
  struct Case {
    const char* name;
    bool offlineGame;
    EConnectMode mode;
    bool started;
    const char* logged;
  };
  // The order matters: the started flag is set from the second case on and is not taken back, so
  // the case without it has to come first.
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
    // The host name Offline marks a game without a server; the other cases point at loopback.
    data.StartData.Host = std::string(c.offlineGame ? "Offline" : "127.0.0.1");
    state->SetWorldData(data);
    settings->_connectMode = c.mode;
    if (c.started) manager->SetNetworkStarted();
    // Cleared for each case because two of them expect the same text exactly once.
    log.Clear();
    auto setUp = manager->BattleApiInit();
    ASSERT_TRUE(FramesUntil([&] { return setUp.IsCompleted(); }, 1000, 0.01));
    EXPECT_EQ(CountLog(c.logged), 1u);
    const bool online = std::string(c.name) == "online";
    if (online) {
      EXPECT_EQ(root->BattleProfileApi(), manager->BattleProfileApi());
      ASSERT_NE(manager->BattleProtocol(), nullptr);
      // IsHost may hold no value, and value_or(true) makes that fail as well: the protocol must
      // know that it is a client.
      EXPECT_FALSE(manager->BattleProtocol()->IsHost().value_or(true));
      EXPECT_NE(Battle::GameWorld::BattleApi(), nullptr) << "the client stack";
      // The set-up finishes before any connection is reported, so completion of the task does not
      // mean connected.
      EXPECT_EQ(manager->GetBattleConnectionStatus(), BattleConnectionStatus::Unknown);
    } else {
      // The skipped and the refused set-ups complete too, so the absence of this line is what
      // separates them from a real start.
      EXPECT_EQ(CountLog("[NetworkManager] - BattleApiInitRoutine, init finished"), 0u);
    }
  }
  EXPECT_TRUE(out->Lines().empty()) << "a client writes no supervisor line";
}

}  // namespace
}  // namespace Korvane::Network::Testing
