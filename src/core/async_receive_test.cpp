// Tests of the receive pump: order, per-action guard, capacity, and a list changed while it is walked.
#include "core/async_receive.h"

#include <gtest/gtest.h>

#include "core/ecs_bootstrapper.h"
#include "core/ecs_test_support_test.h"

namespace Korvane::ECS::Testing {
namespace {

// Steps a frame loop by hand and checks what a world's receive actions ran and logged. Setup
// declares the program systems, creates a Lobby world on the fixture's loop and fetches its pump;
// the tests add actions to that pump and read their effects after StepFrame. A second world
// created on the same loop is driven by the same step.
class AsyncReceiveTest : public EcsCoreTest {
 protected:
  void SetUp() override {
    EcsCoreTest::SetUp();
    DeclareProgramSystems(registry);
    world = ECSBootstrapper::Create("Lobby", false, ECS_SystemFeatures::Lobby, registry, loop);
    pump = world->GetExistingSystem<AsyncReceive>();
    ASSERT_NE(pump, nullptr);
  }
  LumoraSystemRegistry registry;
  std::shared_ptr<Platform::World> world;
  AsyncReceive* pump = nullptr;
};

TEST_F(AsyncReceiveTest, RunsActionsInOrderAndAThrowingOneIsLoggedEachFrameWithoutStoppingTheOthers) {
  EXPECT_GE(pump->Receivers().Capacity(), AsyncReceive::InitialCapacity);
  std::vector<int> calls;
  pump->Receivers().Add([&calls] { calls.push_back(1); });
  pump->Receivers().Add([] { throw std::runtime_error("receive failed"); });
  const auto third = pump->Receivers().Add([&calls] { calls.push_back(3); });
  // The throwing action stays in the list, so two frames give two log lines and two rounds of 1
  // and 3.
  for (int frame = 0; frame < 2; ++frame) loop.StepFrame(0.1);
  EXPECT_EQ(calls, (std::vector<int>{1, 3, 1, 3}));
  EXPECT_EQ(CountLog("receive failed"), 2u);
  EXPECT_TRUE(pump->Receivers().Remove(third));
  EXPECT_FALSE(pump->Receivers().Remove(third));
  calls.clear();
  loop.StepFrame(0.1);
  EXPECT_EQ(calls, (std::vector<int>{1}));
}

TEST_F(AsyncReceiveTest, ChangingTheListDuringTheWalkEndsThatFramesWalkWithALoggedError) {
  std::vector<int> calls;
  int key = 0;
  pump->Receivers().Add(
      [this, &calls, &key] {
        calls.push_back(1);
        pump->Receivers().RemoveByKey(&key);  // removes itself
      },
      &key);
  pump->Receivers().Add([&calls] { calls.push_back(2); });
  // Action 1 runs and removes itself, so the walk ends before action 2. In the next frame only
  // action 2 is left, and the calls read 1, 2.
  loop.StepFrame(0.1);
  EXPECT_EQ(calls, (std::vector<int>{1}));
  EXPECT_EQ(CountLog("Collection was modified"), 1u);
  loop.StepFrame(0.1);
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST_F(AsyncReceiveTest, EachWorldPumpsOnlyItsOwnActions) {
  auto other = ECSBootstrapper::Create(
      "BattleClient", true, ECS_SystemFeatures::Battle | ECS_SystemFeatures::BattleClient, registry, loop);
  std::vector<std::string> calls;
  pump->Receivers().Add([&calls] { calls.push_back("Lobby"); });
  other->GetExistingSystem<AsyncReceive>()->Receivers().Add([&calls] { calls.push_back("BattleClient"); });
  loop.StepFrame(0.1);
  // One entry per world shows that neither pump ran the other's action.
  EXPECT_EQ(calls, (std::vector<std::string>{"Lobby", "BattleClient"}));
}

}  // namespace
}  // namespace Korvane::ECS::Testing
