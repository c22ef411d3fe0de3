// The content's lobby walk-through (test-lab scenario 2) played by the built program in the offline role
// on the shipped design data and the folder of a seasoned player: scenario 0 and scenario 1 make a
// returning player's folder (the first session and one more match, so that the start popups are due),
// whose saved profile is then raised to what some weeks of play would hold; scenario 2 walks the lobby
// through its shipped buttons. The run exits 0 with every line passed, and the saved profile shows what
// the walk changed: the new name, the daily reward, the weapon bought and the one upgraded, the armour
// piece and the skin bought and worn, the league box paid, the consumable pack bought in the classic
// arsenal, the head skin bought and worn, the contract claimed, and a "new" badge gone once seen. Analytics
// go to a closed loopback port; every wait is bounded.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/program_process_test.h"
#include "core/shipped_design_data_test.h"
#include "gamedata/consumables.h"
#include "gamedata/gd_info.h"
#include "gamedata/levels_info.h"
#include "gamedata/loot_info.h"
#include "gamedata/quests_info.h"
#include "messaging/config_serializer.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_common.h"
#include "profile/store/profile_storage_disk.h"

namespace {

using Korvane::App::Testing::ProgramProcess;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace Store = Korvane::Profile::Store;

// Wall-clock bounds on a loaded sanitizer build. The stepped clock plays scenarios 0 and 1 in well under a
// minute each, and the walk's four minutes of pauses and waits (they run on it too) in seconds.
constexpr auto FirstTimeout = 180s;
constexpr auto ReturnTimeout = 120s;
constexpr auto LobbyTimeout = 180s;
// Fixed seeds, one per scenario: the same draws in every run, so a failure seen once plays again.
constexpr const char* Seeds[] = {"7", "3", "13"};

// What the walk buys, by their shipped design-data ids.
constexpr std::uint16_t Hunter = 4353;        // the equipped weapon, whose body is upgraded
constexpr std::uint16_t Marksman = 4354;      // the second weapon, bought
constexpr std::uint16_t LightVest = 12289;    // the second chest piece, bought and worn
constexpr std::uint16_t DesertScout = 53249;  // the second body skin, bought and worn
constexpr std::uint16_t LeagueBox = 46855;    // the loot screen's league box, bought and opened
constexpr std::uint16_t Medkits3 = 20736;     // the classic arsenal's first consumable pack, bought
constexpr std::uint16_t Veteran = 53505;      // the second head skin, bought and worn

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

// A seasoned player's folder: the returning player's saved profile (scenarios 0 and 1) as it stands after
// some weeks of play, written as the program's store writes it (the nine sections, wrapped, with the
// integrity trailer) into the cache file the offline role loads; the in-process profile server works on a
// copy of that cache, taken at its first request. The player is level 5 (the shipped locks of the second
// weapon, the light vest's first level, the next body skin and the equipped weapon's next body level)
// with the money to pay for them and the league box, and the first contract of its pack done. The offers
// the two battles drew at random (those given at a battle's end) have lapsed, so the walk meets the one
// given at launch, whatever the battles drew.
constexpr std::uint8_t SeasonedLevel = 5;
// The upgrade, weapon, armour and body skin cost 5,300, the medkits 300 and the head skin 1,500.
constexpr std::uint32_t SeasonedSoftMoney = 7500;
constexpr std::uint32_t SeasonedHardMoney = 100;  // the league box costs 60

void Season(const fs::path& data) {
  Store::PlayerProfile profile = Saved(data);
  const Korvane::GDI::GDInfo& info = Store::CurrentInfo();
  ASSERT_NE(info.Levels(), nullptr);
  ASSERT_NE(info.Quests(), nullptr);
  profile.StatsMut().SetXp(static_cast<std::uint32_t>(info.Levels()->GetExperience(SeasonedLevel)));
  profile.ResourcesMut().SetSoftMoneyMut(SeasonedSoftMoney);
  profile.ResourcesMut().SetHardMoneyMut(SeasonedHardMoney);
  Store::QuestsStore::QuestData& contract = profile.QuestsMut().ContractsCuba.Items[0];
  ASSERT_TRUE(contract.IsActive() && contract.Uid() != 0) << "the returning player holds its contracts";
  contract.SetCountersByCondition(contract.Condition(),
                                  info.Quests()->GetCondition(contract.Uid()).CompleteCount);
  for (std::int32_t i = 0; i < Store::LootStore::SpecialOfferBoxesCount; ++i) {
    Store::LootStore::BoxStore box = profile.Loot().GetSpecialOfferBox(i);
    const auto* offer = dynamic_cast<const Korvane::GDI::Loot::ShopLootBoxInfo*>(box.Type.Info());
    const auto* ext =
        offer != nullptr
            ? dynamic_cast<const Korvane::GDI::Loot::ShopLootBoxInfoExtSpecialOffer*>(offer->Extension.get())
            : nullptr;
    if (box.IsNone() ||
        (ext != nullptr && ext->EventType == Korvane::GDI::Loot::ESpecialOfferTriggerType::OnLaunchGame))
      continue;
    box.SetTargetTime(Store::ProfileTime::UtcNow());
    profile.LootMut().SetSpecialOfferBox(i, box);
  }
  Lumora::AsyncApi::ConfigSerializer serializer;
  std::vector<std::uint8_t> buffer(Store::CacheFile::BufferSize);
  const std::int32_t count = Store::ProfileStorageDisk<Lumora::AsyncApi::ConfigSerializer>::WriteProfile(
      serializer, profile, buffer.data(), Store::CacheFile::BufferSize);
  std::mutex lock;
  Store::CacheFile::WrapAndReplace(
      (data / "cache.cfg").string(),
      std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(count)), lock);
}

// Runs one scenario of the content on the folder to its end; false (with the log) when it did not pass.
::testing::AssertionResult Play(const fs::path& data, int scenario, std::chrono::seconds timeout,
                                ProgramProcess& program) {
  if (!program.Start({"offline", "--data-dir", data.string(), "--analytics-host", "https://127.0.0.1:9",
                      "--scenario", std::to_string(scenario), "--seed", Seeds[scenario]},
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

// Scenario 0 on an empty folder, scenario 1 on it (the start popups are due once the player has played
// past the onboarding matches), then the seasoning.
void MakeSeasonedFolder(const fs::path& data) {
  {
    ProgramProcess first;
    ASSERT_TRUE(Play(data, 0, FirstTimeout, first));
  }
  {
    ProgramProcess returning;
    ASSERT_TRUE(Play(data, 1, ReturnTimeout, returning));
  }
  Season(data);
}

// The walk by hand: `KORVANE_SEASONED_FOLDER=DIR korvane_app_tests --gtest_filter=*MakesASeasonedFolder`
// leaves a seasoned folder in DIR (which must not exist) for `korvane offline --data-dir DIR --scenario 2`.
TEST(OfflineScenarioLobbyTest, MakesASeasonedFolder) {
  const char* folder = std::getenv("KORVANE_SEASONED_FOLDER");
  if (folder == nullptr || *folder == '\0') GTEST_SKIP() << "KORVANE_SEASONED_FOLDER names no folder to make";
  ASSERT_FALSE(fs::exists(folder)) << folder << " exists: a seasoned folder starts from an empty one";
  MakeSeasonedFolder(folder);
}

TEST(OfflineScenarioLobbyTest, TheLobbyWalkThroughOpensEveryWindowAndSavesWhatItChanged) {
  const fs::path data = fs::path(KORVANE_TEST_TMP) / ("offline_scenario_lobby_" + std::to_string(::getpid()));
  fs::remove_all(data);
  MakeSeasonedFolder(data);
  if (HasFatalFailure()) return;
  const Store::PlayerProfile before = Saved(data);
  ASSERT_NE(before.Info().Name, "Scout77");
  ASSERT_EQ(before.Stats().Level(), SeasonedLevel) << "the seasoned profile is the one the program reads";
  int running = 0;
  for (std::int32_t i = 0; i < Store::LootStore::SpecialOfferBoxesCount; ++i)
    running += before.Loot().GetSpecialOfferBox(i).LeftTime().Ticks > 0;
  ASSERT_LE(running, 1) << "the walk closes one special offer";

  ProgramProcess walk;
  ASSERT_TRUE(Play(data, 2, LobbyTimeout, walk));
  EXPECT_TRUE(walk.LogContains("[TestScenarioRunner]: lobby walk-through finished")) << walk.Log();
  for (const char* window :
       {"RenamePopup",         "DailyRewardsPopup", "LootBoxRewardsWindow", "SpecialOfferPopup",
        "ShopWindow",          "LootWindow",        "ArsenalWindowV3",      "ArsenalItemWindow",
        "EquipmentWindow",     "PerksWindow",       "SkinsWindow",          "RanksWindow",
        "LevelProgressWindow", "MedalsWindow",      "EasterEggsWindow",     "TasksWindow",
        "ContractsWindow",     "MatchGroupWindow",  "LeaderboardsWindow",   "GlobalMapWindow",
        "ProfileWindow_v2",    "ArsenalWindow",     "ArsenalPreviewWindow"}) {
    EXPECT_TRUE(walk.LogContains(std::string("ProcessExpect (") + window + " shown): result True")) << window;
    EXPECT_TRUE(walk.LogContains(std::string("ProcessExpect (") + window + " hidden): result True"))
        << window;
  }

  EXPECT_TRUE(walk.LogContains("[ProfileClientDistributor] - SyncQuests: GetDailyReward"));
  // Closing windows raises nothing, no card or row shows a raw key, and the purchases play their sounds.
  for (const char* fault : {"[Exception]", "[L10n] - Missed Key", "[AudioItem] - _library prop dont set."}) {
    std::string lines;
    for (const std::string& line : walk.ErrLines)
      if (line.find(fault) != std::string::npos) lines += line + "\n";
    EXPECT_EQ(lines, "") << fault;
  }

  EXPECT_TRUE(walk.LogContains("ProcessExpect (NewBadge shown): result True")) << "a new weapon's badge";
  EXPECT_TRUE(walk.LogContains("ProcessExpect (NewBadge hidden): result True")) << "gone once seen";

  Store::PlayerProfile after = Saved(data);
  EXPECT_EQ(after.Info().Name, "Scout77") << "the rename reached the saved profile";
  const auto weapon = [](const Store::PlayerProfile& p, std::uint16_t type) {
    return p.Arsenal().GetWeaponItem(type & 0xFF).Data();
  };
  EXPECT_FALSE(weapon(before, Marksman).IsBought());
  EXPECT_TRUE(weapon(after, Marksman).IsBought()) << "the weapon bought";
  EXPECT_GT(weapon(after, Hunter).GetModuleLevel(Korvane::GDI::EWeaponModule::Body),
            weapon(before, Hunter).GetModuleLevel(Korvane::GDI::EWeaponModule::Body))
      << "the equipped weapon upgraded";
  EXPECT_EQ(after.ArsenalMut().Wear(Korvane::GDI::EntityType(LightVest)), 1) << "the armour piece bought";
  EXPECT_EQ(after.Characters().GetEquippedWear(Korvane::GDI::EWear::ArmorChest), LightVest & 0xFF)
      << "and worn";
  EXPECT_TRUE(after.Characters().IsSkinBought(Korvane::GDI::EntityType(DesertScout))) << "the skin bought";
  EXPECT_TRUE(after.Characters().IsSkinEquipped(Korvane::GDI::EntityType(DesertScout))) << "and worn";
  const auto* box =
      dynamic_cast<const Korvane::GDI::Loot::ShopLootBoxInfo*>(Korvane::GDI::EntityType(LeagueBox).Info());
  ASSERT_NE(box, nullptr);
  // The claimed contract's box may draw some hard money of its own (it gives its loot since its box left
  // element 0): the most any contract box draws bounds what came back.
  std::uint32_t contractHard = 0;
  const auto* quests = Korvane::GDI::GDInfo::Internal::InfoRef->Quests();
  ASSERT_NE(quests, nullptr);
  for (const auto complexity :
       {Korvane::GDI::Quests::EQuestComplexity::Easy, Korvane::GDI::Quests::EQuestComplexity::Middle,
        Korvane::GDI::Quests::EQuestComplexity::Hard}) {
    const auto* contractBox = dynamic_cast<const Korvane::GDI::Loot::LootBoxInfo*>(
        quests->GetRewardByComplexity(complexity).EntityType.Info());
    if (contractBox == nullptr) continue;
    for (const auto& entry : contractBox->GetAllUniqueLootItems())
      if (entry.Reward == Korvane::GDI::Loot::RewardType::Resource &&
          entry.Resource() == Korvane::GDI::EResource::MoneyHard)
        contractHard = std::max(contractHard, static_cast<std::uint32_t>(entry.Value));
  }
  const std::uint32_t paidBack = after.Resources().HardMoney() + box->OpenPrice.Amount;
  EXPECT_GE(paidBack, before.Resources().HardMoney()) << "the league box paid";
  EXPECT_LE(paidBack, before.Resources().HardMoney() + contractHard) << "the league box paid";
  const auto* pack = dynamic_cast<const Korvane::GDI::Perks::Consumables::ConsumablePackInfo*>(
      Korvane::GDI::EntityType(Medkits3).Info());
  ASSERT_NE(pack, nullptr);
  // The contract box claimed after the purchase may draw medkits of its own: the most any contract box
  // draws bounds what came on top of the pack.
  std::uint32_t contractMedkits = 0;
  for (const auto complexity :
       {Korvane::GDI::Quests::EQuestComplexity::Easy, Korvane::GDI::Quests::EQuestComplexity::Middle,
        Korvane::GDI::Quests::EQuestComplexity::Hard}) {
    const auto* contractBox = dynamic_cast<const Korvane::GDI::Loot::LootBoxInfo*>(
        quests->GetRewardByComplexity(complexity).EntityType.Info());
    if (contractBox == nullptr) continue;
    for (const auto& entry : contractBox->GetAllUniqueLootItems())
      if (entry.Reward == Korvane::GDI::Loot::RewardType::Resource &&
          entry.Resource() == Korvane::GDI::EResource::ConsumableMedKit)
        contractMedkits = std::max(contractMedkits, static_cast<std::uint32_t>(entry.Value));
  }
  const std::uint32_t medkits = after.Resources().ConsumableMedKit();
  EXPECT_GE(medkits, before.Resources().ConsumableMedKit() + pack->Count)
      << "the pack bought in the classic arsenal";
  EXPECT_LE(medkits, before.Resources().ConsumableMedKit() + pack->Count + contractMedkits)
      << "the pack bought in the classic arsenal";
  // The detail card's stock, read just before and after the purchase.
  const std::string read = "ProcessRead (InStock): \"In stock: ";
  std::vector<std::uint32_t> stock;
  for (const std::string& line : walk.ErrLines)
    if (const std::size_t at = line.find(read); at != std::string::npos)
      stock.push_back(static_cast<std::uint32_t>(std::stoul(line.substr(at + read.size()))));
  ASSERT_EQ(stock.size(), 2u) << walk.Log();
  EXPECT_EQ(stock[1], stock[0] + pack->Count) << "the pack bought in the classic arsenal";
  EXPECT_FALSE(before.Characters().IsSkinBought(Korvane::GDI::EntityType(Veteran)));
  EXPECT_TRUE(after.Characters().IsSkinEquipped(Korvane::GDI::EntityType(Veteran))) << "the head skin worn";
  EXPECT_TRUE(after.Characters().IsSkinEquipped(Korvane::GDI::EntityType(DesertScout)))
      << "the body skin stays worn beside it";
  EXPECT_TRUE(after.Quests().ContractsCuba.Items[0].IsOnCooldown()) << "the contract claimed";
  EXPECT_GT(after.Quests().ContractsCuba.Score, before.Quests().ContractsCuba.Score);
  EXPECT_NE(after.Resources().SoftMoney(), before.Resources().SoftMoney()) << "the daily reward was paid";
  EXPECT_EQ(after.Loot().DailyRewardIndex, static_cast<std::uint8_t>(before.Loot().DailyRewardIndex + 1))
      << "the daily reward was claimed";
  fs::remove_all(data);
}

}  // namespace
