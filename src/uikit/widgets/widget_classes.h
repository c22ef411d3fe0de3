// The one list of the window framework's widget classes for the component catalogue. Main thread only.
#pragma once

namespace Lumora::UI {

// Adds the widgets (and every binder below them) to the component catalogue; idempotent.
void RegisterWidgetClasses();

}  // namespace Lumora::UI
