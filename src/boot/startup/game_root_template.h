// The game-root template of a role: a component on an inactive template object that lists how the root's
// components are made. The boot component copies the template and builds the parts into the copy while
// it is still inactive, so they all wake together when it is activated, as a prefab copy would. Owned by
// its template object; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"

namespace Platform {
class GameObject;
}

namespace Korvane::Boot {

class GameRootTemplate final : public Platform::MonoBehaviour {
 public:
  // Adds one part (one or more components) to the root object, which is inactive when it runs.
  using Part = std::function<void(Platform::GameObject& root)>;

  std::vector<Part> Parts;

  // Adds the parts to the copy's object, in order.
  void BuildInto(Platform::GameObject& root) const;

  std::unique_ptr<Platform::Component> Clone() const override;
};

// The part every role's root starts with: the core root with this build's version and its state
// manager, whose battle world prefab is `worldPrefab`.
GameRootTemplate::Part CoreRootPart(std::string worldPrefab);

}  // namespace Korvane::Boot
