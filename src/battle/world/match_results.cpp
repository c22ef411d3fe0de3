// Match results and rewards. Main thread only.
#include "battle/world/match_results.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "battle/world/buff_records.h"
#include "battle/world/entities_world.h"
#include "core/common_game.h"
#include "core/state_manager.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/gd_info.h"
#include "gamedata/leaderboard_periods.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"
#include "gamedata/ranks_info.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "telemetry/analytics/analytics.h"

namespace Korvane::Battle {

using GameModes::GameMode;
using GameModes::GameModeData;
using GDI::EGameMode;
using GDI::Quests::EBattleCondition;
using Lumora::Utils::Logger::Debug;

namespace {

// Kind Match 12, subcategory 7 (onboarding), element 1.
constexpr GDI::EntityType OnboardingMatch(0xC701);

// The global pointer is read afresh on every call rather than cached, and it may be null, so Rank
// tests it before use.
const GDI::GDInfo* CurrentInfo() {
  return GDI::GDInfo::Internal::InfoRef;
}

// Real seconds, the clock for timing stores: MatchResult::StartedAt and the timeout test in
// IsAllStoreCompleted must both come from here. The closing delay in that method runs on UTC
// milliseconds instead, so the two must not be mixed.
double RealNow() {
  return Platform::Clock::Default().RealtimeSinceStartup();
}

// Without a state manager the game counts as online, so no offline limits are applied to the
// reward.
bool IsOfflineGame() {
  const auto* state = Common::Engine::Game::StateManager();
  return state != nullptr && state->WorldData().IsOfflineGame();
}

std::uint32_t OfflineXpPool() {
  const auto* state = Common::Engine::Game::StateManager();
  return state != nullptr ? state->WorldData().OfflineModeXpPool : 0;
}

// Null when the design data or its rank table is absent. Callers then leave out the rank's points
// instead of failing.
const GDI::RankInfo* Rank(std::uint8_t rank) {
  const auto* gd = CurrentInfo();
  if (gd == nullptr || gd->Ranks() == nullptr) return nullptr;
  return &gd->Ranks()->Item(rank);
}

// The cast yields null both for an id without a record and for a record of another kind, so either
// case throws and the caller gets a usable reference.
const GDI::Matches::MatchInfo& RequireMatch(GDI::EntityType id) {
  const auto* match = dynamic_cast<const GDI::Matches::MatchInfo*>(id.Info());
  if (match == nullptr) throw Lumora::KeyNotFoundException("Match " + id.ToString() + " not found");
  return *match;
}

// Shared by finishers and leavers. It also sets Reward.IsOfflineMatch, which both paths read when
// they work out glory, so it has to run before any reward is computed. The consumable counts are
// what the player has left, not what was used.
void FillIdentity(BattleResults& r, const GameModeData& record, const PlayerData& p) {
  r.MatchId = p.MatchId.RawUid();
  r.Appearance = record.Appearance();
  r.PlayerId = p.Id.Raw();
  r.BattleKey = record.BattleKey;
  r.AdvertisingId = p.AdvertisingId;
  r.AppKey = p.AppKey;
  r.InstallId = p.InstallId;
  r.SessionId = p.SessionKey;
  r.AppsflyerId = p.AppsflyerId.ToString();
  r.AppVersion = {p.AppVersionMajor, p.AppVersionMinor, p.AppVersionBuild};
  r.HardMoneySpend = p.HardMoneySpend;
  r.SoftMoneySpend = p.SoftMoneySpend;
  r.MedKits = p.Consumables.MediKitCount;
  r.CoverPiercing = p.Consumables.CoverPiercingCount;
  r.Reward.IsOfflineMatch = IsOfflineGame();
}

}  // namespace

// Copies the counters as they stand at the call, so quests collected afterwards do not show in the
// record. StoreLeaverPlayer does not call this: a leaver's results go out without battle counters.
void FillPlayerCounters(BattleResults& r, const PlayerData& player) {
  r.Kills = player.TotalKills;
  r.Deaths = player.TotalDeaths;
  r.MaxKillSeries = player.MaxKillSeries;
  r.Shoots = player.TotalShoots;
  r.Hits = player.TotalHits;
  r.HeadShots = player.TotalHeadShots;
  r.InterestedConditions = player.InterestedConditions;
  r.ConditionCounters = player.ConditionsCounters;
  r.MatchCounters = player.MatchCounters;
}

namespace {

// Elements three apart share a condition: 1 and 4 both give Play_MapHotel. An element above 5
// gives None, which the caller still passes to CollectQuest.
EBattleCondition MapCondition(std::uint8_t element) {
  switch (element) {
    case 0:
    case 3:
      return EBattleCondition::Play_MapCuba;
    case 1:
    case 4:
      return EBattleCondition::Play_MapHotel;
    case 2:
    case 5:
      return EBattleCondition::Play_MapAirport;
    default:
      return EBattleCondition::None;
  }
}

}  // namespace

// [SECTION] Storing

Platform::Task<void> MatchResultManager::StoreFinishedPlayer(Platform::EntityManager& manager,
                                                             Platform::Entity player,
                                                             Platform::Entity session, GameModeData& record,
                                                             Api::IBattleClientApi& clientApi) {
  // A local copy: changes made to it, including the quests GetBattleResults collects, reach the
  // world only through SetComponentData below.
  PlayerData data = manager.GetComponentData<PlayerData>(player);
  // Whichever of finish and leave comes first wins. A second call for the same player returns a
  // completed task and changes nothing.
  if (data.IsFinisher() || data.IsLeaver()) return Platform::Task<void>::CompletedTask();
  record.SetState(GameMode::EState::Ending, data.Id);
  const BattleResults results = GetBattleResults(record, data);
  data.SetIsFinisher(true);
  // Must precede StoreAsync, which reads the component again: the copy it files with the results
  // would otherwise lack the finisher flag and the collected quests. The flag is also what ranks
  // later finishers in last-stand matches.
  manager.SetComponentData(player, data);
  if (data.Uid != 0) return StoreAsync(&manager, player, session, results, &clientApi, true);
  (void)AddResult(record, results, data);  // bots are listed for the session, nothing is stored or sent
  return Platform::Task<void>::CompletedTask();
}

Platform::Task<void> MatchResultManager::StoreLeaverPlayer(Platform::EntityManager& manager,
                                                           Platform::Entity player, Platform::Entity session,
                                                           GameModeData& record,
                                                           Api::IBattleClientApi& clientApi) {
  PlayerData data = manager.GetComponentData<PlayerData>(player);
  if (data.IsFinisher() || data.IsLeaver()) return Platform::Task<void>::CompletedTask();
  data.SetIsLeaver(true);
  data.LeaveBattleTime = GDI::Matches::EPeriodExt::UtcNow();
  // Written back before StoreAsync reads the player again, so the filed copy carries the leave
  // time that the battle stats report later turns into seconds.
  manager.SetComponentData(player, data);
  // A leaver's record is built by hand and skips GetBattleResults: no score, place or experience
  // is worked out.
  BattleResults results;
  FillIdentity(results, record, data);
  results.MedKits = data.Consumables.MediKitCount;
  results.WinState = EWinState::Leave;
  // Leaving online costs or gives the rank's defeat points directly, without score multipliers. In
  // an offline match glory is left alone, in line with CalculateMatchRewards, which zeroes it
  // there.
  if (!results.Reward.IsOfflineMatch) {
    if (const auto* rank = Rank(data.Rank)) results.Reward.GloryPoints = rank->DefeatPoints;
  }
  record.SetState(GameMode::EState::Ending, data.Id);
  return StoreAsync(&manager, player, session, results, &clientApi, false);
}

// Results are taken by value because the coroutine outlives the caller's local record. The client
// API is a borrowed pointer used after the wait, so it must live until the store has answered.
Platform::Task<void> MatchResultManager::StoreAsync(Platform::EntityManager* manager, Platform::Entity player,
                                                    Platform::Entity session, BattleResults results,
                                                    Api::IBattleClientApi* clientApi, bool finisher) {
  // Player and record are copied before the wait, since the entities behind them may be gone when
  // it resumes. The copies also feed the client calls and analytics below.
  const PlayerData data = manager->GetComponentData<PlayerData>(player);
  const GameModeData record = manager->GetComponentData<GameModeData>(session);
  const std::uint16_t sessionId = record.SessionId();
  const std::vector<std::uint8_t> rewards = co_await AddResult(record, results, data);
  // The session may have ended while the profile side answered: then nothing is touched.
  if (!EntitiesWorld::SessionExists(sessionId) || EntitiesWorld::GetGameSessionEntity(sessionId) != session)
    co_return;
  // The manager is looked up again instead of using the pointer from before the wait, which may
  // belong to a world that has since been torn down.
  auto* live = EntitiesWorld::GetEntityManager(sessionId);
  if (live == nullptr || !live->Exists(session)) co_return;
  // Read anew so that changes other players made to the session during the wait are kept. Writing
  // back the earlier copy would undo them.
  GameModeData fresh = live->GetComponentData<GameModeData>(session);
  fresh.SetState(GameMode::EState::Done, data.Id);
  live->SetComponentData(session, fresh);
  clientApi->TakeRewards(rewards, data.Id.Raw(), sessionId);
  const std::string key = record.BattleKey.ToString();
  clientApi->TakeResults(results, sessionId, key);
  AnalyticsBattleFinish(data.Uid, fresh, data, results, finisher ? results.WinState : EWinState::Leave,
                        finisher ? "success" : "left");
  // The onboarding match's finish is a boot-progress step.
  if (finisher && data.MatchId == OnboardingMatch) Integrations::Analytics::Preload(110);
}

// Files the result under the session id, creating the session's entry on first use, and starts the
// store. The returned task and the one kept in the list stand for the same store, so StoreAsync
// can await it while IsAllStoreCompleted polls it.
Platform::Task<std::vector<std::uint8_t>> MatchResultManager::AddResult(const GameModeData& record,
                                                                        const BattleResults& results,
                                                                        const PlayerData& player) {
  MatchResults& session = _matchResultStoreTask[record.SessionId()];
  // One result per player and session. A repeat gets a completed, empty answer and starts no
  // second store, so a reward is not applied twice.
  for (const MatchResult& known : session._results) {
    if (known.Player.Id == player.Id) return Platform::Task<std::vector<std::uint8_t>>::FromResult({});
  }
  Debug::Log(Lumora::Utils::Logger::Modules::Battle,
             Lumora::StringFormat("[MatchResults] - StoreFinishedPlayer: {0}", player.Uid));
  // The store starts while this record is being built. A failure arrives as a faulted task rather
  // than an exception, so the result is still listed and the session can finish.
  MatchResult result{results, player, ApplyBattleResults(player.Uid, results), RealNow()};
  session._results.push_back(result);
  return result.StoreTask;
}

Platform::Task<std::vector<std::uint8_t>> MatchResultManager::ApplyBattleResults(
    std::uint64_t uid, const BattleResults& results) {
  // Uid 0 marks a bot: its task is complete at once with no rewards, so it does not hold up the
  // session's end.
  if (uid == 0) return Platform::Task<std::vector<std::uint8_t>>::FromResult({});
  if (_profileApi == nullptr) {
    return Platform::Task<std::vector<std::uint8_t>>::FromException(std::make_exception_ptr(
        Lumora::InvalidOperationException("[MatchResults] - ApplyBattleResults: no battle profile API")));
  }
  // A call that throws before it returns a task is turned into a faulted task, which lets callers
  // handle both kinds of failure the same way.
  try {
    return _profileApi->ApplyResultsAsync(uid, results);
  } catch (...) {
    return Platform::Task<std::vector<std::uint8_t>>::FromException(std::current_exception());
  }
}

// Null when nothing was stored for the session. The pointer leads into the map entry, so it must
// not be used after ClearMatchResults, and AddResult may extend the list behind it.
const std::vector<MatchResultManager::MatchResult>* MatchResultManager::GetMatchResults(
    const GameModeData& record) const {
  const auto it = _matchResultStoreTask.find(record.SessionId());
  return it != _matchResultStoreTask.end() ? &it->second._results : nullptr;
}

// Meant to be polled: it returns false while a store is pending, then starts a one-second delay,
// and returns true once that has passed. Failed and timed-out stores count as settled. A session
// without an entry is complete at once.
bool MatchResultManager::IsAllStoreCompleted(const GameModeData& record) {
  const auto it = _matchResultStoreTask.find(record.SessionId());
  if (it == _matchResultStoreTask.end()) return true;
  MatchResults& session = it->second;
  const std::int64_t now = Platform::Clock::Default().UtcNowUnixMilliseconds();
  // Once the deadline is set, the stores are not looked at again. With all settled at 5000 ms the
  // deadline is 6000; a poll at 6000 still gives false, one at 6001 gives true.
  if (session._completeDelay) return now > *session._completeDelay;
  for (MatchResult& result : session._results) {
    // An invalid task is one already logged as failed in an earlier poll.
    if (!result.StoreTask.IsValid()) continue;
    if (!result.StoreTask.IsCompleted()) {
      // One store still within its time ends this poll; entries after it are checked on a later
      // one.
      if (RealNow() - result.StartedAt < StoreTimeoutSeconds) return false;
      Debug::LogError(Lumora::StringFormat(
          "[GM_Session] - EndingWait: Some exception while store battle results for player {0}",
          result.Player.Id.ToString()));
      result.StoreTask = {};  // timed out: counted as failed once
      continue;
    }
    if (result.StoreTask.IsFaulted()) {
      Debug::LogError(Lumora::StringFormat(
          "[GM_Session] - EndingWait: Some exception while store battle results for player {0}",
          result.Player.Id.ToString()));
      (void)result.StoreTask.Exception();
      // Cleared so that the next poll skips it and the error is logged once.
      result.StoreTask = {};
    }
  }
  session._completeDelay = now + 1000;
  return false;
}

// Also drops the closing delay and the list that AddResult checks for repeats, so it belongs after
// the last use of the session's results. From then on IsAllStoreCompleted returns true.
void MatchResultManager::ClearMatchResults(const GameModeData& record) {
  _matchResultStoreTask.erase(record.SessionId());
}

// [SECTION] Results and rewards

BattleResults MatchResultManager::GetBattleResults(const GameModeData& record, PlayerData& player) {
  Debug::Log(Lumora::Utils::Logger::Modules::Battle,
             Lumora::StringFormat("[MatchResultManager] - GetBattleResults: {0} - {1}({2})", player.Uid,
                                  player.Nickname(), player.Id.ToString()));
  const EGameMode mode = record.Mode();
  const bool teamLess = GDI::EGameModeExtensions::IsTeamLess(mode);
  const auto& table = record.Score.Table;
  std::uint16_t score = 0;
  std::uint8_t place = 0;
  if (mode != EGameMode::DeathMatchLastStand) {
    std::tie(score, place) =
        table.GetScore(player, teamLess, GDI::EGameModeExtensions::GetScoresSorting(mode));
  } else if (record.State() == GameMode::EState::GameLoop) {
    // While a last-stand match is running, place follows from the order of elimination, so only
    // the score is taken from the table. Place is zero-based: with 8 players and 2 others already
    // finished it is 8 - 1 - 2 = 5, and the last one standing gets 0.
    score = table.GetScore(player, teamLess, GDI::ScoresSortingOrder::Score_Deaths_Time).first;
    const int n = GDI::EPlayerCountExtensions::GetPlayerCount(record.Settings().Players());
    int finished = 0;
    for (Platform::Entity other : EntitiesWorld::EnumeratePlayers(record.SessionId())) {
      PlayerData o;
      if (EntitiesWorld::TryGetPlayerData(other, o, record.SessionId()) && o.Id != player.Id &&
          o.IsFinisher())
        ++finished;
    }
    // The inner max keeps the upper bound from falling below the lower one when the player count
    // is 0, which std::clamp does not allow.
    place = static_cast<std::uint8_t>(std::clamp(n - 1 - finished, 0, std::max(0, n - 1)));
  } else {
    // Outside the game loop the table ranks the players itself, using this callback to learn who
    // has already finished. The session id is captured by value.
    const std::uint16_t session = record.SessionId();
    std::tie(score, place) =
        table.GetScore(player, teamLess, GDI::ScoresSortingOrder::Score_Deaths_Time, [session](PlayerId id) {
          PlayerData o;
          return EntitiesWorld::TryGetPlayerData(EntitiesWorld::GetPlayerFromId(id), o, session) &&
                 o.IsFinisher();
        });
  }

  // Defeat is the fallback: a match record that is missing or has the wrong extension cannot
  // produce a win.
  EWinState win = EWinState::Defeat;
  const auto* match = dynamic_cast<const GDI::Matches::MatchInfo*>(record.MatchId().Info());
  if (mode == EGameMode::PveShootTargets) {
    const auto* pve =
        match != nullptr ? dynamic_cast<const GDI::Matches::MatchInfoExtPvE*>(match->Ext()) : nullptr;
    win = pve != nullptr && score >= pve->ScoreToWin ? EWinState::Win : EWinState::Defeat;
  } else if (teamLess) {
    const auto* dm =
        match != nullptr ? dynamic_cast<const GDI::Matches::MatchInfoExtDM*>(match->Ext()) : nullptr;
    // Place is zero-based, so WinnersCount 3 makes places 0, 1 and 2 winners.
    win = dm != nullptr && place < dm->WinnersCount ? EWinState::Win : EWinState::Defeat;
  } else {
    const auto teams = record.Score.TeamScores();
    // Equal team scores leave both teams with Defeat. With scores 5 and 7 the winning team is 1.
    if (teams[0] != teams[1])
      win = (teams[1] > teams[0] ? 1 : 0) == player.TeamId ? EWinState::Win : EWinState::Defeat;
  }

  // Credited for playing the map, whatever the outcome.
  player.CollectQuest(MapCondition(record.Settings().MapId().Element()), 1);
  if (win == EWinState::Win) {
    player.CollectQuest(EBattleCondition::Winning, 1);
    switch (mode) {
      case EGameMode::Duel:
        player.CollectQuest(EBattleCondition::Win_BattleDuel, 1);
        break;
      case EGameMode::DeathMatchLastStand:
        // A quick last-stand win collects two conditions, the timed one and the plain one; exactly
        // 240 still counts as quick.
        if (record.PlayTimeSynced() <= 240.0f)
          player.CollectQuest(EBattleCondition::Win_BattleLastStandIn4Minutes, 1);
        player.CollectQuest(EBattleCondition::Win_BattleLastStand, 1);
        break;
      case EGameMode::DeathMatch:
      case EGameMode::TeamDeathMatch:
      case EGameMode::ScoredDeathMatch:
      case EGameMode::ScoredTeamDeathMatch:
      case EGameMode::RoyalSandbox:
        player.CollectQuest(EBattleCondition::Win_BattleDeathMatch, 1);
        break;
      default:
        player.CollectQuest(EBattleCondition::None, 1);
        break;
    }
    if (place == 0 && mode == EGameMode::TeamDeathMatch)
      player.CollectQuest(EBattleCondition::MVP_WinningTeam, 1);
  }
  // Does not depend on winning: first place on a losing team earns it too.
  if (place == 0 && mode != EGameMode::Duel) player.CollectQuest(EBattleCondition::MVP, 1);

  BattleResults r;
  FillIdentity(r, record, player);
  r.WinState = win;
  r.Place = place;
  // Both fields start as the raw score. CalculateMatchRewards replaces BattleScore alone, so
  // BattleScorePrivate keeps the raw value.
  r.BattleScore = r.BattleScorePrivate = score;
  FillPlayerCounters(r, player);
  Debug::Log(Lumora::Utils::Logger::Modules::Battle,
             Lumora::StringFormat("[MatchResultManager] - GetBattleResults: Done for {0} - {1}({2}), state "
                                  "{3}, score {4}/{5}, place {6}",
                                  player.Uid, player.Nickname(), player.Id.ToString(), static_cast<int>(win),
                                  r.BattleScore, r.BattleScorePrivate, place));
  // Bots keep the raw score and get no reward.
  if (player.Uid != 0) {
    CalculateMatchRewards(r, player.MatchId, player.Level, player.Rank, mode, record.Settings().LinesTeamR(),
                          record.Settings().LinesTeamB());
    Debug::Log(
        Lumora::Utils::Logger::Modules::Battle,
        Lumora::StringFormat("[MatchResultManager] - GetBattleResults: Done Match Rewards For {0}, id: {1} "
                             "mode:{2} score:{3} place:{4} offline:{5} win:{6}",
                             player.Uid, player.Id.ToString(), static_cast<int>(mode), r.BattleScore, place,
                             r.Reward.IsOfflineMatch ? "True" : "False", static_cast<int>(win)));
    // Never negative: a final score below the raw one adds nothing.
    const int earned = std::max(0, static_cast<int>(r.BattleScore) - static_cast<int>(score));
    // Counts just what multipliers and bonuses added: raw 100 and final 150 collect 50.
    player.CollectQuest(EBattleCondition::EarnBattleScore, static_cast<std::uint16_t>(earned));
    // Copied again because FillPlayerCounters ran before the quest above was collected.
    r.MatchCounters = player.MatchCounters;
  }
  return r;
}

void MatchResultManager::CalculateMatchRewards(BattleResults& results, GDI::EntityType matchId,
                                               std::uint8_t level, std::uint8_t rank, GDI::EGameMode,
                                               GDI::EShootingLine red, GDI::EShootingLine blue) {
  // Training keeps the raw score and an untouched reward.
  if (results.WinState == EWinState::Training) return;
  const auto& match = RequireMatch(matchId);
  const auto* m = match.GetMultipliers(level);
  if (m == nullptr) throw Lumora::KeyNotFoundException("No multipliers for match " + matchId.ToString());
  // The lines of both teams are merged, so bits set for either one count when the distance is
  // chosen.
  const auto lines =
      static_cast<GDI::EShootingLine>(static_cast<std::uint16_t>(red) | static_cast<std::uint16_t>(blue));
  // Replaces the raw score with the final one, on which experience and glory below are based.
  // Running this twice on one record would apply the multipliers twice.
  results.BattleScore =
      CalculateFinalBattleScore(match, lines, results.WinState, results.BattleScore, results.Place, level);
  const float xpProduct = m->KBattleScoreToXp * static_cast<float>(results.BattleScore) * 0.01f;
  const float gloryProduct = m->KBattleScoreToGlory * static_cast<float>(results.BattleScore);
  // Rounded before the multiplication by 100 below, so experience comes in whole hundreds: factor
  // 1 and score 1234 give 12.34, then 12, then 1200.
  const double xp = std::nearbyint(static_cast<double>(xpProduct));
  double glory = std::nearbyint(static_cast<double>(gloryProduct));
  if (const auto* row = Rank(rank)) {
    if (results.WinState == EWinState::Leave || results.WinState == EWinState::Defeat)
      glory += row->DefeatPoints;
    if (results.WinState == EWinState::Win) glory += row->WinPoints;
  }
  double reward = xp * 100;
  if (results.Reward.IsOfflineMatch) {
    // The offline pool caps experience, except in subcategory 7: 1200 earned with 750 in the pool
    // gives 750. The pool is only read here, not reduced.
    if (matchId.SubCategory() != 7) reward = std::min(reward, static_cast<double>(OfflineXpPool()));
    glory = 0;
  }
  // Clamped: experience past 16 bits or glory past a signed byte would wrap into nonsense.
  results.Reward.Xp = static_cast<std::uint16_t>(std::clamp(reward, 0.0, 65535.0));
  results.Reward.GloryPoints = static_cast<std::int8_t>(std::clamp(glory, -128.0, 127.0));
}

std::uint16_t MatchResultManager::CalculateFinalBattleScore(const GDI::Matches::MatchInfo& match,
                                                            GDI::EShootingLine lines, EWinState winState,
                                                            std::uint16_t battleScore, std::uint8_t place,
                                                            std::uint8_t level) {
  const auto* m = match.GetMultipliers(level);
  if (m == nullptr) throw Lumora::KeyNotFoundException("No multipliers for the match");
  float k = m->ScoreMultiplier;
  if (!m->DistanceMultipliers.empty()) {
    const auto* map = dynamic_cast<const GDI::MapInfo*>(match.MapId().Info());
    if (map != nullptr) {
      const auto bits = static_cast<std::uint16_t>(lines);
      const bool far = (bits & 0x00F0) == 0x00F0 || (bits & 0xF000) == 0xF000;
      const int distance = far ? map->FarLine_MinMaxDistances.Max() : map->NearLine_MinMaxDistances.Max();
      // The first entry not beyond the map's distance wins, so the list has to run from far to
      // near. At distance 30, entries 50 and 20 skip the first and use the second. Without a fit
      // the multiplier stays as it is.
      for (const auto& d : m->DistanceMultipliers) {
        if (d.Distance <= distance) {
          k *= d.Multiplier;
          break;
        }
      }
    }
  }
  // Fractions are cut, not rounded: 1.5 times 101 gives 151. The bonuses are added afterwards and
  // so are not multiplied. The wide type leaves room until the final clamp.
  std::int64_t s = static_cast<std::int64_t>(std::trunc(k * static_cast<float>(battleScore)));
  const std::int16_t winPlaces[8] = {m->Score_WinPlace1, m->Score_WinPlace2, m->Score_WinPlace3,
                                     m->Score_WinPlace4, m->Score_WinPlace5, m->Score_WinPlace6,
                                     m->Score_WinPlace7, m->Score_WinPlace8};
  const std::int16_t loosePlaces[8] = {m->Score_LoosePlace1, m->Score_LoosePlace2, m->Score_LoosePlace3,
                                       m->Score_LoosePlace4, m->Score_LoosePlace5, m->Score_LoosePlace6,
                                       m->Score_LoosePlace7, m->Score_LoosePlace8};
  if (winState == EWinState::Win) {
    // Place 0 picks the first entry. From place 8 on just the flat win bonus counts. States other
    // than Win and Defeat get neither bonus.
    s += m->Score_Win + (place < 8 ? winPlaces[place] : 0);
  } else if (winState == EWinState::Defeat) {
    s += m->Score_Loose + (place < 8 ? loosePlaces[place] : 0);
  }
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(s, 0, 65535));
}

}  // namespace Korvane::Battle
