// What the network manager needs of the profile layer (the profile game root): the lobby transcoders of the
// online channels, the APIs in use with their set and reset calls, the "Lobby" world whose receive pump runs
// the resend passes, and the in-process server's local profile. The profile game root implements it; the
// network manager borrows it (it outlives the manager's channels). Main thread only.
#pragma once

#include <memory>

#include "messaging/transceiver.h"

namespace Platform {
class World;
}
namespace Korvane::Common::Engine {
class ResendMessagesStack;
}
namespace Korvane::Profile::Api {
class IProfileApi;
class IMatchMakerApi;
}  // namespace Korvane::Profile::Api

namespace Korvane::Network {

class IProfileLayer {
 public:
  // The two ends of one online lobby channel over the JSON serializer: the request transcoder (the API the
  // screens call; no sender and no receiver yet) and the reply transcoder, whose receiver is the profile
  // layer's reply distributor (profile) or match-maker cache (match maker).
  struct LobbyTranscoders {
    std::unique_ptr<Lumora::AsyncApi::IReceiver> Request;
    std::unique_ptr<Lumora::AsyncApi::IReceiver> Reply;
  };

  virtual ~IProfileLayer() = default;

  virtual LobbyTranscoders CreateProfileTranscoders() = 0;
  virtual LobbyTranscoders CreateMatchMakerTranscoders() = 0;

  // Whether the API in use is this request transcoder (one made by the calls above).
  virtual bool IsProfileApiInUse(const Lumora::AsyncApi::IReceiver& request) const = 0;
  virtual bool IsMatchMakerApiInUse(const Lumora::AsyncApi::IReceiver& request) const = 0;

  // Use the online request transcoder with its resend stack (the stack left is cleaned up when it differs).
  virtual void SetProfileApi(Lumora::AsyncApi::IReceiver& request,
                             Common::Engine::ResendMessagesStack& stack) = 0;
  virtual void SetMatchMakerApi(Lumora::AsyncApi::IReceiver& request,
                                Common::Engine::ResendMessagesStack& stack) = 0;
  // Back to the in-process server's API and its own stack.
  virtual void ResetProfileApi() = 0;
  virtual void ResetMatchMakerApi() = 0;

  // The APIs in use (online or in-process), for the network facade.
  virtual Profile::Api::IProfileApi* ProfileApi() = 0;
  virtual Profile::Api::IMatchMakerApi* MatchMakerApi() = 0;

  // The "Lobby" world; null before the profile layer made it.
  virtual Platform::World* LobbyWorld() = 0;
  // Empties the in-process server's profile (the lobby went online: the server's copy wins).
  virtual void ClearLocalHostProfile() = 0;
};

}  // namespace Korvane::Network
