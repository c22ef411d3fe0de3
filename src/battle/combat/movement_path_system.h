// Path movement: moves mobs and moving targets along their cached paths each frame, switches a server mob's
// position on request, and answers the free- and occupied-point queries that spawning, the HUD and
// switching use. Runs in both battle worlds (MovementGroup). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/world/battle_components.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "battle/world/path_cache.h"
#include "core/lumora_component_system.h"

namespace Korvane::Battle {
class ShootPointGroup;
}

namespace Korvane::Battle::Movement {

class Movement_PathSystem final : public ECS::LumoraComponentSystem {
 public:
  static constexpr std::uint16_t ErrorPath = PathCache::ErrorPath;
  // Occupancy lists: 16 mobs of a team-less session each block a whole group (4) plus a previous point.
  static constexpr std::size_t OccupiedCapacity = 16 * 5;
  // A move from cover waits this long before the first step; any other move MoveStartDelay.
  static constexpr float MoveFromCoverDelay = 0.67f;   // seconds
  static constexpr float MoveStartDelay = 0.1f;        // seconds
  static constexpr float PreviousPointHeldFor = 3.0f;  // seconds a mover still occupies its start point

  // [SECTION] Point queries (over the session's mobs and the current map)
  static void GetOccupiedPoints(std::uint8_t team, std::uint16_t sessionId, bool fillShootGroup,
                                std::vector<ShootPointId>& result);
  static ShootPointId GetRandomShootPoint(const std::vector<ShootPointId>& occupied,
                                          const ShootPointGroup& group, bool isTeamless);
  static ShootPointId GetFreePoint(ShootGroupId groupId, std::uint16_t sessionId, std::uint8_t team);
  static ShootPointId GetFreePointLeft(ShootPointId point, std::uint16_t sessionId, std::uint8_t team);
  static ShootPointId GetFreePointRight(ShootPointId point, std::uint16_t sessionId, std::uint8_t team);
  static bool CheckShootId(const std::vector<ShootPointId>& occupied, int index);

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void OnUpdateProfiled() override;

 private:
  void UpdateMob(Platform::Entity entity, Entities::MobData& mob, Entities::InputData& input, MoveData& move,
                 Entities::UseClassData& use, float dt);
  void UpdateTarget(MoveData& move, Entities::TransformData& transform, float dt);
  void TrySwitchPosition(Platform::Entity entity, Entities::MobData& mob, const Entities::InputData& input,
                         MoveData& move);

  Platform::EntityQuery* _mobs = nullptr;
  Platform::EntityQuery* _targets = nullptr;
  PathCache* _cache = nullptr;
};

}  // namespace Korvane::Battle::Movement
