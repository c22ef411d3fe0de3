// Consumables: starts cover-piercing ammo, medkits and drones on the player's buttons and runs their
// counts and timers each frame. Runs in both battle worlds (ShootingGroup); only the server heals and
// launches drones, the client keeps the same counts and timers for display. Main thread only.
#pragma once

#include <vector>

#include "battle/world/buff_records.h"
#include "battle/world/mob_data.h"
#include "battle/world/player_data.h"
#include "core/lumora_component_system.h"

namespace Korvane::Battle::Buffs {

class ConsumableSystem final : public ECS::LumoraComponentSystem {
 public:
  // While BattleRage runs, consumable timers run 20 times faster.
  static constexpr float BattleRageTimeMult = 0.05f;
  // The drone settings item: kind Consumable, subcategory 0, element 10.
  static constexpr std::uint16_t DroneSettingsId = 0x500A;

 protected:
  void OnCreate() override;
  void OnUpdateProfiled() override;

 private:
  // Returns true when the pawn launched a drone this frame (created after the walk over the players).
  // The pawn is looked up by the walk (through the player's id in its chunk).
  bool UpdatePlayer(Platform::Entity playerEntity, Platform::Entity mobEntity, ConsumablesData& data,
                    float unscaledDeltaTime);

  Platform::EntityQuery* _players = nullptr;
  std::vector<Platform::Entity> _launching;  // pawns whose drone starts this frame
};

}  // namespace Korvane::Battle::Buffs
