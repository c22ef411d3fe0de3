// UI widget records; see ui_widgets.h. Main thread only.
#include "platform/ui_widgets.h"

#include <cmath>

#include "platform/object_search.h"

namespace Platform {

void RectTransform::Describe(ClassBuilder<RectTransform>& c) {
  c.Name("Platform.RectTransform")
      .Field("m_AnchoredPosition", &RectTransform::anchoredPosition)
      .Field("m_SizeDelta", &RectTransform::sizeDelta)
      .Field("m_Pivot", &RectTransform::pivot)
      .Field("m_AnchorMin", &RectTransform::anchorMin)
      .Field("m_AnchorMax", &RectTransform::anchorMax);
}

Rect RectTransform::WorldRect() const {
  const Transform* up = gameObject()->transform().parent();
  const RectTransform* parent =
      up != nullptr ? up->gameObject()->GetComponentInParent<RectTransform>() : nullptr;
  Rect rect;
  if (parent == nullptr) {
    rect.size = sizeDelta;
    rect.min = anchoredPosition - pivot * sizeDelta;
    return rect;
  }
  const Rect outer = parent->WorldRect();
  const glm::vec2 lo = outer.min + anchorMin * outer.size;
  const glm::vec2 hi = outer.min + anchorMax * outer.size;
  rect.size = (hi - lo) + sizeDelta;
  rect.min = lo + (hi - lo) * pivot + anchoredPosition - pivot * rect.size;
  return rect;
}

Rect RectTransform::rect() const {
  const Rect world = WorldRect();
  return Rect{-pivot * world.size, world.size};
}

void RectTransform::GetWorldCorners(glm::vec3 corners[4]) const {
  const Rect world = WorldRect();
  const glm::vec2 lo = world.min;
  const glm::vec2 hi = world.max();
  corners[0] = glm::vec3(lo.x, lo.y, 0.0f);
  corners[1] = glm::vec3(lo.x, hi.y, 0.0f);
  corners[2] = glm::vec3(hi.x, hi.y, 0.0f);
  corners[3] = glm::vec3(hi.x, lo.y, 0.0f);
}

glm::vec2 RectTransform::InverseTransformPoint(glm::vec2 screen) const {
  const Rect world = WorldRect();
  return screen - (world.min + pivot * world.size);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              glm::vec2 screenPoint, const Camera*,
                                                              glm::vec2& localPoint) {
  localPoint = rect.InverseTransformPoint(screenPoint);
  return true;
}

void Camera::Describe(ClassBuilder<Camera>& c) {
  c.Name("Platform.Camera")
      .Field("m_FieldOfView", &Camera::fieldOfView)
      .Field("isMainCamera", &Camera::isMainCamera);
}

Camera* Camera::main(SceneManager& scenes) {
  std::vector<Camera*> cameras;
  FindObjectsOfType(scenes, cameras);
  for (Camera* camera : cameras) {
    if (camera->isMainCamera) return camera;
  }
  return nullptr;
}

void WorldTextLabel::Describe(ClassBuilder<WorldTextLabel>& c) {
  c.Name("TMPro.TextMeshPro").Field("m_text", &WorldTextLabel::_text);
}

void Graphic::Describe(ClassBuilder<Graphic>& c) {
  c.Name("Platform.UI.Graphic").Field("m_RaycastTarget", &Graphic::raycastTarget);
}

void Image::Describe(ClassBuilder<Image>& c) {
  c.Name("Platform.UI.Image")
      .Base<Graphic>()
      .Field("m_FillAmount", &Image::_fillAmount)
      .Field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold);
}

void Image::SetFillAmount(float value) {
  _fillAmount = std::isnan(value) ? 0.0f : std::fmin(1.0f, std::fmax(0.0f, value));
}

void RawImage::Describe(ClassBuilder<RawImage>& c) {
  c.Name("Platform.UI.RawImage").Base<Graphic>();
}

void CanvasGroup::Describe(ClassBuilder<CanvasGroup>& c) {
  c.Name("Platform.CanvasGroup")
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
  c.Name("Platform.Animator");
}

}  // namespace Platform
