// Test support shared by the game-mode tests and the host's scenario: the classes a battle world with game
// modes needs (the spawning system among them turns spawn events into pawns).
#pragma once

#include "battle/combat/combat_systems.h"
#include "battle/combat/movement_test_support_test.h"
#include "battle/modes/game_mode_systems.h"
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

}  // namespace Korvane::Battle::Testing
