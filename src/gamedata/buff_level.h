// The level of a perk everywhere in the design data, profiles and battle records. Plain value.
#pragma once

#include <cstdint>

namespace Korvane::GDI::Perks {

// Off: the perk is not owned or not active. The number of a level is its value (Level5 is 6).
enum class BuffLevel : std::uint8_t {
  Off = 0,
  BaseLevel = 1,
  Level1 = 2,
  Level2 = 3,
  Level3 = 4,
  Level4 = 5,
  Level5 = 6
};

// Registers BuffLevel in the enumeration catalogue (idempotent).
void RegisterBuffLevelEnum();

}  // namespace Korvane::GDI::Perks
