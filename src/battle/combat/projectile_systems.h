// The projectile chain of the shooting group: flight in fixed 50 ms steps with a line cast per step
// against the hit-test world (lag-compensated) and the scene (surface density decides piercing), hit
// results with the self-hit and friendly-fire rules and the damage event, grenade bounces, erasing
// bullets that are too slow, far or old, and destroying ended ones. Both battle worlds; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "battle/world/entities_world.h"
#include "battle/world/projectile_data.h"
#include "core/lumora_component_system.h"
#include "platform/ecs_command_buffer.h"
#include "platform/physics.h"

namespace Korvane::Battle::Shooting {

// Marker of aim-snapping targets for the presentation (whose system is never created in battle worlds).
struct TargetSnappingComponent {
  static constexpr float SnapSpeed = 0.1f;
};

class ProjectileFlySystem final : public ECS::LumoraComponentSystem {
 public:
  static constexpr float StepSeconds = 0.05f;
  static constexpr float Gravity = 9.8f;         // m/s²
  static constexpr float MaxLifeSeconds = 5.0f;  // real seconds; a stalled bullet catches up no further
  static constexpr int MaxSteps = static_cast<int>(MaxLifeSeconds / StepSeconds);
  static constexpr int ActorLayer = 11;  // hit-test actors
  static constexpr int IgnoredByBulletsLayer = 10;
  static constexpr std::int32_t FakeShotMask = (1 << 0) | (1 << 14);
  static constexpr std::int32_t BulletMask = ~(1 << IgnoredByBulletsLayer);
  static constexpr int HitsBufferSize = 8;

  struct HitResult {
    glm::vec3 Position{0};
    glm::vec3 Normal{0};
    ProjectileData::ProjectileHitState HitState = ProjectileData::ProjectileHitState::Nothing;
    BodyParts HitPart = BodyParts::Head;
    const Platform::ShapeCollider* Obstacle = nullptr;  // borrowed
    std::int32_t ObstacleId = 0;
    Platform::Entity Target;
  };

  // One step's cast from `from` to `to`: characters and targets (when the mask holds layer 11), then the
  // scene without layer 11. Sets the projectile's ObstaclePierced flag for every obstacle it passes.
  static bool Linecast(ProjectileData& projectile, glm::vec3 from, glm::vec3 to, std::int32_t layerMask,
                       Entities::PlayerId sourceId, float time, HitResult& result);

 protected:
  void OnUpdateProfiled() override;

 private:
  static void ProcessProjectile(ProjectileData& p, float now);
  static void ProcessFinalShotProjectile(ProjectileData& p, float deltaTime);
  static inline std::array<Platform::RaycastHit, HitsBufferSize> _hitsBuffer{};
};

class ProjectileHitResultSystem final : public ECS::LumoraComponentSystem {
 public:
  // The damage of a hit: the speed-loss term (none for a start speed of 0), then the range factor (1 up
  // to the optimal range, 0 at the maximum range or when both are equal).
  static float Damage(const ProjectileData& p);

 protected:
  void OnCreate() override;
  void OnUpdateProfiled() override;

 private:
  std::vector<Entities::HitComponent> _hits;  // created after the walk, reused
};

class ProjectileGrenadeSystem final : public ECS::LumoraComponentSystem {
 protected:
  void OnUpdateProfiled() override;
};

class ProjectileEraseSystem final : public ECS::LumoraComponentSystem {
 public:
  static constexpr float MaxDistance = 1000.0f;  // m
 protected:
  void OnUpdateProfiled() override;
};

class ProjectileDestroySystem final : public ECS::LumoraComponentSystem {
 protected:
  void OnCreate() override;
  void OnUpdateProfiled() override;

 private:
  Platform::EntityQuery* _query = nullptr;
  Platform::EntityCommandBuffer _commands;
};

}  // namespace Korvane::Battle::Shooting
