// Component catalogue entries of the battle HUD: its window managers, windows, view models and displays,
// so battle prefabs can name them, and the HUD installed as the player controller's window manager (its UI
// factory). Called once at start-up (and by tests).
#pragma once

namespace Korvane::View::UI {

void RegisterHudClasses();

}  // namespace Korvane::View::UI
