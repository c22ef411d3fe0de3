// Small widgets of the HUD and settings screens; see small_widgets.h.
#include "ui/hud/settings/small_widgets.h"

#include <cmath>

// [SECTION] LayoutWidthController

void LayoutWidthController::Awake() {
  // The element is looked up once, and the first Follow runs here so the size is set before the
  // first Update.
  _element = gameObject()->GetComponent<Platform::LayoutElement>();
  Follow();
}

void LayoutWidthController::Follow() {
  const Platform::RectTransform* root = _rootRect.Get();
  Platform::LayoutElement* element = _element.Get();
  if (root == nullptr || element == nullptr) return;
  const glm::vec2 size = root->RectSize();
  // The two axes are independent: for a 300 by 80 root with only _useHeight on, the preferred
  // height becomes 80 and the width stays as it was.
  if (_useHeight) element->preferredHeight = size.y;
  if (_useWidth) element->preferredWidth = size.x;
}

void LayoutWidthController::Describe(Platform::ClassBuilder<LayoutWidthController>& c) {
  c.Name("LayoutWidthController")
      .Field("_rootRect", &LayoutWidthController::_rootRect)
      .Field("_useWidth", &LayoutWidthController::_useWidth)
      .Field("_useHeight", &LayoutWidthController::_useHeight);
}

// [SECTION] SliderGradientFill

float SliderGradientFill::NormalizedValue(const Platform::Slider& slider) {
  const float range = slider.maxValue() - slider.minValue();
  // Written as a negated comparison so that a NaN range also gives 0. With min 10, max 20 and
  // value 15 the result is 5 / 10 = 0.5.
  if (!(std::abs(range) > 0.0f)) return 0.0f;
  return (slider.value() - slider.minValue()) / range;
}

void SliderGradientFill::Start() {
  _slider = gameObject()->GetComponent<Platform::Slider>();
  // The fill is the first image under the slider other than its own.
  for (Platform::Image* image : gameObject()->GetComponentsInChildren<Platform::Image>(true)) {
    // The search can return the image on the slider's own object, which must keep its colour.
    if (image->gameObject() == gameObject()) continue;
    _fill = image;
    break;
  }
}

void SliderGradientFill::Update() {
  const Platform::Slider* slider = _slider.Get();
  Platform::Image* fill = _fill.Get();
  // A slider without a child image never gets a fill, so the update does nothing.
  if (slider == nullptr || fill == nullptr) return;
  fill->color = gradient.Evaluate(NormalizedValue(*slider));
}

void SliderGradientFill::Describe(Platform::ClassBuilder<SliderGradientFill>& c) {
  c.Name("SliderGradientFill").Field("gradient", &SliderGradientFill::gradient);
}

// [SECTION] GunSound

void GunSound::PlayGunSound() {
  Platform::AudioSource* source = _source.Get();
  // The handle is checked before the clip, since the clip is read through it.
  if (source == nullptr || source->clip == nullptr) return;
  source->PlayOneShot(*source->clip);
}

void GunSound::Describe(Platform::ClassBuilder<GunSound>& c) {
  c.Name("GunSound")
      .Field("_source", &GunSound::_source)
      .Method("PlayGunSound", &GunSound::PlayGunSound, {"Callable"});
}

// [SECTION] LowMaterialReference

void LowMaterialReference::Describe(Platform::ClassBuilder<LowMaterialReference>& c) {
  c.Name("LowMaterialReference").Field("_material", &LowMaterialReference::_material);
}
