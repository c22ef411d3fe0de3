// Persistent listeners of profile-API replies held by one screen: registered at the lobby's reply
// distributor when the screen shows (or its page is enabled) and removed with the same identity when it
// hides; a distributor replaced meanwhile is left alone. Main thread only.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "profile/server/profile_api.h"
#include "profile/server/profile_client_distributor.h"
#include "ui/lobby/shell/lobby_root.h"

namespace Korvane::View::UI {

class ReplyListeners {
 public:
  using EMessageStatus = Lumora::AsyncApi::Core::EMessageStatus;
  using Message = Profile::Api::EProfileApiMessage;

  // The handler runs for any status of each message while the owner lives and is active.
  void Subscribe(Platform::Component& owner, std::initializer_list<Message> messages,
                 std::function<void(Message, EMessageStatus)> handler) {
    Unsubscribe();
    Profile::ProfileClientDistributor* distributor = LobbyRoot::ProfileDistributor();
    if (distributor == nullptr) return;
    const Platform::ObjectRef<Platform::EngineObject> target(&owner);
    for (const Message message : messages) {
      Listener& listener = _listeners.emplace_back();
      listener.MessageId = message;
      listener.Callback = {&owner, target,
                           [handler, message](EMessageStatus status) { handler(message, status); }};
      distributor->Subscribe(message, listener.Callback);
    }
    _distributor = distributor;
  }
  // Removed with the very callbacks registered: the distributor refuses a callback without a handler.
  void Unsubscribe() {
    if (_distributor != nullptr && _distributor == LobbyRoot::ProfileDistributor()) {
      for (const Listener& listener : _listeners)
        _distributor->Unsubscribe(listener.MessageId, listener.Callback);
    }
    _listeners.clear();
    _distributor = nullptr;
  }
  bool Subscribed() const { return _distributor != nullptr; }

 private:
  struct Listener {
    Message MessageId{};
    Profile::ProfileClientDistributor::StatusCallback Callback;
  };

  Profile::ProfileClientDistributor* _distributor = nullptr;
  std::vector<Listener> _listeners;
};

}  // namespace Korvane::View::UI
