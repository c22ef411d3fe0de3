// Registration of the developer tools' scene components; see tools_classes.h. Main thread only.
#include "tools/tools_classes.h"

#include "platform/renderer.h"
#include "platform/rigidbody.h"
#include "platform/ui_selectable.h"
#include "tools/car_glass.h"
#include "tools/effects.h"
#include "tools/movers.h"
#include "tools/network_simulation.h"
#include "tools/test_camera.h"
#include "view/battle/world/battle_view_classes.h"

namespace Korvane::Tools {

// Fills the shared component catalogue with the types that the developer tools' scenes name. The
// registration functions of the battle view, the widgets, the renderers and the rigidbody run
// first, then the camera and the tools' own components are added to the same catalogue one by one.
// A new scene component of the tools needs its line here. The test fixture calls this once per
// suite, before a scene is loaded.
void RegisterToolsClasses() {
  View::RegisterBattleViewClasses();  // the breakable panes of the car scene, and the colliders
  Platform::RegisterUIWidgets();
  Platform::RegisterRenderers();
  Platform::RegisterRigidbody();
  auto& catalogue = Platform::ComponentCatalogue();
  catalogue.Add<Platform::Camera>();
  catalogue.Add<CameraForTestController>();
  catalogue.Add<CamForTestJoysticButton>();
  catalogue.Add<EditorUpdateForWork>();
  catalogue.Add<CharRestoreController>();
  catalogue.Add<FX_BodyArmorController>();
  catalogue.Add<FlBloodTest>();
  catalogue.Add<LastShotController>();
  catalogue.Add<EnergyCylinderController>();
  catalogue.Add<MoverByPoints>();
  catalogue.Add<SunOrientation>();
  catalogue.Add<TeleportSwitchPosController>();
  catalogue.Add<TeleportChangeClothes>();
  catalogue.Add<TestCarGlassDamage>();
  catalogue.Add<ShaderMigrationPreset>();
  catalogue.Add<Logic>();
  catalogue.Add<Gui>();
}

}  // namespace Korvane::Tools
