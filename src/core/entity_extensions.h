// Component access by entity without passing a world: EntityExtensions act on the current entity manager
// (published by LumoraComponentSystem around each update) or, outside updates, the default world's;
// EntityCommandBufferExtensions record into a command buffer and test presence on their own current
// manager, which has no fallback. Process-wide state; main thread only.
#pragma once

#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "framework/errors.h"
#include "framework/logger.h"
#include "gamedata/entity_type.h"
#include "platform/ecs_command_buffer.h"
#include "platform/ecs_entity_manager.h"

namespace Korvane::ECS {

using Platform::Entity;

class EntityExtensions {
 public:
  EntityExtensions() = delete;

  // The current manager when set; else the default world's; else null.
  static Platform::EntityManager* EntityManager();
  static void SetEntityManager(Platform::EntityManager* manager) { _currentEntityManager = manager; }
  static Platform::EntityManager* CurrentEntityManager() { return _currentEntityManager; }

  // Lumora::Exception "There is no such component on entity" when the entity has no T.
  template <Platform::ComponentData T>
  static T GetComponent(Entity entity) {
    auto& manager = Require();
    if (!manager.HasComponent<T>(entity)) throw Lumora::Exception("There is no such component on entity");
    return manager.GetComponentData<T>(entity);
  }

  // False with an all-zero T when there is no manager or the entity has no T.
  template <Platform::ComponentData T>
  static bool TryGetComponent(Entity entity, T& component) {
    return TryGetComponent(entity, component, EntityManager());
  }
  template <Platform::ComponentData T>
  static bool TryGetComponent(Entity entity, T& component, Platform::EntityManager* manager) {
    if (manager != nullptr && manager->HasComponent<T>(entity)) {
      component = manager->GetComponentData<T>(entity);
      return true;
    }
    if constexpr (!std::is_empty_v<T>) std::memset(static_cast<void*>(&component), 0, sizeof(T));
    return false;
  }

  template <Platform::ComponentData T>
  static bool HasComponent(Entity entity) {
    return Require().HasComponent<T>(entity);
  }

  // Overwrites an existing T; a missing one is logged and nothing changes.
  template <Platform::ComponentData T>
  static void SetComponent(Entity entity, const T& value) {
    auto& manager = Require();
    if (manager.HasComponent<T>(entity)) {
      manager.SetComponentData(entity, value);
    } else {
      LogMissing("EntityExtensions", "SetComponent", Platform::FullTypeNameOf<T>());
    }
  }

  // Overwrites an existing T, else adds it with the value.
  template <Platform::ComponentData T>
  static void AddComponent(Entity entity, const T& value) {
    Require().AddComponentData(entity, value);
  }

  template <Platform::ComponentData T>
  static void RemoveComponent(Entity entity) {
    Require().RemoveComponent<T>(entity);
  }

  static bool Exists(Entity entity) {
    auto* manager = EntityManager();
    return manager != nullptr && manager->Exists(entity);
  }

  // Read without a presence test: a missing EntityType fails in the entity manager.
  static GDI::EntityType GetEntityType(Entity entity) {
    return Require().GetComponentData<GDI::EntityType>(entity);
  }

  static std::string GetName(Entity) { return std::string(); }

  // "[{0}] - {1}: missing component {2}" at error level.
  static void LogMissing(const char* owner, const char* operation, const std::string& typeName);

 private:
  static Platform::EntityManager& Require();
  static inline Platform::EntityManager* _currentEntityManager = nullptr;
};

class EntityCommandBufferExtensions {
 public:
  EntityCommandBufferExtensions() = delete;

  static Platform::EntityManager* EntityManager() { return _entityManager; }
  static void SetEntityManager(Platform::EntityManager* manager) { _entityManager = manager; }

  // Records an add when the entity is deferred or has no T, else a set.
  template <Platform::ComponentData T>
  static void AddComponentSafe(Platform::EntityCommandBuffer& buffer, Entity entity, const T& value) {
    if (entity.IsDeferred() || !Require().HasComponent<T>(entity)) {
      buffer.AddComponent(entity, value);
    } else {
      buffer.SetComponent(entity, value);
    }
  }

  // Records a set when the entity is deferred or has T, else an add.
  template <Platform::ComponentData T>
  static void SetComponentSafe(Platform::EntityCommandBuffer& buffer, Entity entity, const T& value) {
    if (entity.IsDeferred() || Require().HasComponent<T>(entity)) {
      buffer.SetComponent(entity, value);
    } else {
      buffer.AddComponent(entity, value);
    }
  }

  // Records a removal when the entity is deferred or has T, else logs and records nothing.
  template <Platform::ComponentData T>
  static void RemoveComponentSafe(Platform::EntityCommandBuffer& buffer, Entity entity) {
    if (entity.IsDeferred() || Require().HasComponent<T>(entity)) {
      buffer.RemoveComponent<T>(entity);
    } else {
      EntityExtensions::LogMissing("EntityCommandBufferExtensions", "RemoveComponentSafe",
                                   Platform::FullTypeNameOf<T>());
    }
  }

 private:
  static Platform::EntityManager& Require();
  static inline Platform::EntityManager* _entityManager = nullptr;
};

}  // namespace Korvane::ECS
