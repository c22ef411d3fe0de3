// Applies this frame's damage events: the shooter's hit counters, the final damage by body part,
// killer-shot perk, moving victim and match multiplier, armor then health, hit records and combat flags,
// and on death the death and kill events (or a fraud death when the death-avoid chance comes up). Hits on
// training targets lower their health on the host. On a client only the last hitter is recorded. Both
// battle worlds (ShootingGroup, after the projectile systems); main thread only.
#pragma once

#include <vector>

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "core/lumora_component_system.h"
#include "platform/ecs_command_buffer.h"

namespace Korvane::Battle::Shooting {

class Shooting_MobHitSystem final : public ECS::LumoraComponentSystem {
 public:
  // Damage after body part, killer shot, moving victim and the match's multiplier (not yet truncated).
  static float CalculateDamage(const Entities::HitComponent& hit, const Entities::MobData& victim,
                               Platform::Entity victimEntity, const Entities::MobData* shooterMob,
                               const Platform::EntityManager& manager);

 protected:
  void OnCreate() override;
  void OnUpdateProfiled() override;

 private:
  void Apply(Platform::EntityManager& manager, Entities::HitComponent hit);
  void HitTarget(Platform::EntityManager& manager, const Entities::HitComponent& hit);

  std::vector<Entities::HitComponent> _events;  // copied out of this frame's events, reused
  Platform::EntityCommandBuffer _commands;
};

}  // namespace Korvane::Battle::Shooting
