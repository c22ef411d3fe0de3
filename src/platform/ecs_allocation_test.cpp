// Proves the per-frame paths allocate nothing after warm-up: a world of 60 systems iterating queries,
// recording and playing back command buffers, plus a task waiting frame by frame, counted by a replaced
// global operator new (testing/alloc_counter.h).
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <vector>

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

// About twenty rows a chunk, so a few hundred entities span dozens of chunks.
struct Fat {
  std::array<std::byte, 760> Bytes{};
};

// A busy host's projectiles: the population sits near its peak and now and then creeps past it. Chunks
// come a quarter at a time, so new peaks seldom allocate; destruction never does; walks keep the
// creation order across a growth.
TEST(Allocation, APopulationCreepingToNewPeaksSeldomAllocatesAndDestructionNever) {
  EntityManager manager;
  std::vector<Entity> live;
  live.reserve(2000);
  for (int i = 0; i < 2000; ++i) live.push_back(manager.CreateEntity());  // the records reach their size
  for (const Entity e : live) manager.DestroyEntity(e);
  live.clear();
  for (int i = 0; i < 640; ++i) live.push_back(manager.CreateEntity<Fat>());

  int growths = 0;
  for (int i = 640; i < 1000; ++i) {
    const std::size_t before = Testing::TotalAllocations();
    live.push_back(manager.CreateEntity<Fat>());
    growths += Testing::TotalAllocations() != before ? 1 : 0;
  }
  EXPECT_LE(growths, 3) << "one chunk at a time would allocate about every twenty";

  std::vector<Entity> walked;
  walked.reserve(live.size());
  manager.CreateEntityQuery<Fat>().ForEachChunk([&walked](ArchetypeChunk chunk) {
    for (const Entity e : chunk.GetEntities()) walked.push_back(e);
  });
  EXPECT_EQ(walked, live) << "rows are filled chunk by chunk in creation order";

  {
    Testing::AllocationCounter counter;
    for (const Entity e : live) manager.DestroyEntity(e);
    for (std::size_t i = 0; i < live.size(); ++i) live[i] = manager.CreateEntity<Fat>();
    EXPECT_EQ(counter.Stop(), 0u) << "down to none and back to the peak";
  }
}

}  // namespace
}  // namespace Platform
