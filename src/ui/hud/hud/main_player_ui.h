// How the HUD's widgets find the main local player's battle window manager: the battle view's main player
// UI, or, without a live battle view (tools, tests), the one the widget sits in. Main thread only.
#pragma once

namespace Platform {
class Component;
}

namespace Korvane::View::UI {

class PlayerUI;

PlayerUI* MainPlayerUI(const Platform::Component& widget);

}  // namespace Korvane::View::UI
