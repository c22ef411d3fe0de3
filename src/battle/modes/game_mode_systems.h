// The six game-mode systems, one per mode component, each the generic state machine bound to its match
// extension type, and the registration of their classes. Main thread only.
#pragma once

#include "battle/modes/base_game_mode_system.h"
#include "battle/world/game_mode_data.h"
#include "gamedata/match_info.h"

namespace Korvane::ECS {
class LumoraSystemRegistry;
}

namespace Korvane::Battle::GameModes {

namespace M = GDI::Matches;

class DMGameModeSystem final : public BaseGameModeSystem<DMGameModeData, M::MatchInfoExtDM> {};
class TDMGameModeSystem final : public BaseGameModeSystem<TDMGameModeData, M::MatchInfoExt> {};
class DuelGameModeSystem final : public BaseGameModeSystem<DuelGameModeData, M::MatchInfoExt> {};
// Its end rule and spawning belong to the mode rules; until they exist it runs the generic machine.
class LastStandGameModeSystem final
    : public BaseGameModeSystem<LastStandGameModeData, M::MatchInfoExtLastStand> {};
class PveShootTargetsGameModeSystem final
    : public BaseGameModeSystem<PveShootTargetsGameModeData, M::MatchInfoExtPvE> {};
class RoyalSandboxGameModeSystem final
    : public BaseGameModeSystem<RoyalSandboxGameModeData, M::MatchInfoExtRoyalSandbox> {};

// Installs the six classes into the registry's declarations (call once at start-up, before the first battle
// world exists).
void RegisterGameModeSystems(ECS::LumoraSystemRegistry& registry);

}  // namespace Korvane::Battle::GameModes
