// Onboarding hints: speech-bubble widgets that point at a UI control. A UIHint on the control, shown when
// its trigger fires; the screen's UIHintManager with its hint canvas, blocker and waiting list; the widget
// UIHintWidget with its fades; a binder that writes the hint text key. Blocking hints dim the screen and
// lift a live copy of the control above the blocker. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/tween.h"
#include "platform/ui_canvas.h"
#include "platform/ui_color.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "tools/onboarding/trigger_base.h"
#include "uikit/binding/binder.h"

namespace Korvane::View::UI::Hints {

enum class HintShowType : std::int32_t { Default = 0, Skipable = 1, Info = 2, ContinuousByTrigger = 3 };
enum class HintShowPriority : std::int32_t { Replace = 0, WaitForClose = 1, IgnoreShow = 2 };

class UIHintManager;
class UIHintWidget;

// [SECTION] UIHint

class UIHint : public Lumora::Binding::APropertyBindableBehaviour, public Platform::IPointerClickHandler {
 public:
  Platform::ObjectRef<Triggers::TriggerBase> _trigger;
  HintShowType _hintShowType = HintShowType::Info;
  HintShowPriority _hintShowPriority = HintShowPriority::Replace;
  float _timeShow = 3.0f;  // game seconds
  bool _hideOnControlClick = true;
  bool _ignoreFlip = false;
  bool _useBounds = false;
  bool _copyWithBinders = false;
  bool _oneTimeHint = false;
  glm::vec2 _customOffset{0.0f};
  std::string _descriptionLocalizeKey;
  Platform::ObjectRef<UIHintWidget> _customHintPrefab;
  Platform::ObjectRef<UIHint> _nextHint;
  Platform::Color ArrowColor = Platform::Color::White();
  bool IsShowPortrait = false;
  Platform::Sprite* Portrait = nullptr;  // borrowed art
  bool UseBlockerColor = true;
  Platform::Color BlockerColor{0.0f, 0.0f, 0.0f, 0.8f};
  Platform::ObjectRef<UIHintManager> _manager;
  std::string _guid;

  static void Describe(Platform::ClassBuilder<UIHint>& c);

  Triggers::TriggerBase* Trigger() const { return _trigger.Get(); }
  HintShowType ShowType() const { return _hintShowType; }
  HintShowPriority ShowPriority() const { return _hintShowPriority; }
  float TimeShow() const { return _timeShow; }
  bool HideOnControlClick() const { return _hideOnControlClick; }
  bool IgnoreFlip() const { return _ignoreFlip; }
  bool UseBounds() const { return _useBounds; }
  bool CopyWithBinders() const { return _copyWithBinders; }
  bool IsOneTimeHint() const { return _oneTimeHint; }
  glm::vec2 Offset() const { return _customOffset; }
  const std::string& DescriptionLocalizeKey() const { return _descriptionLocalizeKey; }
  void SetDescriptionLocalizeKey(const std::string& key) { _descriptionLocalizeKey = key; }
  UIHintWidget* CustomHintPrefab() const { return _customHintPrefab.Get(); }
  UIHint* NextHint() const { return _nextHint.Get(); }
  UIHintManager* Manager() const { return _manager.Get(); }
  bool IsBlocking() const {
    return _hintShowType == HintShowType::Default || _hintShowType == HintShowType::Skipable;
  }

  // The manager's shown widget belongs to this hint.
  bool IsShow() const;
  std::string OneTimeKey() const { return "Hint_OneTime_" + _guid; }
  bool IsShownOnce() const;
  void SetIsShownOnce(bool value);

  void TriggerOnFired();
  void OnPointerClick(Platform::PointerEventData& eventData) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Triggers::SafeEvent::Token _firedToken = 0;
  Platform::ObjectRef<Triggers::TriggerBase> _subscribedTo;
};

// [SECTION] UIHintWidget

class UIHintWidget : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  using HideCallback = std::function<void(UIHint*)>;

  Platform::ObjectRef<Platform::GameObject> _mainContent;
  Platform::ObjectRef<Platform::GameObject> _arrowObject;
  Platform::ObjectRef<Platform::GameObject> _backObject;
  Platform::ObjectRef<Platform::GameObject> _portraitObject;
  Platform::ObjectRef<Platform::Button> _skipButton;
  Platform::ObjectRef<Platform::CanvasGroup> _canvas;
  float _fadeTime = 0.5f;  // real seconds

  static void Describe(Platform::ClassBuilder<UIHintWidget>& c);

  UIHint* HintSettings() const { return _hintSettings.Get(); }
  void SetHintSettings(UIHint& hint) { _hintSettings = &hint; }
  Platform::Button* SkipButton() const { return _skipButton.Get(); }
  HintShowType ShowType() const;
  bool ShowSkipButton() const;
  std::string DescriptionKey() const;
  bool IsShow() const { return _isShow; }
  // "{0} on {1}, {2}": the show type, the hint's object name and the description key.
  std::string ToString() const;

  void Show(UIHint& hint, glm::vec2 position, bool flipped, HideCallback onHide);
  void Hide();
  bool IsFlipped() const { return _flipped; }

 private:
  void Flip();
  void Fade(float to, std::function<void()> done);

  Platform::ObjectRef<UIHint> _hintSettings;
  HideCallback _onHide;
  bool _isShow = false;
  bool _flipped = false;
  Platform::Tweens::TweenId _fade = 0;
  Platform::Tweens::TweenId _timeout = 0;
};

// [SECTION] UIHintManager

class UIHintManager : public Platform::MonoBehaviour {
 public:
  static constexpr int HintLayer = 18;
  static constexpr int HintSortingOrder = 100;
  // Waiting hints beyond this are dropped with a log line: a trigger requesting every frame under a
  // blocking hint would grow the list without end.
  static constexpr std::size_t MaxDelayedHints = 16;

  Platform::ObjectRef<UIHintWidget> _defaultHintPrefab;
  Platform::ObjectRef<Platform::RectTransform> _hintCanvas;
  Platform::ObjectRef<Platform::Canvas> _hintsCanvas;
  Platform::ObjectRef<UIHintWidget> _currentHint;
  Platform::ObjectRef<Platform::GameObject> _uiBlocker;
  Platform::ObjectRef<Platform::GameObject> _highlightedControl;
  std::vector<Platform::ObjectRef<UIHint>> _delayedHints;

  static void Describe(Platform::ClassBuilder<UIHintManager>& c);

  UIHintWidget* CurrentHint() const;
  bool IsHintShown() const { return CurrentHint() != nullptr; }
  Platform::GameObject* Blocker() const { return _uiBlocker.Get(); }
  Platform::GameObject* HighlightedControl() const { return _highlightedControl.Get(); }
  Platform::RectTransform* HintCanvas() const { return _hintCanvas.Get(); }
  std::size_t WaitingCount() const { return _delayedHints.size(); }

  // Shows the hint under the priority rules; Lumora::ArgumentOutOfRangeException for an unknown priority.
  void ShowHint(UIHint& hint);
  void HideHint() { InternalHide(); }
  // The blocker forwards pointer down and up and the drags to the receiver (the HUD's camera drag panel),
  // so the player can still look around while a blocking hint dims the screen.
  void SetDragRedirector(Platform::Component* receiver);

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void InternalShow(UIHint& hint);
  void InternalHide();
  void OnHideHint(UIHint* hint);
  void HighlightControl(UIHint& hint, UIHintWidget& widget);
  // The widget position in hint canvas points, and whether the widget is mirrored to the control's left.
  glm::vec2 WidgetPosition(const UIHint& hint, bool& flipped) const;
};

// [SECTION] UIHintPanelDescriptionBinder

class UIHintPanelDescriptionBinder : public Lumora::Binding::ABinder {
 public:
  Platform::ObjectRef<UIHint> _hint;  // empty: the hint on this object

  static void Describe(Platform::ClassBuilder<UIHintPanelDescriptionBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Lumora::Binding::Getter<std::string> _getter;
};

}  // namespace Korvane::View::UI::Hints
