// ECS basics: the entity handle, the process-wide catalogue of component types (plain, trivially copyable
// records; empty ones are tags with no storage) and component masks. Registration is thread-safe; all else
// is main thread.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Platform {

// 32-bit index and 32-bit version; (0, 0) is the null entity. Entities created inside a command buffer and
// not yet played back have a negative index (deferred).
struct Entity {
  std::int32_t Index = 0;
  std::int32_t Version = 0;

  static constexpr Entity Null() { return {}; }
  constexpr bool IsNull() const { return Index == 0 && Version == 0; }
  constexpr bool IsDeferred() const { return Index < 0; }
  friend constexpr bool operator==(Entity a, Entity b) = default;
  std::string ToString() const;  // "Entity(index:version)"
};
static_assert(sizeof(Entity) == 8);

using ComponentTypeId = std::uint16_t;
// 256: the whole program has a few dozen component types; a fixed mask keeps archetype matching a few
// word operations.
constexpr std::size_t MaxComponentTypes = 256;
using ComponentMask = std::bitset<MaxComponentTypes>;

struct ComponentTypeInfo {
  std::string FullName;    // dotted, e.g. "Korvane.Battle.MobData"
  std::uint32_t Size = 0;  // 0 for tags
  std::uint32_t Alignment = 1;
  std::vector<std::byte> DefaultValue;  // bytes of T{}; new components start as this
};

// Full dotted name of a C++ type: the demangled name with "::" turned into ".". A component may instead
// declare `static constexpr std::string_view FullTypeName = "...";`.
std::string DottedTypeName(const std::type_info& type);

namespace ComponentTypes {
ComponentTypeId Register(ComponentTypeInfo info);  // std::length_error past MaxComponentTypes
const ComponentTypeInfo& Get(ComponentTypeId id);
}  // namespace ComponentTypes

template <class T>
concept ComponentData =
    std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T> && !std::is_const_v<T> &&
    !std::is_reference_v<T>;

template <ComponentData T>
ComponentTypeId TypeIdOf() {
  static const ComponentTypeId id = [] {
    ComponentTypeInfo info;
    if constexpr (requires { T::FullTypeName; }) {
      info.FullName = std::string(T::FullTypeName);
    } else {
      info.FullName = DottedTypeName(typeid(T));
    }
    info.Alignment = alignof(T);
    if constexpr (!std::is_empty_v<T>) {
      info.Size = sizeof(T);
      info.DefaultValue.resize(sizeof(T));
      const T value{};
      std::memcpy(info.DefaultValue.data(), &value, sizeof(T));
    }
    return ComponentTypes::Register(std::move(info));
  }();
  return id;
}

template <ComponentData T>
const std::string& FullTypeNameOf() {
  return ComponentTypes::Get(TypeIdOf<T>()).FullName;
}

}  // namespace Platform
