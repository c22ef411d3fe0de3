// Proves the per-frame paths allocate nothing after warm-up: a world of 60 systems iterating queries,
// recording and playing back command buffers, plus a task waiting frame by frame, counted by a replaced
// global operator new (testing/alloc_counter.h).
#include <gtest/gtest.h>

#include "platform/ecs_world.h"
#include "platform/task.h"
#include "testing/alloc_counter.h"

namespace Platform {
namespace {

struct Position {
  float X = 0;
};
struct Velocity {
  float X = 1;
};
struct EventTag {};

// Moves positions and raises one event entity per frame, which the last system destroys again.
class MoveSystem : public ComponentSystemBase {
 protected:
  void OnUpdate() override {
    GetEntityQuery<Position, Velocity>().ForEach<Position, Velocity>(
        [](Position& p, Velocity& v) { p.X += v.X; });
  }
};
class RaiseEventSystem : public ComponentSystemBase {
 protected:
  void OnUpdate() override {
    auto& buffer = static_cast<ComponentSystemGroup*>(GetWorld().GetExistingSystem("SimulationSystemGroup"))
                       ->CommandBuffer();
    const Entity e = buffer.CreateEntity();
    buffer.AddComponent<EventTag>(e);
    buffer.AddComponent(e, Position{1});
  }
};
class CleanUpSystem : public ComponentSystemBase {
 protected:
  void OnUpdate() override {
    auto& query = GetEntityQuery<EventTag>();
    query.GetChunks(_chunks);
    for (auto chunk : _chunks) {
      for (Entity e : chunk.GetEntities()) _buffer.DestroyEntity(e);
    }
    _buffer.Playback(GetEntityManager());
  }

 private:
  std::vector<ArchetypeChunk> _chunks;
  EntityCommandBuffer _buffer;
};

template <class T>
SystemTypeInfo Info(std::string name) {
  SystemTypeInfo info;
  info.Name = std::move(name);
  info.Factory = [] { return std::make_unique<T>(); };
  return info;
}

Task<void> FrameByFrame(int& frames, CancellationToken token) {
  while (!token.IsCancellationRequested()) {
    co_await NextFrame();
    ++frames;
  }
}

TEST(Allocation, SteadyFramesAllocateNothing) {
  Clock::ResetDefault();
  FrameLoop loop(Clock::Default());
  auto world = World::Create("Alloc");
  world->AttachToFrameLoop(loop);
  world->InitializationGroup()->AddSystemToUpdateList(
      &world->CreateSystem(FrameworkSystems::UpdateWorldTimeSystem()));
  auto& simulation = *world->SimulationGroup();
  for (int i = 0; i < 56; ++i)
    simulation.AddSystemToUpdateList(&world->CreateSystem(Info<MoveSystem>("Move" + std::to_string(i))));
  simulation.AddSystemToUpdateList(&world->CreateSystem(Info<RaiseEventSystem>("Raise")));
  world->PresentationGroup()->AddSystemToUpdateList(&world->CreateSystem(Info<CleanUpSystem>("CleanUp")));
  auto& manager = world->GetEntityManager();
  for (int i = 0; i < 1000; ++i) manager.CreateEntity<Position, Velocity>();

  CancellationTokenSource stop;
  int frames = 0;
  auto waiter = FrameByFrame(frames, stop.Token());
  for (int i = 0; i < 10; ++i) loop.StepFrame(1.0 / 15);  // warm-up: queues and buffers reach their size

  const long before = static_cast<long>(Testing::TotalAllocations());
  for (int i = 0; i < 200; ++i) loop.StepFrame(1.0 / 15);
  const long allocated = static_cast<long>(Testing::TotalAllocations()) - before;

  EXPECT_EQ(allocated, 0);
  EXPECT_EQ(frames, 210);
  EXPECT_EQ(manager.CreateEntityQuery<EventTag>().CalculateEntityCount(), 0);
  stop.Cancel();
  loop.StepFrame(1.0 / 15);
  EXPECT_TRUE(waiter.IsCompleted());
  world->Dispose();
  TaskScheduler::Main().Reset();
}

}  // namespace
}  // namespace Platform
