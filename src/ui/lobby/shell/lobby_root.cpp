// The lobby shell's view of the game root; see lobby_root.h. Main thread only.
#include "ui/lobby/shell/lobby_root.h"

#include "boot/gameroot/client_game.h"
#include "messaging/network/network_manager.h"

namespace Korvane::View::UI {

Profile::Store::PlayerProfile* LobbyRoot::ProfileCache() {
  return Internal::Cache != nullptr ? Internal::Cache : Korvane::Game::ProfileCache();
}

Profile::Api::IProfileApi* LobbyRoot::ProfileApi() {
  return Internal::Api != nullptr ? Internal::Api : Korvane::Game::ProfileApi();
}

Profile::ProfileClientDistributor* LobbyRoot::ProfileDistributor() {
  return Internal::Distributor != nullptr ? Internal::Distributor : Korvane::Game::ProfileDistributor();
}

bool LobbyRoot::IsOnline() {
  if (Internal::Online) return *Internal::Online;
  const Network::NetworkManager* network = Korvane::Game::Network();
  return network != nullptr && network->IsOnline;
}

}  // namespace Korvane::View::UI
