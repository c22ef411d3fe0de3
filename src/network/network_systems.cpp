// Network pump systems. Main thread only.
#include "network/network_systems.h"

#include "core/lumora_system_registry.h"
#include "network/network_game.h"
#include "network/network_manager.h"

namespace Korvane::Network::Systems {

// The manager is looked up anew each frame and never stored. The facade answers null when there is
// none or it has been destroyed, and the pump then does nothing.
void Network_ProfileReceive::OnUpdateProfiled() {
  if (NetworkManager* network = Game::Network()) network->ProfileReceive();
}
void Network_MatchMakerReceive::OnUpdateProfiled() {
  if (NetworkManager* network = Game::Network()) network->MatchMakerReceive();
}
void Network_BattleReceive::OnUpdateProfiled() {
  if (NetworkManager* network = Game::Network()) network->BattleReceive(false);
}
// In the Lobby world the send pumps run after both receive pumps, so what is queued earlier in a
// frame can still leave in that frame.
void Network_ProfileSend::OnUpdateProfiled() {
  if (NetworkManager* network = Game::Network()) network->ProfileSend();
}
void Network_MatchMakerSend::OnUpdateProfiled() {
  if (NetworkManager* network = Game::Network()) network->MatchMakerSend();
}
void Network_BattleSend::OnUpdateProfiled() {
  if (NetworkManager* network = Game::Network()) network->BattleSend();
}

// Comes before the worlds are created: the test fixture registers first and then finds the pumps
// in its Lobby world under these names.
void RegisterNetworkSystems(ECS::LumoraSystemRegistry& registry) {
  registry.RegisterClass<Network_ProfileReceive>("Network_ProfileReceive");
  registry.RegisterClass<Network_MatchMakerReceive>("Network_MatchMakerReceive");
  registry.RegisterClass<Network_BattleReceive>("Network_BattleReceive");
  registry.RegisterClass<Network_ProfileSend>("Network_ProfileSend");
  registry.RegisterClass<Network_MatchMakerSend>("Network_MatchMakerSend");
  registry.RegisterClass<Network_BattleSend>("Network_BattleSend");
}

}  // namespace Korvane::Network::Systems
