// Tests of immediate-reward groups, leaderboard group rules, score-group texts and board keys.
#include "gamedata/match_rewards.h"

#include <gtest/gtest.h>

#include "framework/errors.h"
#include "gamedata/progression_test_support_test.h"

namespace Korvane::GDI::Matches {
namespace {

using Quests::EBattleCondition;
using Reward = ImmediateRewards::ConditionalSingleReward;

// Sets only the condition and the done count. ConditionCounter stays 0 and Reward stays default,
// so tests built on this helper say nothing about those two fields.
std::unique_ptr<Reward> R(EBattleCondition condition, std::uint8_t maxDone = 1) {
  auto r = std::make_unique<Reward>();
  r->Condition = condition;
  r->MaxDoneCount = maxDone;
  return r;
}

// Value is read according to type: a score to reach, a top percent or a last place. Callers may
// also cast a number outside the enumeration to reach the error paths.
ScoreGroup Group(EScoreGroup type, float value) {
  ScoreGroup g;
  g.Type = type;
  g.Value = value;
  return g;
}

// Grouping follows position, not condition alone: a, a, b, a gives three groups, because the last
// a is cut off from the first two by b. MaxIndex counts in the source list, so the groups end at
// 1, 2 and 3.
TEST(ImmediateRewards, ConsecutiveRunsOfAConditionFormGroups) {
  const auto a = EBattleCondition::KS_Kill2;
  const auto b = EBattleCondition::HeadHit;
  ImmediateRewards rewards;
  for (auto c : {a, a, b, a}) rewards.Rewards.push_back(R(c));
  rewards.NightRewards.push_back(R(b, 4));
  rewards.Init();
  const auto& day = rewards.GetGroups(MatchInfo::EMapAppearance::Day);
  ASSERT_EQ(day.size(), 3u);
  EXPECT_EQ(day[0].Condition, a);
  EXPECT_EQ(day[0].Rewards.size(), 2u);
  EXPECT_EQ(day[0].MaxIndex, 1);
  EXPECT_EQ(day[1].Condition, b);
  EXPECT_EQ(day[1].MaxIndex, 2);
  EXPECT_EQ(day[2].Condition, a);
  EXPECT_EQ(day[2].MaxIndex, 3);
  // The group points at the reward owned by the list, not at a clone, so groups stay usable only
  // as long as those reward objects live.
  EXPECT_EQ(day[2].MaxReward(), rewards.Rewards[3].get());
  const auto& night = rewards.GetGroups(MatchInfo::EMapAppearance::Night);
  ASSERT_EQ(night.size(), 1u);
  EXPECT_EQ(night[0].MaxDoneCount(), 4);
  ImmediateRewards empty;
  empty.Init();  // an empty list has no groups
  EXPECT_TRUE(empty.Groups.empty());
}

// Ten rewards with counts 0, 10 … 90 go in. The first eight stay in order, 0 is raised to 1 and
// the eighth, 70, is lowered to 60.
TEST(ImmediateRewards, OnValidateLimitsCountsAndCopiesTheNightList) {
  ImmediateRewards rewards;
  for (int i = 0; i < 10; ++i)
    rewards.Rewards.push_back(R(EBattleCondition::MVP, static_cast<std::uint8_t>(i * 10)));
  rewards.OnValidate();
  ASSERT_EQ(rewards.Rewards.size(), 8u);
  EXPECT_EQ(rewards.Rewards[0]->MaxDoneCount, 1);
  EXPECT_EQ(rewards.Rewards[7]->MaxDoneCount, 60);
  ASSERT_EQ(rewards.NightRewards.size(), 8u);
  // Different addresses with equal counts show a deep copy: each list owns its own reward objects.
  EXPECT_NE(rewards.NightRewards[0].get(), rewards.Rewards[0].get());
  EXPECT_EQ(rewards.NightRewards[3]->MaxDoneCount, rewards.Rewards[3]->MaxDoneCount);
}

TEST(LeaderboardRewards, PlaceAndPercentGroups) {
  LeaderboardRewards board;
  board.Rewards = {Group(EScoreGroup::TopPlace, 1), Group(EScoreGroup::TopPlace, 3),
                   Group(EScoreGroup::TopPercent, 10)};
  // Place 1 of 200 meets all three rules (1 ≤ 1, 1 ≤ 3, 0.5 % ≤ 10). The first in the list wins,
  // which is why the groups are kept best first.
  EXPECT_EQ(board.GetReachedGroup(0, 1, 200), &board.Rewards[0]);
  EXPECT_EQ(board.GetReachedGroup(0, 2, 200), &board.Rewards[1]);
  EXPECT_EQ(board.GetReachedGroup(0, 15, 200), &board.Rewards[2]);  // 7.5 % ≤ 10
  // 25 of 200 is 12.5 %, over the 10 % limit, and place 25 is past both place groups.
  EXPECT_EQ(board.GetReachedGroup(0, 25, 200), nullptr);
  EXPECT_EQ(board.GetReachedGroup(0, 15, 0), nullptr);  // no places
  LeaderboardRewards scores;
  scores.Rewards = {Group(EScoreGroup::Score, 1000), Group(EScoreGroup::Score, 100)};
  // The score limit is inclusive: 1000 reaches the 1000 group, while 999 falls through to the 100
  // group.
  EXPECT_EQ(scores.GetReachedGroup(1000, 0, 0), &scores.Rewards[0]);
  EXPECT_EQ(scores.GetReachedGroup(999, 0, 0), &scores.Rewards[1]);
}

TEST(LeaderboardRewards, MinScoreToEnterGatesOnlyIsGroupReached) {
  LeaderboardRewards board;
  board.MinScoreToEnter = 50;
  board.Rewards = {Group(EScoreGroup::TopPlace, 10), Group(EScoreGroup::Score, 10)};
  // Both groups would be reached by their own rule (place 1 ≤ 10, score 40 ≥ 10), so only the
  // minimum of 50 can make these false.
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(board.IsGroupReached(i, 40, 1, 10));
  EXPECT_NE(board.GetReachedGroup(40, 1, 10), nullptr);
  EXPECT_TRUE(board.IsGroupReached(0, 60, 1, 10));
  EXPECT_FALSE(board.IsGroupReached(-1, 60, 1, 10));
  EXPECT_FALSE(board.IsGroupReached(2, 60, 1, 10));
  // Index 2 was out of range just above and gave false. Now it names a group of unknown type, and
  // since 60 passes the minimum, the rule itself is evaluated and throws.
  board.Rewards.push_back(Group(static_cast<EScoreGroup>(7), 1));
  EXPECT_THROW(board.IsGroupReached(2, 60, 1, 10), Lumora::ArgumentOutOfRangeException);
  EXPECT_NE(board.GetReachedGroup(60, 1, 10), nullptr);  // other types are passed over
}

// Title puts a space before the percent sign and ValueString does not. Whole values print without
// decimals, while 2.5 keeps its fraction.
TEST(ScoreGroup, TitlesAndValueTexts) {
  EXPECT_EQ(Group(EScoreGroup::TopPercent, 10).ValueString(), "10%");
  EXPECT_EQ(Group(EScoreGroup::TopPercent, 2.5f).Title(), "2.5 %");
  EXPECT_EQ(Group(EScoreGroup::Score, 1500).Title(), "score - 1500");
  EXPECT_EQ(Group(EScoreGroup::TopPlace, 3).Title(), "Place - 3");
  EXPECT_EQ(Group(EScoreGroup::TopPlace, 3).ValueString(), "3");
  EXPECT_THROW(Group(static_cast<EScoreGroup>(3), 1).Title(), Lumora::ArgumentOutOfRangeException);
  EXPECT_THROW(Group(static_cast<EScoreGroup>(3), 1).ValueString(), Lumora::ArgumentOutOfRangeException);
}

TEST(LeaderboardInfo, NameKeyUsesTheGroupName) {
  (void)DesignDataCatalogue();
  LeaderboardInfo board;
  // The low byte 0xF0 is 240, the value of MinIdElement. The digit above it is the subcategory: 0
  // gives Multiplayer here and 2 gives SpecialEvents below, with Name unchanged.
  board._id = EntityType(0xC0F0);
  board.Name = "Weekly";
  EXPECT_EQ(board.NameLocalizationKey(), "Leaderboard_Multiplayer_Weekly");
  board._id = EntityType(0xC2F1);
  EXPECT_EQ(board.NameLocalizationKey(), "Leaderboard_SpecialEvents_Weekly");
}

}  // namespace
}  // namespace Korvane::GDI::Matches
