// Dormant physics movement: for mobs that carry PhysicsMoveData a mover object stands in the scene, its pose
// is mirrored into the mob every frame, and it goes when the mob or the component goes. No spawn path of the
// battle attaches the component, so in a normal battle every pass finds nothing. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/world/physics_move_data.h"
#include "core/lumora_component_system.h"
#include "platform/component.h"
#include "platform/ecs_entity.h"

namespace Platform {
class EntityManager;
class World;
}  // namespace Platform

namespace Korvane::Battle::Movement {

// The scene body that mirrors a physics-moved mob. Registered by (world, entity): the entities of the two
// battle worlds of offline play share index ranges.
class MobPhysicsMover final : public Platform::MonoBehaviour {
 public:
  Platform::Entity Entity() const { return _entity; }
  Platform::EntityManager* Manager() const { return _manager; }
  void SetEntity(Platform::Entity entity) { _entity = entity; }
  void SetManager(Platform::EntityManager* manager) { _manager = manager; }

  static MobPhysicsMover* GetByEntity(const Platform::EntityManager& manager, Platform::Entity entity);
  // Lumora::InvalidOperationException when the entity already has a mover.
  void Register();
  // Turns to face the velocity and moves by velocity × frame time; a zero velocity does nothing.
  void Move(const glm::vec3& velocity);
  // Mirrors the object's pose into the entity's PhysicsMoveData, every physics step; throws
  // Lumora::InvalidOperationException "There is no such component on entity" when it has none.
  void PhysicsStep();

  static void Describe(Platform::ClassBuilder<MobPhysicsMover>& c);

 protected:
  void FixedUpdate() override { PhysicsStep(); }
  void OnDestroy() override;

 private:
  using Key = std::pair<const Platform::EntityManager*, std::int64_t>;
  static std::map<Key, MobPhysicsMover*>& Registry();
  Key RegistryKey() const;

  Platform::Entity _entity;
  Platform::EntityManager* _manager = nullptr;
  bool _registered = false;
};

class Movement_PhysicsSystem final : public ECS::LumoraComponentSystem {
 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void OnUpdateProfiled() override;

 private:
  Platform::EntityQuery* _toSpawn = nullptr;
  Platform::EntityQuery* _moved = nullptr;
  std::vector<Platform::Entity> _spawn;                       // scratch, reused
  std::vector<MobPhysicsMover*> _gone;                        // scratch, reused
  std::vector<Platform::ObjectRef<MobPhysicsMover>> _movers;  // this world's movers
};

}  // namespace Korvane::Battle::Movement
