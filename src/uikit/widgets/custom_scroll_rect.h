// The scroll view of the game's screens: a content rectangle moved through a viewport by drags, flings
// and the wheel, with elastic or clamped edges, inertia, scrollbars and a value-changed event; its
// content's children are the items of a carousel that reports the item under the centre, centres on an
// item after a fling or on request, jumps to an item, scales and fades items by distance, pads its
// horizontal layout so the end items reach the centre, and may let only the selected item take touches.
// Main thread only: UI events, the canvas update stages and the late frame step.
//
// [SECTION] Spaces
// Bounds are in the view rectangle's own space (pivot at the origin). The content's local position is
// its anchored position with its transform's z. Item effects walk the children only in frames that
// move (dragging, a velocity, a centring target), after wheel steps and in the post-layout stage.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <glm/glm.hpp>

#include "platform/animation_curve.h"
#include "platform/mesh.h"
#include "platform/ui_canvas.h"
#include "platform/ui_event.h"
#include "platform/ui_event_system.h"
#include "platform/ui_layout.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"

// A child of a scroll view's content carrying it is never chosen as a centring target.
class IgnoreScrollRectCentring : public Platform::MonoBehaviour {
 public:
  static void Describe(Platform::ClassBuilder<IgnoreScrollRectCentring>& c);
};

namespace CustomUI {

class CustomScrollRect : public Platform::MonoBehaviour,
                         public Platform::IInitializePotentialDragHandler,
                         public Platform::IBeginDragHandler,
                         public Platform::IEndDragHandler,
                         public Platform::IDragHandler,
                         public Platform::IScrollHandler,
                         public Platform::IPointerDownHandler,
                         public Platform::IPointerUpHandler,
                         public Platform::ICanvasElement,
                         public Platform::ILayoutController {
 public:
  enum class MovementType : std::int32_t { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  enum class ScrollbarVisibility : std::int32_t {
    Permanent = 0,
    AutoHide = 1,
    AutoHideAndExpandViewport = 2
  };
  enum class ItemAlignment : std::int32_t { Left = 0, Center = 1, Right = 2 };
  using ScrollRectEvent = Platform::UIEvent<glm::vec2>;

  using Bounds = Platform::Bounds;  // centre and extents

  // [SECTION] Settings (scene data)
  Platform::ObjectRef<Platform::RectTransform> m_Content;
  bool m_Horizontal = true;
  bool m_Vertical = true;
  MovementType m_MovementType = MovementType::Elastic;
  float m_Elasticity = 0.1f;  // seconds
  bool m_Inertia = true;
  float m_DecelerationRate = 0.135f;  // velocity left after one second
  float m_ScrollSensitivity = 1.0f;
  float m_SlideSensitivity = 1.0f;
  bool m_SizeScaling = false;
  bool m_Ignore_X = false;
  bool m_Ignore_Y = false;
  Platform::AnimationCurve m_CurveScaling;
  bool m_Fade = false;
  Platform::AnimationCurve m_CurveFade;
  int m_ElementsOffset = 0;  // items at each end that centring and jumps never rest on
  bool m_Centring = false;
  ItemAlignment m_Alignment = ItemAlignment::Center;
  glm::vec2 m_AlignmentOffset{0.0f};
  float m_CentringSpeed = 0.08f;             // approach factor per sixtieth of a second
  float m_CentringTriggerVelocity = 550.0f;  // units per second
  bool m_DynamicLayoutPadding = false;
  bool m_BlockRaycastUnselected = false;
  Platform::ObjectRef<Platform::RectTransform> m_Viewport;
  Platform::ObjectRef<Platform::Scrollbar> m_HorizontalScrollbar;
  Platform::ObjectRef<Platform::Scrollbar> m_VerticalScrollbar;
  ScrollbarVisibility m_HorizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
  ScrollbarVisibility m_VerticalScrollbarVisibility = ScrollbarVisibility::Permanent;
  float m_HorizontalScrollbarSpacing = 0.0f;
  float m_VerticalScrollbarSpacing = 0.0f;
  ScrollRectEvent m_OnValueChanged;

  // [SECTION] Notifications
  Platform::UIEvent<int> onSelectedItemChange;
  Platform::UIEvent<> onInitializePotentialDrag;
  std::function<void()> onBeginDrag;
  std::function<void(bool wasDragging)> onEndDrag;
  ScrollRectEvent& onValueChanged() { return m_OnValueChanged; }

  // [SECTION] Properties
  Platform::RectTransform* content() const { return m_Content.Get(); }
  void SetContent(Platform::RectTransform* value) { m_Content = value; }
  bool horizontal() const { return m_Horizontal; }
  void SetHorizontal(bool value) { m_Horizontal = value; }
  bool vertical() const { return m_Vertical; }
  void SetVertical(bool value) { m_Vertical = value; }
  MovementType movementType() const { return m_MovementType; }
  void SetMovementType(MovementType value) { m_MovementType = value; }
  Platform::RectTransform* viewport() const { return m_Viewport.Get(); }
  void SetViewport(Platform::RectTransform* value);
  Platform::Scrollbar* horizontalScrollbar() const { return m_HorizontalScrollbar.Get(); }
  void SetHorizontalScrollbar(Platform::Scrollbar* value);
  Platform::Scrollbar* verticalScrollbar() const { return m_VerticalScrollbar.Get(); }
  void SetVerticalScrollbar(Platform::Scrollbar* value);
  void SetHorizontalScrollbarVisibility(ScrollbarVisibility value);
  void SetVerticalScrollbarVisibility(ScrollbarVisibility value);
  void SetHorizontalScrollbarSpacing(float value);
  void SetVerticalScrollbarSpacing(float value);

  Platform::RectTransform* viewRect() const;  // the viewport, or the own rectangle when unset
  Platform::RectTransform* rectTransform() const;
  Platform::HorizontalLayoutGroup* horizontalLayoutContent() const;

  glm::vec2 velocity() const { return m_Velocity; }
  void SetVelocity(glm::vec2 value) { m_Velocity = value; }
  void StopMovement() { m_Velocity = glm::vec2(0.0f); }
  bool IsDragging() const { return m_Dragging; }
  bool hScrollingNeeded() const;
  bool vScrollingNeeded() const;

  glm::vec2 normalizedPosition();
  void SetNormalizedPosition(glm::vec2 value);
  float horizontalNormalizedPosition();
  float verticalNormalizedPosition();
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
  // Moves the content so that the axis shows that fraction; does nothing on a locked axis or for a
  // move of 0.01 or less. The value is not clamped.
  void SetNormalizedPosition(float value, int axis);
  // Keeps the coordinate of a locked axis; refreshes the bounds when the content moved.
  void SetContentAnchoredPosition(glm::vec2 position);

  // [SECTION] Items
  int GetCountActiveItems() const;
  glm::vec2 GetItemNormalizedPosition(int index) const;
  int CurrentSelectedItem() const;
  void SetCurrentSelectedItem(int value);  // jumps there at once
  int CurrentItem() const { return _centringTargetFind ? _centringTarget : CurrentSelectedItem(); }
  Platform::Transform* CurrentItemTransform() const;
  void SetCenteringTarget(int value);
  bool HasCentringTarget() const { return _centringTargetFind; }
  // Frames that ran the item effects (tests see that idle frames run none).
  std::uint64_t ItemEffectPasses() const { return _itemEffectPasses; }

  // [SECTION] Engine roles
  void OnPointerDown(Platform::PointerEventData&) override {}
  void OnPointerUp(Platform::PointerEventData&) override {}
  void OnInitializePotentialDrag(Platform::PointerEventData& eventData) override;
  void OnBeginDrag(Platform::PointerEventData& eventData) override;
  void OnEndDrag(Platform::PointerEventData& eventData) override;
  void OnDrag(Platform::PointerEventData& eventData) override;
  void OnScroll(Platform::PointerEventData& data) override;
  void Rebuild(Platform::CanvasUpdate executing) override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  // The late frame step; public so that a bench or a tool can run one view alone.
  void LateUpdate() override;
  // The base test and a content set.
  bool IsActive() const { return IsActiveAndEnabled() && m_Content.Get() != nullptr; }

  static void Describe(Platform::ClassBuilder<CustomScrollRect>& c);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void UpdateBounds();
  Bounds GetBounds() const;
  glm::vec2 CalculateOffset(glm::vec2 delta) const;
  glm::vec2 ItemNormalizedPosition(const Platform::RectTransform& item) const;
  float HorizontalNormalized() const;  // from the bounds as they are
  float VerticalNormalized() const;
  void EnsureLayoutHasRebuilt();
  void UpdatePrevData();
  void UpdateScrollbars(glm::vec2 offset);
  void UpdateScrollbarVisibility();
  void UpdateCachedData();
  void SetDirty();
  void SetDirtyCaching();
  void UpdateItemsEffects(bool raycastBlocking);
  void SearchCentringTarget(int value, int attempt);
  int ClampToOffset(int index, int count) const;
  glm::vec3 ContentLocalPosition() const;
  void SetContentLocalPosition(glm::vec3 local);
  void AttachScrollbar(Platform::Scrollbar* bar, int axis);
  void DetachScrollbar(Platform::Scrollbar* bar, int axis);

  Bounds m_ViewBounds;
  Bounds m_ContentBounds;
  Bounds m_PrevViewBounds;
  Bounds m_PrevContentBounds;
  glm::vec2 m_PrevPosition{0.0f};
  glm::vec2 m_Velocity{0.0f};
  bool m_Dragging = false;
  glm::vec2 m_PointerStartLocalCursor{0.0f};
  glm::vec2 m_ContentStartPosition{0.0f};
  bool _autoCentring = false;
  bool _centringTargetFind = false;
  int _centringTarget = 0;
  int m_currentSelectedItem = 0;
  std::optional<glm::vec3> _contentStartLocalPosition;
  bool m_HasRebuiltLayout = false;
  bool m_HSliderExpand = false;
  bool m_VSliderExpand = false;
  float m_HSliderHeight = 0.0f;
  float m_VSliderWidth = 0.0f;
  Platform::ObjectRef<Platform::RectTransform> m_HorizontalScrollbarRect;
  Platform::ObjectRef<Platform::RectTransform> m_VerticalScrollbarRect;
  mutable Platform::ObjectRef<Platform::RectTransform> m_Rect;
  mutable Platform::ObjectRef<Platform::HorizontalLayoutGroup> _horizontalLayoutContent;
  Platform::DrivenRectTransformTracker m_Tracker;
  Platform::UIEvent<float>::Token _hListener = 0;
  Platform::UIEvent<float>::Token _vListener = 0;
  std::uint64_t _itemEffectPasses = 0;
};

}  // namespace CustomUI
