// Active perks: starts a perk on the player's button, runs the three perk slots and the global cooldown
// each frame and applies each perk's effect on its pawn. Runs in both battle worlds (ShootingGroup);
// bots' perks never run. Main thread only.
#pragma once

#include "battle/world/buff_records.h"
#include "battle/world/mob_data.h"
#include "battle/world/player_data.h"
#include "core/lumora_component_system.h"

namespace Korvane::Battle::Perks {

class ActivePerksSystem final : public ECS::LumoraComponentSystem {
 public:
  // While BattleRage runs, hold breath's phases last this fraction of their time.
  static constexpr float BattleRageHoldBreathTimeMult = 0.05f;
  // Floor of the cooldown multiplier: an endurance of 100 % or more must not stop or reverse the cooldown.
  static constexpr float MinCooldownMult = 1e-2f;

  // One player's frame: input, global cooldown, the perks on the pawn (or forced to cooldown without one).
  static void UpdatePlayer(Platform::EntityManager& manager, Buffs::ActivePerksData& perks,
                           PlayerData& player, Platform::Entity mob, float unscaledDeltaTime);

 protected:
  void OnCreate() override;
  void OnUpdateProfiled() override;

 private:
  Platform::EntityQuery* _players = nullptr;
};

}  // namespace Korvane::Battle::Perks
