// World bootstrap: creation, system injection by features, group sorting. Main thread only.
#include "core/ecs_bootstrapper.h"

#include "core/lumora_component_system.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "platform/task_scheduler.h"

namespace Korvane::ECS {

using Lumora::Utils::Logger::Debug;

namespace {

// The framework's own groups, found by name when an own type names them as its group.
const Platform::SystemTypeInfo* FrameworkGroup(std::string_view name) {
  // Compares exact names and gives null for anything but the three root groups.
  for (const auto* info : {&Platform::FrameworkSystems::InitializationSystemGroup(),
                           &Platform::FrameworkSystems::SimulationSystemGroup(),
                           &Platform::FrameworkSystems::PresentationSystemGroup()}) {
    if (info->Name == name) return info;
  }
  return nullptr;
}

// Looks in the world first, then in the registry, then among the framework's groups. An own group
// is made through InjectSystem, which calls back here for that group's parent, so nesting is built
// from the outside in: GM_SpawnMob asks for GameModeGroup, which first asks for
// SimulationSystemGroup.
Platform::ComponentSystemGroup& GroupOf(const Platform::SystemTypeInfo& type, Platform::World& world,
                                        const LumoraSystemRegistry& registry) {
  Platform::ComponentSystemBase* group = world.GetExistingSystem(type.Group);
  if (group == nullptr) {
    if (const auto* own = registry.Find(type.Group)) {
      group = &ECSBootstrapper::InjectSystem(*own, world, registry);
    } else if (FrameworkGroup(type.Group) != nullptr) {
      world.CreateRootGroups();
      group = world.GetExistingSystem(type.Group);
    }
  }
  // The cast gives null both for a group that was not found and for a system that is no group, so
  // both end in the same exception.
  auto* asGroup = dynamic_cast<Platform::ComponentSystemGroup*>(group);
  if (asGroup == nullptr) {
    throw Lumora::ArgumentException("[ECSBootstrapper] ECS system " + type.Name + " names unknown group " +
                                    type.Group);
  }
  return *asGroup;
}

}  // namespace

void ECSBootstrapper::InstallErrorLogging() {
  Platform::SetUnobservedTaskErrorHandler([](std::exception_ptr error) { Debug::LogException(error); });
  Platform::SetUnhandledErrorHandler([](std::exception_ptr error) { Debug::LogException(error); });
}

std::shared_ptr<Platform::World> ECSBootstrapper::Create(std::string_view name, bool setAsDefault,
                                                         ECS_SystemFeatures features) {
  return Create(name, setAsDefault, features, LumoraSystemRegistry::Default(), Platform::FrameLoop::Main());
}

std::shared_ptr<Platform::World> ECSBootstrapper::Create(std::string_view name, bool setAsDefault,
                                                         ECS_SystemFeatures features,
                                                         const LumoraSystemRegistry& registry,
                                                         Platform::FrameLoop& loop) {
  InstallErrorLogging();
  Debug::Log("[ECSBootstrapper] - Initialize: " + std::string(name));
  auto world = Platform::World::Create(std::string(name));
  // Done before any system is created, so code that runs during their creation already finds this
  // world as the default.
  if (setAsDefault) Platform::World::SetDefaultWorld(world.get());
  world->AttachToFrameLoop(loop);
  try {
    // Created directly rather than through InjectSystem, so it needs no registry entry and writes
    // no "Injected" log line.
    auto& timeSystem = world->CreateSystem(Platform::FrameworkSystems::UpdateWorldTimeSystem());
    world->InitializationGroup()->AddSystemToUpdateList(&timeSystem);

    for (const LumoraSystemType& type : registry.Types()) {
      // Groups are passed over because GroupOf makes them when a member needs them; a group that
      // no created system names never appears in the world.
      if (type.Info.IsGroup || type.IsAbstract || type.Info.DisableAutoCreation) continue;
      // A declared feature needs one shared bit: a Battle system is chosen for Battle |
      // BattleServer. When features is 0 no bit can match, so just the types without a declaration
      // are taken.
      const bool selected = type.Feature.has_value() ? HasAny(features, *type.Feature)
                                                     : features == ECS_SystemFeatures::Undefined;
      if (!selected) continue;
      if (!type.Info.Factory) {
        // Later subsystems register their classes by name; a forgotten registration would otherwise leave
        // a hole in the frame that nothing reports.
        Debug::LogError("[ECSBootstrapper] - Create: system " + type.Info.Name + " of world " +
                        std::string(name) + " has no registered class; it is not created");
        continue;
      }
      InjectSystem(type, *world, registry);
    }

    // Sorting has to follow the loop, when the members are known, and stay inside the try, since a
    // constraint cycle throws here.
    world->InitializationGroup()->SortSystems();
    world->SimulationGroup()->SortSystems();
    world->PresentationGroup()->SortSystems();
  } catch (...) {
    // No world is returned, so none may stay attached and keep updating half made: detach and dispose it.
    world->Dispose();
    // A bare throw passes on the same exception with its type, which callers can catch as
    // ArgumentException or logic_error.
    throw;
  }
  return world;
}

// The group is resolved before the system is created, so a bad group name leaves no stray system
// behind and the group's log line precedes its member's. Nothing is sorted here: Create does that
// once after its last injection.
Platform::ComponentSystemBase& ECSBootstrapper::InjectSystem(const LumoraSystemType& type,
                                                             Platform::World& world,
                                                             const LumoraSystemRegistry& registry) {
  if (type.Info.Group.empty()) {
    throw Lumora::ArgumentException("[ECSBootstrapper] ECS system " + type.Info.Name +
                                    " doesnt has Group attribute");
  }
  Platform::ComponentSystemGroup& group = GroupOf(type.Info, world, registry);
  Platform::ComponentSystemBase& system = world.CreateSystem(type.Info);
  group.AddSystemToUpdateList(&system);
  Debug::Log("[ECSBootstrapper]-[InjectSystem] Injected " + type.Info.Name + " into " + group.Name() +
             " for world " + world.Name());
  return system;
}

// Missing groups are also looked up in the default registry, even if the world was created from
// another one.
Platform::ComponentSystemBase& ECSBootstrapper::InjectSystem(std::string_view typeName,
                                                             Platform::World& world) {
  const auto& registry = LumoraSystemRegistry::Default();
  const LumoraSystemType* type = registry.Find(typeName);
  if (type == nullptr)
    throw Lumora::KeyNotFoundException("System type " + std::string(typeName) + " is not declared");
  return InjectSystem(*type, world, registry);
}

void ECSBootstrapper::RestorePlayerLoop() {
  RestorePlayerLoop(Platform::FrameLoop::Main());
}

// Changes the loop alone; the worlds are not disposed here and stay with their owners.
void ECSBootstrapper::RestorePlayerLoop(Platform::FrameLoop& loop) {
  loop.RestoreDefaultLoop();
}

}  // namespace Korvane::ECS
