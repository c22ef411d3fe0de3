// The built korvane program in the offline role, run as a real process on an empty data folder: its
// start-up stages in order, the guest identity of a new player (logged as type and short hash only), the
// new profile and preferences it saves, the end on SIGTERM with exit 0, and the second start that finds
// the stored identity. Analytics go to a closed loopback port. Every wait is on the process, bounded.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/program_process_test.h"

namespace {

using Korvane::App::Testing::LineTimeout;
using Korvane::App::Testing::ProgramProcess;
using Korvane::App::Testing::StartTimeout;
namespace fs = std::filesystem;

constexpr const char* FirstSceneLine = "[GameLoader] - BootClient: Load On-boarding";

class OfflineRoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _data = fs::path(KORVANE_TEST_TMP) / ("offline_role_" + std::to_string(::getpid()));
    fs::remove_all(_data);
  }
  void TearDown() override { fs::remove_all(_data); }

  std::vector<std::string> Args() const {
    return {"offline", "--data-dir", _data.string(), "--analytics-host", "https://127.0.0.1:9"};
  }
  // Starts the role and waits for its first scene; SIGTERM then ends it with exit 0.
  void RunToFirstSceneAndTerminate(ProgramProcess& client) {
    ASSERT_TRUE(client.Start(Args(), {}));
    ASSERT_TRUE(client.WaitForLog(FirstSceneLine, StartTimeout)) << client.Log();
    client.Signal(SIGTERM);
    EXPECT_EQ(client.WaitForExit(LineTimeout), std::optional<int>(0)) << client.Log();
  }
  std::string StoredAdvertisingId() const { return Stored("AdvertisingId"); }
  std::string Stored(const std::string& key) const {
    const auto document = nlohmann::json::parse(Text(_data / "preferences.json"), nullptr, false);
    // Each entry is {"t": type, "v": value}.
    if (!document.is_object() || !document.contains(key)) return {};
    const auto& entry = document[key];
    return entry.is_object() && entry.contains("v") && entry["v"].is_string() ? entry["v"].get<std::string>()
                                                                              : std::string();
  }
  static std::string Text(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Index of the last log line containing `text`, or -1.
  static int LineOfLast(const ProgramProcess& process, const std::string& text) {
    for (std::size_t i = process.ErrLines.size(); i-- > 0;)
      if (process.ErrLines[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  }
  // Index of the first log line containing `text`, or -1.
  static int LineOf(const ProgramProcess& process, const std::string& text) {
    for (std::size_t i = 0; i < process.ErrLines.size(); ++i)
      if (process.ErrLines[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  }

  fs::path _data;
};

TEST_F(OfflineRoleTest, ANewPlayerStartsAsGuestIsSavedAndSigtermEndsWithExitZero) {
  ProgramProcess client;
  RunToFirstSceneAndTerminate(client);

  int last = -1;
  for (const char* stage :
       {"Prepare", "LoadBundles", "GetInit", "Authorization", "InitNetwork", "Complete"}) {
    const int at = LineOf(client, std::string("[BootClientView] - game load state ") + stage);
    EXPECT_GT(at, last) << stage << " out of order or missing";
    last = at;
  }
  EXPECT_TRUE(client.LogContains("[GameLoader] - Authorization: auth window show dialog"));
  EXPECT_TRUE(client.LogContains("[GameLoader] - BootClient: Authorisation DONE AdvertisingId:#"));
  EXPECT_TRUE(client.LogContains("[GameLoader] - BootClient: Lobby Init: online False"));

  EXPECT_GT(fs::file_size(_data / "cache.cfg"), 0u) << "the new profile is saved";
  const std::string newPlayer =
      "korvane offline: no saved profile in '" + _data.string() + "': a new player starts";
  EXPECT_EQ(std::count(client.OutLines.begin(), client.OutLines.end(), newPlayer), 1);
  const std::string advertisingId = StoredAdvertisingId();
  ASSERT_FALSE(advertisingId.empty())
      << "the preferences are saved; found: " << Text(_data / "preferences.json");
  for (const auto& line : client.ErrLines) EXPECT_EQ(line.find(advertisingId), std::string::npos) << line;
}

TEST_F(OfflineRoleTest, ASecondStartFindsTheStoredIdentityWithoutTheDialog) {
  {
    ProgramProcess first;
    RunToFirstSceneAndTerminate(first);
  }
  ProgramProcess second;
  RunToFirstSceneAndTerminate(second);
  EXPECT_FALSE(second.LogContains("auth window show dialog")) << second.Log();
  const std::string loaded = "korvane offline: the saved profile in '" + _data.string() + "' is loaded";
  EXPECT_EQ(std::count(second.OutLines.begin(), second.OutLines.end(), loaded), 1);
  EXPECT_TRUE(second.LogContains("[GameLoader] - BootClient: Authorisation DONE AdvertisingId:#"));
}

TEST_F(OfflineRoleTest, TheInstallationsIdentityIsSavedAtOnceAndSurvivesAKill) {
  ProgramProcess first;
  ASSERT_TRUE(first.Start(Args(), {}));
  ASSERT_TRUE(first.WaitForLog(FirstSceneLine, StartTimeout)) << first.Log();
  first.Signal(SIGKILL);  // no pause, no quit: only what was saved at once is on disk
  first.WaitForExit(LineTimeout);
  const std::string device = Stored("Device/UniqueIdentifier");
  ASSERT_EQ(device.size(), 32u) << Text(_data / "preferences.json");
  EXPECT_NE(device, "0123456789abcdef0123456789abcdef");
  const std::string guest = StoredAdvertisingId();
  EXPECT_FALSE(guest.empty());
  // A temporary of a replacement the kill interrupted goes at the next start.
  std::ofstream(_data / ".cache.cfg.tmp.Zz9Yy8") << "half";

  ProgramProcess second;
  RunToFirstSceneAndTerminate(second);
  EXPECT_EQ(Stored("Device/UniqueIdentifier"), device);
  EXPECT_EQ(StoredAdvertisingId(), guest);
  EXPECT_FALSE(fs::exists(_data / ".cache.cfg.tmp.Zz9Yy8"));
  EXPECT_FALSE(second.LogContains("0123456789abcdef0123456789abcdef")) << "the machine's own identity";
  EXPECT_FALSE(second.LogContains("Android OS 13"));
}

TEST_F(OfflineRoleTest, ASecondProcessOnTheSameFolderIsRefusedWhileTheFirstRuns) {
  ProgramProcess first;
  ASSERT_TRUE(first.Start(Args(), {}));
  ASSERT_TRUE(first.WaitForLog(FirstSceneLine, StartTimeout)) << first.Log();

  ProgramProcess second;
  ASSERT_TRUE(second.Start(Args(), {}));
  EXPECT_EQ(second.WaitForExit(StartTimeout), std::optional<int>(1));
  EXPECT_TRUE(second.LogContains("is in use by another korvane process")) << second.Log();

  first.Signal(SIGTERM);
  EXPECT_EQ(first.WaitForExit(LineTimeout), std::optional<int>(0)) << first.Log();
  EXPECT_GT(fs::file_size(_data / "cache.cfg"), 0u) << "the first process's profile is intact";
}

// A folder the program cannot write to is refused with its real cause, not as one in use: here the lock
// file's place is taken by a folder (a read-only data folder fails the same open).
TEST_F(OfflineRoleTest, AFolderThatCannotBeLockedIsRefusedWithItsCause) {
  fs::create_directories(_data / "korvane.lock");
  ProgramProcess client;
  ASSERT_TRUE(client.Start(Args(), {}));
  EXPECT_EQ(client.WaitForExit(StartTimeout), std::optional<int>(1));
  EXPECT_TRUE(client.LogContains("cannot be used: cannot open")) << client.Log();
  EXPECT_FALSE(client.LogContains("in use by another korvane process")) << client.Log();
}

// A crash leaves its report in the data folder, with the last log lines; the next start says so once.
TEST_F(OfflineRoleTest, ACrashLeavesItsReportWhichTheNextStartMentions) {
  {
    ProgramProcess client;
    ASSERT_TRUE(client.Start(Args(), {}));
    ASSERT_TRUE(client.WaitForLog(FirstSceneLine, StartTimeout)) << client.Log();
    client.Signal(SIGSEGV);
    EXPECT_NE(client.WaitForExit(LineTimeout), std::optional<int>(0)) << client.Log();
  }
  const std::string report = Text(_data / "crash.txt");
  EXPECT_NE(report.find("reason: signal SIGSEGV"), std::string::npos) << report;
  EXPECT_NE(report.find("last log lines:\n["), std::string::npos) << report;

  ProgramProcess again;
  RunToFirstSceneAndTerminate(again);
  EXPECT_EQ(LineOf(again, "the previous run ended in a crash"),
            LineOfLast(again, "the previous run ended in a crash"));
  EXPECT_TRUE(again.LogContains("the previous run ended in a crash; its report is " +
                                (_data / "crash.previous.txt").string()))
      << again.Log();
  EXPECT_FALSE(fs::exists(_data / "crash.txt"));
}

// The client role whose lobby does not answer: the init-data service is a closed loopback port, so no
// lobby address ever arrives. The start-up says so once and goes on offline to its first scene.
TEST_F(OfflineRoleTest, AClientWhoseLobbyDoesNotAnswerGoesOnOfflineAndSaysSoOnce) {
  ProgramProcess client;
  ASSERT_TRUE(client.Start({"client", "--data-dir", _data.string(), "--analytics-host", "https://127.0.0.1:9",
                            "--init-host", "127.0.0.1:9"},
                           {}));
  constexpr const char* OfflineLine =
      "[GameLoader] - BootClient: the lobby servers did not answer; playing offline";
  ASSERT_TRUE(client.WaitForLog(OfflineLine, StartTimeout)) << client.Log();
  ASSERT_TRUE(client.WaitForLog(FirstSceneLine, LineTimeout)) << client.Log();
  client.Signal(SIGTERM);
  EXPECT_EQ(client.WaitForExit(LineTimeout), std::optional<int>(0)) << client.Log();

  int said = 0;
  for (const auto& line : client.ErrLines) {
    if (line.find(OfflineLine) != std::string::npos) ++said;
    EXPECT_EQ(line.find("korvane-game.com"), std::string::npos) << "only loopback is reached: " << line;
  }
  EXPECT_EQ(said, 1);
}

TEST_F(OfflineRoleTest, AMalformedScenarioAndAnUnknownOptionAreRefused) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"offline", "--scenario", "first"},
                                               std::vector<std::string>{"offline", "--port", "1"},
                                               std::vector<std::string>{"client", "--init-host", "a/b"}}) {
    ProgramProcess client;
    ASSERT_TRUE(client.Start(args, {}));
    EXPECT_EQ(client.WaitForExit(LineTimeout), std::optional<int>(2)) << args[1];
  }
}

TEST_F(OfflineRoleTest, AScenarioTheContentDoesNotHoldEndsTheRunWithExitOne) {
  std::vector<std::string> args = Args();
  args.insert(args.end(), {"--scenario", "7"});
  ProgramProcess client;
  client.Verbose = false;  // the failure is said on stderr whatever the flags
  ASSERT_TRUE(client.Start(args, {}));
  EXPECT_EQ(client.WaitForExit(StartTimeout), std::optional<int>(1));
  ASSERT_EQ(client.ErrLines.size(), 1u) << client.Log();
  // The list grows with the content; the line names the scenario asked for and the log.
  EXPECT_EQ(
      client.ErrLines[0].rfind("korvane offline: the run failed (exit 1): [Error] [TestScenarioRunner] - "
                               "Runner: scenario 7 is not in the list of ",
                               0),
      0u)
      << "the runner says why: " << client.ErrLines[0];
  EXPECT_NE(client.ErrLines[0].find(" scenarios; the log is in '"), std::string::npos) << client.ErrLines[0];
}

}  // namespace
