/*
 * Offers one item at a time at a place in the scene: loads its view, turns it, gives the item to a
 * body passed to GiveTo and offers it anew after a delay. _spawnedEntityType ties this together:
 * while it is set an item is on offer, and once it is empty TryRespawn waits for _respawnSec to
 * pass since _consumedTime. The view loads asynchronously and may arrive after its item was taken,
 * so _offer numbers the offers to tell a late view from the current one.
 */
#include "view/battle/weapons/item_spawn_point.h"

#include <exception>

#include <glm/gtc/quaternion.hpp>

#include "battle/combat/movement_physics_system.h"
#include "battle/world/buff_records.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/player_data.h"
#include "core/entity_extensions.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/owned_items.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"
#include "platform/scene.h"
#include "view/battle/world/item_views.h"
#include "view/battle/world/presentation_systems.h"

namespace Korvane::View {

using Battle::Entities::InputData;
using Battle::Entities::MobData;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

// A weapon's enum value forms the low bits of its item type, so a choice with value 2 becomes
// 0x1102. The enum's numbers must therefore stay in step with the item types. A value outside the
// listed ones, as scene data may hold, falls through to the exception.
GDI::EntityType ItemSpawnPoint::TypeOf(ESpawnWhat what) {
  switch (what) {
    case ESpawnWhat::MedKit:
      return GDI::EntityType(0x5101);
    case ESpawnWhat::Knife:
    case ESpawnWhat::Bat:
    case ESpawnWhat::Pistol:
    case ESpawnWhat::ShotGun:
    case ESpawnWhat::Rifle:
      return GDI::EntityType(static_cast<std::uint16_t>(0x1100 | static_cast<std::uint16_t>(what)));
  }
  throw Lumora::ArgumentException(
      Lumora::StringFormat("Don't know how to spawn {0}", static_cast<std::int32_t>(what)));
}

namespace {

// Whether the manager is that of a world still in the process list.
bool IsLiveManager(const Platform::EntityManager& manager) {
  // Only addresses are compared and nothing is read through the reference, as the manager behind
  // it may no longer exist.
  for (Platform::World* world : Platform::World::AllWorlds())
    if (&world->GetEntityManager() == &manager) return true;
  return false;
}

}  // namespace

double ItemSpawnPoint::SceneTime() const {
  Platform::Scene* scene = gameObject()->scene();
  return scene != nullptr ? scene->Manager().TimeSinceLevelLoad() : Platform::Clock::Default().Time();
}

void ItemSpawnPoint::Start() {
  if (_spawnOnStart) {
    (void)Spawn();
  } else {
    // Counts as if an item had been taken just now, so the first one appears after a full delay:
    // with a start at 2 s and a delay of 10 s, at 12 s.
    _consumedTime = SceneTime();
  }
}

Platform::Task<void> ItemSpawnPoint::Spawn() {
  try {
    // Set before the view is awaited, so the item is on offer while its view loads and TryRespawn
    // does not start a second load on the next frame.
    _spawnedEntityType = TypeOf(_spawnWhat);
  } catch (const std::exception& error) {
    _spawnedEntityType = GDI::EntityType();
    Debug::LogException(Modules::Battle, error);
    co_return;
  }
  const std::uint32_t offer = ++_offer;
  Entities::ItemViews* catalog = BattleViewCatalog::Get();
  if (catalog == nullptr) {
    Debug::LogError(Modules::Battle, "[ItemSpawnPoint] - Spawn: no view catalog");
    co_return;
  }
  std::weak_ptr<int> alive = _alive;
  Platform::ObjectRef<ItemSpawnPoint> self(this);
  Platform::GameObject* view = nullptr;
  try {
    Platform::Task<Platform::GameObject*> made =
        catalog->GetEntityView(_spawnedEntityType, _slot.Get(), true, Entities::ViewVariant::Default);
    view = co_await made;
  } catch (const std::exception& error) {
    Debug::LogException(Modules::Battle, error);
    co_return;
  }
  // The component may have been destroyed during the wait, so it is reached only through the token
  // and handle kept in locals. If offer 1 is taken while loading and offer 2 begins, the type is
  // set again, but 1 no longer equals _offer and the first view is dropped.
  ItemSpawnPoint* point = alive.expired() ? nullptr : self.Get();
  if (point == nullptr || point->_offer != offer || point->_spawnedEntityType == GDI::EntityType()) {
    // Taken (or gone) while it loaded: shown now it would stay on the slot for good.
    if (view != nullptr) Platform::Destroy(view);
    co_return;
  }
  point->_spawnedView = view;
}

void ItemSpawnPoint::Update() {
  TryRespawn();
  RotateSpawned();
}

void ItemSpawnPoint::TryRespawn() {
  // The end of the delay counts as passed: an item taken at 40 s with a delay of 15 s returns in
  // the first frame at or after 55 s.
  if (_spawnedEntityType == GDI::EntityType() && SceneTime() >= _consumedTime + _respawnSec) (void)Spawn();
}

void ItemSpawnPoint::RotateSpawned() {
  Platform::GameObject* view = _spawnedView.Get();
  if (view == nullptr) return;
  const glm::quat q = view->transform().rotation();
  const float yaw = glm::degrees(glm::yaw(q)) + _rotationSpeed * Platform::Clock::Default().DeltaTime();
  view->transform().SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
}

void ItemSpawnPoint::GiveTo(Platform::Collider& collider) {
  if (_spawnedEntityType == GDI::EntityType()) return;
  auto* mover = collider.gameObject()->GetComponent<Battle::Movement::MobPhysicsMover>();
  // Only bodies moved as mobs can take the item; other colliders leave it in place.
  if (mover == nullptr) return;
  // A body whose battle world has gone (its battle ended) takes nothing: the manager it names is no more.
  if (mover->Manager() != nullptr && !IsLiveManager(*mover->Manager())) return;
  const Platform::Entity mob = mover->Entity();
  // TypeOf yields only weapons and the medkit, so whatever is not a weapon is treated as a medkit.
  // A new kind of item needs its own branch here.
  if (_spawnedEntityType.Category() == GDI::EnityKind::Weapon) {
    EquipWeapon(mob, _spawnedEntityType, mover->Manager());
  } else {
    ConsumeMedkit(mob, mover->Manager());
  }
  if (Platform::GameObject* view = _spawnedView.Get()) Platform::Destroy(view);
  _spawnedView = nullptr;
  // Closes the offer: a second body in the same frame gets nothing, a view still loading is thrown
  // away on arrival, and the delay runs from this moment.
  _spawnedEntityType = GDI::EntityType();
  _consumedTime = SceneTime();
}

Platform::Entity ItemSpawnPoint::ConsumablesHolder(Platform::Entity mob, Platform::EntityManager& manager) {
  if (manager.HasComponent<Battle::Buffs::ConsumablesData>(mob)) return mob;
  // A battle world keeps the consumables on the mob's player record: the one of that id in this world.
  if (!manager.HasComponent<MobData>(mob)) return Platform::Entity::Null();
  const Battle::PlayerId id = manager.GetComponentData<MobData>(mob).Id();
  const Platform::Entity player = Battle::EntitiesWorld::GetPlayerFromId(id);
  // The lookup by id is not told which world is meant, so its answer is checked against this
  // manager: the entity must exist here and its record must carry the same id. An entity handle
  // from another world could otherwise name an unrelated record.
  const auto* data = !player.IsNull() && manager.Exists(player)
                         ? manager.GetComponentPtr<Battle::PlayerData>(player)
                         : nullptr;
  if (data == nullptr || data->Id != id || !manager.HasComponent<Battle::Buffs::ConsumablesData>(player))
    return Platform::Entity::Null();
  return player;
}

void ItemSpawnPoint::ConsumeMedkit(Platform::Entity mob, Platform::EntityManager* manager) {
  // A mover without a manager falls back to the default one, as in EquipWeapon.
  if (manager == nullptr) manager = ECS::EntityExtensions::EntityManager();
  if (manager == nullptr || !manager->Exists(mob)) return;
  const Platform::Entity holder = ConsumablesHolder(mob, *manager);
  if (!holder.IsNull()) {
    auto consumables = manager->GetComponentData<Battle::Buffs::ConsumablesData>(holder);
    // Saturates: one more than 65,535 would wrap to none.
    if (consumables.MedikitCount < 65535) ++consumables.MedikitCount;
    manager->SetComponentData(holder, consumables);
  }
  if (manager->HasComponent<InputData>(mob)) {
    InputData input = manager->GetComponentData<InputData>(mob);
    // Asks for the medkit to be used at once. The flag belongs to the mob's input, while the count
    // raised before it may be on the player's record.
    input.SetUseConsumable2(true);
    manager->SetComponentData(mob, input);
  }
}

void ItemSpawnPoint::EquipWeapon(Platform::Entity mob, GDI::EntityType type,
                                 Platform::EntityManager* manager) {
  if (manager == nullptr) manager = ECS::EntityExtensions::EntityManager();
  if (manager == nullptr || !manager->Exists(mob) || !manager->HasComponent<MobData>(mob)) return;
  MobData data = manager->GetComponentData<MobData>(mob);
  // Overwrites whatever the mob was holding; the earlier item is not kept here.
  data.ItemInHand = GDI::WeaponItem(type, false)._innerItem;
  manager->SetComponentData(mob, data);
}

// The strings are independent of the C++ names, so renaming a member does not change the name it
// is registered under.
void ItemSpawnPoint::Describe(Platform::ClassBuilder<ItemSpawnPoint>& c) {
  c.Name("Korvane.View.ItemSpawnPoint")
      .Field("_spawnWhat", &ItemSpawnPoint::_spawnWhat)
      .Field("_respawnSec", &ItemSpawnPoint::_respawnSec)
      .Field("_spawnOnStart", &ItemSpawnPoint::_spawnOnStart)
      .Field("_rotationSpeed", &ItemSpawnPoint::_rotationSpeed)
      .Field("_slot", &ItemSpawnPoint::_slot);
}

}  // namespace Korvane::View
