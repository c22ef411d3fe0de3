// Physics movement passes (spawn, mirror, clean-up) and the mover object.
#include "battle/combat/movement_physics_system.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "battle/world/battle_components.h"
#include "battle/world/mob_data.h"
#include "framework/errors.h"
#include "platform/clock.h"
#include "platform/ecs_entity_manager.h"
#include "platform/game_object.h"

namespace Korvane::Battle::Movement {

// [SECTION] MobPhysicsMover

std::map<MobPhysicsMover::Key, MobPhysicsMover*>& MobPhysicsMover::Registry() {
  // Never destroyed: movers of the main scene manager may go after static destruction began.
  static auto* registry = new std::map<Key, MobPhysicsMover*>();
  return *registry;
}

// The index fills the high 32 bits and the version the low 32, so index 3 with version 2 gives
// 0x0000000300000002. The cast to unsigned keeps sign bits of the version out of the index half. A
// reused index with a new version is therefore a different key.
MobPhysicsMover::Key MobPhysicsMover::RegistryKey() const {
  return {_manager,
          (static_cast<std::int64_t>(_entity.Index) << 32) | static_cast<std::uint32_t>(_entity.Version)};
}

MobPhysicsMover* MobPhysicsMover::GetByEntity(const Platform::EntityManager& manager,
                                              Platform::Entity entity) {
  // Must pack the entity exactly as RegistryKey() does, or registered movers are not found.
  const Key key{&manager,
                (static_cast<std::int64_t>(entity.Index) << 32) | static_cast<std::uint32_t>(entity.Version)};
  const auto it = Registry().find(key);
  return it != Registry().end() ? it->second : nullptr;
}

// Call after SetManager and SetEntity: the key is built from both at this moment, and OnDestroy
// builds it again to find the entry.
void MobPhysicsMover::Register() {
  // emplace leaves an existing entry untouched, so the first mover keeps its place. The rejected
  // one throws before _registered is set.
  if (!Registry().emplace(RegistryKey(), this).second) {
    throw Lumora::InvalidOperationException("An entity can have only one physics mover");
  }
  _registered = true;
}

void MobPhysicsMover::OnDestroy() {
  if (!_registered) return;
  const auto it = Registry().find(RegistryKey());
  // The pointer check keeps a mover from removing an entry that belongs to another one.
  if (it != Registry().end() && it->second == this) Registry().erase(it);
  _registered = false;
}

void MobPhysicsMover::Move(const glm::vec3& velocity) {
  if (velocity == glm::vec3(0)) return;
  Platform::Transform& t = *transform();
  // A purely vertical velocity keeps the current facing; atan2(0, 0) is 0 and would turn the
  // object to +z.
  if (velocity.x != 0 || velocity.z != 0) {
    // With x as the first argument the yaw is measured from +z towards +x: velocity (1, 0, 0)
    // gives 90 degrees, (0, 0, -1) gives 180.
    t.SetRotation(glm::angleAxis(std::atan2(velocity.x, velocity.z), glm::vec3(0, 1, 0)));
  }
  t.SetPosition(t.position() + velocity * Platform::Clock::Default().DeltaTime());
}

void MobPhysicsMover::PhysicsStep() {
  // A missing manager, a destroyed entity and an absent component all end as null here and share
  // the one exception below.
  PhysicsMoveData* data = _manager != nullptr && _manager->Exists(_entity)
                              ? _manager->GetComponentPtr<PhysicsMoveData>(_entity)
                              : nullptr;
  if (data == nullptr) throw Lumora::InvalidOperationException("There is no such component on entity");
  const Platform::Transform& t = *transform();
  data->Position = t.position();
  const glm::vec3 forward = t.rotation() * glm::vec3(0, 0, 1);
  float yaw = glm::degrees(std::atan2(forward.x, forward.z));
  // atan2 yields -180 to 180, while BodyAngle is kept as a positive turn: facing (-1, 0, 0) gives
  // -90, stored as 270.
  if (yaw < 0) yaw += 360.0f;
  data->BodyAngle = yaw;
}

void MobPhysicsMover::Describe(Platform::ClassBuilder<MobPhysicsMover>& c) {
  c.Name("Korvane.Battle.Movement.MobPhysicsMover");
}

// [SECTION] Movement_PhysicsSystem

void Movement_PhysicsSystem::OnCreate() {
  // The marker PhysicsMovementState is added at spawn and excludes the entity here, so a mob is
  // not given a second mover on the next frame.
  _toSpawn = &GetEntityQuery(
      Platform::EntityQueryDesc::With<PhysicsMoveData, Entities::MobData>().Without<PhysicsMovementState>());
  _moved = &GetEntityQuery<Entities::MobData, Entities::InputData, PhysicsMoveData, Entities::UseClassData>();
}

void Movement_PhysicsSystem::OnDestroy() {
  for (auto& ref : _movers) {
    if (MobPhysicsMover* mover = ref.Get()) Platform::Destroy(mover->gameObject());
  }
  _movers.clear();
}

void Movement_PhysicsSystem::OnUpdateProfiled() {
  auto& manager = GetEntityManager();
  // Spawn: structural changes wait until the walk is over.
  _spawn.clear();
  _toSpawn->ForEachWithEntity<PhysicsMoveData, Entities::MobData>(
      [this](Platform::Entity entity, PhysicsMoveData&, Entities::MobData&) { _spawn.push_back(entity); });
  for (Platform::Entity entity : _spawn) {
    auto& data = *manager.GetComponentPtr<PhysicsMoveData>(entity);
    const auto& mob = *manager.GetComponentPtr<Entities::MobData>(entity);
    // Seeds the pose from the mob. The move pass below runs in the same update and copies it back,
    // so without this the mob would jump to whatever pose the component was attached with.
    data.Position = mob.Position;
    data.BodyAngle = mob.BodyAngle;
    Platform::GameObject* object = Platform::GameObject::Create("MobPhysicsMover");
    object->transform().SetPosition(data.Position);
    object->transform().SetRotation(data.Rotation());
    auto* mover = object->AddComponent<MobPhysicsMover>();
    mover->SetEntity(entity);
    mover->SetManager(&manager);
    mover->Register();
    _movers.emplace_back(mover);
    // Comes last because adding a component changes the entity's archetype; data and mob point
    // into component storage and must not be used after it.
    manager.AddComponent<PhysicsMovementState>(entity);
  }

  // Move: the mob stands where its mover stood at this frame's physics step.
  _moved->ForEachWithEntity<Entities::MobData, PhysicsMoveData>(
      [&manager](Platform::Entity entity, Entities::MobData& mob, PhysicsMoveData& data) {
        if (mob.States.MobState() == Entities::Mob::EState::Dead) return;
        if (MobPhysicsMover::GetByEntity(manager, entity) == nullptr) return;
        // Reset on each pass, so a value left in Move does not carry over into the next frame.
        data.Move = glm::vec3(0);
        mob.States.SetMobState(Entities::Mob::EState::Idle);
        mob.Position = data.Position;
        mob.BodyAngle = data.BodyAngle;
      });

  // Clean-up: movers whose entity is gone or lost its component. The ECS keeps no component past the
  // entity's destruction, so this pass walks the movers rather than the marker.
  _gone.clear();
  // The predicate just sorts: true drops the reference, and movers still standing are noted in
  // _gone. Destruction waits until the vector has settled.
  std::erase_if(_movers, [this, &manager](const Platform::ObjectRef<MobPhysicsMover>& ref) {
    MobPhysicsMover* mover = ref.Get();
    if (mover == nullptr) return true;
    const Platform::Entity entity = mover->Entity();
    if (manager.Exists(entity) && manager.HasComponent<PhysicsMoveData>(entity)) return false;
    _gone.push_back(mover);
    return true;
  });
  for (MobPhysicsMover* mover : _gone) {
    const Platform::Entity entity = mover->Entity();
    // An entity that merely lost PhysicsMoveData still has the marker. Taking it off lets the
    // spawn query match again if the component comes back.
    if (manager.Exists(entity)) manager.RemoveComponent<PhysicsMovementState>(entity);
    // Immediate, so that OnDestroy has cleared the registry entry by the end of this update and
    // GetByEntity returns null at once.
    Platform::DestroyImmediate(mover->gameObject());
  }
}

}  // namespace Korvane::Battle::Movement
