// A scene spot that offers a pickup (a medkit or a weapon) on a slot, spins it and gives it to a character
// that walks into its trigger; the next pickup comes a few seconds later. Pickups change only this
// client's copy of the character. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "gamedata/entity_type.h"
#include "platform/component.h"
#include "platform/component_collision.h"
#include "platform/ecs_entity.h"
#include "platform/ecs_entity_manager.h"
#include "platform/game_object.h"
#include "platform/task.h"

namespace Korvane::View {

class ItemSpawnPoint : public Platform::MonoBehaviour {
 public:
  enum class ESpawnWhat : std::int32_t { MedKit = 0, Knife = 1, Bat = 2, Pistol = 3, ShotGun = 5, Rifle = 6 };
  // The layer of the spawn points' triggers and of the bodies that take pickups: off the default layer,
  // which a falling ragdoll takes for scenery.
  static constexpr int PickupLayer = 2;

  ESpawnWhat _spawnWhat = ESpawnWhat::MedKit;
  float _respawnSec = 10.0f;  // seconds from a pick-up to the next spawn
  bool _spawnOnStart = true;
  float _rotationSpeed = 30.0f;  // degrees per second
  Platform::ObjectRef<Platform::Transform> _slot;

  // The pickup's entity type; another value is an invalid argument ("Don't know how to spawn {0}").
  static GDI::EntityType TypeOf(ESpawnWhat what);

  // Fire and forget: loads the pickup view under the slot (failures are logged).
  Platform::Task<void> Spawn();
  void TryRespawn();
  void RotateSpawned();
  void GiveTo(Platform::Collider& collider);
  // The entity whose ConsumablesData a medkit goes to: the mob's own record, else its player's (where a
  // battle world keeps it); null when neither has one.
  static Platform::Entity ConsumablesHolder(Platform::Entity mob, Platform::EntityManager& manager);
  // On the mob's own world (the mover's); without one, the default world's.
  static void ConsumeMedkit(Platform::Entity mob, Platform::EntityManager* manager = nullptr);
  static void EquipWeapon(Platform::Entity mob, GDI::EntityType type,
                          Platform::EntityManager* manager = nullptr);

  GDI::EntityType Offered() const { return _spawnedEntityType; }
  Platform::GameObject* SpawnedView() const { return _spawnedView.Get(); }

  static void Describe(Platform::ClassBuilder<ItemSpawnPoint>& c);

 protected:
  void Start() override;
  void Update() override;
  void OnTriggerEnter(Platform::Collider& other) override { GiveTo(other); }
  void OnTriggerStay(Platform::Collider& other) override { GiveTo(other); }

 private:
  double SceneTime() const;

  Platform::ObjectRef<Platform::GameObject> _spawnedView;
  GDI::EntityType _spawnedEntityType;
  double _consumedTime = 0;  // seconds since the scene loaded, at the last pick-up
  std::uint32_t _offer = 0;  // counts offers: a view that arrives for an offer already taken is destroyed
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Korvane::View
