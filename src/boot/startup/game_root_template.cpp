// Game-root template; see game_root_template.h. Main thread only.
#include "boot/startup/game_root_template.h"

#include "platform/game_object.h"

namespace Korvane::Boot {

void GameRootTemplate::BuildInto(Platform::GameObject& root) const {
  for (const Part& part : Parts) part(root);
}

std::unique_ptr<Platform::Component> GameRootTemplate::Clone() const {
  auto copy = std::make_unique<GameRootTemplate>();
  copy->Parts = Parts;
  return copy;
}

}  // namespace Korvane::Boot
