// The content's lobby walk-through (test-lab scenario 2) played by the built program in the offline role
// on the folder of a returning player: scenario 0 and scenario 1 make it (the first session and one more
// match, so that the start popups are due), then scenario 2 walks the lobby through its shipped buttons.
// The run exits 0 with every line passed, and the saved profile shows what the walk changed: the new
// name, the daily reward, the weapon bought and the one upgraded, the armour piece and the skin bought
// and worn, the league box paid, the contract claimed, and a "new" badge gone once seen. Analytics go to a
// closed loopback port; every wait is bounded.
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

// The returning player is level 1 with little money, below every price and lock of the shipped economy,
// and its contracts are not done after two matches. Before the walk its local design data brings one of
// each within reach: the first weapon's next body level (level 1, 100 soft), the second weapon (level 1,
// 300 soft), the second chest piece's first level (level 1, 250 soft), the second body skin (level 1,
// 200 soft), the first league box (5 hard; soft money in place of its random temporary weapon, whose
// window would come between the walk's lines at random), and every contract condition done at once, so
// that the walk can do each through its buttons.
constexpr std::uint16_t Scout = 4353;
constexpr std::uint16_t Marksman = 4354;
constexpr std::uint16_t ChestPiece = 12289;
constexpr std::uint16_t DesertScout = 53249;
constexpr std::uint16_t LeagueBox = 46848;

void PutOneOfEachWithinReach(const fs::path& file) {
  nlohmann::ordered_json document;
  {
    std::ifstream in(file);
    document = nlohmann::ordered_json::parse(in);
  }
  // The first object of that design type with that id, anywhere in the document.
  std::function<nlohmann::ordered_json*(nlohmann::ordered_json&, const char*, std::uint16_t)> find =
      [&](nlohmann::ordered_json& node, const char* type, std::uint16_t id) -> nlohmann::ordered_json* {
    if (node.is_object()) {
      if (node.contains(type) && node[type].is_object() &&
          node[type].value(nlohmann::ordered_json::json_pointer("/_id/Korvane.GDI.EntityType/_uid"),
                           std::string()) == std::to_string(id))
        return &node[type];
      for (auto& [key, value] : node.items())
        if (nlohmann::ordered_json* found = find(value, type, id)) return found;
    } else if (node.is_array()) {
      for (auto& value : node)
        if (nlohmann::ordered_json* found = find(value, type, id)) return found;
    }
    return nullptr;
  };
  nlohmann::ordered_json* first = find(document, "Korvane.GDI.ShootTypeInfo", Scout);
  nlohmann::ordered_json* weapon = find(document, "Korvane.GDI.ShootTypeInfo", Marksman);
  nlohmann::ordered_json* piece = find(document, "Korvane.GDI.EquipmentInfo", ChestPiece);
  nlohmann::ordered_json* skin = find(document, "Korvane.GDI.Entities.SkinInfo", DesertScout);
  nlohmann::ordered_json* box = find(document, "Korvane.GDI.Loot.ShopLootBoxInfo", LeagueBox);
  ASSERT_TRUE(first != nullptr && weapon != nullptr && piece != nullptr && skin != nullptr && box != nullptr);
  (*box)["OpenPrice"]["Korvane.GDI.Loot.Price"]["Amount"] = "5";
  for (auto& list : (*box)["MandatoryLootLists"]) {
    for (auto& entry : list["Korvane.GDI.Loot.LootList"]["Loot"]) {
      auto& item = entry["Korvane.GDI.Loot.LootItem"];
      if (item["Reward"] != "TempWeapon") continue;
      item["Reward"] = "Resource";
      item["EntityType"]["Korvane.GDI.EntityType"]["_uid"] = "61440";  // soft money
      item["Value"] = "100";
    }
  }
  auto& next = (*first)["BodyLevels"][2]["Korvane.GDI.UpgradeLevelInfo"];
  next["AccessLock"] = "1";
  next["Price"]["Korvane.GDI.Loot.Price"]["Amount"] = "100";
  auto& body = (*weapon)["BodyLevels"][1]["Korvane.GDI.UpgradeLevelInfo"];
  body["AccessLock"] = "1";
  body["Price"]["Korvane.GDI.Loot.Price"]["Amount"] = "300";
  auto& level = (*piece)["_upgrades"][1]["Korvane.GDI.EquipmentInfo+UpgradeInfo"];
  level["AccessLock"] = "1";
  level["Price"] = "250";
  (*skin)["_levelLock"] = "1";
  (*skin)["_moneyPrice"]["Korvane.GDI.Loot.Price"]["Amount"] = "200";
  std::function<void(nlohmann::ordered_json&)> done = [&](nlohmann::ordered_json& node) {
    if (node.is_object()) {
      if (node.contains("Korvane.GDI.Quests.QuestsInfo+QuestCondition"))
        node["Korvane.GDI.Quests.QuestsInfo+QuestCondition"]["CompleteCount"] = "0";
      for (auto& [key, value] : node.items()) done(value);
    } else if (node.is_array()) {
      for (auto& value : node) done(value);
    }
  };
  done(document);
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
  PutOneOfEachWithinReach(data / "_GDInfo.json");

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
  // Closing windows raises nothing, no card or row shows a raw key, and the purchases play their sounds.
  for (const char* fault : {"[Exception]", "[L10n] - Missed Key", "[AudioItem] - _library prop dont set."})
    EXPECT_FALSE(walk.LogContains(fault)) << fault;

  EXPECT_TRUE(walk.LogContains("ProcessExpect (NewBadge shown): result True")) << "a new weapon's badge";
  EXPECT_TRUE(walk.LogContains("ProcessExpect (NewBadge hidden): result True")) << "gone once seen";

  Store::PlayerProfile after = Saved(data);
  EXPECT_EQ(after.Info().Name, "Scout77") << "the rename reached the saved profile";
  const auto weapon = [](const Store::PlayerProfile& p, std::uint16_t type) {
    return p.Arsenal().GetWeaponItem(type & 0xFF).Data();
  };
  EXPECT_FALSE(weapon(before, Marksman).IsBought());
  EXPECT_TRUE(weapon(after, Marksman).IsBought()) << "the weapon bought";
  EXPECT_GT(weapon(after, Scout).GetModuleLevel(Korvane::GDI::EWeaponModule::Body),
            weapon(before, Scout).GetModuleLevel(Korvane::GDI::EWeaponModule::Body))
      << "the equipped weapon upgraded";
  EXPECT_EQ(after.ArsenalMut().Wear(Korvane::GDI::EntityType(ChestPiece)), 1) << "the armour piece bought";
  EXPECT_EQ(after.Characters().GetEquippedWear(Korvane::GDI::EWear::ArmorChest), ChestPiece & 0xFF)
      << "and worn";
  EXPECT_TRUE(after.Characters().IsSkinBought(Korvane::GDI::EntityType(DesertScout))) << "the skin bought";
  EXPECT_TRUE(after.Characters().IsSkinEquipped(Korvane::GDI::EntityType(DesertScout))) << "and worn";
  EXPECT_EQ(after.Resources().HardMoney() + 5, before.Resources().HardMoney()) << "the league box paid";
  EXPECT_TRUE(after.Quests().ContractsCuba.Items[0].IsOnCooldown()) << "the contract claimed";
  EXPECT_GT(after.Quests().ContractsCuba.Score, before.Quests().ContractsCuba.Score);
  EXPECT_NE(after.Resources().SoftMoney(), before.Resources().SoftMoney()) << "the daily reward was paid";
  EXPECT_EQ(after.Loot().DailyRewardIndex, static_cast<std::uint8_t>(before.Loot().DailyRewardIndex + 1))
      << "the daily reward was claimed";
  fs::remove_all(data);
}

}  // namespace
