// The content's two test-lab scenarios played to their ends by the built program in the offline role, as
// the README's run command plays them: the shipped design data, on the stepped clock, with the console a
// user sees (the log in the data folder's korvane.log, read back here once the run has ended). Scenario 0
// on an empty data folder: the login dialog answered by the script's clicks, the onboarding battle with its
// onboarding scene beside it, its results tapped through to the lobby, the second match from the lobby's
// play button and its results. Scenario 1 on that folder: a returning player's lobby, a match, its results
// and the lobby again. Both exit 0, every line passed, standard error stays empty and standard output holds
// the run's steps and its summary. Analytics go to a closed loopback port; every wait is bounded.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/program_process_test.h"

namespace {

using Korvane::App::Testing::FileLines;
using Korvane::App::Testing::JoinedLines;
using Korvane::App::Testing::ProgramProcess;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Wall-clock bounds on a loaded sanitizer build. The stepped clock plays the first session (about six
// minutes of game time) in under a minute there, the returning player's in less; the bounds leave room
// for a machine busy with other tests.
constexpr auto ScriptTimeout = 160s;
constexpr auto ReturnTimeout = 120s;
// Fixed seeds: the same draws (spawns, bots, loot) in every run, so a failure seen once plays again. The
// returning player's seed draws a team match, whose frames are lighter than a deathmatch's (there the dead
// bots search for a free spawn point every frame).
constexpr const char* FirstSeed = "7";
constexpr const char* ReturnSeed = "3";

std::size_t Count(const std::vector<std::string>& lines, const std::string& text) {
  std::size_t n = 0;
  for (const std::string& line : lines) n += line.find(text) != std::string::npos;
  return n;
}

// The runner's lines in the order they came: every click and drag found its target and handler, no line
// failed, and each "battle loaded" is followed by the next "lobby loaded" before another battle.
void ExpectEveryLinePassed(const std::vector<std::string>& log) {
  std::string order;
  for (const std::string& line : log) {
    if (line.find("[Error] [TestScenarioRunner]") != std::string::npos) ADD_FAILURE() << line;
    if (line.find("[TestScenarioRunner] - Process") != std::string::npos &&
        (line.find("result False") != std::string::npos || line.find("handler False") != std::string::npos))
      ADD_FAILURE() << line;
    if (line.find("[TestScenarioRunner]: battle loaded") != std::string::npos) order += 'b';
    if (line.find("[TestScenarioRunner]: lobby loaded") != std::string::npos) order += 'l';
  }
  EXPECT_EQ(order.find("bb"), std::string::npos) << order;
  EXPECT_EQ(order.find("ll"), std::string::npos) << order;
}

// The quiet console: nothing on standard error, and on standard output the run's start, a line per battle
// start and end and per lobby reached, and the summary.
void ExpectTheRunsSteps(const ProgramProcess& program, std::size_t battles, std::size_t lobbies) {
  EXPECT_TRUE(program.ErrLines.empty()) << JoinedLines(program.ErrLines);
  const auto& out = program.OutLines;
  EXPECT_EQ(Count(out, "on the stepped clock; the log is in"), 1u) << JoinedLines(out);
  EXPECT_EQ(Count(out, "] battle started: "), battles) << JoinedLines(out);
  EXPECT_EQ(Count(out, "] battle ended: place "), battles) << JoinedLines(out);
  EXPECT_EQ(Count(out, "] lobby reached"), lobbies) << JoinedLines(out);
  EXPECT_EQ(Count(out, "(match score with bonuses)"), 1u) << "the summary names its two scores";
  EXPECT_EQ(Count(out, "(you)"), 1u) << "the summary marks the player's own slot";
  EXPECT_LT(out.size(), 40u) << "a few lines, not the log:\n" << JoinedLines(out);
}

TEST(OfflineScenarioTest, TheFirstSessionPlaysBothOnboardingMatchesAndTheReturningPlayerAnother) {
  const fs::path data = fs::path(KORVANE_TEST_TMP) / ("offline_scenario_" + std::to_string(::getpid()));
  fs::remove_all(data);
  ProgramProcess client;
  client.Verbose = false;
  ASSERT_TRUE(client.Start({"offline", "--data-dir", data.string(), "--analytics-host", "https://127.0.0.1:9",
                            "--scenario", "0", "--seed", FirstSeed},
                           {}));
  const std::optional<int> code = client.WaitForExit(ScriptTimeout);
  const std::vector<std::string> log = FileLines(data / "korvane.log");
  ASSERT_TRUE(code.has_value()) << JoinedLines(client.OutLines) << JoinedLines(log);
  EXPECT_EQ(*code, 0) << JoinedLines(client.ErrLines) << JoinedLines(log);
  ExpectEveryLinePassed(log);
  for (const char* button : {"ContinueAsGuest", "RightButton", "LeftButton"}) {
    EXPECT_EQ(Count(log, std::string("ProcessClick (") + button + "): click to " + button + ", result True"),
              1u)
        << "the login dialog answered: " << button;
  }
  EXPECT_GE(Count(log, "[OnboardingScenes] - Load: Onboarding.Battle"), 1u);
  EXPECT_GE(Count(log, "[OnboardingScenes] - Load: Onboarding.MainMenu"), 1u);
  EXPECT_EQ(Count(log, "[BattleClientDistributor] - TakeResults: Battle Results Delivered"), 2u);
  EXPECT_GE(Count(log, "[TriggerBase]-[Fire] Trigger StartMatchTrigger"), 1u) << "onboarding hints fired";
  EXPECT_EQ(Count(log, "[TestScenarioRunner]: first session finished"), 1u);
  ExpectTheRunsSteps(client, 2, 2);
  EXPECT_EQ(Count(client.OutLines, "matches played 2"), 1u) << JoinedLines(client.OutLines);
  EXPECT_TRUE(fs::exists(data / "cache.cfg")) << "the profile cache file is saved";

  // The returning player's run on that folder: the saved profile, no dialog and no onboarding, a match.
  ProgramProcess again;
  again.Verbose = false;
  ASSERT_TRUE(again.Start({"offline", "--data-dir", data.string(), "--analytics-host", "https://127.0.0.1:9",
                           "--scenario", "1", "--seed", ReturnSeed},
                          {}));
  const std::optional<int> returned = again.WaitForExit(ReturnTimeout);
  const std::vector<std::string> second = FileLines(data / "korvane.log");
  ASSERT_TRUE(returned.has_value()) << JoinedLines(again.OutLines) << JoinedLines(second);
  EXPECT_EQ(*returned, 0) << JoinedLines(again.ErrLines) << JoinedLines(second);
  ExpectEveryLinePassed(second);
  EXPECT_EQ(Count(second, "[TestScenarioRunner]: returning player finished"), 1u);
  EXPECT_EQ(Count(second, "ContinueAsGuest"), 0u) << "no login dialog";
  EXPECT_EQ(Count(second, "BootClient: Load On-boarding"), 0u);
  EXPECT_EQ(Count(second, "[OnboardingScenes] - Load"), 0u) << "no onboarding scene";
  EXPECT_EQ(Count(second, "[TriggerBase]-[Fire]"), 0u) << "no onboarding hint";
  ExpectTheRunsSteps(again, 1, 2);
  EXPECT_EQ(Count(again.OutLines, "matches played 3"), 1u) << JoinedLines(again.OutLines);
  EXPECT_EQ(FileLines(data / "korvane.log.1"), log) << "the first run's log is kept beside the second's";
  fs::remove_all(data);
}

}  // namespace
