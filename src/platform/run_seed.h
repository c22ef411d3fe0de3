// The run's seed: one number from which every random source of the program draws its own seed, so that a
// run played again with the same seed (on the stepped clock) makes the same draws. Without a run seed every
// source takes fresh entropy, as an interactive run should. Set once at start, before anything draws;
// any thread may read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Platform {

class RunSeed {
 public:
  RunSeed() = delete;

  static void Set(std::uint32_t seed);
  static void Clear();  // tests: back to fresh entropy
  static std::optional<std::uint32_t> Get();

  // The seed of the generator named `stream`: with a run seed, a mix of it and the name (the same pair
  // always gives the same value, different names unrelated ones); without one, fresh entropy.
  static std::uint64_t For(std::string_view stream);
  // A seed worth printing: fresh entropy, for a run that was given none.
  static std::uint32_t Fresh();
};

}  // namespace Platform
