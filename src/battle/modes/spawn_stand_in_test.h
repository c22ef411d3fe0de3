// Test support shared by the game-mode tests and the host's scenario: the classes a battle world with game
// modes needs, and a stand-in for the mob spawning system (not built yet) that turns a world's spawn events
// into pawns standing on their points (known to the map's hit world) and drops the events.
#pragma once

#include <utility>
#include <vector>

#include "battle/combat/combat_systems.h"
#include "battle/combat/movement_test_support_test.h"
#include "battle/modes/game_mode_systems.h"
#include "battle/world/battle_map.h"
#include "battle/world/battle_world_classes.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "core/lumora_system_registry.h"

namespace Korvane::Battle::Testing {

inline void RegisterGameModeTestClasses() {
  RegisterBattleWorldClasses();
  Platform::ComponentCatalogue().Add<AliveTestMap>();
  RegisterCombatSystems(ECS::LumoraSystemRegistry::Default());
  GameModes::RegisterGameModeSystems(ECS::LumoraSystemRegistry::Default());
}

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
    // The pose history stores only pawns the map's hit world knows.
    if (Map* map = Map::Current()) map->HitWorld().Add(spawn.PlayerId, mob, "");
  }
  return static_cast<int>(events.size());
}

}  // namespace Korvane::Battle::Testing
