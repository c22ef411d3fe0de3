// Widget binders that colour graphics, choose and fill images, move, turn and scale transforms, drive
// animator parameters and edit a text input two ways. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "uikit/binders/object_binders.h"

namespace Lumora::Binding {

using GraphicRef = Platform::ObjectRef<Platform::Graphic>;
using ImageRef = Platform::ObjectRef<Platform::Image>;
using SpriteHandle = std::shared_ptr<Platform::Sprite>;  // authored sprites are held by their binder

// [SECTION] Graphics

class GraphicAlphaBinder : public ABinder {
 public:
  GraphicRef _widget;  // own when not set
  static void Describe(Platform::ClassBuilder<GraphicAlphaBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<float> _getter;
};

class GraphicBooleanAlphaBinder : public ABinder {
 public:
  float _falseVal = 0.0f;
  float _trueVal = 0.0f;
  GraphicRef _widget;  // own when not set
  static void Describe(Platform::ClassBuilder<GraphicBooleanAlphaBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<bool> _getter;
};

class GraphicColorBinder : public ABinder {
 public:
  GraphicRef _widget;  // own when not set
  bool _useCustomAlpha = false;
  float _customAlpha = 0.0f;
  static void Describe(Platform::ClassBuilder<GraphicColorBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<Platform::Color> _getter;
};

class GraphicColorBooleanBinder : public ABinder {
 public:
  Platform::Color _ableColor{0.5f, 0.5f, 0.5f, 1.0f};
  Platform::Color _unableColor{1.0f, 0.0f, 0.0f, 1.0f};
  GraphicRef _graphic;  // own when not set
  bool _revert = false;
  static void Describe(Platform::ClassBuilder<GraphicColorBooleanBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<bool> _getter;
};

class GraphicColorEnumBinder : public ParamsEnumBinder {
 public:
  struct BindPair {
    std::int32_t EnumVal = 0;
    Platform::Color Value;
    static void Describe(Platform::ClassBuilder<BindPair>& c);
  };
  GraphicRef _widget;  // own when not set
  std::vector<BindPair> _stateObjects;
  static void Describe(Platform::ClassBuilder<GraphicColorEnumBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;
};

// colour = _stateObjects[v]; an index outside the list fails the bind (logged), the colour stays.
class GraphicColorStateBinder : public ABinder {
 public:
  GraphicRef _widget;
  std::vector<Platform::Color> _stateObjects;
  static void Describe(Platform::ClassBuilder<GraphicColorStateBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<std::int32_t> _getter;
};

// Sets an alpha when its object is activated and another when it is deactivated.
class ChangeGraphicAlphaOnObjectActivation : public Platform::MonoBehaviour {
 public:
  GraphicRef _widget;
  float _onActive = 1.0f;
  float _onInactive = 0.0f;
  static void Describe(Platform::ClassBuilder<ChangeGraphicAlphaOnObjectActivation>& c);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// [SECTION] Images

// The chosen sprite goes to the override sprite with _override, else to the sprite; then the image is
// enabled (and its object active) exactly when its own sprite is set, per option.
struct NullSpriteOptions {
  bool _disableOnNullSprite = false;
  bool _deactivateOnNullSprite = false;
  bool _override = false;
  void Apply(Platform::Image& image, Platform::Sprite* chosen) const;
  static void Describe(Platform::ClassBuilder<NullSpriteOptions>& c);
};

class ImageBinder : public ABinder {
 public:
  ImageRef _image;  // own when not set
  NullSpriteOptions _options;
  static void Describe(Platform::ClassBuilder<ImageBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<Platform::Sprite*> _getter;
};

class ImageBooleanBinder : public ABinder {
 public:
  ImageRef _image;  // own when not set
  SpriteHandle _true;
  SpriteHandle _false;
  bool _revert = false;
  NullSpriteOptions _options;
  static void Describe(Platform::ClassBuilder<ImageBooleanBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<bool> _getter;
};

// sprite = _sprites[v]; an index outside the list fails the bind (logged), the sprite stays.
class ImageInt32Binder : public ABinder {
 public:
  ImageRef _image;  // own when not set
  std::vector<SpriteHandle> _sprites;
  NullSpriteOptions _options;
  static void Describe(Platform::ClassBuilder<ImageInt32Binder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<std::int32_t> _getter;
};

class ImageEnumBinder : public ParamsEnumBinder {
 public:
  struct BindPair {
    std::int32_t EnumVal = 0;
    SpriteHandle Value;
    static void Describe(Platform::ClassBuilder<BindPair>& c);
  };
  ImageRef _image;  // own when not set
  bool _makeTransparentOnNullSprite = false;
  std::vector<BindPair> _stateObjects;
  static void Describe(Platform::ClassBuilder<ImageEnumBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Platform::Color _initialColor;  // the image's colour when the binder woke
};

class ImageFillAmountBinder : public ABinder {
 public:
  ImageRef _sprite;  // own when not set
  bool _reversed = false;
  static void Describe(Platform::ClassBuilder<ImageFillAmountBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<float> _getter;
};

// [SECTION] Animators

class AnimatorBinder : public ABinder {
 public:
  Platform::ObjectRef<Platform::AnimatorRecord> _animator;  // own when not set
  std::string _variableName;
  bool _isBoolean = false;
  bool _isInverse = false;
  static void Describe(Platform::ClassBuilder<AnimatorBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<bool> _getter;
};

class AnimatorBooleanBinder : public ABinder {
 public:
  Platform::ObjectRef<Platform::AnimatorRecord> _animator;  // own when not set
  std::string _propertyName;
  bool _revert = false;
  static void Describe(Platform::ClassBuilder<AnimatorBooleanBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<bool> _getter;
};

class AnimationEnumBinder : public ParamsEnumBinder {
 public:
  struct BindPair {
    std::int32_t EnumVal = 0;
    std::string Value;  // trigger name
    static void Describe(Platform::ClassBuilder<BindPair>& c);
  };
  Platform::ObjectRef<Platform::AnimatorRecord> _animator;  // own when not set
  std::vector<BindPair> _stateObjects;
  static void Describe(Platform::ClassBuilder<AnimationEnumBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;
};

// [SECTION] Transforms

class LocalPositionBinder : public ABinder {
 public:
  Platform::ObjectRef<Platform::Transform> _transform;  // own when not set
  static void Describe(Platform::ClassBuilder<LocalPositionBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<glm::vec3> _getter;
};

class LocalPositionBooleanBinder : public ABinder {
 public:
  glm::vec3 _true{0.0f};
  glm::vec3 _false{0.0f};
  Platform::ObjectRef<Platform::Transform> _transform;  // own when not set
  static void Describe(Platform::ClassBuilder<LocalPositionBooleanBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<bool> _getter;
};

class LocalRotationBinder : public ABinder {
 public:
  Platform::ObjectRef<Platform::Transform> _targetRect;  // own when not set
  static void Describe(Platform::ClassBuilder<LocalRotationBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<glm::quat> _getter;
};

// Two-way when the source has a setter: once per frame the widget's scale goes back to the view model.
class LocalScaleBinder : public ABinder {
 public:
  Platform::ObjectRef<Platform::Transform> _transform;  // own when not set
  static void Describe(Platform::ClassBuilder<LocalScaleBinder>& c);

 protected:
  void Awake() override;
  void Update() override;
  void Bind(bool init) override;

 private:
  Getter<glm::vec3> _getter;
  Setter<glm::vec3> _setter;
};

class LocalScaleBooleanBinder : public ABinder {
 public:
  Platform::ObjectRef<Platform::Transform> _transform;  // own when not set
  glm::vec3 _true{1.0f};
  glm::vec3 _false{1.0f};
  static void Describe(Platform::ClassBuilder<LocalScaleBooleanBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<bool> _getter;
};

class LocalUniformScaleBinder : public ABinder {
 public:
  Platform::ObjectRef<Platform::Transform> _transform;  // own when not set
  static void Describe(Platform::ClassBuilder<LocalUniformScaleBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<float> _getter;
};

// Two-way when the source has a setter: once per frame (x, y, 0) goes back to the view model.
class AnchoredPositionBinder : public ABinder {
 public:
  Platform::ObjectRef<Platform::RectTransform> _rectTransform;  // own when not set
  static void Describe(Platform::ClassBuilder<AnchoredPositionBinder>& c);

 protected:
  void Awake() override;
  void Update() override;
  void Bind(bool init) override;

 private:
  Getter<glm::vec3> _getter;
  Setter<glm::vec3> _setter;
};

class AnchoredPositionBooleanBinder : public ABinder {
 public:
  glm::vec3 _true{0.0f};
  glm::vec3 _false{0.0f};
  Platform::ObjectRef<Platform::RectTransform> _transform;  // own when not set
  static void Describe(Platform::ClassBuilder<AnchoredPositionBooleanBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<bool> _getter;
};

// [SECTION] Text input

// Two-way: a bind writes the text (without echo); each edit calls the setter with the whole text.
class InputBinder : public ABinder {
 public:
  Platform::ObjectRef<Platform::TextInput> _input;  // own when not set
  static void Describe(Platform::ClassBuilder<InputBinder>& c);

 protected:
  virtual bool IsReadonly() const { return false; }
  void Awake() override;
  void OnDestroy() override;
  void Bind(bool init) override;

 private:
  void OnValueChanged(const std::string& text);
  Getter<std::string> _getter;
  Setter<std::string> _setter;
  bool _inget = false;
  Platform::UIEvent<const std::string&>::Token _token = 0;
};

}  // namespace Lumora::Binding
