// Drones: each flying drone drops targets that moved or vanished, adds a standing enemy after each
// search pause and marks its targets on the enemies and on its owner every frame. A drone whose owner
// pawn or player is gone is destroyed (after the walk). Runs in both battle worlds (ShootingGroup).
// Main thread only.
#pragma once

#include <vector>

#include "battle/world/buff_records.h"
#include "battle/world/player_id.h"
#include "core/lumora_component_system.h"
#include "framework/struct_list.h"

namespace Korvane::Battle::Buffs {

class DronesSystem final : public ECS::LumoraComponentSystem {
 public:
  // Up to 15 enemies may stand in a session of 16.
  using Candidates = Lumora::Utils::StructBuffer::StructList<PlayerId, 16>;

  // A random enemy of the session standing idle that is not yet a target; PlayerId::Null when none.
  static PlayerId FindTarget(std::uint16_t sessionId, std::uint8_t ownerTeam,
                             const Lumora::Utils::StructBuffer::StructList6<PlayerId>& targets);

 protected:
  void OnCreate() override;
  void OnUpdateProfiled() override;

 private:
  Platform::EntityQuery* _drones = nullptr;
  std::vector<Platform::Entity> _orphans;  // drones whose owner pawn or player is gone this frame
};

}  // namespace Korvane::Battle::Buffs
