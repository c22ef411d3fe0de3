// Registration of the game-mode systems.
#include "battle/modes/game_mode_systems.h"

#include "core/lumora_system_registry.h"

namespace Korvane::Battle::GameModes {

void RegisterGameModeSystems(ECS::LumoraSystemRegistry& registry) {
  registry.RegisterClass<DMGameModeSystem>("DMGameModeSystem");
  registry.RegisterClass<TDMGameModeSystem>("TDMGameModeSystem");
  registry.RegisterClass<DuelGameModeSystem>("DuelGameModeSystem");
  registry.RegisterClass<LastStandGameModeSystem>("LastStandGameModeSystem");
  registry.RegisterClass<PveShootTargetsGameModeSystem>("PveShootTargetsGameModeSystem");
  registry.RegisterClass<RoyalSandboxGameModeSystem>("RoyalSandboxGameModeSystem");
}

}  // namespace Korvane::Battle::GameModes
