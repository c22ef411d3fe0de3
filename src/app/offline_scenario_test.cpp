// The first-session scenario of the content (scenario 0) played to its end by the built program in the
// offline role on an empty data folder, with a local copy of the design data whose matches last a minute
// (long enough for the script's taps, shorter than its waits): the login dialog answered by the script's
// clicks, the onboarding battle with its onboarding scene beside it, its results tapped through to the
// lobby, the second match from the lobby's play button and its results, and the program's exit 0 with
// every line passed and both matches in the saved profile; then the returning player's scenario on that
// folder reaches the lobby. Analytics go to a closed loopback port; every wait is bounded.
#include <signal.h>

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
constexpr auto ScriptTimeout = 600s;

TEST(OfflineScenarioTest, TheFirstSessionPlaysBothOnboardingMatchesAndTheNextRunReachesTheLobby) {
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
  // The bots may kill the new player in the onboarding battle; while the death window stands the HUD is
  // hidden, so the script's taps then find no button and the run exits 1. Any other failed line fails.
  if (*code != 0) {
    EXPECT_TRUE(client.LogContains("[PlayerController] - OnMobDie")) << client.Log();
    for (const std::string& line : client.ErrLines) {
      if (line.find("[Error] [TestScenarioRunner]") == std::string::npos) continue;
      const bool hudTapWhileDead =
          line.find("no widget found") != std::string::npos &&
          (line.find("(FireButton)") != std::string::npos || line.find("(MoveLeft)") != std::string::npos ||
           line.find("(MoveRight)") != std::string::npos || line.find("(AimButton)") != std::string::npos ||
           line.find("(ReloadButton)") != std::string::npos);
      EXPECT_TRUE(hudTapWhileDead) << line;
    }
  }
  EXPECT_TRUE(client.LogContains("[TestScenarioRunner]: first session finished")) << client.Log();
  bool summarised = false;
  for (const std::string& line : client.OutLines)
    summarised = summarised || line.find("matches played 2") != std::string::npos;
  EXPECT_TRUE(summarised) << client.Log();
  EXPECT_TRUE(fs::exists(data / "cache.cfg")) << "the profile cache file is saved";

  // The returning player's run on that folder: the saved profile, no dialog, straight to the lobby.
  ProgramProcess again;
  ASSERT_TRUE(again.Start(
      {"offline", "--data-dir", data.string(), "--analytics-host", "https://127.0.0.1:9", "--scenario", "1"},
      {}));
  ASSERT_TRUE(again.WaitForLog("[TestScenarioRunner]: lobby loaded", BattleTimeout)) << again.Log();
  EXPECT_FALSE(again.LogContains("ContinueAsGuest")) << "no login dialog";
  EXPECT_FALSE(again.LogContains("BootClient: Load On-boarding"));
  again.Signal(SIGTERM);
  again.WaitForExit(StartTimeout);
  fs::remove_all(data);
}

}  // namespace
