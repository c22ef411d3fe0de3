// Class-wide state of the attribution integration. Main thread only.
#include "integrations/apps_flyer_integration.h"

#include <utility>

#include "integrations/analytics_ids.h"

namespace Korvane::Integrations {

namespace {
bool g_enabled = false;
std::string& AttributionId() {
  static std::string id;
  return id;
}
}  // namespace

bool AppsFlyerIntegration::Enabled() {
  return g_enabled;
}
void AppsFlyerIntegration::SetEnabled(bool value) {
  g_enabled = value;
}
void AppsFlyerIntegration::SetAttributionId(std::string value) {
  AttributionId() = std::move(value);
}

std::string AppsFlyerIntegration::GetDeviceId() {
  return g_enabled ? AttributionId() : EngineDevice::DeviceUniqueIdentifier();
}

void AppsFlyerIntegration::Internal::ResetForTests() {
  g_enabled = false;
  AttributionId().clear();
}

}  // namespace Korvane::Integrations
