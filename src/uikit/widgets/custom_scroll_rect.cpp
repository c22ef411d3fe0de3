// The custom scroll view; see custom_scroll_rect.h. Main thread only.
#include "uikit/widgets/custom_scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "framework/engine_helpers.h"
#include "platform/clock.h"

// Registers the name and no fields. The component is a pure marker: SearchCentringTarget only asks
// whether an item carries one.
void IgnoreScrollRectCentring::Describe(Platform::ClassBuilder<IgnoreScrollRectCentring>& c) {
  c.Name("IgnoreScrollRectCentring");
}

namespace CustomUI {

namespace {

constexpr float Epsilon = 1e-10f;  // squared distance under which two vectors count as equal

// Compares squared lengths, so no root is needed; the limit is a distance of 0.00001. A NaN in
// either vector makes the test false, so such a value counts as no difference.
bool Differs(glm::vec2 a, glm::vec2 b) {
  const glm::vec2 d = a - b;
  return glm::dot(d, d) >= Epsilon;
}
bool Differs(glm::vec3 a, glm::vec3 b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d) >= Epsilon;
}
bool Differs(const CustomScrollRect::Bounds& a, const CustomScrollRect::Bounds& b) {
  return Differs(a.center, b.center) || Differs(a.extents, b.extents);
}
bool NotZero(glm::vec2 v) {
  return glm::dot(v, v) >= Epsilon;
}
// std::clamp lets NaN through because each comparison with it fails, so NaN is turned into 0
// first.
float Clamp01(float v) {
  return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
// The clamped t keeps a long frame from overshooting: a step of 1.5 lands exactly on b.
glm::vec2 Lerp(glm::vec2 a, glm::vec2 b, float t) {
  return a + (b - a) * Clamp01(t);
}
// (1 - 1 / (|o| * 0.55 / s + 1)) * s * sign(o); a zero view gives no band.
float RubberDelta(float overStretching, float viewSize) {
  // The result grows with the pull but stays below viewSize. For a view of 100 and a pull of 100
  // it is (1 - 1 / 1.55) * 100, about 35.5.
  if (viewSize == 0.0f) return 0.0f;
  const float band = (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize;
  return overStretching < 0.0f ? -band : band;
}
// Truncation towards zero, saturated to the int range (NaN counts as 0).
int SaturatingTrunc(float value) {
  if (std::isnan(value)) return 0;
  // 2147483520 is the largest float below 2^31. Casting a float outside the int range is undefined
  // behaviour, so both ends are answered before the cast.
  if (value >= 2147483520.0f) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}
// Adding 1 to the largest int would overflow, which SaturatingTrunc can hand over for huge sizes.
int SaturatingAddOne(int value) {
  return value == std::numeric_limits<int>::max() ? value : value + 1;
}
Platform::RectTransform* RectOf(const Platform::Transform& t) {
  return t.gameObject()->GetComponent<Platform::RectTransform>();
}
// An item's rectangle and canvas group, found in one walk over its components.
struct ItemParts {
  // Either pointer stays null when the item lacks that component, so callers check before use.
  Platform::RectTransform* rect = nullptr;
  Platform::CanvasGroup* group = nullptr;
};
// Per item and frame: the exact classes are told apart by their type record alone; anything else
// (a subclass) takes the general type test.
ItemParts PartsOf(const Platform::GameObject& item) {
  ItemParts parts;
  for (const auto& component : item.Components()) {
    Platform::Component* c = component.get();
    // A component already marked for destruction must not be picked, since it would go away after
    // the caller has written to it.
    if (c->IsDestroyRequested()) continue;
    // typeid on the dereferenced pointer gives the dynamic type, so an exact match makes the
    // static_cast below valid. In each branch the first component found wins.
    const std::type_info* type = &typeid(*c);
    if (type == &typeid(Platform::Transform)) continue;
    if (type == &typeid(Platform::RectTransform)) {
      if (parts.rect == nullptr) parts.rect = static_cast<Platform::RectTransform*>(c);
    } else if (type == &typeid(Platform::CanvasGroup)) {
      if (parts.group == nullptr) parts.group = static_cast<Platform::CanvasGroup*>(c);
    } else {
      if (parts.rect == nullptr) parts.rect = Platform::ObjectCast<Platform::RectTransform>(c);
      if (parts.group == nullptr) parts.group = Platform::ObjectCast<Platform::CanvasGroup>(c);
    }
  }
  return parts;
}

}  // namespace

// [SECTION] Catalogue

void CustomScrollRect::Describe(Platform::ClassBuilder<CustomScrollRect>& c) {
  // Lists settings and references only. Bounds, velocity, listener tokens and scrollbar sizes are
  // left out because UpdateBounds, LateUpdate, AttachScrollbar and UpdateCachedData work them out
  // at run time.
  c.Name("CustomUI.CustomScrollRect")
      .Field("m_Content", &CustomScrollRect::m_Content)
      .Field("m_Horizontal", &CustomScrollRect::m_Horizontal)
      .Field("m_Vertical", &CustomScrollRect::m_Vertical)
      .Field("m_MovementType", &CustomScrollRect::m_MovementType)
      .Field("m_Elasticity", &CustomScrollRect::m_Elasticity)
      .Field("m_Inertia", &CustomScrollRect::m_Inertia)
      .Field("m_DecelerationRate", &CustomScrollRect::m_DecelerationRate)
      .Field("m_ScrollSensitivity", &CustomScrollRect::m_ScrollSensitivity)
      .Field("m_SlideSensitivity", &CustomScrollRect::m_SlideSensitivity)
      .Field("m_SizeScaling", &CustomScrollRect::m_SizeScaling)
      .Field("m_Ignore_X", &CustomScrollRect::m_Ignore_X)
      .Field("m_Ignore_Y", &CustomScrollRect::m_Ignore_Y)
      .Field("m_CurveScaling", &CustomScrollRect::m_CurveScaling)
      .Field("m_Fade", &CustomScrollRect::m_Fade)
      .Field("m_CurveFade", &CustomScrollRect::m_CurveFade)
      .Field("m_ElementsOffset", &CustomScrollRect::m_ElementsOffset)
      .Field("m_Centring", &CustomScrollRect::m_Centring)
      .Field("m_Alignment", &CustomScrollRect::m_Alignment)
      .Field("m_AlignmentOffset", &CustomScrollRect::m_AlignmentOffset)
      .Field("m_CentringSpeed", &CustomScrollRect::m_CentringSpeed)
      .Field("m_CentringTriggerVelocity", &CustomScrollRect::m_CentringTriggerVelocity)
      .Field("m_DynamicLayoutPadding", &CustomScrollRect::m_DynamicLayoutPadding)
      .Field("m_BlockRaycastUnselected", &CustomScrollRect::m_BlockRaycastUnselected)
      .Field("m_Viewport", &CustomScrollRect::m_Viewport)
      .Field("m_HorizontalScrollbar", &CustomScrollRect::m_HorizontalScrollbar)
      .Field("m_VerticalScrollbar", &CustomScrollRect::m_VerticalScrollbar)
      .Field("m_HorizontalScrollbarVisibility", &CustomScrollRect::m_HorizontalScrollbarVisibility)
      .Field("m_VerticalScrollbarVisibility", &CustomScrollRect::m_VerticalScrollbarVisibility)
      .Field("m_HorizontalScrollbarSpacing", &CustomScrollRect::m_HorizontalScrollbarSpacing)
      .Field("m_VerticalScrollbarSpacing", &CustomScrollRect::m_VerticalScrollbarSpacing);
}

// [SECTION] Properties

Platform::RectTransform* CustomScrollRect::rectTransform() const {
  Platform::RectTransform* rect = m_Rect.Get();
  // Looked up on first use and again whenever the stored reference yields null. A failed lookup is
  // not remembered, so the next call searches again.
  if (rect == nullptr) {
    rect = gameObject()->GetComponent<Platform::RectTransform>();
    m_Rect = rect;
  }
  return rect;
}

// Without a viewport the view is the component's own rectangle. UpdateCachedData relies on this:
// that rectangle is no child of itself, so it is never resized to make room for scrollbars.
Platform::RectTransform* CustomScrollRect::viewRect() const {
  if (Platform::RectTransform* view = m_Viewport.Get()) return view;
  return rectTransform();
}

Platform::HorizontalLayoutGroup* CustomScrollRect::horizontalLayoutContent() const {
  Platform::HorizontalLayoutGroup* group = _horizontalLayoutContent.Get();
  if (group == nullptr) {
    if (Platform::RectTransform* content = m_Content.Get())
      group = content->gameObject()->GetComponent<Platform::HorizontalLayoutGroup>();
    _horizontalLayoutContent = group;
  }
  return group;
}

void CustomScrollRect::SetViewport(Platform::RectTransform* value) {
  // A new viewport can change whether the bars may take room from it, so the cached data is
  // refreshed along with the layout.
  m_Viewport = value;
  SetDirtyCaching();
}

void CustomScrollRect::SetHorizontalScrollbar(Platform::Scrollbar* value) {
  // The old bar must be detached while the field still points to it; afterwards its listener could
  // no longer be removed. A disabled view attaches nothing here, because OnEnable does it later.
  DetachScrollbar(m_HorizontalScrollbar.Get(), 0);
  m_HorizontalScrollbar = value;
  if (IsActiveAndEnabled()) AttachScrollbar(value, 0);
  SetDirtyCaching();
}

void CustomScrollRect::SetVerticalScrollbar(Platform::Scrollbar* value) {
  DetachScrollbar(m_VerticalScrollbar.Get(), 1);
  m_VerticalScrollbar = value;
  if (IsActiveAndEnabled()) AttachScrollbar(value, 1);
  SetDirtyCaching();
}

void CustomScrollRect::SetHorizontalScrollbarVisibility(ScrollbarVisibility value) {
  m_HorizontalScrollbarVisibility = value;
  SetDirtyCaching();
}
void CustomScrollRect::SetVerticalScrollbarVisibility(ScrollbarVisibility value) {
  m_VerticalScrollbarVisibility = value;
  SetDirtyCaching();
}
void CustomScrollRect::SetHorizontalScrollbarSpacing(float value) {
  // Spacing is read directly during layout and is not part of the cached data, so marking the
  // layout is enough.
  m_HorizontalScrollbarSpacing = value;
  SetDirty();
}
void CustomScrollRect::SetVerticalScrollbarSpacing(float value) {
  m_VerticalScrollbarSpacing = value;
  SetDirty();
}

void CustomScrollRect::AttachScrollbar(Platform::Scrollbar* bar, int axis) {
  if (bar == nullptr) return;
  auto& token = axis == 0 ? _hListener : _vListener;
  // A token other than 0 means a listener is already registered for this axis. Attaching again,
  // for example from OnEnable after a setter, therefore does not move the content twice per
  // change.
  if (token != 0) return;
  // The lambda holds a raw this pointer, so the listener must be removed before the component goes
  // away; OnDisable does that.
  token = bar->onValueChanged.AddListener([this, axis](float v) { SetNormalizedPosition(v, axis); });
}

void CustomScrollRect::DetachScrollbar(Platform::Scrollbar* bar, int axis) {
  auto& token = axis == 0 ? _hListener : _vListener;
  if (bar != nullptr && token != 0) bar->onValueChanged.RemoveListener(token);
  // The token is cleared even when the bar is gone, otherwise the next AttachScrollbar for this
  // axis would return early.
  token = 0;
}

// Judges by the bounds of the last UpdateBounds, so that must have run after any size change. The
// margin of 0.01 keeps rounding errors from switching the bar on and off.
bool CustomScrollRect::hScrollingNeeded() const {
  return m_ContentBounds.size().x > m_ViewBounds.size().x + 0.01f;
}
bool CustomScrollRect::vScrollingNeeded() const {
  return m_ContentBounds.size().y > m_ViewBounds.size().y + 0.01f;
}

// [SECTION] Bounds and normalized positions

glm::vec3 CustomScrollRect::ContentLocalPosition() const {
  // Mixes the anchored x and y with the transform's z. SetContentLocalPosition writes the same mix
  // back, so the pair must be used together; callers change a coordinate by a difference.
  const Platform::RectTransform* content = m_Content.Get();
  if (content == nullptr) return glm::vec3(0.0f);
  return glm::vec3(content->anchoredPosition, content->transform()->localPosition.z);
}

void CustomScrollRect::SetContentLocalPosition(glm::vec3 local) {
  Platform::RectTransform* content = m_Content.Get();
  if (content == nullptr) return;
  content->anchoredPosition = glm::vec2(local);
  content->transform()->localPosition.z = local.z;
}

CustomScrollRect::Bounds CustomScrollRect::GetBounds() const {
  const Platform::RectTransform* content = m_Content.Get();
  const Platform::RectTransform* view = viewRect();
  if (content == nullptr || view == nullptr) return Bounds{};
  glm::vec3 corners[4];
  content->GetWorldCorners(corners);
  // Starts with an inverted box, so the first corner sets both ends. Taking the minimum and
  // maximum of all four corners, converted to the view's space, gives an upright box even for
  // rotated or scaled content.
  glm::vec3 lo(std::numeric_limits<float>::max());
  glm::vec3 hi(-std::numeric_limits<float>::max());
  for (const glm::vec3& corner : corners) {
    const glm::vec3 local(view->InverseTransformPoint(glm::vec2(corner)), 0.0f);
    lo = glm::min(lo, local);
    hi = glm::max(hi, local);
  }
  return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// Refreshes both boxes in the view's local space. The scrolling methods read these fields, so this
// has to run again after the content or the view has moved or changed size.
void CustomScrollRect::UpdateBounds() {
  const Platform::RectTransform* view = viewRect();
  if (view != nullptr) {
    const Platform::Rect r = view->rect();
    m_ViewBounds = Bounds{glm::vec3(r.min + r.size * 0.5f, 0.0f), glm::vec3(r.size * 0.5f, 0.0f)};
  } else {
    m_ViewBounds = Bounds{};
  }
  m_ContentBounds = GetBounds();
  const Platform::RectTransform* content = m_Content.Get();
  if (content == nullptr) return;
  glm::vec3 size = m_ContentBounds.size();
  glm::vec3 center = m_ContentBounds.center;
  const glm::vec3 excess = m_ViewBounds.size() - size;
  for (int axis = 0; axis < 2; ++axis) {
    // Content smaller than the view is widened to the view's size about its pivot, so it has
    // nothing to scroll. With a view of 100, content of 60 and pivot 0, the centre moves by 40 *
    // 0.5 = 20 and the left edge stays where it was.
    if (excess[axis] > 0.0f) {
      center[axis] -= excess[axis] * (content->pivot[axis] - 0.5f);
      size[axis] = m_ViewBounds.size()[axis];
    }
  }
  m_ContentBounds = Bounds{center, size * 0.5f};
}

float CustomScrollRect::HorizontalNormalized() const {
  const float content = m_ContentBounds.size().x;
  const float view = m_ViewBounds.size().x;
  // 0 means the left edges meet, 1 the right edges. With content 300 wide, a view of 100 and the
  // content's left edge 50 before the view's, the result is 50 / 200 = 0.25. The result is not
  // clamped, so content pulled past an edge gives values outside 0 to 1.
  if (content > view) return (m_ViewBounds.min().x - m_ContentBounds.min().x) / (content - view);
  return m_ViewBounds.min().x > m_ContentBounds.min().x ? 1.0f : 0.0f;
}

float CustomScrollRect::VerticalNormalized() const {
  const float content = m_ContentBounds.size().y;
  const float view = m_ViewBounds.size().y;
  if (content > view) return (m_ViewBounds.min().y - m_ContentBounds.min().y) / (content - view);
  return m_ViewBounds.min().y > m_ContentBounds.min().y ? 1.0f : 0.0f;
}

float CustomScrollRect::horizontalNormalizedPosition() {
  // Refreshes the bounds first, unlike HorizontalNormalized, which trusts the stored ones.
  UpdateBounds();
  return HorizontalNormalized();
}

float CustomScrollRect::verticalNormalizedPosition() {
  UpdateBounds();
  return VerticalNormalized();
}

glm::vec2 CustomScrollRect::normalizedPosition() {
  UpdateBounds();
  return glm::vec2(HorizontalNormalized(), VerticalNormalized());
}

void CustomScrollRect::SetNormalizedPosition(glm::vec2 value) {
  SetNormalizedPosition(value.x, 0);
  SetNormalizedPosition(value.y, 1);
}

void CustomScrollRect::SetNormalizedPosition(float value, int axis) {
  // A locked axis ignores the request, so callers may set both axes without checking which one
  // scrolls.
  if ((axis == 0 && !m_Horizontal) || (axis == 1 && !m_Vertical)) return;
  if (m_Content.Get() == nullptr) return;
  EnsureLayoutHasRebuilt();
  UpdateBounds();
  const float hiddenLength = m_ContentBounds.size()[axis] - m_ViewBounds.size()[axis];
  // Inverts the normalized formula: it finds where the content's lower edge must stand, then
  // shifts the content by the difference. With a view starting at 0, a hidden length of 200 and a
  // value of 0.25, that edge goes to -50.
  const float contentBoundsMinPosition = m_ViewBounds.min()[axis] - value * hiddenLength;
  glm::vec3 local = ContentLocalPosition();
  const float newLocalPosition = local[axis] + contentBoundsMinPosition - m_ContentBounds.min()[axis];
  // Besides skipping tiny moves, this ends the loop with the scrollbar: when a bar reports a value
  // taken from the current position, the content already stands there and keeps its velocity.
  if (std::fabs(local[axis] - newLocalPosition) > 0.01f) {
    local[axis] = newLocalPosition;
    SetContentLocalPosition(local);
    m_Velocity[axis] = 0.0f;
    UpdateBounds();
  }
}

void CustomScrollRect::SetContentAnchoredPosition(glm::vec2 position) {
  Platform::RectTransform* content = m_Content.Get();
  if (content == nullptr) return;
  // A locked axis keeps its present coordinate, whatever the caller worked out for it.
  if (!m_Horizontal) position.x = content->anchoredPosition.x;
  if (!m_Vertical) position.y = content->anchoredPosition.y;
  if (Differs(position, content->anchoredPosition)) {
    content->anchoredPosition = position;
    UpdateBounds();
  }
}

// Answers how far the content must be pushed back if it were moved by delta; nothing is moved
// here. With the view's left edge at 0, the content's at -10 and a delta of 30, the content would
// start at 20, so the offset is -20. Inside the limits the offset is 0.
glm::vec2 CustomScrollRect::CalculateOffset(glm::vec2 delta) const {
  glm::vec2 offset(0.0f);
  if (m_MovementType == MovementType::Unrestricted) return offset;
  glm::vec2 lo(m_ContentBounds.min());
  glm::vec2 hi(m_ContentBounds.max());
  const glm::vec2 viewLo(m_ViewBounds.min());
  const glm::vec2 viewHi(m_ViewBounds.max());
  if (m_Horizontal) {
    lo.x += delta.x;
    hi.x += delta.x;
    if (lo.x > viewLo.x)
      offset.x = viewLo.x - lo.x;
    else if (hi.x < viewHi.x)
      offset.x = viewHi.x - hi.x;
  }
  if (m_Vertical) {
    lo.y += delta.y;
    hi.y += delta.y;
    // The top edge is tested first here, as the left edge is on the horizontal axis, so that edge
    // wins if both would show a gap.
    if (hi.y < viewHi.y)
      offset.y = viewHi.y - hi.y;
    else if (lo.y > viewLo.y)
      offset.y = viewLo.y - lo.y;
  }
  return offset;
}

// [SECTION] Input

void CustomScrollRect::OnInitializePotentialDrag(Platform::PointerEventData& eventData) {
  if (eventData.button != Platform::PointerEventData::InputButton::Left) return;
  onInitializePotentialDrag.Invoke();
  // A press alone stops the content and cancels a running centring, even when no drag follows.
  // Centring is armed again by OnEndDrag.
  m_Velocity = glm::vec2(0.0f);
  _autoCentring = false;
  _centringTargetFind = false;
}

void CustomScrollRect::OnBeginDrag(Platform::PointerEventData& eventData) {
  if (eventData.button != Platform::PointerEventData::InputButton::Left || !IsActive()) return;
  UpdateBounds();
  if (onBeginDrag) onBeginDrag();
  // Falls back to the origin when there is no view to convert the pointer position with.
  m_PointerStartLocalCursor = glm::vec2(0.0f);
  if (const Platform::RectTransform* view = viewRect())
    Platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(
        *view, eventData.position, eventData.pressEventCamera, m_PointerStartLocalCursor);
  // OnDrag measures from this pair of start values, cursor and content, so both are taken at the
  // same moment.
  m_ContentStartPosition = m_Content.Get()->anchoredPosition;
  m_Dragging = true;
}

void CustomScrollRect::OnEndDrag(Platform::PointerEventData& eventData) {
  if (eventData.button != Platform::PointerEventData::InputButton::Left) return;
  // The flag is passed on before it is cleared, so the listener learns whether OnBeginDrag had
  // really started a drag.
  if (onEndDrag) onEndDrag(m_Dragging);
  m_Dragging = false;
  // Only arms the centring. LateUpdate looks for a target once the content has slowed down enough.
  _autoCentring = m_Centring;
}

void CustomScrollRect::OnDrag(Platform::PointerEventData& eventData) {
  if (eventData.button != Platform::PointerEventData::InputButton::Left || !IsActive()) return;
  const Platform::RectTransform* view = viewRect();
  glm::vec2 localCursor(0.0f);
  if (view == nullptr || !Platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                             *view, eventData.position, eventData.pressEventCamera, localCursor))
    return;
  UpdateBounds();
  // Built from the start of the drag and not from the last position, so rounding and the elastic
  // band do not add up from event to event.
  glm::vec2 position =
      m_ContentStartPosition + (localCursor - m_PointerStartLocalCursor) * m_SlideSensitivity;
  const glm::vec2 offset = CalculateOffset(position - m_Content.Get()->anchoredPosition);
  // First puts the content back at its limit; for elastic movement the next lines then let it out
  // again by the damped amount. Pulled 100 too far right in a view of 100, the offset is -100 and
  // the content ends about 35.5 past the edge.
  position += offset;
  if (m_MovementType == MovementType::Elastic) {
    if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, m_ViewBounds.size().x);
    if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, m_ViewBounds.size().y);
  }
  SetContentAnchoredPosition(position);
}

void CustomScrollRect::OnScroll(Platform::PointerEventData& data) {
  if (!IsActive()) return;
  EnsureLayoutHasRebuilt();
  UpdateBounds();
  // The vertical wheel direction is reversed to match the direction in which the content moves.
  glm::vec2 delta(data.scrollDelta.x, -data.scrollDelta.y);
  if (m_Vertical && !m_Horizontal) {
    // A view that scrolls one way takes the stronger of the two wheel directions. In a vertical
    // view a delta of (5, -2) becomes (0, 5).
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0.0f;
  }
  if (m_Horizontal && !m_Vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0.0f;
  }
  const glm::vec2 current = m_Content.Get()->anchoredPosition;
  glm::vec2 position = current + delta * m_ScrollSensitivity;
  // Only clamped movement is corrected at once. Elastic content may leave its limits here and is
  // drawn back by LateUpdate.
  if (m_MovementType == MovementType::Clamped) position += CalculateOffset(position - current);
  SetContentAnchoredPosition(position);
  UpdateBounds();
  UpdateItemsEffects(false);
}

// [SECTION] Late frame step

void CustomScrollRect::LateUpdate() {
  Platform::RectTransform* content = m_Content.Get();
  // Without items nothing below runs, so neither events nor the content lock take effect.
  if (content == nullptr || content->transform()->childCount() == 0) return;
  EnsureLayoutHasRebuilt();
  UpdateScrollbarVisibility();
  UpdateBounds();
  const Platform::Clock& clock = Platform::Clock::Default();
  const float dt = clock.UnscaledDeltaTime();
  // A delta of zero asks how far the content stands outside its limits right now.
  glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
  // During a drag OnDrag alone places the content; spring and inertia would fight the pointer.
  if (!m_Dragging && (NotZero(offset) || NotZero(m_Velocity))) {
    const glm::vec2 current = content->anchoredPosition;
    glm::vec2 position = current;
    for (int axis = 0; axis < 2; ++axis) {
      if (m_MovementType == MovementType::Elastic && offset[axis] != 0.0f) {
        float speed = m_Velocity[axis];
        // Springs towards the limit, with the velocity carried from frame to frame through speed.
        // Speeds below 1 are cut to 0 so that the motion comes to an end.
        position[axis] =
            Lumora::Utils::Engine::SmoothDamp(current[axis], current[axis] + offset[axis], speed,
                                              m_Elasticity, std::numeric_limits<float>::infinity(), dt);
        if (std::fabs(speed) < 1.0f) speed = 0.0f;
        m_Velocity[axis] = speed;
      } else if (m_Inertia) {
        // The rate is the share of velocity left after one second, which makes braking independent
        // of the frame rate. With 0.25, half a second leaves 0.5 and two such steps leave 0.25.
        m_Velocity[axis] *= std::pow(m_DecelerationRate, dt);
        if (std::fabs(m_Velocity[axis]) < 1.0f) m_Velocity[axis] = 0.0f;
        position[axis] += m_Velocity[axis] * dt;
      } else {
        m_Velocity[axis] = 0.0f;
      }
    }
    if (NotZero(m_Velocity)) {
      if (m_MovementType == MovementType::Clamped) {
        offset = CalculateOffset(position - current);
        // A clear hit on the limit stops that axis; corrections up to 0.1 are treated as rounding
        // and keep the velocity.
        if (std::fabs(offset.x) > 0.1f) m_Velocity.x = 0.0f;
        if (std::fabs(offset.y) > 0.1f) m_Velocity.y = 0.0f;
        position += offset;
      }
      SetContentAnchoredPosition(position);
    }
  }
  if (dt > 0.0f) {  // no velocity from a frame without time
    // The velocity follows the movement that really took place, whoever caused it, and is smoothed
    // over frames. A move of 10 in 0.02 seconds is 500 per second; from rest the weight of 0.2
    // makes it 100.
    const glm::vec2 newVelocity = (content->anchoredPosition - m_PrevPosition) / dt;
    m_Velocity = Lerp(m_Velocity, newVelocity, dt * 10.0f);
  }
  if (Differs(m_ViewBounds, m_PrevViewBounds) || Differs(m_ContentBounds, m_PrevContentBounds) ||
      Differs(content->anchoredPosition, m_PrevPosition)) {
    UpdateScrollbars(offset);
    m_OnValueChanged.Invoke(glm::vec2(HorizontalNormalized(), VerticalNormalized()));
    // Taken after the event and before the centring step. A centring move below is therefore seen
    // as a change in the next frame, which then updates the bars and tells the listeners.
    UpdatePrevData();
  }
  if (m_Dragging) {
    UpdateItemsEffects(true);
  } else {
    // The search runs once the content is slow enough, and not again while a target is held. The
    // next press drops the target.
    if (_autoCentring && !_centringTargetFind && glm::length(m_Velocity) < m_CentringTriggerVelocity)
      SearchCentringTarget(CurrentSelectedItem(), 0);
    if (_centringTargetFind) {
      const int count = content->transform()->childCount();
      // The stored target may lie outside the allowed range or the item count may have changed
      // since, so it is clamped on every frame.
      const int index = ClampToOffset(_centringTarget, count);
      UpdateBounds();
      const glm::vec2 now(HorizontalNormalized(), VerticalNormalized());
      // Centring works along x only; y is given its present value as the goal.
      const glm::vec2 goal(GetItemNormalizedPosition(index).x, now.y);
      // Covers a share of the remaining distance on each frame, so the motion slows near the goal.
      // At 60 frames per second a speed of 0.1 covers 10 percent per frame. This uses DeltaTime,
      // while spring and inertia above use UnscaledDeltaTime.
      const glm::vec2 next = Lerp(now, goal, m_CentringSpeed * 60.0f * clock.DeltaTime());
      SetNormalizedPosition(next.x, 0);
      SetNormalizedPosition(next.y, 1);
    }
    if (NotZero(m_Velocity) || _centringTargetFind) UpdateItemsEffects(true);
  }
  // Read after all movement of the frame, so listeners hear of the final item and only when it
  // changes.
  const int selected = CurrentSelectedItem();
  if (selected != m_currentSelectedItem) {
    m_currentSelectedItem = selected;
    onSelectedItemChange.Invoke(selected);
  }
  // Content lock: a locked axis keeps its first coordinate and the content stays in the view's plane.
  if (Platform::RectTransform* still = m_Content.Get()) {
    // Recorded once, on the first pass that gets this far, and kept from then on as the place of a
    // locked axis.
    if (!_contentStartLocalPosition) _contentStartLocalPosition = ContentLocalPosition();
    const glm::vec3 local = ContentLocalPosition();
    SetContentLocalPosition(glm::vec3(m_Horizontal ? local.x : _contentStartLocalPosition->x,
                                      m_Vertical ? local.y : _contentStartLocalPosition->y, 0.0f));
    (void)still;
  }
}

void CustomScrollRect::UpdatePrevData() {
  const Platform::RectTransform* content = m_Content.Get();
  m_PrevPosition = content != nullptr ? content->anchoredPosition : glm::vec2(0.0f);
  m_PrevViewBounds = m_ViewBounds;
  m_PrevContentBounds = m_ContentBounds;
}

void CustomScrollRect::EnsureLayoutHasRebuilt() {
  // Forces the first layout so that sizes are valid before they are measured. The second test
  // prevents a forced update from inside a running layout pass.
  if (!m_HasRebuiltLayout && !Platform::CanvasUpdateRegistry::IsRebuildingLayout())
    Platform::Canvas::ForceUpdateCanvases();
}

// [SECTION] Items

int CustomScrollRect::GetCountActiveItems() const {
  const Platform::RectTransform* content = m_Content.Get();
  if (content == nullptr) return 0;
  int count = 0;
  for (const Platform::Transform* child : content->transform()->Children())
    count += child->gameObject()->activeInHierarchy() ? 1 : 0;
  return count;
}

// Keeps the first and last m_ElementsOffset items from being chosen. With 5 items and an offset of
// 1, index 0 becomes 1 and index 4 becomes 3. An empty list gives 0, so callers must still check
// that the item exists.
int CustomScrollRect::ClampToOffset(int index, int count) const {
  const int offset = std::max(0, m_ElementsOffset);
  if (index < offset) return std::min(offset, std::max(0, count - 1));
  const int last = std::max(0, count - 1 - offset);
  return std::max(0, std::min(index, last));
}

glm::vec2 CustomScrollRect::GetItemNormalizedPosition(int index) const {
  const Platform::RectTransform* content = m_Content.Get();
  if (content == nullptr) return glm::vec2(0.0f);
  const Platform::Transform& holder = *content->transform();
  index = std::max(0, index);  // a negative index never reaches the child list
  if (index >= holder.childCount()) return glm::vec2(0.0f);
  const Platform::RectTransform* item = RectOf(*holder.GetChild(index));
  if (item == nullptr) return glm::vec2(0.0f);
  return ItemNormalizedPosition(*item);
}

glm::vec2 CustomScrollRect::ItemNormalizedPosition(const Platform::RectTransform& item) const {
  // Gives the scroll value at which the item meets its alignment point, from the bounds last
  // stored. With a view from 0 to 100, content 500 wide and an item at 250, Center gives (250 -
  // 50) / 400 = 0.5.
  const glm::vec2 p = item.anchoredPosition;
  const glm::vec2 s = item.sizeDelta;
  const glm::vec2 dir = m_Horizontal ? glm::vec2(1.0f, 0.0f) : glm::vec2(0.0f, 1.0f);
  const float size = m_Horizontal ? s.x : s.y;
  glm::vec2 d(0.0f);
  switch (m_Alignment) {
    case ItemAlignment::Center:
      d = p - glm::vec2(m_ViewBounds.center);
      break;
    case ItemAlignment::Left:
      // Moves the measuring point from the item's middle to its near edge, half a size along the
      // scrolling axis. When both axes scroll, the horizontal one counts. The Right case does the
      // same with the far edge.
      d = p - glm::vec2(m_ViewBounds.min()) - dir * size / 2.0f - m_AlignmentOffset;
      break;
    case ItemAlignment::Right:
      d = p - glm::vec2(m_ViewBounds.max()) + dir * size / 2.0f - m_AlignmentOffset;
      break;
  }
  // Guarded: an axis whose content is not larger than the view (a two-item carousel) answers 0.
  const float hiddenX = m_ContentBounds.size().x - m_ViewBounds.size().x;
  const float hiddenY = m_ContentBounds.size().y - m_ViewBounds.size().y;
  return glm::vec2(hiddenX > 0.0f ? Clamp01(d.x / hiddenX) : 0.0f, hiddenY > 0.0f ? d.y / hiddenY : 0.0f);
}

int CustomScrollRect::CurrentSelectedItem() const {
  const Platform::RectTransform* content = m_Content.Get();
  if (content == nullptr) return 0;
  const auto& children = content->transform()->Children();
  auto firstPast = [&](int axis) {
    // The middle of the view, measured from the content's lower edge. The first item whose far
    // edge lies beyond it is the selected one. With a line at 200 and items 100 wide centred on
    // 50, 150 and 250, the far edges are 100, 200 and 300, so the answer is 2.
    const float line = m_ViewBounds.center[axis] - m_ContentBounds.min()[axis];
    for (std::size_t i = 0; i < children.size(); ++i) {
      const Platform::RectTransform* item = PartsOf(*children[i]->gameObject()).rect;
      // Children without a rectangle are skipped but still counted, so the result is an index into
      // the full child list, hidden children included.
      if (item == nullptr) continue;
      const float half = item->RectSize()[axis] * children[i]->localScale[axis] / 2.0f;
      if (item->anchoredPosition[axis] + half > line) return static_cast<int>(i);
    }
    return -1;
  };
  if (m_Horizontal) {
    if (const int found = firstPast(0); found >= 0) return found;
  }
  if (m_Vertical) {
    if (const int found = firstPast(1); found >= 0) return found;
  }
  // Index 0 also stands for an empty content or a view past the last item, so it does not prove
  // that an item exists.
  return 0;
}

Platform::Transform* CustomScrollRect::CurrentItemTransform() const {
  const Platform::RectTransform* content = m_Content.Get();
  if (content == nullptr) return nullptr;
  const float line = m_ViewBounds.center.x - m_ContentBounds.min().x;
  for (Platform::Transform* child : content->transform()->Children()) {
    const Platform::RectTransform* item = RectOf(*child);
    if (item != nullptr && item->anchoredPosition.x + item->RectSize().x * child->localScale.x / 2.0f > line)
      return child;
  }
  // Null tells the caller that no item lies past the middle, where CurrentSelectedItem would
  // answer 0. Only the horizontal axis is looked at.
  return nullptr;
}

void CustomScrollRect::SetCenteringTarget(int value) {
  SearchCentringTarget(value, 0);
}

void CustomScrollRect::SearchCentringTarget(int value, int attempt) {
  const Platform::RectTransform* content = m_Content.Get();
  if (content == nullptr) return;
  const Platform::Transform& holder = *content->transform();
  const int count = holder.childCount();
  const float now = HorizontalNormalized();
  // Steps from item to item until one without the marker is found. The attempt limit ends the walk
  // when neighbours send it back and forth; the previous target then stays as it was.
  while (value >= 0 && value < count && attempt < count) {
    if (holder.GetChild(value)->gameObject()->GetComponent<IgnoreScrollRectCentring>() == nullptr) {
      _centringTarget = value;
      _centringTargetFind = true;
      return;
    }
    // Goes back when the view stands before this item, otherwise forward. At 0.4 an ignored item
    // at 0.5 leads to the one before it, at 0.6 to the one after it. The last item can only lead
    // back, so the walk does not leave the list at its end.
    int step = (now < GetItemNormalizedPosition(value).x && value != 0) ? -1 : 1;
    if (value == count - 1) step = -1;
    value += step;
    ++attempt;
  }
}

void CustomScrollRect::SetCurrentSelectedItem(int value) {
  Platform::RectTransform* content = m_Content.Get();
  if (content == nullptr) return;
  // The position depends on the items' final places, so layout and bounds are brought up to date
  // before measuring.
  Platform::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
  UpdateBounds();
  const int index = ClampToOffset(value, content->transform()->childCount());
  if (m_Horizontal) {
    SetNormalizedPosition(GetItemNormalizedPosition(index).x, 0);
    SetNormalizedPosition(VerticalNormalized(), 1);
  } else {
    SetNormalizedPosition(HorizontalNormalized(), 0);
    SetNormalizedPosition(GetItemNormalizedPosition(index).y, 1);
  }
  // Applies scaling and padding for the new position. Both can shift the items, which is why the
  // layout is rebuilt and the position set a second time.
  Rebuild(Platform::CanvasUpdate::PostLayout);
  if (Platform::RectTransform* again = m_Content.Get())
    Platform::LayoutRebuilder::ForceRebuildLayoutImmediate(*again);
  UpdateBounds();
  SetNormalizedPosition(GetItemNormalizedPosition(index).x, 0);
  SetNormalizedPosition(VerticalNormalized(), 1);
  // Takes the jump as the new starting point; otherwise the next LateUpdate would read it as a
  // very fast movement and give the content velocity.
  UpdatePrevData();
  // Stored as requested and not as clamped; LateUpdate clamps it when it uses it.
  _centringTarget = value;
}

void CustomScrollRect::UpdateItemsEffects(bool raycastBlocking) {
  Platform::RectTransform* content = m_Content.Get();
  if (content == nullptr) return;
  ++_itemEffectPasses;
  const auto& children = content->transform()->Children();
  const float hidden = m_ContentBounds.size().x - m_ViewBounds.size().x;
  const float centre = m_ViewBounds.center.x;
  const bool scaling = m_SizeScaling && m_CurveScaling.length() > 0;
  const bool fading = m_Fade && m_CurveFade.length() > 0;
  // Only while the content is wider than the view; a centred view pivot (centre 0) gives no distance.
  if ((scaling || fading) && hidden > 0.0f && centre != 0.0f) {
    const float now = HorizontalNormalized();
    // Turns a difference of normalized positions into a distance measured in units of centre. With
    // 400 hidden, a centre of 50 and a difference of 0.125, the item is 50 away and the curves are
    // read at 1.
    const float distanceScale = hidden / centre;
    for (Platform::Transform* child : children) {
      Platform::GameObject& item = *child->gameObject();
      ItemParts parts = PartsOf(item);
      const float x = parts.rect != nullptr ? ItemNormalizedPosition(*parts.rect).x : 0.0f;
      const float t = std::fabs(now - x) * distanceScale;
      if (scaling) {
        const float c = m_CurveScaling.Evaluate(t);
        child->localScale =
            glm::vec3(m_Ignore_X ? child->localScale.x : c, m_Ignore_Y ? child->localScale.y : c, 1.0f);
      }
      if (fading) {
        // A group is added the first time an item needs one and found again on later passes.
        if (parts.group == nullptr) parts.group = item.AddComponent<Platform::CanvasGroup>();
        parts.group->alpha = m_CurveFade.Evaluate(t);
      }
    }
    // Changed scales alter the room the items take, so the content needs a new layout. This is
    // marked once, after all items are done.
    if (scaling) Platform::LayoutRebuilder::MarkLayoutForRebuild(*content);
  }
  if (m_DynamicLayoutPadding && !children.empty()) {
    if (Platform::HorizontalLayoutGroup* layout = horizontalLayoutContent()) {
      const Platform::Transform* first = nullptr;
      const Platform::Transform* last = nullptr;
      for (const Platform::Transform* child : children) {
        // Hidden items take no part in the layout, so the padding follows the first and last shown
        // ones.
        if (!child->gameObject()->activeInHierarchy()) continue;
        if (first == nullptr) first = child;
        last = child;
      }
      const float view = m_ViewBounds.size().x;
      // Leaves enough room for an end item to reach the middle of the view, less the room of the
      // items that m_ElementsOffset keeps beside it. With a view of 500, items of 100, spacing 10
      // and an offset of 1, this is 200 - 110 = 90, plus 1 for the truncation.
      auto pad = [&](const Platform::Transform* item) {
        const Platform::RectTransform* rect = RectOf(*item);
        const float w = rect != nullptr ? rect->RectSize().x * item->localScale.x : 0.0f;
        return SaturatingAddOne(SaturatingTrunc(
            (view - w) * 0.5f - (w + layout->spacing()) * static_cast<float>(m_ElementsOffset)));
      };
      if (first != nullptr) {
        layout->m_Padding.left = pad(first);
        layout->m_Padding.right = pad(last);
      }
    }
  }
  // Left out when called from OnScroll and Rebuild, which pass false. LateUpdate asks for it, once
  // the content has moved for the frame.
  if (raycastBlocking && m_BlockRaycastUnselected) {
    const int selected = CurrentSelectedItem();
    for (std::size_t i = 0; i < children.size(); ++i) {
      Platform::GameObject& item = *children[i]->gameObject();
      auto* group = item.GetComponent<Platform::CanvasGroup>();
      if (group == nullptr) group = item.AddComponent<Platform::CanvasGroup>();
      group->blocksRaycasts = static_cast<int>(i) == selected;
    }
  }
}

// [SECTION] Scrollbars and layout

void CustomScrollRect::UpdateScrollbars(glm::vec2 offset) {
  if (Platform::Scrollbar* bar = m_HorizontalScrollbar.Get()) {
    const float content = m_ContentBounds.size().x;
    // The handle shows the visible share of the content and shrinks while the content is pulled
    // past its limit. A view of 100 over content of 400 gives 0.25, and with an offset of 20 it
    // gives 0.2. Empty content fills the bar.
    bar->SetSize(content > 0.0f ? Clamp01((m_ViewBounds.size().x - std::fabs(offset.x)) / content) : 1.0f);
    bar->SetValue(HorizontalNormalized());
  }
  if (Platform::Scrollbar* bar = m_VerticalScrollbar.Get()) {
    const float content = m_ContentBounds.size().y;
    bar->SetSize(content > 0.0f ? Clamp01((m_ViewBounds.size().y - std::fabs(offset.y)) / content) : 1.0f);
    bar->SetValue(VerticalNormalized());
  }
}

void CustomScrollRect::UpdateScrollbarVisibility() {
  auto show = [](Platform::Scrollbar* bar, ScrollbarVisibility mode, bool enabled, bool needed) {
    if (bar == nullptr) return;
    // A permanent bar follows only whether its axis may scroll; in the other modes the size of the
    // content decides.
    const bool active = mode == ScrollbarVisibility::Permanent ? enabled : needed;
    // Switching only on a real change matters because this runs on every frame.
    if (bar->gameObject()->activeSelf() != active) bar->gameObject()->SetActive(active);
  };
  show(m_VerticalScrollbar.Get(), m_VerticalScrollbarVisibility, m_Vertical, vScrollingNeeded());
  show(m_HorizontalScrollbar.Get(), m_HorizontalScrollbarVisibility, m_Horizontal, hScrollingNeeded());
}

void CustomScrollRect::UpdateCachedData() {
  Platform::Scrollbar* h = m_HorizontalScrollbar.Get();
  Platform::Scrollbar* v = m_VerticalScrollbar.Get();
  Platform::RectTransform* hRect =
      h != nullptr ? h->gameObject()->GetComponent<Platform::RectTransform>() : nullptr;
  Platform::RectTransform* vRect =
      v != nullptr ? v->gameObject()->GetComponent<Platform::RectTransform>() : nullptr;
  m_HorizontalScrollbarRect = hRect;
  m_VerticalScrollbarRect = vRect;
  const Platform::Transform* self = transform();
  // A missing bar passes the test, so a view with only one bar can still make room for it.
  auto childOfThis = [&](const Platform::RectTransform* rect) {
    return rect == nullptr || rect->transform()->parent() == self;
  };
  const Platform::RectTransform* view = viewRect();
  // The layout sets anchors and sizes of view and bars against a common parent, so this works only
  // if all of them are direct children of this object.
  const bool direct =
      view != nullptr && view->transform()->parent() == self && childOfThis(hRect) && childOfThis(vRect);
  m_HSliderExpand = direct && hRect != nullptr &&
                    m_HorizontalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
  m_VSliderExpand = direct && vRect != nullptr &&
                    m_VerticalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
  m_HSliderHeight = hRect != nullptr ? hRect->rect().size.y : 0.0f;
  m_VSliderWidth = vRect != nullptr ? vRect->rect().size.x : 0.0f;
}

// Finds out which bars need room by trying: the view starts at full size, then gives up width and
// height as needed. It uses the sizes stored by UpdateCachedData, so Rebuild with Prelayout has to
// come first.
void CustomScrollRect::SetLayoutHorizontal() {
  m_Tracker.Clear();
  Platform::RectTransform* view = viewRect();
  Platform::RectTransform* content = m_Content.Get();
  if (view == nullptr) return;
  // Content may change its own size with the view, so it is laid out again before the need for a
  // bar is judged.
  auto rebuildContent = [&] {
    if (content != nullptr) Platform::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    UpdateBounds();
  };
  if (m_HSliderExpand || m_VSliderExpand) {
    m_Tracker.Add(*view);
    view->anchorMin = glm::vec2(0.0f);
    view->anchorMax = glm::vec2(1.0f);
    view->sizeDelta = glm::vec2(0.0f);
    view->anchoredPosition = glm::vec2(0.0f);
    rebuildContent();
  }
  if (m_VSliderExpand && vScrollingNeeded()) {
    // A bar 20 wide with a spacing of -3 takes 17 from the view, so the spacing may also be
    // negative to let them overlap.
    view->sizeDelta = glm::vec2(-(m_VSliderWidth + m_VerticalScrollbarSpacing), view->sizeDelta.y);
    rebuildContent();
  }
  if (m_HSliderExpand && hScrollingNeeded()) {
    view->sizeDelta = glm::vec2(view->sizeDelta.x, -(m_HSliderHeight + m_HorizontalScrollbarSpacing));
    UpdateBounds();
  }
  // The horizontal bar has just taken height, which can make the vertical bar necessary after all.
  // A width of 0 together with a negative height shows exactly this case: only the horizontal bar
  // has been given room.
  if (m_VSliderExpand && vScrollingNeeded() && view->sizeDelta.x == 0.0f && view->sizeDelta.y < 0.0f) {
    view->sizeDelta = glm::vec2(-(m_VSliderWidth + m_VerticalScrollbarSpacing), view->sizeDelta.y);
  }
}

void CustomScrollRect::SetLayoutVertical() {
  UpdateScrollbarVisibility();
  UpdateBounds();
  if (m_VSliderExpand) {
    if (Platform::RectTransform* h = m_HorizontalScrollbarRect.Get()) {
      m_Tracker.Add(*h);
      // Stretches the horizontal bar over the full width and shortens it when the vertical bar
      // shows, so the two do not overlap in the corner.
      h->anchorMin = glm::vec2(0.0f, h->anchorMin.y);
      h->anchorMax = glm::vec2(1.0f, h->anchorMax.y);
      h->anchoredPosition = glm::vec2(0.0f, h->anchoredPosition.y);
      h->sizeDelta = glm::vec2(vScrollingNeeded() ? -(m_VSliderWidth + m_VerticalScrollbarSpacing) : 0.0f,
                               h->sizeDelta.y);
    }
  }
  if (m_HSliderExpand) {
    if (Platform::RectTransform* v = m_VerticalScrollbarRect.Get()) {
      m_Tracker.Add(*v);
      v->anchorMin = glm::vec2(v->anchorMin.x, 0.0f);
      v->anchorMax = glm::vec2(v->anchorMax.x, 1.0f);
      v->anchoredPosition = glm::vec2(v->anchoredPosition.x, 0.0f);
      v->sizeDelta = glm::vec2(v->sizeDelta.x,
                               hScrollingNeeded() ? -(m_HSliderHeight + m_HorizontalScrollbarSpacing) : 0.0f);
    }
  }
}

void CustomScrollRect::Rebuild(Platform::CanvasUpdate executing) {
  if (executing == Platform::CanvasUpdate::Prelayout) {
    UpdateCachedData();
  } else if (executing == Platform::CanvasUpdate::PostLayout) {
    // The order counts: effects and scrollbars read the fresh bounds, and the snapshot follows so
    // that a layout change is not taken for a movement.
    UpdateBounds();
    UpdateItemsEffects(false);
    UpdateScrollbars(glm::vec2(0.0f));
    UpdatePrevData();
    // Set last; from here on EnsureLayoutHasRebuilt no longer forces an update, until OnDisable
    // clears the flag.
    m_HasRebuiltLayout = true;
  }
}

void CustomScrollRect::SetDirty() {
  if (!IsActiveAndEnabled()) return;
  if (Platform::RectTransform* rect = rectTransform()) Platform::LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

void CustomScrollRect::SetDirtyCaching() {
  if (!IsActiveAndEnabled()) return;
  // Registering this component leads to a Rebuild call with Prelayout, which refreshes the cached
  // scrollbar data. Marking the layout alone would leave that data old.
  Platform::CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(*this, *this);
  SetDirty();
}

// [SECTION] Enable and disable

void CustomScrollRect::OnEnable() {
  MonoBehaviour::OnEnable();
  // Arms centring at the start as well, so a view comes to rest on an item without having been
  // dragged.
  _autoCentring = m_Centring;
  AttachScrollbar(m_HorizontalScrollbar.Get(), 0);
  AttachScrollbar(m_VerticalScrollbar.Get(), 1);
  Platform::CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(*this, *this);
}

void CustomScrollRect::OnDisable() {
  // Taken off the rebuild list first, so that no layout pass calls a disabled component.
  Platform::CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(*this);
  DetachScrollbar(m_HorizontalScrollbar.Get(), 0);
  DetachScrollbar(m_VerticalScrollbar.Get(), 1);
  // The layout may change while the view is off, so the next use after enabling has to force a new
  // one.
  m_HasRebuiltLayout = false;
  m_Tracker.Clear();
  m_Velocity = glm::vec2(0.0f);
  // Marked directly, because SetDirty does nothing for a component that is not active and enabled.
  if (Platform::RectTransform* rect = rectTransform()) Platform::LayoutRebuilder::MarkLayoutForRebuild(*rect);
  MonoBehaviour::OnDisable();
}

}  // namespace CustomUI
