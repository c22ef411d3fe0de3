// The design data's Arsenal 2.0 switch as the equipment data reads it. Main thread.
#pragma once

namespace Korvane::GDI {

class GDInfo;

// The feature switch Arsenal_2_0 of the root's feature toggles; false when the root has none.
bool Arsenal20Enabled(const GDInfo& info);

}  // namespace Korvane::GDI
