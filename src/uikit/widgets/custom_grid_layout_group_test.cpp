// Tests of the grid layout: cell counts, corners, centring of the last row, stretched spacing, fixed
// counts, the guards for empty groups and bad scene values, and the new layout when shown children
// change.
#include "uikit/widgets/custom_grid_layout_group.h"

#include <gtest/gtest.h>

#include "platform/scene.h"

namespace Lumora::UI {
namespace {

class Grid : public ::testing::Test {
 protected:
  CustomGridLayoutGroup* MakeGrid(int children, glm::vec2 size = {330, 330}) {
    Platform::GameObject* panel = Platform::GameObject::Create("Panel", &_scenes.ActiveScene());
    panel->AddComponent<Platform::RectTransform>()->sizeDelta = size;
    auto* grid = panel->AddComponent<CustomGridLayoutGroup>();
    grid->m_Spacing = {10, 10};
    for (int i = 0; i < children; ++i) {
      Platform::GameObject* child = Platform::GameObject::Create("Cell", &_scenes.ActiveScene());
      child->transform().SetParent(&panel->transform());
      child->AddComponent<Platform::RectTransform>();
    }
    return grid;
  }
  // Left and top edge of child i from the group's top-left corner.
  static glm::vec2 Place(const CustomGridLayoutGroup& grid, int i) {
    const auto* rect = grid.rectChildren()[static_cast<std::size_t>(i)];
    return {rect->anchoredPosition.x - rect->sizeDelta.x * rect->pivot.x,
            -(rect->anchoredPosition.y + rect->sizeDelta.y * (1.0f - rect->pivot.y))};
  }
  Platform::SceneManager _scenes;
};

TEST_F(Grid, FlexibleCountsCornersAndStretching) {
  CustomGridLayoutGroup* grid = MakeGrid(7);
  Platform::LayoutRebuilder::ForceRebuildLayoutImmediate(*grid);
  EXPECT_EQ(Place(*grid, 6), glm::vec2(0, 220));
  EXPECT_EQ(Place(*grid, 2), glm::vec2(220, 0));
  EXPECT_FLOAT_EQ(grid->GetTotalPreferredSize(1), 320);  // 3 rows of 100 with 2 gaps

  grid->m_StartCorner = CustomGridLayoutGroup::Corner::UpperCenter;
  grid->StretchX = true;
  grid->RebuildNow();
  EXPECT_FLOAT_EQ(Place(*grid, 0).x, 7.5f);
  EXPECT_FLOAT_EQ(Place(*grid, 6).x, 115.0f);  // the lone last cell stands in the middle

  grid->m_StartCorner = CustomGridLayoutGroup::Corner::UpperLeft;
  grid->BorderSpacing = true;
  grid->RebuildNow();
  EXPECT_FLOAT_EQ(Place(*grid, 0).x, 0);
  EXPECT_FLOAT_EQ(Place(*grid, 1).x, 115);
  EXPECT_FLOAT_EQ(Place(*grid, 2).x, 230);

  grid->StretchX = grid->BorderSpacing = false;
  grid->m_StartCorner = CustomGridLayoutGroup::Corner::LowerRight;
  grid->RebuildNow();
  EXPECT_EQ(Place(*grid, 0), glm::vec2(220, 220));  // bottom row, right end
}

TEST_F(Grid, CentredLastRowCountsThePaddingOnce) {
  CustomGridLayoutGroup* grid = MakeGrid(7, {350, 330});
  grid->m_Padding.left = 20;
  grid->m_StartCorner = CustomGridLayoutGroup::Corner::UpperCenter;
  grid->RebuildNow();
  // Without stretching: 3 columns start at the padding; the last row's single cell moves by one step.
  EXPECT_FLOAT_EQ(Place(*grid, 0).x, 20);
  EXPECT_FLOAT_EQ(Place(*grid, 6).x, 20 + 110);
}

TEST_F(Grid, FixedCountsAndGuards) {
  struct Case {
    int children, rows;
  };
  for (const Case& c : {Case{8, 2}, Case{9, 3}}) {
    CustomGridLayoutGroup* grid = MakeGrid(c.children);
    grid->m_Constraint = CustomGridLayoutGroup::Constraint::FixedColumnCount;
    grid->m_ConstraintCount = 4;
    grid->RebuildNow();
    EXPECT_FLOAT_EQ(grid->GetTotalPreferredSize(1), 110.0f * static_cast<float>(c.rows) - 10) << c.children;
  }
  CustomGridLayoutGroup* grid = MakeGrid(3);
  grid->SetConstraintCount(0);
  EXPECT_EQ(grid->constraintCount(), 1);
  grid->m_ConstraintCount = -5;  // scene data: counts as 1
  grid->m_Constraint = CustomGridLayoutGroup::Constraint::FixedRowCount;
  grid->RebuildNow();
  EXPECT_EQ(Place(*grid, 2), glm::vec2(220, 0));
  grid->m_CellSize = {0, 0};
  grid->m_Spacing = {0, 0};
  grid->m_Constraint = CustomGridLayoutGroup::Constraint::Flexible;
  grid->RebuildNow();  // cells that take no room: no division by zero
  CustomGridLayoutGroup* empty = MakeGrid(0);
  empty->RebuildNow();  // nothing to place
  EXPECT_TRUE(empty->rectChildren().empty());
}

TEST_F(Grid, PropertySettersMarkTheLayoutOnlyOnChange) {
  CustomGridLayoutGroup* grid = MakeGrid(2);
  Platform::LayoutRebuilder::RebuildMarked();
  grid->SetCellSize({100, 100});
  EXPECT_FALSE(Platform::LayoutRebuilder::IsMarked(*grid));
  grid->SetCellSize({50, 50});
  EXPECT_TRUE(Platform::LayoutRebuilder::IsMarked(*grid));
  Platform::LayoutRebuilder::RebuildMarked();
  EXPECT_EQ(grid->rectChildren()[0]->sizeDelta, glm::vec2(50, 50));
}

// A list fills its container over frames and hides pooled widgets: the grid follows at the end of the
// frame in which its shown children changed, and leaves a laid-out child alone otherwise.
TEST_F(Grid, ShownChildrenChangesLayTheGridOutAgain) {
  CustomGridLayoutGroup* grid = MakeGrid(2);
  grid->m_Constraint = CustomGridLayoutGroup::Constraint::FixedColumnCount;
  grid->m_ConstraintCount = 2;
  const auto frame = [&] {
    _scenes.Update();
    _scenes.LateUpdate();
  };
  frame();
  Platform::Transform& panel = *grid->transform();
  auto* second = panel.Children()[1]->gameObject()->GetComponent<Platform::RectTransform>();
  EXPECT_EQ(Place(*grid, 1), glm::vec2(110, 0));

  Platform::GameObject* third = Platform::GameObject::Create("Cell", &_scenes.ActiveScene());
  third->transform().SetParent(&panel);
  auto* thirdRect = third->AddComponent<Platform::RectTransform>();
  frame();
  ASSERT_EQ(grid->rectChildren().size(), 3u);
  EXPECT_EQ(Place(*grid, 2), glm::vec2(0, 110)) << "the new child opens the second row";

  second->anchoredPosition = {-1, -1};  // nothing changed among the children: no new layout
  frame();
  EXPECT_EQ(second->anchoredPosition, glm::vec2(-1, -1));

  second->gameObject()->SetActive(false);
  frame();
  ASSERT_EQ(grid->rectChildren().size(), 2u);
  EXPECT_EQ(Place(*grid, 1), glm::vec2(110, 0)) << "the third child moves up into the hidden one's cell";
  EXPECT_EQ(grid->rectChildren()[1], thirdRect);
}

}  // namespace
}  // namespace Lumora::UI
