// The six game-mode systems, one per mode component, each the generic state machine bound to its match
// extension type, and the registration of their classes with the scoring, lifecycle and housekeeping
// systems. Main thread only.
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
// Last stand: a player is out after LivesCount deaths; the last one left wins.
class LastStandGameModeSystem final
    : public BaseGameModeSystem<LastStandGameModeData, M::MatchInfoExtLastStand> {
 public:
  bool CheckSessionEnd(Platform::Entity session, GameModeData& record, LastStandGameModeData& mode) override;
};

// The shooting range: players spawn as usual, then one target is requested at most per frame.
class PveShootTargetsGameModeSystem final
    : public BaseGameModeSystem<PveShootTargetsGameModeData, M::MatchInfoExtPvE> {
 public:
  // Targets alive at once never pass the list's capacity, whatever the match asks.
  static constexpr std::int32_t MaxLiveTargets = PveShootTargetsGameModeData::TargetsCapacity;

  void SpawnMobs(Platform::Entity session, GameModeData& record, PveShootTargetsGameModeData& mode) override;
  bool CheckSessionEnd(Platform::Entity session, GameModeData& record,
                       PveShootTargetsGameModeData& mode) override;
  // The target request part of SpawnMobs, for a session whose extension is ext.
  void RequestTarget(Platform::Entity session, const GameModeData& record, PveShootTargetsGameModeData& mode,
                     const M::MatchInfoExtPvE& ext);
};
class RoyalSandboxGameModeSystem final
    : public BaseGameModeSystem<RoyalSandboxGameModeData, M::MatchInfoExtRoyalSandbox> {};

// Installs the six classes into the registry's declarations (call once at start-up, before the first battle
// world exists).
void RegisterGameModeSystems(ECS::LumoraSystemRegistry& registry);

}  // namespace Korvane::Battle::GameModes
