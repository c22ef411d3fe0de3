// Onboarding hints; see ui_hints.h.
#include "tools/onboarding/ui_hints.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "framework/errors.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "platform/ui_canvas.h"
#include "platform/ui_event_system.h"
#include "platform/ui_execute_events.h"
#include "platform/ui_layout.h"
#include "platform/ui_raycaster.h"
#include "platform/ui_widgets.h"
#include "ui/lobby/shell/lobby_widgets.h"
#include "uikit/binding/command_binders.h"

namespace Korvane::View::UI::Hints {

namespace {

void LogError(const std::string& text, const void* context) {
  Platform::LogOutput::Log(Platform::LogType::Error, text, context);
}

// Later calls find the component added by the first one, so calling this repeatedly on one object
// never stacks a second rect.
Platform::RectTransform& EnsureRect(Platform::GameObject& object) {
  if (auto* rect = object.GetComponent<Platform::RectTransform>()) return *rect;
  return *object.AddComponent<Platform::RectTransform>();
}

// Anchored to the whole parent, no offsets.
void Stretch(Platform::RectTransform& rect) {
  rect.anchorMin = {0.0f, 0.0f};
  rect.anchorMax = {1.0f, 1.0f};
  rect.anchoredPosition = {0.0f, 0.0f};
  rect.sizeDelta = {0.0f, 0.0f};
}

// The walk goes through the children as they are now. Objects attached to the tree afterwards keep
// whatever layer they bring with them.
void SetLayerRecursively(Platform::Transform& t, int layer) {
  t.gameObject()->SetLayer(layer);
  for (Platform::Transform* child : t.Children()) SetLayerRecursively(*child, layer);
}

// The copy keeps the screen rectangle of the original under its new parent.
void PlaceAt(Platform::RectTransform& rect, const Platform::Rect& world,
             const Platform::RectTransform& parent) {
  // Both anchors sit on the parent's lower-left corner, so sizeDelta is the plain size and the
  // position is the distance from that corner to the pivot. With world.min (100, 50), size (200,
  // 80), pivot (0.5, 0.5) and outer.min (0, 0), anchoredPosition becomes (200, 90).
  const Platform::Rect outer = parent.WorldRect();
  rect.anchorMin = {0.0f, 0.0f};
  rect.anchorMax = {0.0f, 0.0f};
  rect.sizeDelta = world.size;
  rect.anchoredPosition = world.min + rect.pivot * world.size - outer.min;
}

// Removes the components of type T on root and below it, inactive children included. The removal
// has to be immediate because HighlightControl activates the copy right afterwards, and a
// component still present then would wake up on it.
template <class T>
void DestroyAllImmediate(Platform::GameObject& root) {
  for (T* component : root.GetComponentsInChildren<T>(true)) Platform::DestroyImmediate(component);
}

}  // namespace

// [SECTION] UIHint

void UIHint::Describe(Platform::ClassBuilder<UIHint>& c) {
  c.Name("Korvane.View.UI.Hints.UIHint")
      .Base<Lumora::Binding::APropertyBindableBehaviour>()
      .Field("_trigger", &UIHint::_trigger)
      .Field("_hintShowType", &UIHint::_hintShowType)
      .Field("_hintShowPriority", &UIHint::_hintShowPriority)
      .Field("_timeShow", &UIHint::_timeShow)
      .Field("_hideOnControlClick", &UIHint::_hideOnControlClick)
      .Field("_ignoreFlip", &UIHint::_ignoreFlip)
      .Field("_useBounds", &UIHint::_useBounds)
      .Field("_copyWithBinders", &UIHint::_copyWithBinders)
      .Field("_oneTimeHint", &UIHint::_oneTimeHint)
      .Field("_customOffset", &UIHint::_customOffset)
      .Field("_descriptionLocalizeKey", &UIHint::_descriptionLocalizeKey)
      .Field("_customHintPrefab", &UIHint::_customHintPrefab)
      .Field("_nextHint", &UIHint::_nextHint)
      .Field("ArrowColor", &UIHint::ArrowColor)
      .Field("IsShowPortrait", &UIHint::IsShowPortrait)
      .Field("UseBlockerColor", &UIHint::UseBlockerColor)
      .Field("BlockerColor", &UIHint::BlockerColor)
      .Field("_manager", &UIHint::_manager)
      .Field("_guid", &UIHint::_guid);
}

// Compares by identity with the hint of the manager's current widget. It turns false as soon as
// that widget starts hiding, since CurrentHint ignores a widget that is fading out.
bool UIHint::IsShow() const {
  const UIHintManager* manager = Manager();
  const UIHintWidget* widget = manager != nullptr ? manager->CurrentHint() : nullptr;
  return widget != nullptr && widget->HintSettings() == this;
}

// A key that was never written reads as 0, so a hint that has not been shown yet gives false.
bool UIHint::IsShownOnce() const {
  return Platform::Preferences::GetInt(OneTimeKey(), 0) == 1;
}

void UIHint::SetIsShownOnce(bool value) {
  Platform::Preferences::SetInt(OneTimeKey(), value ? 1 : 0);
}

void UIHint::Awake() {
  if (_hintShowType == HintShowType::Info &&
      gameObject()->GetComponent<Platform::EventTrigger>() == nullptr) {
    gameObject()->AddComponent<Platform::EventTrigger>();
  }
  // References assigned beforehand win. Otherwise the manager comes from the parents and the
  // trigger from this same object.
  if (!_manager.IsAlive()) _manager = gameObject()->GetComponentInParent<UIHintManager>();
  if (!_manager.IsAlive()) LogError("[UIHint]-[Awake] there is no hint manager", this);
  if (!_trigger.IsAlive()) _trigger = gameObject()->GetComponent<Triggers::TriggerBase>();
  if (Triggers::TriggerBase* trigger = _trigger.Get()) {
    _firedToken = trigger->Fired.Add(this, [this] { TriggerOnFired(); });
    // The subscribed trigger is remembered apart from _trigger, so OnDestroy hands the token back
    // to the trigger that issued it even if _trigger has changed since.
    _subscribedTo = trigger;
  }
}

// An Info hint without a trigger is opened by clicking its control, which needs at least one
// graphic that accepts raycasts. Inactive children are included, so parts that are switched on
// later can be clicked too.
void UIHint::Start() {
  if (_hintShowType != HintShowType::Info || _trigger.IsAlive()) return;
  const std::vector<Platform::Graphic*> graphics =
      gameObject()->GetComponentsInChildren<Platform::Graphic>(true);
  for (Platform::Graphic* graphic : graphics) graphic->raycastTarget = true;
  if (graphics.empty()) {
    LogError("[UIHint] - Start: there is no graphic to receive clicks on " + name() +
                 ", call to [Code]:lead for details",
             this);
  }
}

void UIHint::OnDestroy() {
  // The trigger may be destroyed before the hint; its handler list is gone with it, so there is
  // nothing to remove.
  if (Triggers::TriggerBase* trigger = _subscribedTo.Get()) trigger->Fired.Remove(_firedToken);
  APropertyBindableBehaviour::OnDestroy();
}

// Only this path consults the one-time flag. A click, a chained next hint or a direct call to
// ShowHint neither checks nor sets it.
void UIHint::TriggerOnFired() {
  if (_oneTimeHint) {
    if (IsShownOnce()) return;
    SetIsShownOnce(true);  // before the priority rules: a dropped or waiting one-time hint counts as shown
  }
  if (UIHintManager* manager = Manager()) manager->ShowHint(*this);
}

// Click path for Info hints that have no trigger. While another hint is shown the click is ignored
// outright, so the hint's show priority plays no part here.
void UIHint::OnPointerClick(Platform::PointerEventData&) {
  UIHintManager* manager = Manager();
  if (manager == nullptr || _trigger.IsAlive() || manager->IsHintShown() ||
      _hintShowType != HintShowType::Info) {
    return;
  }
  manager->ShowHint(*this);
}

// [SECTION] UIHintWidget

void UIHintWidget::Describe(Platform::ClassBuilder<UIHintWidget>& c) {
  const std::initializer_list<std::string> b = {std::string(Platform::BindableMarker)};
  c.Name("Korvane.View.UI.Hints.UIHintWidget")
      .Base<Lumora::Binding::APropertyBindableBehaviour>()
      .Field("_mainContent", &UIHintWidget::_mainContent)
      .Field("_arrowObject", &UIHintWidget::_arrowObject)
      .Field("_backObject", &UIHintWidget::_backObject)
      .Field("_portraitObject", &UIHintWidget::_portraitObject)
      .Field("_skipButton", &UIHintWidget::_skipButton)
      .Field("_canvas", &UIHintWidget::_canvas)
      .Field("_fadeTime", &UIHintWidget::_fadeTime);
  // All three values are computed from the current hint and show state on each read, which is why
  // Show calls RebindAll only after both have been set.
  c.Property("ShowSkipButton", &UIHintWidget::ShowSkipButton, b)
      .Property("DescriptionKey", &UIHintWidget::DescriptionKey, b)
      .Property("IsShow", &UIHintWidget::IsShow, b);
}

// The widget does not own its hint, which can be destroyed while the widget is still visible. The
// type then falls back to Default, the skip button reads as hidden and the description key as
// empty.
HintShowType UIHintWidget::ShowType() const {
  const UIHint* hint = HintSettings();
  return hint != nullptr ? hint->ShowType() : HintShowType::Default;
}

bool UIHintWidget::ShowSkipButton() const {
  const UIHint* hint = HintSettings();
  return hint != nullptr && hint->ShowType() == HintShowType::Skipable;
}

std::string UIHintWidget::DescriptionKey() const {
  const UIHint* hint = HintSettings();
  return hint != nullptr ? hint->DescriptionLocalizeKey() : std::string();
}

// The show type is printed as its number. A hint named Shop with key shop_tip gives the number
// followed by "on Shop, shop_tip"; once the hint is gone the name reads "null" and the key is
// empty.
std::string UIHintWidget::ToString() const {
  const UIHint* hint = HintSettings();
  return fmt::format("{} on {}, {}", static_cast<std::int32_t>(ShowType()),
                     hint != nullptr ? hint->name() : "null", DescriptionKey());
}

// Requires a live _canvas, which both Show and Hide check before calling. The running fade is
// killed first so that two tweens never drive the same alpha, and the new one starts from the
// current value: hiding at alpha 0.4 goes from 0.4 to 0.
void UIHintWidget::Fade(float to, std::function<void()> done) {
  Platform::CanvasGroup* group = _canvas.Get();
  Platform::Tweens::Main().Kill(_fade);
  _fade = 0;
  // Without a usable duration the alpha jumps to its target and done runs before Fade returns, so
  // callers must have their own state ready before the call.
  if (_fadeTime <= 0.0f || std::isnan(_fadeTime)) {
    group->alpha = to;
    if (done) done();
    return;
  }
  Platform::Tweens::Options options;
  options.duration = _fadeTime;
  options.realTime = true;  // the fade ignores the game's time scale
  options.onComplete = std::move(done);
  const Platform::ObjectRef<Platform::CanvasGroup> groupRef = group;
  // Owned by this widget: a destroyed widget ends its fade silently.
  _fade = Platform::Tweens::Main().Float(*this, group->alpha, to, options, [groupRef](float alpha) {
    if (Platform::CanvasGroup* g = groupRef.Get()) g->alpha = alpha;
  });
}

// Expects a freshly created widget that already has its parent. The position is relative to the
// centre of the parent because both anchors are set to 0.5, matching the point that
// UIHintManager::WidgetPosition computes for a canvas with a centred pivot.
void UIHintWidget::Show(UIHint& hint, glm::vec2 position, bool flipped, HideCallback onHide) {
  _hintSettings = &hint;
  _onHide = std::move(onHide);
  if (!_canvas.IsAlive()) _canvas = gameObject()->GetComponent<Platform::CanvasGroup>();
  _isShow = true;
  Platform::RectTransform& rect = EnsureRect(*gameObject());
  rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
  rect.anchoredPosition = position;

  if (Platform::GameObject* arrow = _arrowObject.Get()) {
    // A fully transparent arrow colour means no arrow: the object is switched off instead of being
    // drawn invisibly.
    arrow->SetActive(hint.ArrowColor.a > 0.0f);
    if (auto* image = arrow->GetComponent<Platform::Image>()) image->color = hint.ArrowColor;
  }
  if (Platform::GameObject* portrait = _portraitObject.Get()) {
    portrait->SetActive(hint.IsShowPortrait);
    if (hint.IsShowPortrait) {
      if (auto* image = portrait->GetComponent<Platform::Image>()) image->sprite = hint.Portrait;
    }
  }
  if (Platform::Button* skip = _skipButton.Get()) {
    skip->gameObject()->SetActive(hint.ShowType() == HintShowType::Skipable);
  }
  // Flip replaces the pivot, so the same position then marks the widget's right edge instead of
  // the point given by the template's pivot.
  if (flipped) Flip();
  if (_canvas.IsAlive()) {
    _canvas->alpha = 0.0f;
    Fade(1.0f, {});
  }
  // Only these two types time out. Default and Skipable hints stay until something calls Hide.
  if (hint.ShowType() == HintShowType::Info || hint.ShowType() == HintShowType::ContinuousByTrigger) {
    Platform::Tweens::Options options;
    // A negative or NaN time becomes 0, because std::max returns its first argument when the
    // comparison fails.
    options.duration = std::max(0.0f, hint.TimeShow());  // game time: stops with the time scale
    options.onComplete = [self = Platform::ObjectRef<UIHintWidget>(this)] {
      if (UIHintWidget* widget = self.Get()) widget->Hide();
    };
    // The tween serves purely as a timer: its setter does nothing and only the completion matters.
    // The handle is kept so that an earlier Hide can cancel it.
    _timeout = Platform::Tweens::Main().Float(*this, 0.0f, 1.0f, options, [](float) {});
  }
  RebindAll();
}

// Mirrors the widget for a control on the right-hand side. Without a horizontal layout group on
// the main content nothing changes, the pivot included. The turn of the arrow head is relative, so
// a second call would undo it; each shown hint gets a new widget, and Show calls this at most
// once.
void UIHintWidget::Flip() {
  Platform::GameObject* content = _mainContent.Get();
  auto* layout = content != nullptr ? content->GetComponent<Platform::HorizontalLayoutGroup>() : nullptr;
  if (layout == nullptr) return;
  layout->m_ChildAlignment = Platform::TextAnchor::MiddleRight;
  // The background goes to index 0 before the arrow goes to index 1, since each move shifts the
  // siblings after it.
  if (Platform::GameObject* back = _backObject.Get()) back->transform().SetSiblingIndex(0);
  if (Platform::GameObject* arrow = _arrowObject.Get()) {
    arrow->transform().SetSiblingIndex(1);
    if (arrow->transform().childCount() > 0) {
      Platform::Transform* head = arrow->transform().GetChild(0);
      // Half a turn around the z axis, applied on top of the template's own rotation: a head
      // pointing left ends up pointing right.
      head->localRotation =
          glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 0.0f, 1.0f)) * head->localRotation;
    }
  }
  EnsureRect(*gameObject()).pivot = {1.0f, 0.5f};
  _flipped = true;
}

void UIHintWidget::Hide() {
  if (!_isShow) return;
  // Cleared before the fade starts, so a second Hide does nothing and CurrentHint stops reporting
  // this widget at once. A hint requested during the fade-out is therefore shown directly, without
  // going through the priority rules.
  _isShow = false;
  Platform::Tweens::Main().Kill(_timeout);
  _timeout = 0;
  // An inactive widget, or one without a canvas group, cannot fade visibly and is destroyed on the
  // spot. _onHide is not called on this path, so neither a next hint nor a waiting one follows.
  if (!gameObject()->activeInHierarchy() || !_canvas.IsAlive()) {
    Platform::Destroy(gameObject());
    return;
  }
  Fade(0.0f, [self = Platform::ObjectRef<UIHintWidget>(this)] {
    UIHintWidget* widget = self.Get();
    if (widget == nullptr) return;
    // Hint and callback are taken out of the widget before it is destroyed, so the callback does
    // not depend on the widget's members. The hint can be null here; OnHideHint accepts that and
    // moves on to the waiting list.
    UIHint* hint = widget->_hintSettings.Get();
    HideCallback callback = std::move(widget->_onHide);
    Platform::Destroy(widget->gameObject());
    if (callback) callback(hint);
  });
}

// [SECTION] UIHintManager

void UIHintManager::Describe(Platform::ClassBuilder<UIHintManager>& c) {
  c.Name("Korvane.View.UI.Hints.UIHintManager")
      .Field("_defaultHintPrefab", &UIHintManager::_defaultHintPrefab)
      .Field("_hintCanvas", &UIHintManager::_hintCanvas);
}

// A widget that has begun hiding counts as no hint, even while its object still exists and
// _currentHint still points to it.
UIHintWidget* UIHintManager::CurrentHint() const {
  UIHintWidget* widget = _currentHint.Get();
  return widget != nullptr && widget->IsShow() ? widget : nullptr;
}

void UIHintManager::Awake() {
  if (!_hintCanvas.IsAlive()) {
    Platform::GameObject* canvasObject = Platform::GameObject::Create("HintCanvas", gameObject()->scene());
    canvasObject->transform().SetParent(transform());
    canvasObject->transform().localPosition = glm::vec3(0.0f);
    canvasObject->transform().localScale = glm::vec3(1.0f);
    canvasObject->transform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    Platform::RectTransform& rect = EnsureRect(*canvasObject);
    Stretch(rect);
    auto* canvas = canvasObject->AddComponent<Platform::Canvas>();
    // A canvas nested below another one needs overrideSorting for its own sorting order to apply.
    // The raycaster gets the same order, so clicks are resolved in the order things are drawn.
    canvas->overrideSorting = true;
    canvas->sortingOrder = HintSortingOrder;
    canvasObject->AddComponent<Platform::GraphicRaycaster>()->sortingOrder = HintSortingOrder;
    _hintCanvas = &rect;
    _hintsCanvas = canvas;
  }
  // The blocker is created here, before any widget or control copy. On a canvas built above it is
  // child 0, and HighlightControl relies on that when it places the copy at index 1. It stays
  // inactive until a blocking hint needs it.
  Platform::GameObject* blocker = Platform::GameObject::Create("Blocker", gameObject()->scene());
  blocker->transform().SetParent(&_hintCanvas->gameObject()->transform());
  Stretch(EnsureRect(*blocker));
  blocker->AddComponent<Platform::Image>();
  blocker->SetActive(false);
  _uiBlocker = blocker;
  SetLayerRecursively(_hintCanvas->gameObject()->transform(), HintLayer);
}

// Has no effect before Awake has created the blocker. Repeated calls reuse the one redirector and
// only exchange its receiver.
void UIHintManager::SetDragRedirector(Platform::Component* receiver) {
  Platform::GameObject* blocker = _uiBlocker.Get();
  if (blocker == nullptr) return;
  auto* redirector = blocker->GetComponent<View::UI::UIDragRedirector>();
  if (redirector == nullptr) redirector = blocker->AddComponent<View::UI::UIDragRedirector>();
  redirector->SetDragReceiver(receiver);
}

// The priority of the incoming hint decides, not that of the hint on screen, and it is looked at
// only while one is shown. With nothing on screen any hint is shown immediately, even one whose
// priority is IgnoreShow.
void UIHintManager::ShowHint(UIHint& hint) {
  if (CurrentHint() != nullptr) {
    switch (hint.ShowPriority()) {
      case HintShowPriority::IgnoreShow:
        return;
      case HintShowPriority::WaitForClose: {
        const Platform::ObjectRef<UIHint> ref(&hint);
        // A hint that fires repeatedly while it waits holds a single place in the list. Entries of
        // destroyed hints are purged before the size check so that they do not use up the limit.
        if (std::find(_delayedHints.begin(), _delayedHints.end(), ref) != _delayedHints.end()) return;
        std::erase_if(_delayedHints, [](const Platform::ObjectRef<UIHint>& h) { return !h.IsAlive(); });
        if (_delayedHints.size() >= MaxDelayedHints) {
          Platform::LogOutput::Log(Platform::LogType::Warning,
                                   "[UIHintManager]-[ShowHint] waiting list full, dropped " + hint.name(),
                                   this);
          return;
        }
        _delayedHints.push_back(ref);
        return;
      }
      case HintShowPriority::Replace:
        InternalHide();
        break;
      default:
        throw Lumora::ArgumentOutOfRangeException("HintShowPriority");
    }
  }
  InternalShow(hint);
}

// Shows the hint unconditionally; ShowHint has applied the priorities before, and OnHideHint
// bypasses them on purpose of order. The old widget, possibly still fading, is destroyed without
// its hide callback. _currentHint is cleared before the template check, so a missing template
// leaves no current hint.
void UIHintManager::InternalShow(UIHint& hint) {
  if (UIHintWidget* old = _currentHint.Get()) Platform::Destroy(old->gameObject());
  _currentHint = nullptr;
  UIHintWidget* prefab =
      hint.CustomHintPrefab() != nullptr ? hint.CustomHintPrefab() : _defaultHintPrefab.Get();
  Platform::RectTransform* canvas = _hintCanvas.Get();
  if (prefab == nullptr || canvas == nullptr) {
    LogError("[UIHintManager]-[ShowHint] no hint widget template for " + hint.name(), this);
    return;
  }
  Platform::GameObject* widgetObject =
      Platform::Instantiate(*prefab->gameObject(), &canvas->gameObject()->transform());
  UIHintWidget* widget = widgetObject->GetComponent<UIHintWidget>();
  // Before the copy wakes: its text binders read the description key when they are enabled.
  widget->SetHintSettings(hint);
  widgetObject->SetActive(true);
  _currentHint = widget;
  if (hint.IsBlocking()) HighlightControl(hint, *widget);
  bool flipped = false;
  const glm::vec2 position = WidgetPosition(hint, flipped);
  // The callback holds a weak reference because the fade-out may finish after the manager has been
  // destroyed.
  widget->Show(hint, position, flipped, [self = Platform::ObjectRef<UIHintManager>(this)](UIHint* hidden) {
    if (UIHintManager* manager = self.Get()) manager->OnHideHint(hidden);
  });
}

// Makes the control appear usable above the blocker by placing a copy of it on the hint canvas,
// while the real control stays where it is. InternalHide later removes the copy and switches the
// blocker off.
void UIHintManager::HighlightControl(UIHint& hint, UIHintWidget& widget) {
  Platform::GameObject* control = hint.gameObject();
  Platform::RectTransform* canvas = _hintCanvas.Get();
  const auto* controlRect = control->GetComponent<Platform::RectTransform>();
  // Measured before the control is switched off and copied, so the copy gets the rectangle the
  // user currently sees.
  const Platform::Rect world = controlRect != nullptr ? controlRect->WorldRect() : Platform::Rect{};
  const bool wasActive = control->activeSelf();
  // Cloning a switched-off control yields a switched-off copy, so its components do not wake until
  // the hints, triggers and, unless wanted, the binders have been stripped. The control's own
  // active state is restored afterwards; one that was inactive stays inactive.
  control->SetActive(false);
  Platform::GameObject* copy = Platform::Instantiate(*control, &canvas->gameObject()->transform());
  DestroyAllImmediate<UIHint>(*copy);
  DestroyAllImmediate<Triggers::TriggerBase>(*copy);
  if (!hint.CopyWithBinders()) DestroyAllImmediate<Lumora::Binding::ABinder>(*copy);
  if (controlRect != nullptr) PlaceAt(EnsureRect(*copy), world, *canvas);
  copy->SetActive(true);
  control->SetActive(wasActive);
  copy->name = "Copy of " + control->name;
  // With the blocker at index 0, index 1 draws the copy above the blocker and below the widget,
  // which was added to the canvas earlier.
  copy->transform().SetSiblingIndex(1);
  _highlightedControl = copy;

  auto* copyButton = copy->GetComponent<Platform::Button>();
  auto* copySlider = copyButton == nullptr ? copy->GetComponent<Platform::Slider>() : nullptr;
  if (hint.HideOnControlClick()) {
    const Platform::ObjectRef<UIHintManager> self(this);
    if (copyButton != nullptr) {
      const Platform::ObjectRef<Platform::GameObject> real(control);
      // Hiding is registered ahead of the forwarded click. If the real button's handler requests
      // another hint, CurrentHint is already null and that hint is shown directly instead of being
      // dropped or queued.
      copyButton->onClick.AddListener([self] {
        if (UIHintManager* manager = self.Get()) manager->InternalHide();
      });
      copyButton->onClick.AddListener([real] {
        Platform::GameObject* original = real.Get();
        if (original == nullptr) return;
        // Only active buttons are searched and the first one found receives the click. If the
        // control has none, the click ends here.
        const std::vector<Platform::Button*> buttons = original->GetComponentsInChildren<Platform::Button>();
        if (buttons.empty()) return;
        Platform::PointerEventData data;
        Platform::ExecuteEvents::PointerClick(*buttons.front()->gameObject(), data);
      });
      // The click is forwarded to the real button, so a command binder left on the copy would run
      // the command a second time.
      for (auto* binder : copy->GetComponentsInChildren<Lumora::Binding::ButtonClickBinder>(true)) {
        Platform::Destroy(binder);
      }
    } else if (copySlider != nullptr) {
      copySlider->onValueChanged.AddListener([self](float) {
        if (UIHintManager* manager = self.Get()) manager->InternalHide();
      });
    }
  }
  if (copyButton == nullptr && copySlider == nullptr && hint.ShowType() == HintShowType::Default) {
    // Nothing on the copy can close it: the screen stays blocked until another hint or HideHint.
    LogError("[UIHintManager]-[ShowHint] blocking hint on " + control->name +
                 " has neither button nor slider; only another hint or HideHint closes it",
             this);
  }
  if (Platform::GameObject* blocker = _uiBlocker.Get()) {
    if (auto* image = blocker->GetComponent<Platform::Image>()) {
      // Without a custom colour the blocker is fully transparent, but it is still activated and
      // covers the whole canvas.
      image->color = hint.UseBlockerColor ? hint.BlockerColor : Platform::Color::Clear();
    }
    blocker->SetActive(true);
  }
  if (Platform::Button* skip = widget.SkipButton()) {
    const Platform::ObjectRef<UIHintManager> self(this);
    skip->onClick.AddListener([self] {
      if (UIHintManager* manager = self.Get()) manager->InternalHide();
    });
  }
}

// Returns the widget position in the canvas's local space and reports whether the widget must be
// mirrored. Without a canvas or a control rect, the bare offset is used unflipped.
glm::vec2 UIHintManager::WidgetPosition(const UIHint& hint, bool& flipped) const {
  // The UI stand-in's canvases are screen overlays: a control's rectangle is in screen points already,
  // so no camera is needed (and none is asked for).
  const Platform::RectTransform* canvas = _hintCanvas.Get();
  const auto* control = hint.gameObject()->GetComponent<Platform::RectTransform>();
  if (canvas == nullptr || control == nullptr) {
    flipped = false;
    return hint.Offset();
  }
  const Platform::Rect world = control->WorldRect();
  const glm::vec2 screen = world.min + control->pivot * world.size;
  glm::vec2 p{0.0f};
  Platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(*canvas, screen, nullptr, p);
  p += hint.Offset();
  // Local x is measured from the canvas pivot. With a centred pivot a positive value means the
  // right half, where the widget has to extend to the left to stay on screen. The custom offset is
  // already included and can change the side.
  flipped = p.x > 0.0f && !hint.IgnoreFlip();
  float x = p.x;
  if (hint.UseBounds()) {
    const float left = canvas->InverseTransformPoint(world.min).x;
    const float right = canvas->InverseTransformPoint(world.max()).x;
    // Moves the widget from the control's pivot to its near edge, unless the offset already
    // reaches further. On an unscaled canvas 1920 wide with a centred pivot, a control from 1500
    // to 1700 with its pivot in the middle and no offset has p.x 640 and left 540, so x is 540.
    x = flipped ? std::min(p.x, left) : std::max(p.x, right);
  }
  return {x, p.y};
}

// Closes the current hint together with its blocker and highlighted copy. The widget may go on
// fading, but input is unblocked immediately. Safe to repeat: with nothing shown, each step is
// skipped.
void UIHintManager::InternalHide() {
  if (UIHintWidget* widget = CurrentHint()) {
    widget->Hide();
    _currentHint = nullptr;
  }
  if (Platform::GameObject* blocker = _uiBlocker.Get()) blocker->SetActive(false);
  if (Platform::GameObject* copy = _highlightedControl.Get()) Platform::Destroy(copy);
  _highlightedControl = nullptr;
}

// Runs once a widget has faded out. The chained next hint goes ahead of the waiting list, which is
// continued when a hint without a successor closes. With a list of a destroyed hint, B and C, the
// first is discarded, B is shown and C waits for B to close.
void UIHintManager::OnHideHint(UIHint* hint) {
  if (hint != nullptr) {
    if (UIHint* next = hint->NextHint()) {
      InternalShow(*next);
      return;
    }
  }
  while (!_delayedHints.empty()) {
    UIHint* waiting = _delayedHints.front().Get();
    // Removed before it is shown, so the same hint can join the list again later.
    _delayedHints.erase(_delayedHints.begin());
    if (waiting == nullptr) continue;  // destroyed while it waited
    InternalShow(*waiting);
    return;
  }
}

// Closes the two types that depend on a condition polled each frame: Info on a pointer press
// anywhere, ContinuousByTrigger once its trigger is gone or no longer reports firing.
void UIHintManager::Update() {
  UIHintWidget* widget = CurrentHint();
  if (widget == nullptr) return;
  const UIHint* hint = widget->HintSettings();
  if (hint == nullptr) return;
  if (hint->ShowType() == HintShowType::Info && Platform::Input::GetPrimaryPointerDown()) {
    InternalHide();
  } else if (hint->ShowType() == HintShowType::ContinuousByTrigger) {
    Triggers::TriggerBase* trigger = hint->Trigger();
    if (trigger == nullptr || !trigger->CheckFire()) InternalHide();
  }
}

// Info hints do not outlive the manager being disabled; other types are left alone. _currentHint
// is not reset, which is harmless because CurrentHint skips a widget that is no longer shown.
void UIHintManager::OnDisable() {
  UIHintWidget* widget = CurrentHint();
  if (widget != nullptr && widget->HintSettings() != nullptr &&
      widget->HintSettings()->ShowType() == HintShowType::Info) {
    widget->Hide();
  }
}

// [SECTION] UIHintPanelDescriptionBinder

void UIHintPanelDescriptionBinder::Describe(Platform::ClassBuilder<UIHintPanelDescriptionBinder>& c) {
  c.Name("Korvane.View.UI.Hints.UIHintPanelDescriptionBinder")
      .Base<Lumora::Binding::ABinder>()
      .Field("_hint", &UIHintPanelDescriptionBinder::_hint);
}

void UIHintPanelDescriptionBinder::Awake() {
  // The hint is resolved before Init, so it is already available whenever Bind runs. An assigned
  // hint takes precedence over the one on this object.
  if (!_hint.IsAlive()) _hint = gameObject()->GetComponent<UIHint>();
  Init(_getter);
}

// Pushes the key into the hint, not into a widget; a widget reads it from there through
// DescriptionKey. Without a live hint or a getter the update is skipped.
void UIHintPanelDescriptionBinder::Bind(bool) {
  if (UIHint* hint = _hint.Get(); hint != nullptr && _getter) hint->SetDescriptionLocalizeKey(_getter());
}

}  // namespace Korvane::View::UI::Hints
