// The record of one battle session (state, per-player states, match setting, score, synced play time,
// flags), its score table and the mode components that pick the game-mode system. One component on each
// session entity; the game-mode systems run it from above. Fixed-size values; main thread.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/world/player_id.h"
#include "battle/world/shoot_point_id.h"
#include "framework/config/guid.h"
#include "framework/small_types.h"
#include "framework/store_ptr.h"
#include "framework/struct_array.h"
#include "framework/struct_list.h"
#include "framework/time_span.h"
#include "gamedata/battle_match_setting.h"
#include "gamedata/game_modes.h"
#include "messaging/binary_serializer.h"
#include "platform/ecs_entity_manager.h"

namespace Korvane::Battle {
struct PlayerData;
}
namespace Korvane::Battle::Entities {
struct TargetData;
struct TransformData;
}  // namespace Korvane::Battle::Entities

namespace Korvane::Battle::GameModes {

using Entities::PlayerId;
using GameSpecific::GDI::Matches::BattleMatchSetting;

struct GameMode {
  enum class EState : std::uint8_t {
    None = 0,
    Init = 1,
    Starting = 10,
    GameLoop = 20,
    Ending = 30,
    Done = 100
  };
  struct SpawnPoint {
    glm::vec3 Position{0};
    float yRotation = 0;
    Movement::ShootPointId Id;
  };
};
const char* ToString(GameMode::EState state);

// [SECTION] Score

struct ScoreRecord {
  std::uint16_t Score = 0;
  PlayerId Id;
  std::uint8_t Kills = 0;
  std::uint8_t HeadShots = 0;
  std::uint8_t Death = 0;
  std::uint8_t _spare = 0;
  float Time = 0;  // play time of the last change: earlier achievers rank first

  // Higher scores first under a default sort; no other key.
  int CompareTo(const ScoreRecord& other) const {
    return other.Score < Score ? -1 : (other.Score > Score ? 1 : 0);
  }
};

struct ScoreTable {
  static constexpr int Capacity = 16;
  Lumora::Utils::StructBuffer::StructArray16<ScoreRecord> _scores;
  std::int32_t _sessionId = 0;

  ScoreTable() = default;
  explicit ScoreTable(std::int32_t sessionId);

  // A player outside the table's id space is ignored; every counter saturates at its maximum.
  void AddScore(PlayerId id, std::uint16_t score, float time, std::uint8_t kills, std::uint8_t headShots,
                std::uint8_t deaths);
  void ChangeScore(PlayerId id, std::int16_t delta, float time);
  std::uint16_t GetMaxScore() const;
  using PlayerFilter = std::function<bool(const PlayerData&)>;
  std::vector<ScoreRecord> GetScores(std::int32_t teamId, const PlayerFilter& filter = {}) const;
  std::vector<ScoreRecord> GetSortedScores(GDI::ScoresSortingOrder order, std::int32_t teamId,
                                           const PlayerFilter& filter = {}) const;
  // The same records in the same order, into a list the caller keeps: no allocation once it holds
  // Capacity records (per-frame score boards).
  void SortScoresInto(GDI::ScoresSortingOrder order, std::int32_t teamId, std::vector<ScoreRecord>& out,
                      const PlayerFilter& filter = {}) const;
  // (score, zero-based place).
  std::pair<std::uint16_t, std::uint8_t> GetScore(const PlayerData& player, bool teamLess,
                                                  GDI::ScoresSortingOrder order,
                                                  const std::function<bool(PlayerId)>& skip = {}) const;
  const ScoreRecord& operator[](int slot) const { return _scores[slot]; }

  // Stable and in place (std::stable_sort takes a scratch buffer from the heap); a table holds at most
  // Capacity records, so insertion is cheap.
  template <class Less>
  static void StableSortInPlace(std::vector<ScoreRecord>& list, Less less) {
    for (std::size_t i = 1; i < list.size(); ++i) {
      const ScoreRecord moving = list[i];
      std::size_t j = i;
      for (; j > 0 && less(moving, list[j - 1]); --j) list[j] = list[j - 1];
      list[j] = moving;
    }
  }

 private:
  void CollectScores(std::int32_t teamId, const PlayerFilter& filter, std::vector<ScoreRecord>& out) const;
};

struct GameScore {
  ScoreTable Table;
  bool _teamScoresDirty = false;
  Lumora::Utils::StructBuffer::StructArray2<std::uint16_t> _teamScores;

  void Reset(std::int32_t sessionId);
  // Teams 0 and 1 only; saturates at 65535.
  void AddTeamScore(std::uint8_t teamId, std::uint16_t score);
  Lumora::Utils::StructBuffer::StructArray2<std::uint16_t> TeamScores() const { return _teamScores; }
  std::uint16_t GetMaxTeamScore() const { return std::max(_teamScores[0], _teamScores[1]); }
  std::uint8_t GetBestTeam() const { return _teamScores[1] > _teamScores[0] ? 1 : 0; }
  std::uint8_t GetWorstTeam() const { return static_cast<std::uint8_t>(1 - GetBestTeam()); }

  // Save refuses a players count above 16 (Lumora::ArgumentOutOfRangeException, nothing written). Load
  // throws Lumora::FormatException for a "score_size" above 16 and leaves the score unchanged (the
  // message is dropped whole).
  // Templates over the serializer (ISerializer or a binary field cursor); the battle sync body moves its
  // rows itself, as one block (NetGameModeData).
  template <class S>
  void Save(S& s, std::uint8_t playersCount) const;
  template <class S>
  void Load(S& s);

  // Each row is at most 12 bytes on the binary wire (3 alignment bytes, then 9).
  static constexpr std::int32_t MaxBinaryRowBytes = 12;
  // Lumora::FormatException for a "score_size" above 16 (the sync body's reader throws it too).
  [[noreturn]] static void ThrowScoreSize(std::uint8_t size);

 private:
  [[noreturn]] static void ThrowTooManyRows(std::uint8_t playersCount);
};

template <class S>
void GameScore::Save(S& s, std::uint8_t playersCount) const {
  if (playersCount > ScoreTable::Capacity) ThrowTooManyRows(playersCount);
  const std::uint8_t count = playersCount;
  s.StartArray("teamScores");
  s.Align2();
  s.StartArrayEntry();
  s.SetUInt16("_0", _teamScores[0]);
  s.StartArrayEntry();
  s.SetUInt16("_1", _teamScores[1]);
  s.EndArray();
  s.SetByte("score_size", count);
  s.StartArray("scores");
  for (int i = 0; i < count; ++i) {
    const auto& r = Table._scores[i];
    Lumora::AsyncApi::WithReservedRun<MaxBinaryRowBytes>(s, [&r](auto& row) {
      row.Align4();
      row.StartArrayEntry();
      row.SetSingle("time", r.Time);
      row.SetUInt16("score", r.Score);
      row.SetByte("kills", r.Kills);
      row.SetByte("headShots", r.HeadShots);
      row.SetByte("death", r.Death);
    });
  }
  s.EndArray();
}

template <class S>
void GameScore::Load(S& s) {
  // Read into locals and committed at the end: a refused block leaves the score as it was.
  s.StartArray("teamScores");
  s.Align2();
  s.StartArrayEntry();
  const std::uint16_t team0 = s.GetUInt16("_0");
  s.StartArrayEntry();
  const std::uint16_t team1 = s.GetUInt16("_1");
  s.EndArray();
  const std::uint8_t n = s.GetByte("score_size");
  if (n > ScoreTable::Capacity) ThrowScoreSize(n);
  const auto rows = [n](auto& from, ScoreTable& table) {
    const bool ids = static_cast<std::uint32_t>(table._sessionId) < PlayerId::SessionsCapacity;
    from.StartArray("scores");
    for (int i = 0; i < n; ++i) {
      auto& r = table._scores[i];
      from.Align4();
      from.StartArrayEntry();
      r.Time = from.GetSingle("time");
      r.Score = from.GetUInt16("score");
      r.Kills = from.GetByte("kills");
      r.HeadShots = from.GetByte("headShots");
      r.Death = from.GetByte("death");
      if (ids) r.Id = PlayerId(table._sessionId, i);
    }
    from.EndArray();
  };
  if (n > 0) {
    ScoreTable table = Table;
    rows(s, table);
    Table = table;
  }
  _teamScores[0] = team0;
  _teamScores[1] = team1;
}

extern template void GameScore::Save(Lumora::AsyncApi::ISerializer&, std::uint8_t) const;
extern template void GameScore::Load(Lumora::AsyncApi::ISerializer&);

// [SECTION] Session record

struct GameModeData {
  bool IsHost = false;
  GameMode::EState _state = GameMode::EState::None;
  Lumora::Utils::StructBuffer::StructArray16<GameMode::EState> _statePerPlayer;
  Lumora::Guid BattleKey;
  Lumora::Guid AutoTestKey;
  std::uint32_t _matchMakerSession = 0;
  std::uint16_t _sessionId = 0;
  std::uint8_t _tier = 0;
  std::uint8_t _level = 0;
  float _playTimeSynced = 0;
  glm::vec3 _wind{0};
  BattleMatchSetting _matchSetting;
  GameScore Score;
  std::uint8_t ReceivedGamers = 0;
  std::uint8_t PerModeData1 = 0, PerModeData2 = 0, PerModeData3 = 0, PerModeData4 = 0;
  std::uint8_t BotRebalanceLevel = 0;
  Lumora::Utils::ByteFlags Flags;  // 0 BotsRebalanced, 1 DisallowMobHit
  Lumora::DateTime StartTime;
  bool StateFirstEnter = false;

  GameModeData() = default;
  // Without a wind: the current map's random wind direction × a whole draw from the variant's wind range
  // (zero when no map is loaded).
  GameModeData(const BattleMatchSetting& setting, std::uint32_t matchMakerSession, bool isHost,
               std::uint16_t sessionId, std::uint8_t level, std::uint8_t tier, Lumora::Guid battleKey,
               Lumora::Guid autoTestKey, std::optional<glm::vec3> wind = std::nullopt);

  GDI::EntityType MatchId() const { return _matchSetting.MatchId(); }
  GDI::EGameMode Mode() const { return _matchSetting.Mode(); }
  BattleMatchSetting::EMapAppearance Appearance() const { return _matchSetting.Appearance(); }
  std::uint32_t MatchMakerSession() const { return _matchMakerSession; }
  std::uint8_t Tier() const { return _tier; }
  std::uint8_t Level() const { return _level; }
  float PlayTimeSynced() const { return _playTimeSynced; }
  const BattleMatchSetting& Settings() const { return _matchSetting; }
  glm::vec3 CurrentWind() const { return _wind; }
  Lumora::Utils::StructBuffer::StructArray16<GameMode::EState> GetPlayerStates() const {
    return _statePerPlayer;
  }
  bool BotsRebalanced() const { return Flags[0]; }
  void SetBotsRebalanced(bool v) { Flags[0] = v; }
  bool DisallowMobHit() const { return Flags[1]; }
  void SetDisallowMobHit(bool v) { Flags[1] = v; }

  // The session id on a host copy, 0 on a client copy.
  std::uint16_t SessionId() const { return IsHost ? _sessionId : 0; }
  // The host's id kept in a client copy; Lumora::InvalidOperationException on a host copy.
  std::uint16_t ServerSessionId() const;

  GameMode::EState State() const { return _state; }
  void SetState(GameMode::EState state);
  void SetState(GameMode::EState state, PlayerId player);
  void UpdatePlayTime(float delta) { _playTimeSynced += delta; }
  Lumora::TimeSpan MatchTimeLeft() const;
  float GetRespawnDelay(float diedPlayTime) const;
};

// [SECTION] Mode components

struct DMGameModeData {};
struct TDMGameModeData {};
struct DuelGameModeData {};
struct RoyalSandboxGameModeData {};
struct LastStandGameModeData {
  std::int32_t LivesCount = 0;
};
struct PveMobWavesGameModeData {
  std::int32_t LiveMobs = 0, WaveIndex = 0, SpawnedMobs = 0;
};
struct PveShootTargetsGameModeData {
  std::uint16_t SessionId = 0;
  std::uint16_t ScoreToWin = 0;
  std::uint8_t TotalTargetsToFinish = 0;
  float LastSpawnTime = 0;
  Lumora::Utils::StructBuffer::StructList20<Platform::Entity> Targets;
  std::uint8_t TargetCounter = 0;
  std::uint8_t _idCounter = 0;

  static constexpr std::int32_t TargetsCapacity = 20;
  static constexpr std::uint8_t NoFreeId = 255;  // also asks the spawner for a new id

  Platform::Entity FindTarget(std::uint8_t id) const;
  void Clean(Platform::EntityManager& manager) const;
  // A free id from _idCounter upward; ids are not reused within a session. Lumora::InvalidOperationException
  // "Cannot get free target id" once the candidates reach 255.
  std::uint8_t GetTargetId(const Platform::EntityManager& manager);
  bool IdsUsedUp() const { return _idCounter >= NoFreeId; }
  // (null, 0) when the list is full; the caller fills the target and transform records.
  std::pair<Platform::Entity, std::uint8_t> AddNewTarget(Platform::EntityManager& manager);
  // Keeps the id inside target; the null entity when the list is full.
  Platform::Entity AddExistingTarget(const Entities::TargetData& target,
                                     const Entities::TransformData& transform,
                                     Platform::EntityManager& manager);
  void RemoveTarget(Platform::Entity target);
};

}  // namespace Korvane::Battle::GameModes
