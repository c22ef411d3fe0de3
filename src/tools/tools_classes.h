// The one list of the developer tools' scene components for the component catalogue. Main thread only.
#pragma once

namespace Korvane::Tools {

// Adds the test camera, the effect controllers, the movers and teleports and the network simulation
// scene (and the engine stand-ins their scenes hold) to the component catalogue; idempotent.
void RegisterToolsClasses();

}  // namespace Korvane::Tools
