// Registration of the test-lab tools (the scenario runner and the screenshot tools) and the engine
// stand-ins their scenes hold. Main thread only.
#pragma once

namespace Korvane::Tools {

// Adds TestScenarioRunner, ScreenCapturer, LightmapReindexer, the canvas raycaster, the camera and the UI
// widgets to the component catalogue; idempotent.
void RegisterTestLabClasses();

}  // namespace Korvane::Tools
