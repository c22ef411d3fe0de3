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
    _owner = &owner;
    _target = Platform::ObjectRef<Platform::EngineObject>(&owner);
    for (const Message message : messages) {
      distributor->Subscribe(message, {_owner, _target, [handler, message](EMessageStatus status) {
                                         handler(message, status);
                                       }});
      _messages.push_back(message);
    }
    _distributor = distributor;
  }
  void Unsubscribe() {
    if (_distributor != nullptr && _distributor == LobbyRoot::ProfileDistributor()) {
      for (const Message message : _messages) _distributor->Unsubscribe(message, {_owner, _target, {}});
    }
    _messages.clear();
    _distributor = nullptr;
  }
  bool Subscribed() const { return _distributor != nullptr; }

 private:
  Profile::ProfileClientDistributor* _distributor = nullptr;
  const void* _owner = nullptr;
  Platform::ObjectRef<Platform::EngineObject> _target;
  std::vector<Message> _messages;
};

}  // namespace Korvane::View::UI
