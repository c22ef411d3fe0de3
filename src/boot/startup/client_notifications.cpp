// The client's notifications component; see client_notifications.h. Main thread only.
#include "boot/startup/client_notifications.h"

#include <exception>

#include "core/common_game.h"
#include "framework/logger.h"

namespace Korvane::Boot {

// The manager keeps the addresses of this component's own device and push members, so it must not
// outlive the component.
ClientNotifications::ClientNotifications() {
  Common::Engine::GameNotificationsManager::Dependencies dependencies;
  dependencies.Platform = &_device;
  dependencies.Push = &_push;
  // Settings are passed as a call, not a value: the component is made before any game root exists,
  // so they are looked up on request.
  dependencies.Settings = []() -> const Common::Engine::GameSettings* {
    return Common::Engine::Game::Settings();
  };
  _manager = std::make_unique<Common::Engine::GameNotificationsManager>(std::move(dependencies));
  // Analytics events, the push token and the dynamic link go through the adapter.
  _manager->SetIntegrations(&_integrations);
}

ClientNotifications::~ClientNotifications() = default;

void ClientNotifications::Awake() {
  // A failed wake is logged and not passed on, so the focus listener below is still registered.
  try {
    _manager->Awake();
  } catch (const std::exception& error) {
    Lumora::Utils::Logger::Debug::LogException(error);
  }
  _focusListener = Platform::Application::AddFocusListener([this](bool focused) {
    if (_manager != nullptr) _manager->OnApplicationFocus(focused);
  });
}

void ClientNotifications::Start() {
  _manager->Start();
}

void ClientNotifications::Update() {
  _manager->Update();
}

void ClientNotifications::OnDestroy() {
  // Zero means no listener was registered. The callback captures this component, so it has to go
  // before the object does.
  if (_focusListener != 0) Platform::Application::RemoveListener(_focusListener);
  _focusListener = 0;
}

}  // namespace Korvane::Boot
