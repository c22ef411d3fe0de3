// The network layer's facade over the game root: finds the scene's network manager when created and answers
// the network manager, the current battle world and the lobby APIs in use. One instance; main thread only.
#pragma once

#include <memory>

#include "core/common_game.h"
#include "platform/component.h"

namespace Korvane::Battle {
class GameWorld;
}
namespace Korvane::Profile::Api {
class IProfileApi;
class IMatchMakerApi;
}  // namespace Korvane::Profile::Api

namespace Korvane::Network {

class NetworkManager;
class IProfileLayer;

class Game : public Common::Engine::Game {
 public:
  Game();
  ~Game() override;

  // The scene's network manager found at creation; null without an instance or once it is destroyed.
  static NetworkManager* Network();
  // The current battle world, or null.
  static Battle::GameWorld* World();
  // The lobby APIs in use (online or in-process); null before the profile layer is set.
  static Profile::Api::IProfileApi* ProfileApi();
  static Profile::Api::IMatchMakerApi* MatchMakerApi();

  struct Internal {
    static void ResetForTests();
  };

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Platform::ObjectRef<NetworkManager> _network;
  // The view of the profile root given to a network manager that has none yet.
  std::unique_ptr<IProfileLayer> _profileLayer;
  static inline Game* _ref = nullptr;
};

}  // namespace Korvane::Network
