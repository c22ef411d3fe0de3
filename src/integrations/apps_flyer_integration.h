// The attribution integration. Its class-wide side lives here, below messaging: whether the attribution
// SDK runs, the device id that lobby requests carry ("AppsFlyerId"), and the attribution events (static,
// defined in this library). The component's member functions (start-up, SDK answers) are defined by the
// social library (social/), which only code above the profile store creates. The SDK itself is a recorded
// stand-in (AttributionSdk). Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/task.h"
#include "platform/type_catalogue.h"

namespace Korvane::Integrations {

// Stand-in of the attribution SDK: records what it is handed; tests script its id and failures.
struct AttributionSdk {
  struct Event {
    std::string Name;
    std::optional<std::map<std::string, std::string>> Values;  // none: no map handed
  };
  std::string DevKey;
  bool Started = false;
  bool DebugMode = true;
  std::string AttributionId = "1700000000000-0000000";
  std::vector<Event> Events;
  std::vector<std::string> UninstallTokens;
  bool FailSends = false;  // every event send throws

  static AttributionSdk& Current();
  static void ResetForTests();
};

class AppsFlyerIntegration : public ::Platform::MonoBehaviour {
 public:
  // Defined in social/, with the start-up.
  static void Describe(::Platform::ClassBuilder<AppsFlyerIntegration>& c);
  // Developer key of the attribution account (a setting).
  std::string DevKey = "Hp7tLmRx3KdVwZs9NcBfYq";

  // False until the SDK has been started; then true for the life of the process.
  static bool Enabled();
  static void SetEnabled(bool value);
  // The SDK's attribution id, set when the SDK starts.
  static void SetAttributionId(std::string value);
  // The SDK's attribution id while Enabled, otherwise the engine's device unique identifier.
  static std::string GetDeviceId();

  // Events; each does nothing while not Enabled, and an SDK failure is logged, never passed on.
  static void CompleteRegistration(std::string_view platform);
  static void TutorialStart();
  static void TutorialFinish();
  static void TutorialSkip();
  static void LevelAchieved(std::int32_t level, std::uint32_t hardMoney, std::uint32_t softMoney);
  static void OpenFromPushNotification(std::string_view notificationId);
  // The push registration token goes to the SDK's uninstall tracking, never to a log.
  static void EnableUnistallHandling(std::string_view token);

  // The SDK's answers: logged (capped), nothing else is done with them.
  void onConversionDataSuccess(std::string_view data);
  void onConversionDataFail(std::string_view data);
  void onAppOpenAttribution(std::string_view data);
  void onAppOpenAttributionFailure(std::string_view data);

  struct Internal {
    // Disabled, no attribution id.
    static void ResetForTests();
  };

 protected:
  // Defined in social/: waits for preload step 100, starts the SDK, sends the first-start
  // event once per installation and the tutorial start when asked.
  void Start() override;

 private:
  ::Platform::Task<void> StartAsync();
  void LogAnswer(std::string_view name, std::string_view data);
  ::Platform::Task<void> _startup;
};

}  // namespace Korvane::Integrations
