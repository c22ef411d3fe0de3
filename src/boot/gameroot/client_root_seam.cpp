// The client root seam; see client_root_seam.h. Main thread only.
#include "boot/gameroot/client_root_seam.h"

#include "messaging/network/network_game.h"

namespace Korvane {

Battle::GameWorld* ClientRootSeam::World() {
  return Network::Game::World();
}

void ClientRootSeam::Awake() {
  _root = this;
}

void ClientRootSeam::OnDestroy() {
  if (_root == this) _root = nullptr;
}

}  // namespace Korvane
