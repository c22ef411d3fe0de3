// Game-root template; see game_root_template.h. Main thread only.
#include "boot/startup/game_root_template.h"

#include "core/game_core_engine.h"
#include "core/state_manager.h"
#include "platform/application.h"
#include "platform/game_object.h"
#include "platform/resources.h"

namespace Korvane::Boot {

// The parts run in list order, so a later one can build on components an earlier one added; an
// empty entry throws std::bad_function_call.
void GameRootTemplate::BuildInto(Platform::GameObject& root) const {
  for (const Part& part : Parts) part(root);
}

// Copying Parts also copies what the functions captured, so the core part keeps its prefab name in
// the clone.
std::unique_ptr<Platform::Component> GameRootTemplate::Clone() const {
  auto copy = std::make_unique<GameRootTemplate>();
  copy->Parts = Parts;
  return copy;
}

GameRootTemplate::Part CoreRootPart(std::string worldPrefab) {
  return [worldPrefab = std::move(worldPrefab)](Platform::GameObject& game) {
    auto* engine = game.AddComponent<Common::Engine::GameCoreEngine>();
    // The version is spliced in as it is, without JSON escaping, so it must hold no quote or
    // backslash.
    engine->_buildInfoAsset = std::make_shared<Platform::TextAsset>(
        "buildInfo", R"({"Version": ")" + Platform::Application::Version() + R"("})");
    auto* state = game.AddComponent<Common::Engine::StateManager>();
    state->_world = worldPrefab;
    engine->_stateManager = state;
  };
}

}  // namespace Korvane::Boot
