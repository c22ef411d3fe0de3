// ECS world: a named entity manager with its systems, the three root groups hooked into the frame loop,
// world time, the default world and the process list of worlds. Created worlds are kept by the list until
// disposed; holders keep a shared_ptr and check IsCreated. Main thread only.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/ecs_entity_manager.h"
#include "platform/ecs_system.h"
#include "platform/frame_loop.h"

namespace Platform {

struct WorldTime {
  double ElapsedTime = 0;  // game seconds since the world's first frame
  float DeltaTime = 0;     // game seconds of this frame
};

// The framework's own system types: the three root groups and the world-time system.
namespace FrameworkSystems {
const SystemTypeInfo& InitializationSystemGroup();  // "InitializationSystemGroup"
const SystemTypeInfo& SimulationSystemGroup();      // "SimulationSystemGroup"
const SystemTypeInfo& PresentationSystemGroup();    // "PresentationSystemGroup"
const SystemTypeInfo& UpdateWorldTimeSystem();      // "UpdateWorldTimeSystem", in the initialisation group
}  // namespace FrameworkSystems

class World {
 public:
  // Makes a world and adds it to the process list.
  static std::shared_ptr<World> Create(std::string name);
  explicit World(std::string name);  // prefer Create: a world made directly is not in the list
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  const std::string& Name() const { return _name; }
  bool IsCreated() const { return _isCreated; }
  Platform::EntityManager& GetEntityManager() { return *_entityManager; }

  const WorldTime& Time() const { return _time; }
  void SetTime(WorldTime time) { _time = time; }
  // Game seconds the world-time system adds at the next initialisation update.
  float PendingDeltaTime() const { return _pendingDelta; }
  void SetPendingDeltaTime(float seconds) { _pendingDelta = seconds; }

  // Creates a system from its type (the factory must be set), adds it to the world and runs its creation
  // hook. Not added to any group: the caller does that. std::invalid_argument for an abstract type;
  // std::logic_error for a disposed world.
  ComponentSystemBase& CreateSystem(const SystemTypeInfo& type);
  ComponentSystemBase* GetExistingSystem(std::string_view typeName) const;
  template <class T>
  T* GetExistingSystem() const {
    for (const auto& system : _systems) {
      const ComponentSystemBase& held = *system;
      if (typeid(held) == typeid(T)) return static_cast<T*>(system.get());
    }
    return nullptr;
  }
  std::vector<ComponentSystemBase*> Systems() const;

  // Creates the three root groups (once) and the world-time system in the initialisation group.
  void CreateRootGroups();
  ComponentSystemGroup* InitializationGroup() const { return _initialization; }
  ComponentSystemGroup* SimulationGroup() const { return _simulation; }
  ComponentSystemGroup* PresentationGroup() const { return _presentation; }

  // Hooks the root groups into the loop's three world phases as custom loop entries, after the worlds
  // already attached. RestoreDefaultLoop detaches every world.
  void AttachToFrameLoop(FrameLoop& loop);
  void DetachFromFrameLoop();
  bool IsAttached() const;
  // One update of the root groups outside a frame loop (headless hosts, tests).
  void Update(float deltaTime);

  // Destroys systems (reverse creation order, OnDestroy first) and entities, detaches from the loop,
  // leaves the process list and stops being the default world. Called during this world's own update,
  // the teardown waits until that update returns. Idempotent.
  void Dispose();

  // The world entity access falls back to outside system updates; null when none.
  static World* DefaultWorld();
  static void SetDefaultWorld(World* world);
  static std::vector<World*> AllWorlds();
  static void DisposeAllWorlds();

 private:
  void UpdateRootGroup(ComponentSystemGroup* group, FrameLoop* loop);
  void Teardown();

  std::string _name;
  bool _isCreated = true;
  bool _teardownPending = false;
  std::shared_ptr<World> _selfWhileUpdating;  // keeps a world disposed mid-update alive until it unwinds
  int _updateDepth = 0;
  std::unique_ptr<Platform::EntityManager> _entityManager;
  std::vector<std::unique_ptr<ComponentSystemBase>> _systems;  // creation order
  ComponentSystemGroup* _initialization = nullptr;
  ComponentSystemGroup* _simulation = nullptr;
  ComponentSystemGroup* _presentation = nullptr;
  FrameLoop* _loop = nullptr;
  FrameLoop::HandlerId _loopEntries[3] = {};
  WorldTime _time;
  float _pendingDelta = 0;
};

}  // namespace Platform
