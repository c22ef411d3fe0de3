// Small reusable pieces of the client's screens: the tabbed window base, drag redirectors (one that
// decides after a short hold), the parabola carousel, a dial handle on a slider value, a constant
// rotator, a binder moving a transform link between two anchors, a looping pulse, a draggable rectangle
// and a visibility dependency. Components placed and configured in the scenes; main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "framework/event.h"
#include "platform/tween.h"
#include "platform/ui_event.h"
#include "platform/ui_selectable.h"
#include "uikit/binding/binder.h"
#include "uikit/widgets/items_panel.h"
#include "uikit/widgets/transform_link.h"
#include "uikit/widgets/ui_manager.h"
#include "view/battle/world/entity_view.h"

namespace Korvane::View::UI {

using Lumora::UI::ATab;

// [SECTION] Tabs

class TabsUIWindow : public Lumora::UI::UIWindow {
 public:
  // Held in the window's history data behind a shared pointer, so the history entry sees the tab turned
  // on later and a window coming back shows it again.
  struct TabsHistoryData {
    Platform::ObjectRef<ATab> ActiveTab;
    std::any TabData;
  };

  Platform::ObjectRef<Platform::Transform> _tabsRoot;
  Platform::ObjectRef<ATab> _activeTab;

  // Null when the window holds no tab history data.
  TabsHistoryData* HistoryData() const;
  Lumora::UI::UIManager::WindowHandle Open(ATab* tab, std::any data);
  void Show(bool fromHistory) override;
  void Hide(bool toHistory) override;
  void TurnOn(ATab& tab);
  ATab* ActiveTab() const { return _activeTab.Get(); }

  static void Describe(Platform::ClassBuilder<TabsUIWindow>& c);

 protected:
  // Hides every tab panel; the window finds its manager on first use.
  void Awake() override;
};

// [SECTION] Drag redirectors

// Chains of redirectors stop at this depth, so receivers that lead back to each other end.
inline constexpr int MaxRedirectDepth = 4;

class UIDragRedirector final : public Platform::MonoBehaviour,
                               public Platform::IPointerDownHandler,
                               public Platform::IPointerUpHandler,
                               public Platform::IInitializePotentialDragHandler,
                               public Platform::IBeginDragHandler,
                               public Platform::IDragHandler,
                               public Platform::IEndDragHandler {
 public:
  Platform::ObjectRef<Platform::Component> _dragReceiver;
  Platform::Component* DragReceiver() const { return _dragReceiver.Get(); }
  void SetDragReceiver(Platform::Component* receiver) { _dragReceiver = receiver; }

  void OnPointerDown(Platform::PointerEventData& e) override;
  void OnPointerUp(Platform::PointerEventData& e) override;
  void OnInitializePotentialDrag(Platform::PointerEventData& e) override;
  void OnBeginDrag(Platform::PointerEventData& e) override;
  void OnDrag(Platform::PointerEventData& e) override;
  void OnEndDrag(Platform::PointerEventData& e) override;

  static void Describe(Platform::ClassBuilder<UIDragRedirector>& c);
};

class UIDelayDragRedirector final : public Platform::MonoBehaviour,
                                    public Platform::IPointerDownHandler,
                                    public Platform::IBeginDragHandler,
                                    public Platform::IDragHandler,
                                    public Platform::IEndDragHandler {
 public:
  float _delay = 0.08f;  // seconds of game time
  Platform::ObjectRef<Platform::Component> _defaultDragReceiver;
  Platform::ObjectRef<Platform::Component> _activeDragReceiver;
  Platform::ObjectRef<Platform::Component> _currentDragReceiver;
  Platform::PointerEventData _beginDragEventData;

  Platform::Component* CurrentDragReceiver() const { return _currentDragReceiver.Get(); }
  void OnPointerDown(Platform::PointerEventData& e) override;
  void OnBeginDrag(Platform::PointerEventData& e) override;
  void OnDrag(Platform::PointerEventData& e) override;
  // Passed on too, to the receiver that took the drag's beginning and, when the hold check has changed
  // receivers since, to the current one: a receiver left without its end stays dragging (the look-around
  // would never spring back).
  void OnEndDrag(Platform::PointerEventData& e) override;

  static void Describe(Platform::ClassBuilder<UIDelayDragRedirector>& c);

 protected:
  // The hold check: once the delay has passed, a pointer still over this element takes the active
  // receiver. It ends with its object.
  void Update() override;

 private:
  bool _holdCheck = false;
  double _pressTime = 0.0;
  Platform::ObjectRef<Platform::Component> _beganDragReceiver;
};

// [SECTION] Carousel, dial, rotator

class ParabolaDragPanel final : public Platform::MonoBehaviour,
                                public Platform::IDragHandler,
                                public Platform::IEndDragHandler {
 public:
  float _step = 140.0f;
  float _sensitive = 0.1f;
  float _devide = 75.0f;
  float _smoothTime = 0.5f;
  std::vector<Platform::ObjectRef<Platform::Transform>> _transforms;
  float _offset = -100.0f;
  float _targetPosition = 0.0f;
  bool _autoPosition = false;
  float _smoothVelocity = 0.0f;
  std::uint8_t _prevIndex = 0;
  Lumora::Event<std::uint8_t> OnIndexChange;

  void SetPositionIndex(int index);
  void OnDrag(Platform::PointerEventData& e) override;
  void OnEndDrag(Platform::PointerEventData& e) override;

  static void Describe(Platform::ClassBuilder<ParabolaDragPanel>& c);

 protected:
  void Update() override;

 private:
  void Place();
};

class RadialSliderHandle final : public Platform::MonoBehaviour {
 public:
  float _rangeAngle = 90.0f;
  glm::vec3 _defaultAngle{180.0f, 0.0f, 0.0f};
  bool _invertValue = false;
  bool _playInEditor = false;
  float _editorValue = 0.0f;
  // The slider whose value changes turn the handle (the scene's wiring of the slider's event); may be
  // empty when other code calls OnSliderValueChange.
  Platform::ObjectRef<Platform::Slider> _slider;

  void OnSliderValueChange(float value);
  static void Describe(Platform::ClassBuilder<RadialSliderHandle>& c);

 protected:
  // The preview while a scene is edited; the program always runs in play mode, so it never turns.
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Platform::UIEvent<float>::Token _sliderToken = 0;
};

class SimpleUIRotator final : public Platform::MonoBehaviour {
 public:
  glm::vec3 _rotateSpeed{0.0f};  // degrees per frame
  static void Describe(Platform::ClassBuilder<SimpleUIRotator>& c);

 protected:
  void LateUpdate() override;
};

// [SECTION] Binders, pulse, drag-and-drop, dependency

class TransformLinkBooleanOriginBinder final : public Lumora::Binding::ABinder {
 public:
  Platform::ObjectRef<Battle::TransformLink> _link;  // own when not set
  Platform::ObjectRef<Platform::Transform> _true;
  Platform::ObjectRef<Platform::Transform> _false;
  static void Describe(Platform::ClassBuilder<TransformLinkBooleanOriginBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Lumora::Binding::Getter<bool> _getter;
};

// Shows a 3D item view inside a screen. It holds at most one view and obtains none itself: every bind
// releases the held view back to the battle's view pool; a view authored as its instance is placed at the
// view place when the binder wakes (sized to fit, weapons turned to lie flat, drawn over the screen).
class ItemViewBinder final : public Lumora::Binding::ABinder {
 public:
  Platform::ObjectRef<Platform::Transform> _viewPlace;  // own object when not set
  Platform::ObjectRef<Entities::EntityView> _instance;
  // The entity type of the last bind.
  GDI::EntityType BoundId() const { return _boundId; }
  static void Describe(Platform::ClassBuilder<ItemViewBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  void Place(Entities::EntityView& view);
  void Release();

  Lumora::Binding::Getter<std::int32_t> _getter;
  GDI::EntityType _boundId;
};

class PulseScaleAnim final : public Platform::MonoBehaviour {
 public:
  Platform::ObjectRef<Platform::Transform> _transformForAnim;
  float _targetValue = 1.0f;
  float _duration = 0.0f;  // seconds per half cycle
  float _safeTransformScale = 1.0f;
  static void Describe(Platform::ClassBuilder<PulseScaleAnim>& c);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class DragAndDropRect final : public Platform::MonoBehaviour,
                              public Platform::IInitializePotentialDragHandler,
                              public Platform::IDragHandler,
                              public Platform::IDropHandler {
 public:
  Platform::UIEvent<Platform::GameObject*> SelectEvent;
  Platform::UIEvent<Platform::GameObject*> Drop;

  void OnInitializePotentialDrag(Platform::PointerEventData& e) override;
  void OnDrag(Platform::PointerEventData& e) override;
  void OnDrop(Platform::PointerEventData& e) override;
  static void Describe(Platform::ClassBuilder<DragAndDropRect>& c);
};

class ActiveInHierarcyDependency final : public Platform::MonoBehaviour {
 public:
  Platform::ObjectRef<Platform::GameObject> _targetObject;
  std::vector<Platform::ObjectRef<Platform::GameObject>> _dependencies;
  static void Describe(Platform::ClassBuilder<ActiveInHierarcyDependency>& c);

 protected:
  void Update() override;
};

}  // namespace Korvane::View::UI
