// Process-wide random source: one locked generator.
#include "framework/random_manager.h"

#include <chrono>
#include <mutex>
#include <random>

#include "framework/errors.h"

namespace Lumora::Utils {
namespace {

struct Generator {
  std::mutex mutex;
  std::mt19937 rnd;
  Generator() {
    // Seeded from the system's entropy and the real wall clock, never from the injectable process clock:
    // that one starts at the same manual time in every run, which gave every run the same draws. Tests
    // that need a fixed sequence call SeedForTests.
    std::random_device device;
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::seed_seq seq{device(), device(), static_cast<std::uint32_t>(ticks),
                      static_cast<std::uint32_t>(ticks >> 32)};
    rnd.seed(seq);
  }
};

Generator& G() {
  static Generator generator;
  return generator;
}

}  // namespace

std::int32_t RandomManager::Next(std::int32_t max) {
  if (max < 0) throw ArgumentOutOfRangeException("maxValue", "'maxValue' must be greater than zero.");
  return Next(0, max);
}

std::int32_t RandomManager::Next(std::int32_t min, std::int32_t max) {
  if (min > max) throw ArgumentOutOfRangeException("minValue", "'minValue' cannot be greater than maxValue.");
  if (min == max) return min;
  auto& g = G();
  std::lock_guard lock(g.mutex);
  std::uniform_int_distribution<std::int64_t> dist(min, static_cast<std::int64_t>(max) - 1);
  return static_cast<std::int32_t>(dist(g.rnd));
}

float RandomManager::NextFloat() {
  auto& g = G();
  std::lock_guard lock(g.mutex);
  std::uniform_real_distribution<double> dist(0.0, 1.0);
  return static_cast<float>(dist(g.rnd));
}

void RandomManager::SeedForTests(std::int32_t seed) {
  auto& g = G();
  std::lock_guard lock(g.mutex);
  g.rnd.seed(static_cast<std::uint32_t>(seed));
}

}  // namespace Lumora::Utils
