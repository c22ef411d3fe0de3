// Update wrapper of the own systems. Main thread only.
#include "core/lumora_component_system.h"

#include "core/entity_extensions.h"
#include "framework/logger.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"

namespace Korvane::ECS {

namespace {
// Restores the previous managers (none, outside nested updates) even when the update throws past us.
class PublishedManagers {
 public:
  // Saves what CurrentEntityManager returns, not EntityManager, because the latter falls back to
  // the default world's manager, and restoring that would leave it published. Nested example: the
  // outer update publishes A, the inner one B; the inner destructor brings A back, the outer one
  // null.
  explicit PublishedManagers(Platform::EntityManager* manager)
      : _previous(EntityExtensions::CurrentEntityManager()),
        _previousBuffer(EntityCommandBufferExtensions::EntityManager()) {
    EntityExtensions::SetEntityManager(manager);
    EntityCommandBufferExtensions::SetEntityManager(manager);
  }
  ~PublishedManagers() {
    EntityExtensions::SetEntityManager(_previous);
    EntityCommandBufferExtensions::SetEntityManager(_previousBuffer);
  }
  PublishedManagers(const PublishedManagers&) = delete;
  PublishedManagers& operator=(const PublishedManagers&) = delete;

 private:
  Platform::EntityManager* _previous;
  Platform::EntityManager* _previousBuffer;
};
}  // namespace

float LumoraComponentSystem::ElapsedTime() const {
  // A float keeps 24 significant bits, so past 131072 seconds the result moves in steps of 1/64 s.
  return static_cast<float>(GetWorld().Time().ElapsedTime);
}

float LumoraComponentSystem::UnscaledTime() const {
  return static_cast<float>(Platform::Clock::Default().UnscaledTime());
}

void LumoraComponentSystem::OnUpdate() {
  // Stands outside the try, so the managers are still published while the handler logs.
  PublishedManagers published(&GetEntityManager());
  try {
    OnUpdateProfiled();
  } catch (...) {
    Lumora::Utils::Logger::Debug::LogException(std::current_exception());
  }
}

}  // namespace Korvane::ECS
