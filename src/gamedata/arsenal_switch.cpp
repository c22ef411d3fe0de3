// The Arsenal 2.0 switch read from the root's feature toggles. Main thread.
#include "gamedata/arsenal_switch.h"

#include "gamedata/gd_info.h"
#include "gamedata/small_settings.h"

namespace Korvane::GDI {

bool Arsenal20Enabled(const GDInfo& info) {
  const FeatureTogglesGdInfoSection* toggles = info.FeatureToggles();
  return toggles && toggles->Arsenal_2_0;
}

}  // namespace Korvane::GDI
