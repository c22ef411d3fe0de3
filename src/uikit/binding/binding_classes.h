// The one list of this library's component classes for the component catalogue, and the reset of its
// process-wide hooks for tests. Main thread only.
#pragma once

namespace Lumora::Binding {

// Adds the binding components (and the UI widget stand-ins they use) to the component catalogue;
// idempotent.
void RegisterBindingClasses();
// Clears the localizer and the global click hook.
void ResetBindingStaticsForTests();

}  // namespace Lumora::Binding
