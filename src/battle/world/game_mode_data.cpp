// Session record, score tables and mode components. Main thread (design data, map, clock, entity
// registry).
#include "battle/world/game_mode_data.h"

#include <algorithm>
#include <limits>

#include "battle/world/battle_components.h"
#include "battle/world/battle_map_access.h"
#include "battle/world/entities_world.h"
#include "battle/world/player_data.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "framework/string_format.h"
#include "gamedata/leaderboard_periods.h"
#include "messaging/serializer.h"
#include "platform/clock.h"

namespace Korvane::Battle::GameModes {

using Lumora::Utils::Logger::Debug;

// Without a default label the compiler can warn about an enumerator that has no case. A value
// outside the enum leaves the switch and gives "Unknown". The results are literals, so callers
// need not free or copy them.
const char* ToString(GameMode::EState state) {
  switch (state) {
    case GameMode::EState::None:
      return "None";
    case GameMode::EState::Init:
      return "Init";
    case GameMode::EState::Starting:
      return "Starting";
    case GameMode::EState::GameLoop:
      return "GameLoop";
    case GameMode::EState::Ending:
      return "Ending";
    case GameMode::EState::Done:
      return "Done";
  }
  return "Unknown";
}

// [SECTION] ScoreTable

ScoreTable::ScoreTable(std::int32_t sessionId) : _sessionId(sessionId) {
  // Row i belongs to player i of the session; AddScore and ChangeScore rely on this when they
  // index by id.Player(). The PlayerId constructor throws for a session outside the id space.
  for (int i = 0; i < Capacity; ++i) _scores[i].Id = PlayerId(sessionId, i);
}

namespace {

// Saturating: a top score never wraps to near 0, nor a last-stand death count to 0.
template <class T>
T AddSat(T a, T b) {
  // The sum is formed in unsigned and capped before the cast. For 8-bit counts 250 + 10 gives 260
  // and then 255; casting first would give 4.
  const unsigned sum = static_cast<unsigned>(a) + static_cast<unsigned>(b);
  return static_cast<T>(std::min<unsigned>(sum, std::numeric_limits<T>::max()));
}

}  // namespace

// Only the player part of the id picks the row, so (0:3) and (42:3) reach the same one. The counts
// add up, while time replaces the old value, because ties in the sorted tables are settled by when
// the score last changed.
void ScoreTable::AddScore(PlayerId id, std::uint16_t score, float time, std::uint8_t kills,
                          std::uint8_t headShots, std::uint8_t deaths) {
  if (!id.IsValid()) return;
  auto& r = _scores[id.Player()];
  r.Score = AddSat(r.Score, score);
  r.Kills = AddSat(r.Kills, kills);
  r.HeadShots = AddSat(r.HeadShots, headShots);
  r.Death = AddSat(r.Death, deaths);
  r.Time = time;
}

void ScoreTable::ChangeScore(PlayerId id, std::int16_t delta, float time) {
  if (!id.IsValid()) return;
  auto& r = _scores[id.Player()];
  // Worked out in int so that both ends can be clamped: 10 with a delta of -25 gives 0, and 65530
  // with +10 gives 65535.
  r.Score = static_cast<std::uint16_t>(std::clamp(static_cast<int>(r.Score) + delta, 0, 65535));
  r.Time = time;
}

// Reads the rows as they are, with no check that the player still exists, unlike CollectScores. An
// untouched table gives 0.
std::uint16_t ScoreTable::GetMaxScore() const {
  std::uint16_t best = 0;
  for (const auto& r : _scores) best = std::max(best, r.Score);
  return best;
}

void ScoreTable::CollectScores(std::int32_t teamId, const PlayerFilter& filter,
                               std::vector<ScoreRecord>& out) const {
  // Clearing first lets a caller hand in the same vector again. Rows are then added in slot order,
  // which becomes the final order of complete ties after the stable sorts.
  out.clear();
  for (const auto& r : _scores) {
    if (!r.Id.IsValid()) continue;  // a table not yet reset for its session names nobody
    PlayerData data;
    // A row counts only while its player is in the registry, so the scores of someone who left
    // stay in the table but drop out of the lists.
    if (!EntitiesWorld::TryGetPlayerData(EntitiesWorld::GetPlayerFromId(r.Id), data, r.Id.SessionId()))
      continue;
    // Team -1 stands for all teams, and an empty filter lets everybody through.
    if (teamId != -1 && data.TeamId != teamId) continue;
    if (filter && !filter(data)) continue;
    out.push_back(r);
  }
}

std::vector<ScoreRecord> ScoreTable::GetScores(std::int32_t teamId, const PlayerFilter& filter) const {
  std::vector<ScoreRecord> out;
  CollectScores(teamId, filter, out);
  return out;
}

void ScoreTable::SortScoresInto(GDI::ScoresSortingOrder order, std::int32_t teamId,
                                std::vector<ScoreRecord>& out, const PlayerFilter& filter) const {
  CollectScores(teamId, filter, out);
  // With 300 points and 2 deaths against 100 points and 1 death, this order puts the second player
  // first; the other branch, which takes every other order value, puts the first one ahead. When
  // score and deaths are equal, the earlier time wins.
  if (order == GDI::ScoresSortingOrder::Deaths_Scores_Time) {
    StableSortInPlace(out, [](const ScoreRecord& a, const ScoreRecord& b) {
      if (a.Death != b.Death) return a.Death < b.Death;
      if (a.Score != b.Score) return a.Score > b.Score;
      return a.Time < b.Time;
    });
  } else {
    StableSortInPlace(out, [](const ScoreRecord& a, const ScoreRecord& b) {
      if (a.Score != b.Score) return a.Score > b.Score;
      if (a.Death != b.Death) return a.Death < b.Death;
      return a.Time < b.Time;
    });
  }
}

std::vector<ScoreRecord> ScoreTable::GetSortedScores(GDI::ScoresSortingOrder order, std::int32_t teamId,
                                                     const PlayerFilter& filter) const {
  std::vector<ScoreRecord> list;
  SortScoresInto(order, teamId, list, filter);
  return list;
}

// Gives the player's score and the number of rows ahead of them, so the leader gets 0. Rows
// accepted by skip are passed over in that count: in the order a, b, player, with b skipped, the
// place is 1. A player who is not in the list gets a score of 0 and the count of all unskipped
// rows.
std::pair<std::uint16_t, std::uint8_t> ScoreTable::GetScore(const PlayerData& player, bool teamLess,
                                                            GDI::ScoresSortingOrder order,
                                                            const std::function<bool(PlayerId)>& skip) const {
  const auto sorted = GetSortedScores(order, teamLess ? -1 : player.TeamId);
  std::uint8_t counted = 0;
  for (const auto& r : sorted) {
    // Tested before counting, so a player never counts towards their own place.
    if (r.Id == player.Id) return {r.Score, counted};
    if (!skip || !skip(r.Id)) ++counted;
  }
  return {0, counted};
}

// [SECTION] GameScore

void GameScore::Reset(std::int32_t sessionId) {
  _teamScores[0] = 0;
  _teamScores[1] = 0;
  // In place (a decoder resets a score every frame); the first id checks the session before any change.
  const PlayerId first(sessionId, 0);
  Table._sessionId = sessionId;
  // Through a plain pointer: the indexed form checks the index on every store.
  ScoreRecord* const rows = &Table._scores[0];
  for (int i = 0; i < ScoreTable::Capacity; ++i) {
    ScoreRecord row;
    // Ids of one session are consecutive, so adding i to the first raw value names player i:
    // session 3 starts at 64, and row 2 gets 66, which is (3:2). A fresh row is stored whole,
    // which drops whatever the old one held.
    row.Id = PlayerId(static_cast<std::uint16_t>(first.Raw() + i));
    rows[i] = row;
  }
}

void GameScore::AddTeamScore(std::uint8_t teamId, std::uint16_t score) {
  // There are two team scores, for teams 0 and 1; any other team is ignored without an error.
  if (teamId > 1) return;
  _teamScores[teamId] = AddSat(_teamScores[teamId], score);
  _teamScoresDirty = true;
}

void GameScore::ThrowTooManyRows(std::uint8_t playersCount) {
  throw Lumora::ArgumentOutOfRangeException(
      "playersCount",
      Lumora::StringFormat("{0} rows exceed the table's {1}", playersCount, ScoreTable::Capacity));
}

void GameScore::ThrowScoreSize(std::uint8_t size) {
  throw Lumora::FormatException(
      Lumora::StringFormat("score_size {0} exceeds {1}", size, ScoreTable::Capacity));
}

// Explicit instantiation makes this unit emit both functions for ISerializer, so their template
// bodies have to be visible here.
template void GameScore::Save(Lumora::AsyncApi::ISerializer&, std::uint8_t) const;
template void GameScore::Load(Lumora::AsyncApi::ISerializer&);

// [SECTION] GameModeData

GameModeData::GameModeData(const BattleMatchSetting& setting, std::uint32_t matchMakerSession, bool isHost,
                           std::uint16_t sessionId, std::uint8_t level, std::uint8_t tier,
                           Lumora::Guid battleKey, Lumora::Guid autoTestKey, std::optional<glm::vec3> wind) {
  IsHost = isHost;
  BattleKey = battleKey;
  AutoTestKey = autoTestKey;
  _matchMakerSession = matchMakerSession;
  _sessionId = sessionId;
  _tier = tier;
  _level = level;
  _matchSetting = setting;
  StartTime = GDI::Matches::EPeriodExt::UtcNow();
  // A wind passed in wins over everything. Otherwise the map supplies a direction, and with no
  // current map _wind keeps its default.
  if (wind) {
    _wind = *wind;
  } else if (const auto* map = BattleMapAccess::Current()) {
    const auto range = setting.GetMatchSetting().Wind;
    // Equal or inverted bounds use Min with no draw, so 4 … 4 gives 4. For 2 … 5 the call is
    // Next(2, 6), the + 1 being there so that Max can come up too.
    const int strength = range.Min() >= range.Max()
                             ? range.Min()
                             : Lumora::Utils::RandomManager::Next(range.Min(), range.Max() + 1);
    _wind = map->GetRandomWindDirection() * static_cast<float>(strength);
  }
  // The match entry is read only when an id is set and the design data is loaded; otherwise the
  // flag is left alone.
  if (setting.MatchId() != GDI::EntityType::None && GDI::GDInfo::Internal::InfoRef != nullptr)
    SetDisallowMobHit(setting.Match().DisallowMobHit());
  SetBotsRebalanced(GDI::EGameModeExtensions::GetTeamsCount(setting.Mode()) == 1);
}

// In a client copy _sessionId holds the number the host uses, which is what this returns. On the
// host the question has no meaning, so it throws.
std::uint16_t GameModeData::ServerSessionId() const {
  if (IsHost) throw Lumora::InvalidOperationException("ServerSessionId is kept only in a client copy");
  return _sessionId;
}

void GameModeData::SetState(GameMode::EState state) {
  // Setting the current state again must not raise StateFirstEnter a second time, or the entry
  // work tied to it could repeat.
  if (state == _state) return;
  const GameMode::EState old = _state;
  _state = state;
  StateFirstEnter = true;
  Debug::Log(Lumora::StringFormat("[{0}] - {1}: {2} : {3} -> {4}", "GameModeData", "State", SessionId(),
                                  ToString(old), ToString(state)));
  // Players who lag behind are pulled up to the new state, while one who is already further on
  // keeps their own.
  for (auto& s : _statePerPlayer) {
    if (static_cast<std::uint8_t>(s) < static_cast<std::uint8_t>(state)) s = state;
  }
}

void GameModeData::SetState(GameMode::EState state, PlayerId player) {
  // Unlike the session-wide overload, this one can also move a player back, and it neither logs
  // nor touches StateFirstEnter. Invalid ids are ignored.
  if (player.IsValid()) _statePerPlayer[player.Player()] = state;
}

Lumora::TimeSpan GameModeData::MatchTimeLeft() const {
  const double duration = _matchSetting.Duration();
  switch (_state) {
    case GameMode::EState::None:
    case GameMode::EState::Init:
    case GameMode::EState::Starting:
      return Lumora::TimeSpan::FromSeconds(duration);
    case GameMode::EState::GameLoop:
      // Play time can run past the duration, so 300 s with 320 s played gives 0 and not -20.
      return Lumora::TimeSpan::FromSeconds(std::max(0.0, duration - _playTimeSynced));
    case GameMode::EState::Ending:
    case GameMode::EState::Done:
      return Lumora::TimeSpan();
  }
  throw Lumora::ArgumentOutOfRangeException("State");
}

float GameModeData::GetRespawnDelay(float diedPlayTime) const {
  const auto range = _matchSetting.SpawnDelay();
  const float duration = _matchSetting.Duration();
  // The delay grows evenly from Min to Max over the match: with 5 … 15 and a 300 s match, a death
  // at 150 s gives t = 0.5 and a delay of 10. A duration of 0 takes Max, which also avoids the
  // division, and the clamp keeps deaths in overtime at Max.
  const float t = duration > 0 ? std::clamp(diedPlayTime / duration, 0.0f, 1.0f) : 1.0f;
  return static_cast<float>(range.Min()) + (static_cast<float>(range.Max() - range.Min())) * t;
}

// [SECTION] Mode components

Platform::Entity PveShootTargetsGameModeData::FindTarget(std::uint8_t id) const {
  auto* manager = EntitiesWorld::GetEntityManager(SessionId);
  if (manager == nullptr) return Platform::Entity::Null();
  for (const auto& target : Targets) {
    const auto* data = manager->GetComponentPtr<Entities::TargetData>(target);
    // A handle without TargetData gives a null pointer and is skipped, so the list may hold
    // entities that lack the component.
    if (data != nullptr && data->Id == id) return target;
  }
  return Platform::Entity::Null();
}

// Destroys the entities only. Being const, it leaves Targets and TargetCounter as they were,
// handles included.
void PveShootTargetsGameModeData::Clean(Platform::EntityManager& manager) const {
  for (const auto& target : Targets) manager.DestroyEntity(target);
}

// Searches upwards from _idCounter and does not return to lower ids, so the id of a removed target
// is not handed out again. The check against live targets matters because AddExistingTarget brings
// its own ids without moving the counter: with the counter at 4 and a live target 4, the result is
// 5 and the counter becomes 6.
std::uint8_t PveShootTargetsGameModeData::GetTargetId(const Platform::EntityManager& manager) {
  for (unsigned candidate = _idCounter; candidate < NoFreeId; ++candidate) {
    bool taken = false;
    for (const auto& target : Targets) {
      const auto* data = manager.GetComponentPtr<Entities::TargetData>(target);
      taken = taken || (data != nullptr && data->Id == candidate);
    }
    if (taken) continue;
    _idCounter = static_cast<std::uint8_t>(candidate + 1);
    return static_cast<std::uint8_t>(candidate);
  }
  // Leaves the counter at the end, so later calls skip the search and throw at once.
  _idCounter = NoFreeId;
  throw Lumora::InvalidOperationException("Cannot get free target id");
}

std::pair<Platform::Entity, std::uint8_t> PveShootTargetsGameModeData::AddNewTarget(
    Platform::EntityManager& manager) {
  // Checked before an id is drawn, so a full list uses none up. Callers should test the entity for
  // null rather than the id.
  if (Targets.Count() >= TargetsCapacity) return {Platform::Entity::Null(), 0};
  // Drawn before the entity is created: if no id is left, the throw leaves no stray entity behind.
  // The id is returned, not written to the target's data, so storing it is up to the caller.
  const std::uint8_t id = GetTargetId(manager);
  const Platform::Entity target = manager.CreateEntity(EntitiesWorld::TargetArchetype(manager));
  Targets.Add(target);
  ++TargetCounter;
  return {target, id};
}

Platform::Entity PveShootTargetsGameModeData::AddExistingTarget(const Entities::TargetData& target,
                                                                const Entities::TransformData& transform,
                                                                Platform::EntityManager& manager) {
  if (Targets.Count() >= TargetsCapacity) return Platform::Entity::Null();
  const Platform::Entity entity = manager.CreateEntity(EntitiesWorld::TargetArchetype(manager));
  manager.SetComponentData(entity, target);
  manager.SetComponentData(entity, transform);
  Targets.Add(entity);
  ++TargetCounter;
  return entity;
}

// Takes the handle off the list but does not destroy the entity or lower TargetCounter, which
// counts additions. It returns right after RemoveAt because the indices have changed by then; an
// unknown target changes nothing.
void PveShootTargetsGameModeData::RemoveTarget(Platform::Entity target) {
  for (std::int32_t i = 0; i < Targets.Count(); ++i) {
    if (Targets[i] != target) continue;
    Targets.RemoveAt(i);
    return;
  }
}

}  // namespace Korvane::Battle::GameModes
