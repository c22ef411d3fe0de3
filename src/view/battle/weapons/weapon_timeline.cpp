/*
 * Picks the timeline anew on each call: the game's while it is alive, otherwise a local static,
 * built on first use, that AdvanceFallbackWeaponTimeline moves forward.
 */
#include "view/battle/weapons/weapon_timeline.h"

#include "core/common_game.h"
#include "platform/clock.h"

namespace Korvane::View::Shooting {

namespace {

Lumora::Utils::ActionTimeline& Fallback() {
  static Lumora::Utils::ActionTimeline timeline(16, &Platform::Clock::Default());
  return timeline;
}

}  // namespace

Lumora::Utils::ActionTimeline& WeaponTimeline() {
  return Common::Engine::Game::IsAlive() ? Common::Engine::Game::Timeline() : Fallback();
}

void AdvanceFallbackWeaponTimeline() {
  Fallback().Update();
}

}  // namespace Korvane::View::Shooting
