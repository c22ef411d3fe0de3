// ECS systems: the type description a system is created from (name, factory, update group, ordering
// constraints), the system base class and system groups (groups are systems too, nested) with their stable
// topological sort. Systems belong to one world; main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ecs_command_buffer.h"
#include "platform/ecs_entity_manager.h"

namespace Platform {

class ComponentSystemBase;
class World;

// What a world needs to create a system. Registries (framework, game) keep these by type name.
struct SystemTypeInfo {
  std::string Name;  // type name as the game names it, e.g. "AsyncReceive"
  std::function<std::unique_ptr<ComponentSystemBase>()> Factory;  // empty for abstract types
  std::string Group;                      // update group type name; empty when none is declared
  std::vector<std::string> UpdateBefore;  // sibling type names this one runs before
  std::vector<std::string> UpdateAfter;   // sibling type names this one runs after
  bool IsGroup = false;
  bool DisableAutoCreation = false;  // excluded from automatic creation
};

// Called with an error that escaped a system update or a frame-loop handler; default writes to stderr.
// The game installs its logger's exception log.
using UnhandledErrorHandler = std::function<void(std::exception_ptr)>;
void SetUnhandledErrorHandler(UnhandledErrorHandler handler);  // empty restores the default
void ReportUnhandledError(std::exception_ptr error) noexcept;

class ComponentSystemBase {
 public:
  ComponentSystemBase() = default;
  virtual ~ComponentSystemBase() = default;
  ComponentSystemBase(const ComponentSystemBase&) = delete;
  ComponentSystemBase& operator=(const ComponentSystemBase&) = delete;

  Platform::World& GetWorld() const { return *_world; }
  Platform::EntityManager& GetEntityManager() const;
  const SystemTypeInfo& TypeInfo() const { return _info; }
  const std::string& Name() const { return _info.Name; }
  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled) { _enabled = enabled; }

  // Called by the owning group once per frame; runs OnUpdate when enabled. Errors pass to the caller.
  void Update();

 protected:
  virtual void OnCreate() {}   // after the system is added to its world
  virtual void OnDestroy() {}  // when the world is disposed, in reverse creation order
  virtual void OnUpdate() {}

  // Cached per system: the same description returns the same query.
  EntityQuery& GetEntityQuery(const EntityQueryDesc& desc);
  // Allocation-free once the query exists, so it may be called every frame.
  template <ComponentData... T>
  EntityQuery& GetEntityQuery() {
    const ComponentTypeId ids[] = {TypeIdOf<T>()...};
    for (EntityQuery* query : _queries) {
      const auto& desc = query->Desc();
      if (desc.Any.empty() && desc.None.empty() &&
          std::equal(desc.All.begin(), desc.All.end(), std::begin(ids), std::end(ids))) {
        return *query;
      }
    }
    return GetEntityQuery(EntityQueryDesc::With<T...>());
  }
  std::span<EntityQuery* const> Queries() const { return _queries; }

 private:
  friend class World;
  Platform::World* _world = nullptr;
  SystemTypeInfo _info;
  bool _enabled = true;
  std::vector<EntityQuery*> _queries;
};

// Runs its members in order. An error escaping a member is reported (once per member and frame) and the
// next member still runs. After its members it plays back its command buffer.
class ComponentSystemGroup : public ComponentSystemBase {
 public:
  void AddSystemToUpdateList(ComponentSystemBase* system);  // once; later adds of the same system ignored
  void RemoveSystemFromUpdateList(ComponentSystemBase* system);
  std::span<ComponentSystemBase* const> Systems() const { return _systems; }

  // Orders the members by their UpdateBefore/UpdateAfter constraints on siblings (constraints naming
  // non-members are ignored), keeping the current order wherever no constraint decides; then sorts member
  // groups the same way. A cycle is std::logic_error naming the group and the systems in it.
  void SortSystems();

  // Played back into the world's entity manager at the end of every update of this group.
  EntityCommandBuffer& CommandBuffer() { return _commandBuffer; }

 protected:
  void OnUpdate() override;

 private:
  std::vector<ComponentSystemBase*> _systems;
  EntityCommandBuffer _commandBuffer;
};

}  // namespace Platform
