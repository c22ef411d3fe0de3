/*
 * Swaps an intact pane for its broken counterpart in one call, and lets scene data attach the
 * component and link that counterpart by name.
 */
#include "view/battle/weapons/breakable_glass.h"

#include <string>
#include <vector>

#include "framework/logger.h"
#include "platform/component_collision.h"

namespace Korvane::View::Shooting {

using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

void BreakableGlass::BreakGlass() {
  if (Platform::GameObject* broken = BrokenGlass.Get()) {
    broken->SetActive(true);
  } else {
    Debug::LogError(Modules::Battle, "No broken glass reference at " + gameObject()->name);
  }
  gameObject()->SetActive(false);
  std::vector<Platform::Collider*> colliders;
  gameObject()->GetComponents(colliders);
  // Done although the object is already inactive: if something activates it again, the pane still
  // does not block.
  for (Platform::Collider* collider : colliders) collider->enabled = false;
}

void BreakableGlass::Describe(Platform::ClassBuilder<BreakableGlass>& c) {
  // Scene files use these exact strings, so renaming one breaks the scenes that refer to it.
  c.Name("Korvane.View.Shooting.BreakableGlass").Field("BrokenGlass", &BreakableGlass::BrokenGlass);
}

}  // namespace Korvane::View::Shooting
