// Engine component that configures the backend metrics agent from its scene fields and the environment
// ("INSTANCE_NAME", "TRACEGRID_URL"), then counts every rendered frame into the counter "FPS". Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "integrations/tracegrid.h"
#include "platform/component.h"
#include "platform/type_catalogue.h"

namespace Korvane::Integrations {

class TracegridIntegration : public ::Platform::MonoBehaviour {
 public:
  static void Describe(::Platform::ClassBuilder<TracegridIntegration>& c);
  // The built-in receiver (a setting).
  static constexpr std::string_view DefaultHost = "https://metrics.korvane.game/monitor/receive";

  std::string Host = std::string(DefaultHost);
  bool OverrideHost = false;
  std::int32_t Version = 1;
  bool StartOnClient = false;

  // Settings handed to the agent this component configures (tests trust their receiver here).
  static AgentSettings& AgentSettingsForConfigure();

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace Korvane::Integrations
