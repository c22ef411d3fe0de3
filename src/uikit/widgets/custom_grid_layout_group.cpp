// Grid layout; see custom_grid_layout_group.h. Main thread only.
#include "uikit/widgets/custom_grid_layout_group.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Lumora::UI {

namespace {

// Kept in 64 bits so that adding a child count to it, as CeilDiv does, cannot overflow.
constexpr std::int64_t MaxCells = std::numeric_limits<std::int32_t>::max();

// Saturating whole numbers of a float: NaN gives 0, the ends give the 32-bit limits.
std::int64_t Saturate(double v) {
  // NaN and out-of-range values must be dealt with before the cast, because converting them to an
  // integer is undefined.
  if (std::isnan(v)) return 0;
  return static_cast<std::int64_t>(std::clamp(
      v, static_cast<double>(std::numeric_limits<std::int32_t>::min()), static_cast<double>(MaxCells)));
}
std::int64_t Floor(double v) {
  return Saturate(std::floor(v));
}
std::int64_t Ceil(double v) {
  return Saturate(std::ceil(v));
}
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
  return (a + b - 1) / b;  // a ≥ 0, b ≥ 1
}
// Cells that fit along an axis; all of them when a cell and its gap take no room.
std::int64_t FittingCells(float available, float padding, float cell, float gap) {
  if (cell + gap <= 0.0f) return MaxCells;
  // One gap is added because n cells have only n - 1 gaps. With 310 available, padding 20, cell 90
  // and gap 10 this is 300.001 / 100, so 3 cells; the 0.001 keeps an exact fit from losing a cell
  // to rounding. At least one cell is returned even when none fits.
  return std::max<std::int64_t>(1, Floor((available - padding + gap + 0.001) / (cell + gap)));
}

}  // namespace

void CustomGridLayoutGroup::Describe(Platform::ClassBuilder<CustomGridLayoutGroup>& c) {
  c.Name("Lumora.UI.CustomGridLayoutGroup")
      .Base<Platform::LayoutGroup>()
      .Field("m_StartCorner", &CustomGridLayoutGroup::m_StartCorner)
      .Field("m_StartAxis", &CustomGridLayoutGroup::m_StartAxis)
      .Field("m_CellSize", &CustomGridLayoutGroup::m_CellSize)
      .Field("m_Spacing", &CustomGridLayoutGroup::m_Spacing)
      .Field("m_Constraint", &CustomGridLayoutGroup::m_Constraint)
      .Field("m_ConstraintCount", &CustomGridLayoutGroup::m_ConstraintCount)
      .Field("StretchX", &CustomGridLayoutGroup::StretchX)
      .Field("StretchY", &CustomGridLayoutGroup::StretchY)
      .Field("BorderSpacing", &CustomGridLayoutGroup::BorderSpacing);
}

// Forces a rebuild in the next LateUpdate even if the shown children are the same as before.
void CustomGridLayoutGroup::OnEnable() {
  _laidOut = false;
}

// The hash depends on order: ids 5 and 7 give 5 * 31 + 7 = 162, swapped they give 222. Showing,
// hiding or reordering children therefore normally changes it, while a new cell size or rect size
// does not.
std::size_t CustomGridLayoutGroup::ShownChildrenHash() const {
  std::size_t hash = 0;
  for (const Platform::Transform* child : transform()->Children()) {
    const Platform::GameObject* object = child->gameObject();
    if (object->IsDestroyRequested() || !object->activeInHierarchy()) continue;
    hash = hash * 31 + static_cast<std::size_t>(static_cast<std::uint32_t>(object->GetInstanceID()));
  }
  return hash;
}

void CustomGridLayoutGroup::LateUpdate() {
  const std::size_t hash = ShownChildrenHash();
  // The flag is needed beside the hash because 0 is a valid hash, that of no shown children.
  if (_laidOut && hash == _laidOutHash) return;
  _laidOut = true;
  // Stored before the rebuild, so if the rebuild itself changes the shown children, the next frame
  // sees a different hash.
  _laidOutHash = hash;
  RebuildNow();
}

void CustomGridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const auto n = static_cast<std::int64_t>(rectChildren().size());
  std::int64_t minColumns = 1;
  std::int64_t preferredColumns = 1;
  if (m_Constraint == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = Count();
  } else if (m_Constraint == Constraint::FixedRowCount) {
    // The 0.001 keeps a whole quotient from being rounded up: 6 children in 3 rows give 2 columns,
    // 7 give 3.
    minColumns = preferredColumns = Ceil(static_cast<double>(n) / static_cast<double>(Count()) - 0.001);
  } else {
    // Without a constraint the preferred shape is close to a square, so 10 children ask for 4
    // columns, while the minimum stays at 1.
    preferredColumns = Ceil(std::sqrt(static_cast<double>(n)));
  }
  const float pH = static_cast<float>(m_Padding.horizontal());
  const float step = m_CellSize.x + m_Spacing.x;
  // Each column was counted with a gap, so the one after the last column is taken off again.
  SetLayoutInputForAxis(pH + step * static_cast<float>(minColumns) - m_Spacing.x,
                        pH + step * static_cast<float>(preferredColumns) - m_Spacing.x, -1.0f, 0);
}

void CustomGridLayoutGroup::CalculateLayoutInputVertical() {
  const auto n = static_cast<std::int64_t>(rectChildren().size());
  std::int64_t rows = 0;
  if (m_Constraint == Constraint::FixedRowCount) {
    rows = Count();
  } else if (m_Constraint == Constraint::FixedColumnCount) {
    rows = Ceil(static_cast<double>(n) / static_cast<double>(Count()) - 0.001);
  } else {
    // The row count depends on the current width, so the horizontal pass must have settled the
    // rect before this runs.
    const std::int64_t columns =
        FittingCells(RectSize().x, static_cast<float>(m_Padding.horizontal()), m_CellSize.x, m_Spacing.x);
    rows = CeilDiv(n, columns);
  }
  const float height = static_cast<float>(m_Padding.vertical()) +
                       (m_CellSize.y + m_Spacing.y) * static_cast<float>(rows) - m_Spacing.y;
  SetLayoutInputForAxis(height, height, -1.0f, 1);
}

// Sets only anchors and size. Positions on both axes wait for SetLayoutVertical, since they need
// the final width and height.
void CustomGridLayoutGroup::SetLayoutHorizontal() {
  for (Platform::RectTransform* child : rectChildren()) {
    m_Tracker.Add(*child);
    child->anchorMin = child->anchorMax = glm::vec2(0.0f, 1.0f);
    child->sizeDelta = m_CellSize;
  }
}

void CustomGridLayoutGroup::SetLayoutVertical() {
  const auto& children = rectChildren();
  const auto n = static_cast<std::int64_t>(children.size());
  if (n == 0) return;  // nothing to place (and no division by the cell counts below)
  const glm::vec2 size = RectSize();
  const float pH = static_cast<float>(m_Padding.horizontal());
  const float pV = static_cast<float>(m_Padding.vertical());
  const float cw = m_CellSize.x;
  const float ch = m_CellSize.y;
  float sx = m_Spacing.x;
  float sy = m_Spacing.y;

  std::int64_t cellsX = 1;
  std::int64_t cellsY = 1;
  if (m_Constraint == Constraint::FixedColumnCount) {
    cellsX = Count();
    cellsY = Ceil(static_cast<double>(n) / static_cast<double>(cellsX) - 0.001);
  } else if (m_Constraint == Constraint::FixedRowCount) {
    cellsY = Count();
    cellsX = Ceil(static_cast<double>(n) / static_cast<double>(cellsY) - 0.001);
  } else {
    cellsX = FittingCells(size.x, pH, cw, sx);
    cellsY = FittingCells(size.y, pV, ch, sy);
  }
  // The counts are used as divisors below, so neither may be less than 1.
  cellsX = std::max<std::int64_t>(1, cellsX);
  cellsY = std::max<std::int64_t>(1, cellsY);

  const auto corner = static_cast<std::int32_t>(m_StartCorner);
  // 1 mirrors the columns, 3 centres an incomplete last row, and 0 leaves the columns as they are.
  // Corner values from 3 up also count rows from the bottom.
  const int cornerX = (corner == 1 || corner == 4) ? 1 : (corner == 2 || corner == 5) ? 3 : 0;
  const int cornerY = corner >= 3 ? 1 : 0;
  const bool horizontal = m_StartAxis == Axis::Horizontal;

  // perMain is the number of children in a line along the start axis; usedX and usedY are the
  // cells the block really takes. With 7 children, 3 columns and room for 5 rows, the block is 3
  // by 3.
  std::int64_t perMain = 0, usedX = 0, usedY = 0;
  if (horizontal) {
    perMain = cellsX;
    usedX = std::clamp<std::int64_t>(cellsX, 1, n);
    usedY = std::clamp<std::int64_t>(cellsY, 1, CeilDiv(n, cellsX));
  } else {
    perMain = cellsY;
    usedY = std::clamp<std::int64_t>(cellsY, 1, n);
    usedX = std::clamp<std::int64_t>(cellsX, 1, CeilDiv(n, cellsY));
  }
  const auto fx = static_cast<float>(usedX);
  const auto fy = static_cast<float>(usedY);
  float startX = GetStartOffset(0, fx * cw + (fx - 1.0f) * sx);
  float startY = GetStartOffset(1, fy * ch + (fy - 1.0f) * sy);
  if (StretchY) {
    // Spare room is shared among the gaps. With height 100, no padding and 3 rows of 20, 40 is
    // left: BorderSpacing gives 2 gaps of 20 starting at the edge, otherwise 4 gaps of 10 with one
    // before the first row. The lower bound of 1 avoids dividing by zero for a single row.
    sy = (size.y - pV - ch * fy) / std::max(1.0f, BorderSpacing ? fy - 1.0f : fy + 1.0f);
    startY = static_cast<float>(m_Padding.top) + (BorderSpacing ? 0.0f : sy);
  }
  if (StretchX) {
    sx = (size.x - pH - cw * fx) / std::max(1.0f, BorderSpacing ? fx - 1.0f : fx + 1.0f);
    startX = static_cast<float>(m_Padding.left) + (BorderSpacing ? 0.0f : sx);
  }

  // Number of children in an incomplete last row, 0 when the row is full; meaningful only when
  // rows are filled first.
  const std::int64_t k = n % usedX;
  for (std::int64_t i = 0; i < n; ++i) {
    std::int64_t column = horizontal ? i % perMain : i / perMain;
    std::int64_t row = horizontal ? i / perMain : i % perMain;
    // Mirrors within the used columns, not the ones that would fit, so the block stays inside the
    // width passed to GetStartOffset.
    if (cornerX == 1) column = usedX - 1 - column;
    if (cornerY == 1) row = usedY - 1 - row;
    float rowStart = startX;
    // The last, incomplete row stands in the middle under the full rows; the start offset already
    // holds the left padding, so it is counted once.
    if (cornerX == 3 && horizontal && k != 0 && i >= n - k)
      rowStart = startX + (cw + sx) * static_cast<float>(usedX - k) / 2.0f;
    Platform::RectTransform& child = *children[static_cast<std::size_t>(i)];
    SetChildAlongAxis(child, 0, rowStart + static_cast<float>(column) * (cw + sx), cw);
    SetChildAlongAxis(child, 1, startY + static_cast<float>(row) * (ch + sy), ch);
  }
}

}  // namespace Lumora::UI
