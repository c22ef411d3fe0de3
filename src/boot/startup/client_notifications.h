// The client's notifications component of the boot scene: owns the device's local-notification and push
// service stand-ins, the adapter through which notifications reach analytics and attribution, and the
// core's notifications manager over them, and drives the manager's lifecycle. The boot loader hands the
// manager to every game-root copy. One per client process, on the boot object; main thread only.
#pragma once

#include <memory>

#include "core/game_notifications_manager.h"
#include "platform/application.h"
#include "platform/component.h"
#include "platform/notification_service.h"
#include "social/attribution.h"

namespace Korvane::Boot {

class ClientNotifications final : public Platform::MonoBehaviour {
 public:
  ClientNotifications();
  ~ClientNotifications() override;

  // Made with the component, so the boot loader can hand it over before anything wakes.
  Common::Engine::GameNotificationsManager& Manager() { return *_manager; }
  Platform::NotificationService& Device() { return _device; }
  Platform::PushMessagingService& Push() { return _push; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Platform::NotificationService _device;
  Platform::PushMessagingService _push;
  Integrations::NotificationIntegrations _integrations;
  std::unique_ptr<Common::Engine::GameNotificationsManager> _manager;
  Platform::Application::ListenerId _focusListener = 0;
};

}  // namespace Korvane::Boot
