// Layout groups and the rebuilder; see ui_layout.h. Main thread only.
#include "platform/ui_layout.h"

#include <algorithm>

namespace Platform {

namespace {
// Groups waiting for RebuildMarked. The list is built on first use, and its entries are resolved
// only at the rebuild, where one that yields null is skipped.
std::vector<ObjectRef<LayoutGroup>>& Marked() {
  static std::vector<ObjectRef<LayoutGroup>> marked;
  return marked;
}
// Rectangles marked; kept with the scratch of RebuildMarked so that marking every frame allocates nothing.
std::vector<ObjectRef<RectTransform>>& MarkedRects() {
  static std::vector<ObjectRef<RectTransform>> marked;
  return marked;
}

// Refills out with the object's active, enabled components of type T in component order. The
// pointers are plain, so they serve only the rebuild at hand.
template <class T>
void CollectActive(GameObject& object, std::vector<T*>& out) {
  out.clear();
  for (const auto& component : object.Components()) {
    if (component->IsDestroyRequested() || !component->IsActiveAndEnabled()) continue;
    if (auto* typed = ObjectCast<T>(component.get())) out.push_back(typed);
  }
}

// Collects the groups and controllers once, then runs the whole horizontal pass before the
// vertical one.
void RebuildRect(RectTransform& rect) {
  GameObject& object = *rect.gameObject();
  std::vector<LayoutGroup*> groups;
  std::vector<ILayoutController*> controllers;
  CollectActive(object, groups);
  CollectActive(object, controllers);
  // The order matters within an axis: groups total their sizes, self controllers resize the
  // rectangle from those totals, groups place children in the new size, then the other controllers
  // run. Placing before the fitter would align the children against the old size.
  auto pass = [&](int axis) {
    for (LayoutGroup* g : groups)
      axis == 0 ? g->CalculateLayoutInputHorizontal() : g->CalculateLayoutInputVertical();
    for (ILayoutController* c : controllers) {
      if (dynamic_cast<ILayoutSelfController*>(c) != nullptr)
        axis == 0 ? c->SetLayoutHorizontal() : c->SetLayoutVertical();
    }
    for (LayoutGroup* g : groups) axis == 0 ? g->SetLayoutHorizontal() : g->SetLayoutVertical();
    for (ILayoutController* c : controllers) {
      if (dynamic_cast<ILayoutSelfController*>(c) == nullptr)
        axis == 0 ? c->SetLayoutHorizontal() : c->SetLayoutVertical();
    }
  };
  // Horizontal goes first because its size input collects the child list that the vertical pass
  // reads.
  pass(0);
  pass(1);
}
}  // namespace

void RectOffset::Describe(ClassBuilder<RectOffset>& c) {
  c.Name("Platform.RectOffset")
      .Field("m_Left", &RectOffset::left)
      .Field("m_Right", &RectOffset::right)
      .Field("m_Top", &RectOffset::top)
      .Field("m_Bottom", &RectOffset::bottom);
}

void LayoutElement::Describe(ClassBuilder<LayoutElement>& c) {
  c.Name("Platform.UI.LayoutElement")
      .Field("m_PreferredWidth", &LayoutElement::preferredWidth)
      .Field("m_PreferredHeight", &LayoutElement::preferredHeight)
      .Field("m_IgnoreLayout", &LayoutElement::ignoreLayout);
}

void LayoutGroup::Describe(ClassBuilder<LayoutGroup>& c) {
  c.Name("Platform.UI.LayoutGroup")
      .Abstract()
      .Field("m_Padding", &LayoutGroup::m_Padding)
      .Field("m_ChildAlignment", &LayoutGroup::m_ChildAlignment);
}

glm::vec2 LayoutGroup::RectSize() const {
  const RectTransform* rect = gameObject()->GetComponent<RectTransform>();
  return rect != nullptr ? rect->sizeDelta : glm::vec2(0.0f);
}

// Rebuilds the child list in hierarchy order, leaving out children that are inactive, being
// destroyed or without a RectTransform.
void LayoutGroup::CalculateLayoutInputHorizontal() {
  _rectChildren.clear();
  for (Transform* child : transform()->Children()) {
    GameObject* object = child->gameObject();
    if (object->IsDestroyRequested() || !object->activeInHierarchy()) continue;
    if (RectTransform* rect = object->GetComponent<RectTransform>()) _rectChildren.push_back(rect);
  }
  // The placement pass adds the children again, so without this the tracker would grow on every
  // rebuild.
  m_Tracker.Clear();
}

// Runs this group's passes alone: controllers on the same object are not called, so a
// ContentSizeFitter does not resize the rectangle here.
void LayoutGroup::RebuildNow() {
  CalculateLayoutInputHorizontal();
  CalculateLayoutInputVertical();
  SetLayoutHorizontal();
  SetLayoutVertical();
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  _min[axis] = totalMin;
  _preferred[axis] = totalPreferred;
  _flexible[axis] = totalFlexible;
}

// Example on axis 0: width 300, left 10, right 20, content 150 and UpperCenter need 180, leave 120
// over, and start at 10 + 120 * 0.5 = 70.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const float required = requiredSpaceWithoutPadding +
                         static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
  const float available = RectSize()[axis];
  // Negative when the content is larger than the rectangle; centre or end alignment then moves the
  // start back before the padding.
  const float surplus = available - required;
  const int anchor = static_cast<int>(m_ChildAlignment);
  // The enum counts row by row in threes, so the remainder gives the column and the quotient the
  // row: MiddleRight (5) yields 1.0 across and 0.5 down.
  const float alignment =
      axis == 0 ? static_cast<float>(anchor % 3) * 0.5f : static_cast<float>(anchor / 3) * 0.5f;
  return static_cast<float>(axis == 0 ? m_Padding.left : m_Padding.top) + surplus * alignment;
}

void LayoutGroup::SetChildAlongAxis(RectTransform& rect, int axis, float pos, float size) {
  // Both anchors share the top-left corner, so the size written below does not stretch with the
  // parent.
  rect.anchorMin = rect.anchorMax = glm::vec2(0.0f, 1.0f);
  rect.sizeDelta[axis] = size;
  // The position refers to the pivot, so its share of the size is added. With pivot 0.5, pos 70
  // and size 100 give x = 120. On axis 1 pos runs downwards while y grows upwards: pos 10 and size
  // 40 give y = -30.
  if (axis == 0)
    rect.anchoredPosition.x = pos + size * rect.pivot.x;
  else
    rect.anchoredPosition.y = -pos - size * (1.0f - rect.pivot.y);
}

// A change made while the group is inactive or disabled is stored but queues no rebuild.
void LayoutGroup::SetDirty() {
  if (IsActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(*this);
}

// A group already waiting is not added again, so many property changes before a rebuild cost one
// run of the passes.
void LayoutRebuilder::MarkLayoutForRebuild(LayoutGroup& group) {
  if (!IsMarked(group)) Marked().emplace_back(&group);
}

// Compares instance ids without resolving the references; the scan is linear in the number of
// waiting groups.
bool LayoutRebuilder::IsMarked(const LayoutGroup& group) {
  auto& marked = Marked();
  return std::any_of(marked.begin(), marked.end(),
                     [&](const auto& ref) { return ref.InstanceId() == group.GetInstanceID(); });
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(LayoutGroup& group) {
  group.RebuildNow();
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
  if (!IsMarked(rect)) MarkedRects().emplace_back(&rect);
}

bool LayoutRebuilder::IsMarked(const RectTransform& rect) {
  auto& marked = MarkedRects();
  return std::any_of(marked.begin(), marked.end(),
                     [&](const auto& ref) { return ref.InstanceId() == rect.GetInstanceID(); });
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
  RebuildRect(rect);
}

// Groups marked directly are rebuilt first, then the marked rectangles with their controllers.
void LayoutRebuilder::RebuildMarked() {
  std::vector<ObjectRef<LayoutGroup>> marked;
  // Emptying the shared list before the loop means a mark made during a rebuild waits for the next
  // call and cannot disturb the iteration.
  marked.swap(Marked());
  for (const auto& ref : marked) {
    // Resolved only when its turn comes, since an earlier rebuild may have destroyed the group.
    if (LayoutGroup* group = ref.Get()) group->RebuildNow();
  }
  static std::vector<ObjectRef<RectTransform>> rects;
  rects.clear();
  // The swap trades buffers with the shared list, so both keep their capacity from call to call.
  rects.swap(MarkedRects());
  for (const auto& ref : rects) {
    if (RectTransform* rect = ref.Get()) RebuildRect(*rect);
  }
  rects.clear();
}

// [SECTION] HorizontalLayoutGroup

void HorizontalLayoutGroup::Describe(ClassBuilder<HorizontalLayoutGroup>& c) {
  c.Name("Platform.UI.HorizontalLayoutGroup")
      .Base<LayoutGroup>()
      .Field("m_Spacing", &HorizontalLayoutGroup::m_Spacing);
}

// Example: padding 10 + 10, widths 100, 50 and 30, and spacing 5 total 20 + 180 + 2 * 5 = 210.
void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  float total = static_cast<float>(m_Padding.horizontal());
  for (const RectTransform* child : rectChildren()) total += child->sizeDelta.x;
  // The guard matters because size() - 1 is unsigned and would wrap to a huge number for an empty
  // list.
  if (!rectChildren().empty()) total += m_Spacing * static_cast<float>(rectChildren().size() - 1);
  // Minimum equals preferred because children keep their own widths and are never shrunk.
  SetLayoutInputForAxis(total, total, -1.0f, 0);
}

void HorizontalLayoutGroup::CalculateLayoutInputVertical() {
  float tallest = 0.0f;
  for (const RectTransform* child : rectChildren()) tallest = std::max(tallest, child->sizeDelta.y);
  const float total = tallest + static_cast<float>(m_Padding.vertical());
  SetLayoutInputForAxis(total, total, -1.0f, 1);
}

void HorizontalLayoutGroup::SetLayoutHorizontal() {
  // The stored total includes the padding and GetStartOffset adds it again, so it is taken off
  // here.
  float pos = GetStartOffset(0, GetTotalPreferredSize(0) - static_cast<float>(m_Padding.horizontal()));
  for (RectTransform* child : rectChildren()) {
    const float size = child->sizeDelta.x;
    SetChildAlongAxis(*child, 0, pos, size);
    m_Tracker.Add(*child);
    pos += size + m_Spacing;
  }
}

// Each child gets its own offset from its own height, so children of different heights are aligned
// one by one.
void HorizontalLayoutGroup::SetLayoutVertical() {
  for (RectTransform* child : rectChildren()) {
    const float size = child->sizeDelta.y;
    SetChildAlongAxis(*child, 1, GetStartOffset(1, size), size);
  }
}

// [SECTION] ContentSizeFitter

void ContentSizeFitter::Describe(ClassBuilder<ContentSizeFitter>& c) {
  c.Name("Platform.UI.ContentSizeFitter")
      .Field("m_HorizontalFit", &ContentSizeFitter::m_HorizontalFit)
      .Field("m_VerticalFit", &ContentSizeFitter::m_VerticalFit);
}

// Copies a total the group has already stored, so the group's size input for this axis must have
// run before. An unconstrained axis, or an object without a rectangle or group, is left alone.
void ContentSizeFitter::Fit(int axis) {
  const FitMode mode = axis == 0 ? m_HorizontalFit : m_VerticalFit;
  if (mode == FitMode::Unconstrained) return;
  RectTransform* rect = gameObject()->GetComponent<RectTransform>();
  const LayoutGroup* group = gameObject()->GetComponent<LayoutGroup>();
  if (rect == nullptr || group == nullptr) return;
  rect->sizeDelta[axis] =
      mode == FitMode::MinSize ? group->GetTotalMinSize(axis) : group->GetTotalPreferredSize(axis);
}

}  // namespace Platform
