// The attribution integration's class-wide side that lower layers read: whether the attribution SDK runs
// and the device id that lobby requests carry ("AppsFlyerId"). The engine component above starts the SDK
// and fills these values. Main thread only.
#pragma once

#include <string>

namespace Korvane::Integrations {

class AppsFlyerIntegration {
 public:
  AppsFlyerIntegration() = delete;

  // False until the SDK has been started; then true for the life of the process.
  static bool Enabled();
  static void SetEnabled(bool value);
  // The SDK's attribution id, set by the component when the SDK starts.
  static void SetAttributionId(std::string value);

  // The SDK's attribution id while Enabled, otherwise the engine's device unique identifier.
  static std::string GetDeviceId();

  struct Internal {
    // Disabled, no attribution id.
    static void ResetForTests();
  };
};

}  // namespace Korvane::Integrations
