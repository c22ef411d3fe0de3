// The built korvane program in the server role, run as a real process on 127.0.0.1 and a free port: its
// start-up log and supervisor lines, the battle port it binds, the end on "terminate" and on SIGTERM
// (exit 0), serving on after the end of its input, the battle storage in memory and in a real
// redis-server, and the failed starts that exit 1. Every wait is on the process's output or exit, bounded.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boot/startup/free_port_test.h"
#include "core/battle_server_environment.h"
#include "core/battle_storage.h"
#include "core/battle_storage_redis.h"
#include "core/redis_fixture_test.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Korvane::Boot::Testing::FreeUdpPort;
using Korvane::Boot::Testing::UdpPortTaken;
using Korvane::Common::Core::Environment;

// Generous: the sanitizer build starts slowly on a loaded machine. The waits end as soon as the line comes.
constexpr auto StartTimeout = 90s;
constexpr auto LineTimeout = 60s;

// One korvane process with its three standard streams on pipes.
class ProgramProcess {
 public:
  ~ProgramProcess() {
    if (_pid > 0) {
      ::kill(_pid, SIGKILL);
      ::waitpid(_pid, nullptr, 0);
    }
    for (int fd : {_in, _out, _err})
      if (fd >= 0) ::close(fd);
  }

  // The variables of this process minus every one the program reads, plus `env`.
  bool Start(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      const std::string name = text.substr(0, text.find('='));
      bool known = false;
      for (std::string_view key : Environment::KnownKeys) known = known || name == key;
      if (!known) environment.push_back(text);
    }
    for (const auto& [name, value] : env) environment.push_back(name + "=" + value);
    std::vector<std::string> argv = {KORVANE_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());

    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return false;
    const pid_t parent = ::getpid();
    _pid = ::fork();
    if (_pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives a test that aborts
      if (::getppid() != parent) ::_exit(127);
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
      std::vector<char*> cargv, cenv;
      for (auto& a : argv) cargv.push_back(a.data());
      cargv.push_back(nullptr);
      for (auto& e : environment) cenv.push_back(e.data());
      cenv.push_back(nullptr);
      ::execve(cargv[0], cargv.data(), cenv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    _in = in[1];
    _out = out[0];
    _err = err[0];
    return _pid > 0;
  }

  void Send(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(::write(_in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void CloseInput() {
    ::close(_in);
    _in = -1;
  }
  void Signal(int signal) const { ::kill(_pid, signal); }

  // Reads output until a standard-output line equals `line` (or the time-out or the end of the process).
  bool WaitForOutLine(const std::string& line, Clock::duration timeout = LineTimeout) {
    return ReadUntil([&] { return Count(OutLines, line, true) > 0; }, timeout);
  }
  // ... until a log line (standard error) contains `text`.
  bool WaitForLog(const std::string& text, Clock::duration timeout = LineTimeout) {
    return ReadUntil([&] { return Count(ErrLines, text, false) > 0; }, timeout);
  }
  // The exit code once the process has ended (its streams read to the end), or none after the time-out.
  std::optional<int> WaitForExit(Clock::duration timeout = LineTimeout) {
    ReadUntil([] { return false; }, timeout);
    // Both streams at their end: the process is exiting, so a blocking wait is short. Still open: not yet.
    if (_pid <= 0 || _out >= 0 || _err >= 0) return std::nullopt;
    int status = 0;
    if (::waitpid(_pid, &status, 0) != _pid) return std::nullopt;
    _pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  bool LogContains(const std::string& text) const { return Count(ErrLines, text, false) > 0; }
  std::string Log() const {
    std::string all;
    for (const auto& line : ErrLines) all += line + "\n";
    return all;
  }

  std::vector<std::string> OutLines;
  std::vector<std::string> ErrLines;

 private:
  static std::size_t Count(const std::vector<std::string>& lines, const std::string& text, bool exact) {
    std::size_t n = 0;
    for (const auto& line : lines) n += exact ? line == text : line.find(text) != std::string::npos;
    return n;
  }

  // Polls both output pipes until done() holds, both reach their end, or the deadline passes.
  bool ReadUntil(const std::function<bool()>& done, Clock::duration timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
      pollfd fds[2] = {{_out, POLLIN, 0}, {_err, POLLIN, 0}};
      if (_out < 0 && _err < 0) return done();
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return done();
      if (::poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
      Drain(fds[0], _out, _outPartial, OutLines);
      Drain(fds[1], _err, _errPartial, ErrLines);
    }
    return true;
  }
  static void Drain(const pollfd& polled, int& fd, std::string& partial, std::vector<std::string>& lines) {
    if (fd < 0 || (polled.revents & (POLLIN | POLLHUP | POLLERR)) == 0) return;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n <= 0) {
      if (!partial.empty()) lines.push_back(partial);
      partial.clear();
      ::close(fd);
      fd = -1;
      return;
    }
    partial.append(buffer, static_cast<std::size_t>(n));
    for (auto end = partial.find('\n'); end != std::string::npos; end = partial.find('\n')) {
      lines.push_back(partial.substr(0, end));
      partial.erase(0, end + 1);
    }
  }

  pid_t _pid = -1;
  int _in = -1, _out = -1, _err = -1;
  std::string _outPartial, _errPartial;
};

class ServerRoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _data = std::filesystem::path(KORVANE_TEST_TMP) / ("server_role_" + std::to_string(::getpid()));
    std::filesystem::remove_all(_data);
    std::filesystem::create_directories(_data);
    port = FreeUdpPort();
    ASSERT_NE(port, 0);
  }
  void TearDown() override { std::filesystem::remove_all(_data); }

  std::map<std::string, std::string> Env(std::map<std::string, std::string> extra = {}) const {
    extra.emplace("XDG_DATA_HOME", _data.string());
    extra.emplace("BATTLE_PORTS", "[" + std::to_string(port) + "]");
    return extra;
  }
  // Starts the host and waits until its world is ready and it has told the supervisor its state.
  void StartHost(ProgramProcess& host, const std::map<std::string, std::string>& env) {
    ASSERT_TRUE(host.Start({"server", "--bind-address", "127.0.0.1"}, env));
    ASSERT_TRUE(host.WaitForOutLine("supervisor:state:active", StartTimeout)) << host.Log();
    ASSERT_TRUE(host.WaitForLog("[GameWorld] - World Ready")) << host.Log();
    EXPECT_TRUE(host.LogContains("[GameLoader] - Start as Host on map: Map_Cuba"));
    EXPECT_TRUE(host.LogContains("[GameLoader] - StartFromCustomMap. info.BattlePort from Env " +
                                 std::to_string(port)));
    EXPECT_TRUE(host.LogContains("[UdpProtocol] - StartHost: listening on port " + std::to_string(port)));
    EXPECT_TRUE(UdpPortTaken(port)) << "the battle port is bound";
  }
  static void ExpectOnlySupervisorLines(const ProgramProcess& host) {
    for (const auto& line : host.OutLines) EXPECT_EQ(line.rfind("supervisor:", 0), 0u) << line;
  }

  std::filesystem::path _data;
  std::uint16_t port = 0;
};

TEST_F(ServerRoleTest, OnRamStorageTheSupervisorsTerminateEndsTheHostWithExitZero) {
  ProgramProcess host;
  StartHost(host, Env());
  EXPECT_TRUE(host.LogContains("[GameStorageSettings] - SetStorageTypes: Battle: Ram"));
  host.Send("terminate");
  ASSERT_TRUE(host.WaitForOutLine("supervisor:terminate")) << host.Log();
  EXPECT_EQ(host.WaitForExit(), 0) << host.Log();
  EXPECT_EQ(host.OutLines.front(), "supervisor:state:active");
  ExpectOnlySupervisorLines(host);
  EXPECT_FALSE(UdpPortTaken(port)) << "the battle port is released";
}

TEST_F(ServerRoleTest, AfterTheEndOfItsInputTheHostServesOnUntilSigterm) {
  ProgramProcess host;
  StartHost(host, Env());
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
  EXPECT_EQ(host.WaitForExit(StartTimeout), 0) << host.Log();
  EXPECT_TRUE(host.LogContains("[NetworkManager] - WatchQuitRequests: quit requested"));
}

TEST_F(ServerRoleTest, OnRedisTheHostRegistersItselfAndLeavesAStoppedRecordAtSigterm) {
  auto& redis = Korvane::Common::Core::Testing::SharedRedis();
  ASSERT_TRUE(redis.FlushAll());
  ProgramProcess host;
  StartHost(host, Env({{"BATTLE_STORAGE_TYPE", "db"}, {"BATTLE_STORAGE_LOCATION", redis.Location()}}));
  EXPECT_TRUE(host.LogContains("[GameStorageSettings] - SetStorageTypes: Battle: DB"));
  ASSERT_TRUE(host.WaitForLog("Registration Success: Port " + std::to_string(port))) << host.Log();

  Korvane::Common::Core::GameStorageSettings::StorageSetting setting;
  setting.Type = Korvane::Common::Core::EStorageType::DB;
  setting.SetLocation(redis.Location());
  Korvane::Common::Core::BattleStorageRedis storage(setting, std::nullopt);
  const std::string key = "localhost:" + std::to_string(port) + ":default";
  std::shared_ptr<Korvane::Common::Core::BattleServerStat> record;
  ASSERT_TRUE(storage.GetOneBattleServer(key, record) && record != nullptr) << key;
  EXPECT_EQ(record->Status, "active");
  EXPECT_EQ(record->Port, port);

  host.Signal(SIGTERM);
  EXPECT_EQ(host.WaitForExit(), 0) << host.Log();
  ASSERT_TRUE(storage.GetOneBattleServer(key, record) && record != nullptr);
  EXPECT_EQ(record->Status, "stopped");
  EXPECT_EQ(record->PlayingSessions, 0);
}

TEST_F(ServerRoleTest, AHostThatCannotServeExitsOne) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    const char* logLine;
  };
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

TEST_F(ServerRoleTest, AnUnknownOptionIsRefusedWithTheUsage) {
  ProgramProcess host;
  ASSERT_TRUE(host.Start({"server", "--frobnicate"}, Env()));
  EXPECT_EQ(host.WaitForExit(), 2);
  EXPECT_TRUE(host.LogContains("korvane: unknown option '--frobnicate' for the server role"));
}

}  // namespace
