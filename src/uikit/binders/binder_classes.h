// The one list of the widget binder classes for the component catalogue. Main thread only.
#pragma once

namespace Lumora::Binding {

// Adds the widget binders (and the binding core's classes) to the component catalogue; idempotent.
void RegisterBinderClasses();

}  // namespace Lumora::Binding
