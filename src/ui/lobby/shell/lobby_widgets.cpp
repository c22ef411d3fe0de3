// Small lobby widgets; see lobby_widgets.h. Main thread only.
#include "ui/lobby/shell/lobby_widgets.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "framework/engine_helpers.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "platform/scene.h"
#include "platform/ui_event_system.h"
#include "platform/ui_widgets.h"
#include "view/battle/world/assets.h"

namespace Korvane::View::UI {

// [SECTION] Tabs

TabsUIWindow::TabsHistoryData* TabsUIWindow::HistoryData() const {
  // The pointer form of any_cast yields null on an empty or differently typed any instead of
  // throwing, so a window opened with other data, or none, simply has no tab history.
  const auto* data = std::any_cast<std::shared_ptr<TabsHistoryData>>(&UIWindow::HistoryData());
  return data != nullptr ? data->get() : nullptr;
}

// The tab and its data travel as one shared block inside the any. Copies of that any share the
// block, which is how a later TurnOn can change the tab that Show will read when the window comes
// back. Without a manager it logs an error and returns an empty handle.
Lumora::UI::UIManager::WindowHandle TabsUIWindow::Open(ATab* tab, std::any data) {
  auto history = std::make_shared<TabsHistoryData>();
  history->ActiveTab = tab;
  history->TabData = std::move(data);
  Lumora::UI::UIManager* manager = Manager();
  if (manager == nullptr) {
    Platform::LogOutput::Log(Platform::LogType::Error, "[TabsUIWindow] - Open: the window has no manager",
                             this);
    return {};
  }
  return manager->Open(*this, std::any(std::move(history)), Lumora::UI::UIManager::EOpenType::Open);
}

// Only direct children of the root that carry an ATab are switched off; other children keep their
// state. Nothing happens when no root is set.
void TabsUIWindow::Awake() {
  if (Platform::Transform* root = _tabsRoot.Get())
    for (Platform::Transform* child : root->Children())
      if (child->gameObject()->GetComponent<ATab>() != nullptr) child->gameObject()->SetActive(false);
}

// The history data, not the _activeTab left from the last showing, decides which tab appears. A
// null ActiveTab shows the window with no tab turned on.
void TabsUIWindow::Show(bool fromHistory) {
  UIWindow::Show(fromHistory);
  TabsHistoryData* data = HistoryData();
  if (data == nullptr) {
    Platform::LogOutput::Log(Platform::LogType::Warning, "[TabsUIWindow] - Show: no tab history data", this);
    return;
  }
  _activeTab = data->ActiveTab;
  if (ATab* tab = _activeTab.Get()) tab->TurnOn(data->TabData);
}

void TabsUIWindow::Hide(bool toHistory) {
  // The tab is turned off before the base class hides the window. _activeTab is kept, so
  // ActiveTab() still answers while the window is hidden.
  if (ATab* tab = _activeTab.Get()) tab->TurnOff();
  UIWindow::Hide(toHistory);
}

// Switches tabs inside an open window: old tab off, new tab recorded, new tab on, then a rebind.
// Passing the tab that is already active turns it off and on again.
void TabsUIWindow::TurnOn(ATab& tab) {
  if (ATab* current = _activeTab.Get()) current->TurnOff();
  _activeTab = &tab;
  TabsHistoryData* data = HistoryData();
  // Written through the shared block, so the window's history entry now names this tab and going
  // back returns here rather than to the tab the window was opened with.
  if (data != nullptr) data->ActiveTab = &tab;
  // Each tab of the window receives the same TabData that was given to Open, or an empty any when
  // there is no history.
  tab.TurnOn(data != nullptr ? data->TabData : std::any());
  // Comes last, so bindings refreshed here already see the new _activeTab.
  WindowRebindAll();
}

void TabsUIWindow::Describe(Platform::ClassBuilder<TabsUIWindow>& c) {
  c.Name("Korvane.View.UI.TabsUIWindow")
      .Base<UIWindow>()
      .Field("_tabsRoot", &TabsUIWindow::_tabsRoot)
      .Field("_activeTab", &TabsUIWindow::_activeTab);
}

// [SECTION] Drag redirectors

namespace {

// Nesting level of the passes now running, shared by both redirector classes and all event kinds.
// It is a plain int because everything here stays on the main thread, and it must be back at 0
// once the outermost pass returns.
int redirectDepth = 0;

// Passes the event to the receiver when it handles that kind; never to the sender itself, and a chain
// that leads back stops at a small depth.
template <class Handler, class Call>
void PassOn(const Platform::Component* self, Platform::Component* receiver, Call call) {
  // With a limit of 4, two redirectors pointing at each other make four nested passes, A to B to A
  // to B to A; the fifth finds the depth at 4 and drops the event.
  if (receiver == nullptr || receiver == self || redirectDepth >= MaxRedirectDepth) return;
  // The receiver is stored as a plain component, so whether it takes this kind of event is only
  // known at run time. An unsupported kind is dropped silently.
  auto* handler = dynamic_cast<Handler*>(receiver);
  if (handler == nullptr) return;
  ++redirectDepth;
  try {
    call(*handler);
  } catch (...) {
    // A handler that throws must not leave the level raised: after four such leaks every
    // redirector would drop all its events.
    --redirectDepth;
    throw;
  }
  --redirectDepth;
}

}  // namespace

// The six handlers of this class differ only in the interface they ask the receiver for. The event
// object is passed by reference, so the receiver works on the sender's own event.
void UIDragRedirector::OnPointerDown(Platform::PointerEventData& e) {
  PassOn<Platform::IPointerDownHandler>(this, DragReceiver(), [&](auto& h) { h.OnPointerDown(e); });
}
void UIDragRedirector::OnPointerUp(Platform::PointerEventData& e) {
  PassOn<Platform::IPointerUpHandler>(this, DragReceiver(), [&](auto& h) { h.OnPointerUp(e); });
}
void UIDragRedirector::OnInitializePotentialDrag(Platform::PointerEventData& e) {
  PassOn<Platform::IInitializePotentialDragHandler>(this, DragReceiver(),
                                                    [&](auto& h) { h.OnInitializePotentialDrag(e); });
}
void UIDragRedirector::OnBeginDrag(Platform::PointerEventData& e) {
  PassOn<Platform::IBeginDragHandler>(this, DragReceiver(), [&](auto& h) { h.OnBeginDrag(e); });
}
void UIDragRedirector::OnDrag(Platform::PointerEventData& e) {
  PassOn<Platform::IDragHandler>(this, DragReceiver(), [&](auto& h) { h.OnDrag(e); });
}
void UIDragRedirector::OnEndDrag(Platform::PointerEventData& e) {
  PassOn<Platform::IEndDragHandler>(this, DragReceiver(), [&](auto& h) { h.OnEndDrag(e); });
}

void UIDragRedirector::Describe(Platform::ClassBuilder<UIDragRedirector>& c) {
  c.Name("Korvane.View.UI.UIDragRedirector").Field("_dragReceiver", &UIDragRedirector::_dragReceiver);
}

// Every press chooses the receiver afresh. Without a delay the active receiver is taken at once;
// otherwise the default one holds until Update has judged the press.
void UIDelayDragRedirector::OnPointerDown(Platform::PointerEventData& e) {
  _beginDragEventData = e;
  if (_delay <= 0.0f) {
    _currentDragReceiver = _activeDragReceiver;
    // Cancels a check still pending from an earlier press, which could otherwise run during this
    // one.
    _holdCheck = false;
    return;
  }
  _currentDragReceiver = _defaultDragReceiver;
  _holdCheck = true;  // a running check starts again
  _pressTime = Platform::Clock::Default().Time();
}

void UIDelayDragRedirector::Update() {
  // With the default 0.08 s, a frame 0.05 s after the press waits and one at 0.1 s goes on to the
  // raycast.
  if (!_holdCheck || Platform::Clock::Default().Time() - _pressTime < _delay) return;
  // Cleared before the result is known, so each press is tested once. A pointer that is elsewhere
  // at that moment keeps the default receiver even if it returns later.
  _holdCheck = false;
  const Platform::Scene* scene = gameObject()->scene();
  if (scene == nullptr) return;
  const Platform::Graphic* hit =
      Platform::EventSystem::Raycast(scene->Manager(), Platform::PointerInput::MousePosition());
  // The graphic that was hit must sit on this very object; a hit on a child's graphic does not
  // count.
  if (hit != nullptr && hit->gameObject() == gameObject()) _currentDragReceiver = _activeDragReceiver;
}

void UIDelayDragRedirector::OnBeginDrag(Platform::PointerEventData& e) {
  // Remembered separately because Update may still change the current receiver during the drag,
  // and OnEndDrag has to reach the one that saw the beginning.
  _beganDragReceiver = _currentDragReceiver;
  PassOn<Platform::IBeginDragHandler>(this, CurrentDragReceiver(), [&](auto& h) { h.OnBeginDrag(e); });
}
void UIDelayDragRedirector::OnDrag(Platform::PointerEventData& e) {
  // Follows the current receiver, so drag events go to the active receiver from the moment the
  // hold check switches over.
  PassOn<Platform::IDragHandler>(this, CurrentDragReceiver(), [&](auto& h) { h.OnDrag(e); });
}

void UIDelayDragRedirector::OnEndDrag(Platform::PointerEventData& e) {
  Platform::Component* began = _beganDragReceiver.Get();
  _beganDragReceiver = nullptr;
  PassOn<Platform::IEndDragHandler>(this, began, [&](auto& h) { h.OnEndDrag(e); });
  // The comparison keeps a receiver that had the whole drag from getting its end twice.
  if (Platform::Component* current = CurrentDragReceiver(); current != began)
    PassOn<Platform::IEndDragHandler>(this, current, [&](auto& h) { h.OnEndDrag(e); });
}

void UIDelayDragRedirector::Describe(Platform::ClassBuilder<UIDelayDragRedirector>& c) {
  c.Name("Korvane.View.UI.UIDelayDragRedirector")
      .Field("_delay", &UIDelayDragRedirector::_delay)
      .Field("_defaultDragReceiver", &UIDelayDragRedirector::_defaultDragReceiver)
      .Field("_activeDragReceiver", &UIDelayDragRedirector::_activeDragReceiver);
}

// [SECTION] Carousel

void ParabolaDragPanel::SetPositionIndex(int index) {
  // For an empty list last is -1; the inner max lifts the upper bound to 0, since std::clamp needs
  // a range whose low end is not above its high end.
  const int last = static_cast<int>(_transforms.size()) - 1;
  // Items lie to the right of the offset, so centring item 2 with a step of 140 needs an offset of
  // -280. Place runs at once, and the index event may be raised inside this call.
  _offset = -_step * static_cast<float>(std::clamp(index, 0, std::max(last, 0)));
  Place();
}

// Only moves the offset and stops any snapping; the range check and the placing wait for the next
// Update. A delta of 1900 at sensitivity 0.1 moves the row by 190.
void ParabolaDragPanel::OnDrag(Platform::PointerEventData& e) {
  _autoPosition = false;
  _offset += e.delta.x * _sensitive;
}

void ParabolaDragPanel::OnEndDrag(Platform::PointerEventData&) {
  _autoPosition = true;
  // Snaps to a whole number of steps: -90 / 140 is about -0.64, which rounds to -1 and gives -140.
  // The target may lie outside the row, because Place clamps the offset every frame. Without a
  // positive step the row stays where it is.
  _targetPosition = _step > 0.0f ? std::nearbyint(_offset / _step) * _step : _offset;  // halves to even
}

void ParabolaDragPanel::Update() {
  if (_autoPosition) {
    if (_smoothTime > 0.0f) {
      // _smoothVelocity carries the speed from one frame to the next and is updated by the call,
      // so it has to remain a member. The infinite limit leaves the speed uncapped.
      _offset = Lumora::Utils::Engine::SmoothDamp(_offset, _targetPosition, _smoothVelocity, _smoothTime,
                                                  std::numeric_limits<float>::infinity(),
                                                  Platform::Clock::Default().DeltaTime());
    } else {
      _offset = _targetPosition;
    }
  }
  Place();
}

void ParabolaDragPanel::Place() {
  if (_transforms.empty()) return;  // nothing to place, and the clamp range would be empty
  const auto count = static_cast<float>(_transforms.size());
  // For three items and a step of 140 the offset stays within -280 to 0, so an end item can be
  // centred but not dragged past the centre. The clamp is skipped for a step that is not positive,
  // where the bounds could be reversed.
  if (_step > 0.0f) _offset = std::clamp(_offset, -_step * (count - 1.0f), 0.0f);
  for (std::size_t i = 0; i < _transforms.size(); ++i) {
    const float x = _offset + static_cast<float>(i) * _step;
    // An empty reference is skipped but still occupies its slot, so the others do not close up.
    // Depth grows with the square of the distance from the centre: x = 140 with a divisor of 75
    // gives about 261.3, and a zero divisor keeps the row flat.
    if (Platform::Transform* t = _transforms[i].Get())
      t->localPosition = glm::vec3(x, 0.0f, _devide != 0.0f ? x * x / _devide : 0.0f);
  }
  float index = 0.0f;
  // The offset is zero or negative here, hence the absolute value: -90 / 140 rounds to -1, which
  // is item 1.
  if (_step > 0.0f) index = std::min(std::fabs(std::nearbyint(_offset / _step)), count - 1.0f);
  // The event carries a byte, so items beyond 255 are all reported as 255.
  const auto current = static_cast<std::uint8_t>(std::min(index, 255.0f));
  if (current != _prevIndex) {
    // Stored before the event is raised, so a listener that calls SetPositionIndex is compared
    // with the new index. As _prevIndex starts at 0, settling on item 0 first raises nothing.
    _prevIndex = current;
    OnIndexChange.Raise(current);
  }
}

void ParabolaDragPanel::Describe(Platform::ClassBuilder<ParabolaDragPanel>& c) {
  c.Name("Korvane.View.UI.ParabolaDragPanel")
      .Field("_step", &ParabolaDragPanel::_step)
      .Field("_sensitive", &ParabolaDragPanel::_sensitive)
      .Field("_devide", &ParabolaDragPanel::_devide)
      .Field("_smoothTime", &ParabolaDragPanel::_smoothTime)
      .Field("_transforms", &ParabolaDragPanel::_transforms);
}

// [SECTION] Dial, rotator

void RadialSliderHandle::OnSliderValueChange(float value) {
  const float v = _invertValue ? 1.0f - value : value;
  const glm::vec3 angles(_defaultAngle.x, _defaultAngle.y, _defaultAngle.z + _rangeAngle * v);
  gameObject()->transform().localRotation = glm::quat(glm::radians(angles));
}

void RadialSliderHandle::Update() {}

void RadialSliderHandle::OnEnable() {
  Platform::Slider* slider = _slider.Get();
  // A token of 0 means not subscribed; testing it keeps a second call from adding another
  // listener. A slider assigned after this point is only picked up at the next enable.
  if (slider == nullptr || _sliderToken != 0) return;
  const Platform::ObjectRef<RadialSliderHandle> self(this);
  // The listener lives in the slider, which may outlast this handle, so it holds an object
  // reference and checks it instead of keeping a bare this.
  _sliderToken = slider->onValueChanged.AddListener([self](float value) {
    if (RadialSliderHandle* handle = self.Get()) handle->OnSliderValueChange(value);
  });
  // The event reports changes only, so the handle is turned to the slider's present value here.
  OnSliderValueChange(slider->value());
}

void RadialSliderHandle::OnDisable() {
  if (Platform::Slider* slider = _slider.Get(); slider != nullptr && _sliderToken != 0)
    slider->onValueChanged.RemoveListener(_sliderToken);
  // Reset even when the slider is gone, or the next OnEnable would take the handle for subscribed.
  _sliderToken = 0;
}

void RadialSliderHandle::Describe(Platform::ClassBuilder<RadialSliderHandle>& c) {
  c.Name("Korvane.View.UI.RadialSliderHandle")
      .Field("_rangeAngle", &RadialSliderHandle::_rangeAngle)
      .Field("_defaultAngle", &RadialSliderHandle::_defaultAngle)
      .Field("_invertValue", &RadialSliderHandle::_invertValue)
      .Field("_playInEditor", &RadialSliderHandle::_playInEditor)
      .Field("_editorValue", &RadialSliderHandle::_editorValue)
      .Field("_slider", &RadialSliderHandle::_slider);
}

void SimpleUIRotator::LateUpdate() {
  Platform::Transform& t = gameObject()->transform();
  // Multiplying on the right turns about the object's own, already rotated axes. No frame time
  // enters, so the speed on screen depends on the frame rate.
  t.localRotation = t.localRotation * glm::quat(glm::radians(_rotateSpeed));
}

void SimpleUIRotator::Describe(Platform::ClassBuilder<SimpleUIRotator>& c) {
  c.Name("Korvane.View.UI.SimpleUIRotator").Field("_rotateSpeed", &SimpleUIRotator::_rotateSpeed);
}

// [SECTION] Binders, pulse, drag-and-drop, dependency

void TransformLinkBooleanOriginBinder::Awake() {
  // Done before Init so that a bind already finds the link; a link set in the scene wins over the
  // one on this object.
  if (!_link) _link = gameObject()->GetComponent<Battle::TransformLink>();
  Init(_getter);
}

void TransformLinkBooleanOriginBinder::Bind(bool) {
  Battle::TransformLink* link = _link.Get();
  // A missing link is a setup error and ends the bind with an exception; no anchor is set.
  if (link == nullptr) throw Lumora::NullReferenceException();
  link->SetOrigin(_getter() ? _true.Get() : _false.Get());
}

void TransformLinkBooleanOriginBinder::Describe(Platform::ClassBuilder<TransformLinkBooleanOriginBinder>& c) {
  c.Name("Korvane.View.UI.TransformLinkBooleanOriginBinder")
      .Base<ABinder>()
      .Field("_link", &TransformLinkBooleanOriginBinder::_link)
      .Field("_true", &TransformLinkBooleanOriginBinder::_true)
      .Field("_false", &TransformLinkBooleanOriginBinder::_false);
}

void ItemViewBinder::Awake() {
  Init(_getter);
  // Follows Init, so a view that a bind has already released is no longer in _instance and is not
  // placed.
  if (Entities::EntityView* view = _instance.Get()) Place(*view);
}

void ItemViewBinder::Bind(bool) {
  // Cut to 16 bits before the lookup: only the low half of the bound value selects the type.
  _boundId = GDI::EntityType::FromUid(static_cast<std::uint16_t>(_getter()));
  Release();
}

void ItemViewBinder::Place(Entities::EntityView& view) {
  Platform::Transform* place = _viewPlace ? _viewPlace.Get() : &gameObject()->transform();
  Platform::Transform& t = view.gameObject()->transform();
  // Parent first: the scale, position and rotation written below are meant relative to the place.
  t.SetParent(place);
  // The box of everything the view draws decides its size on the screen.
  bool any = false;
  glm::vec3 lo(0.0f), hi(0.0f);
  for (const Platform::Renderer* r : view.gameObject()->GetComponentsInChildren<Platform::Renderer>()) {
    lo = any ? glm::min(lo, r->bounds.min()) : r->bounds.min();
    hi = any ? glm::max(hi, r->bounds.max()) : r->bounds.max();
    any = true;
  }
  // The longest side is fitted to 60 units: a view 2 long gets a scale of 30. The floor of 0.1
  // caps the scale at 600 and avoids a division by zero when there are no renderers and the box is
  // empty.
  const glm::vec3 size = hi - lo;
  const float largest = std::max({size.x, size.y, size.z, 0.1f});
  t.localScale = glm::vec3(60.0f / largest);
  t.localPosition = -(lo + hi) * 0.5f;
  t.localRotation = view.EntityType().Category() == GDI::EnityKind::Weapon
                        ? glm::angleAxis(glm::radians(-90.0f), glm::vec3(1.0f, 0.0f, 0.0f))
                        : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  view.SetRenderQueue(3200);
}

void ItemViewBinder::Release() {
  Entities::EntityView* view = _instance.Get();
  if (view == nullptr) return;
  // Emptied before the view is handed back, so the binder keeps no hold on a pooled view and a
  // further bind finds nothing to release.
  _instance = nullptr;
  // Before it goes inactive: the queue reset reaches only active renderers, and a pooled view must not
  // keep the screen's queue.
  view->ResetRenderQueue();
  view->gameObject()->SetActive(false);
  Platform::Transform& t = view->gameObject()->transform();
  // Undoes what Place set, since the next user of the pooled view must not inherit this screen's
  // parent, scale or rotation. The view goes to the pool only after that.
  t.SetParent(nullptr);
  t.localScale = glm::vec3(1.0f);
  t.localPosition = glm::vec3(0.0f);
  t.localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  Assets::PutItemViewOf(*view);
}

void ItemViewBinder::Describe(Platform::ClassBuilder<ItemViewBinder>& c) {
  c.Name("Korvane.View.UI.ItemViewBinder")
      .Base<ABinder>()
      .Field("_viewPlace", &ItemViewBinder::_viewPlace)
      .Field("_instance", &ItemViewBinder::_instance);
}

void PulseScaleAnim::OnEnable() {
  Platform::Transform* target = _transformForAnim.Get();
  if (target == nullptr) return;
  // Taken before the duration check, because OnDisable writes this value back even when no tween
  // was started. Only x is read and all three axes are written, so the target is expected to be
  // scaled uniformly.
  _safeTransformScale = target->localScale.x;
  // A zero-length yoyo would loop within one step.
  if (!std::isfinite(_duration) || _duration <= 0.0f) return;
  // The tween callback can run after the transform is destroyed, so it goes through a reference
  // that it checks.
  const Platform::ObjectRef<Platform::Transform> animated(target);
  Platform::Tweens& tweens = Platform::Tweens::Main();
  const Platform::Tweens::TweenId id =
      tweens.Float(*target, _safeTransformScale, _targetValue,
                   {_duration, Platform::EEase::Linear, false, {}}, [animated](float scale) {
                     if (Platform::Transform* t = animated.Get()) t->localScale = glm::vec3(scale);
                   });
  tweens.SetYoyo(id);
}

void PulseScaleAnim::OnDisable() {
  Platform::Transform* target = _transformForAnim.Get();
  if (target == nullptr) return;
  // Stops the tweens first, so none can overwrite the restored scale. It is given the target
  // rather than a tween id, so other tweens registered on that transform end too.
  Platform::Tweens::Main().KillAll(*target);
  target->localScale = glm::vec3(_safeTransformScale);
}

void PulseScaleAnim::Describe(Platform::ClassBuilder<PulseScaleAnim>& c) {
  c.Name("Korvane.View.UI.PulseScaleAnim")
      .Field("_transformForAnim", &PulseScaleAnim::_transformForAnim)
      .Field("_targetValue", &PulseScaleAnim::_targetValue)
      .Field("_duration", &PulseScaleAnim::_duration);
}

void DragAndDropRect::OnInitializePotentialDrag(Platform::PointerEventData&) {
  // Fires when a drag may be about to start, so a press that never becomes a drag still selects
  // the rectangle.
  SelectEvent.Invoke(gameObject());
}

void DragAndDropRect::OnDrag(Platform::PointerEventData& e) {
  Platform::Transform& t = gameObject()->transform();
  // The delta is added unscaled to x and y; z, and so the depth order, is kept.
  t.localPosition += glm::vec3(e.delta.x, e.delta.y, 0.0f);
  // The rectangle's anchored position is a field of its own here: it moves with the local position, so
  // binders that read it (the HUD layout editor's) see the drag.
  if (auto* rect = gameObject()->GetComponent<Platform::RectTransform>()) rect->anchoredPosition += e.delta;
}

void DragAndDropRect::OnDrop(Platform::PointerEventData&) {
  // Reports this object, the one dropped onto; the event data naming the drag is not passed along.
  Drop.Invoke(gameObject());
}

void DragAndDropRect::Describe(Platform::ClassBuilder<DragAndDropRect>& c) {
  c.Name("Korvane.View.UI.DragAndDropRect");
}

// Polled each frame, so a change in a dependency shows at this component's next Update. Empty
// references count as inactive, and an empty list hides the target.
void ActiveInHierarcyDependency::Update() {
  Platform::GameObject* target = _targetObject.Get();
  if (target == nullptr) return;
  const bool any = std::any_of(_dependencies.begin(), _dependencies.end(), [](const auto& dependency) {
    const Platform::GameObject* object = dependency.Get();
    return object != nullptr && object->activeInHierarchy();
  });
  // Compared with the target's own flag rather than its state in the hierarchy; a hidden parent
  // would otherwise cause a SetActive call every frame.
  if (target->activeSelf() != any) target->SetActive(any);
}

void ActiveInHierarcyDependency::Describe(Platform::ClassBuilder<ActiveInHierarcyDependency>& c) {
  c.Name("Korvane.View.UI.ActiveInHierarcyDependency")
      .Field("_targetObject", &ActiveInHierarcyDependency::_targetObject)
      .Field("_dependencies", &ActiveInHierarcyDependency::_dependencies);
}

}  // namespace Korvane::View::UI
