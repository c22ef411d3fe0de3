// The battle's entity registry: worlds, sessions, players, pawns, bots, drones and spawn events. Main
// thread only.
#include "battle/world/entities_world.h"

#include <algorithm>

#include "battle/world/bot_data.h"
#include "battle/world/buff_records.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "battle/world/projectile_data.h"
#include "core/ecs_bootstrapper.h"
#include "core/entity_extensions.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/consumables.h"
#include "gamedata/entity_type.h"

namespace Korvane::Battle {

using Lumora::Utils::Logger::Debug;
namespace E = Entities;

// The tables hold entity handles only; the records themselves live in the entity store of the
// session's world. A player's slot is session * 16 + slot number, so slot 5 of session 3 is entry
// 53. Creating a player writes both the slot and the store, and destroying one clears the slot
// before the entity goes, so code that adds or removes players must go through the methods below
// to keep the two in step.
std::array<EntitiesWorld::PlayerEntity, PlayerId::TableSize> EntitiesWorld::_players{};
// A handle here does not prove a live session: DestroyBattleWorld leaves this table alone.
// SessionExists therefore also asks the world's store.
std::array<Entity, PlayerId::SessionsCapacity> EntitiesWorld::_sessions{};
// Tied to the two fields below: a session is listed in the first _gamerSessionCount entries of
// _gamerSessions exactly when its count here is above 0. AddRealGamer and RemoveRealGamer keep
// this true, so no other code should change one of the three alone.
std::array<std::uint8_t, PlayerId::SessionsCapacity> EntitiesWorld::_realGamers{};
std::array<std::uint16_t, PlayerId::SessionsCapacity> EntitiesWorld::_gamerSessions{};
std::size_t EntitiesWorld::_gamerSessionCount = 0;
// Entry 0 is the client world, which serves session 0; entry 1 is the server world, which serves
// every other session.
std::array<std::shared_ptr<Platform::World>, 2> EntitiesWorld::_worlds{};

namespace {

// Guards the direct indexing of the per-session tables; 4092 is the last id accepted.
bool ValidSession(std::uint16_t sessionId) {
  return sessionId < PlayerId::SessionsCapacity;
}

template <Platform::ComponentData... T>
Platform::EntityArchetype Archetype(Platform::EntityManager& manager) {
  return manager.CreateArchetype<T...>();
}

// The archetypes players, bots and pawns are created with; the pawn-record sort orders these same ones.
Platform::EntityArchetype PlayerArchetype(Platform::EntityManager& manager) {
  return Archetype<PlayerData, Buffs::ConsumablesData, Buffs::ActivePerksData>(manager);
}
Platform::EntityArchetype BotArchetype(Platform::EntityManager& manager) {
  return Archetype<AI::BotData>(manager);
}
Platform::EntityArchetype MobArchetype(Platform::EntityManager& manager) {
  return Archetype<GDI::EntityType, E::MobData, E::InputData, E::BackpackData, Backpack::SelectBackpackSlot,
                   Movement::MoveData, E::UseClassData>(manager);
}

// An empty slice for missing sessions.
constexpr std::array<EntitiesWorld::PlayerEntity, 1> NoSlots{};

}  // namespace

// [SECTION] Worlds

std::shared_ptr<Platform::World> EntitiesWorld::CreateBattleWorld(bool isClientWorld) {
  const char* name = isClientWorld ? "BattleClient" : "BattleServer";
  const auto features = isClientWorld
                            ? (ECS::ECS_SystemFeatures::Battle | ECS::ECS_SystemFeatures::BattleClient)
                            : (ECS::ECS_SystemFeatures::Battle | ECS::ECS_SystemFeatures::BattleServer);
  auto world = ECS::ECSBootstrapper::Create(name, isClientWorld, features);
  // The index must match the choice made in GetWorld. An entry already set is replaced, which
  // drops the registry's reference to the former world but does not dispose it.
  _worlds[isClientWorld ? 0 : 1] = world;
  Debug::Log(Lumora::Utils::Logger::Modules::Battle,
             std::string("[Game] - Awake: World ") + name + " created");
  return world;
}

void EntitiesWorld::DestroyBattleWorld(const std::shared_ptr<Platform::World>& world) {
  // A null or already disposed world is ignored, so a second call for the same world does nothing.
  if (!world || !world->IsCreated()) return;
  Debug::Log(Lumora::Utils::Logger::Modules::Battle,
             "[EntitiesWorld] - DestroyBattleWorld: Destroy world " + world->Name());
  // The registry lets go before the disposal, so a lookup made while the world is being disposed
  // finds none. The caller's shared pointer keeps the object alive until Dispose has run.
  for (auto& entry : _worlds) {
    if (entry == world) entry.reset();
  }
  world->Dispose();
}

Platform::World* EntitiesWorld::GetWorld(std::uint16_t sessionId) {
  // No range check is needed, since any id other than 0 leads to entry 1. A non-null world
  // therefore does not mean that the session id is valid.
  const auto& world = _worlds[sessionId == 0 ? 0 : 1];
  return world && world->IsCreated() ? world.get() : nullptr;
}

Platform::EntityManager* EntitiesWorld::GetEntityManager(std::uint16_t sessionId) {
  Platform::World* world = GetWorld(sessionId);
  return world != nullptr ? &world->GetEntityManager() : nullptr;
}

bool EntitiesWorld::EntityExistsInSession(Entity entity, std::uint16_t sessionId) {
  if (entity.IsNull()) return false;
  auto* manager = GetEntityManager(sessionId);
  return manager != nullptr && manager->Exists(entity);
}

// [SECTION] Sessions

Entity EntitiesWorld::CreateSession(Platform::EntityManager& manager, const GameModeData& record) {
  const std::uint16_t id = record.SessionId();
  // Both checks come before the entity is created, so a refused record leaves nothing behind in
  // the store or the table.
  if (!ValidSession(id))
    throw Lumora::InvalidOperationException(
        Lumora::StringFormat("Session id {0} is outside the session table", id));
  // Only a live session blocks the id. A handle left from a world that is gone does not count, and
  // its entry is simply overwritten below.
  if (SessionExists(id))
    throw Lumora::InvalidOperationException(Lumora::StringFormat("Session {0} already exists", id));
  const Entity entity = manager.CreateEntity(Archetype<GameModeData>(manager));
  manager.SetComponentData(entity, record);
  _sessions[id] = entity;
  // Raised last, so that a listener can already find the session by its id and read its record.
  _sessionCreated.Raise(id);
  return entity;
}

void EntitiesWorld::DestroySession(std::uint16_t sessionId) {
  if (!SessionExists(sessionId)) return;
  // The manager cannot be null here, because SessionExists has just found the session entity
  // through it.
  Platform::EntityManager& manager = *GetEntityManager(sessionId);
  // Copy first: destroying players changes the slots the sequence reads.
  std::array<Entity, PlayerId::PlayersCapacity> players{};
  // The walk covers the session's 16 slots, so the array above can hold every player it yields.
  std::size_t count = 0;
  for (Entity player : EnumeratePlayers(sessionId)) players[count++] = player;
  for (std::size_t i = 0; i < count; ++i) DestroyPlayer(manager, players[i]);
  const Entity session = _sessions[sessionId];
  // Clean is given the manager and may change the store, and a pointer into component memory need
  // not stay valid across such a change. That is why it runs on a copy, and why it runs while the
  // session entity still exists.
  if (const auto* targets = manager.GetComponentPtr<GameModes::PveShootTargetsGameModeData>(session)) {
    const auto copy = *targets;
    copy.Clean(manager);
  }
  // Cleared before the entity is destroyed and the event raised, so listeners of SessionDestroyed
  // already see the session as absent. They get the id only and cannot read its record any more.
  _sessions[sessionId] = Entity::Null();
  manager.DestroyEntity(session);
  _sessionDestroyed.Raise(sessionId);
}

bool EntitiesWorld::SessionExists(std::uint16_t sessionId) {
  return ValidSession(sessionId) && EntityExistsInSession(_sessions[sessionId], sessionId);
}

Entity EntitiesWorld::GetGameSessionEntity(std::uint16_t sessionId) {
  return ValidSession(sessionId) ? _sessions[sessionId] : Entity::Null();
}

GameModeData EntitiesWorld::GetGameSession(std::uint16_t sessionId) {
  GameModeData record;
  // The result is dropped on purpose: for a missing session the call resets the record, so the
  // caller gets a default one. Use TryGetGameSession where the two cases must be told apart.
  TryGetGameSession(sessionId, record);
  return record;
}

bool EntitiesWorld::TryGetGameSession(std::uint16_t sessionId, GameModeData& record) {
  if (SessionExists(sessionId)) {
    if (const auto* data = GetEntityManager(sessionId)->GetComponentPtr<GameModeData>(_sessions[sessionId])) {
      record = *data;
      return true;
    }
  }
  // The output is overwritten on failure too, so nothing from an earlier call survives in it.
  // TryGetPlayerData differs: it leaves its output untouched.
  record = GameModeData();
  return false;
}

void EntitiesWorld::SetGameSession(const GameModeData& record) {
  // The record itself names the session it is written to. An id without a live session is ignored
  // silently, and no session is created for it.
  const std::uint16_t id = record.SessionId();
  if (!SessionExists(id)) return;
  auto* manager = GetEntityManager(id);
  if (manager->HasComponent<GameModeData>(_sessions[id])) manager->SetComponentData(_sessions[id], record);
}

std::vector<std::pair<Entity, GameModeData>> EntitiesWorld::EnumerateSessions(bool includeLocal) {
  std::vector<std::pair<Entity, GameModeData>> list;
  // Session 0 is the local one, which lives in the client world; without includeLocal the walk
  // begins at 1.
  for (std::uint16_t id = includeLocal ? 0 : 1; id < PlayerId::SessionsCapacity; ++id) {
    if (_sessions[id].IsNull()) continue;
    GameModeData record;
    // Also drops entries whose handle is set but whose world or entity is gone.
    if (TryGetGameSession(id, record)) list.emplace_back(_sessions[id], record);
  }
  return list;
}

// [SECTION] Players and pawns

bool EntitiesWorld::MobFilter::operator()(const PlayerEntity& slot) const {
  // A pawn needs both components to be listed. The archetype used by CreateMob has them from the
  // start, so a new pawn shows up in the walk even before its data is written. Without a manager
  // no pawn passes.
  return !slot.Mob.IsNull() && Manager != nullptr &&
         Manager->HasComponents<E::MobData, Movement::MoveData>(slot.Mob);
}

EntitiesWorld::PlayerSequence& EntitiesWorld::EnumeratePlayers(std::uint16_t sessionId) {
  using Enumerator = FilteredArrayEnumerator<PlayerEntity, Entity, PlayerFilter, PlayerMap>;
  // A missing session gets a range of length 0 over a dummy array, so an id outside the table
  // never becomes an index into the player slots.
  if (!SessionExists(sessionId))
    return PlayerSequence::Get(Enumerator(std::span<const PlayerEntity>(NoSlots.data(), 0), {}, {}, 0, 0));
  // The end is exclusive: session 3 covers entries 48 to 63, with 64 as the end.
  const int from = sessionId * PlayerId::PlayersCapacity;
  return PlayerSequence::Get(Enumerator(_players, {}, {}, from, from + PlayerId::PlayersCapacity));
}

EntitiesWorld::MobSequence& EntitiesWorld::EnumerateMobs(std::uint16_t sessionId) {
  using Enumerator = FilteredArrayEnumerator<PlayerEntity, Entity, MobFilter, MobMap>;
  if (!SessionExists(sessionId))
    return MobSequence::Get(Enumerator(std::span<const PlayerEntity>(NoSlots.data(), 0), {}, {}, 0, 0));
  const int from = sessionId * PlayerId::PlayersCapacity;
  // The filter reads components, so it must have the store of this very session; the player walk
  // needs only the handles.
  return MobSequence::Get(Enumerator(_players, MobFilter{GetEntityManager(sessionId)}, {}, from,
                                     from + PlayerId::PlayersCapacity));
}

std::span<const EntitiesWorld::PlayerEntity> EntitiesWorld::SessionSlots(std::uint16_t sessionId) {
  // Unlike the two walks above, the span keeps empty slots, so an index in it is the slot number
  // and callers must test each handle for null.
  if (!SessionExists(sessionId)) return {};
  return std::span<const PlayerEntity>(_players).subspan(
      static_cast<std::size_t>(sessionId) * PlayerId::PlayersCapacity, PlayerId::PlayersCapacity);
}

PlayerId EntitiesWorld::FindFreeId(std::uint16_t sessionId) {
  // Finds the lowest slot without a player; it does not ask whether the session exists or whether
  // a pawn is left in the slot. Nothing is reserved: two calls in a row give the same id until
  // CreatePlayerAt fills the slot. An invalid session id ends in the same exception as a full
  // session.
  if (ValidSession(sessionId)) {
    for (int slot = 0; slot < PlayerId::PlayersCapacity; ++slot) {
      if (_players[static_cast<std::size_t>(sessionId * PlayerId::PlayersCapacity + slot)].Player.IsNull())
        return PlayerId(sessionId, slot);
    }
  }
  throw Lumora::InvalidOperationException(
      Lumora::StringFormat("No free player entity slot in session {0}", sessionId));
}

EntitiesWorld::PlayerEntity* EntitiesWorld::Slot(PlayerId id) {
  // RawIndex has to give the same position as session * 16 + slot, because FindFreeId and the
  // walks compute the index that way. The table never moves, so the pointer itself stays valid,
  // though its contents may change.
  return id.IsValid() ? &_players[id.RawIndex()] : nullptr;
}

Entity EntitiesWorld::CreatePlayerAt(Platform::EntityManager& manager, PlayerId id, const PlayerData& data) {
  // Expects a valid id with a free slot, since the slot is dereferenced and overwritten unchecked.
  // The public overloads see to this, one through FindFreeId and the other through its own checks.
  const Entity entity = manager.CreateEntity(PlayerArchetype(manager));
  *Slot(id) = {entity, Entity::Null()};
  manager.SetComponentData(entity, data);
  // A new record may come with kill streaks or counters set.
  PendingAchievements::Mark(id);
  // A uid of 0 is a bot's seat and is not counted.
  if (data.Uid != 0) AddRealGamer(id.SessionId());
  return entity;
}

// Seats change hands rarely (joins, leaves), so the ordered list is kept by shifting.
void EntitiesWorld::AddRealGamer(std::uint16_t sessionId) {
  // Only the step from 0 to 1 touches the list; a second real gamer in the session just raises the
  // count.
  if (_realGamers[sessionId]++ != 0) return;
  auto* const begin = _gamerSessions.begin();
  auto* const end = begin + _gamerSessionCount;
  auto* const at = std::lower_bound(begin, end, sessionId);
  // With 2, 5, 9 listed, adding 7 finds the place of 9, moves 9 one to the right and gives 2, 5,
  // 7, 9. Each session is listed at most once, so the shift stays within the array.
  std::copy_backward(at, end, end + 1);
  *at = sessionId;
  ++_gamerSessionCount;
}

void EntitiesWorld::RemoveRealGamer(std::uint16_t sessionId) {
  // The first test keeps a count of 0 from wrapping to 255. The session leaves the list only when
  // the last real gamer goes.
  if (_realGamers[sessionId] == 0 || --_realGamers[sessionId] != 0) return;
  auto* const begin = _gamerSessions.begin();
  auto* const end = begin + _gamerSessionCount;
  auto* const at = std::lower_bound(begin, end, sessionId);
  if (at == end || *at != sessionId) return;
  // Removing 5 from 2, 5, 9 moves 9 one to the left. The old last entry stays in memory but lies
  // beyond the reduced count.
  std::copy(at + 1, end, at);
  --_gamerSessionCount;
}

Entity EntitiesWorld::CreatePlayer(Platform::EntityManager& manager, PlayerId id, const PlayerData& data) {
  if (id.IsNull()) throw Lumora::ArgumentNullException("id", "id is null");
  if (!id.IsValid())
    throw Lumora::ArgumentOutOfRangeException("id", id.ToString() + " is outside the id space");
  // Must follow the validity check, as Slot gives null for an invalid id. Overwriting a taken slot
  // would leave its player entity alive but unreachable by id.
  if (!Slot(id)->Player.IsNull())
    throw Lumora::InvalidOperationException(
        Lumora::StringFormat("{0} already occupied, sync is broken", id.ToString()));
  return CreatePlayerAt(manager, id, data);
}

void EntitiesWorld::SeatPlayer(Platform::EntityManager& manager, Entity player, const PlayerData& data) {
  const auto* stored = manager.GetComponentPtr<PlayerData>(player);
  // The old uid and id are read before the write, since stored points at the very record that
  // SetComponentData replaces.
  const bool wasReal = stored != nullptr && stored->Uid != 0;
  const PlayerId id = stored != nullptr ? stored->Id : PlayerId::Null();
  manager.SetComponentData(player, data);
  PendingAchievements::Mark(id);  // the seat's new record, as a new player's
  // The count changes only when the seat changes kind: uid 0 to 42 adds one, 42 to 0 removes one,
  // and 42 to 43 leaves it alone.
  if (!id.IsValid() || wasReal == (data.Uid != 0)) return;
  if (!wasReal) {
    AddRealGamer(id.SessionId());
  } else {
    RemoveRealGamer(id.SessionId());
  }
}

void EntitiesWorld::DestroyPlayer(Platform::EntityManager& manager, Entity player) {
  if (player.IsNull()) return;
  // The id is read first because it is lost with the entity, yet it is still needed for the pawn
  // at the end.
  const PlayerId id = GetIdFromPlayer(player, manager);
  if (auto* slot = Slot(id)) slot->Player = Entity::Null();
  if (const auto* data = manager.GetComponentPtr<PlayerData>(player); data != nullptr) {
    // The uid is read before the bot entity is destroyed; after that change to the store the data
    // pointer is not used again.
    if (data->Uid != 0 && id.IsValid()) RemoveRealGamer(id.SessionId());
    if (!data->BotEntity.IsNull()) manager.DestroyEntity(data->BotEntity);
  }
  manager.DestroyEntity(player);
  // The pawn is found through the slot's other handle, which clearing Player above has left in
  // place.
  DestroyMob(manager, id);
}

Entity EntitiesWorld::CreateMob(Platform::EntityManager& manager, PlayerId owner) {
  if (owner.IsNull()) throw Lumora::ArgumentNullException("sid", "owner player is null");
  if (!owner.IsValid())
    throw Lumora::ArgumentOutOfRangeException("sid", owner.ToString() + " is outside the id space");
  const Entity mob = manager.CreateEntity(MobArchetype(manager));
  // Replaces whatever pawn handle the slot held, so an earlier pawn has to be destroyed first or
  // it can no longer be found by id. The new pawn's MobData is left for the caller to fill;
  // GetIdFromMob and SortPawnRecords depend on the id in it.
  Slot(owner)->Mob = mob;
  return mob;
}

void EntitiesWorld::SortPawnRecords(Platform::EntityManager& manager) {
  // Rows may move, so component pointers taken before this call must be fetched again. The
  // registry tables store handles rather than row positions and need no update. Bots are ordered
  // by their owner's id, which lines them up with the player rows.
  manager.SortRows<PlayerData>(PlayerArchetype(manager),
                               [](const PlayerData& player) { return player.Id._data; });
  manager.SortRows<AI::BotData>(BotArchetype(manager),
                                [](const AI::BotData& bot) { return bot.Owner._data; });
  manager.SortRows<E::MobData>(MobArchetype(manager), [](const E::MobData& mob) { return mob.Id()._data; });
}

void EntitiesWorld::DestroyMob(Platform::EntityManager& manager, PlayerId id) {
  auto* slot = Slot(id);
  if (slot == nullptr || slot->Mob.IsNull()) return;
  const Entity mob = slot->Mob;
  // The slot is cleared first, so no lookup by id can return a pawn that is being destroyed.
  slot->Mob = Entity::Null();
  manager.DestroyEntity(mob);
}

void EntitiesWorld::DestroyMob(Platform::EntityManager& manager, Entity mob) {
  // The owner's id comes from the pawn's own record and must be read while the entity exists. An
  // entity without MobData is still destroyed, but no slot is changed.
  const auto* data = manager.GetComponentPtr<E::MobData>(mob);
  if (data != nullptr) {
    if (auto* slot = Slot(data->Id())) slot->Mob = Entity::Null();
  }
  manager.DestroyEntity(mob);
}

Entity EntitiesWorld::CreateBot(Platform::EntityManager& manager, std::uint8_t botIndex, PlayerData& owner) {
  const Entity bot = manager.CreateEntity(BotArchetype(manager));
  manager.SetComponentData(bot, AI::BotData::CreateNew(botIndex, owner.Id, owner.Level));
  // This link is how DestroyBot and DestroyPlayer find the bot. It is written to the record passed
  // in, so a caller working on a copy must store that copy back.
  owner.BotEntity = bot;
  return bot;
}

void EntitiesWorld::DestroyBot(Platform::EntityManager& manager, PlayerData& player) {
  if (!player.HasBot()) return;
  manager.DestroyEntity(player.BotEntity);
  // Without this, DestroyPlayer would try to destroy the same bot entity again.
  player.BotEntity = Entity::Null();
}

Entity EntitiesWorld::CreateDrone(Platform::EntityManager& manager, PlayerId owner,
                                  const GDI::Perks::Consumables::DroneConsumableSettings& settings) {
  // Drones have no table entry: the record's Owner is the only tie to the player, and
  // DestroyPlayer does not remove them.
  const Entity drone = manager.CreateEntity(Archetype<Buffs::DroneData>(manager));
  manager.SetComponentData(
      drone, Buffs::DroneData(owner, settings.MaxTargetsCount, settings.MinSearchTime, settings.MaxSearchTime,
                              settings.Timers.BaseLevel.ActiveTime));
  return drone;
}

Entity EntitiesWorld::CreateMobSpawnEvent(Platform::EntityManager& manager, PlayerId playerId,
                                          std::uint8_t teamId, GDI::Entities::MobViewSkinData skin,
                                          GDI::WeaponItem weapon,
                                          const GameModes::GameMode::SpawnPoint& point,
                                          const GDI::Base& stats, bool firstPersonView, bool isBot,
                                          bool isStand) {
  // Per spawn: detail for a trace log only.
  Debug::Trace(Lumora::Utils::Logger::Modules::Battle, [&] {
    // The logged hp is health plus armour, so 100 and 50 print as 150.
    return Lumora::StringFormat(
        "[EntitiesWorld] - CreateMobSpawnEvent: player {0}, point {1}, pos ({2}, {3}, {4}), hp {5}",
        playerId.ToString(), point.Id.ToString(), point.Position.x, point.Position.y, point.Position.z,
        static_cast<int>(stats.Health) + stats.Armor);
  });
  // Creates only the event, not the pawn; the returned entity is the event's and no slot changes.
  const Entity entity = manager.CreateEntity(Archetype<GameModes::MobSpawnEvent, E::EventTag>(manager));
  GameModes::MobSpawnEvent event;
  event.PlayerId = playerId;
  event.Position = point.Position;
  event.Rotation = point.yRotation;
  event.Weapon = weapon;
  event.PointId = point.Id;
  event.TeamId = teamId;
  event.Stats = stats;
  event.IsStand = isStand;
  event.IsBot = isBot;
  event.Skin = skin;
  event.IsSpawn1stPersonView = firstPersonView;
  manager.SetComponentData(entity, event);
  return entity;
}

Entity EntitiesWorld::CreateTargetSpawnEvent(Platform::EntityManager& manager, Entity session,
                                             Movement::ShootPointId point, std::uint16_t health,
                                             float lifeTime, GDI::EntityType type, bool serverTarget,
                                             std::uint8_t id) {
#ifndef NDEBUG
  // Read for the log line alone. A missing record prints session 0, which is also the local
  // session's id.
  const auto* record = manager.GetComponentPtr<GameModeData>(session);
  Debug::Log(Lumora::Utils::Logger::Modules::Battle,
             Lumora::StringFormat("[EntitiesWorld] - CreateTargetSpawnEvent: point {0}, session {1}",
                                  point.ToString(), record != nullptr ? record->SessionId() : 0));
#endif
  const Entity entity = manager.CreateEntity(Archetype<GameModes::TargetSpawnEvent, E::EventTag>(manager));
  GameModes::TargetSpawnEvent event;
  // For a server target the id argument is ignored and 255 stands in its place, so other targets
  // should not use 255.
  event.Id = serverTarget ? 255 : id;
  event.Session = session;
  event.PointId = point;
  event.Health = health;
  event.LifeTime = lifeTime;
  event.Type = type;
  manager.SetComponentData(entity, event);
  return entity;
}

// [SECTION] Lookups

Entity EntitiesWorld::GetPlayerFromId(PlayerId id) {
  // The handle is returned as stored, without asking the store whether the entity still exists.
  const auto* slot = Slot(id);
  return slot != nullptr ? slot->Player : Entity::Null();
}

Entity EntitiesWorld::GetMobFromId(PlayerId id) {
  const auto* slot = Slot(id);
  return slot != nullptr ? slot->Mob : Entity::Null();
}

Entity EntitiesWorld::GetMobFromPlayer(Entity player) {
  if (player.IsNull()) return Entity::Null();
  // No session is known here, so the store comes from EntityExtensions; a player that lives in
  // another world's store is not resolved properly through it.
  auto* manager = ECS::EntityExtensions::EntityManager();
  const auto* data = manager != nullptr ? manager->GetComponentPtr<PlayerData>(player) : nullptr;
  return data != nullptr ? GetMobFromId(data->Id) : Entity::Null();
}

Entity EntitiesWorld::GetPlayerFromMob(Entity mob) {
  // Goes from the pawn's record to its id and from there to the slot, so it works only once the
  // pawn's MobData has been filled in.
  const PlayerId id = GetIdFromMob(mob);
  return GetPlayerFromId(id);
}

PlayerId EntitiesWorld::GetIdFromMob(Entity mob) {
  auto* manager = ECS::EntityExtensions::EntityManager();
  const auto* data =
      manager != nullptr && !mob.IsNull() ? manager->GetComponentPtr<E::MobData>(mob) : nullptr;
  return data != nullptr ? data->Id() : PlayerId::Null();
}

PlayerId EntitiesWorld::GetIdFromPlayer(Entity player) {
  auto* manager = ECS::EntityExtensions::EntityManager();
  return manager != nullptr ? GetIdFromPlayer(player, *manager) : PlayerId::Null();
}

PlayerId EntitiesWorld::GetIdFromPlayer(Entity player, Platform::EntityManager& manager) {
  // DestroyPlayer uses this overload so that the id is read from the same store the entity is
  // removed from.
  const auto* data = player.IsNull() ? nullptr : manager.GetComponentPtr<PlayerData>(player);
  return data != nullptr ? data->Id : PlayerId::Null();
}

bool EntitiesWorld::TryGetPlayerData(Entity player, PlayerData& data, std::uint16_t sessionId) {
  auto* manager = GetEntityManager(sessionId);
  // The fallback applies only when the session's world is absent. A player not found in an
  // existing world is not searched for elsewhere.
  if (manager == nullptr) manager = ECS::EntityExtensions::EntityManager();
  const auto* found =
      manager != nullptr && !player.IsNull() ? manager->GetComponentPtr<PlayerData>(player) : nullptr;
  if (found == nullptr) return false;
  data = *found;
  return true;
}

// [SECTION] Archetypes

Platform::EntityArchetype EntitiesWorld::MobKillEventArchetype(Platform::EntityManager& manager) {
  // Gives only the component layout, as do the methods below; the caller creates the entity and
  // fills in the data.
  return Archetype<E::MobKillEvent, E::EventTag>(manager);
}
Platform::EntityArchetype EntitiesWorld::ProjectileSpawnEventArchetype(Platform::EntityManager& manager) {
  return Archetype<Shooting::ProjectileSpawnEvent, E::EventTag>(manager);
}
Platform::EntityArchetype EntitiesWorld::MobDeathEventArchetype(Platform::EntityManager& manager) {
  return Archetype<E::MobDeathEvent, E::EventTag>(manager);
}
Platform::EntityArchetype EntitiesWorld::TargetDeathEventArchetype(Platform::EntityManager& manager) {
  return Archetype<E::TargetDeathEvent, E::EventTag>(manager);
}
Platform::EntityArchetype EntitiesWorld::TargetArchetype(Platform::EntityManager& manager) {
  // Targets carry MoveData and EntityType as pawns do, but no MobData, so MobFilter would not
  // accept one.
  return Archetype<E::TargetData, E::TransformData, Movement::MoveData, GDI::EntityType>(manager);
}

void EntitiesWorld::Internal::Reset() {
  // Raises no SessionDestroyed and destroys no entities; event subscriptions also stay as they
  // are.
  _players.fill({});
  _sessions.fill(Entity::Null());
  _realGamers.fill(0);
  // Setting the count to 0 is enough to empty the list, since entries beyond the count are not
  // read.
  _gamerSessionCount = 0;
  for (auto& world : _worlds) world.reset();
}

}  // namespace Korvane::Battle
