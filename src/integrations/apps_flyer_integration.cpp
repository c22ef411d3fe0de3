// Class-wide state and events of the attribution integration, and the recorded SDK stand-in. Main thread.
#include "integrations/apps_flyer_integration.h"

#include <stdexcept>
#include <utility>

#include "framework/logger.h"
#include "integrations/analytics_ids.h"

namespace Korvane::Integrations {

using Lumora::Utils::Logger::Debug;

namespace {
// Sends attribution events to the SDK and picks the device id, both depending on one process-wide
// enabled flag. The event methods go through SendEvent, which drops the event while the flag is
// off. At start-up the id should be set before the flag is switched on, because GetDeviceId
// returns the stored id, even an empty one, as soon as the flag is true.
bool g_enabled = false;
std::string& AttributionId() {
  static std::string id;
  return id;
}

void SendEvent(std::string name, std::optional<std::map<std::string, std::string>> values) {
  if (!g_enabled) return;
  try {
    auto& sdk = AttributionSdk::Current();
    // Thrown before the push, so a failed send leaves no entry in Events.
    if (sdk.FailSends) throw std::runtime_error("attribution SDK: event send failed");
    sdk.Events.push_back({std::move(name), std::move(values)});
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }
}
}  // namespace

AttributionSdk& AttributionSdk::Current() {
  static AttributionSdk sdk;
  return sdk;
}
void AttributionSdk::ResetForTests() {
  // Assigns over the one static object, so references taken from Current() stay valid and see the
  // defaults.
  Current() = AttributionSdk{};
}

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

void AppsFlyerIntegration::CompleteRegistration(std::string_view platform) {
  SendEvent("af_complete_registration ",
            std::map<std::string, std::string>{{"af_platform", std::string(platform)}});
}
void AppsFlyerIntegration::TutorialStart() {
  SendEvent("af_tutorial_start", std::nullopt);
}
void AppsFlyerIntegration::TutorialFinish() {
  SendEvent("af_tutorial_finish", std::nullopt);
}
void AppsFlyerIntegration::TutorialSkip() {
  SendEvent("af_tutorial_skip", std::nullopt);
}
// The level is part of the event name, so each level is an event of its own: level 5 gives
// "af_level_5_achieved".
void AppsFlyerIntegration::LevelAchieved(std::int32_t level, std::uint32_t hardMoney,
                                         std::uint32_t softMoney) {
  SendEvent("af_level_" + std::to_string(level) + "_achieved",
            std::map<std::string, std::string>{{"af_hard_money", std::to_string(hardMoney)},
                                               {"af_soft_money", std::to_string(softMoney)}});
}
void AppsFlyerIntegration::OpenFromPushNotification(std::string_view notificationId) {
  SendEvent("af_opened_from_push_notification",
            std::map<std::string, std::string>{{"af_notification_id", std::string(notificationId)}});
}
void AppsFlyerIntegration::EnableUnistallHandling(std::string_view token) {
  // Checks the flag itself because the token does not pass through SendEvent; FailSends has no
  // effect here.
  if (!g_enabled) return;
  AttributionSdk::Current().UninstallTokens.emplace_back(token);
}

void AppsFlyerIntegration::Internal::ResetForTests() {
  g_enabled = false;
  AttributionId().clear();
  AttributionSdk::ResetForTests();
}

}  // namespace Korvane::Integrations
