// What a battle leaves behind (ApplyBattleResults: experience, glory, statistics, contract counters,
// immediate match rewards, saves and leaderboard scores) and the leaderboard requests. Built per request
// or per applied battle; main thread only. Nothing is pushed to the client by the battle step.
#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <optional>

#include "core/battle_results.h"
#include "gamedata/loot_info.h"
#include "platform/task.h"
#include "profile/server/battle_rewards.h"
#include "profile/server/request_context.h"
#include "profile/store/quests_store.h"
#include "telemetry/analytics/pulsegrid_records_progression.h"

namespace Korvane::GDI::Matches {
class LeaderboardRewards;
}

namespace Korvane::Profile::Controllers {

using Lumora::AsyncApi::ApiTask;

// The server's leaderboard hook: it keeps no scores, it only checks the score type and logs.
struct Leaderboard {
  Leaderboard() = delete;
  // A score type of 4 or more fails the task (ArgumentOutOfRangeException).
  static Platform::Task<void> AddScore(const GDI::Matches::LeaderboardRewards& settings,
                                       const Common::Core::BattleResults& battleResults,
                                       const Store::PlayerProfile& profile, Store::IProfileStorage& storage);
};

// The battles whose results were applied, so that one battle counts once per player: a host that sends
// the same results again (a resend, a retry after a lost answer) gets the first answer and changes
// nothing. Bounded: a repeat comes within the battle's own wrap-up, long before 256 later battles.
class AppliedBattleLog {
 public:
  static constexpr std::size_t Capacity = 256;

  struct Entry {
    std::uint64_t Uid = 0;
    Lumora::Guid BattleKey;
    bool Done = false;           // the first application has completed (or failed)
    BattleRewards Rewards;       // what it answered
    std::exception_ptr Failure;  // or the error it ended with
  };

  Entry* Find(std::uint64_t uid, const Lumora::Guid& battleKey);
  // A new entry; the oldest is forgotten beyond the capacity.
  Entry& Add(std::uint64_t uid, const Lumora::Guid& battleKey);
  std::size_t Count() const { return _entries.size(); }

 private:
  std::deque<Entry> _entries;
};

class MatchController : public ControllerBase {
 public:
  enum class UserProgressType : std::int32_t { Level = 0, League = 1, Rank = 2, Experience = 3 };

  explicit MatchController(RequestContext context) : ControllerBase(std::move(context)) {}

  // Completes after the eight section saves and the leaderboard scores; fails with their error, or when
  // the match id has no design item. Results of a battle key already applied for this profile change
  // nothing and answer as the first application did (results without a key cannot be told apart and are
  // applied each time).
  Platform::Task<BattleRewards> ApplyBattleResults(Common::Core::BattleResults matchData);
  // The synchronous reward step; clears the rewards first.
  void CalculateNewResources(const Common::Core::BattleResults& battleResults, BattleRewards& rewards);

  // A fixed row for the player, an empty top: the lobby fills the table around it.
  ApiTask GetLeaderboard(GDI::EntityType matchId);
  // The pending period reward of a leaderboard or a leaderboard match; DataNotAvailable when none.
  ApiTask ClaimLeaderboard(GDI::EntityType id);

  struct Internal {
    // Tests only: sees every user-progress and battle-achievements package before it is sent.
    static inline std::function<void(const Integrations::PulsegridDataModel::UserProgressPackage&)>
        OnUserProgress;
    static inline std::function<void(const Integrations::PulsegridDataModel::BattleAchievementsPackage&)>
        OnBattleAchievements;
    static inline std::function<void(
        const Integrations::PulsegridDataModel::ContractConditionCompletedPackage&)>
        OnConditionCompleted;
  };

 private:
  void AnalyticsUserProgress(UserProgressType type, std::uint32_t value,
                             const Common::Core::BattleResults& battle, const Loot::LootReward& reward) const;
  void AnalyticsContractsConditionCompleted(const Common::Core::BattleResults& battle,
                                            const Store::QuestsStore::ContractsPackData& before,
                                            const Store::QuestsStore::ContractsPackData& now) const;
  void AnalyticsBattleAchievements(const Common::Core::BattleResults& battle,
                                   const Loot::LootReward& total) const;
  Integrations::PulsegridDataModel::Common::UserSection UserSection(
      const std::optional<std::string>& installId, const std::optional<std::string>& appsflyerId) const;
  Integrations::PulsegridDataModel::Common::UserProgressSection UserProgressSection() const;
};

}  // namespace Korvane::Profile::Controllers
