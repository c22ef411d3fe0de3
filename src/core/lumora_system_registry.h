// Registry of the program's own system and group types, by type name: each declares its update group,
// ordering constraints and feature bits, and (once its subsystem is built) the class that implements it.
// Declaration order is the order the bootstrap creates systems in. Filled at start-up; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ecs_system_features.h"
#include "platform/ecs_system.h"

namespace Korvane::ECS {

struct LumoraSystemType {
  Platform::SystemTypeInfo Info;              // name, factory, group, constraints, group flag
  std::optional<ECS_SystemFeatures> Feature;  // none: the type has no feature declaration
  bool IsAbstract = false;
};

class LumoraSystemRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Platform::ComponentSystemBase>()>;

  // The program's registry, holding the declarations of DeclareProgramSystems.
  static LumoraSystemRegistry& Default();

  // Adds a declaration at the end, or replaces the one of the same name in place.
  void Declare(LumoraSystemType type);
  // Declares a plain group (ComponentSystemGroup) inside `group`.
  void DeclareGroup(std::string name, std::string group, std::vector<std::string> updateBefore = {},
                    std::vector<std::string> updateAfter = {});
  // Installs the class of a declared type. Lumora::KeyNotFoundException for an undeclared name.
  void SetFactory(std::string_view name, Factory factory);
  template <class T>
  void RegisterClass(std::string_view name) {
    SetFactory(name, [] { return std::make_unique<T>(); });
  }

  const LumoraSystemType* Find(std::string_view name) const;
  std::span<const LumoraSystemType> Types() const { return _types; }
  void Clear() { _types.clear(); }

 private:
  std::vector<LumoraSystemType> _types;
};

// Declares every own group and system with the group, constraints and features the world bootstrap places
// them by; AsyncReceive and AsyncSend get their classes here, the others when their subsystems register.
void DeclareProgramSystems(LumoraSystemRegistry& registry);

}  // namespace Korvane::ECS
