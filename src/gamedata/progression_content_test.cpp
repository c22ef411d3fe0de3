// Tests of the shipped design data for loot, matches, quests, levels and ranks: the built-in text loads
// through the importer, and every id these sections name resolves to an item of the right class.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "gamedata/bot_settings.h"
#include "gamedata/levels_info.h"
#include "gamedata/loot_section.h"
#include "gamedata/map_info.h"
#include "gamedata/match_rewards.h"
#include "gamedata/progression_test_support_test.h"
#include "gamedata/quests_info.h"
#include "gamedata/ranks_info.h"
#include "gamedata/server_settings.h"
#include "gamedata/weapon_info.h"

namespace Korvane::GDI {
namespace {

using Loot::LootItem;
using Loot::RewardType;
using Matches::MatchInfo;

// Loads the design data once and shares it between the tests through a static root. Most checks
// end in Is or ExpectResolves, which look an id up in that root and test what they find, so a
// failure there points at data naming a missing or wrong item. SetUp fails a test at once when
// there is no root, before the test body can use the null pointer.
class ShippedProgression : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::ifstream file(ServerSettings::ServerSettingsExporter::ResourceFolderPath() + "/_GDInfo.json",
                       std::ios::binary);
    // A fatal assertion leaves only this function, so root stays null when the file cannot be
    // opened.
    ASSERT_TRUE(file) << "content/resources/_GDInfo.json is missing";
    std::stringstream text;
    text << file.rdbuf();
    std::vector<Platform::Object*> created;
    auto object = ServerSettings::ServerSettingsImporter::Load(text.str(), DesignDataCatalogue(), created);
    // If the loaded object is of another class, the cast gives null and the next line reports it.
    root.reset(dynamic_cast<GDInfo*>(object.release()));
    ASSERT_NE(root, nullptr);
    // Init comes before the OnEnable calls, so each of those hooks runs with this root already the
    // current design data.
    root->Init();
    for (Platform::Object* o : created)
      if (auto* asset = dynamic_cast<Platform::ScriptableObject*>(o)) asset->OnEnable();
  }
  // A static pointer would otherwise hold the design data until the program exits; this frees it
  // when the suite ends.
  static void TearDownTestSuite() { root.reset(); }
  void SetUp() override { ASSERT_NE(root, nullptr); }

  // True only when the id is found and the item is a T or derives from it. TryGet hands back the
  // base class, so the class has to be tested here; an item of another class counts as false.
  template <class T>
  static bool Is(EntityType id) {
    TypeInfo* item = nullptr;
    return root->TryGet(id, item) && dynamic_cast<T*>(item) != nullptr;
  }
  // The thing a reward names exists in the design data.
  static void ExpectResolves(const LootItem& loot, const std::string& where) {
    // Adds the owner and the reward to each failure below, since the expectations by themselves
    // print little more than true or false.
    SCOPED_TRACE(where + ": " + loot.ToString());
    switch (loot.Reward) {
      case RewardType::Lootbox:
        EXPECT_TRUE(Is<Loot::LootBoxInfo>(loot.EntityType));
        break;
      // A weapon card names the weapon itself, so both kinds must lead to the same class of item.
      case RewardType::Weapon:
      case RewardType::WeaponCard:
        EXPECT_TRUE(Is<ShootTypeInfo>(loot.EntityType));
        break;
      case RewardType::TempWeapon:
        // A temporary weapon may be left open with None; only a named one has to exist.
        if (loot.EntityType != EntityType::None) {
          EXPECT_TRUE(Is<ShootTypeInfo>(loot.EntityType));
        }
        break;
      case RewardType::Skin:
      case RewardType::SkinCard:
      case RewardType::Equipment:
        // For these kinds only the presence of the item is tested, not its class.
        EXPECT_TRUE(root->Exists(loot.EntityType));
        break;
      case RewardType::Resource:
        // No lookup is made for a resource: its id must carry 0xF0 in the high byte. 0xF002 masks
        // to 0xF000 and passes, 0x8002 masks to 0x8000 and fails.
        EXPECT_EQ(loot.EntityType.RawUid() & 0xFF00, 0xF000);
        break;
      case RewardType::None:
      case RewardType::HealthPoints:
        break;
    }
  }
  static void ExpectBoxResolves(const Loot::LootBoxInfo& box) {
    for (const LootItem& l : box.Loot) ExpectResolves(l, box._name);
    for (const auto& list : box.MandatoryLootLists) {
      // Guards the accesses below. The assertion leaves only this helper, so the rest of this box
      // is skipped while the calling test goes on to the next.
      ASSERT_NE(list, nullptr) << box._name;
      EXPECT_GT(list->Weight, 0) << box._name;
      for (const LootItem& l : list->Loot) ExpectResolves(l, box._name);
    }
  }

  static std::unique_ptr<GDInfo> root;
};
std::unique_ptr<GDInfo> ShippedProgression::root;

TEST_F(ShippedProgression, LootBoxesOffersAndShopGroupsResolve) {
  const Loot::LootGdInfoSection* loot = root->Loot();
  ASSERT_NE(loot, nullptr);
  ASSERT_FALSE(loot->Types().empty());
  for (const auto& item : loot->Types()) {
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->_id.Category(), EnityKind::Loot) << item->_name;
    const auto* box = dynamic_cast<const Loot::LootBoxInfo*>(item.get());
    ASSERT_NE(box, nullptr) << item->_name;
    ExpectBoxResolves(*box);
    // Either source of loot is enough; a box with neither could give nothing.
    EXPECT_FALSE(box->Loot.empty() && box->MandatoryLootLists.empty()) << item->_name;
  }
  for (const auto* group : {&loot->ShopArsenalGroup, &loot->ShopSkinsGroup, &loot->ShopConsumablesGroup,
                            &loot->ShopHardGroup, &loot->ShopSoftGroup}) {
    EXPECT_FALSE(group->ShopLootInfos.empty());
    for (const auto& offer : group->ShopLootInfos) {
      ASSERT_NE(offer, nullptr);
      EXPECT_EQ(offer->ShopLootBoxType, Loot::EShopLootBoxType::Bundle) << offer->_name;
      // Looks the offer up again by its own id, so an offer that sits in a shop group but is not
      // found under that id fails.
      EXPECT_TRUE(Is<Loot::ShopLootBoxInfo>(offer->_id)) << offer->_name;
      ExpectBoxResolves(*offer);
    }
  }
  ASSERT_EQ(loot->PerTierShopBox.size(), 7u);
  for (const LootItem& box : loot->PerTierShopBox) {
    EXPECT_EQ(box.Reward, RewardType::Lootbox);
    // Tests the sub-category held in the id as well as the class of the item, so that the two
    // cannot disagree.
    EXPECT_EQ(box.EntityType.SubCategory(), static_cast<std::uint8_t>(ELoot::Shop));
    EXPECT_TRUE(Is<Loot::ShopLootBoxInfo>(box.EntityType));
  }
  EXPECT_EQ(loot->DailyRewardLoot.size(), 7u);
  for (const LootItem& l : loot->DailyRewardLoot) ExpectResolves(l, "daily");
  EXPECT_FALSE(loot->SpecialOffersOnLaunchGame().empty());
  EXPECT_FALSE(loot->SpecialOffersOnBattleEnd().empty());
  EXPECT_GT(loot->TotalFullBoxPieces(), 0);
}

TEST_F(ShippedProgression, EveryModeHasAMatchAndEveryMatchResolves) {
  const MatchesGdInfoSection* matches = root->Matches();
  ASSERT_NE(matches, nullptr);
  for (const auto* group :
       {MatchesGdInfoSection::MultiplayerGroup(), MatchesGdInfoSection::RegularEventsGroup(),
        MatchesGdInfoSection::SpecialEventsGroup(), MatchesGdInfoSection::OnBoardingGroup(),
        MatchesGdInfoSection::CampaignGroup()}) {
    ASSERT_NE(group, nullptr);
    EXPECT_GT(group->Count(), 0u) << group->_name;
  }
  // Without map data the map check is left out and the rest of each match is still tested.
  const bool haveMaps = root->Maps() && !root->Maps()->Types().empty();
  // Filled while the matches are walked, then used at the end to see which modes have a match.
  std::set<EGameMode> modes;
  for (const auto& item : matches->Types()) {
    const auto* match = dynamic_cast<const MatchInfo*>(item.get());
    // Items of another class in the section are passed over, not reported.
    if (!match) continue;
    SCOPED_TRACE(match->_name);
    modes.insert(match->Mode());
    EXPECT_NE(match->Group(), nullptr);
    ASSERT_FALSE(match->GetMatchSettings().empty());
    EXPECT_EQ(match->GetMatchSettingForLevel(0, true).PlayerMinMaxLevel.Min(), 0);
    // Levels 14 and 15 are neighbours, so a gap between two level ranges that meet there would
    // show.
    for (std::uint8_t level : {0, 14, 15, 50, 100})
      EXPECT_TRUE(match->HaveSettingsForLevel(level)) << int(level);
    if (haveMaps) {
      EXPECT_TRUE(Is<MapInfo>(match->MapId()));
    }
    for (const auto& setting : match->GetMatchSettings()) {
      EXPECT_GT(setting.Duration, 0);
      EXPECT_FALSE(setting.BotTypes.empty());
      for (const auto& bot : setting.BotTypes) EXPECT_TRUE(Is<AI::BotInfo>(bot.BotType));
    }
    EXPECT_NO_THROW(match->RefreshTimeLeft());
    {
      // The capture lasts only for this block, so a line logged for an earlier match cannot fail
      // this one.
      Platform::LogCapture log;  // every mode finds its multipliers without the fallback line
      EXPECT_NE(match->GetMultipliers(1), nullptr);
      EXPECT_TRUE(TestSupport::GdLines(log).empty());
    }
    // Immediate matches must carry their own reward table, with day and night groups. Any other
    // reward type must have a leaderboard, and the match's own board has to come first among the
    // boards it affects.
    if (match->RewardType() == MatchInfo::ERewardType::Immediate) {
      ASSERT_NE(match->Rewards(), nullptr);
      EXPECT_FALSE(match->Rewards()->Groups.empty());
      EXPECT_FALSE(match->Rewards()->NightGroups.empty());
      EXPECT_LE(match->Rewards()->Rewards.size(),
                static_cast<std::size_t>(Matches::ImmediateRewards::MAX_REWARDS));
      for (const auto& r : match->Rewards()->Rewards) ExpectResolves(r->Reward, match->_name);
      for (const auto& r : match->Rewards()->NightRewards) ExpectResolves(r->Reward, match->_name);
    } else {
      EXPECT_TRUE(match->HaveLeaderboard());
      EXPECT_EQ(match->GetAllAffectedBoards().front(), match->MatchLeaderboard());
    }
    for (const auto* board : match->GetAllAffectedBoards())
      for (const auto& g : board->Rewards)
        for (const LootItem& l : {g.Reward1, g.Reward2, g.Reward3}) ExpectResolves(l, match->_name);
    if (match->_predefinedWeaponForPlayers) {
      EXPECT_TRUE(Is<ShootTypeInfo>(match->PredefinedWeapon().Type()));
    }
  }
  // Every mode the host plays has a match; the mob-waves mode, which it does not play, has none.
  for (EGameMode mode :
       {EGameMode::DeathMatch, EGameMode::TeamDeathMatch, EGameMode::Duel, EGameMode::ScoredDeathMatch,
        EGameMode::ScoredTeamDeathMatch, EGameMode::DeathMatchLastStand, EGameMode::PveShootTargets,
        EGameMode::RoyalSandbox})
    EXPECT_TRUE(modes.contains(mode)) << static_cast<int>(mode);
  EXPECT_FALSE(modes.contains(EGameMode::PveMobWaves));
  for (const auto& random : matches->Randoms()) EXPECT_TRUE(Is<MatchInfo>(random.Match));
  // The comparison is strict, so a season of no length fails as well as a reversed one.
  EXPECT_LT(matches->SeasonStartDate(), matches->SeasonEndDate());
}

TEST_F(ShippedProgression, ContractPacksDrawEveryComplexityAndRewardsResolve) {
  const Quests::QuestsInfo* quests = root->Quests();
  ASSERT_NE(quests, nullptr);
  std::set<std::uint16_t> uids;
  for (auto group : {Quests::EQuestGroup::Cuba, Quests::EQuestGroup::Hotel, Quests::EQuestGroup::Airport}) {
    for (auto complexity :
         {Quests::EQuestComplexity::Easy, Quests::EQuestComplexity::Middle, Quests::EQuestComplexity::Hard}) {
      // The draw is random, so the uid differs between runs, but it must lead back to a condition
      // of the complexity asked for. A pack with no enabled condition of that complexity makes the
      // call throw, which fails the test.
      const std::uint16_t uid = quests->GetRandomConditionUid(group, complexity);
      EXPECT_EQ(quests->GetCondition(uid).Complexity, complexity);
    }
  }
  // Every location pack, whether or not a common-pack toggle is on.
  for (const auto* pack :
       {&quests->_contractsEasyCuba, &quests->_contractsMidHotel, &quests->_contractsHardAirport}) {
    for (const auto& c : pack->Conditions()) {
      EXPECT_GE(c.Uid, 1);
      EXPECT_LE(c.Uid, Quests::QuestsInfo::MaxConditionUid);
      // insert reports false for a uid seen before. The set outlives the loop over the packs, so a
      // uid repeated in another pack is caught too, which matters because GetCondition searches by
      // uid alone.
      EXPECT_TRUE(uids.insert(c.Uid).second) << c.Uid;
      // OnValidate starts its search for a free uid at this counter, so it must lie above each one
      // in use: with 90 as the highest uid it has to be at least 91.
      EXPECT_LT(c.Uid, quests->_minPackConditionUid);
      EXPECT_GT(c.CompleteCount, 0);
    }
    ASSERT_GE(pack->RewardLineLength(), 1u);
    ASSERT_LE(pack->RewardLineLength(), 10u);
    // Starting from 0 also requires the first step to have a positive score. Scores of 10, 20, 20
    // would fail at the third step.
    std::uint16_t last = 0;
    for (const auto& step : pack->RewardLine()) {
      EXPECT_GT(step.QuestScore, last);
      last = step.QuestScore;
      ExpectResolves(step.Reward, "reward line");
    }
  }
  ASSERT_EQ(quests->TaskList().size(), 8u);
  for (std::size_t i = 0; i < quests->TaskList().size(); ++i)
    EXPECT_EQ(static_cast<std::size_t>(quests->TaskList()[i].Condition), i);  // indexed by condition
  for (auto complexity :
       {Quests::EQuestComplexity::Easy, Quests::EQuestComplexity::Middle, Quests::EQuestComplexity::Hard})
    ExpectResolves(quests->GetRewardByComplexity(complexity), "contract");
  ExpectResolves(quests->TaskConditionReward(), "task");
  ExpectResolves(quests->TaskDailyReward(), "daily list");
}

TEST_F(ShippedProgression, LevelCurveRisesAndRanksAscend) {
  const LevelsInfo* levels = root->Levels();
  ASSERT_NE(levels, nullptr);
  // Compares each level with the one before it, from 1 against 0 up to and including LevelsCount.
  // Two levels with equal experience fail.
  for (int level = 1; level <= LevelsInfo::LevelsCount(); ++level)
    EXPECT_GT(levels->GetExperience(level), levels->GetExperience(level - 1)) << level;
  for (std::uint8_t tier = 0; tier < LevelsInfo::TierCount(); ++tier) {
    ExpectResolves(levels->GetCommonBox(tier), "level box");
    ExpectResolves(levels->GetTierBox(tier), "tier box");
    // ExpectResolves lets a reward of type None pass, so emptiness is tested separately, and only
    // for the common box.
    EXPECT_FALSE(levels->GetCommonBox(tier).IsEmpty());
  }
  const RanksInfo* ranks = root->Ranks();
  ASSERT_NE(ranks, nullptr);
  ASSERT_EQ(ranks->Ranks().size(), RanksInfo::RanksCount);
  for (std::size_t i = 0; i < ranks->Ranks().size(); ++i) {
    // The id must equal the position, so the list has to be stored in rank order without gaps.
    EXPECT_EQ(ranks->Ranks()[i].Id, i);
    // The first rank has nothing before it, and i - 1 would wrap around at 0 because i is
    // unsigned.
    if (i > 0) {
      EXPECT_GT(ranks->Ranks()[i].RankPoints, ranks->Ranks()[i - 1].RankPoints);
    }
    ExpectResolves(ranks->Ranks()[i].Reward, "rank");
  }
  EXPECT_EQ(ranks->GetRank(0), 0);
}

}  // namespace
}  // namespace Korvane::GDI
