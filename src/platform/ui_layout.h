// Layout groups of the UI stand-in: padding, child alignment, the children laid out, the four layout
// passes (horizontal and vertical size input, then horizontal and vertical placement), the driven-
// properties tracker, and a rebuilder that marks groups dirty and rebuilds them. Children are placed
// in the group's rectangle (size from its RectTransform's sizeDelta) with top-left anchors.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui_widgets.h"

namespace Platform {

enum class TextAnchor : std::int32_t {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8
};

struct RectOffset {
  std::int32_t left = 0;
  std::int32_t right = 0;
  std::int32_t top = 0;
  std::int32_t bottom = 0;
  std::int32_t horizontal() const { return left + right; }
  std::int32_t vertical() const { return top + bottom; }
  static void Describe(ClassBuilder<RectOffset>& c);
};

// Which child rectangles a group drives (for tools; the stand-in only records them).
class DrivenRectTransformTracker {
 public:
  void Clear() { _driven.clear(); }
  void Add(const RectTransform& rect) { _driven.emplace_back(&rect); }
  std::size_t Count() const { return _driven.size(); }

 private:
  std::vector<ObjectRef<RectTransform>> _driven;
};

// [SECTION] Layout element: the sizes a layout group should give this object; -1 leaves a size unset.
class LayoutElement : public MonoBehaviour {
 public:
  float preferredWidth = -1.0f;
  float preferredHeight = -1.0f;
  bool ignoreLayout = false;

  static void Describe(ClassBuilder<LayoutElement>& c);
};

class LayoutGroup : public MonoBehaviour {
 public:
  RectOffset m_Padding;
  TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;

  // [SECTION] The four passes, in this order
  virtual void CalculateLayoutInputHorizontal();  // collects the children; overrides call it first
  virtual void CalculateLayoutInputVertical() {}
  virtual void SetLayoutHorizontal() {}
  virtual void SetLayoutVertical() {}
  // Runs the four passes now.
  void RebuildNow();

  const std::vector<RectTransform*>& rectChildren() const { return _rectChildren; }
  float GetTotalMinSize(int axis) const { return _min[axis]; }
  float GetTotalPreferredSize(int axis) const { return _preferred[axis]; }
  float GetTotalFlexibleSize(int axis) const { return _flexible[axis]; }
  const DrivenRectTransformTracker& Tracker() const { return m_Tracker; }
  // The group's own rectangle size (its RectTransform's sizeDelta; 0 without one).
  glm::vec2 RectSize() const;

  static void Describe(ClassBuilder<LayoutGroup>& c);

 protected:
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  // Padding on the start side plus the free space times the alignment factor (0, 0.5, 1) on the axis.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  // Places the child at pos from the group's left (axis 0) or top (axis 1) edge with that size.
  static void SetChildAlongAxis(RectTransform& rect, int axis, float pos, float size);
  // Stores the value and marks the layout for rebuild when it changed.
  template <class V>
  void SetProperty(V& field, const V& value) {
    if (field == value) return;
    field = value;
    SetDirty();
  }
  void SetDirty();

  DrivenRectTransformTracker m_Tracker;

 private:
  std::vector<RectTransform*> _rectChildren;  // valid during the passes of one rebuild
  float _min[2] = {0, 0};
  float _preferred[2] = {0, 0};
  float _flexible[2] = {-1, -1};
};

// Places the children left to right at their own sizes (no child size control): padding, then each
// child and the spacing; the child alignment places the row and each child across it. Its preferred
// width is the padding, the children's widths and the spacings between them.
class HorizontalLayoutGroup : public LayoutGroup {
 public:
  float m_Spacing = 0.0f;
  float spacing() const { return m_Spacing; }
  void SetSpacing(float value) { SetProperty(m_Spacing, value); }

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  static void Describe(ClassBuilder<HorizontalLayoutGroup>& c);
};

// A component that sets rectangles during the layout passes of its object (after the groups' size input).
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};
// A controller of its own rectangle's size: runs before the groups place the children.
class ILayoutSelfController : public ILayoutController {};

// Sizes its rectangle to the layout group on the same object, per axis, so a carousel's content grows
// with its items.
class ContentSizeFitter : public MonoBehaviour, public ILayoutSelfController {
 public:
  enum class FitMode : std::int32_t { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  FitMode m_HorizontalFit = FitMode::Unconstrained;
  FitMode m_VerticalFit = FitMode::Unconstrained;

  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }

  static void Describe(ClassBuilder<ContentSizeFitter>& c);

 private:
  void Fit(int axis);
};

// Marks layouts for rebuild and rebuilds them (the canvas update calls RebuildMarked in its layout
// stage). A rectangle's layout is the groups, fitters and controllers on its object.
class LayoutRebuilder {
 public:
  static void MarkLayoutForRebuild(LayoutGroup& group);
  static void MarkLayoutForRebuild(RectTransform& rect);
  static bool IsMarked(const LayoutGroup& group);
  static bool IsMarked(const RectTransform& rect);
  static void ForceRebuildLayoutImmediate(LayoutGroup& group);
  static void ForceRebuildLayoutImmediate(RectTransform& rect);
  static void RebuildMarked();
};

}  // namespace Platform
