// ECS world: systems, root groups, frame-loop hook, default world and the process list of worlds.
// Main thread only.
#include "platform/ecs_world.h"

#include <algorithm>
#include <stdexcept>

namespace Platform {

namespace {

// Adds the frame's game delta to the world time; first member of the initialisation group.
class UpdateWorldTimeSystemImpl final : public ComponentSystemBase {
 protected:
  void OnUpdate() override {
    World& world = GetWorld();
    const float delta = world.PendingDeltaTime();
    // The elapsed time grows by the same delta that is stored for the frame: two updates of 0.25
    // leave 0.5 elapsed and 0.25 as the delta.
    world.SetTime({world.Time().ElapsedTime + delta, delta});
  }
};

// All groups made from this share one class and differ only in name, so a lookup by type finds the
// one created first; use the name to pick a group.
SystemTypeInfo MakeGroupInfo(const char* name) {
  SystemTypeInfo info;
  info.Name = name;
  info.Factory = [] { return std::make_unique<ComponentSystemGroup>(); };
  info.IsGroup = true;
  return info;
}

// The list holds a shared reference to each world made by Create, so such a world outlives its
// callers' pointers until Dispose takes it out.
std::vector<std::shared_ptr<World>>& WorldList() {
  static std::vector<std::shared_ptr<World>> worlds;
  return worlds;
}

World*& DefaultWorldSlot() {
  static World* world = nullptr;
  return world;
}

}  // namespace

// [SECTION] Framework system types

const SystemTypeInfo& FrameworkSystems::InitializationSystemGroup() {
  static const SystemTypeInfo info = MakeGroupInfo("InitializationSystemGroup");
  return info;
}
const SystemTypeInfo& FrameworkSystems::SimulationSystemGroup() {
  static const SystemTypeInfo info = MakeGroupInfo("SimulationSystemGroup");
  return info;
}
const SystemTypeInfo& FrameworkSystems::PresentationSystemGroup() {
  static const SystemTypeInfo info = MakeGroupInfo("PresentationSystemGroup");
  return info;
}
const SystemTypeInfo& FrameworkSystems::UpdateWorldTimeSystem() {
  static const SystemTypeInfo info = [] {
    SystemTypeInfo type;
    type.Name = "UpdateWorldTimeSystem";
    type.Factory = [] { return std::make_unique<UpdateWorldTimeSystemImpl>(); };
    type.Group = "InitializationSystemGroup";
    return type;
  }();
  return info;
}

// [SECTION] Lifetime

std::shared_ptr<World> World::Create(std::string name) {
  auto world = std::make_shared<World>(std::move(name));
  WorldList().push_back(world);
  return world;
}

World::World(std::string name)
    : _name(std::move(name)), _entityManager(std::make_unique<Platform::EntityManager>()) {
  _entityManager->SetWorld(this);
  _systems.reserve(64);
}

World::~World() {
  // Either already out of the list or the list itself is being destroyed (process exit): do not touch it.
  if (_isCreated) {
    _isCreated = false;
    DetachFromFrameLoop();
    if (DefaultWorldSlot() == this) DefaultWorldSlot() = nullptr;
    _teardownPending = true;
  }
  // True for a world that was never disposed or whose teardown was still waiting; Teardown clears
  // the flag, so systems are not destroyed twice.
  if (_teardownPending) Teardown();
}

void World::Dispose() {
  if (!_isCreated) return;
  // Cleared before any hook runs, so a second Dispose from a system's OnDestroy returns at once
  // and CreateSystem refuses to add systems.
  _isCreated = false;
  DetachFromFrameLoop();
  if (DefaultWorldSlot() == this) DefaultWorldSlot() = nullptr;
  // Keep this object alive until the end of this function even when the list held the last reference.
  std::shared_ptr<World> self;
  auto& list = WorldList();
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& w) { return w.get() == this; });
  if (it != list.end()) {
    self = std::move(*it);
    list.erase(it);
  }
  if (_updateDepth > 0) {
    // Systems of this world are on the stack: tear down when the update unwinds. The pending teardown
    // holds the last reference so the object outlives its own update.
    _teardownPending = true;
    // The world now owns itself; UpdateRootGroup breaks this cycle by moving the pointer into a
    // local. Null when the world was not in the list.
    _selfWhileUpdating = std::move(self);
    return;
  }
  Teardown();
}

// Every OnDestroy runs before any system is freed, so a hook can still reach the others; the
// entities go last. Both callers have already cleared _isCreated, so no hook can grow _systems
// through CreateSystem and invalidate the iterator.
void World::Teardown() {
  _teardownPending = false;
  for (auto it = _systems.rbegin(); it != _systems.rend(); ++it) {
    try {
      (*it)->OnDestroy();
    } catch (...) {
      ReportUnhandledError(std::current_exception());
    }
  }
  _initialization = _simulation = _presentation = nullptr;
  _systems.clear();
  _entityManager->DestroyAllEntities();
}

// [SECTION] Systems

ComponentSystemBase& World::CreateSystem(const SystemTypeInfo& type) {
  if (!_isCreated) throw std::logic_error("ECS: world " + _name + " is disposed");
  if (!type.Factory) throw std::invalid_argument("ECS: system type " + type.Name + " cannot be created");
  std::unique_ptr<ComponentSystemBase> system = type.Factory();
  if (!system) throw std::invalid_argument("ECS: factory of " + type.Name + " made nothing");
  // Set after construction and before OnCreate: a system's constructor has no world yet, its
  // creation hook does.
  system->_world = this;
  system->_info = type;
  ComponentSystemBase& created = *system;
  // Listed before OnCreate runs, so systems made inside that hook come later in the order and are
  // destroyed earlier. If the hook throws, the system stays listed and gets OnDestroy at teardown.
  _systems.push_back(std::move(system));
  created.OnCreate();
  return created;
}

ComponentSystemBase* World::GetExistingSystem(std::string_view typeName) const {
  for (const auto& system : _systems) {
    if (system->Name() == typeName) return system.get();
  }
  return nullptr;
}

std::vector<ComponentSystemBase*> World::Systems() const {
  std::vector<ComponentSystemBase*> result;
  result.reserve(_systems.size());
  for (const auto& system : _systems) result.push_back(system.get());
  return result;
}

void World::CreateRootGroups() {
  if (_initialization != nullptr) return;
  _initialization =
      static_cast<ComponentSystemGroup*>(&CreateSystem(FrameworkSystems::InitializationSystemGroup()));
  _simulation = static_cast<ComponentSystemGroup*>(&CreateSystem(FrameworkSystems::SimulationSystemGroup()));
  _presentation =
      static_cast<ComponentSystemGroup*>(&CreateSystem(FrameworkSystems::PresentationSystemGroup()));
}

// [SECTION] Updates

void World::UpdateRootGroup(ComponentSystemGroup* group, FrameLoop* loop) {
  if (!_isCreated || group == nullptr) return;
  // The clock is read once per frame, at the first group; Update passes no loop, so its own delta
  // is kept.
  if (loop != nullptr && group == _initialization) _pendingDelta = loop->GetClock().DeltaTime();
  // A count rather than a flag, since a system may update its world again from inside; Dispose
  // defers the teardown while it is above zero.
  ++_updateDepth;
  try {
    group->Update();
  } catch (...) {
    ReportUnhandledError(std::current_exception());
  }
  --_updateDepth;
  if (_updateDepth == 0 && _teardownPending) {
    // The local takes over the reference, so the world may be freed at the closing brace; nothing
    // after it may touch a member.
    auto self = std::move(_selfWhileUpdating);
    Teardown();
  }
}

void World::AttachToFrameLoop(FrameLoop& loop) {
  if (!_isCreated) throw std::logic_error("ECS: world " + _name + " is disposed");
  CreateRootGroups();
  // Without this, attaching a second time would leave the old entries running the groups as well.
  // It resets _loop, so it has to come before the assignment.
  DetachFromFrameLoop();
  _loop = &loop;
  const auto dropped = [this] { _loop = nullptr; };  // the loop let go of us (restored, cleared, gone)
  // The entries capture a raw pointer to the world, so they have to be removed before it is freed.
  // They read the group members when called, not when attached.
  _loopEntries[0] = loop.AddLoopSystem(
      EFramePhase::WorldsInitialization, [this, &loop] { UpdateRootGroup(_initialization, &loop); }, dropped);
  _loopEntries[1] = loop.AddLoopSystem(
      EFramePhase::WorldsSimulation, [this, &loop] { UpdateRootGroup(_simulation, &loop); }, dropped);
  _loopEntries[2] = loop.AddLoopSystem(
      EFramePhase::WorldsPresentation, [this, &loop] { UpdateRootGroup(_presentation, &loop); }, dropped);
}

void World::DetachFromFrameLoop() {
  if (_loop == nullptr) return;
  for (auto& id : _loopEntries) {
    _loop->Remove(id);
    id = 0;
  }
  _loop = nullptr;
}

bool World::IsAttached() const {
  return _loop != nullptr;
}

void World::Update(float deltaTime) {
  _pendingDelta = deltaTime;
  UpdateRootGroup(_initialization, nullptr);
  UpdateRootGroup(_simulation, nullptr);
  UpdateRootGroup(_presentation, nullptr);
}

// [SECTION] Process-wide

World* World::DefaultWorld() {
  return DefaultWorldSlot();
}

void World::SetDefaultWorld(World* world) {
  DefaultWorldSlot() = world;
}

std::vector<World*> World::AllWorlds() {
  std::vector<World*> result;
  for (const auto& world : WorldList()) result.push_back(world.get());
  return result;
}

// A world in the middle of its update leaves the list here but tears down only when that update
// returns.
void World::DisposeAllWorlds() {
  // Copy: Dispose edits the list.
  for (World* world : AllWorlds()) world->Dispose();
}

}  // namespace Platform
