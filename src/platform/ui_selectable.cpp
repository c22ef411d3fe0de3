// Selectable and button stand-ins; see ui_selectable.h. Main thread only.
#include "platform/ui_selectable.h"

#include "platform/ui_event_system.h"
#include "platform/ui_widgets.h"

namespace Platform {

void RegisterUIWidgets() {
  ClassCatalogue& catalogue = ComponentCatalogue();
  catalogue.Add<Button>();
  catalogue.Add<RectTransform>();
  catalogue.Add<Image>();
  catalogue.Add<CanvasGroup>();
  catalogue.Add<TextLabel>();
  catalogue.Add<TextInput>();
  catalogue.Add<AnimatorRecord>();
}

void Selectable::Describe(ClassBuilder<Selectable>& c) {
  c.Name("UnityEngine.UI.Selectable").Field("m_Interactable", &Selectable::_interactable);
}

void Button::Describe(ClassBuilder<Button>& c) {
  c.Name("UnityEngine.UI.Button").Base<Selectable>();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  Press();
}

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace Platform
