// Layout groups and the rebuilder; see ui_layout.h. Main thread only.
#include "platform/ui_layout.h"

#include <algorithm>

namespace Platform {

namespace {
std::vector<ObjectRef<LayoutGroup>>& Marked() {
  static std::vector<ObjectRef<LayoutGroup>> marked;
  return marked;
}
}  // namespace

void RectOffset::Describe(ClassBuilder<RectOffset>& c) {
  c.Name("UnityEngine.RectOffset")
      .Field("m_Left", &RectOffset::left)
      .Field("m_Right", &RectOffset::right)
      .Field("m_Top", &RectOffset::top)
      .Field("m_Bottom", &RectOffset::bottom);
}

void LayoutGroup::Describe(ClassBuilder<LayoutGroup>& c) {
  c.Name("UnityEngine.UI.LayoutGroup")
      .Abstract()
      .Field("m_Padding", &LayoutGroup::m_Padding)
      .Field("m_ChildAlignment", &LayoutGroup::m_ChildAlignment);
}

glm::vec2 LayoutGroup::RectSize() const {
  const RectTransform* rect = gameObject()->GetComponent<RectTransform>();
  return rect != nullptr ? rect->sizeDelta : glm::vec2(0.0f);
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
  _rectChildren.clear();
  for (Transform* child : transform()->Children()) {
    GameObject* object = child->gameObject();
    if (object->IsDestroyRequested() || !object->activeInHierarchy()) continue;
    if (RectTransform* rect = object->GetComponent<RectTransform>()) _rectChildren.push_back(rect);
  }
  m_Tracker.Clear();
}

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

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const float required = requiredSpaceWithoutPadding +
                         static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
  const float available = RectSize()[axis];
  const float surplus = available - required;
  const int anchor = static_cast<int>(m_ChildAlignment);
  const float alignment =
      axis == 0 ? static_cast<float>(anchor % 3) * 0.5f : static_cast<float>(anchor / 3) * 0.5f;
  return static_cast<float>(axis == 0 ? m_Padding.left : m_Padding.top) + surplus * alignment;
}

void LayoutGroup::SetChildAlongAxis(RectTransform& rect, int axis, float pos, float size) {
  rect.anchorMin = rect.anchorMax = glm::vec2(0.0f, 1.0f);
  rect.sizeDelta[axis] = size;
  if (axis == 0)
    rect.anchoredPosition.x = pos + size * rect.pivot.x;
  else
    rect.anchoredPosition.y = -pos - size * (1.0f - rect.pivot.y);
}

void LayoutGroup::SetDirty() {
  if (IsActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(*this);
}

void LayoutRebuilder::MarkLayoutForRebuild(LayoutGroup& group) {
  if (!IsMarked(group)) Marked().emplace_back(&group);
}

bool LayoutRebuilder::IsMarked(const LayoutGroup& group) {
  auto& marked = Marked();
  return std::any_of(marked.begin(), marked.end(),
                     [&](const auto& ref) { return ref.InstanceId() == group.GetInstanceID(); });
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(LayoutGroup& group) {
  group.RebuildNow();
}

void LayoutRebuilder::RebuildMarked() {
  std::vector<ObjectRef<LayoutGroup>> marked;
  marked.swap(Marked());
  for (const auto& ref : marked) {
    if (LayoutGroup* group = ref.Get()) group->RebuildNow();
  }
}

}  // namespace Platform
