// The rules of the modes that replace the generic end check or spawning: last stand and the shooting range.
#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/modes/game_mode_systems.h"
#include "battle/world/battle_map.h"
#include "battle/world/entities_world.h"
#include "framework/random_manager.h"
#include "gamedata/mob_info.h"
#include "platform/log_output.h"

namespace Korvane::Battle::GameModes {

namespace {

void EngineLog(Platform::LogType type, const std::string& text) {
  Platform::LogOutput::Log(type, text);
}

}  // namespace

// [SECTION] Last stand

bool LastStandGameModeSystem::CheckSessionEnd(Platform::Entity session, GameModeData& record,
                                              LastStandGameModeData& mode) {
  // PlayersOf fills the front of the array and returns how many entries are valid; the loop reads
  // no further than that.
  std::array<Platform::Entity, PlayerId::PlayersCapacity> players{};
  const int count = PlayersOf(record.SessionId(), players);
  auto& manager = GetEntityManager();
  int finished = 0;
  Platform::Entity lastIn = Platform::Entity::Null();
  for (int i = 0; i < count; ++i) {
    const Platform::Entity player = players[static_cast<std::size_t>(i)];
    const auto* data = manager.GetComponentPtr<PlayerData>(player);
    if (data == nullptr) continue;
    // A player who has already finished is only counted, so later checks neither store nor log
    // that finish again.
    if (data->IsFinisher()) {
      ++finished;
    } else if (static_cast<std::int32_t>(data->TotalDeaths) >= mode.LivesCount) {
      EngineLog(
          Platform::LogType::Log,
          Lumora::StringFormat("[LastStandGameModeSystem]-[CheckSessionEnd] Player ({0}) {1} spent out all "
                               "lives and finished match",
                               data->Id.ToString(), data->Nickname()));
      // With LivesCount 3 the third death leads here. The player is counted in the same pass, so
      // the match can end on this very check.
      StoreFinishedNoWait(session, record, player);
      ++finished;
    } else {
      lastIn = player;
    }
  }
  // With 4 players and 3 finished, lastIn is the one still playing. If the last two run out of
  // lives in the same pass, finished is 4 and lastIn stays null, so the default check decides. A
  // lone player with lives left meets the condition too, as 0 == 1 - 1.
  if (finished == count - 1 && !lastIn.IsNull()) {
    const auto& winner = manager.GetComponentData<PlayerData>(lastIn);
    EngineLog(Platform::LogType::Log,
              Lumora::StringFormat("[LastStandGameModeSystem]-[CheckSessionEnd] Player ({0}){1} was the last "
                                   "player in the match, winner",
                                   winner.Id.ToString(), winner.Nickname()));
    return true;
  }
  return DefaultCheckSessionEnd(record);
}

// [SECTION] Shooting range

void PveShootTargetsGameModeSystem::SpawnMobs(Platform::Entity session, GameModeData& record,
                                              PveShootTargetsGameModeData& mode) {
  // The base class spawns the pawns first. Without the extended match info the range still has its
  // pawns but asks for no targets.
  BaseGameModeSystem::SpawnMobs(session, record, mode);
  if (_matchInfoExt != nullptr) RequestTarget(session, record, mode, *_matchInfoExt);
}

void PveShootTargetsGameModeSystem::RequestTarget(Platform::Entity session, const GameModeData& record,
                                                  PveShootTargetsGameModeData& mode,
                                                  const M::MatchInfoExtPvE& ext) {
  const float now = record.PlayTimeSynced();
  // The delay must be strictly exceeded: with a last spawn at 10 s and a delay of 3 s, nothing is
  // asked for at 13 s sharp.
  if (!(now > mode.LastSpawnTime + static_cast<float>(ext.SpawnDelay))) return;
  // The lower of the match setting and the mode's own cap applies, so a large setting cannot raise
  // the number of live targets above MaxLiveTargets.
  const std::int32_t limit = std::min<std::int32_t>(ext.MaxSimultaneousTargetsCount, MaxLiveTargets);
  if (mode.Targets.Count() >= limit) return;
  if (mode.IdsUsedUp()) {
    // Every id of the session is spent: one line, then the range asks for nothing more.
    EngineLog(
        Platform::LogType::Warning,
        Lumora::StringFormat("[PveShootTargetsGameModeSystem]-[SpawnMobs] session {0} has used up its target "
                             "ids: no more targets",
                             record.SessionId()));
    // Infinity makes the time check at the top fail on every later call, which is what keeps the
    // warning to one line.
    mode.LastSpawnTime = std::numeric_limits<float>::infinity();
    return;
  }
  // The random index needs at least one entry to choose from. This return and those below leave
  // LastSpawnTime as it is, so the next call tries again at once with a new random pick.
  if (ext.TargetTypes.empty()) return;
  const GDI::EntityType type = ext.TargetTypes[static_cast<std::size_t>(
      Lumora::Utils::RandomManager::Next(static_cast<std::int32_t>(ext.TargetTypes.size())))];
  const auto* info = type.TypedInfo<GDI::Entities::TargetInfo>();
  if (info == nullptr) return;
  Map* map = Map::Current();
  if (map == nullptr) return;
  const auto& groups =
      map->GetTeamPoints(ext.SpawnLines, GDI::EGameModeExtensions::IsTeamLess(record.Mode()));
  if (groups.empty()) return;
  const auto* group = groups[static_cast<std::size_t>(
      Lumora::Utils::RandomManager::Next(static_cast<std::int32_t>(groups.size())))];
  if (group == nullptr || group->PositionsCount() == 0) return;
  const auto point = group->GetPointId(Lumora::Utils::RandomManager::Next(group->PositionsCount()));
  // Only an event is made here; GM_SpawnMob turns it into a target. Health and lifetime come from
  // the type that was picked, and NoFreeId is passed because no id is chosen at this point.
  EntitiesWorld::CreateTargetSpawnEvent(GetEntityManager(), session, point, info->Health, info->LifeTime,
                                        type, true, PveShootTargetsGameModeData::NoFreeId);
  // Set only once a request has been made, so the delay runs from the request and not from a
  // failed try.
  mode.LastSpawnTime = now;
}

bool PveShootTargetsGameModeSystem::CheckSessionEnd(Platform::Entity, GameModeData& record,
                                                    PveShootTargetsGameModeData& mode) {
  // Either the best score in the table or the target counter ends the session, and reaching the
  // limit exactly is enough. Otherwise the default check still applies.
  if (record.Score.Table.GetMaxScore() >= mode.ScoreToWin || mode.TargetCounter >= mode.TotalTargetsToFinish)
    return true;
  return DefaultCheckSessionEnd(record);
}

}  // namespace Korvane::Battle::GameModes
