// Turns a bullet spawn request into a flying projectile entity and the one-frame spawn event that the
// session sync and the views read. One instance per battle world root, installed process-wide while the
// root lives so the weapon code below it can reach it. Main thread only.
#pragma once

#include "battle/world/base_component_system.h"
#include "battle/world/projectile_data.h"

namespace Korvane::World::Factories {

class ProjectileFactory : public Korvane::Battle::Factory<Korvane::Battle::Shooting::ProjectileData> {
 public:
  using ProjectileData = Korvane::Battle::Shooting::ProjectileData;
  using ProjectileSpawnEvent = Korvane::Battle::Shooting::ProjectileSpawnEvent;

  // The event's Session becomes the session entity; the spawn event entity (with the event tag) carries
  // the projectile. Counts the metric "bullets".
  Platform::Entity Create(Platform::EntityManager& manager, Platform::Entity session,
                          ProjectileSpawnEvent event);
  static ProjectileData CreateProjectileData(const ProjectileSpawnEvent& event);

  // The installed factory of the current world root; null while none is installed.
  static ProjectileFactory* Installed() { return _installed; }
  static void Install(ProjectileFactory* factory) { _installed = factory; }

 private:
  static inline ProjectileFactory* _installed = nullptr;
};

}  // namespace Korvane::World::Factories
