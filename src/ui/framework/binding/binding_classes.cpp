// The binding library's component list; see binding_classes.h.
#include "ui/framework/binding/binding_classes.h"

#include "platform/ui_selectable.h"
#include "ui/framework/binding/bindable_data_store.h"
#include "ui/framework/binding/collection_binder.h"
#include "ui/framework/binding/command_binders.h"
#include "ui/framework/binding/rebinders.h"

namespace Lumora::Binding {

// Adds the binding library's components to the shared catalogue, after the UI widgets, and gives
// tests one call that clears the library's static state. The two functions are independent: a
// reset leaves the catalogue entries in place.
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
  // Static state outlives a scene, so without this a click hook set by one test would still be
  // there in the next.
  ABinder::ResetStaticsForTests();
  ButtonClickBinder::ButtonClickActionHook.Clear();
}

}  // namespace Lumora::Binding
