// Registration of the game-mode systems.
#include "battle/modes/game_mode_systems.h"

#include "battle/modes/housekeeping_systems.h"
#include "battle/modes/lifecycle_systems.h"
#include "battle/modes/scoring_systems.h"
#include "core/lumora_system_registry.h"

namespace Korvane::Battle::GameModes {

// Enters the six mode systems and the scoring, lifecycle and housekeeping systems into the
// registry, each under a string equal to its class name. That string is the key a world's systems
// are looked up by, as GetExistingSystem does in the tests, so a renamed class needs its string
// changed with it. The systems work on shared records and event entities instead of calling each
// other.
void RegisterGameModeSystems(ECS::LumoraSystemRegistry& registry) {
  registry.RegisterClass<DMGameModeSystem>("DMGameModeSystem");
  registry.RegisterClass<TDMGameModeSystem>("TDMGameModeSystem");
  registry.RegisterClass<DuelGameModeSystem>("DuelGameModeSystem");
  registry.RegisterClass<LastStandGameModeSystem>("LastStandGameModeSystem");
  registry.RegisterClass<PveShootTargetsGameModeSystem>("PveShootTargetsGameModeSystem");
  registry.RegisterClass<RoyalSandboxGameModeSystem>("RoyalSandboxGameModeSystem");
  // From here on the classes belong to no single mode: they handle whatever sessions, mobs,
  // targets and events the world holds, so each is entered once.
  registry.RegisterClass<GM_DistributeScoresOfKiller>("GM_DistributeScoresOfKiller");
  registry.RegisterClass<GM_DistributeDamageScoresOfMob>("GM_DistributeDamageScoresOfMob");
  registry.RegisterClass<GM_HandleScoreTimes>("GM_HandleScoreTimes");
  registry.RegisterClass<GM_SpawnMob>("GM_SpawnMob");
  registry.RegisterClass<GM_UpdateMobStateSystem>("GM_UpdateMobStateSystem");
  registry.RegisterClass<GM_UpdateTargetStateSystem>("GM_UpdateTargetStateSystem");
  registry.RegisterClass<GM_MobDeathHandler>("GM_MobDeathHandler");
  registry.RegisterClass<GM_MobHitRecordsSystem>("GM_MobHitRecordsSystem");
  registry.RegisterClass<GM_RemoveDeadMobs>("GM_RemoveDeadMobs");
  registry.RegisterClass<ReplaceLeaversSystem>("ReplaceLeaversSystem");
  registry.RegisterClass<SessionStatsSystem>("SessionStatsSystem");
  registry.RegisterClass<CleanUpSystem>("CleanUpSystem");
  registry.RegisterClass<CleanUpInputSystem>("CleanUpInputSystem");
}

}  // namespace Korvane::Battle::GameModes
