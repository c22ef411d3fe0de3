// The widgets' component list; see widget_classes.h.
#include "uikit/widgets/widget_classes.h"

#include "uikit/binders/binder_classes.h"
#include "uikit/widgets/custom_grid_layout_group.h"
#include "uikit/widgets/custom_scroll_rect.h"
#include "uikit/widgets/items_panel.h"
#include "uikit/widgets/smart_slider.h"
#include "uikit/widgets/timed_activation.h"
#include "uikit/widgets/toggles.h"
#include "uikit/widgets/transform_link.h"
#include "uikit/widgets/ui_manager.h"

namespace Lumora::UI {

// Nothing here guards against a second run: a repeated call adds each class again, so the
// idempotence promised in the header rests on the catalogue and on RegisterBinderClasses accepting
// repeats.
void RegisterWidgetClasses() {
  // The binders come along with this one call, so a caller such as a test suite needs no
  // registration of its own for them.
  Lumora::Binding::RegisterBinderClasses();
  Platform::ClassCatalogue& c = Platform::ComponentCatalogue();
  c.Add<GoToggle>();
  c.Add<GoToggleGroup>();
  c.Add<GoToggleBooleanBinder>();
  c.Add<ToggleGroupBinder>();
  c.Add<AlphaHitTestMinimumThreshold>();
  c.Add<SmartSlider>();
  c.Add<CustomGridLayoutGroup>();
  c.Add<UIManager>();
  c.Add<SimpleOpenUIWindow>();
  c.Add<ScrollRect>();
  c.Add<EmptyGraphic>();
  c.Add<AnItemsGridTab>();
  c.Add<CamDragPanel>();
  c.Add<OrbitRotateDragPanel>();
  // A separate class from the ScrollRect added above; each needs its own entry.
  c.Add<CustomUI::CustomScrollRect>();
  c.Add<IgnoreScrollRectCentring>();
  c.Add<Korvane::Battle::TransformLinkYConstrained>();
  c.Add<Korvane::View::ShowGoTimeout>();
  c.Add<Korvane::View::DisableTimeout>();
}

}  // namespace Lumora::UI
