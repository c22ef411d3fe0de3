// Hooks the battle transport calls upward: the game root's on-screen error and the backend metric counter.
// Both live in layers above messaging, which install them at start-up; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace Korvane::Network::Stack {

struct UdpHooks {
  UdpHooks() = delete;

  // The game root's LogError (a localization key such as "Common/Dict/FailResolve"); the core installs
  // it. While unset, the key is written to the error log so that it is never lost.
  static inline std::function<void(std::string_view key)> GameLogError;
  // The backend metrics agent's Increment (counter name, amount); the analytics layer installs it.
  // While unset nothing is counted, as with an agent that is not configured.
  static inline std::function<void(std::string_view counter, std::int64_t amount)> MetricIncrement;

  static void RaiseGameError(std::string_view key);
  static void IncrementMetric(std::string_view counter, std::int64_t amount);
  // Removes both hooks.
  static void ResetForTests();
};

}  // namespace Korvane::Network::Stack
