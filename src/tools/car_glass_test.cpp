// Tests of the glass-breaking switchboard over the battle view's breakable glass.
#include "tools/car_glass.h"

#include "platform/physics.h"
#include "tools/tools_test_fixture_test.h"
#include "view/battle/weapons/breakable_glass.h"

namespace Korvane::Tools {
namespace {

// Builds panes as pairs of an intact and a broken object, wires them to a TestCarGlassDamage
// board, sets switches and runs frames to see which panes changed. MakePane links the pair through
// BrokenGlass, so one break can be seen on both objects.
class CarGlass : public Testing::ToolsTest {
 protected:
  struct Pane {
    Platform::GameObject* intact;
    Platform::GameObject* broken;
  };
  Pane MakePane(const std::string& name) {
    Pane pane{Make(name), Make(name + "Broken", nullptr, false)};
    // The test later expects this collider to be disabled by the break, so the pane needs one from
    // the start.
    pane.intact->AddComponent<Platform::BoxCollider>();
    pane.intact->AddComponent<View::Shooting::BreakableGlass>()->BrokenGlass = pane.broken;
    return pane;
  }
};

TEST_F(CarGlass, TwoSwitchesInOneFrameBreakBothPanes) {
  const Pane front = MakePane("Front");
  const Pane rearLeft = MakePane("RearLeft");
  // This pane is wired to the board but its switch stays off, which shows that only requested
  // panes break.
  const Pane back = MakePane("Back");
  auto* board = MakeComponent<TestCarGlassDamage>("Car", [&](TestCarGlassDamage& b) {
    b.FrontGlass = front.intact;
    b.RearLeftGlass = rearLeft.intact;
    b.BackGlass = back.intact;
  });
  EXPECT_EQ(board->Part, std::string(31, '='));
  board->isDamageFrontGlass = true;
  board->isDamageRearLeftGlass = true;
  Frame();
  for (const Pane& pane : {front, rearLeft}) {
    EXPECT_FALSE(pane.intact->activeSelf()) << pane.intact->name;
    EXPECT_TRUE(pane.broken->activeSelf()) << pane.intact->name;
    EXPECT_FALSE(pane.intact->GetComponent<Platform::BoxCollider>()->enabled) << pane.intact->name;
  }
  EXPECT_TRUE(back.intact->activeSelf()) << "its switch was not set";
  EXPECT_FALSE(board->isDamageFrontGlass);
  EXPECT_FALSE(board->isDamageRearLeftGlass);

  board->isDamageFrontRightGlass = true;  // no pane authored
  board->isDamageRearRightGlass = true;
  Frame();
  EXPECT_FALSE(board->isDamageRearRightGlass);
  // Two switches without a pane were set in that frame, yet a single log entry is expected.
  EXPECT_EQ(LogCount("[TestCarGlassDamage]"), 1u);
}

}  // namespace
}  // namespace Korvane::Tools
