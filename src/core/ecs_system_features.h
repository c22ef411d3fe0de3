// Feature bits of ECS worlds and of the own systems: a system is created in every world whose features share
// a bit with its own. Plain value type; any thread.
#pragma once

#include <cstdint>

namespace Korvane::ECS {

enum class ECS_SystemFeatures : std::int32_t {
  Undefined = 0,
  Lobby = 1,
  Battle = 2,
  BattleClient = 4,
  BattleServer = 8,
};

constexpr ECS_SystemFeatures operator|(ECS_SystemFeatures a, ECS_SystemFeatures b) {
  return static_cast<ECS_SystemFeatures>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr ECS_SystemFeatures operator&(ECS_SystemFeatures a, ECS_SystemFeatures b) {
  return static_cast<ECS_SystemFeatures>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr bool HasAny(ECS_SystemFeatures a, ECS_SystemFeatures b) {
  return (a & b) != ECS_SystemFeatures::Undefined;
}

}  // namespace Korvane::ECS
