// The widget binders' component list; see binder_classes.h.
#include "uikit/binders/binder_classes.h"

#include "uikit/binders/forwarding_binders.h"
#include "uikit/binders/graphic_binders.h"
#include "uikit/binders/localized_text_binders.h"
#include "uikit/binders/object_binders.h"
#include "uikit/binders/pointer_slider_binders.h"
#include "uikit/binders/text_binders.h"
#include "uikit/binding/binding_classes.h"

namespace Lumora::Binding {

// Puts the widget binder types into the component catalogue, one Add per type, after the binding
// core has registered its own classes. The function keeps no flag of its own: a second call runs
// the whole list again and relies on the catalogue and the core's registration to accept repeats.
// A binder added to one of the included headers is not registered here until it gets its own line.
void RegisterBinderClasses() {
  // Called from here so that one call covers both the core's classes and the widget binders.
  RegisterBindingClasses();
  // Held by reference: a copy would take the classes and be dropped on return.
  Platform::ClassCatalogue& c = Platform::ComponentCatalogue();
  // The type is a template argument, so a misspelled or removed binder stops the build instead of
  // going missing at run time.
  c.Add<GameObjectBooleanBinder>();
  c.Add<GameObjectsBooleanBinder>();
  c.Add<GameObjectEnableBinder>();
  c.Add<GameObjectStringBinder>();
  c.Add<GameObjectEnumBinder>();
  c.Add<GameObjectStateBinder>();
  c.Add<GameObjectStatePairBinder>();
  c.Add<GameObjectsEnableByIntBinder>();
  c.Add<GameObjectsEnableBySingleBinder>();
  c.Add<BehaviourEnabledBooleanBinder>();
  c.Add<InteractableEnableBinder>();
  c.Add<CanvasGroupAlphaBinder>();
  c.Add<GraphicAlphaBinder>();
  c.Add<GraphicBooleanAlphaBinder>();
  c.Add<GraphicColorBinder>();
  c.Add<GraphicColorBooleanBinder>();
  c.Add<GraphicColorEnumBinder>();
  c.Add<GraphicColorStateBinder>();
  // Not all entries end in Binder; this one and the two redirectors at the end are easy to miss
  // when searching by that suffix.
  c.Add<ChangeGraphicAlphaOnObjectActivation>();
  c.Add<ImageBinder>();
  c.Add<ImageBooleanBinder>();
  c.Add<ImageInt32Binder>();
  c.Add<ImageEnumBinder>();
  c.Add<ImageFillAmountBinder>();
  c.Add<AnimatorBinder>();
  c.Add<AnimatorBooleanBinder>();
  c.Add<AnimationEnumBinder>();
  c.Add<LocalPositionBinder>();
  c.Add<LocalPositionBooleanBinder>();
  c.Add<LocalRotationBinder>();
  c.Add<LocalScaleBinder>();
  c.Add<LocalScaleBooleanBinder>();
  c.Add<LocalUniformScaleBinder>();
  c.Add<AnchoredPositionBinder>();
  c.Add<AnchoredPositionBooleanBinder>();
  c.Add<InputBinder>();
  c.Add<TextProBinder>();
  c.Add<TextProInt32Binder>();
  // The Ext variants are types of their own, so registering the plain binder does not cover them.
  c.Add<TextProInt32BinderExt>();
  c.Add<TextProSingleBinder>();
  c.Add<TextProSingleBinderExt>();
  c.Add<TextProBinderExt>();
  c.Add<TextProL10nKeyBinder>();
  c.Add<TextProL10nBinder>();
  c.Add<TextProL10nBinderExt>();
  c.Add<TextProL10nInt32ParamBinder>();
  c.Add<TextProL10nSingleParamBinder>();
  c.Add<TextProL10nStringParamBinder>();
  c.Add<TextProL10nParamsBinder>();
  c.Add<TextProParamsBinder>();
  c.Add<PropertyBarTextProInt32Binder>();
  c.Add<TextProInputBinder>();
  c.Add<PointerDownBinder>();
  c.Add<PointerDownPeriodicalBinder>();
  c.Add<PointerUpBinder>();
  c.Add<PointerDownUpBinder>();
  c.Add<RectTransformHeightBinder>();
  c.Add<RectTransformHeightInt32Binder>();
  c.Add<RectTransformWidthBinder>();
  c.Add<RectTransformWidthInt32Binder>();
  c.Add<RotationBinder>();
  c.Add<SliderBinder>();
  c.Add<SliderBooleanBinder>();
  c.Add<SliderInt32Binder>();
  c.Add<SliderMaxValueBinder>();
  c.Add<SliderMaxValueInt32Binder>();
  c.Add<SliderMinValueInt32Binder>();
  c.Add<StringEqualBinder>();
  c.Add<ToggleBooleanBinder>();
  c.Add<ToggleEnumFlagBinder>();
  c.Add<PropertyBarSliderBinder>();
  c.Add<ColliderBooleanBinder>();
  c.Add<BoxColliderBinder>();
  c.Add<RawImageBinder>();
  c.Add<URLToImageBinder>();
  c.Add<DragEventsRedirector>();
  c.Add<DropEventsRedirector>();
}

}  // namespace Lumora::Binding
