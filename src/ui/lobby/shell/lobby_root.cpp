// The lobby shell's view of the game root; see lobby_root.h. Main thread only.
#include "ui/lobby/shell/lobby_root.h"

#include "game/client_game.h"
#include "network/network_manager.h"
#include "profile/server/profile_game.h"

namespace Korvane::View::UI {

// Each accessor looks at its own override in Internal first and, when that is unset, asks the live
// root anew on every call. Nothing is cached here, and the overrides are independent, so a test
// can replace one and leave the rest live.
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
  // Tests whether the optional holds a value, not the value itself, so an override of false forces
  // offline instead of falling through to the network manager.
  if (Internal::Online) return *Internal::Online;
  const Network::NetworkManager* network = Korvane::Game::Network();
  return network != nullptr && network->IsOnline;
}

Profile::Api::IMatchMakerApi* LobbyRoot::MatchMakerApi() {
  return Internal::MatchMaker != nullptr ? Internal::MatchMaker : Korvane::Game::MatchMakerApi();
}

Profile::MatchMakerCache* LobbyRoot::MatchMakerCache() {
  return Internal::MatchMakerCache != nullptr ? Internal::MatchMakerCache
                                              : Korvane::Game::GetMatchMakerCache();
}

void LobbyRoot::AddLastMatchMakerMessageResult(StatusHandler handler) {
  // The handler is moved into one of the two receivers, hence the return.
  if (Internal::LastMatchMakerResult) {
    Internal::LastMatchMakerResult(std::move(handler));
    return;
  }
  Profile::Game::AddLastMatchMakerMessageResult(std::move(handler));
}

}  // namespace Korvane::View::UI
