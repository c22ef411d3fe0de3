// Tests of the own system base: errors logged once per frame without stopping the frame, and the current
// entity manager published during an update and cleared after it.
#include "core/lumora_component_system.h"

#include <gtest/gtest.h>

#include "core/ecs_bootstrapper.h"
#include "core/ecs_test_support_test.h"
#include "core/entity_extensions.h"

namespace Korvane::ECS::Testing {
namespace {

struct Marker {
  int Value = 0;
};

// Outlives the update, so the test can compare the manager after it is no longer published.
Platform::EntityManager* g_seenManager = nullptr;

class ThrowingSystem : public LumoraComponentSystem {
 protected:
  void OnUpdateProfiled() override {
    // Must come before the throw, which ends the update.
    g_seenManager = EntityExtensions::EntityManager();
    throw std::runtime_error("system exploded");
  }
};

TEST_F(EcsCoreTest, ThrowingSystemIsLoggedOncePerFrameAndTheNextSystemRunsAndAccessFallsBack) {
  LumoraSystemRegistry registry;
  registry.DeclareGroup("Async_ReceiveGroup", "SimulationSystemGroup");
  // Both go into one group without constraints on each other, the thrower declared first.
  for (const char* name : {"Thrower", "After"}) {
    LumoraSystemType type;
    type.Info.Name = name;
    type.Info.Group = "Async_ReceiveGroup";
    type.Feature = ECS_SystemFeatures::Battle;
    registry.Declare(type);
  }
  // Possible only after the loop above: SetFactory throws for a name that is not declared.
  registry.RegisterClass<ThrowingSystem>("Thrower");
  registry.RegisterClass<NamedTestSystem>("After");
  auto server = ECSBootstrapper::Create("BattleServer", false, ECS_SystemFeatures::Battle, registry, loop);
  auto client = Platform::World::Create("BattleClient");
  // The default world is deliberately not the server's. If it were, the fallback checked at the
  // end would give the same manager as one left published by the update.
  Platform::World::SetDefaultWorld(client.get());
  const auto clientEntity = client->GetEntityManager().CreateEntity<Marker>();

  // Drops anything recorded before the frames, so the count below is exactly one entry for each of
  // the three steps.
  updates.clear();
  for (int frame = 0; frame < 3; ++frame) loop.StepFrame(0.1);
  EXPECT_EQ(CountLog("system exploded"), 3u);
  EXPECT_EQ(updates.size(), 3u) << "the system after the thrower ran every frame";
  EXPECT_EQ(g_seenManager, &server->GetEntityManager()) << "the update saw its own world's manager";
  // Null here shows that the destructor ran although the update threw; the next checks show access
  // going to the default world again.
  EXPECT_EQ(EntityExtensions::CurrentEntityManager(), nullptr);
  EXPECT_EQ(EntityCommandBufferExtensions::EntityManager(), nullptr);
  EXPECT_EQ(EntityExtensions::EntityManager(), &client->GetEntityManager());
  EXPECT_TRUE(EntityExtensions::Exists(clientEntity));
}

TEST_F(EcsCoreTest, ElapsedTimeFollowsTheWorldClock) {
  LumoraSystemRegistry registry;
  registry.DeclareGroup("Async_ReceiveGroup", "SimulationSystemGroup");
  LumoraSystemType type;
  type.Info.Name = "Timer";
  type.Info.Group = "Async_ReceiveGroup";
  type.Feature = ECS_SystemFeatures::Lobby;
  registry.Declare(type);
  registry.RegisterClass<NamedTestSystem>("Timer");
  auto world = ECSBootstrapper::Create("Lobby", false, ECS_SystemFeatures::Lobby, registry, loop);
  // At half scale the two steps of 0.25 s add up to 0.5 s of real time but 0.25 s of game time, so
  // mixing up the two clocks would fail.
  Platform::Clock::Default().SetTimeScale(0.5f);
  loop.StepFrame(0.25);
  loop.StepFrame(0.25);
  // The cast is unchecked and relies on the class registered under "Timer" above.
  auto* system = static_cast<LumoraComponentSystem*>(world->GetExistingSystem("Timer"));
  EXPECT_FLOAT_EQ(system->ElapsedTime(), 0.25f);
  EXPECT_FLOAT_EQ(system->UnscaledTime(), 0.5f);
}

}  // namespace
}  // namespace Korvane::ECS::Testing
