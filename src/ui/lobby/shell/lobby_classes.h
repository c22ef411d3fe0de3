// Puts the lobby shell's components (popups, forms and widgets) into the component catalogue, so that
// scene data can create them by name. Idempotent; main thread only.
#pragma once

namespace Korvane::View::UI {

void RegisterLobbyShellClasses();

}  // namespace Korvane::View::UI
