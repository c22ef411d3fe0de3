// The one list of onboarding classes; see onboarding_classes.h.
#include "tools/onboarding/onboarding_classes.h"

#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "tools/onboarding/onboarding_scenes.h"
#include "tools/onboarding/trigger_actions.h"
#include "tools/onboarding/trigger_base.h"
#include "tools/onboarding/trigger_catalogue.h"
#include "tools/onboarding/ui_hints.h"
#include "ui/lobby/shell/lobby_classes.h"
#include "uikit/binders/binder_classes.h"
#include "uikit/binding/binding_classes.h"
#include "uikit/widgets/ui_manager.h"
#include "uikit/widgets/widget_classes.h"

namespace Korvane::View::Triggers {

// The battle fixture calls this from SetUpTestSuite, so one process may run it several times;
// whatever is added here must bear being repeated.
void RegisterOnboardingClasses() {
  Platform::RegisterUIWidgets();
  Lumora::Binding::RegisterBindingClasses();
  Lumora::Binding::RegisterBinderClasses();
  Lumora::UI::RegisterWidgetClasses();
  View::UI::RegisterLobbyShellClasses();  // the drag redirector, the binders and windows it holds
  // Held by reference so that the additions land in the shared catalogue and outlast this call.
  auto& catalogue = Platform::ComponentCatalogue();
  // Nothing gathers component classes by itself: a new trigger, action or hint that scenes are to
  // name needs its own line in this list. Add is given the type alone, so the text a scene uses
  // for it is not visible here.
  catalogue.Add<TriggerBase>();
  catalogue.Add<MatchTriggerBase>();
  catalogue.Add<AllTrigger>();
  catalogue.Add<AnyTrigger>();
  catalogue.Add<OpenWindowTrigger>();
  catalogue.Add<FirstTimeOpenWindowTrigger>();
  catalogue.Add<ChangeWindowTrigger>();
  catalogue.Add<DoNotOpenWindowTrigger>();
  catalogue.Add<DoNotPressButtonTrigger>();
  catalogue.Add<PressButtonTrigger>();
  catalogue.Add<GetWeaponTrigger>();
  catalogue.Add<GetWeaponUpgradeTrigger>();
  catalogue.Add<StartMatchTrigger>();
  catalogue.Add<KillTrigger>();
  catalogue.Add<ShootTrigger>();
  catalogue.Add<FlareTrigger>();
  catalogue.Add<UsePerkTrigger>();
  catalogue.Add<TargetInScopeTrigger>();
  catalogue.Add<BattleStateTrigger>();
  catalogue.Add<MoveTrigger>();
  catalogue.Add<ZoomLevelTrigger>();
  catalogue.Add<HealthLostTrigger>();
  catalogue.Add<HealthRestoreTrigger>();
  catalogue.Add<AdviceMoveTrigger>();
  catalogue.Add<AdviceUseMedkitTrigger>();
  catalogue.Add<Actions::UIEnableAction>();
  catalogue.Add<Actions::AimAtEnemy>();
  catalogue.Add<Actions::ShootHeroAction>();
  catalogue.Add<Actions::ShowWindowOnboardingButton>();
  // UI resolves to Korvane::View::UI from inside this namespace, not to Lumora::UI, whose widget
  // classes are registered above under their full name.
  catalogue.Add<UI::Hints::UIHint>();
  catalogue.Add<UI::Hints::UIHintWidget>();
  catalogue.Add<UI::Hints::UIHintManager>();
  catalogue.Add<UI::Hints::UIHintPanelDescriptionBinder>();
  catalogue.Add<OnboardingHudLink>();
  // Registration also has this effect beyond the catalogue: whoever calls for the classes gets the
  // onboarding hooks installed as well, after the last class is added.
  InstallOnboardingHooks();
}

}  // namespace Korvane::View::Triggers
