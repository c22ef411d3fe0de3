// The built korvane program in the server role, run as a real process on 127.0.0.1 and a free port: its
// start-up log and supervisor lines, the battle port it binds, the end on "terminate" and on SIGTERM
// (exit 0), serving on after the end of its input, the battle storage in memory and in a real
// redis-server, and the failed starts that exit 1. Every wait is on the process's output or exit, bounded.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/program_process_test.h"
#include "boot/startup/free_port_test.h"
#include "core/battle_server_environment.h"
#include "core/battle_storage.h"
#include "core/battle_storage_redis.h"
#include "core/redis_fixture_test.h"

namespace {

using namespace std::chrono_literals;
using Korvane::Boot::Testing::FreeUdpPort;
using Korvane::Boot::Testing::UdpPortTaken;
using Korvane::Common::Core::Environment;

using Korvane::App::Testing::LineTimeout;
using Korvane::App::Testing::ProgramProcess;
using Korvane::App::Testing::StartTimeout;

// Runs the built program as a child process and judges it from outside: by its output lines, log,
// exit code, UDP port and redis record. SetUp gives a test an empty data directory and a port, and
// Env turns both into the child's environment. StartHost brings a host to the point where it
// serves; the tests of early or failed starts call Start themselves. A test then sends a command
// or a signal and waits for the exit before it checks what the host left behind. Tests that read
// records share one redis, so they flush it before they start a host.
class ServerRoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's directory.
    // Tests within one process get the same name again, hence the removal before the creation.
    _data = std::filesystem::path(KORVANE_TEST_TMP) / ("server_role_" + std::to_string(::getpid()));
    std::filesystem::remove_all(_data);
    std::filesystem::create_directories(_data);
    port = FreeUdpPort();
    // Port 0 counts as no port found. A fatal failure in SetUp makes gtest skip the test body,
    // while TearDown still runs.
    ASSERT_NE(port, 0);
  }
  void TearDown() override { std::filesystem::remove_all(_data); }

  // emplace does not overwrite, so an entry passed in extra wins over the default. With port 40123
  // the child gets BATTLE_PORTS "[40123]". The map is taken by value, so the caller's table stays
  // as it was.
  std::map<std::string, std::string> Env(std::map<std::string, std::string> extra = {}) const {
    extra.emplace("XDG_DATA_HOME", _data.string());
    extra.emplace("BATTLE_PORTS", "[" + std::to_string(port) + "]");
    return extra;
  }
  // Starts the host and waits until its world is ready and it has told the supervisor its state.
  void StartHost(ProgramProcess& host, const std::map<std::string, std::string>& env) {
    ASSERT_TRUE(host.Start({"server", "--bind-address", "127.0.0.1"}, env));
    // The waits come before the LogContains checks below, which look at the log as it stands and
    // do not wait themselves.
    ASSERT_TRUE(host.WaitForOutLine("supervisor:state:active", StartTimeout)) << host.Log();
    ASSERT_TRUE(host.WaitForLog("[GameWorld] - World Ready")) << host.Log();
    EXPECT_TRUE(host.LogContains("[GameLoader] - Start as Host on map: Map_Cuba"));
    EXPECT_TRUE(host.LogContains("[GameLoader] - StartFromCustomMap. info.BattlePort from Env " +
                                 std::to_string(port)));
    EXPECT_TRUE(host.LogContains("[UdpProtocol] - StartHost: listening on port " + std::to_string(port)));
    EXPECT_TRUE(UdpPortTaken(port)) << "the battle port is bound";
  }
  static void ExpectOnlySupervisorLines(const ProgramProcess& host) {
    // rfind with position 0 can match only at the start of the line, so 0 means the prefix is
    // there and npos that it is not. An empty list passes.
    for (const auto& line : host.OutLines) EXPECT_EQ(line.rfind("supervisor:", 0), 0u) << line;
  }

  std::filesystem::path _data;
  std::uint16_t port = 0;
};

TEST_F(ServerRoleTest, OnRamStorageTheSupervisorsTerminateEndsTheHostWithExitZero) {
  ProgramProcess host;
  StartHost(host, Env());
  EXPECT_TRUE(host.LogContains("[GameStorageSettings] - SetStorageTypes: Battle: Ram"));
  // Without BATTLE_HOST the record names "localhost": the host says so at its start.
  EXPECT_TRUE(
      host.LogContains("[NetworkManager] - BattleApiInitRoutine: the record names the loopback host "
                       "localhost"));
  host.Send("terminate");
  // The host echoes the command on its output, which shows that it was read and that the exit that
  // follows is its answer.
  ASSERT_TRUE(host.WaitForOutLine("supervisor:terminate")) << host.Log();
  EXPECT_EQ(host.WaitForExit(), 0) << host.Log();
  EXPECT_EQ(host.OutLines.front(), "supervisor:state:active");
  ExpectOnlySupervisorLines(host);
  // Checked after the exit: while the host still runs, the port may rightly be bound.
  EXPECT_FALSE(UdpPortTaken(port)) << "the battle port is released";
  // Many servers run on one machine: none writes a preferences file they would share.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(_data))
    EXPECT_NE(entry.path().filename(), "preferences.json") << entry.path();
}

// "terminate" (or SIGTERM) before the host has registered ends it before it serves: it never announces
// "state:active" and never stores a record, so the match maker is never told of a server about to go.
TEST_F(ServerRoleTest, AnEarlyTerminateOrSigtermNeverAnnouncesTheHost) {
  // The test opens the same redis as the host, so the absence of a record is read from the store
  // itself and not inferred from the log.
  auto& redis = Korvane::Common::Core::Testing::SharedRedis();
  Korvane::Common::Core::GameStorageSettings::StorageSetting setting;
  setting.Type = Korvane::Common::Core::EStorageType::DB;
  setting.SetLocation(redis.Location());
  Korvane::Common::Core::BattleStorageRedis records(setting, std::nullopt);
  // The record key is host, port and a fixed last part, such as "localhost:40123:default". The
  // host part is "localhost" because Env sets no BATTLE_HOST.
  const std::string key = "localhost:" + std::to_string(port) + ":default";
  for (const bool signal : {false, true}) {
    SCOPED_TRACE(signal ? "SIGTERM" : "terminate");
    // Both rounds use the same port and so the same key; a record left by the first would be taken
    // for one of the second.
    ASSERT_TRUE(redis.FlushAll());
    ProgramProcess host;
    ASSERT_TRUE(
        host.Start({"server", "--bind-address", "127.0.0.1"},
                   Env({{"BATTLE_STORAGE_TYPE", "db"}, {"BATTLE_STORAGE_LOCATION", redis.Location()}})));
    // SIGTERM kills a process that has not yet installed a handler, and the exit would then not be
    // 0, so the signal waits for a log line written after the set-up. A command needs no such
    // wait: it stays in the input until the host reads it.
    if (signal) {
      ASSERT_TRUE(host.WaitForLog("[Environment] - InitActualEnvs", StartTimeout)) << host.Log();
      host.Signal(SIGTERM);
    } else {
      host.Send("terminate");
    }
    EXPECT_EQ(host.WaitForExit(StartTimeout), 0) << host.Log();
    // The whole output is compared, so a "supervisor:state:active" in either round fails the test.
    // The command leaves its echo, the signal leaves nothing.
    EXPECT_EQ(host.OutLines,
              signal ? std::vector<std::string>{} : std::vector<std::string>{"supervisor:terminate"})
        << host.Log();
    std::shared_ptr<Korvane::Common::Core::BattleServerStat> record;
    EXPECT_FALSE(records.GetOneBattleServer(key, record)) << "no record stored, not even a stopped one";
    EXPECT_FALSE(host.LogContains("Register Battle Server To Port"));
  }
}

TEST_F(ServerRoleTest, AfterTheEndOfItsInputTheHostServesOnUntilSigterm) {
  ProgramProcess host;
  StartHost(host, Env());
  // The end of the input must stop only the command reader; it is not a request to quit. From here
  // on the signal is the way left to end the host.
  host.CloseInput();
  ASSERT_TRUE(host.WaitForLog("End of input, the command reader stops")) << host.Log();
  // Still serving: the next 5 s refresh reports to the supervisor, and the port stays bound.
  ASSERT_TRUE(host.WaitForOutLine("supervisor:users:0:sessions:0")) << host.Log();
  EXPECT_TRUE(UdpPortTaken(port));
  host.Signal(SIGTERM);
  EXPECT_EQ(host.WaitForExit(), 0) << host.Log();
  EXPECT_TRUE(host.LogContains("[NetworkManager] - WatchQuitRequests: quit requested"));
  ExpectOnlySupervisorLines(host);
}

TEST_F(ServerRoleTest, ASigtermDuringTheStartUpStillEndsTheHostWithExitZero) {
  ProgramProcess host;
  ASSERT_TRUE(host.Start({"server", "--bind-address", "127.0.0.1"}, Env()));
  // The environment is read right after the process set-up, long before the battle server runs.
  ASSERT_TRUE(host.WaitForLog("[Environment] - InitActualEnvs", StartTimeout)) << host.Log();
  host.Signal(SIGTERM);
  // The longer start limit applies, since the signal arrives while the start-up is still under
  // way.
  EXPECT_EQ(host.WaitForExit(StartTimeout), 0) << host.Log();
  EXPECT_TRUE(host.LogContains("[NetworkManager] - WatchQuitRequests: quit requested"));
}

TEST_F(ServerRoleTest, OnRedisTheHostRegistersItselfAndLeavesAStoppedRecordAtSigterm) {
  auto& redis = Korvane::Common::Core::Testing::SharedRedis();
  ASSERT_TRUE(redis.FlushAll());
  ProgramProcess host;
  StartHost(host, Env({{"BATTLE_STORAGE_TYPE", "db"}, {"BATTLE_STORAGE_LOCATION", redis.Location()}}));
  EXPECT_TRUE(host.LogContains("[GameStorageSettings] - SetStorageTypes: Battle: DB"));
  // StartHost does not wait for the registration, so without this line the record could be read
  // before it is stored.
  ASSERT_TRUE(host.WaitForLog("Registration Success: Port " + std::to_string(port))) << host.Log();

  Korvane::Common::Core::GameStorageSettings::StorageSetting setting;
  setting.Type = Korvane::Common::Core::EStorageType::DB;
  setting.SetLocation(redis.Location());
  Korvane::Common::Core::BattleStorageRedis storage(setting, std::nullopt);
  const std::string key = "localhost:" + std::to_string(port) + ":default";
  std::shared_ptr<Korvane::Common::Core::BattleServerStat> record;
  // The key is looked up first and the pointer tested second, so the lines below can dereference
  // record.
  ASSERT_TRUE(storage.GetOneBattleServer(key, record) && record != nullptr) << key;
  EXPECT_EQ(record->Status, "active");
  EXPECT_EQ(record->Port, port);

  host.Signal(SIGTERM);
  // The exit must come before the second read: only then has the host surely finished writing its
  // stopped record.
  EXPECT_EQ(host.WaitForExit(), 0) << host.Log();
  ASSERT_TRUE(storage.GetOneBattleServer(key, record) && record != nullptr);
  EXPECT_EQ(record->Status, "stopped");
  EXPECT_EQ(record->PlayingSessions, 0);
  // The stopped record's answer is collected before the client closes: no failure is reported for it.
  EXPECT_FALSE(host.LogContains("Redis HSET failed")) << host.Log();
  EXPECT_FALSE(host.LogContains("the stopped record was not stored")) << host.Log();
}

TEST_F(ServerRoleTest, AHostThatCannotServeExitsOne) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    const char* logLine;
  };
  // Each case pairs an environment with the log line that proves the start failed for that reason
  // and not for another. The map name in the first line is the BATTLE_MAP value with "_Night"
  // appended: Map_Nowhere is reported as Map_Nowhere_Night.
  const Case cases[] = {
      {"unknown map",
       {{"BATTLE_MAP", "Map_Nowhere"}},
       "[GameLoader] - BootBattle Map is not correct can not find map Map_Nowhere_Night on server"},
      // Port 1 on loopback: nothing listens, the request is refused at once.
      {"scaling service away",
       {{"SCALER", "https://127.0.0.1:1"}, {"HOSTNAME", "node-7"}},
       "[GameLoader] - BootBattle: Network Error -> "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramProcess host;
    ASSERT_TRUE(host.Start({"server", "--bind-address", "127.0.0.1"}, Env(c.env)));
    EXPECT_EQ(host.WaitForExit(StartTimeout), 1) << host.Log();
    EXPECT_TRUE(host.LogContains(c.logLine)) << host.Log();
    EXPECT_FALSE(host.LogContains("[GameWorld] - World Ready"));
  }
}

TEST_F(ServerRoleTest, TheHostStartsItsMetricsAgent) {
  ProgramProcess host;
  // The INSTANCE_NAME given here has to come back as the instance id at the end of the agent's log
  // line.
  StartHost(host, Env({{"INSTANCE_NAME", "host-1"}}));
  EXPECT_TRUE(
      host.LogContains("Started Tracegrid, environment: release, server type client, instance id host-1"))
      << host.Log();
  host.Send("terminate");
  EXPECT_EQ(host.WaitForExit(), 0) << host.Log();
}

TEST_F(ServerRoleTest, AnExitSentAtOnceRetiresTheHostUnannounced) {
  ProgramProcess host;
  ASSERT_TRUE(host.Start({"server", "--bind-address", "127.0.0.1"}, Env()));
  host.Send("exit");
  EXPECT_EQ(host.WaitForExit(StartTimeout), 0) << host.Log();
  // Order and number of lines both count: the echo of the command, the state "out", then a report
  // with no users and no sessions. "state:active" must not appear, since the command was waiting
  // before the host could announce itself.
  EXPECT_EQ(host.OutLines, (std::vector<std::string>{"supervisor:exit", "supervisor:state:out",
                                                     "supervisor:users:0:sessions:0"}))
      << host.Log();
  EXPECT_TRUE(host.LogContains("[NetworkManager] - Update: Quit After All Sessions Ended")) << host.Log();
}

TEST_F(ServerRoleTest, ASecondHostOnATakenPortExitsOneAndLeavesTheLiveHostsRecord) {
  auto& redis = Korvane::Common::Core::Testing::SharedRedis();
  ASSERT_TRUE(redis.FlushAll());
  const std::map<std::string, std::string> storage = {{"BATTLE_STORAGE_TYPE", "db"},
                                                      {"BATTLE_STORAGE_LOCATION", redis.Location()}};
  ProgramProcess live;
  StartHost(live, Env(storage));
  // The live host must have its record in place before the second one starts, or there would be
  // nothing for the second to damage.
  ASSERT_TRUE(live.WaitForLog("Registration Success: Port " + std::to_string(port))) << live.Log();

  Korvane::Common::Core::GameStorageSettings::StorageSetting setting;
  setting.Type = Korvane::Common::Core::EStorageType::DB;
  setting.SetLocation(redis.Location());
  Korvane::Common::Core::BattleStorageRedis records(setting, std::nullopt);
  const std::string key = "localhost:" + std::to_string(port) + ":default";

  ProgramProcess second;
  // Env gives both hosts the same port, and therefore the same record key. A second host that
  // registered, or stored a stopped record on its way out, would overwrite the live one's entry.
  ASSERT_TRUE(second.Start({"server", "--bind-address", "127.0.0.1"}, Env(storage)));
  EXPECT_EQ(second.WaitForExit(StartTimeout), 1) << second.Log();
  EXPECT_TRUE(second.LogContains("the battle transport did not start on port " + std::to_string(port)))
      << second.Log();
  EXPECT_TRUE(second.OutLines.empty()) << "no state announced";
  std::shared_ptr<Korvane::Common::Core::BattleServerStat> record;
  ASSERT_TRUE(records.GetOneBattleServer(key, record) && record != nullptr);
  EXPECT_EQ(record->Status, "active") << "the live host's record is untouched";
  EXPECT_TRUE(UdpPortTaken(port));
  // The first host must still obey a command and end with 0, so the failed neighbour has not
  // disturbed it.
  live.Send("terminate");
  EXPECT_EQ(live.WaitForExit(), 0) << live.Log();
}

TEST_F(ServerRoleTest, AnUnknownOptionIsRefusedWithTheUsage) {
  ProgramProcess host;
  ASSERT_TRUE(host.Start({"server", "--frobnicate"}, Env()));
  // Exit code 2 tells a refused command line apart from a failed start, which gives 1.
  EXPECT_EQ(host.WaitForExit(), 2);
  EXPECT_TRUE(host.LogContains("korvane: unknown option '--frobnicate' for the server role"));
}

}  // namespace
