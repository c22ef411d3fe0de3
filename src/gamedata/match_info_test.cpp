// Tests of matches: variant choice by level, group and leaderboard linking at init, reward access,
// multipliers by mode and the match kind.
#include "gamedata/match_info.h"

#include <gtest/gtest.h>

#include "framework/errors.h"
#include "gamedata/match_rewards.h"
#include "gamedata/progression_test_support_test.h"

namespace Korvane::GDI::Matches {
namespace {

using TestSupport::GdLines;
using TestSupport::Tree;

// Checks how matches pick a setting by level, how tree.Init() links matches, groups and boards,
// and where rewards and multipliers come from. The first two tests work on a bare MatchInfo and
// need no Init. The others share a fixture over a design-data tree: they add items and set fields,
// call tree.Init() once, then read the links it built. Variant gives its setting one bot type
// whose probability equals the lower level bound, so the probability tells which variant was
// picked.
MatchSetting Variant(int min, int max) {
  MatchSetting s;
  s.PlayerMinMaxLevel = RangeIntRecord(min, max);
  s.BotTypes = {AI::ProbableBot{EntityType(0xF101), static_cast<std::uint16_t>(min)}};
  return s;
}

TEST(MatchInfo, FirstVariantHoldingTheLevelWinsAndOthersFallBack) {
  MatchInfo match;
  match._id = EntityType(0xC001);
  match._matchSettings = {Variant(1, 10), Variant(11, 30)};
  // The ranges 1 to 10 and 11 to 30 meet without overlap, so level 11, the lower bound of the
  // second, must give index 1.
  EXPECT_EQ(match.GetMatchSettingIndexForLevel(11), 1);
  EXPECT_EQ(&match.GetMatchSettingForLevel(11), &match._matchSettings[1]);
  EXPECT_EQ(match.GetBotTypesForLevel(11)[0].Probability, 11);
  EXPECT_EQ(match.LevelLock(), 1);

  // Capturing starts after the lookups that hit, so the log holds just the fallbacks for level 40,
  // which lies above both ranges.
  Platform::LogCapture log;
  EXPECT_EQ(&match.GetMatchSettingForLevel(40), &match._matchSettings[0]);
  EXPECT_EQ(GdLines(log),
            std::vector<std::string>{"[MatchInfo] There is no match info for level 40 in MatchInfo " +
                                     match._id.ToString() + ", fallback to first variant"});
  EXPECT_EQ(&match.GetMatchSettingForLevel(40, true), &match._matchSettings[0]);
  EXPECT_EQ(GdLines(log).size(), 1u);  // no second line with defaultIfNothing
  // Index 0 is also what a level of the first variant gives; HaveSettingsForLevel is the call that
  // tells a fallback from a hit.
  EXPECT_EQ(match.GetMatchSettingIndexForLevel(40), 0);
  EXPECT_EQ(match.GetMatchSettingMinMaxForLevel(40), Lumora::Utils::RangeInt(1, 10));
  EXPECT_FALSE(match.HaveSettingsForLevel(40));
  // Bot types have no fallback to the first variant. The try block allows the message to be
  // compared too, and FAIL() catches a call that returns.
  try {
    match.GetBotTypesForLevel(40);
    FAIL();
  } catch (const Lumora::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "[MatchInfo] There is no match settings for level 40 in MatchInfo");
  }
}

TEST(MatchInfo, NoVariantIsRefusedRatherThanReadPastTheList) {
  MatchInfo match;
  // A new match already has seven default variants, so the list must be cleared to reach the empty
  // case.
  match._matchSettings.clear();
  EXPECT_THROW(match.LevelLock(), Lumora::IndexOutOfRangeException);
  // The flag silences the log only; the fallback itself still needs a first variant.
  EXPECT_THROW(match.GetMatchSettingForLevel(1, true), Lumora::IndexOutOfRangeException);
  EXPECT_THROW(match.GetMatchSetting(0), Lumora::IndexOutOfRangeException);
  EXPECT_EQ(MatchInfo().GetMatchSettings().size(), 7u);
}

class MatchTree : public ::testing::Test {
 protected:
  MatchTree() : matches(tree.Section(&GDInfo::_matches)) {}

  // Sets just the three values a board compares: mode, map and intensity. The id matters as well,
  // since its subcategory decides the group.
  MatchInfo& AddMatch(std::uint16_t id, EGameMode mode, std::uint16_t map, MatchInfo::EIntensity intensity) {
    auto& m = tree.Add<MatchInfo>(matches, id);
    m._mode = mode;
    m._mapId = EntityType(map);
    m._intencity = intensity;
    return m;
  }
  // Intensity is a raw byte so that a test can pass 255, which stands for any intensity and is no
  // enumerator.
  LeaderboardInfo& AddBoard(std::uint16_t id, std::uint16_t map, std::uint8_t intensity,
                            std::vector<EGameMode> modes) {
    auto& b = tree.Add<LeaderboardInfo>(matches, id);
    b.Map = EntityType(map);
    b.Intensity = static_cast<MatchInfo::EIntensity>(intensity);
    b.GameMode = std::move(modes);
    b.Period = EPeriod::Weekly;
    b.Settings = std::make_unique<LeaderboardRewards>();
    return b;
  }

  // Keep tree declared before matches: members are initialised in declaration order, and the
  // constructor gets the section reference from tree.
  Tree tree;
  MatchesGdInfoSection& matches;
};

TEST_F(MatchTree, GroupsLinkTheirMatchesAndTheBoardsThatCountThem) {
  using I = MatchInfo::EIntensity;
  const auto any = static_cast<EGameMode>(255);
  // The group number starts at bit 8 of the id: 0xC001, 0xC002 and the 0xC0F0 boards belong to
  // group 0, while 0xC101 belongs to group 1.
  auto& group = tree.Add<MatchGroupInfo>(matches, 0xC000);
  auto& dm = AddMatch(0xC001, EGameMode::DeathMatch, 0x8001, I::Skirmish);
  auto& tdm = AddMatch(0xC002, EGameMode::TeamDeathMatch, 0x8002, I::KillerShot);
  auto& event = AddMatch(0xC101, EGameMode::DeathMatch, 0x8001, I::Skirmish);  // another group
  auto& all = AddBoard(0xC0F0, 0, 255, {any});
  // An empty mode list fits no mode, so this board joins the group but counts neither match.
  auto& none = AddBoard(0xC0F1, 0, 255, {});
  // Fits dm by map and mode; tdm already fails on its map, 0x8002.
  auto& cuba = AddBoard(0xC0F2, 0x8001, 255, {EGameMode::DeathMatch, EGameMode::Duel});
  // Open to any map and mode, so intensity alone decides: tdm is KillerShot, dm is Skirmish.
  auto& killer = AddBoard(0xC0F3, 0, static_cast<std::uint8_t>(I::KillerShot), {any});
  dm._rewardType = MatchInfo::ERewardType::Leaderboard;
  dm._rewardsRefreshPeriod = EPeriod::Daily;
  // Both kinds of reward are filled in, so Init has to keep the one named by _rewardType and drop
  // the other.
  dm._leaderboardRewards = std::make_unique<LeaderboardRewards>();
  dm._immediateRewards = std::make_unique<ImmediateRewards>();
  tree.Init();

  ASSERT_EQ(group.Count(), 2u);
  EXPECT_EQ(&group[0], &dm);
  EXPECT_EQ(&group[std::uint8_t{1}], &tdm);
  EXPECT_THROW(group[2], Lumora::IndexOutOfRangeException);
  // All four boards are listed, even the one that counts nothing; the filter applies to the list
  // of each match.
  EXPECT_EQ(group.Leaderboards().size(), 4u);
  EXPECT_EQ(dm.Group(), &group);
  // The tree has no group item 0xC100 for this match to link to.
  EXPECT_EQ(event.Group(), nullptr);
  // Init passes the id and period of the item down to its Settings, so a bare LeaderboardRewards
  // pointer still identifies its board.
  EXPECT_EQ(all.Settings->Id, all._id);
  EXPECT_EQ(all.Settings->Period, EPeriod::Weekly);
  (void)none;

  // Own board first, then the group boards that count the match, in order.
  const std::vector<const LeaderboardRewards*> dmBoards = {dm._leaderboardRewards.get(), all.Settings.get(),
                                                           cuba.Settings.get()};
  EXPECT_EQ(dm.GetAllAffectedBoards(), dmBoards);
  EXPECT_EQ(dm._leaderboardRewards->Id, dm._id);
  EXPECT_EQ(dm._leaderboardRewards->Period, EPeriod::Daily);
  EXPECT_EQ(dm._immediateRewards, nullptr);  // dropped for a leaderboard match
  EXPECT_TRUE(dm.HaveLeaderboard());
  EXPECT_EQ(dm.Rewards(), nullptr);
  // tdm has no board of its own, so its list starts with the group boards.
  const std::vector<const LeaderboardRewards*> tdmBoards = {all.Settings.get(), killer.Settings.get()};
  EXPECT_EQ(tdm.GetAllAffectedBoards(), tdmBoards);
  EXPECT_EQ(MatchesGdInfoSection::MultiplayerGroup(), &group);
  EXPECT_EQ(MatchesGdInfoSection::RegularEventsGroup(), nullptr);
}

TEST_F(MatchTree, MultipliersComeFromTheMatchOrTheModeDefault) {
  matches._deathMatchMultipliers = std::make_unique<MatchMutipliersInfo>();
  matches._teamDeathMatchMultipliers = std::make_unique<MatchMutipliersInfo>();
  matches._duelMultipliers = std::make_unique<MatchMutipliersInfo>();
  // Duel has a default set as well, so this match shows that its own multipliers take precedence.
  auto& own = AddMatch(0xC001, EGameMode::Duel, 0x8001, MatchInfo::EIntensity::Skirmish);
  own._multipliers = std::make_unique<MatchMutipliersInfo>();
  auto& royal = AddMatch(0xC002, EGameMode::RoyalSandbox, 0x8001, MatchInfo::EIntensity::Skirmish);
  tree.Init();
  EXPECT_EQ(own.GetMultipliers(1), own._multipliers.get());
  EXPECT_EQ(royal.GetMultipliers(1), matches._deathMatchMultipliers.get());
  Platform::LogCapture log;
  EXPECT_EQ(matches.GetMultiplierForMode(EGameMode::PveShootTargets),
            matches._teamDeathMatchMultipliers.get());
  EXPECT_EQ(matches.GetMultiplierForMode(EGameMode::Duel), matches._duelMultipliers.get());
  // Must come before the unknown mode below, whose line lands in the same capture.
  EXPECT_TRUE(GdLines(log).empty());
  EXPECT_EQ(matches.GetMultiplierForMode(static_cast<EGameMode>(16)),
            matches._teamDeathMatchMultipliers.get());
  EXPECT_EQ(GdLines(log),
            std::vector<std::string>{
                "[MatchesGdInfoSection] - GetMultiplierForMode: Unrecognized mode usong TDM settings"});
  const MatchMutipliersInfo defaults;
  EXPECT_EQ(defaults.Score_Win, 500);
  EXPECT_EQ(defaults.Score_LoosePlace3, 100);
}

TEST_F(MatchTree, ImmediateMatchBuildsItsGroupsAndKindFollowsTheGroup) {
  auto& match = AddMatch(0xC701, EGameMode::TeamDeathMatch, 0x8001, MatchInfo::EIntensity::Skirmish);
  match._immediateRewards = std::make_unique<ImmediateRewards>();
  auto reward = std::make_unique<ImmediateRewards::ConditionalSingleReward>();
  reward->Condition = Quests::EBattleCondition::Winning;
  match._immediateRewards->Rewards.push_back(std::move(reward));
  match._leaderboardRewards = std::make_unique<LeaderboardRewards>();
  // The second perk has a level but no type, so PredefinedBuffs must leave it out and return one
  // entry.
  match._predefinedPerks = {{EntityType(0x7001), Perks::BuffLevel::Level1},
                            {EntityType::None, Perks::BuffLevel::Level2}};
  tree.Init();
  ASSERT_NE(match.Rewards(), nullptr);
  // Groups is derived data: it is filled only because initialising the match also initialises its
  // rewards.
  EXPECT_EQ(match.Rewards()->Groups.size(), 1u);
  EXPECT_EQ(match._leaderboardRewards, nullptr);
  EXPECT_FALSE(match.HaveLeaderboard());
  EXPECT_EQ(match.GetMatchKind(), "onboard");
  // Added after Init and so never linked to a group, yet it has a kind: the subcategory in the id
  // is enough.
  EXPECT_EQ(AddMatch(0xC301, EGameMode::Duel, 0, MatchInfo::EIntensity::Skirmish).GetMatchKind(), "regular");
  const auto buffs = match.PredefinedBuffs();
  ASSERT_EQ(buffs.size(), 1u);
  EXPECT_EQ(buffs[0].Type, EntityType(0x7001));
}

}  // namespace
}  // namespace Korvane::GDI::Matches
