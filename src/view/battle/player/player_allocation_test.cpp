// The per-frame work of the player control allocates nothing once warm: the input step, the send into a
// null sender, the controller's and the camera's updates and auto fire over sixteen candidates.
#include <gtest/gtest.h>

#include "testing/alloc_counter.h"
#include "view/battle/player/auto_fire.h"
#include "view/battle/player/player_test_support_test.h"

namespace Korvane::View::Spectator::Testing {
namespace {

class PlayerAllocationTest : public PlayerTest {};

TEST_F(PlayerAllocationTest, SteadyFramesAllocateNothing) {
  // Fifteen other players fill session 0; the last one shows two views, so sixteen candidates.
  Platform::Entity last;
  for (int i = 0; i < 15; ++i) {
    const Platform::Entity other = EntitiesWorld::CreatePlayer(Manager(), 0, [](PlayerId pid) {
      Battle::PlayerData data;
      data.Id = pid;
      return data;
    });
    const Platform::Entity mob = last =
        MakeMob(EntitiesWorld::GetIdFromPlayer(other, Manager()), Point(2, i % 2));
    MakeView(mob, ViewVariant::Default, true)
        ->transform()
        ->SetPosition({static_cast<float>(i) - 8.0f, 0.0f, 20.0f + static_cast<float>(i)});
  }
  MakeView(last, ViewVariant::View1, true)->transform()->SetPosition({8.0f, 0.0f, 40.0f});
  ASSERT_EQ(MobView::AllMobViews().size(), 18u);  // with the pawn's two
  auto* autoFire = rig->AddComponent<AutoFire>();
  autoFire->_playerController = controller;
  auto* send = world->GetExistingSystem<Input_Send>();
  ASSERT_NE(send, nullptr);
  int frame = 0;
  auto step = [&] {
    ++frame;
    ChangeInput([&](InputData& input) {
      input.Look = {frame % 2 == 0 ? 1.0f : -1.0f, 0.5f};  // as the HUD would write it
      input.SetUseState(frame % 10 == 0);
    });
    ChangeMob([&](MobData& mob) { mob.States.SetIsAim(frame % 100 < 50); });
    Tick();
    controller->SystemReadInput();
    send->Update();
    controller->SystemUpdate();
    Platform::SceneManager::Main().Update();      // auto fire
    Platform::SceneManager::Main().LateUpdate();  // the camera
  };
  for (int i = 0; i < 200; ++i) step();
  const int sentBefore = api.Count;
  ::Testing::AllocationCounter counter;
  for (int i = 0; i < 1000; ++i) step();
  EXPECT_EQ(counter.Stop(), 0u);
  EXPECT_EQ(api.Count - sentBefore, 1000);
}

}  // namespace
}  // namespace Korvane::View::Spectator::Testing
