// The process-wide registry of the battle: the two battle worlds, the session entities (0 … 4092) and the
// player and pawn entities of every slot (65,488), with the one-frame event components its users create.
// Every lookup is one array index; an id outside the id space or an absent world answers "absent". Main
// thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/world/base_component_system.h"
#include "battle/world/battle_components.h"
#include "battle/world/game_mode_data.h"
#include "battle/world/player_data.h"
#include "framework/enumerable_wrapper.h"
#include "framework/event.h"
#include "gamedata/mob_view_skin.h"
#include "gamedata/stats_accum.h"
#include "platform/ecs_world.h"

namespace Korvane::GDI::Perks::Consumables {
class DroneConsumableSettings;
}

namespace Korvane::Battle::Entities {

// [SECTION] Event components

struct EventTag {};

struct MobKillEvent {
  PlayerId killer;
  EBullet BulletType = EBullet::Bullet;
  GDI::Item Weapon;
  PlayerId Victim;
  Shooting::BodyParts BodyParts = Shooting::BodyParts::Head;
  float DamagePercent = 0;
  float FactCriticalDamage = 0;
};

struct MobDeathEvent {
  PlayerId Victim;
  PlayerId Killer;
  GDI::Item Weapon;
  glm::vec3 HitPoint{0};
  glm::vec3 HitDirection{0};
  BodyParts KilledIn = BodyParts::Head;
  bool FakeDeath = false;
};

struct TargetDeathEvent {
  PlayerId Killer;
  Entity Victim;
  BodyParts HitPart = BodyParts::Head;
};

}  // namespace Korvane::Battle::Entities

namespace Korvane::Battle::GameModes {

struct MobSpawnEvent {
  Entities::PlayerId PlayerId;
  glm::vec3 Position{0};
  float Rotation = 0;  // yaw, degrees
  GDI::WeaponItem Weapon;
  Movement::ShootPointId PointId;
  std::uint8_t TeamId = 0;
  GDI::Base Stats;
  bool IsStand = false;
  bool IsBot = false;
  GDI::Entities::MobViewSkinData Skin;
  bool IsSpawn1stPersonView = false;
};

struct TargetSpawnEvent {
  std::uint8_t Id = 0;
  Platform::Entity Session;
  Movement::ShootPointId PointId;
  std::uint16_t Health = 0;
  float LifeTime = 0;  // seconds
  GDI::EntityType Type;
};

}  // namespace Korvane::Battle::GameModes

namespace Korvane::Battle {

using Entities::PlayerId;
using GameModes::GameModeData;
using Platform::Entity;

class EntitiesWorld {
 public:
  EntitiesWorld() = delete;

  struct PlayerEntity {
    Entity Player;
    Entity Mob;
  };

  // Allocation-free walks over one session's 16 slots; players and pawns have distinct sequence types so
  // a walk over one does not disturb a walk over the other.
  struct PlayerFilter {
    bool operator()(const PlayerEntity& slot) const { return !slot.Player.IsNull(); }
  };
  struct PlayerMap {
    Entity operator()(const PlayerEntity& slot) const { return slot.Player; }
  };
  struct MobFilter {
    Platform::EntityManager* Manager = nullptr;  // the session's world store
    bool operator()(const PlayerEntity& slot) const;
  };
  struct MobMap {
    Entity operator()(const PlayerEntity& slot) const { return slot.Mob; }
  };
  using PlayerSequence = Lumora::Utils::Runtime::EnumerableWrapper<
      Entity, FilteredArrayEnumerator<PlayerEntity, Entity, PlayerFilter, PlayerMap>>;
  using MobSequence = Lumora::Utils::Runtime::EnumerableWrapper<
      Entity, FilteredArrayEnumerator<PlayerEntity, Entity, MobFilter, MobMap>>;

  // [SECTION] Worlds
  static std::shared_ptr<Platform::World> CreateBattleWorld(bool isClientWorld);
  static void DestroyBattleWorld(const std::shared_ptr<Platform::World>& world);
  // The store of the world at min(session, 1); null when that world is absent or disposed.
  static Platform::EntityManager* GetEntityManager(std::uint16_t sessionId);
  static Platform::World* GetWorld(std::uint16_t sessionId);

  // [SECTION] Sessions
  // Lumora::InvalidOperationException when the record's session id is outside 0 … 4092 or names a live
  // session: overwriting one would orphan its players without SessionDestroyed.
  static Entity CreateSession(Platform::EntityManager& manager, const GameModeData& record);
  static void DestroySession(std::uint16_t sessionId);
  static bool SessionExists(std::uint16_t sessionId);
  static Entity GetGameSessionEntity(std::uint16_t sessionId);
  static GameModeData GetGameSession(std::uint16_t sessionId);
  static bool TryGetGameSession(std::uint16_t sessionId, GameModeData& record);
  static void SetGameSession(const GameModeData& record);
  // New list per call; for rare use (quit, console).
  static std::vector<std::pair<Entity, GameModeData>> EnumerateSessions(bool includeLocal);

  // [SECTION] Players and pawns
  static PlayerSequence& EnumeratePlayers(std::uint16_t sessionId);
  static MobSequence& EnumerateMobs(std::uint16_t sessionId);
  // The session's 16 slots in order (empty when the session does not exist), for per-frame walks that
  // resolve all slots before reading them.
  static std::span<const PlayerEntity> SessionSlots(std::uint16_t sessionId);
  static PlayerId FindFreeId(std::uint16_t sessionId);
  // Host side: the first free slot of the session, the record built by init for the chosen id.
  template <class Init>
  static Entity CreatePlayer(Platform::EntityManager& manager, std::uint16_t sessionId, Init&& init) {
    const PlayerId id = FindFreeId(sessionId);
    return CreatePlayerAt(manager, id, init(id));
  }
  // Client side: the id given by the host's sync.
  static Entity CreatePlayer(Platform::EntityManager& manager, PlayerId id, const PlayerData& data);
  static void DestroyPlayer(Platform::EntityManager& manager, Entity player);
  // Writes a player's record where it may change hands between a bot's seat and a real gamer (a join, a
  // test seating one): keeps the session's count of real gamers that the per-frame leaver walks rely on.
  static void SeatPlayer(Platform::EntityManager& manager, Entity player, const PlayerData& data);
  // Players of the session with a uid, counted by creation, destruction and SeatPlayer. 0 lets the
  // per-frame walks that look only for real gamers (leavers, idlers) skip the session's records.
  static std::uint8_t RealGamers(std::uint16_t sessionId) {
    return sessionId < PlayerId::SessionsCapacity ? _realGamers[sessionId] : 0;
  }
  // The sessions whose RealGamers is above 0, in ascending order: what the per-frame leaver walk reads
  // instead of every id of the table.
  static std::span<const std::uint16_t> SessionsWithRealGamers() {
    return {_gamerSessions.data(), _gamerSessionCount};
  }
  // Puts the player, bot and pawn records of the store in id order, so a session's records lie together
  // and walks over one kind that look up another read both in memory order (see EntityManager::SortRows).
  // A structural change; nothing moves when they are already in order.
  static void SortPawnRecords(Platform::EntityManager& manager);
  static Entity CreateMob(Platform::EntityManager& manager, PlayerId owner);
  static void DestroyMob(Platform::EntityManager& manager, PlayerId id);
  static void DestroyMob(Platform::EntityManager& manager, Entity mob);
  static Entity CreateBot(Platform::EntityManager& manager, std::uint8_t botIndex, PlayerData& owner);
  static void DestroyBot(Platform::EntityManager& manager, PlayerData& player);
  static Entity CreateDrone(Platform::EntityManager& manager, PlayerId owner,
                            const GDI::Perks::Consumables::DroneConsumableSettings& settings);
  static Entity CreateMobSpawnEvent(Platform::EntityManager& manager, PlayerId playerId, std::uint8_t teamId,
                                    GDI::Entities::MobViewSkinData skin, GDI::WeaponItem weapon,
                                    const GameModes::GameMode::SpawnPoint& point, const GDI::Base& stats,
                                    bool firstPersonView, bool isBot, bool isStand);
  static Entity CreateTargetSpawnEvent(Platform::EntityManager& manager, Entity session,
                                       Movement::ShootPointId point, std::uint16_t health, float lifeTime,
                                       GDI::EntityType type, bool serverTarget, std::uint8_t id);

  // [SECTION] Lookups (never fail)
  static Entity GetPlayerFromId(PlayerId id);
  static Entity GetMobFromId(PlayerId id);
  static Entity GetMobFromPlayer(Entity player);
  static Entity GetPlayerFromMob(Entity mob);
  static PlayerId GetIdFromMob(Entity mob);
  static PlayerId GetIdFromPlayer(Entity player);
  static PlayerId GetIdFromPlayer(Entity player, Platform::EntityManager& manager);
  // The player's record from the world of the given session (the server world when none is given).
  static bool TryGetPlayerData(Entity player, PlayerData& data, std::uint16_t sessionId = 1);

  // [SECTION] Archetypes and events
  static Platform::EntityArchetype MobKillEventArchetype(Platform::EntityManager& manager);
  static Platform::EntityArchetype ProjectileSpawnEventArchetype(Platform::EntityManager& manager);
  static Platform::EntityArchetype MobDeathEventArchetype(Platform::EntityManager& manager);
  static Platform::EntityArchetype TargetDeathEventArchetype(Platform::EntityManager& manager);
  static Platform::EntityArchetype TargetArchetype(Platform::EntityManager& manager);

  static Lumora::Event<std::uint16_t>& SessionCreated() { return _sessionCreated; }
  static Lumora::Event<std::uint16_t>& SessionDestroyed() { return _sessionDestroyed; }

  struct Internal {
    // Clears the tables and forgets the worlds (tests; worlds are disposed by their owners).
    static void Reset();
  };

 private:
  static Entity CreatePlayerAt(Platform::EntityManager& manager, PlayerId id, const PlayerData& data);
  static PlayerEntity* Slot(PlayerId id);
  static bool EntityExistsInSession(Entity entity, std::uint16_t sessionId);
  static void AddRealGamer(std::uint16_t sessionId);
  static void RemoveRealGamer(std::uint16_t sessionId);

  static std::array<PlayerEntity, PlayerId::TableSize> _players;
  static std::array<Entity, PlayerId::SessionsCapacity> _sessions;
  static std::array<std::uint8_t, PlayerId::SessionsCapacity> _realGamers;      // at most 16 each
  static std::array<std::uint16_t, PlayerId::SessionsCapacity> _gamerSessions;  // first _gamerSessionCount
  static std::size_t _gamerSessionCount;
  static std::array<std::shared_ptr<Platform::World>, 2> _worlds;
  static inline Lumora::Event<std::uint16_t> _sessionCreated;
  static inline Lumora::Event<std::uint16_t> _sessionDestroyed;
};

}  // namespace Korvane::Battle
