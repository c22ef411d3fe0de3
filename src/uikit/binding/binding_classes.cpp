// The binding library's component list; see binding_classes.h.
#include "uikit/binding/binding_classes.h"

#include "platform/ui_selectable.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/binding/collection_binder.h"
#include "uikit/binding/command_binders.h"
#include "uikit/binding/rebinders.h"

namespace Lumora::Binding {

// Fills the shared component catalogue with the UI widgets and this library's components, and
// clears the static binding hooks that would otherwise outlive a test.
void RegisterBindingClasses() {
  Platform::RegisterUIWidgets();
  Platform::ClassCatalogue& catalogue = Platform::ComponentCatalogue();
  catalogue.Add<BindableDataStore>();
  catalogue.Add<BooleanRebinder>();
  catalogue.Add<Int32Rebinder>();
  catalogue.Add<PeriodicRebinder>();
  catalogue.Add<ButtonClickBinder>();
  catalogue.Add<ButtonClickDataStoreBooleanToggler>();
  catalogue.Add<ButtonEnabledBinder>();
  catalogue.Add<CollectionBinder>();
}

void ResetBindingStaticsForTests() {
  ABinder::ResetStaticsForTests();
  // The hook is static, so a handler that one test leaves in it would still be set in the next.
  ButtonClickBinder::ButtonClickActionHook.Clear();
}

}  // namespace Lumora::Binding
