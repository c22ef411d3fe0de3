// The network manager's view of the profile game root: makes the online lobby transcoders (their replies
// go to the root's distributor and match-maker cache) and switches the root's current APIs. Lives here,
// above the profile server, so the profile layer includes nothing of the network. Owned by the network
// facade, which installs it when a profile root lives; main thread only.
#pragma once

#include "network/profile_layer.h"

namespace Korvane::Network {

class ProfileGameLayer final : public IProfileLayer {
 public:
  LobbyTranscoders CreateProfileTranscoders() override;
  LobbyTranscoders CreateMatchMakerTranscoders() override;
  bool IsProfileApiInUse(const Lumora::AsyncApi::IReceiver& request) const override;
  bool IsMatchMakerApiInUse(const Lumora::AsyncApi::IReceiver& request) const override;
  // A request transcoder not made by this layer throws Lumora::ArgumentException.
  void SetProfileApi(Lumora::AsyncApi::IReceiver& request,
                     Common::Engine::ResendMessagesStack& stack) override;
  void SetMatchMakerApi(Lumora::AsyncApi::IReceiver& request,
                        Common::Engine::ResendMessagesStack& stack) override;
  void ResetProfileApi() override;
  void ResetMatchMakerApi() override;
  Profile::Api::IProfileApi* ProfileApi() override;
  Profile::Api::IMatchMakerApi* MatchMakerApi() override;
  Platform::World* LobbyWorld() override;
  void ClearLocalHostProfile() override;
};

}  // namespace Korvane::Network
