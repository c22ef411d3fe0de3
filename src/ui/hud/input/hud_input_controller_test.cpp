// Tests of the HUD input controller over a client battle world: the look threshold, fire and reload
// requests by the pawn's state, zoom reads and writes, move cooldowns, the direction pick and the finger
// bookkeeping.
#include "ui/hud/input/hud_input_controller.h"

#include <gtest/gtest.h>

#include "ui/hud/input/input_test_support_test.h"

namespace Korvane::View::UI {
namespace {

using EUseState = Battle::Entities::Mob::EUseState;

class HudInput : public Testing::InputTest {};

TEST_F(HudInput, TheDragThatCrossesTheThresholdTurnsNothingAndTheNextTurnsTheView) {
  SpawnPawn();
  input->OnFingerDragBegin(3, {0, 0});
  input->OnFingerDragMove(3, {4, 4}, {4, -5});  // not more than 5 on either axis
  EXPECT_FALSE(input->_isLooking);
  EXPECT_EQ(Input().Look, glm::vec2(0));
  input->OnFingerDragMove(3, {20, 4}, {16, 0});  // crosses: dropped
  EXPECT_TRUE(input->_isLooking);
  EXPECT_EQ(Input().Look, glm::vec2(0));
  input->OnFingerDragMove(3, {36, 4}, {16, 8});
  EXPECT_EQ(Input().Look, glm::vec2(2, 1));
  input->OnFingerDragMove(3, {44, 4}, {8, 0});  // replaces the earlier event's look of the same frame
  EXPECT_EQ(Input().Look, glm::vec2(1, 0));
  input->OnFingerDragMove(7, {0, 0}, {80, 80});  // another finger turns nothing
  EXPECT_EQ(Input().Look, glm::vec2(1, 0));
  EXPECT_EQ(input->_lastFingerPos, glm::vec2(44, 4));
}

TEST_F(HudInput, FingersAreTakenOnceAndAnUpOfEitherResetsBoth) {
  SpawnPawn();
  input->OnFingerDown(1, {10, 10});
  input->OnFingerDown(2, {50, 50});  // a second down does not take over
  EXPECT_EQ(input->_useFingerId, 1);
  EXPECT_EQ(input->_lastFingerPos, glm::vec2(10, 10));
  input->OnFingerDragBegin(2, {50, 50});
  input->OnFingerDragBegin(1, {10, 10});
  EXPECT_EQ(input->_lookFingerId, 2);
  input->OnFingerUp(9, {0, 0}, 0.1f);  // a stranger's up changes nothing
  EXPECT_EQ(input->_useFingerId, 1);
  input->OnFingerUp(2, {0, 0}, 0.1f);
  EXPECT_EQ(input->_useFingerId, HudInputController::NoFinger);
  EXPECT_EQ(input->_lookFingerId, HudInputController::NoFinger);
  input->OnFingerDown(4, {1, 1});
  input->OnFingerDragBegin(4, {1, 1});
  hudObject->SetActive(false);  // disabling forgets the use finger, keeps the look finger
  EXPECT_EQ(input->_useFingerId, HudInputController::NoFinger);
  EXPECT_EQ(input->_lookFingerId, 4);
}

// The fire button by the pawn's state: in cover it toggles cover; busy, it asks nothing.
TEST_F(HudInput, FireTapsFollowThePawnsState) {
  SpawnPawn();
  struct Case {
    const char* name;
    EUseState use;
    bool cover;
    bool shot;
    bool toggle;
  };
  const Case cases[] = {{"idle", EUseState::None, false, true, false},
                        {"in cover", EUseState::None, true, false, true},
                        {"reloading", EUseState::Reload, false, false, false},
                        {"drawing", EUseState::Draw, false, false, false},
                        {"busy in cover", EUseState::Use, true, false, false}};
  for (const Case& c : cases) {
    ClearInput();
    EditMob([&](MobData& mob) {
      mob.States.SetUseState(c.use);
      mob.States.SetIsInCover(c.cover);
    });
    input->DoUse();
    input->DoUse();  // twice in one frame: one request
    EXPECT_EQ(Input().UseState(), c.shot) << c.name;
    EXPECT_EQ(Input().ToggleCover(), c.toggle) << c.name;
  }
  ClearInput();
  EditMob([](MobData& mob) { mob.States.SetUseState(EUseState::Reload); });
  input->Reload();
  EXPECT_FALSE(Input().Reload()) << "a reload while reloading is dropped";
  EditMob([](MobData& mob) { mob.States.SetUseState(EUseState::None); });
  input->Reload();
  input->ToggleAim();
  EXPECT_TRUE(Input().Reload());
  EXPECT_TRUE(Input().InAim());
  EditMob([](MobData& mob) { mob.States.SetIsAim(true); });
  input->ToggleAim();
  EXPECT_TRUE(Input().OutAim());
  input->UsePerk2();
  input->UseCoverPiercing();
  input->UseDrone();
  EXPECT_TRUE(Input().UsePerk2());
  EXPECT_TRUE(Input().UseConsumable1());
  EXPECT_TRUE(Input().UseDrone());
}

TEST_F(HudInput, WithoutAPawnNothingIsRequestedAndTheZoomReadsZero) {
  input->DoUse();
  input->GoLeft();
  input->ZoomIn();
  EXPECT_EQ(input->OpticalZoom(), 0.0f);
  EXPECT_EQ(battle.zoom, 1.0f);
  input->OnFingerDragBegin(1, {0, 0});
  input->OnFingerDragMove(1, {50, 0}, {50, 0});
  input->OnFingerDragMove(1, {90, 0}, {40, 0});  // no pawn: no write, no crash
  EXPECT_EQ(input->OpticalZoomText(), "x1.0");
}

TEST_F(HudInput, OpticalZoomWritesOnlyWhileAimingAndStepsAlways) {
  SpawnPawn();
  battle.zoom = 5.0f;
  EXPECT_FLOAT_EQ(input->OpticalZoom(), 0.5f);
  input->SetOpticalZoom(1.0f);
  EXPECT_EQ(battle.zoom, 5.0f) << "not aiming: ignored";
  EditMob([](MobData& mob) { mob.States.SetIsAim(true); });
  input->SetOpticalZoom(2.0f);  // clamped
  EXPECT_EQ(battle.zoom, 9.0f);
  EditMob([](MobData& mob) { mob.States.SetIsAim(false); });
  input->ZoomOut();
  EXPECT_EQ(battle.zoom, 7.0f) << "steps change the zoom while not aiming";
  for (int i = 0; i < 5; ++i) input->ZoomOut();
  EXPECT_EQ(battle.zoom, 1.0f) << "clamped at the minimum";
  input->ZoomIn();
  EXPECT_EQ(battle.zoom, 3.0f);
  // A modifier of 0 (or not finite) counts as 1 rather than dividing by it.
  EditMob([](MobData& mob) { mob.Stats._distanceModifier = 0.0f; });
  input->ZoomIn();
  EXPECT_EQ(battle.zoom, 5.0f);
  EditMob([](MobData& mob) { mob.Stats._distanceModifier = 2.0f; });
  input->ZoomIn();
  EXPECT_EQ(battle.zoom, 6.0f);
  // An empty range reads 0 and a write gives its minimum.
  EditMob([](MobData& mob) {
    mob.Stats._stats.MaxZoom = 1.0f;
    mob.States.SetIsAim(true);
  });
  EXPECT_EQ(input->OpticalZoom(), 0.0f);
  input->SetOpticalZoom(0.7f);
  EXPECT_EQ(battle.zoom, 1.0f);
}

TEST_F(HudInput, MovesAreDroppedWhileTheMoveCooldownRuns) {
  SpawnPawn();
  const Battle::Movement::ShootGroupId group(5);
  Battle::Movement::MoveData move = Store().GetComponentData<Battle::Movement::MoveData>(pawn);
  move.MoveCooldownTimer = 0.5f;
  Store().SetComponentData(pawn, move);
  input->GoLeft();
  input->GoRight();
  input->GoToPoint(group);
  EXPECT_FALSE(Input().GoLeft());
  EXPECT_FALSE(Input().GoRight());
  EXPECT_TRUE(Input().GoToGroupPoint.IsUndefined());
  move.MoveCooldownTimer = 0.0f;
  Store().SetComponentData(pawn, move);
  input->GoLeft();
  input->GoToPoint(group);
  EXPECT_TRUE(Input().GoLeft());
  EXPECT_EQ(Input().GoToGroupPoint, group);
}

// Lowest along + off wins; the first of equal scores; nothing beyond 0.5 off per unit ahead or behind.
TEST(HudInputDirection, PicksTheNearestGroupOnTheLine) {
  const glm::vec3 o(0);
  const glm::vec3 ahead(0, 0, 1);
  struct Case {
    const char* name;
    std::vector<glm::vec3> groups;
    int expected;
  };
  const Case cases[] = {
      {"nearest ahead", {{0, 0, 10}, {0, 0, 5}}, 1},
      {"along plus off", {{0, 0, 6}, {2, 0, 4}}, 0},  // 6 against 4 + 2 = 6: the first of equal scores
      {"off scores", {{2, 0, 4}, {0, 0, 6.5f}}, 0},
      {"too far off", {{2.1f, 0, 4}}, -1},  // 0.525 off per unit ahead
      {"just on the limit", {{2, 0, 4}}, 0},
      {"behind", {{0, 0, -3}, {1, 0, 0}}, -1},
      {"none", {}, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HudInputController::PickDirection(o, ahead, c.groups.data(), static_cast<int>(c.groups.size())),
              c.expected)
        << c.name;
  // The ray is normalised; a zero drag has no direction at all.
  const glm::vec3 one(0, 0, 5);
  EXPECT_EQ(HudInputController::PickDirection(o, glm::vec3(0, 0, 7), &one, 1), 0);
  EXPECT_EQ(HudInputController::PickDirection(o, glm::vec3(0), &one, 1), -1);
}

TEST_F(HudInput, AReleaseFromAnObjectWithoutADragCircleRequestsNothing) {
  SpawnPawn();
  Platform::GameObject* stranger = Make("Stranger");
  input->GoInDirection(stranger);
  input->GoInDirection(nullptr);
  EXPECT_TRUE(Input().GoToGroupPoint.IsUndefined());
  EXPECT_EQ(CountLog("has no UIDraggableCircle"), 2u);
}

}  // namespace
}  // namespace Korvane::View::UI
