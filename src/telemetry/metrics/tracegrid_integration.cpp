// Configuration of the metrics agent and the frame counter. Main thread only.
#include "telemetry/metrics/tracegrid_integration.h"

#include <algorithm>
#include <array>
#include <exception>
#include <limits>
#include <random>

#include "core/battle_server_environment.h"
#include "framework/config/guid.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "messaging/udp/udp_hooks.h"
#include "platform/run_seed.h"

namespace Korvane::Integrations {

namespace {
std::string NewInstanceId() {
  std::array<std::uint8_t, 16> bytes{};
  // The seed comes from RunSeed, so the id follows that seed and not a random device.
  std::mt19937_64 random(::Platform::RunSeed::For("Tracegrid.InstanceId"));
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random() & 0xFF);
  return Lumora::Guid(bytes).ToString().substr(0, 8);
}
}  // namespace

void TracegridIntegration::Describe(::Platform::ClassBuilder<TracegridIntegration>& c) {
  c.Name("Korvane.Integrations.TracegridIntegration")
      .Field("Host", &TracegridIntegration::Host)
      .Field("OverrideHost", &TracegridIntegration::OverrideHost)
      .Field("Version", &TracegridIntegration::Version)
      .Field("StartOnClient", &TracegridIntegration::StartOnClient);
}

AgentSettings& TracegridIntegration::AgentSettingsForConfigure() {
  // One object for the whole process. Awake passes it to Configure, so changes must be made before
  // the component wakes.
  static AgentSettings settings;
  return settings;
}

void TracegridIntegration::Awake() {
  using Lumora::Utils::Logger::Debug;
  // The battle transport counts dropped messages through its hook; it reaches the default agent here.
  Network::Stack::UdpHooks::MetricIncrement = [](std::string_view counter, std::int64_t amount) {
    // The agent takes 32-bit amounts: 3000000000 is clamped to 2147483647 instead of wrapping to a
    // negative number.
    Tracegrid::Increment(counter, static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                      amount, std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max())));
  };
  // The hook above is installed before this check, so even a component that disables itself leaves
  // the transport's counters connected.
  if (!StartOnClient || Tracegrid::IsConfigured()) {
    SetEnabled(false);
    return;
  }
  try {
    using Common::Core::Environment;
    // Only an unset name produces a new id; one set to an empty string is used as it is.
    const std::string instanceId = Environment::InstanceName ? *Environment::InstanceName : NewInstanceId();
    std::string url = OverrideHost ? Host : Environment::TracegridHost.value_or(std::string());
    // Also applies when OverrideHost is true but Host is empty.
    if (url.empty()) url = std::string(DefaultHost);
    Tracegrid::Configure(url, "release", "client", instanceId, Version, AgentSettingsForConfigure());
  } catch (const std::exception& error) {
    Debug::LogError(Lumora::StringFormat("Tracegrid failed, metrics disabled, exception: {0}", error.what()));
    Debug::LogException(error);
    // A configuration failure costs only the metrics: the exception stops here and the component
    // is disabled.
    SetEnabled(false);
  }
}

void TracegridIntegration::Update() {
  // Adds one per call, so this is a running count of frames, not a rate.
  Tracegrid::Increment("FPS", 1);
}

}  // namespace Korvane::Integrations
