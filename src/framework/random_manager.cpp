// Process-wide random source: one locked generator.
#include "framework/random_manager.h"

#include <mutex>
#include <random>

#include "framework/errors.h"
#include "platform/run_seed.h"

namespace Lumora::Utils {
namespace {

struct Generator {
  std::mutex mutex;
  std::mt19937 rnd;
  Generator() { Seed(); }
  // From the run's seed when there is one, else from the system's entropy (never from the injectable
  // process clock, which starts at the same manual time in every run).
  void Seed() {
    const std::uint64_t seed = Platform::RunSeed::For("RandomManager");
    std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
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

void RandomManager::SetRunSeed(std::uint32_t seed) {
  Platform::RunSeed::Set(seed);
  auto& g = G();
  std::lock_guard lock(g.mutex);
  g.Seed();
}

void RandomManager::SeedForTests(std::int32_t seed) {
  auto& g = G();
  std::lock_guard lock(g.mutex);
  g.rnd.seed(static_cast<std::uint32_t>(seed));
}

}  // namespace Lumora::Utils
