// Puts the lobby economy's components (weapon card, model holder, weapon windows, tier arsenal, perks) and
// their enumerations into the catalogues, so that scene data and prefabs create them by name. Idempotent;
// main thread only.
#pragma once

namespace Korvane::View::UI {

void RegisterLobbyEconomyClasses();

}  // namespace Korvane::View::UI
