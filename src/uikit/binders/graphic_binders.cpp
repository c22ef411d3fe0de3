// Graphic, image, animator, transform and text input binders; see graphic_binders.h. Main thread only.
#include "uikit/binders/graphic_binders.h"

#include <stdexcept>

#include "framework/errors.h"

namespace Lumora::Binding {

namespace {

// Carries bound view-model values into widgets: colours, sprites, fill, animator parameters,
// transforms and text. The usual path is that Awake settles the target reference and then sets up
// the getter, and Bind reads the value, maps it and writes it to the target. Bind ignores its init
// flag throughout, so a first bind and a later one act alike. Targets go through Require in Bind,
// but through a plain Get with a null check in callbacks that may run without a target. Scale,
// anchored position and text input also send the widget's state back through a setter.
template <class T>
const T& At(const std::vector<T>& list, std::int32_t index) {
  // The sign is tested first because the cast would turn -1 into a huge unsigned number. With
  // three entries, 0 to 2 pass while -1 and 3 throw; an empty list throws for every index.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size())
    throw IndexOutOfRangeException("Index was outside the bounds of the array: " + std::to_string(index));
  // The reference points into the caller's vector, so it holds only until that vector is resized
  // or destroyed.
  return list[static_cast<std::size_t>(index)];
}

// Writes the alpha channel alone, so red, green and blue survive and a colour set by other code
// keeps its hue. The value is not clamped here.
void SetAlpha(Platform::Graphic& graphic, float alpha) {
  graphic.color.a = alpha;
}

}  // namespace

// [SECTION] Graphics

void GraphicAlphaBinder::Describe(Platform::ClassBuilder<GraphicAlphaBinder>& c) {
  // The registered names are string literals, separate from the C++ identifiers: renaming a member
  // in C++ does not change the name it is registered under.
  c.Name("Lumora.Binding.GraphicAlphaBinder").Base<ABinder>().Field("_widget", &GraphicAlphaBinder::_widget);
}
void GraphicAlphaBinder::Awake() {
  TakeOwn(_widget, *this);
  Init(_getter);
}
void GraphicAlphaBinder::Bind(bool) {
  SetAlpha(Require(_widget), _getter());
}

void GraphicBooleanAlphaBinder::Describe(Platform::ClassBuilder<GraphicBooleanAlphaBinder>& c) {
  c.Name("Lumora.Binding.GraphicBooleanAlphaBinder")
      .Base<ABinder>()
      .Field("_falseVal", &GraphicBooleanAlphaBinder::_falseVal)
      .Field("_trueVal", &GraphicBooleanAlphaBinder::_trueVal)
      .Field("_widget", &GraphicBooleanAlphaBinder::_widget);
}
void GraphicBooleanAlphaBinder::Awake() {
  TakeOwn(_widget, *this);
  Init(_getter);
}
void GraphicBooleanAlphaBinder::Bind(bool) {
  // Picks one of two authored alphas. Both default to 0, so a binder with neither value set makes
  // the graphic transparent either way.
  SetAlpha(Require(_widget), _getter() ? _trueVal : _falseVal);
}

void GraphicColorBinder::Describe(Platform::ClassBuilder<GraphicColorBinder>& c) {
  c.Name("Lumora.Binding.GraphicColorBinder")
      .Base<ABinder>()
      .Field("_widget", &GraphicColorBinder::_widget)
      .Field("_useCustomAlpha", &GraphicColorBinder::_useCustomAlpha)
      .Field("_customAlpha", &GraphicColorBinder::_customAlpha);
}
void GraphicColorBinder::Awake() {
  TakeOwn(_widget, *this);
  Init(_getter);
}
void GraphicColorBinder::Bind(bool) {
  // Works on a local copy, so the custom alpha replaces the bound one before the graphic is
  // touched and the graphic gets a single colour write.
  Platform::Color color = _getter();
  if (_useCustomAlpha) color.a = _customAlpha;
  Require(_widget).color = color;
}

void GraphicColorBooleanBinder::Describe(Platform::ClassBuilder<GraphicColorBooleanBinder>& c) {
  c.Name("Lumora.Binding.GraphicColorBooleanBinder")
      .Base<ABinder>()
      .Field("_ableColor", &GraphicColorBooleanBinder::_ableColor)
      .Field("_unableColor", &GraphicColorBooleanBinder::_unableColor)
      .Field("_graphic", &GraphicColorBooleanBinder::_graphic)
      .Field("_revert", &GraphicColorBooleanBinder::_revert);
}
void GraphicColorBooleanBinder::Awake() {
  TakeOwn(_graphic, *this);
  Init(_getter);
}
void GraphicColorBooleanBinder::Bind(bool) {
  // Comparing with != flips the value when _revert is set: true with _revert off gives _ableColor,
  // true with _revert on gives _unableColor, and false with _revert on gives _ableColor.
  Require(_graphic).color = (_getter() != _revert) ? _ableColor : _unableColor;
}

void GraphicColorEnumBinder::BindPair::Describe(Platform::ClassBuilder<BindPair>& c) {
  c.Name("Lumora.Binding.GraphicColorEnumBinder+BindPair")
      .Field("EnumVal", &BindPair::EnumVal)
      .Field("Value", &BindPair::Value);
}
void GraphicColorEnumBinder::Describe(Platform::ClassBuilder<GraphicColorEnumBinder>& c) {
  c.Name("Lumora.Binding.GraphicColorEnumBinder")
      .Base<ABinder>()
      .Field("_widget", &GraphicColorEnumBinder::_widget)
      .Field("_stateObjects", &GraphicColorEnumBinder::_stateObjects);
}
void GraphicColorEnumBinder::Awake() {
  TakeOwn(_widget, *this);
  // This class declares no getter of its own; the one Bind reads is inherited. The base Awake
  // therefore has to be called, and it runs once the widget reference is settled.
  EnumBinder::Awake();
}
void GraphicColorEnumBinder::Bind(bool) {
  const std::int32_t v = _getter();
  Platform::Graphic& graphic = Require(_widget);
  // Scans the whole list without stopping at a match. When no pair has the value, nothing is
  // written and the graphic keeps its previous colour.
  for (const BindPair& pair : _stateObjects) {
    if (pair.EnumVal == v) graphic.color = pair.Value;  // the last match wins
  }
}

void GraphicColorStateBinder::Describe(Platform::ClassBuilder<GraphicColorStateBinder>& c) {
  c.Name("Lumora.Binding.GraphicColorStateBinder")
      .Base<ABinder>()
      .Field("_widget", &GraphicColorStateBinder::_widget)
      .Field("_stateObjects", &GraphicColorStateBinder::_stateObjects);
}
// Unlike its neighbours, this binder does not fall back to the graphic on its own object, so
// _widget has to be assigned.
void GraphicColorStateBinder::Awake() {
  Init(_getter);
}
void GraphicColorStateBinder::Bind(bool) {
  // The lookup comes before the widget is touched, so an index out of range throws with the old
  // colour still in place.
  const Platform::Color& color = At(_stateObjects, _getter());
  Require(_widget).color = color;
}

void ChangeGraphicAlphaOnObjectActivation::Describe(
    Platform::ClassBuilder<ChangeGraphicAlphaOnObjectActivation>& c) {
  c.Name("Lumora.Binding.ChangeGraphicAlphaOnObjectActivation")
      .Field("_widget", &ChangeGraphicAlphaOnObjectActivation::_widget)
      .Field("_onActive", &ChangeGraphicAlphaOnObjectActivation::_onActive)
      .Field("_onInactive", &ChangeGraphicAlphaOnObjectActivation::_onInactive);
}
// Driven by activation rather than by a bound value, so there is no getter. An unset or vanished
// widget is skipped quietly instead of raising an error.
void ChangeGraphicAlphaOnObjectActivation::OnEnable() {
  if (Platform::Graphic* g = _widget.Get()) SetAlpha(*g, _onActive);
}
void ChangeGraphicAlphaOnObjectActivation::OnDisable() {
  if (Platform::Graphic* g = _widget.Get()) SetAlpha(*g, _onInactive);
}

// [SECTION] Images

void NullSpriteOptions::Apply(Platform::Image& image, Platform::Sprite* chosen) const {
  // With _override the image's own sprite is left alone, and only the override slot changes, also
  // when the chosen sprite is null.
  if (_override)
    image.overrideSprite = chosen;
  else
    image.sprite = chosen;
  // Both options test the image's own sprite, not the chosen one. With _override on, a null choice
  // over an image that has its own sprite leaves it enabled. The test works in both directions, so
  // a later bind that finds a sprite switches the image, or its object, back on.
  if (_disableOnNullSprite) image.SetEnabled(image.sprite != nullptr);
  if (_deactivateOnNullSprite) image.gameObject()->SetActive(image.sprite != nullptr);
}

void NullSpriteOptions::Describe(Platform::ClassBuilder<NullSpriteOptions>& c) {
  c.Name("Lumora.Binding.NullSpriteOptions")
      .Field("_disableOnNullSprite", &NullSpriteOptions::_disableOnNullSprite)
      .Field("_deactivateOnNullSprite", &NullSpriteOptions::_deactivateOnNullSprite)
      .Field("_override", &NullSpriteOptions::_override);
}

void ImageBinder::Describe(Platform::ClassBuilder<ImageBinder>& c) {
  c.Name("Lumora.Binding.ImageBinder")
      .Base<ABinder>()
      .Field("_image", &ImageBinder::_image)
      .Field("_options", &ImageBinder::_options);
}
void ImageBinder::Awake() {
  TakeOwn(_image, *this);
  Init(_getter);
}
void ImageBinder::Bind(bool) {
  // The value is read before the image is required or changed, so a getter that throws leaves the
  // image as it was.
  Platform::Sprite* sprite = _getter();
  _options.Apply(Require(_image), sprite);
}

void ImageBooleanBinder::Describe(Platform::ClassBuilder<ImageBooleanBinder>& c) {
  c.Name("Lumora.Binding.ImageBooleanBinder")
      .Base<ABinder>()
      .Field("_image", &ImageBooleanBinder::_image)
      .Field("_true", &ImageBooleanBinder::_true)
      .Field("_false", &ImageBooleanBinder::_false)
      .Field("_revert", &ImageBooleanBinder::_revert)
      .Field("_options", &ImageBooleanBinder::_options);
}
void ImageBooleanBinder::Awake() {
  TakeOwn(_image, *this);
  Init(_getter);
}
void ImageBooleanBinder::Bind(bool) {
  const bool v = _getter() != _revert;
  // Apply gets a raw pointer while the shared handle stays in this binder. An unset handle yields
  // null, which then goes through the null-sprite options.
  _options.Apply(Require(_image), (v ? _true : _false).get());
}

void ImageInt32Binder::Describe(Platform::ClassBuilder<ImageInt32Binder>& c) {
  c.Name("Lumora.Binding.ImageInt32Binder")
      .Base<ABinder>()
      .Field("_image", &ImageInt32Binder::_image)
      .Field("_sprites", &ImageInt32Binder::_sprites)
      .Field("_options", &ImageInt32Binder::_options);
}
void ImageInt32Binder::Awake() {
  TakeOwn(_image, *this);
  Init(_getter);
}
void ImageInt32Binder::Bind(bool) {
  // At throws before Apply runs, so a bad index changes neither the sprite nor the enabled and
  // active states. An empty slot within range is valid and counts as a null sprite.
  Platform::Sprite* sprite = At(_sprites, _getter()).get();
  _options.Apply(Require(_image), sprite);
}

void ImageEnumBinder::BindPair::Describe(Platform::ClassBuilder<BindPair>& c) {
  c.Name("Lumora.Binding.ImageEnumBinder+BindPair")
      .Field("EnumVal", &BindPair::EnumVal)
      .Field("Value", &BindPair::Value);
}

void ImageEnumBinder::Describe(Platform::ClassBuilder<ImageEnumBinder>& c) {
  c.Name("Lumora.Binding.ImageEnumBinder")
      .Base<ABinder>()
      .Field("_image", &ImageEnumBinder::_image)
      .Field("_makeTransparentOnNullSprite", &ImageEnumBinder::_makeTransparentOnNullSprite)
      .Field("_stateObjects", &ImageEnumBinder::_stateObjects);
}
void ImageEnumBinder::Awake() {
  TakeOwn(_image, *this);
  // Taken before the base Awake, so a bind started from there could not make the transparent
  // colour pass for the original. Without an image, _initialColor keeps its default.
  if (const Platform::Image* image = _image.Get()) _initialColor = image->color;
  EnumBinder::Awake();
}
void ImageEnumBinder::Bind(bool) {
  const std::int32_t v = _getter();
  Platform::Image& image = Require(_image);
  // Cleared first, so a value without a pair shows no sprite; the colour enum binder keeps its old
  // state in that case. The last matching pair decides, even when its handle is empty and undoes
  // an earlier match.
  image.sprite = nullptr;
  for (const BindPair& pair : _stateObjects) {
    if (pair.EnumVal == v) image.sprite = pair.Value.get();
  }
  // Restoring _initialColor undoes the transparency left by an earlier null sprite. It also
  // overwrites any colour given to the image since Awake, on each bind that finds a sprite. With
  // the option off the colour is never touched.
  if (_makeTransparentOnNullSprite)
    image.color = image.sprite == nullptr ? Platform::Color::Clear() : _initialColor;
}

void ImageFillAmountBinder::Describe(Platform::ClassBuilder<ImageFillAmountBinder>& c) {
  c.Name("Lumora.Binding.ImageFillAmountBinder")
      .Base<ABinder>()
      .Field("_sprite", &ImageFillAmountBinder::_sprite)
      .Field("_reversed", &ImageFillAmountBinder::_reversed);
}
void ImageFillAmountBinder::Awake() {
  TakeOwn(_sprite, *this);
  Init(_getter);
}
void ImageFillAmountBinder::Bind(bool) {
  const float v = _getter();
  // Reversing mirrors the amount around one half: 0.3 becomes 0.7 and 1 becomes 0. No range check
  // is made here before the value is passed on.
  Require(_sprite).SetFillAmount(_reversed ? 1.0f - v : v);
}

// [SECTION] Animators

void AnimatorBinder::Describe(Platform::ClassBuilder<AnimatorBinder>& c) {
  c.Name("Lumora.Binding.AnimatorBinder")
      .Base<ABinder>()
      .Field("_animator", &AnimatorBinder::_animator)
      .Field("_variableName", &AnimatorBinder::_variableName)
      .Field("_isBoolean", &AnimatorBinder::_isBoolean)
      .Field("_isInverse", &AnimatorBinder::_isInverse);
}
void AnimatorBinder::Awake() {
  TakeOwn(_animator, *this);
  Init(_getter);
}
// Bool mode stores the value under _variableName. Trigger mode fires only when the value differs
// from _isInverse: with the flag off true fires, with it on false fires, and the other value does
// nothing. Each bind with a firing value sets the trigger again, since no previous value is kept.
void AnimatorBinder::Bind(bool) {
  const bool v = _getter();
  Platform::AnimatorRecord& animator = Require(_animator);
  if (_isBoolean)
    animator.SetBool(_variableName, v);
  else if (v != _isInverse)
    animator.SetTrigger(_variableName);
}

void AnimatorBooleanBinder::Describe(Platform::ClassBuilder<AnimatorBooleanBinder>& c) {
  c.Name("Lumora.Binding.AnimatorBooleanBinder")
      .Base<ABinder>()
      .Field("_animator", &AnimatorBooleanBinder::_animator)
      .Field("_propertyName", &AnimatorBooleanBinder::_propertyName)
      .Field("_revert", &AnimatorBooleanBinder::_revert);
}
void AnimatorBooleanBinder::Awake() {
  TakeOwn(_animator, *this);
  Init(_getter);
}
void AnimatorBooleanBinder::Bind(bool) {
  // Writes the parameter on every bind, true or false; _revert swaps the two.
  Require(_animator).SetBool(_propertyName, _getter() != _revert);
}

void AnimationEnumBinder::BindPair::Describe(Platform::ClassBuilder<BindPair>& c) {
  c.Name("Lumora.Binding.AnimationEnumBinder+BindPair")
      .Field("EnumVal", &BindPair::EnumVal)
      .Field("Value", &BindPair::Value);
}
void AnimationEnumBinder::Describe(Platform::ClassBuilder<AnimationEnumBinder>& c) {
  c.Name("Lumora.Binding.AnimationEnumBinder")
      .Base<ABinder>()
      .Field("_animator", &AnimationEnumBinder::_animator)
      .Field("_stateObjects", &AnimationEnumBinder::_stateObjects);
}
void AnimationEnumBinder::Awake() {
  TakeOwn(_animator, *this);
  EnumBinder::Awake();
}
void AnimationEnumBinder::Bind(bool) {
  const std::int32_t v = _getter();
  Platform::AnimatorRecord& animator = Require(_animator);
  // Every match fires, so two pairs with the same EnumVal set both of their triggers. A value
  // without a pair sets none.
  for (const BindPair& pair : _stateObjects) {
    if (pair.EnumVal == v) animator.SetTrigger(pair.Value);
  }
}

// [SECTION] Transforms

namespace {
// Counterpart of TakeOwn for transforms, which are reached through the component's transform()
// accessor. An assigned reference is left as it is.
void TakeOwnTransform(Platform::ObjectRef<Platform::Transform>& ref, const Platform::Component& self) {
  if (!ref) ref = self.transform();
}
}  // namespace

void LocalPositionBinder::Describe(Platform::ClassBuilder<LocalPositionBinder>& c) {
  c.Name("Lumora.Binding.LocalPositionBinder")
      .Base<ABinder>()
      .Field("_transform", &LocalPositionBinder::_transform);
}
void LocalPositionBinder::Awake() {
  TakeOwnTransform(_transform, *this);
  Init(_getter);
}
void LocalPositionBinder::Bind(bool) {
  Require(_transform).localPosition = _getter();
}

void LocalPositionBooleanBinder::Describe(Platform::ClassBuilder<LocalPositionBooleanBinder>& c) {
  c.Name("Lumora.Binding.LocalPositionBooleanBinder")
      .Base<ABinder>()
      .Field("_transform", &LocalPositionBooleanBinder::_transform)
      .Field("_true", &LocalPositionBooleanBinder::_true)
      .Field("_false", &LocalPositionBooleanBinder::_false);
}
void LocalPositionBooleanBinder::Awake() {
  TakeOwnTransform(_transform, *this);
  Init(_getter);
}
void LocalPositionBooleanBinder::Bind(bool) {
  // Both positions default to the origin, so a side left unset moves the transform to (0, 0, 0) in
  // its parent's space.
  Require(_transform).localPosition = _getter() ? _true : _false;
}

void LocalRotationBinder::Describe(Platform::ClassBuilder<LocalRotationBinder>& c) {
  c.Name("Lumora.Binding.LocalRotationBinder")
      .Base<ABinder>()
      .Field("_targetRect", &LocalRotationBinder::_targetRect);
}
void LocalRotationBinder::Awake() {
  TakeOwnTransform(_targetRect, *this);
  Init(_getter);
}
void LocalRotationBinder::Bind(bool) {
  // The quaternion is assigned as it comes; it is not normalised here, so the source has to supply
  // a unit rotation.
  Require(_targetRect).localRotation = _getter();
}

void LocalScaleBinder::Describe(Platform::ClassBuilder<LocalScaleBinder>& c) {
  c.Name("Lumora.Binding.LocalScaleBinder")
      .Base<ABinder>()
      .Field("_transform", &LocalScaleBinder::_transform);
}
void LocalScaleBinder::Awake() {
  TakeOwnTransform(_transform, *this);
  Init(_getter);
  // Passing false goes with a setter that may be absent: Update checks for that, and the binder
  // then works one way only.
  Init(_setter, false);
}
// Sends the current scale on every call, without comparing it to the last one sent, so the view
// model's setter should be cheap and accept repeated values. A missing transform is skipped rather
// than raising an error each frame.
void LocalScaleBinder::Update() {
  if (!_setter) return;
  if (Platform::Transform* t = _transform.Get()) _setter(t->localScale);
}
void LocalScaleBinder::Bind(bool) {
  Require(_transform).localScale = _getter();
}

void LocalScaleBooleanBinder::Describe(Platform::ClassBuilder<LocalScaleBooleanBinder>& c) {
  c.Name("Lumora.Binding.LocalScaleBooleanBinder")
      .Base<ABinder>()
      .Field("_transform", &LocalScaleBooleanBinder::_transform)
      .Field("_true", &LocalScaleBooleanBinder::_true)
      .Field("_false", &LocalScaleBooleanBinder::_false);
}
void LocalScaleBooleanBinder::Awake() {
  TakeOwnTransform(_transform, *this);
  Init(_getter);
}
void LocalScaleBooleanBinder::Bind(bool) {
  Require(_transform).localScale = _getter() ? _true : _false;
}

void LocalUniformScaleBinder::Describe(Platform::ClassBuilder<LocalUniformScaleBinder>& c) {
  c.Name("Lumora.Binding.LocalUniformScaleBinder")
      .Base<ABinder>()
      .Field("_transform", &LocalUniformScaleBinder::_transform);
}
void LocalUniformScaleBinder::Awake() {
  TakeOwnTransform(_transform, *this);
  Init(_getter);
}
void LocalUniformScaleBinder::Bind(bool) {
  // The one-argument vec3 constructor copies the number to all axes: 0.5 gives (0.5, 0.5, 0.5).
  Require(_transform).localScale = glm::vec3(_getter());
}

void AnchoredPositionBinder::Describe(Platform::ClassBuilder<AnchoredPositionBinder>& c) {
  c.Name("Lumora.Binding.AnchoredPositionBinder")
      .Base<ABinder>()
      .Field("_rectTransform", &AnchoredPositionBinder::_rectTransform);
}
void AnchoredPositionBinder::Awake() {
  TakeOwn(_rectTransform, *this);
  Init(_getter);
  Init(_setter, false);
}
void AnchoredPositionBinder::Update() {
  if (!_setter) return;
  // An anchored position has no depth, so z goes back as 0. A view model holding (10, 20, 5)
  // places the widget at (10, 20) and then receives (10, 20, 0).
  if (Platform::RectTransform* rect = _rectTransform.Get())
    _setter(glm::vec3(rect->anchoredPosition.x, rect->anchoredPosition.y, 0.0f));
}
void AnchoredPositionBinder::Bind(bool) {
  const glm::vec3 v = _getter();
  Require(_rectTransform).anchoredPosition = glm::vec2(v.x, v.y);
}

void AnchoredPositionBooleanBinder::Describe(Platform::ClassBuilder<AnchoredPositionBooleanBinder>& c) {
  c.Name("Lumora.Binding.AnchoredPositionBooleanBinder")
      .Base<ABinder>()
      .Field("_transform", &AnchoredPositionBooleanBinder::_transform)
      .Field("_true", &AnchoredPositionBooleanBinder::_true)
      .Field("_false", &AnchoredPositionBooleanBinder::_false);
}
void AnchoredPositionBooleanBinder::Awake() {
  TakeOwn(_transform, *this);
  Init(_getter);
}
void AnchoredPositionBooleanBinder::Bind(bool) {
  // Both branches are members, so the reference binds to one of them without a copy. Only x and y
  // are used; an authored z has no effect.
  const glm::vec3& v = _getter() ? _true : _false;
  Require(_transform).anchoredPosition = glm::vec2(v.x, v.y);
}

// [SECTION] Text input

void InputBinder::Describe(Platform::ClassBuilder<InputBinder>& c) {
  c.Name("Lumora.Binding.InputBinder").Base<ABinder>().Field("_input", &InputBinder::_input);
}
void InputBinder::Awake() {
  TakeOwn(_input, *this);
  Init(_getter);
  // A read-only binder stops here: it has no setter and no listener, so edits by the user are not
  // sent to the view model.
  if (IsReadonly()) return;
  // The setter is set up before the listener is added, because OnValueChanged calls it without
  // checking that it is there.
  Init(_setter, true);
  if (Platform::TextInput* input = _input.Get()) {
    // The listener holds an object reference instead of a bare this, and looks the binder up on
    // each call. If the text input outlives the binder, the lookup gives null and the edit is
    // dropped.
    const Platform::ObjectRef<InputBinder> self(this);
    _token = input->onValueChanged.AddListener([self](const std::string& text) {
      if (InputBinder* binder = self.Get()) binder->OnValueChanged(text);
    });
  }
}
// The input may already be gone, so it is fetched with a null check. The listener is removed
// before the base teardown runs, while this binder's own state is still intact.
void InputBinder::OnDestroy() {
  if (Platform::TextInput* input = _input.Get()) input->onValueChanged.RemoveListener(_token);
  ABinder::OnDestroy();
}
void InputBinder::Bind(bool) {
  Platform::TextInput& input = Require(_input);
  // Raised only after Require has succeeded, so a missing input cannot leave it set. It spans
  // SetText because that call can raise onValueChanged, and OnValueChanged would otherwise send
  // the bound text straight back to the setter.
  _inget = true;
  try {
    input.SetText(_getter());
  } catch (...) {
    // Both the getter and SetText can throw. If the flag stayed set, every later edit by the user
    // would be taken for the bind's own write and ignored. The exception is passed on unchanged.
    _inget = false;
    throw;
  }
  _inget = false;
}
void InputBinder::OnValueChanged(const std::string& text) {
  if (_inget) return;  // the bind's own write
  _setter(text);
}

}  // namespace Lumora::Binding
