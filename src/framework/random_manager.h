// The process-wide random source behind every random choice of the framework and the design data.
// Every draw holds one lock, so any thread may call it.
#pragma once

#include <cstdint>

namespace Lumora::Utils {

class RandomManager {
 public:
  RandomManager() = delete;

  // Uniform in [0, max); max 0 gives 0; a negative max throws ArgumentOutOfRangeException.
  static std::int32_t Next(std::int32_t max);
  // Uniform in [min, max); min == max gives min; min > max throws ArgumentOutOfRangeException.
  static std::int32_t Next(std::int32_t min, std::int32_t max);
  // A double draw in [0, 1) narrowed to float (a draw just below 1 may round to 1.0).
  static float NextFloat();

  // Seeded on first use from the system's entropy and wall clock, so runs differ; tests that need a
  // fixed sequence set it here.
  static void SeedForTests(std::int32_t seed);
};

}  // namespace Lumora::Utils
