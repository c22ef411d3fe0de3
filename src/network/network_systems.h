// The network pump systems: once per frame the receive group takes in what the lobby or battle protocol
// received and the send group sends what was queued, through the network manager of the network facade.
// Lobby pumps live in the "Lobby" world, battle pumps in every battle world. Main thread only.
#pragma once

#include "core/lumora_component_system.h"

namespace Korvane::ECS {
class LumoraSystemRegistry;
}

namespace Korvane::Network::Systems {

class Network_ProfileReceive final : public ECS::LumoraComponentSystem {
 protected:
  void OnUpdateProfiled() override;
};
class Network_MatchMakerReceive final : public ECS::LumoraComponentSystem {
 protected:
  void OnUpdateProfiled() override;
};
class Network_BattleReceive final : public ECS::LumoraComponentSystem {
 protected:
  void OnUpdateProfiled() override;
};
class Network_ProfileSend final : public ECS::LumoraComponentSystem {
 protected:
  void OnUpdateProfiled() override;
};
class Network_MatchMakerSend final : public ECS::LumoraComponentSystem {
 protected:
  void OnUpdateProfiled() override;
};
class Network_BattleSend final : public ECS::LumoraComponentSystem {
 protected:
  void OnUpdateProfiled() override;
};

// Installs the six classes under their declared names.
void RegisterNetworkSystems(ECS::LumoraSystemRegistry& registry);

}  // namespace Korvane::Network::Systems
