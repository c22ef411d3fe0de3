// Client systems that present shots and hits: the shooter's character and weapon react to each shot, the
// victim's character and the battle view learn of each hit, and hit marks (holes, blood, the entry and
// exit holes of pierced cover, broken glass) appear where bullets strike. Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "battle/modes/modes_support.h"
#include "battle/world/projectile_data.h"
#include "core/lumora_component_system.h"
#include "platform/physics.h"
#include "view/battle/weapons/projectile_views.h"

namespace Platform {
class Transform;
}

namespace Korvane::ECS {
class LumoraSystemRegistry;
}

namespace Korvane::View {
enum class MaterialType : std::uint8_t;
}

namespace Korvane::View::Shooting {

class Shooting_ShootHappend final : public ECS::LumoraComponentSystem {
 protected:
  void OnUpdateProfiled() override;

 private:
  Battle::GameModes::Support::EntityList _events;
};

class Shooting_MobHitViewSystem final : public ECS::LumoraComponentSystem {
 protected:
  void OnUpdateProfiled() override;

 private:
  Battle::GameModes::Support::EntityList _events;
};

class ProjectileHitMarkSystem final : public ECS::LumoraComponentSystem {
 public:
  static constexpr int PiercingHits = 10;  // hits one piercing cast marks; further ones are dropped
  static constexpr std::int32_t MarkLayers = (1 << 0) | (1 << 14);
  static constexpr float MarkOffset = 0.01f;  // m off the surface along the normal

  // The mark key of a scene surface: Default stays Default, every other surface type t is t + 10.
  static MaterialType MaterialOf(const Platform::Collider* collider);
  // Draws the marks of a bullet's step from a to b through penetrable objects.
  static void DrawPiercingMarks(glm::vec3 a, glm::vec3 b);

 protected:
  void OnUpdateProfiled() override;

 private:
  static void DrawObstacleMark(MaterialType material, Platform::Transform* parent, glm::vec3 point,
                               glm::vec3 normal);
  void DrawMobMark(const Battle::Shooting::ProjectileData& p);
  static inline std::array<Platform::RaycastHit, PiercingHits> _hits{};
};

void RegisterWeaponViewSystems(ECS::LumoraSystemRegistry& registry);

}  // namespace Korvane::View::Shooting
