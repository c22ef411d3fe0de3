// The game-mode state machine shared by every mode: each host session runs Init (reset), Starting (bot
// players), GameLoop (spawning, leavers, the one bot rebalance, pose history, the end check), Ending (result
// stores, then waiting for them) and Done (destruction a second later). BaseGameModeSystem<> holds what
// does not depend on the mode; BaseGameModeSystem<TMode, TMatchInfo> walks the sessions carrying TMode and
// offers the per-mode operations. Runs in both battle worlds and acts on host copies only. Main thread.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "battle/world/entities_world.h"
#include "battle/world/game_mode_binding.h"
#include "battle/world/game_mode_data.h"
#include "battle/world/player_data.h"
#include "core/lumora_component_system.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "framework/string_format.h"
#include "gamedata/match_info.h"
#include "platform/clock.h"

namespace Korvane::Battle::GameModes {

using GDI::Matches::MatchInfo;
using State = GameMode::EState;

template <class TMode = void, class TMatchInfo = void>
class BaseGameModeSystem;

// [SECTION] The mode-independent part

template <>
class BaseGameModeSystem<void, void> : public ECS::LumoraComponentSystem, public IGameModeBinding {
 public:
  // Fixed limits of a session's work.
  static constexpr int SpawnPointTries = 20;
  static constexpr float DeathPointBlockedFor = 10.0f;  // seconds of play time a death point stays taken
  static constexpr float DoneDestroyDelay = 1.0f;       // game seconds from Done to the destruction
  static constexpr std::uint8_t ConsumablesMedkitsForBots = 99;
  // Every mob of a team-less session may block a whole group (4) and its previous point, and every player
  // a fresh death point: the reused occupied-point list never grows past this.
  static constexpr std::size_t OccupiedCapacity = 16 * 5 + 16;

  // Binds the system to the world root: its results manager, storage and client API.
  void Init(IGameModeWorld& world) override;

  std::uint32_t SessionsFinished() const { return _sessionsFinished; }
  void SetSessionsFinished(std::uint32_t value) { _sessionsFinished = value; }

  // [SECTION] Bot players
  // Damage percent of a bot's weapon at the level: the bot progression's pair of its tier, stepped over
  // the tier's 15 levels.
  static std::int16_t GetWeaponDamagePercent(std::uint8_t level);
  // (damage with every module at 0, damage with the body at its maximum).
  static std::pair<std::uint16_t, std::uint16_t> GetDamageRange(GDI::EntityType weaponType);
  // The arsenal weapons fitting the level; the closest one when none fits.
  static std::vector<GDI::EntityType> PrepareWeaponsList(std::uint8_t averageLevel);
  // Lumora::InvalidOperationException for an empty list (the session check refuses such a session first).
  static GDI::WeaponItem GenerateWeapon(std::uint8_t playerLevel, const std::vector<GDI::EntityType>& weapons,
                                        const MatchInfo& match);
  static PlayerData CreateBotPlayer(PlayerId id, std::uint8_t team, std::uint8_t level, std::string_view name,
                                    GDI::WeaponItem weapon, const Common::Core::Consumables& consumables,
                                    GDI::Entities::MobViewSkinData skin, float distanceModifier);
  // The team of seat i: its own number in a team-less mode, else alternating from the offset; the
  // one-versus-many codes (from _1x3 on) put seat 0 alone on team 0.
  static std::uint8_t SeatTeam(int seat, int teamOffset, bool teamLess, GDI::EPlayerCount code);
  // EasyBotKPower × 100 − 100 as a signed 16-bit percent; a non-finite power counts as 1.
  static std::int16_t EasyBotPercent(float easyBotKPower);

  // What a session needs before its bots are made; empty when it has it all, else the reason.
  static std::string CheckSession(const GameModeData& record);

 protected:
  // [SECTION] Pieces of the state handlers
  Api::IBattleClientApi* ClientApi() const {
    return _gameWorld != nullptr ? _gameWorld->ClientApi() : nullptr;
  }
  float PlayTimeStep() const { return Platform::Clock::Default().UnscaledDeltaTime(); }

  void ResetSession(GameModeData& record);  // DoInit's work on its first frame
  void CreateBotPlayers(GameModeData& record, const MatchInfo& match);
  void RebalanceMobs(GameModeData& record, const MatchInfo& match);
  void StoreLeavers(Platform::Entity session, GameModeData& record);
  void StorePoses(const GameModeData& record);
  // Asks for the seat records the session's loop reads first (the leaver check, only in a session with
  // real gamers), so the walk over all sessions waits on memory once per frame rather than once per seat
  // on a host whose records outgrow the caches.
  void PrefetchSession(Platform::Entity session) const;
  // Asks for the entity records of the session's seats and their pose-history slots, a step before their
  // records are asked for.
  void PrefetchSeats(std::uint16_t sessionId) const;
  bool NeedsRebalance(const GameModeData& record) const;
  static bool DefaultCheckSessionEnd(const GameModeData& record);

  // The first player due for a spawn this frame, in slot order.
  bool NextPlayerToSpawn(const GameModeData& record, Platform::Entity& player, PlayerData& data) const;
  std::optional<GameMode::SpawnPoint> FindSpawnPoint(const GameModeData& record, const PlayerData& data);
  void SpawnFound(GameModeData& record, Platform::Entity player, PlayerData& data,
                  const GameMode::SpawnPoint& point);

 public:
  void SpawnPlayerMob(Platform::Entity player, PlayerData& data, const GameMode::SpawnPoint& point,
                      bool isStand);
  static void PlayerSpawned(GameModeData& record, const PlayerData& data);
  // Starts storing the player as finished without waiting; a failure is only logged.
  void StoreFinishedNoWait(Platform::Entity session, GameModeData& record, Platform::Entity player);
  void EndingFirstEnter(Platform::Entity session, GameModeData& record);
  State EndingWait(GameModeData& record);

 protected:
  void DoDone(GameModeData& record, Platform::Entity session, bool firstEnter);
  // Logged and taken straight to Done (destroyed a second later): never retried.
  void RefuseSession(GameModeData& record, const std::string& reason) const;
  // The players of the session in slot order, copied so a walk may create and destroy entities.
  static int PlayersOf(std::uint16_t sessionId, std::array<Platform::Entity, PlayerId::PlayersCapacity>& out);

  MatchResultManager* _matchResults = nullptr;
  IGameModeWorld* _gameWorld = nullptr;
  std::uint32_t _sessionsFinished = 0;

  std::vector<Platform::ArchetypeChunk> _chunks;  // reused every frame
  std::vector<Platform::Entity> _sessions;        // the sessions of this frame, taken before the walk
  std::vector<std::uint16_t> _sessionIds;         // their ids, in the same order
  std::vector<Movement::ShootPointId> _occupied;  // reserved to OccupiedCapacity
  // Players whose current wait for a spawn point is already in the log: one line per wait, not per frame.
  // Indexed by the raw player id; cleared when the player spawns and when its session starts.
  std::bitset<65536> _spawnWaitLogged;
  std::vector<std::string> _reservedNames;  // bot names of the session being started
  // Delayed destructions hold a weak copy: they do nothing once this system (its world) is gone.
  std::shared_ptr<int> _aliveToken = std::make_shared<int>(0);
  std::mt19937 _names{static_cast<std::mt19937::result_type>(Lumora::Utils::RandomManager::Next(1 << 30))};

  void OnCreate() override;
};

// [SECTION] The generic system

template <class TMode, class TMatchInfo>
class BaseGameModeSystem : public BaseGameModeSystem<> {
 protected:
  // Walks the host sessions carrying TMode. Each session's update is guarded: an error is logged, that
  // session's components stay as they were, and the later sessions still run.
  void OnUpdateProfiled() override {
    Platform::EntityManager& manager = this->GetEntityManager();
    _sessions.clear();
    _sessionIds.clear();
    GetEntityQuery<GameModeData, TMode>().GetChunks(_chunks);
    for (const auto& chunk : _chunks) {
      for (const Platform::Entity e : chunk.GetEntities()) _sessions.push_back(e);
      for (const GameModeData& data : chunk.template GetComponentArray<GameModeData>())
        _sessionIds.push_back(data.SessionId());
    }
    for (std::size_t i = 0; i < _sessions.size(); ++i) {
      const Platform::Entity session = _sessions[i];
      // Read while this one updates: the entity records of the seats two sessions on, then the next
      // session's records through them.
      if (i + 2 < _sessions.size()) PrefetchSeats(_sessionIds[i + 2]);
      if (i + 1 < _sessions.size()) PrefetchSession(_sessions[i + 1]);
      const auto* stored = manager.GetComponentPtr<GameModeData>(session);
      if (stored == nullptr || !stored->IsHost) continue;
      GameModeData record = *stored;
      TMode mode = manager.GetComponentData<TMode>(session);
      try {
        Update(session, record, mode);
      } catch (const std::exception& error) {
        Lumora::Utils::Logger::Debug::LogException(error);
        continue;
      }
      if (!manager.Exists(session)) continue;
      manager.SetComponentData(session, record);
      if constexpr (!std::is_empty_v<TMode>) manager.SetComponentData(session, mode);
    }
  }

  virtual State OnInit(GameModeData&, TMode&, bool) { return State::Starting; }
  virtual State OnStarting(GameModeData&, TMode&, bool) { return State::GameLoop; }
  virtual void OnLoop(GameModeData&, TMode&, bool) {}
  virtual void OnEnding(GameModeData&, TMode&, bool) {}

  // At most one mob per session and frame.
  virtual void SpawnMobs(Platform::Entity session, GameModeData& record, TMode& mode) {
    (void)session;
    Platform::Entity player;
    PlayerData data;
    if (!NextPlayerToSpawn(record, player, data)) return;
    const auto point = GetSpawnPoint(record, mode, data);
    if (point) SpawnFound(record, player, data, *point);
  }
  virtual bool CheckSessionEnd(Platform::Entity, GameModeData& record, TMode&) {
    return DefaultCheckSessionEnd(record);
  }
  virtual std::optional<GameMode::SpawnPoint> GetSpawnPoint(GameModeData& record, TMode&,
                                                            const PlayerData& data) {
    return FindSpawnPoint(record, data);
  }

  void Update(Platform::Entity session, GameModeData& record, TMode& mode) {
    if (!record.IsHost) return;
    const State current = record.State();
    if (current == State::Init && record.StateFirstEnter) {
      std::string problem = CheckSession(record);
      if (problem.empty() && !ExtensionFits(record))
        problem = "its match extension is not of the mode's type";
      if (!problem.empty()) {
        RefuseSession(record, problem);
        return;
      }
    }
    _matchInfo = record.MatchId().template TypedInfo<MatchInfo>();
    if (_matchInfo == nullptr && current != State::None && current != State::Done)
      throw Lumora::KeyNotFoundException("Match " + record.MatchId().ToString() +
                                         " is not in the design data");
    _matchInfoExt = nullptr;
    if (_matchInfo != nullptr && _matchInfo->Ext() != nullptr) {
      _matchInfoExt = dynamic_cast<const TMatchInfo*>(_matchInfo->Ext());
      if (_matchInfoExt == nullptr)
        throw Lumora::InvalidCastException(Lumora::StringFormat("The extension of match {0} is not a {1}",
                                                                record.MatchId().ToString(), Name()));
    }
    record.UpdatePlayTime(PlayTimeStep());

    const bool first = record.StateFirstEnter;
    State next = current;
    switch (current) {
      case State::None:
        break;
      case State::Init:
        if (first) ResetSession(record);
        next = OnInit(record, mode, first);
        break;
      case State::Starting:
        if (first) CreateBotPlayers(record, *_matchInfo);
        next = OnStarting(record, mode, first);
        break;
      case State::GameLoop:
        next = DoLoop(session, record, mode, first);
        break;
      case State::Ending:
        OnEnding(record, mode, first);
        if (first) {
          EndingFirstEnter(session, record);
        } else {
          next = EndingWait(record);
        }
        break;
      case State::Done:
        DoDone(record, session, first);
        break;
      default:
        throw Lumora::ArgumentOutOfRangeException("State", "Unknown game mode state");
    }
    if (current != State::None && current != State::Done && next < current)
      throw Lumora::InvalidOperationException(Lumora::StringFormat(
          "[BaseGameModeSystem]-[Update] new mode state {0} is lesser than old state {1} in system {2}",
          ToString(next), ToString(current), Name()));
    record.StateFirstEnter = next > current;
    record.SetState(next);
  }

  State DoLoop(Platform::Entity session, GameModeData& record, TMode& mode, bool first) {
    SpawnMobs(session, record, mode);
    StoreLeavers(session, record);
    if (NeedsRebalance(record)) RebalanceMobs(record, *_matchInfo);
    StorePoses(record);
    OnLoop(record, mode, first);
    return CheckSessionEnd(session, record, mode) ? State::Ending : State::GameLoop;
  }

  static bool ExtensionFits(const GameModeData& record) {
    const auto* match = record.MatchId().template TypedInfo<MatchInfo>();
    return match == nullptr || match->Ext() == nullptr ||
           dynamic_cast<const TMatchInfo*>(match->Ext()) != nullptr;
  }

  const MatchInfo* _matchInfo = nullptr;      // of the session being updated
  const TMatchInfo* _matchInfoExt = nullptr;  // its extension; null when it has none
};

}  // namespace Korvane::Battle::GameModes
