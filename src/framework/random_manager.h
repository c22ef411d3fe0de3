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

  // The run's seed (Platform::RunSeed) for the whole program: sets it and reseeds this generator from it,
  // so every draw of the run, here and in the sources with generators of their own, follows the seed.
  // Without one the generator is seeded on first use from the system's entropy, so runs differ.
  static void SetRunSeed(std::uint32_t seed);

  // Tests that need a fixed sequence of this generator alone set it here.
  static void SeedForTests(std::int32_t seed);
};

}  // namespace Lumora::Utils
