// A pane of glass that bullets break: its pane object goes away and the broken pane it names appears.
// A scene component; main thread only.
#pragma once

#include "platform/component.h"
#include "platform/game_object.h"

namespace Korvane::View::Shooting {

class BreakableGlass final : public Platform::MonoBehaviour {
 public:
  Platform::ObjectRef<Platform::GameObject> BrokenGlass;  // shown once broken

  // Shows the broken pane (an error is logged without one), then switches the glass's own object off and
  // disables its colliders, so later bullets pass. Broken glass stays broken for the rest of the scene.
  void BreakGlass();

  static void Describe(Platform::ClassBuilder<BreakableGlass>& c);
};

}  // namespace Korvane::View::Shooting
