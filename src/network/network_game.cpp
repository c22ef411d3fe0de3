// Network facade. Main thread only.
#include "network/network_game.h"

#include "battle/host/game_world.h"
#include "framework/logger.h"
#include "network/network_manager.h"
#include "network/profile_game_layer.h"
#include "network/profile_layer.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "profile/server/profile_game.h"

namespace Korvane::Network {

namespace {

// The first network manager of the loaded scenes (inactive objects included).
NetworkManager* FindNetworkManager(Platform::SceneManager& scenes) {
  // Scenes and their roots are searched in the order given, and the first match wins; further
  // managers are ignored.
  for (Platform::Scene* scene : scenes.LiveScenes()) {
    for (Platform::GameObject* root : scene->GetRootGameObjects()) {
      const auto found = root->GetComponentsInChildren<NetworkManager>(true);
      if (!found.empty()) return found.front();
    }
  }
  return nullptr;
}

}  // namespace

// Constructor and destructor are defined here because the header only declares IProfileLayer, and
// the unique_ptr member needs the full type to delete it.
Game::Game() = default;
Game::~Game() = default;

// The instance registers itself before the search, so without a manager it still exists and
// Network() answers null.
void Game::Awake() {
  _ref = this;
  Platform::Scene* scene = gameObject()->scene();
  _network = scene != nullptr ? FindNetworkManager(scene->Manager()) : nullptr;
  if (!_network) {
    Lumora::Utils::Logger::Debug::LogError("[Network.Game] - Awake: no network manager in the scene");
    return;
  }
  // The profile root (created before this layer) is the manager's profile layer unless one was given.
  if (_network->ProfileLayer() == nullptr && Profile::Game::ProfileApi() != nullptr) {
    _profileLayer = std::make_unique<ProfileGameLayer>();
    _network->SetProfileLayer(_profileLayer.get());
  }
}

// The manager holds a plain pointer to the layer owned here, so it is withdrawn before the layer
// is deleted. A layer that somebody else has set stays in place.
void Game::OnDestroy() {
  if (_profileLayer != nullptr && _network && _network->ProfileLayer() == _profileLayer.get())
    _network->SetProfileLayer(nullptr);
  // A newer instance may have taken the reference over by now, and it must keep it.
  if (_ref == this) _ref = nullptr;
}

void Game::Internal::ResetForTests() {
  _ref = nullptr;
}

NetworkManager* Game::Network() {
  return _ref != nullptr ? _ref->_network.Get() : nullptr;
}

Battle::GameWorld* Game::World() {
  return Battle::GameWorld::Current();
}

// Any missing link, be it the instance, the manager or its layer, gives null instead of a failure.
Profile::Api::IProfileApi* Game::ProfileApi() {
  NetworkManager* network = Network();
  IProfileLayer* layer = network != nullptr ? network->ProfileLayer() : nullptr;
  return layer != nullptr ? layer->ProfileApi() : nullptr;
}

Profile::Api::IMatchMakerApi* Game::MatchMakerApi() {
  NetworkManager* network = Network();
  IProfileLayer* layer = network != nullptr ? network->ProfileLayer() : nullptr;
  return layer != nullptr ? layer->MatchMakerApi() : nullptr;
}

}  // namespace Korvane::Network
