// Attribution start-up, the tracker start-up and the notification adapter. Main thread only.
#include "social/attribution.h"

#include "framework/logger.h"
#include "telemetry/analytics/analytics.h"
#include "integrations/apps_flyer_integration.h"
#include "social/auth.h"
#include "social/login_sdks.h"
#include "platform/log_output.h"
#include "platform/preferences.h"

namespace Korvane::Integrations {

using Lumora::Utils::Logger::Debug;

// Start itself returns at once; the task is held in _startup while the coroutine goes on over
// later frames.
void AppsFlyerIntegration::Start() {
  _startup = StartAsync();
}

::Platform::Task<void> AppsFlyerIntegration::StartAsync() {
  while (!Analytics::Preload100Raised()) co_await ::Platform::NextFrame();
  // Reached once analytics has raised its preload mark; until then the SDK isn't touched.
  Debug::Log("[AppsFlyerIntegration] - Start: initializing");
  auto& sdk = AttributionSdk::Current();
  // The key and debug mode are set before Started, so the SDK isn't marked as started without
  // them.
  sdk.DevKey = DevKey;
  sdk.DebugMode = false;
  sdk.Started = true;
  SetAttributionId(sdk.AttributionId);
  // LogAnswer drops answers until this point. The attribution id is stored first, so it is already
  // there once the integration counts as enabled.
  SetEnabled(true);
  co_await ::Platform::Delay(1.0, ::Platform::EDelayType::GameTime);
  // The flag is saved before the event is queued, so a failure in between loses the event instead
  // of sending it again at the next launch.
  if (::Platform::Preferences::GetInt("AppsFlyer/FirstLaunch") == 0) {
    ::Platform::Preferences::SetInt("AppsFlyer/FirstLaunch", 1);
    ::Platform::Preferences::Save();  // once per installation, also after a crash
    try {
      sdk.Events.push_back({"af_user_create", std::nullopt});
    } catch (const std::exception& error) {
      // Logged and not passed on, so that a failed event doesn't stop the tutorial step below.
      Debug::LogException(error);
    }
  }
  // Comes last, so on a first launch the tutorial event follows the user creation event.
  if (Analytics::SendStartTutorialOnInit()) TutorialStart();
}

namespace {
constexpr std::size_t MaxLoggedAnswer = 256;  // conversion data is outside input and may be long
}  // namespace

// Shared by the four SDK callbacks, which do nothing but log. An answer of 300 bytes is cut to 256
// and gets "..."; one of exactly 256 is logged whole.
void AppsFlyerIntegration::LogAnswer(std::string_view name, std::string_view data) {
  if (!Enabled()) return;
  std::string text(data.substr(0, MaxLoggedAnswer));
  if (data.size() > MaxLoggedAnswer) text += "...";
  Debug::Log("[AppsFlyerIntegration]-[" + std::string(name) + "] not implemented " + text);
}
void AppsFlyerIntegration::onConversionDataSuccess(std::string_view data) {
  LogAnswer("onConversionDataSuccess", data);
}
void AppsFlyerIntegration::onConversionDataFail(std::string_view data) {
  LogAnswer("onConversionDataFail", data);
}
void AppsFlyerIntegration::onAppOpenAttribution(std::string_view data) {
  LogAnswer("onAppOpenAttribution", data);
}
void AppsFlyerIntegration::onAppOpenAttributionFailure(std::string_view data) {
  LogAnswer("onAppOpenAttributionFailure", data);
}

void MyTrackerIntegration::Start() {
  ::Platform::LogOutput::Log(::Platform::LogType::Log, "[MyTrackerIntegration] - Start: ");
  auto& sdk = TrackerSdk::Current();
  // The key goes in before the SDK is marked as initialized. This start-up uses the Android key.
  sdk.Key = GetAndroidKey();
  sdk.Initialized = true;
}

// [SECTION] Catalogue

// Here, beside the component's start-up: the class's type information lives with its first member.
void AppsFlyerIntegration::Describe(::Platform::ClassBuilder<AppsFlyerIntegration>& c) {
  // The field name is a string of its own, so renaming the C++ member leaves the catalogue name as
  // it was.
  c.Name("Korvane.Integrations.AppsFlyerIntegration").Field("DevKey", &AppsFlyerIntegration::DevKey);
}

void MyTrackerIntegration::Describe(::Platform::ClassBuilder<MyTrackerIntegration>& c) {
  // Both keys are listed as fields, although start-up reads just one of them.
  c.Name("Korvane.Integrations.MyTrackerIntegration")
      .Field("AndroidKey", &MyTrackerIntegration::AndroidKey)
      .Field("IosKey", &MyTrackerIntegration::IosKey);
}
void Ads::Describe(::Platform::ClassBuilder<Ads>& c) {
  c.Name("Korvane.Integrations.Ads");
}
void IronSourceIntegration::Describe(::Platform::ClassBuilder<IronSourceIntegration>& c) {
  c.Name("Korvane.Integrations.IronSourceIntegration");
}

void RegisterSocialClasses() {
  // The initializer of a function-local static runs once, so repeated calls add no second set of
  // entries. A new component of this group needs its own line here.
  static const bool done = [] {
    auto& catalogue = ::Platform::ComponentCatalogue();
    catalogue.Add<Auth>();
    catalogue.Add<FBIntegration>();
    catalogue.Add<AppleAuthIntegration>();
    catalogue.Add<SocialIntegration>();
    catalogue.Add<AppsFlyerIntegration>();
    catalogue.Add<MyTrackerIntegration>();
    catalogue.Add<Ads>();
    catalogue.Add<IronSourceIntegration>();
    return true;
  }();
  (void)done;
}

// This and the next three methods pass straight to analytics, results included; the adapter keeps
// no state.
bool NotificationIntegrations::OsNotification(const Common::Engine::OsNotificationPackage& package) {
  return Analytics::OsNotification(package);
}
bool NotificationIntegrations::PushNotification(const Common::Engine::OsNotificationPackage& package) {
  return Analytics::PushNotification(package);
}
Lumora::Guid NotificationIntegrations::SessionKeyGuid() {
  return Analytics::SessionKeyGuid();
}
void NotificationIntegrations::SetDynamicLink(const std::string& link) {
  Analytics::SetDynamicLink(link);
}
// The uninstall token and the opened push message go to attribution instead of analytics.
void NotificationIntegrations::EnableUnistallHandling(const std::string& token) {
  AppsFlyerIntegration::EnableUnistallHandling(token);
}
void NotificationIntegrations::OpenFromPushNotification(const std::string& messageId) {
  AppsFlyerIntegration::OpenFromPushNotification(messageId);
}

}  // namespace Korvane::Integrations
