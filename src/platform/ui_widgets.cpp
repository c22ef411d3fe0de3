// UI widget records; see ui_widgets.h. Main thread only.
#include "platform/ui_widgets.h"

#include <cmath>

namespace Platform {

void RectTransform::Describe(ClassBuilder<RectTransform>& c) {
  c.Name("UnityEngine.RectTransform");
}

void Graphic::Describe(ClassBuilder<Graphic>& c) {
  c.Name("UnityEngine.UI.Graphic").Field("m_RaycastTarget", &Graphic::raycastTarget);
}

void Image::Describe(ClassBuilder<Image>& c) {
  c.Name("UnityEngine.UI.Image")
      .Base<Graphic>()
      .Field("m_FillAmount", &Image::_fillAmount)
      .Field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold);
}

void Image::SetFillAmount(float value) {
  _fillAmount = std::isnan(value) ? 0.0f : std::fmin(1.0f, std::fmax(0.0f, value));
}

void RawImage::Describe(ClassBuilder<RawImage>& c) {
  c.Name("UnityEngine.UI.RawImage").Base<Graphic>();
}

void CanvasGroup::Describe(ClassBuilder<CanvasGroup>& c) {
  c.Name("UnityEngine.CanvasGroup")
      .Field("m_Alpha", &CanvasGroup::alpha)
      .Field("m_Interactable", &CanvasGroup::interactable)
      .Field("m_BlocksRaycasts", &CanvasGroup::blocksRaycasts);
}

void TextLabel::Describe(ClassBuilder<TextLabel>& c) {
  c.Name("TMPro.TextMeshProUGUI").Base<Graphic>().Field("m_text", &TextLabel::_text);
}

void TextLabel::SetText(std::string_view value) {
  _text.assign(value);  // keeps its capacity: a number label redrawn every frame allocates nothing
  ++_redraws;
}

void TextInput::Describe(ClassBuilder<TextInput>& c) {
  c.Name("TMPro.TMP_InputField").Field("m_Text", &TextInput::_text);
}

void TextInput::SetText(const std::string& value) {
  if (value == _text) return;
  _text = value;
  onValueChanged.Invoke(_text);
}

bool AnimatorRecord::GetBool(const std::string& name) const {
  auto it = _bools.find(name);
  return it != _bools.end() && it->second;
}

void AnimatorRecord::Describe(ClassBuilder<AnimatorRecord>& c) {
  c.Name("UnityEngine.Animator");
}

}  // namespace Platform
