// Registration of the test-lab tools; see test_lab_classes.h. Main thread only.
#include "tools/test_lab_classes.h"

#include "platform/ui_raycaster.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "tools/screenshot_tools.h"
#include "tools/test_scenario_runner.h"

namespace Korvane::Tools {

void RegisterTestLabClasses() {
  Platform::RegisterUIWidgets();
  auto& catalogue = Platform::ComponentCatalogue();
  catalogue.Add<Platform::Camera>();
  catalogue.Add<Platform::GraphicRaycaster>();
  catalogue.Add<TestScenarioRunner>();
  catalogue.Add<ScreenCapturer>();
  catalogue.Add<LightmapReindexer>();
}

}  // namespace Korvane::Tools
