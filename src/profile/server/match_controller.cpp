// Match controller: applied battles, leaderboard requests and their analytics.
#include "profile/server/match_controller.h"

#include <algorithm>
#include <limits>

#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/runtime_helpers.h"
#include "gamedata/gd_info.h"
#include "gamedata/leaderboard_periods.h"
#include "gamedata/levels_info.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"
#include "gamedata/match_rewards.h"
#include "gamedata/quests_info.h"
#include "gamedata/ranks_info.h"
#include "gamedata/small_settings.h"
#include "gamedata/weapon_info.h"
#include "gamedata/weapon_stats.h"
#include "profile/server/analytic_helper.h"
#include "profile/server/contract_analytics.h"
#include "profile/server/profile_api.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_common.h"
#include "profile/store/profile_storage.h"
#include "telemetry/analytics/analytics.h"
#include "telemetry/analytics/pulsegrid_state.h"

namespace Korvane::Profile::Controllers {

namespace {

using Common::Core::BattleResults;
using GDI::EntityType;
using GDI::Matches::MatchInfo;
using GDI::Quests::EBattleCondition;
using GDI::Quests::ETaskCondition;
using Lobby::Core::AnalyticHelper;
using Lumora::AsyncApi::EMessageStatus;
using Lumora::Utils::Logger::Debug;
using EWinState = BattleResults::EWinState;
namespace Model = Integrations::PulsegridDataModel;

// The sum is formed in 64 bits and then cut to the largest value T can hold, so a full counter
// stays at its maximum instead of wrapping to a small number. An 8-bit counter at 250 with 10
// added ends at 255, not 4. The braces around the counter reject signed types at compile time.
template <class T>
void SaturatingAdd(T& counter, std::uint64_t amount) {
  const std::uint64_t sum = std::uint64_t{counter} + amount;
  counter = static_cast<T>(std::min<std::uint64_t>(sum, std::numeric_limits<T>::max()));
}

// Integer division drops the part below one second. The achievements report uses this unit, while
// the user progress report counts milliseconds.
std::int64_t UnixSeconds(const Lumora::DateTime& utc) {
  return (utc.Ticks - Lumora::DateTime::UnixEpochTicks) / Lumora::DateTime::TicksPerSecond;
}

// Shared by CalculateNewResources, which logs it once the profile is changed, and
// ApplyBattleResults, which logs it again after the saves have succeeded. A player without a
// nickname gets an empty name before the uid.
std::string RewardLine(const Store::PlayerProfile& p, const BattleResults& b) {
  return "[PlayerProfile] - ApplyBattleResults: Player " + p.NickName().value_or("") + "(" +
         std::to_string(p.Uid()) + ") gets reward: xp " + std::to_string(b.Reward.Xp) + ", glory " +
         std::to_string(b.Reward.GloryPoints) + ", offline match " +
         (b.Reward.IsOfflineMatch ? "True" : "False");
}

// The strongest bought own weapon (the first of equal ones); 0 when none is owned.
std::uint8_t StrongestWeapon(const Store::ArsenalStore& arsenal) {
  const GDI::WeaponsGdInfoSection* weapons = Store::CurrentInfo().Weapons();
  // Starting from the lowest possible value lets the first weapon win even when its power is zero
  // or negative.
  std::int32_t best = std::numeric_limits<std::int32_t>::min();
  std::uint8_t index = 0;
  // Without the stat coefficients no power can be worked out, so the answer is slot 0, the same as
  // for an empty arsenal.
  if (weapons == nullptr || weapons->WeaponMainStatsCoeffs == nullptr) return index;
  for (const auto& [slot, item] : arsenal.GetAllWeaponsIndex(false, true)) {
    const std::int32_t power =
        item.GetStats(*weapons->WeaponMainStatsCoeffs, weapons->ModulesPercents).Power();
    // The strict comparison keeps the earlier weapon on a tie: powers 120, 150, 150 in slots 2, 5,
    // 7 give slot 5.
    if (power > best) {
      best = power;
      index = slot;
    }
  }
  return index;
}

}  // namespace

// [SECTION] Leaderboard

Platform::Task<void> Leaderboard::AddScore(const GDI::Matches::LeaderboardRewards& settings,
                                           const BattleResults&, const Store::PlayerProfile& profile,
                                           Store::IProfileStorage&) {
  // Score types 0 to 3 pass. The co_return below makes this a coroutine, so the exception goes to
  // the task's promise and not directly to the code that called it.
  if (static_cast<std::uint8_t>(settings.ScoreType) >= 4) {
    throw Lumora::ArgumentOutOfRangeException("ScoreType", "Unknown leaderboard score type");
  }
  Debug::Log("[Leaderboard]-[AddScore] added score for user " + std::to_string(profile.Uid()) + " = score");
  co_return;
}

// [SECTION] Battle results

AppliedBattleLog::Entry* AppliedBattleLog::Find(std::uint64_t uid, const Lumora::Guid& battleKey) {
  // The returned pointer refers to an entry inside the log and is valid only until Add drops that
  // entry. Callers that wait in between must look the entry up again.
  for (Entry& entry : _entries)
    if (entry.Uid == uid && entry.BattleKey == battleKey) return &entry;
  return nullptr;
}

// The oldest entries leave first, until there is room for one more, so the log stays within
// Capacity, which must be above zero. Duplicates are not checked here: the caller has to try Find
// before adding.
AppliedBattleLog::Entry& AppliedBattleLog::Add(std::uint64_t uid, const Lumora::Guid& battleKey) {
  while (_entries.size() >= Capacity) _entries.pop_front();
  Entry& entry = _entries.emplace_back();
  entry.Uid = uid;
  entry.BattleKey = battleKey;
  return entry;
}

// Applies a battle at most once per player and battle key for as long as the log remembers it. The
// first call changes the profile, notes its rewards, starts the saves and records how they ended;
// a repeat only waits for that outcome. The battle data is taken by value so that it lives in the
// coroutine frame across the waits.
Platform::Task<BattleRewards> MatchController::ApplyBattleResults(BattleResults matchData) {
  // Everything this task needs after its wait is taken now: the controller may be gone by then.
  Store::PlayerProfile& profile = Profile();
  Store::IProfileStorage& storage = Storage();
  // This is a reference into the server end and is used only before the first wait. The shared_ptr
  // copied from it keeps the log alive for the rest of the task, whatever happens to the
  // controller.
  std::shared_ptr<AppliedBattleLog>& shared = Context.ServerEnd().AppliedBattles;
  if (!shared) shared = std::make_shared<AppliedBattleLog>();
  const std::shared_ptr<AppliedBattleLog> applied = shared;
  const std::uint64_t uid = profile.Uid();
  const Lumora::Guid battleKey = matchData.BattleKey;
  // A battle with an empty key cannot be told from another one, so it is neither looked up nor
  // logged and is applied each time it arrives.
  const bool keyed = !battleKey.IsEmpty();
  if (keyed && applied->Find(uid, battleKey) != nullptr) {
    Debug::Log(Lumora::Utils::Logger::Modules::Profile,
               "[MatchController] - ApplyBattleResults: battle " + battleKey.ToString() + " of player " +
                   std::to_string(uid) + " was applied already; answered as before, nothing changed");
    // A repeat while the first is still saving waits for its outcome.
    Platform::Task<void> first = Platform::WaitUntil([applied, uid, battleKey] {
      // The entry is searched for again on each check because newer battles may have pushed it out
      // during the wait. A vanished entry has to end the wait too, since nothing would mark it
      // done any more.
      const AppliedBattleLog::Entry* entry = applied->Find(uid, battleKey);
      return entry == nullptr || entry->Done;
    });
    co_await first;
    const AppliedBattleLog::Entry* entry = applied->Find(uid, battleKey);
    // The rewards went with the dropped entry. Throwing keeps the battle from being applied a
    // second time.
    if (entry == nullptr) {
      throw Lumora::InvalidOperationException("[MatchController] - ApplyBattleResults: battle " +
                                              battleKey.ToString() + " was applied already");
    }
    // A repeat shares the failure of the first call and does not try the saves again.
    if (entry->Failure) std::rethrow_exception(entry->Failure);
    co_return entry->Rewards;
  }
  Store::QuestsStore& quests = profile.QuestsMut();
  // Task counters move before the match is looked up, so a battle with an unknown match id still
  // counts as a played battle.
  quests.AddCountersTasks(ETaskCondition::PlayAnyBattle, 1);
  const EntityType matchId = EntityType::FromUid(matchData.MatchId);
  // Subcategories 0, 1 and 2 each advance one more task; a battle of another subcategory counts
  // only as any battle.
  switch (matchId.SubCategory()) {
    case 0:
      quests.AddCountersTasks(ETaskCondition::PlayMultiplayer, 1);
      break;
    case 1:
      quests.AddCountersTasks(ETaskCondition::PlayRegularEvent, 1);
      break;
    case 2:
      quests.AddCountersTasks(ETaskCondition::PlaySpecialEvent, 1);
      break;
    default:
      break;
  }
  BattleRewards rewards;
  // There is no co_await between the lookup above and the log entry below on this path. A wait
  // added here would let a repeat slip in before the battle is logged and apply it twice.
  CalculateNewResources(matchData, rewards);
  const auto* match = dynamic_cast<const MatchInfo*>(matchId.Info());
  if (keyed) applied->Add(uid, battleKey).Rewards = rewards;  // before any wait: a repeat finds it
  // Captures copies and no controller, because it runs after the waits. It finds the entry anew,
  // as that may have been dropped meanwhile, and a null failure stands for success. Without Done
  // being set, repeats would keep waiting.
  auto settle = [applied, uid, battleKey, keyed](std::exception_ptr failure) {
    AppliedBattleLog::Entry* entry = keyed ? applied->Find(uid, battleKey) : nullptr;
    if (entry == nullptr) return;
    entry->Done = true;
    entry->Failure = std::move(failure);
  };
  Store::PlayerProfile::Internal::SetFullFlush(profile);

  // All saves are started here, while the references are known to be good, and are awaited
  // together further down.
  std::vector<Platform::Task<void>> saves;
  saves.push_back(storage.SaveSync(profile));
  saves.push_back(storage.SaveArsenal(profile));
  saves.push_back(storage.SaveCharacters(profile));
  saves.push_back(storage.SaveQuests(profile));
  saves.push_back(storage.SaveMatches(profile));
  saves.push_back(storage.SaveStats(profile));
  saves.push_back(storage.SaveResources(profile));
  saves.push_back(storage.SaveLoot(profile));
  Platform::Task<void> saved = Platform::WhenAll(std::move(saves));

  std::vector<Platform::Task<void>> boards;
  const GDI::Matches::LeaderboardRewards* board = match != nullptr ? match->MatchLeaderboard() : nullptr;
  // Scores are added only while the board's period is active; a match that is unknown or has no
  // board skips this. The task receives matchData by reference, which this coroutine's frame keeps
  // alive.
  if (board != nullptr &&
      GDI::Matches::EPeriodExt::GetBoardState(board->Period) == GDI::Matches::EPeriodState::Active) {
    boards.push_back(Leaderboard::AddScore(*board, matchData, profile, storage));
  }
  // The exception is held and not allowed to leave at once, so that settle runs on success and on
  // failure alike before the caller hears of it.
  std::exception_ptr failure;
  try {
    co_await saved;
    if (!boards.empty()) {
      Platform::Task<void> scored = Platform::WhenAll(std::move(boards));
      co_await scored;
    }
    // Tested only after the saves, so the task counters raised above are stored even for an
    // unknown match. The error is recorded in the log as well, and a repeat gets the same one.
    if (match == nullptr) {
      throw Lumora::InvalidOperationException("[MatchController] - ApplyBattleResults: match " +
                                              std::to_string(matchData.MatchId) + " not found");
    }
  } catch (...) {
    failure = std::current_exception();
  }
  settle(failure);
  if (failure) std::rethrow_exception(failure);
  Debug::Log(RewardLine(profile, matchData));
  co_return rewards;
}

// Applies the battle to the profile in memory without waiting. The order matters: experience and
// glory are settled before their levels are compared, the win or loss is counted before contracts
// are checked, and the contract report comes after the last contract change. For an unknown match
// it leaves the rewards empty and the profile as it was.
void MatchController::CalculateNewResources(const BattleResults& b, BattleRewards& rewards) {
  rewards = BattleRewards();
  Store::PlayerProfile& p = Profile();
  const GDI::GDInfo& info = Store::CurrentInfo();
  const EntityType matchId = EntityType::FromUid(b.MatchId);
  const auto* match = dynamic_cast<const MatchInfo*>(matchId.Info());
  if (match == nullptr) {
    Debug::LogError("[MatchController] - CalculateNewMatchResources: event with id " +
                    std::to_string(b.MatchId) + " not found");
    return;
  }
  Store::StatsStore& stats = p.StatsMut();
  Store::ResourcesStore& resources = p.ResourcesMut();
  Store::ArsenalStore& arsenal = p.ArsenalMut();
  Store::CharactersStore& characters = p.CharactersMut();
  Store::LootStore& loot = p.LootMut();

  // Temporary weapon.
  if (characters.IsTemporaryWeaponEquipped()) {
    const std::uint8_t index = characters.EquippedWeaponIndex;
    if (index >= Store::ArsenalStore::TempWeaponStartIndex + Store::ArsenalStore::TempWeaponsCount) {
      // A forged or damaged profile: the battle still counts.
      Debug::LogError("[MatchController] - CalculateNewResources: equipped index " + std::to_string(index) +
                      " is no weapon slot, no temporary weapon is used");
    } else {
      // This is a copy of the slot, so the lowered count has to be written back below.
      Store::ArsenalStore::TempWeapon temp = arsenal.GetTempWeapon(index);
      // A count already at 0 stays at 0 and is handled as used up.
      temp.SetUseCount(std::max(0, temp.UseCount() - 1));
      if (temp.UseCount() == 0) {
        rewards.EndedTempWeapon = temp;
        arsenal.RememberEndedTempWeapon(temp);  // a later prolong is priced from the server's count
        // The slot is emptied before a replacement is equipped. Otherwise the equipped index would
        // go on pointing at a slot with no weapon in it.
        arsenal.SetTempWeapon(index, Store::ArsenalStore::TempWeapon());
        characters.EquippedWeaponIndex = StrongestWeapon(arsenal);
      } else {
        arsenal.SetTempWeapon(index, temp);
      }
    }
  }
  // Runs for each battle of a known match, with or without a temporary weapon.
  characters.UseEquippedSkins();

  // The battle's kit values are handed over as they are, unlike the money below, where the amount
  // spent is taken off the balance.
  resources.SetConsumableMedKitMut(b.MedKits);
  resources.SetConsumableAmmoKitMut(b.CoverPiercing);
  // Spending more than is held ends at zero: 100 held and 130 spent leaves 0, with no negative or
  // wrapped balance.
  resources.SetSoftMoneyMut(
      resources.SoftMoney() > b.SoftMoneySpend ? resources.SoftMoney() - b.SoftMoneySpend : 0);
  resources.SetHardMoneyMut(
      resources.HardMoney() > b.HardMoneySpend ? resources.HardMoney() - b.HardMoneySpend : 0);

  // Experience and the level-up box (one box, chosen by the final level).
  const std::uint8_t levelBefore = stats.Level();
  // Added in 64 bits and held to the 32-bit maximum. The level is read before and after this line,
  // so experience must be stored before the box is chosen.
  stats.SetXp(static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{stats.Xp()} + b.Reward.Xp,
                                                                 std::numeric_limits<std::uint32_t>::max())));
  if (stats.Level() > levelBefore && info.Levels() != nullptr) {
    // Tier and level are both read after the gain. Going from level 14 to 15 gives the tier box,
    // as 15 % 15 is 0; going from 14 straight to 16 gives the common box, as 16 % 15 is 1.
    const std::uint8_t tier = stats.Tier();
    const GDI::Loot::LootItem box =
        stats.Level() % 15 == 0 ? info.Levels()->GetTierBox(tier) : info.Levels()->GetCommonBox(tier);
    rewards.LevelUpReward = loot.AddLoot(box, p.LootSections());
    AnalyticsUserProgress(UserProgressType::Level, stats.Level(), b, rewards.LevelUpReward);
  }
  // Sent after each battle of a known match, even without a new level, and with an empty reward
  // because the box was reported with the level.
  AnalyticsUserProgress(UserProgressType::Experience, stats.Xp(), b, Loot::LootReward());

  // Glory: summed in 64 bits and held to the stored range; never below the points of the rank held.
  const std::uint8_t rankBefore = stats.Rank();
  const GDI::RanksInfo* ranks = info.Ranks();
  // Without rank data the floor is 0 and glory can fall all the way down.
  const std::uint32_t floor = ranks != nullptr ? ranks->GetRankPoints(rankBefore) : 0;
  const std::int64_t sum = std::clamp<std::int64_t>(std::int64_t{stats.InternalGlory} + b.Reward.GloryPoints,
                                                    0, std::numeric_limits<std::uint32_t>::max());
  // With 1200 glory, a loss of 300 and a rank that starts at 1000, the sum is 900 and the player
  // keeps 1000, so a lost battle does not cost the rank.
  stats.InternalGlory = std::max<std::uint32_t>(floor, static_cast<std::uint32_t>(sum));
  // The old rank is the index of the reward entry, checked against the list size first. One entry
  // is paid however many ranks were gained: rising from 3 to 5 pays entry 3.
  if (stats.Rank() > rankBefore && ranks != nullptr && rankBefore < ranks->Ranks().size()) {
    rewards.RankUpReward = loot.AddLoot(ranks->Ranks()[rankBefore].Reward, p.LootSections());
    AnalyticsUserProgress(UserProgressType::Rank, stats.Rank(), b, rewards.RankUpReward);
  }
  SaturatingAdd(stats.Kills, b.Kills);
  SaturatingAdd(stats.Deaths, b.Deaths);

  const GDI::Quests::EQuestGroup group = GDI::MapsGdInfoSection::GetGroup(match->MapId());
  Store::QuestsStore::ContractsPackData& pack = p.QuestsMut().Pack(group);
  // A copy taken before any contract counter moves, while pack stays a live reference. The report
  // below compares the two.
  const Store::QuestsStore::ContractsPackData packBefore = pack;
  // Asked anew at each use and not stored, because it depends on the stats. In the switch it runs
  // after the win or loss has been added.
  auto contractsEnabled = [&] {
    return info.Quests() != nullptr && info.Quests()->CheckQuestsEnable(stats.MatchPlayed(), stats.Level());
  };
  // Leaving counts as a defeat, in training too, and a finished training counts as a win. Each
  // outcome ends the opposite series, and the contract condition for winning in a row is set to 0
  // or raised to match.
  switch (b.WinState) {
    case EWinState::Leave:
    case EWinState::Defeat:
    case EWinState::TrainingLeave:
      SaturatingAdd(stats.Looses, 1);
      stats.CurrentVictorySeries = 0;
      SaturatingAdd(stats.CurrentLoseSeries, 1);
      if (contractsEnabled()) pack.SetCountersQuests(EBattleCondition::Winning_Serie, 0);
      break;
    case EWinState::Training:
    case EWinState::Win:
      SaturatingAdd(stats.Wins, 1);
      SaturatingAdd(stats.CurrentVictorySeries, 1);
      stats.CurrentLoseSeries = 0;
      if (contractsEnabled()) pack.AddCountersQuests(EBattleCondition::Winning_Serie, 1);
      break;
    default:
      break;
  }
  stats.MaxFragCount = std::max(stats.MaxFragCount, b.Kills);
  stats.MaxKillSeries = std::max(stats.MaxKillSeries, b.MaxKillSeries);
  // Has to follow the switch, which has just raised or cleared the current series.
  stats.MaxVictorySeries = std::max(stats.MaxVictorySeries, stats.CurrentVictorySeries);
  SaturatingAdd(stats.Shoots, b.Shoots);
  SaturatingAdd(stats.Hits, b.Hits);
  SaturatingAdd(stats.HeadShots, b.HeadShots);
  stats.MaxScoreInBattle = std::max(stats.MaxScoreInBattle, b.BattleScore);
  if (match->Mode() != GDI::EGameMode::Duel) {
    // Places count from zero, so 0 is first place; the achievements report adds 1 to it. Duels
    // leave this series untouched.
    if (b.Place == 0) {
      stats.CurrentNoMvpSeries = 0;
    } else {
      SaturatingAdd(stats.CurrentNoMvpSeries, 1);
    }
  }
  if (contractsEnabled()) {
    for (std::int32_t i = 0; i < BattleResults::ConditionCount; ++i) {
      // Conditions and counters are parallel arrays, and a slot with no condition or no progress
      // is skipped.
      if (b.InterestedConditions[i] != EBattleCondition::None && b.ConditionCounters[i] != 0) {
        pack.AddCountersQuests(b.InterestedConditions[i], b.ConditionCounters[i]);
      }
    }
  }
  loot.TryAddSpecialOffer(GDI::Loot::ESpecialOfferTriggerType::OnBattleEnd, p.LootSections(),
                          EntityType::None);
  AnalyticsContractsConditionCompleted(b, packBefore, pack);

  // Immediate match rewards, groups and entries from the last to the first.
  Loot::LootReward total;
  if (const GDI::Matches::ImmediateRewards* immediate = match->Rewards()) {
    // Works on a copy of how often each reward was taken; the copy is stored back once after the
    // loop.
    Lobby::Core::Profile::Store::MatchData done = p.Matches().Get(matchId);
    const auto& all = immediate->GetRewards(b.Appearance);
    std::size_t count = all.size();
    if (count > BattleRewards::MaxMatchRewards) {
      // Downloaded design data: only the slots the record and the counters have are used.
      Debug::LogError("[MatchController] - CalculateNewResources: " + std::to_string(count) +
                      " immediate rewards, the first 8 are used");
      count = BattleRewards::MaxMatchRewards;
    }
    // Consecutive runs of the same condition, as (first position, length).
    std::vector<std::pair<std::size_t, std::size_t>> groups;
    // A condition that comes back later opens a new run. Conditions A, A, B, A give (0, 2), (2,
    // 1), (3, 1). Each run starts with length 0 and the increment below also counts the entry that
    // opened it.
    for (std::size_t k = 0; k < count; ++k) {
      if (groups.empty() || all[k]->Condition != all[groups.back().first]->Condition) {
        groups.emplace_back(k, 0);
      }
      ++groups.back().second;
    }
    // Missing toggles mean the limit is off, and each entry that qualifies in a run is paid.
    const bool onePerGroup =
        info.FeatureToggles() != nullptr && info.FeatureToggles()->Match_OneRewardPerGroup;
    for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
      // The test happens before the decrement, so the unsigned index stops after 0 without
      // wrapping. For runs (0, 2) and (2, 1) the entries are visited as 2, 1, 0.
      for (std::size_t i = g->second; i-- > 0;) {
        const std::size_t k = g->first + i;
        const GDI::Matches::ImmediateRewards::ConditionalSingleReward& entry = *all[k];
        // An entry is passed over when it has no condition, when the battle's counter is below the
        // required one, or when it has been taken as often as allowed. Both counters are indexed
        // by the position in the whole list, not in the run.
        if (entry.Condition == EBattleCondition::None ||
            b.MatchCounters[static_cast<std::int32_t>(k)] < entry.ConditionCounter ||
            done.GetCounter(static_cast<std::int32_t>(k)) >= entry.MaxDoneCount) {
          continue;
        }
        const Loot::LootReward granted = loot.AddLoot(entry.Reward, p.LootSections());
        if (granted.IsEmpty()) {
          // Not counted: a reward used up without being given would be lost until its period renews.
          Debug::LogError("[MatchController] - CalculateNewResources: match reward " + std::to_string(k) +
                          " (" + entry.Reward.ToString() + ") of " + matchId.ToString() +
                          " gave nothing and is not counted");
          // Because this does not end the run, an earlier entry of the same run can still be paid
          // under the one-per-group limit.
          continue;
        }
        done.TakeReward(static_cast<std::int32_t>(k));
        total += granted;
        rewards.MatchRewards[static_cast<std::int32_t>(i)] = granted;
        // Runs are walked backwards, so the reward paid is the last one in the run that qualifies
        // and gives something.
        if (onePerGroup) break;
      }
    }
    p.MatchesMut().Set(matchId, done);
  }
  // The total holds the match rewards only; level and rank rewards went out with their own
  // progress events.
  AnalyticsBattleAchievements(b, total);

  // Nothing is waited for here. The outcome the caller sees comes from the saves that
  // ApplyBattleResults starts afterwards.
  Store::IProfileStorage& storage = Storage();
  p.SaveMatches(storage);
  p.SaveStats(storage);
  p.SaveResources(storage);
  p.SaveLoot(storage);
  Debug::Log(RewardLine(p, b));
}

// [SECTION] Leaderboard requests

ApiTask MatchController::GetLeaderboard(EntityType matchId) {
  Store::PlayerProfile& profile = Profile();
  const Lumora::DateTime utc = Store::ProfileTime::UtcNow();
  // The offset is the one valid at that very instant. With an offset of two hours, 10:00 UTC is
  // shown as 12:00.
  const Lumora::DateTime local(utc.Ticks + Lumora::DateTime::LocalUtcOffsetTicks(utc.Ticks),
                               Lumora::DateTimeKind::Local);
  Store::ScoreItem me(profile.Uid(), 50, 768, 258, 199, local, profile.NickName().value_or(""));
  // The board reaches the client through this message; the answer itself carries only the status.
  ClientApi().SyncLeaderboard(matchId, Store::ScoreResult({}, me, 2333));
  return Answer(EMessageStatus::Ok);
}

namespace {

// A free coroutine that gets the profile, client and storage as references, so it does not touch
// the controller after a wait. The three objects must outlive the task.
Platform::Task<Lumora::AsyncApi::ApiResponse> Claim(Store::PlayerProfile& profile,
                                                    Api::IProfileClientApi& client,
                                                    Store::IProfileStorage& storage, EntityType id) {
  Lobby::Core::Profile::Store::MatchStore& matches = profile.MatchesMut();
  const std::optional<std::int32_t> pending = matches.GetLeaderboardReward(id);
  // Nothing pending is an ordinary answer and not an error; a second claim of the same reward ends
  // here.
  if (!pending) co_return Lumora::AsyncApi::ApiResponse{EMessageStatus::DataNotAvailable};
  const GDI::Matches::LeaderboardRewards* settings = nullptr;
  const GDI::TypeInfo* item = id.Info();
  // The id may name a leaderboard or a match with its own board. An id without game data gives a
  // null item, both casts yield null, and the claim ends in the exception below.
  if (const auto* board = dynamic_cast<const GDI::Matches::LeaderboardInfo*>(item)) {
    settings = board->Settings.get();
  } else if (const auto* match = dynamic_cast<const MatchInfo*>(item)) {
    settings = match->MatchLeaderboard();
  } else {
    throw Lumora::ArgumentException("[MatchController] - ClaimLeaderboard: " + id.ToString() +
                                    " is neither a leaderboard nor a match");
  }
  // The pending reward stays when there is no group to pay it from.
  if (settings == nullptr || settings->Rewards.empty()) {
    throw Lumora::InvalidOperationException("[MatchController] - ClaimLeaderboard: " + id.ToString() +
                                            " has no reward groups");
  }
  // The pending number is held to the existing groups: with 3 groups, 7 becomes 2 and -1 becomes
  // 0. The list is known to be non-empty here, otherwise size() - 1 would wrap.
  const std::size_t index =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(*pending, 0)), settings->Rewards.size() - 1);
  const GDI::Matches::ScoreGroup& group = settings->Rewards[index];
  // Cleared before the loot is added and before the first wait, so a second claim arriving during
  // the saves finds nothing to pay.
  matches.ClearLeaderboardReward(id);
  Store::LootStore& loot = profile.LootMut();
  Loot::LootReward sum = loot.AddLoot(group.Reward1, profile.LootSections());
  sum += loot.AddLoot(group.Reward2, profile.LootSections());
  sum += loot.AddLoot(group.Reward3, profile.LootSections());
  // The three rewards are reported as one gain, and a claim that gave nothing sends no message.
  if (!sum.IsEmpty()) client.GainedLoot(Api::EGainLootMessageType::ClaimLeaderboard, sum);
  // The saves run one after another, starting with the matches that hold the cleared claim. If one
  // throws, the later saves and the syncs below do not run.
  Platform::Task<void> saveMatches = storage.SaveMatches(profile);
  co_await saveMatches;
  Platform::Task<void> saveLoot = storage.SaveLoot(profile);
  co_await saveLoot;
  Platform::Task<void> saveStats = storage.SaveStats(profile);
  co_await saveStats;
  Platform::Task<void> saveResources = storage.SaveResources(profile);
  co_await saveResources;
  Platform::Task<void> saveArsenal = storage.SaveArsenal(profile);
  co_await saveArsenal;
  // The client receives the new state only after all five saves have finished.
  client.SyncMatches(profile.Matches());
  client.SyncLoot(profile.Loot());
  client.SyncStats(profile.Stats());
  client.SyncResources(profile.Resources());
  client.SyncArsenal(profile.Arsenal());
  co_return Lumora::AsyncApi::ApiResponse{EMessageStatus::Ok};
}

}  // namespace

ApiTask MatchController::ClaimLeaderboard(EntityType id) {
  // The references are taken now, while the controller exists, and the coroutine works with them
  // alone.
  return Claim(Profile(), ClientApi(), Storage(), id);
}

// [SECTION] Analytics

Model::Common::UserSection MatchController::UserSection(const std::optional<std::string>& installId,
                                                        const std::optional<std::string>& appsflyerId) const {
  const Store::PlayerProfile& p = Profile();
  Model::Common::UserSection user;
  user.AdvertisingId = p.Info().AdvertisingId;
  user.IDFV = Context.AnalyticsIDFV();
  // Ids passed by the caller win over those of the connection. The battle reports pass the ids
  // that came with the battle; the progress report passes none.
  user.InstallId = installId ? *installId : Context.AnalyticsInstallIdStr();
  user.GameUserId = static_cast<std::int64_t>(p.Uid());
  // The name is sent as Base64, and a missing nickname is encoded as an empty string.
  user.PlayerName = Lumora::Utils::StringExtensions::ToBase64(p.NickName().value_or(""));
  user.AppsflyerId = appsflyerId ? *appsflyerId : Context.AppsFlyerId();
  return user;
}

Model::Common::UserProgressSection MatchController::UserProgressSection() const {
  Model::Common::UserProgressSection progress;
  progress.UserLevel = Profile().Stats().Level();
  progress.UserRank = Profile().Stats().Rank();
  // No league is read from the profile, so the reports carry 0.
  progress.UserLeague = 0;
  return progress;
}

void MatchController::AnalyticsUserProgress(UserProgressType type, std::uint32_t value,
                                            const BattleResults& b, const Loot::LootReward& reward) const {
  // Reports are sent in the middle of applying a battle, so a standard exception is logged and
  // swallowed here. Were it to escape, the remaining profile changes would be skipped.
  try {
    const std::optional<std::string>& advertising = Profile().Info().AdvertisingId;
    // A missing id and one that does not parse are treated alike: the event is dropped before any
    // of it is built.
    const std::optional<Lumora::Guid> advertisingId =
        advertising ? Lumora::Guid::TryParse(*advertising) : std::nullopt;
    if (!advertisingId) {
      Debug::LogError(
          "[MatchController] - AnalyticsUserProgress: the advertising id is no GUID, the event is dropped");
      return;
    }
    // One key per event, put into each reward row and into the package, ties the rows to their
    // event.
    const Lumora::Guid eventKey = Integrations::Pulsegrid::NewGuid();
    Model::UserProgressPackage package;
    package.Rewards.emplace();
    for (const GDI::Loot::LootItem& item : reward.NonEmptyItems()) {
      package.Rewards->push_back(
          AnalyticHelper::GetReward(item, b.BattleKey, eventKey, *advertisingId, b.SessionId));
    }
    package.Identifiers.SessionKey = b.SessionId.ToString();
    package.Identifiers.ProgressKey = eventKey.ToString();
    package.User = UserSection(std::nullopt, std::nullopt);
    const Lumora::DateTime now = Store::ProfileTime::UtcNow();
    package.ProgressDetails.ProgressDate =
        (now.Ticks - Lumora::DateTime::UnixEpochTicks) / Lumora::DateTime::TicksPerMillisecond;
    package.ProgressDetails.ProgressType = type == UserProgressType::Level    ? "Level"
                                           : type == UserProgressType::Rank   ? "Rank"
                                           : type == UserProgressType::League ? "League"
                                                                              : "Experience";
    package.ProgressDetails.ProgressId = value;
    // The hook has to see the package before the next statement moves it away.
    if (Internal::OnUserProgress) Internal::OnUserProgress(package);
    Integrations::Analytics::User::Progress(std::move(package), Context.AnalyticsAppKey(),
                                            Context.AnalyticsAppVersion(), Context.AnalyticsGDVersion());
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }
}

void MatchController::AnalyticsContractsConditionCompleted(
    const BattleResults& b, const Store::QuestsStore::ContractsPackData& before,
    const Store::QuestsStore::ContractsPackData& now) const {
  try {
    const Lumora::Guid eventKey = Integrations::Pulsegrid::NewGuid();
    Model::ContractConditionCompletedPackage package;
    package.Details.Conditions = ContractList(now, eventKey, EContractEvent::Battle, &before);
    package.Identifiers.SessionKey = Context.AnalyticsSession();
    package.Identifiers.EventKey = eventKey;
    package.User = UserSection(b.InstallId.ToString(), b.AppsflyerId);
    // Regular and mission contracts are reported with the same time left.
    const std::int32_t left = Profile().Quests().TimeLeftToResetQuests();
    package.Details.ContractRegularResetTime = left;
    package.Details.ContractMissionResetTime = left;
    package.Details.Status = "";
    package.UserProgress = UserProgressSection();
    if (Internal::OnConditionCompleted) Internal::OnConditionCompleted(package);
    Integrations::Analytics::Contract::ConditionCompleted(std::move(package), Context.AnalyticsAppKey(),
                                                          Context.AnalyticsAppVersion(),
                                                          Context.AnalyticsGDVersion());
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }
}

void MatchController::AnalyticsBattleAchievements(const BattleResults& b,
                                                  const Loot::LootReward& total) const {
  try {
    const Lumora::Guid eventKey = Integrations::Pulsegrid::NewGuid();
    Model::BattleAchievementsPackage package;
    auto& list = package.Achievements.Rewards.emplace();
    // Experience and glory are no game entities, so their rows carry no entity type and are told
    // apart by name.
    auto named = [&](std::int32_t amount, const char* name) {
      Model::Lootbox::Reward row(b.BattleKey, eventKey, b.SessionId, b.AdvertisingId, EntityType::None,
                                 amount);
      row.EntityName = name;
      list.push_back(std::move(row));
    };
    if (b.Reward.Xp != 0) named(b.Reward.Xp, "Xp");
    // The test is for non-zero, so lost glory is listed too, as a negative amount.
    if (b.Reward.GloryPoints != 0) named(b.Reward.GloryPoints, "GloryPoints");
    for (const GDI::Loot::LootItem& item : total.NonEmptyItems()) {
      list.push_back(AnalyticHelper::GetReward(item, b.BattleKey, eventKey, b.AdvertisingId, b.SessionId));
    }
    package.Identifiers.SessionKey = b.SessionId.ToString();
    package.Identifiers.BattleKey = b.BattleKey.ToString();
    package.Identifiers.PlayerBattleKey = eventKey.ToString();
    package.User = UserSection(b.InstallId.ToString(), b.AppsflyerId);
    package.Achievements.AchievementsDate = UnixSeconds(Store::ProfileTime::UtcNow());
    package.Achievements.BattlePoints = b.BattleScore;
    package.Achievements.BattlePlace = b.Place + 1;
    package.Network.Ip = Context.AnalyticsClientIp();
    package.Network.Wifi = true;
    package.UserProgress = UserProgressSection();
    // Called ahead of the send for the same reason as in the other reports: afterwards the package
    // has been moved from.
    if (Internal::OnBattleAchievements) Internal::OnBattleAchievements(package);
    Integrations::Analytics::ServerOnly::BattleAchievements(std::move(package), Context.AnalyticsAppKey(),
                                                            Context.AnalyticsAppVersion(),
                                                            Context.AnalyticsGDVersion());
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }
}

}  // namespace Korvane::Profile::Controllers
