// A scenario run is replayed by its seed and judged by its end: the battle walk-through (test-lab scenario
// 3) played twice with one seed on two copies of one returning player's folder gives the same console,
// log and saved profile; a scenario cut short by SIGTERM exits 1 and names the line it was on; the help
// lists every scenario and the seed, and a malformed seed is refused. The built program in the offline
// role on the shipped design data; analytics go to a closed loopback port; every wait is bounded.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/program_process_test.h"
#include "app/scenario_folder_test.h"

namespace {

using Korvane::App::Testing::BattleSeed;
using Korvane::App::Testing::BattleTimeout;
using Korvane::App::Testing::FileLines;
using Korvane::App::Testing::FirstSeed;
using Korvane::App::Testing::FirstTimeout;
using Korvane::App::Testing::JoinedLines;
using Korvane::App::Testing::LineTimeout;
using Korvane::App::Testing::ProgramProcess;
using Korvane::App::Testing::ShowLatencyAndHoldOneRespawn;
using Korvane::App::Testing::StartTimeout;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::vector<std::string> Args(const fs::path& data, const char* scenario, const char* seed) {
  return {"offline", "--data-dir", data.string(), "--analytics-host", "https://127.0.0.1:9", "--scenario",
          scenario,  "--seed",     seed};
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines with the run's own folder written as "DATA", so that runs on two folders compare.
std::vector<std::string> Neutral(std::vector<std::string> lines, const fs::path& data) {
  const std::string folder = data.string();
  for (std::string& line : lines)
    for (std::size_t at = line.find(folder); at != std::string::npos; at = line.find(folder, at))
      line.replace(at, folder.size(), "DATA");
  return lines;
}

// Where two runs' lines part: the first line that differs, with its number; empty when they agree.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string left = i < a.size() ? a[i] : "(the end)", right = i < b.size() ? b[i] : "(the end)";
    if (left != right) return "line " + std::to_string(i + 1) + ":\n  " + left + "\n  " + right;
  }
  return {};
}

TEST(OfflineScenarioReplayTest, TwoBattleWalkThroughsWithOneSeedGiveTheSameConsoleLogAndProfile) {
  const fs::path base = fs::path(KORVANE_TEST_TMP) / ("offline_replay_" + std::to_string(::getpid()));
  const fs::path start = base / "start", first = base / "a", second = base / "b";
  fs::remove_all(base);
  {
    ProgramProcess making;
    making.Verbose = false;
    ASSERT_TRUE(making.Start(Args(start, "0", FirstSeed), {}));
    const std::optional<int> code = making.WaitForExit(FirstTimeout);
    ASSERT_EQ(code, std::optional<int>(0))
        << JoinedLines(making.ErrLines) << JoinedLines(FileLines(start / "korvane.log"));
  }
  ShowLatencyAndHoldOneRespawn(start);
  if (HasFatalFailure()) return;
  fs::copy(start, first, fs::copy_options::recursive);
  fs::copy(start, second, fs::copy_options::recursive);

  // Side by side: each run is paced by its own stepped clock, not by the machine.
  ProgramProcess a, b;
  a.Verbose = b.Verbose = false;
  ASSERT_TRUE(a.Start(Args(first, "3", BattleSeed), {}));
  ASSERT_TRUE(b.Start(Args(second, "3", BattleSeed), {}));
  std::optional<int> codeA, codeB;
  for (auto deadline = std::chrono::steady_clock::now() + BattleTimeout;
       (!codeA || !codeB) && std::chrono::steady_clock::now() < deadline;) {
    if (!codeA) codeA = a.WaitForExit(1s);
    if (!codeB) codeB = b.WaitForExit(1s);
  }
  const std::vector<std::string> logA = Neutral(FileLines(first / "korvane.log"), first);
  const std::vector<std::string> logB = Neutral(FileLines(second / "korvane.log"), second);
  ASSERT_EQ(codeA, std::optional<int>(0)) << JoinedLines(a.ErrLines) << JoinedLines(logA);
  ASSERT_EQ(codeB, std::optional<int>(0)) << JoinedLines(b.ErrLines) << JoinedLines(logB);

  const std::vector<std::string> consoleA = Neutral(a.OutLines, first);
  EXPECT_NE(JoinedLines(consoleA).find("scenario 3, seed " + std::string(BattleSeed) + ", from 2024-01-01 "),
            std::string::npos)
      << "the seed is printed at the start\n"
      << JoinedLines(consoleA);
  EXPECT_EQ(FirstDifference(consoleA, Neutral(b.OutLines, second)), "") << "the same console";
  EXPECT_EQ(FirstDifference(logA, logB), "") << "the same run frame for frame";
  const std::string profile = Bytes(first / "cache.cfg");
  EXPECT_FALSE(profile.empty());
  EXPECT_TRUE(profile == Bytes(second / "cache.cfg")) << "the same saved profile";
  fs::remove_all(base);
}

// SIGTERM in the middle of the script: the quit is clean, but the run did not pass.
TEST(OfflineScenarioReplayTest, AnInterruptedScenarioExitsOneAndNamesItsLine) {
  const fs::path data = fs::path(KORVANE_TEST_TMP) / ("offline_interrupted_" + std::to_string(::getpid()));
  fs::remove_all(data);
  ProgramProcess client;
  ASSERT_TRUE(client.Start({"offline", "--data-dir", data.string(), "--analytics-host", "https://127.0.0.1:9",
                            "--scenario", "1", "--real-time"},
                           {}));
  ASSERT_TRUE(client.WaitForLog("[TestScenarioRunner] - StartScenario: started scenario", StartTimeout))
      << client.Log();
  ASSERT_TRUE(client.WaitForLog("[TestScenarioRunner] - Process: processing wait...", LineTimeout))
      << client.Log();
  client.Signal(SIGTERM);
  EXPECT_EQ(client.WaitForExit(LineTimeout), std::optional<int>(1)) << client.Log();
  EXPECT_TRUE(client.LogContains("[TestScenarioRunner] - Interrupt: line ")) << client.Log();
  EXPECT_TRUE(client.LogContains("korvane offline: scenario 1 failed at line ")) << client.Log();
  EXPECT_TRUE(client.LogContains("the run was interrupted before the line ended")) << client.Log();
  fs::remove_all(data);
}

TEST(OfflineScenarioReplayTest, TheHelpListsEveryScenarioAndTheSeed) {
  ProgramProcess help;
  ASSERT_TRUE(help.Start({"--help"}, {}));
  ASSERT_EQ(help.WaitForExit(StartTimeout), std::optional<int>(0));
  const std::string text = JoinedLines(help.OutLines);
  for (const char* entry : {"  0  a new player's first session", "  1  a returning player",
                            "  2  the lobby walk-through", "  3  the battle walk-through", "--seed N"})
    EXPECT_NE(text.find(entry), std::string::npos) << entry << "\n" << text;
}

TEST(OfflineScenarioReplayTest, AMalformedSeedOrASeedWithoutAScenarioIsRefused) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"offline", "--scenario", "0", "--seed", "-1"},
        std::vector<std::string>{"offline", "--scenario", "0", "--seed", "4294967296"},
        std::vector<std::string>{"offline", "--scenario", "0", "--seed", "12x"},
        std::vector<std::string>{"offline", "--seed", "5"}}) {
    ProgramProcess client;
    client.Verbose = false;
    ASSERT_TRUE(client.Start(args, {}));
    EXPECT_EQ(client.WaitForExit(LineTimeout), std::optional<int>(2)) << args.back();
    EXPECT_FALSE(client.ErrLines.empty());
  }
}

}  // namespace
