// What a match pays out: immediate rewards by battle conditions (day and night lists), leaderboards with
// their reward groups by score, top percent or place. Read-only after loading (Init builds the reward
// groups); main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/leaderboard_periods.h"
#include "gamedata/loot_info.h"
#include "gamedata/match_info.h"
#include "gamedata/quests_info.h"

namespace Korvane::GDI::Matches {

enum class EScoreType : std::uint8_t { Battle = 0, Rank = 1, Rating = 2, Win = 3 };
enum class EScoreGroup : std::uint8_t { Score = 0, TopPercent = 1, TopPlace = 2 };
enum class ELeagueImage : std::int32_t {
  None = 0,
  League1 = 1,
  League2 = 2,
  League3 = 3,
  League4 = 4,
  League5 = 5,
  League6 = 6,
  League7 = 7,
  League8 = 8,
  League9 = 9
};

// [SECTION] ImmediateRewards

class ImmediateRewards : public Platform::Object {
 public:
  // The profile keeps one 6-bit done-counter per reward index of a match.
  static constexpr int MAX_REWARDS = 8;
  static constexpr std::uint8_t MaxDoneCountLimit = 60;

  class ConditionalSingleReward : public Platform::Object {
   public:
    Quests::EBattleCondition Condition = Quests::EBattleCondition::None;
    std::uint16_t ConditionCounter = 0;  // counter value at which the reward is reached
    std::uint8_t MaxDoneCount = 0;       // 1-60: times per renewal period
    Loot::LootItem Reward;

    std::unique_ptr<ConditionalSingleReward> Clone() const {
      return std::make_unique<ConditionalSingleReward>(*this);
    }

    static void Describe(Platform::ClassBuilder<ConditionalSingleReward>& c);
  };

  // A consecutive run of rewards with one condition (not stored).
  struct Group {
    Quests::EBattleCondition Condition = Quests::EBattleCondition::None;
    std::uint8_t MaxIndex = 0;  // index in the source list of the group's last reward
    std::vector<const ConditionalSingleReward*> Rewards;

    const ConditionalSingleReward* MaxReward() const { return Rewards.empty() ? nullptr : Rewards.back(); }
    std::uint8_t MaxDoneCount() const { return Rewards.empty() ? 0 : Rewards.back()->MaxDoneCount; }
  };

  std::vector<std::unique_ptr<ConditionalSingleReward>> Rewards;       // day
  std::vector<std::unique_ptr<ConditionalSingleReward>> NightRewards;  // night

  const std::vector<std::unique_ptr<ConditionalSingleReward>>& GetRewards(
      MatchInfo::EMapAppearance appearance) const {
    return appearance == MatchInfo::EMapAppearance::Night ? NightRewards : Rewards;
  }
  const std::vector<Group>& GetGroups(MatchInfo::EMapAppearance appearance) const {
    return appearance == MatchInfo::EMapAppearance::Night ? NightGroups : Groups;
  }

  // Builds the groups of both lists; an empty list has no groups.
  void Init();
  // Authoring: 1 … MAX_REWARDS day rewards, MaxDoneCount within 1 … 60, night list copied when absent.
  void OnValidate();

  std::vector<Group> Groups;       // built by Init
  std::vector<Group> NightGroups;  // built by Init

  static void Describe(Platform::ClassBuilder<ImmediateRewards>& c);
};

// [SECTION] Leaderboards

struct ScoreGroup {
  EScoreGroup Type = EScoreGroup::Score;
  float Value = 0;  // the score to reach, the top percent, or the last place
  Loot::LootItem Reward1;
  Loot::LootItem Reward2;
  Loot::LootItem Reward3;
  std::string NameLocalizationKey;
  ELeagueImage LeagueImage = ELeagueImage::None;

  // "score - {0}", "{0} %", "Place - {0}"; another type throws Lumora::ArgumentOutOfRangeException.
  std::string Title() const;
  // "{0}" (Score, TopPlace), "{0}%" (TopPercent); another type throws likewise.
  std::string ValueString() const;

  static void Describe(Platform::ClassBuilder<ScoreGroup>& c);
};

// A match's own board or a group board's settings.
class LeaderboardRewards : public Platform::Object {
 public:
  EScoreType ScoreType = EScoreType::Battle;
  std::uint32_t TopFakedScore = 1000;
  float RatingClearKillMult = 1;
  float RatingLiquidationMult = 1;
  float MinScoreToEnter = 0;        // below it no group is reached (IsGroupReached only)
  std::vector<ScoreGroup> Rewards;  // best first
  EntityType Id;                    // set by Init: the owning match or leaderboard
  EPeriod Period{};                 // set by Init

  // The first group reached by its rule, or nullptr; MinScoreToEnter is not consulted.
  const ScoreGroup* GetReachedGroup(std::int32_t score, std::int32_t place, std::int32_t totalPlaces) const;
  // False for a bad index or a score below MinScoreToEnter; else the group's rule.
  bool IsGroupReached(std::int32_t groupIndex, std::int32_t score, std::int32_t place,
                      std::int32_t totalPlaces) const;

  static void Describe(Platform::ClassBuilder<LeaderboardRewards>& c);
};

class LeaderboardInfo : public TypeInfo {
 public:
  static constexpr std::uint8_t MinIdElement = 240;
  static constexpr std::uint8_t AnyIntensity = 255;
  static constexpr std::uint8_t AnyGameMode = 255;

  EPeriod Period{};
  std::string Name;  // name part of the localisation key
  std::uint8_t IconIndex = 0;
  EntityType Map;                                                     // None: every map
  MatchInfo::EIntensity Intensity = MatchInfo::EIntensity::Skirmish;  // 255: every intensity
  std::vector<EGameMode> GameMode;                                    // an element 255: every mode
  std::unique_ptr<LeaderboardRewards> Settings;

  // "Leaderboard_" + the id's subcategory as EMatchGroup + "_" + Name.
  std::string NameLocalizationKey() const;
  // The board counts the match (map, intensity and mode filters).
  bool Counts(const MatchInfo& match) const;

  static void Describe(Platform::ClassBuilder<LeaderboardInfo>& c);
};

}  // namespace Korvane::GDI::Matches
