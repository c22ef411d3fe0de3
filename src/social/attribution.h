// The tracker component, the components without behaviour, and the adapter through which the core's
// notification manager reaches analytics and attribution. (The attribution component's class-wide side
// is integrations/apps_flyer_integration.h; its start-up is defined here.) Main thread only.
#pragma once

#include <string>

#include "core/game_notifications_manager.h"
#include "platform/component.h"
#include "platform/type_catalogue.h"

namespace Korvane::Integrations {

class MyTrackerIntegration : public ::Platform::MonoBehaviour {
 public:
  static void Describe(::Platform::ClassBuilder<MyTrackerIntegration>& c);
  // SDK keys (settings).
  std::string AndroidKey = "50312967430158627093";
  std::string IosKey = "69025713806417539260";
  const std::string& GetAndroidKey() const { return AndroidKey; }
  const std::string& GetIosKey() const { return IosKey; }

 protected:
  void Start() override;
};

// Scene components the makers placed; they do nothing.
class Ads : public ::Platform::MonoBehaviour {
 public:
  static void Describe(::Platform::ClassBuilder<Ads>& c);
};
class IronSourceIntegration : public ::Platform::MonoBehaviour {
 public:
  static void Describe(::Platform::ClassBuilder<IronSourceIntegration>& c);
};

// The catalogue entries of the login, attribution, tracker and placeholder components.
void RegisterSocialClasses();

// Installed by the boot into the notification manager.
class NotificationIntegrations final : public Common::Engine::INotificationIntegrations {
 public:
  bool OsNotification(const Common::Engine::OsNotificationPackage& package) override;
  bool PushNotification(const Common::Engine::OsNotificationPackage& package) override;
  Lumora::Guid SessionKeyGuid() override;
  void SetDynamicLink(const std::string& link) override;
  void EnableUnistallHandling(const std::string& token) override;
  void OpenFromPushNotification(const std::string& messageId) override;
};

}  // namespace Korvane::Integrations
