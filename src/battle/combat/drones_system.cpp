// Drone target search, drop and marking.
#include "battle/combat/drones_system.h"

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "framework/string_format.h"
#include "platform/clock.h"

namespace Korvane::Battle::Buffs {

using Entities::MobData;
using Lumora::Utils::Logger::Debug;

// Collects the ids of all eligible enemies first and then draws one, so each has the same chance
// whatever its place in the session. A session without an entity manager yields Null, just like
// one without candidates.
PlayerId DronesSystem::FindTarget(std::uint16_t sessionId, std::uint8_t ownerTeam,
                                  const Lumora::Utils::StructBuffer::StructList6<PlayerId>& targets) {
  Platform::EntityManager* manager = EntitiesWorld::GetEntityManager(sessionId);
  if (manager == nullptr) return PlayerId::Null();
  Candidates found;
  for (Platform::Entity entity : EntitiesWorld::EnumerateMobs(sessionId)) {
    if (found.Count() == found.MaxCount()) break;
    const auto* mob = manager->GetComponentPtr<MobData>(entity);
    // Idle is also the condition by which the update keeps a target, so an enemy chosen here is
    // not thrown out again unless it moves.
    if (mob == nullptr || mob->TeamId == ownerTeam || mob->States.MobState() != Entities::Mob::EState::Idle) {
      continue;
    }
    // A target listed twice would use up two of the drone's places for one enemy.
    bool listed = false;
    for (std::int32_t i = 0; i < targets.Count(); ++i) listed = listed || targets[i] == mob->Id();
    if (!listed) found.Add(mob->Id());
  }
  if (found.Count() == 0) return PlayerId::Null();
  return found[Lumora::Utils::RandomManager::Next(found.Count())];
}

void DronesSystem::OnCreate() {
  _drones = &GetEntityQuery<DroneData>();
  _orphans.reserve(16);
}

void DronesSystem::OnUpdateProfiled() {
  Platform::EntityManager& manager = GetEntityManager();
  const float dt = Platform::Clock::Default().DeltaTime();
  _orphans.clear();
  _drones->ForEachWithEntity<DroneData>([&](Platform::Entity drone, DroneData& data) {
    const Platform::Entity ownerMob = EntitiesWorld::GetMobFromId(data.Owner);
    const bool ownerAlive = !EntitiesWorld::GetPlayerFromId(data.Owner).IsNull() && !ownerMob.IsNull() &&
                            manager.Exists(ownerMob) && manager.HasComponent<MobData>(ownerMob);
    if (!ownerAlive) {
      _orphans.push_back(drone);  // its owner's consumable step will never finish it
      return;
    }
    data.TotalWorkTimer -= dt;
    // A drone whose time is up stops searching and marking but stays in the world;
    // ConsumableSystem destroys it when the owner's drone buff finishes.
    if (data.TotalWorkTimer < 0) return;
    // Walking from the end keeps the indices still to be visited valid when RemoveAt closes a gap.
    for (std::int32_t i = data.Targets.Count() - 1; i >= 0; --i) {
      const PlayerId target = data.Targets[i];
      const Platform::Entity mob = EntitiesWorld::GetMobFromId(target);
      const auto* m = mob.IsNull() ? nullptr : manager.GetComponentPtr<MobData>(mob);
      if (m == nullptr) {
        Debug::Trace(Lumora::Utils::Logger::Modules::Undefined, [&] {
          return Lumora::StringFormat("[DronesSystem] remove destroyed target {0}", target);
        });
        data.Targets.RemoveAt(i);
      } else if (m->States.MobState() != Entities::Mob::EState::Idle) {
        Debug::Trace(Lumora::Utils::Logger::Modules::Undefined,
                     [&] { return Lumora::StringFormat("[DronesSystem] remove moving target {0}", target); });
        data.Targets.RemoveAt(i);
      }
    }
    // This is a copy that is written back after the marking loop. Targets are changed in place
    // meanwhile, which does not clash because FindTarget skips the owner's team.
    MobData owner = manager.GetComponentData<MobData>(ownerMob);
    data.NextSearchTimer -= dt;
    // A search that finds nobody leaves the timer at or below 0, so it is repeated every frame
    // until an enemy stands still. At most one target is added per frame.
    if (data.NextSearchTimer <= 0 && data.Targets.Count() < data.MaxTargets) {
      const PlayerId candidate = FindTarget(data.Owner.SessionId(), owner.TeamId, data.Targets);
      if (candidate != PlayerId::Null()) {
        Debug::Trace(Lumora::Utils::Logger::Modules::Undefined,
                     [&] { return Lumora::StringFormat("[DronesSystem] add target {0}", candidate); });
        data.AddTarget(candidate);
      }
    }
    for (std::int32_t i = 0; i < data.Targets.Count(); ++i) {
      const Platform::Entity mob = EntitiesWorld::GetMobFromId(data.Targets[i]);
      auto* m = manager.GetComponentPtr<MobData>(mob);
      if (m == nullptr) continue;
      m->SetIsMarkedByDrone(true);
      // The owner's flags are indexed by the player's number within the session, not by the
      // position in the target list.
      owner.DroneTargets[data.Targets[i].Player()] = true;
    }
    manager.SetComponentData(ownerMob, owner);
  });
  // Destroying a drone inside the walk would change the chunks being iterated.
  for (const Platform::Entity drone : _orphans) manager.DestroyEntity(drone);
}

}  // namespace Korvane::Battle::Buffs
