// The one way the program creates an ECS world: makes it, hooks it into the frame loop and creates exactly
// the own systems its features select, each in its declared group (missing groups created on the way),
// then sorts the groups by their constraints. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/ecs_system_features.h"
#include "core/lumora_system_registry.h"
#include "platform/ecs_world.h"

namespace Korvane::ECS {

class ECSBootstrapper {
 public:
  ECSBootstrapper() = delete;

  // Steps: log "[ECSBootstrapper] - Initialize: <name>"; new world; default world when asked; hook into
  // the frame loop; world-time system; every declared own system (declaration order) whose features share
  // a bit with `features` (one without a feature declaration only when `features` is 0); sort the root
  // groups. A selected type without a registered class is logged as an error and left out. A selected
  // system without a group is Lumora::ArgumentException, a constraint cycle std::logic_error; either way
  // the half-made world is detached from the frame loop and disposed, and no world is returned.
  static std::shared_ptr<Platform::World> Create(std::string_view name, bool setAsDefault,
                                                 ECS_SystemFeatures features);
  static std::shared_ptr<Platform::World> Create(std::string_view name, bool setAsDefault,
                                                 ECS_SystemFeatures features,
                                                 const LumoraSystemRegistry& registry,
                                                 Platform::FrameLoop& loop);

  // Creates the type in the world inside its declared group (creating missing groups first) and logs
  // "[ECSBootstrapper]-[InjectSystem] Injected <type> into <group> for world <world>".
  static Platform::ComponentSystemBase& InjectSystem(const LumoraSystemType& type, Platform::World& world,
                                                     const LumoraSystemRegistry& registry);
  static Platform::ComponentSystemBase& InjectSystem(std::string_view typeName, Platform::World& world);

  // Sets the frame loop back to its default, detaching every world.
  static void RestorePlayerLoop();
  static void RestorePlayerLoop(Platform::FrameLoop& loop);

  // Routes the platform's task and system error hooks to Debug::LogException. Create calls it; start-up
  // may call it earlier. Idempotent.
  static void InstallErrorLogging();
};

}  // namespace Korvane::ECS
