// Object pools, pool registry and scene detail switching. Main thread.
#include "battle/world/object_pools.h"

#include <typeinfo>

#include "core/common_game.h"
#include "core/game_settings.h"

namespace Korvane::Battle::Pooling {

// dynamic_cast of a null pointer gives null, so a null object throws as well. A fabricator whose
// objects are not components has to override this.
void FabricatorBase::Destroyer(IPoolable* object) {
  auto* component = dynamic_cast<Platform::Component*>(object);
  if (component == nullptr) throw std::bad_cast();
  Platform::Destroy(component->gameObject());
}

ObjectPool::ObjectPool(std::int32_t startCapacity, std::int32_t maxCapacity,
                       std::unique_ptr<FabricatorBase> fabricator, bool overflowAllowed)
    : PoolBase(startCapacity, maxCapacity, overflowAllowed), _fabricator(std::move(fabricator)) {
  Cache.reserve(static_cast<std::size_t>(startCapacity));
  for (std::int32_t i = 0; i < startCapacity; ++i) {
    IPoolable* object = _fabricator->Creator();
    // A fabricator may make nothing, so the cache can start with fewer than startCapacity objects,
    // but no null enters it here.
    if (object == nullptr) continue;
    object->SetIsCached(true);
    Cache.push_back(object);
  }
  Initialized = true;
}

IPoolable* ObjectPool::Get() {
  std::lock_guard lock(CacheLock());
  IPoolable* object = nullptr;
  if (Cache.empty()) {
    object = _fabricator->Creator();
  } else {
    // Takes from the back: the object cached last goes out first, and no other element moves.
    object = Cache.back();
    Cache.pop_back();
  }
  // Leaves before the counter, so UsedObjects counts only objects really handed out.
  if (object == nullptr) return nullptr;
  object->OnGetFromPool();
  object->SetIsCached(false);
  ++UsedObjects;
  return object;
}

void ObjectPool::Destroy(IPoolable* object) {
  _fabricator->Destroyer(object);
  PoolBase::Destroy(object);
}

Pools::Pools(void* world) : _gameWorld(world) {
  _commonPools.reserve(20);
  _entitiesPools.reserve(200);
  _brainsPools.reserve(200);
  _blockObjectPools.reserve(400);
}

// Erasing an entry destroys the ObjectPool it owns, so pointers to those pools must not be kept
// across this call. The entity and block-object tables stay as they are.
void Pools::Internal::ClearPools(Pools& pools) {
  pools._commonPools.clear();
  pools._brainsPools.clear();
}

}  // namespace Korvane::Battle::Pooling

namespace Korvane::Battle {

void SceneDetalizationManager::SetSceneDetail(ESceneDetails details) {
  const auto bits = static_cast<std::uint32_t>(details);
  for (const Pair& pair : _pairs) {
    Platform::GameObject* object = pair.Object.Get();
    if (object == nullptr) continue;
    // The mask keeps the bits the pair needs and the setting lacks; any bit left hides the object.
    // A pair with no bits is therefore shown at every setting.
    object->SetActive((static_cast<std::uint32_t>(pair.Type) & ~bits) == 0);
  }
}

void SceneDetalizationManager::Awake() {
  _settings = SettingsSource != nullptr ? SettingsSource : Common::Engine::Game::Settings();
  if (_settings == nullptr) return;
  _token = _settings->SceneDetails.Changed.Subscribe([this](ESceneDetails value) { SetSceneDetail(value); });
  // The subscription reports later changes only, so the present value is applied by hand once.
  SetSceneDetail(_settings->SceneDetails.Get());
}

void SceneDetalizationManager::OnDestroy() {
  // At quit the game root frees its settings before the scenes go: settings that are no longer the live
  // ones are gone, and our subscription with them.
  const bool live =
      _settings != nullptr && (_settings == SettingsSource || _settings == Common::Engine::Game::Settings());
  if (live) _settings->SceneDetails.Changed.Unsubscribe(_token);
  _settings = nullptr;
  _token = 0;
}

}  // namespace Korvane::Battle
