// Joins the character views and the weapon views they hold: the hooks each side declares for the other
// (the weapon's type, animation times, animator controllers, joints, shot, aim and animation-event
// forwarding, the scope picture, the deadly-shot mark, the controller's camera kick; the character's head,
// bounds, footsteps source, bullet whistles, hit reactions and shots) are answered by the real views.
// Installed once by the battle view classes' registration. Main thread only.
#pragma once

namespace Korvane::View::Entities {

// Idempotent; tests that reset the hooks call it again.
void InstallCharacterWeaponLinks();

}  // namespace Korvane::View::Entities
