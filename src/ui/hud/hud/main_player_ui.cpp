// The main player UI lookup; see main_player_ui.h.
#include "ui/hud/hud/main_player_ui.h"

#include "boot/gameroot/game_view.h"
#include "boot/gameroot/game_view_hooks.h"
#include "ui/hud/windows/player_ui.h"

namespace Korvane::View::UI {

// Prefers the main player UI of the current battle world, and falls back to a PlayerUI among the
// widget's parents when there is no world or the cast fails.
PlayerUI* MainPlayerUI(const Platform::Component& widget) {
  if (const IGameWorldView* world = GameView::World())
    if (auto* main = dynamic_cast<PlayerUI*>(world->MainPlayerUI())) return main;
  return widget.gameObject()->GetComponentInParent<PlayerUI>();
}

}  // namespace Korvane::View::UI
