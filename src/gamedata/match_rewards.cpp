// Match rewards and leaderboards: reward groups, reached leaderboard groups, texts and stored fields.
#include "gamedata/match_rewards.h"

#include <algorithm>

#include "framework/errors.h"
#include "framework/runtime_helpers.h"
#include "framework/string_format.h"
#include "platform/type_catalogue_enum.h"

namespace Korvane::GDI::Matches {

namespace {

using Reward = ImmediateRewards::ConditionalSingleReward;

// Groups immediate rewards by condition, tests leaderboard score groups against a player's result,
// and decides which matches a board counts. ImmediateRewards::OnValidate repairs the stored lists,
// while Init derives Groups and NightGroups from them. Those groups point into the lists without
// owning the rewards, so Init must run again after a list changes. GetReachedGroup and
// IsGroupReached share the rule in Reaches, but only the latter applies MinScoreToEnter and throws
// on an unknown group type.
std::vector<ImmediateRewards::Group> BuildGroups(const std::vector<std::unique_ptr<Reward>>& rewards) {
  std::vector<ImmediateRewards::Group> groups;
  groups.reserve(4);
  for (std::size_t i = 0; i < rewards.size(); ++i) {
    const Reward* reward = rewards[i].get();
    if (!reward) continue;
    // Only the last group is compared, so equal conditions merge just when they are neighbours: A,
    // A, B, A gives three groups.
    if (groups.empty() || groups.back().Condition != reward->Condition) {
      groups.emplace_back();
      groups.back().Condition = reward->Condition;
    }
    groups.back().Rewards.push_back(reward);
    // This is the position in the full list, with null entries counted: for A, null, A the group
    // holds two rewards and MaxIndex is 2.
    groups.back().MaxIndex = static_cast<std::uint8_t>(i);
  }
  return groups;
}

// Returns the exception instead of throwing it, so callers end in a visible throw and need no
// return value after their switch.
Lumora::ArgumentOutOfRangeException BadGroupType(EScoreGroup type) {
  return Lumora::ArgumentOutOfRangeException(
      "Type", "Specified argument was out of the range of valid values. Actual value was " +
                  std::to_string(static_cast<unsigned>(type)) + ".");
}

}  // namespace

// [SECTION] ImmediateRewards

void ImmediateRewards::Init() {
  // Assigning fresh lists rather than appending keeps a repeated Init from doubling the groups.
  Groups = BuildGroups(Rewards);
  NightGroups = BuildGroups(NightRewards);
}

// Leaves Rewards with at least one entry, at most MAX_REWARDS, none of them null, and each
// MaxDoneCount between 1 and MaxDoneCountLimit.
void ImmediateRewards::OnValidate() {
  if (Rewards.size() > static_cast<std::size_t>(MAX_REWARDS)) Rewards.resize(MAX_REWARDS);
  if (Rewards.empty()) Rewards.push_back(std::make_unique<ConditionalSingleReward>());
  for (auto& reward : Rewards) {
    // Null entries are replaced before the next line dereferences them.
    if (!reward) reward = std::make_unique<ConditionalSingleReward>();
    reward->MaxDoneCount = std::clamp<std::uint8_t>(reward->MaxDoneCount, 1, MaxDoneCountLimit);
  }
  // Comes after the loop so that the copies are made from non-null rewards with clamped counts.
  // Each list owns its rewards, hence clones rather than shared pointers.
  if (NightRewards.empty()) {
    for (const auto& reward : Rewards) NightRewards.push_back(reward->Clone());
  }
}

void ImmediateRewards::ConditionalSingleReward::Describe(Platform::ClassBuilder<ConditionalSingleReward>& c) {
  using T = ConditionalSingleReward;
  c.Name("Korvane.GDI.Matches.ImmediateRewards+ConditionalSingleReward");
  c.Field("Condition", &T::Condition)
      .Field("ConditionCounter", &T::ConditionCounter)
      .Field("MaxDoneCount", &T::MaxDoneCount)
      .Field("Reward", &T::Reward);
}

void ImmediateRewards::Describe(Platform::ClassBuilder<ImmediateRewards>& c) {
  // Groups and NightGroups are not described as fields, because Init rebuilds them from these two
  // lists.
  c.Name("Korvane.GDI.Matches.ImmediateRewards")
      .Field("Rewards", &ImmediateRewards::Rewards)
      .Field("NightRewards", &ImmediateRewards::NightRewards);
}

// [SECTION] ScoreGroup

std::string ScoreGroup::Title() const {
  // There is no default label: a value outside the enumerators falls out of the switch and reaches
  // the throw.
  switch (Type) {
    case EScoreGroup::Score:
      return Lumora::StringFormat("score - {0}", Value);
    case EScoreGroup::TopPercent:
      return Lumora::StringFormat("{0} %", Value);
    case EScoreGroup::TopPlace:
      return Lumora::StringFormat("Place - {0}", Value);
  }
  throw BadGroupType(Type);
}

std::string ScoreGroup::ValueString() const {
  switch (Type) {
    case EScoreGroup::Score:
    case EScoreGroup::TopPlace:
      return Lumora::StringFormat("{0}", Value);
    case EScoreGroup::TopPercent:
      // Unlike in Title, no space stands before the percent sign.
      return Lumora::StringFormat("{0}%", Value);
  }
  throw BadGroupType(Type);
}

void ScoreGroup::Describe(Platform::ClassBuilder<ScoreGroup>& c) {
  using T = ScoreGroup;
  c.Name("Korvane.GDI.Matches.ScoreGroup");
  c.Field("Type", &T::Type)
      .Field("Value", &T::Value)
      .Field("Reward1", &T::Reward1)
      .Field("Reward2", &T::Reward2)
      .Field("Reward3", &T::Reward3)
      .Field("NameLocalizationKey", &T::NameLocalizationKey)
      .Field("LeagueImage", &T::LeagueImage);
}

// [SECTION] LeaderboardRewards

namespace {
// The rule of one group; false for an unknown type (GetReachedGroup passes over it).
bool Reaches(const ScoreGroup& group, std::int32_t score, std::int32_t place, std::int32_t totalPlaces) {
  switch (group.Type) {
    case EScoreGroup::Score:
      // A score equal to Value is enough.
      return group.Value <= static_cast<float>(score);
    case EScoreGroup::TopPercent:
      // No places, no share: a board without entries reaches no percent group (instead of 0 ÷ 0).
      if (totalPlaces <= 0) return false;
      // Lower is better here: place 5 of 200 gives 2.5, which reaches a group with Value 3 but not
      // one with Value 2. Converting to float first keeps the multiplication by 100 from
      // overflowing an integer.
      return static_cast<float>(place) * 100.0f / static_cast<float>(totalPlaces) <= group.Value;
    case EScoreGroup::TopPlace:
      return static_cast<float>(place) <= group.Value;
  }
  return false;
}
}  // namespace

// Returns the first group that fits, so the order of Rewards decides: with score groups 1000 and
// 500 in that order, a score of 1200 gets the 1000 group; reversed, it would get the 500 one. The
// pointer refers into Rewards and is null when nothing fits.
const ScoreGroup* LeaderboardRewards::GetReachedGroup(std::int32_t score, std::int32_t place,
                                                      std::int32_t totalPlaces) const {
  for (const ScoreGroup& group : Rewards)
    if (Reaches(group, score, place, totalPlaces)) return &group;
  return nullptr;
}

bool LeaderboardRewards::IsGroupReached(std::int32_t groupIndex, std::int32_t score, std::int32_t place,
                                        std::int32_t totalPlaces) const {
  if (groupIndex < 0) return false;
  // A score equal to the minimum still enters. These early returns also mean that an unknown type
  // throws only for an existing group and a sufficient score.
  if (MinScoreToEnter > static_cast<float>(score)) return false;
  if (static_cast<std::size_t>(groupIndex) >= Rewards.size()) return false;
  const ScoreGroup& group = Rewards[static_cast<std::size_t>(groupIndex)];
  // Reaches answers false for an unknown type; this switch lets through the known ones only, so
  // that bad data throws instead.
  switch (group.Type) {
    case EScoreGroup::Score:
    case EScoreGroup::TopPercent:
    case EScoreGroup::TopPlace:
      return Reaches(group, score, place, totalPlaces);
  }
  throw BadGroupType(group.Type);
}

void LeaderboardRewards::Describe(Platform::ClassBuilder<LeaderboardRewards>& c) {
  using T = LeaderboardRewards;
  c.Name("Korvane.GDI.Matches.LeaderboardRewards");
  c.Field("ScoreType", &T::ScoreType)
      .Field("TopFakedScore", &T::TopFakedScore)
      .Field("RatingClearKillMult", &T::RatingClearKillMult)
      .Field("RatingLiquidationMult", &T::RatingLiquidationMult)
      .Field("MinScoreToEnter", &T::MinScoreToEnter)
      .Field("Rewards", &T::Rewards)
      .Field("Id", &T::Id)
      .Field("Period", &T::Period);
}

// [SECTION] LeaderboardInfo

std::string LeaderboardInfo::NameLocalizationKey() const {
  // The middle part of the key is the catalogue's text for the subcategory, or its plain number
  // when EMatchGroup is not in the catalogue. The key therefore depends on that enumeration being
  // registered first.
  std::string group;
  if (const Platform::EnumType* type = Platform::EnumCatalogue::Of<EMatchGroup>())
    group = type->Format(_id.SubCategory());
  else
    group = std::to_string(_id.SubCategory());
  return "Leaderboard_" + group + "_" + Name;
}

// Map, intensity and mode must all fit, and each has its own value for any: EntityType::None,
// AnyIntensity and AnyGameMode. One fitting entry in GameMode is enough, while an empty list
// counts no match.
bool LeaderboardInfo::Counts(const MatchInfo& match) const {
  if (Map != EntityType::None && Map != match.MapId()) return false;
  if (static_cast<std::uint8_t>(Intensity) != AnyIntensity && Intensity != match.Intencity()) return false;
  return std::any_of(GameMode.begin(), GameMode.end(), [&](EGameMode mode) {
    return static_cast<std::uint8_t>(mode) == AnyGameMode || mode == match.Mode();
  });
}

void LeaderboardInfo::Describe(Platform::ClassBuilder<LeaderboardInfo>& c) {
  using T = LeaderboardInfo;
  c.Name("Korvane.GDI.Matches.LeaderboardInfo").Base<TypeInfo>().DataAsset();
  c.Field("Period", &T::Period)
      .Field("Name", &T::Name)
      .Field("IconIndex", &T::IconIndex)
      .Field("Map", &T::Map)
      .Field("Intensity", &T::Intensity)
      .Field("GameMode", &T::GameMode)
      .Field("Settings", &T::Settings);
}

}  // namespace Korvane::GDI::Matches
