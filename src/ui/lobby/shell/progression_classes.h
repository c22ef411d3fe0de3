// Puts the progression screens' components into the component catalogue, so that scene data and
// prefabs can create them by name. Idempotent; main thread only.
#pragma once

namespace Korvane::View::UI {

void RegisterProgressionClasses();

}  // namespace Korvane::View::UI
