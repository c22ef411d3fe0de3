// The timeline on which weapon views schedule their delayed sounds and effects: the game root's shared
// one, or, without a live root (tools, tests), one of the battle presentation's own, advanced by
// AdvanceFallback. Main thread only.
#pragma once

#include "framework/action_timeline.h"

namespace Korvane::View::Shooting {

Lumora::Utils::ActionTimeline& WeaponTimeline();
// Runs what is due on the fallback timeline (the game root runs its own).
void AdvanceFallbackWeaponTimeline();

}  // namespace Korvane::View::Shooting
