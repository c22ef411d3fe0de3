// Adds the weapon, projectile, hit-mark, target and pickup views to the component catalogue (idempotent).
#pragma once

namespace Korvane::View {

void RegisterWeaponViewClasses();

}  // namespace Korvane::View
