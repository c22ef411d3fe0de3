// The first-session scenario of the content (scenario 0) played by the built program in the offline role
// on an empty data folder, with a local copy of the design data whose matches last a few seconds: the
// login dialog answered by the script's clicks, the onboarding battle with its onboarding scene beside it,
// the match ended by its time and its results applied to the saved profile, and the run's summary at the
// SIGTERM that ends it; then the returning player's scenario on that folder reaches the lobby. Analytics go
// to a closed loopback port; every wait is bounded.
#include <signal.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/program_process_test.h"

namespace {

using Korvane::App::Testing::ProgramProcess;
using Korvane::App::Testing::StartTimeout;
using Korvane::App::Testing::WriteShortMatchDesignData;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int MatchSeconds = 10;      // every match of the local design data lasts this long
constexpr auto BattleTimeout = 120s;  // the login and the battle's load, on a loaded sanitizer build

TEST(OfflineScenarioTest,
     TheFirstSessionPlaysTheOnboardingBattleToTheSavedProfileAndTheNextRunReachesTheLobby) {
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
  ASSERT_TRUE(client.WaitForLog("[BattleClientDistributor] - TakeResults: Battle Results Delivered", 90s))
      << client.Log();
  ASSERT_TRUE(client.WaitForLog("[ProfileClientDistributor] - SyncStats: SyncProfile")) << client.Log();
  client.Signal(SIGTERM);
  client.WaitForExit(StartTimeout);
  bool summarised = false;
  for (const std::string& line : client.OutLines)
    summarised = summarised || line.find("matches played 1") != std::string::npos;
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
