// Installs the classes of the combat and movement systems into the declarations of the system registry.
// Call once at start-up, before the first battle world exists (main thread).
#pragma once

namespace Korvane::ECS {
class LumoraSystemRegistry;
}

namespace Korvane::Battle {

void RegisterCombatSystems(ECS::LumoraSystemRegistry& registry);

}  // namespace Korvane::Battle
