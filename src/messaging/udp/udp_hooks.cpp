// Upward hooks of the battle transport; main thread only.
#include "messaging/udp/udp_hooks.h"

#include <exception>
#include <string>

#include "framework/logger.h"

namespace Korvane::Network::Stack {

using Lumora::Utils::Logger::Debug;

// Carries transport errors and metric counts to optional hooks in higher layers; what a hook
// throws is logged here, so it does not reach the transport code that called.
void UdpHooks::RaiseGameError(std::string_view key) {
  if (!GameLogError) {
    Debug::LogError("[UdpProtocol] - game error " + std::string(key));
    return;
  }
  try {
    GameLogError(key);
  } catch (...) {
    Debug::LogException(std::current_exception());
  }
}

void UdpHooks::IncrementMetric(std::string_view counter, std::int64_t amount) {
  if (!MetricIncrement) return;
  try {
    MetricIncrement(counter, amount);
  } catch (...) {
    Debug::LogException(std::current_exception());
  }
}

void UdpHooks::ResetForTests() {
  // Empty hooks bring back the defaults: keys go to the log, counts are dropped.
  GameLogError = nullptr;
  MetricIncrement = nullptr;
}

}  // namespace Korvane::Network::Stack
