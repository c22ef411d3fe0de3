// The one list of onboarding classes; see onboarding_classes.h.
#include "tools/onboarding/onboarding_classes.h"

#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "tools/onboarding/trigger_base.h"

namespace Korvane::View::Triggers {

void RegisterOnboardingClasses() {
  Platform::RegisterUIWidgets();
  auto& catalogue = Platform::ComponentCatalogue();
  catalogue.Add<TriggerBase>();
  catalogue.Add<MatchTriggerBase>();
}

}  // namespace Korvane::View::Triggers
