// A grid layout for the children of a panel: cells counted from the available size or fixed per row
// or column, six start corners (the two centre ones centring the last, incomplete row), and optional
// stretching of the spacing over the free space. Main thread only.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/ui_layout.h"

namespace Lumora::UI {

class CustomGridLayoutGroup : public Platform::LayoutGroup {
 public:
  enum class Corner : std::int32_t {
    UpperLeft = 0,
    UpperRight = 1,
    UpperCenter = 2,
    LowerLeft = 3,
    LowerRight = 4,
    LowerCenter = 5
  };
  enum class Axis : std::int32_t { Horizontal = 0, Vertical = 1 };
  enum class Constraint : std::int32_t { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  Corner m_StartCorner = Corner::UpperLeft;
  Axis m_StartAxis = Axis::Horizontal;
  glm::vec2 m_CellSize{100.0f, 100.0f};
  glm::vec2 m_Spacing{0.0f, 0.0f};
  Constraint m_Constraint = Constraint::Flexible;
  std::int32_t m_ConstraintCount = 2;  // below 1 (from scene data) counts as 1
  bool StretchX = false;
  bool StretchY = false;
  bool BorderSpacing = false;

  Corner startCorner() const { return m_StartCorner; }
  void SetStartCorner(Corner v) { SetProperty(m_StartCorner, v); }
  Axis startAxis() const { return m_StartAxis; }
  void SetStartAxis(Axis v) { SetProperty(m_StartAxis, v); }
  glm::vec2 cellSize() const { return m_CellSize; }
  void SetCellSize(glm::vec2 v) { SetProperty(m_CellSize, v); }
  glm::vec2 spacing() const { return m_Spacing; }
  void SetSpacing(glm::vec2 v) { SetProperty(m_Spacing, v); }
  Constraint constraint() const { return m_Constraint; }
  void SetConstraint(Constraint v) { SetProperty(m_Constraint, v); }
  std::int32_t constraintCount() const { return m_ConstraintCount; }
  void SetConstraintCount(std::int32_t v) { SetProperty(m_ConstraintCount, v < 1 ? 1 : v); }

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  static void Describe(Platform::ClassBuilder<CustomGridLayoutGroup>& c);

 protected:
  void OnEnable() override;
  // The engine tells a layout group nothing when children come, go or show: lists fill their containers
  // over several frames, so the grid lays itself out again whenever its shown children changed.
  void LateUpdate() override;

 private:
  std::int64_t Count() const { return m_ConstraintCount < 1 ? 1 : m_ConstraintCount; }
  // The shown children at the last layout, in order; a change of either needs a new layout.
  std::size_t ShownChildrenHash() const;

  std::size_t _laidOutHash = 0;
  bool _laidOut = false;
};

}  // namespace Lumora::UI
