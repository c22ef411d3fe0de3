// What the client battle world view calls on the battle HUD (the battle overlay `WorldUI` and a local
// player's window manager `PlayerUI`), as interfaces declared here: the HUD library lies above this one
// and implements them. The world view reaches the overlay through its prefab field and casts it; without
// one each call is skipped with one log line. Main thread only.
#pragma once

namespace Korvane::View::UI {

// The battle overlay shared by all local players (`WorldUI` and its desktop window).
class IWorldUI {
 public:
  virtual ~IWorldUI() = default;
  // The match rewards panel over the loading battle: shown when the battle world is ready, hidden (not
  // awaited) once the local player is set up.
  virtual void ShowMatchRewards() = 0;
  virtual void HideMatchRewards() = 0;
  // The pause menu: closed when open, else opened (open mode Open); the local controller's input step
  // calls it when the player asks for a pause.
  virtual void TogglePauseMenu() = 0;
};

}  // namespace Korvane::View::UI
