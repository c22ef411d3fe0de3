// Test stand-in for the mob spawning system (not built yet): turns a world's spawn events into pawns
// standing on their points and drops the events.
#pragma once

#include <utility>
#include <vector>

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"

namespace Korvane::Battle::Testing {

inline int MakePawnsFromSpawnEvents(Platform::EntityManager& manager) {
  std::vector<std::pair<Entity, GameModes::MobSpawnEvent>> events;
  manager.CreateEntityQuery<GameModes::MobSpawnEvent>().ForEachWithEntity<GameModes::MobSpawnEvent>(
      [&](Entity e, GameModes::MobSpawnEvent& spawn) { events.emplace_back(e, spawn); });
  for (const auto& [entity, spawn] : events) {
    manager.DestroyEntity(entity);
    const Entity mob = EntitiesWorld::CreateMob(manager, spawn.PlayerId);
    Entities::MobData pawn;
    pawn._id = spawn.PlayerId;
    pawn.TeamId = spawn.TeamId;
    pawn.Position = spawn.Position;
    manager.SetComponentData(mob, pawn);
    manager.SetComponentData(mob, Movement::MoveData(spawn.PointId, 5));
  }
  return static_cast<int>(events.size());
}

}  // namespace Korvane::Battle::Testing
