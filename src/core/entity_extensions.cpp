// Entity access extensions: manager choice and the error lines. Main thread only.
#include "core/entity_extensions.h"

#include "platform/ecs_world.h"

namespace Korvane::ECS {

Platform::EntityManager* EntityExtensions::EntityManager() {
  if (_currentEntityManager != nullptr) return _currentEntityManager;
  // A default world that is set but no longer created counts as no world, so callers get null
  // instead of the manager of a disposed world.
  if (auto* world = Platform::World::DefaultWorld(); world != nullptr && world->IsCreated()) {
    return &world->GetEntityManager();
  }
  return nullptr;
}

// Turns the null of EntityManager() into an exception. TryGetComponent and Exists skip this step
// and report false instead.
Platform::EntityManager& EntityExtensions::Require() {
  auto* manager = EntityManager();
  if (manager == nullptr)
    throw Lumora::InvalidOperationException("No entity manager: no system update and no default world");
  return *manager;
}

void EntityExtensions::LogMissing(const char* owner, const char* operation, const std::string& typeName) {
  Lumora::Utils::Logger::Debug::LogError(std::string("[") + owner + "] - " + operation +
                                         ": missing component " + typeName);
}

// Has no default-world fallback. The Safe methods test IsDeferred() first, so a deferred entity
// never gets here and needs no manager.
Platform::EntityManager& EntityCommandBufferExtensions::Require() {
  if (_entityManager == nullptr) {
    throw Lumora::InvalidOperationException(
        "No entity manager: command-buffer operations run inside a system update");
  }
  return *_entityManager;
}

}  // namespace Korvane::ECS
