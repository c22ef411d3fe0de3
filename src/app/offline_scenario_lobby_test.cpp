// The content's lobby walk-through (test-lab scenario 2) played by the built program in the offline role
// on the folder of a returning player: scenario 0 and scenario 1 make it (the first session and one more
// match, so that the start popups are due), then scenario 2 walks the lobby through its shipped buttons.
// The run exits 0 with every line passed, and the saved profile shows what the walk changed: the new
// name and the daily reward claimed. Analytics go to a closed loopback port; every wait is bounded.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "app/program_process_test.h"
#include "core/shipped_design_data_test.h"
#include "messaging/config_serializer.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_storage_disk.h"

namespace {

using Korvane::App::Testing::ProgramProcess;
using Korvane::App::Testing::WriteShortMatchDesignData;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace Store = Korvane::Profile::Store;

constexpr int MatchSeconds = 60;      // every match of the local design data lasts this long
constexpr auto FirstTimeout = 600s;   // the first session's pauses alone take about five minutes
constexpr auto ReturnTimeout = 480s;  // the returning player's: a regular match's five minutes of pauses
constexpr auto LobbyTimeout = 600s;   // the walk: about a hundred lines of a second each, and the loads

std::vector<std::string> RunnerFailures(const ProgramProcess& program) {
  std::vector<std::string> failures;
  for (const std::string& line : program.ErrLines) {
    if (line.find("[Error] [TestScenarioRunner]") != std::string::npos ||
        (line.find("[TestScenarioRunner] - Process") != std::string::npos &&
         line.find("result False") != std::string::npos))
      failures.push_back(line);
  }
  return failures;
}

// The profile the program saved in the folder, read as the program reads its cache file.
Store::PlayerProfile Saved(const fs::path& data) {
  Korvane::Common::Core::Testing::UseShippedDesignData();  // the sections resolve design-data ids
  Store::PlayerProfile profile = Store::PlayerProfile::CreateEmpty();
  const std::vector<std::uint8_t> text =
      Store::CacheFile::Unwrap(Store::CacheFile::ReadFileBounded((data / "cache.cfg").string()));
  Lumora::AsyncApi::ConfigSerializer serializer;
  Store::ProfileStorageDisk<Lumora::AsyncApi::ConfigSerializer>::ReadCurrentLayout(serializer, text, profile);
  return profile;
}

// The held special offers come from random picks at each launch and battle end. The walk's local design
// data keeps one of them, the first of the launch (the others become plain bundles, which no shop section
// lists), and shows one offer a launch: the offer the walk closes is the only one.
void KeepOneSpecialOffer(const fs::path& file) {
  nlohmann::ordered_json document;
  {
    std::ifstream in(file);
    document = nlohmann::ordered_json::parse(in);
  }
  bool kept = false;
  std::function<void(nlohmann::ordered_json&)> walk = [&](nlohmann::ordered_json& node) {
    if (node.is_object()) {
      if (node.contains("ShopLootBoxType") && node["ShopLootBoxType"] == "SpecialOffer") {
        const std::string dumped = node.dump();
        const bool launch = dumped.find("\"EventType\":\"OnLaunchGame\"") != std::string::npos;
        if (launch && !kept)
          kept = true;
        else
          node["ShopLootBoxType"] = "Bundle";
      }
      for (auto& [key, value] : node.items()) {
        if (key == "LimitSpecialOfferPopups")
          value = "1";
        else
          walk(value);
      }
    } else if (node.is_array()) {
      for (auto& value : node) walk(value);
    }
  };
  walk(document);
  ASSERT_TRUE(kept) << "the design data has a launch offer";
  std::ofstream(file) << document.dump(1);
}

// Runs one scenario of the content on the folder to its end; false (with the log) when it did not pass.
::testing::AssertionResult Play(const fs::path& data, int scenario, std::chrono::seconds timeout,
                                ProgramProcess& program) {
  if (!program.Start({"offline", "--data-dir", data.string(), "--analytics-host", "https://127.0.0.1:9",
                      "--scenario", std::to_string(scenario)},
                     {}))
    return ::testing::AssertionFailure() << "the program did not start";
  const std::optional<int> code = program.WaitForExit(timeout);
  if (!code.has_value()) return ::testing::AssertionFailure() << "no exit in time\n" << program.Log();
  const std::vector<std::string> failures = RunnerFailures(program);
  if (*code != 0 || !failures.empty()) {
    auto result = ::testing::AssertionFailure() << "scenario " << scenario << " exit " << *code << "\n";
    for (const std::string& line : failures) result << line << "\n";
    return result << program.Log();
  }
  return ::testing::AssertionSuccess();
}

TEST(OfflineScenarioLobbyTest, TheLobbyWalkThroughOpensEveryWindowAndSavesWhatItChanged) {
  const fs::path data = fs::path(KORVANE_TEST_TMP) / ("offline_scenario_lobby_" + std::to_string(::getpid()));
  fs::remove_all(data);
  WriteShortMatchDesignData(data / "_GDInfo.json", MatchSeconds);
  KeepOneSpecialOffer(data / "_GDInfo.json");
  {
    ProgramProcess first;
    ASSERT_TRUE(Play(data, 0, FirstTimeout, first));
  }
  {
    ProgramProcess returning;
    ASSERT_TRUE(Play(data, 1, ReturnTimeout, returning));
  }
  const Store::PlayerProfile before = Saved(data);
  ASSERT_NE(before.Info().Name, "Scout77");

  ProgramProcess walk;
  ASSERT_TRUE(Play(data, 2, LobbyTimeout, walk));
  EXPECT_TRUE(walk.LogContains("[TestScenarioRunner]: lobby walk-through finished")) << walk.Log();
  for (const char* window :
       {"RenamePopup",         "DailyRewardsPopup", "LootBoxRewardsWindow", "SpecialOfferPopup",
        "ShopWindow",          "LootWindow",        "ArsenalWindowV3",      "ArsenalItemWindow",
        "EquipmentWindow",     "PerksWindow",       "SkinsWindow",          "RanksWindow",
        "LevelProgressWindow", "MedalsWindow",      "EasterEggsWindow",     "TasksWindow",
        "ContractsWindow",     "MatchGroupWindow",  "LeaderboardsWindow",   "GlobalMapWindow",
        "ProfileWindow_v2"}) {
    EXPECT_TRUE(walk.LogContains(std::string("ProcessExpect (") + window + " shown): result True")) << window;
    EXPECT_TRUE(walk.LogContains(std::string("ProcessExpect (") + window + " hidden): result True"))
        << window;
  }

  EXPECT_TRUE(walk.LogContains("[ProfileClientDistributor] - SyncQuests: GetDailyReward"));

  const Store::PlayerProfile after = Saved(data);
  EXPECT_EQ(after.Info().Name, "Scout77") << "the rename reached the saved profile";
  EXPECT_NE(after.Resources().SoftMoney(), before.Resources().SoftMoney()) << "the daily reward was paid";
  EXPECT_EQ(after.Loot().DailyRewardIndex, static_cast<std::uint8_t>(before.Loot().DailyRewardIndex + 1))
      << "the daily reward was claimed";
  fs::remove_all(data);
}

}  // namespace
