// What the battle-host role installs before its first scene: the classes its scenes and prefabs name, the
// systems of its battle world, and the first scene itself (the boot component, the network settings and
// the game-root template). Main thread only; once per process.
#pragma once

#include <string>

#include "core/battle_server_environment.h"
#include "gamedata/entity_type.h"

namespace Korvane::Boot {

class GameLoader;

struct BattleHostBootSettings {
  // Address the battle transport binds to; empty: every interface.
  std::string BindAddress;
  // Descriptor the supervisor's commands arrive on: the process's standard input.
  int SupervisorInput = 0;
  // The map hosted when the environment names none: Cuba.
  GDI::EntityType StartMap = GDI::EntityType(0x8001);
};

// The known environment variables from the process environment (lookup: std::getenv in the program).
// The battle storage is in memory unless BATTLE_STORAGE_TYPE names another; a scaling service's document,
// fetched later, still switches it.
void ReadBattleHostEnvironment(const Common::Core::Environment::ProcessLookup& lookup);

// Component classes and battle-world systems of the host (network pumps, game modes, combat and
// movement, session sync). Idempotent.
void RegisterBattleHostClasses();

// The host's first scene in the active scene: one object with the network settings (battle host on) and
// the boot component, whose game-root template (inactive) carries the core root, the state manager (its
// world prefab the headless "BattleServerWorld"), the log forwarder, the analytics client (battle host
// flag set; collector from "PULSEGRID_URL" when set), the metrics component (agent on), the network
// manager and the network facade. Returns the boot component; it starts with the next frame.
GameLoader& CreateBattleHostBootScene(const BattleHostBootSettings& settings);

}  // namespace Korvane::Boot
