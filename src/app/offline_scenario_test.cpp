// The content's two test-lab scenarios played to their ends by the built program in the offline role, with
// a local copy of the design data whose matches last a minute (long enough for the script's taps, shorter
// than its waits). Scenario 0 on an empty data folder: the login dialog answered by the script's clicks,
// the onboarding battle with its onboarding scene beside it, its results tapped through to the lobby, the
// second match from the lobby's play button and its results. Scenario 1 on that folder: a returning
// player's lobby, a match, its results and the lobby again. Both exit 0, every line passed. Analytics go
// to a closed loopback port; every wait is bounded.
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/program_process_test.h"

namespace {

using Korvane::App::Testing::ProgramProcess;
using Korvane::App::Testing::StartTimeout;
using Korvane::App::Testing::WriteShortMatchDesignData;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int MatchSeconds = 60;      // every match of the local design data lasts this long
constexpr auto BattleTimeout = 120s;  // the login and the battle's load, on a loaded sanitizer build
// The whole first-session script: its pauses alone add up to about five minutes.
constexpr auto ScriptTimeout = 600s;  // the first-session script: its pauses alone take about five minutes
constexpr auto ReturnTimeout = 480s;  // the returning player's: a regular match's five minutes of pauses

// The runner's lines in the order they came: every click and drag found its target and handler, no line
// failed, and each "battle loaded" is followed by the next "lobby loaded" before another battle.
void ExpectEveryLinePassed(const ProgramProcess& program) {
  std::string order;
  for (const std::string& line : program.ErrLines) {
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

bool SummaryContains(const ProgramProcess& program, const std::string& text) {
  for (const std::string& line : program.OutLines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

TEST(OfflineScenarioTest, TheFirstSessionPlaysBothOnboardingMatchesAndTheReturningPlayerAnother) {
  const fs::path data = fs::path(KORVANE_TEST_TMP) / ("offline_scenario_" + std::to_string(::getpid()));
  fs::remove_all(data);
  // The client prefers a newer design-data copy in its data folder, as it would a downloaded one.
  WriteShortMatchDesignData(data / "_GDInfo.json", MatchSeconds);
  ProgramProcess client;
  ASSERT_TRUE(client.Start(
      {"offline", "--data-dir", data.string(), "--analytics-host", "https://127.0.0.1:9", "--scenario", "0"},
      {}));
  for (const char* button : {"ContinueAsGuest", "RightButton", "LeftButton"}) {
    const std::string clicked =
        std::string("ProcessClick (") + button + "): click to " + button + ", result True";
    ASSERT_TRUE(client.WaitForLog(clicked, StartTimeout)) << client.Log();
  }
  ASSERT_TRUE(client.WaitForLog("[TestScenarioRunner]: battle loaded", BattleTimeout)) << client.Log();
  EXPECT_TRUE(client.WaitForLog("[OnboardingScenes] - Load: Onboarding.Battle")) << client.Log();
  // The match ends by its time; the in-process profile server applies the results and syncs the profile.
  ASSERT_TRUE(client.WaitForLog("[BattleClientDistributor] - TakeResults: Battle Results Delivered", 180s))
      << client.Log();
  ASSERT_TRUE(client.WaitForLog("[TestScenarioRunner]: lobby loaded", 180s)) << client.Log();
  EXPECT_TRUE(client.WaitForLog("[OnboardingScenes] - Load: Onboarding.MainMenu")) << client.Log();
  ASSERT_TRUE(client.WaitForLog("[TestScenarioRunner]: match loaded", BattleTimeout)) << client.Log();
  const std::optional<int> code = client.WaitForExit(ScriptTimeout);
  ASSERT_TRUE(code.has_value()) << client.Log();
  EXPECT_EQ(*code, 0) << client.Log();
  ExpectEveryLinePassed(client);
  EXPECT_TRUE(client.LogContains("[TriggerBase]-[Fire] Trigger StartMatchTrigger"))
      << "onboarding hints fired";
  EXPECT_TRUE(client.LogContains("[TestScenarioRunner]: first session finished")) << client.Log();
  EXPECT_TRUE(SummaryContains(client, "matches played 2")) << client.Log();
  EXPECT_TRUE(SummaryContains(client, "(you)")) << "the summary marks the player's own slot";
  EXPECT_TRUE(fs::exists(data / "cache.cfg")) << "the profile cache file is saved";

  // The returning player's run on that folder: the saved profile, no dialog and no onboarding, a match.
  ProgramProcess again;
  ASSERT_TRUE(again.Start(
      {"offline", "--data-dir", data.string(), "--analytics-host", "https://127.0.0.1:9", "--scenario", "1"},
      {}));
  const std::optional<int> returned = again.WaitForExit(ReturnTimeout);
  ASSERT_TRUE(returned.has_value()) << again.Log();
  EXPECT_EQ(*returned, 0) << again.Log();
  ExpectEveryLinePassed(again);
  EXPECT_TRUE(again.LogContains("[TestScenarioRunner]: returning player finished")) << again.Log();
  EXPECT_FALSE(again.LogContains("ContinueAsGuest")) << "no login dialog";
  EXPECT_FALSE(again.LogContains("BootClient: Load On-boarding"));
  EXPECT_FALSE(again.LogContains("[OnboardingScenes] - Load")) << "no onboarding scene";
  EXPECT_FALSE(again.LogContains("[TriggerBase]-[Fire]")) << "no onboarding hint";
  EXPECT_TRUE(SummaryContains(again, "matches played 3")) << again.Log();
  fs::remove_all(data);
}

}  // namespace
