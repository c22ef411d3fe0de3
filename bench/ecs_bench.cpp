// ECS costs: iterating 100,000 entities of two components against the same loop over plain arrays (the
// ratio is the goal: within 1.5x), one empty frame of a world with 60 own systems, and the allocations
// of steady frames after warm-up (expected 0); the ratio is also measured with both sides in one loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/lumora_component_system.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"
#include "platform/frame_loop.h"
#include "testing/alloc_counter.h"

namespace {

struct Position {
  float X = 0, Y = 0, Z = 0;
};
struct Velocity {
  float X = 1, Y = 0.5f, Z = 0.25f;
};
constexpr int EntityCount = 100'000;
constexpr float Dt = 1.0f / 15;

// [SECTION] Shared bodies

Platform::EntityQuery& MakeEntities(Platform::EntityManager& manager) {
  const auto archetype = manager.CreateArchetype<Position, Velocity>();
  for (int i = 0; i < EntityCount; ++i) manager.CreateEntity(archetype);
  return manager.CreateEntityQuery<Position, Velocity>();
}

void UpdateChunks(Platform::EntityQuery& query) {
  query.ForEachChunk([](Platform::ArchetypeChunk chunk) {
    // Component arrays of one chunk never overlap: say so, as a hot system would.
    Position* __restrict positions = chunk.GetComponentArray<Position>().data();
    const Velocity* __restrict velocities = chunk.GetComponentArray<Velocity>().data();
    const int count = chunk.Count();
    for (int i = 0; i < count; ++i) {
      positions[i].X += velocities[i].X * Dt;
      positions[i].Y += velocities[i].Y * Dt;
      positions[i].Z += velocities[i].Z * Dt;
    }
  });
  benchmark::ClobberMemory();
}

void UpdateEach(Platform::EntityQuery& query) {
  query.ForEach<Position, Velocity>([](Position& p, const Velocity& v) {
    p.X += v.X * Dt;
    p.Y += v.Y * Dt;
    p.Z += v.Z * Dt;
  });
  benchmark::ClobberMemory();
}

void UpdatePlain(std::vector<Position>& positions, const std::vector<Velocity>& velocities) {
  for (std::size_t i = 0; i < positions.size(); ++i) {
    positions[i].X += velocities[i].X * Dt;
    positions[i].Y += velocities[i].Y * Dt;
    positions[i].Z += velocities[i].Z * Dt;
  }
  benchmark::ClobberMemory();
}

template <class F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// [SECTION] Benchmarks

void BM_EcsIterate100k(benchmark::State& state) {
  Platform::EntityManager manager;
  auto& query = MakeEntities(manager);
  for (auto _ : state) UpdateChunks(query);
  state.SetItemsProcessed(state.iterations() * EntityCount);
}
BENCHMARK(BM_EcsIterate100k);

void BM_EcsForEach100k(benchmark::State& state) {
  Platform::EntityManager manager;
  auto& query = MakeEntities(manager);
  for (auto _ : state) UpdateEach(query);
  state.SetItemsProcessed(state.iterations() * EntityCount);
}
BENCHMARK(BM_EcsForEach100k);

void BM_PlainArrays100k(benchmark::State& state) {
  std::vector<Position> positions(EntityCount);
  std::vector<Velocity> velocities(EntityCount);
  for (auto _ : state) UpdatePlain(positions, velocities);
  state.SetItemsProcessed(state.iterations() * EntityCount);
}
BENCHMARK(BM_PlainArrays100k);

// Both sides in one loop, so that the ratio (ECS time / plain-array time) is measured under equal
// conditions: "ratio" for the chunk loop a hot system writes, "foreach_ratio" for the per-entity form.
void BM_EcsToPlainArraysRatio(benchmark::State& state) {
  Platform::EntityManager manager;
  auto& query = MakeEntities(manager);
  std::vector<Position> positions(EntityCount);
  std::vector<Velocity> velocities(EntityCount);
  double chunks = 0, each = 0, plain = 0;
  for (auto _ : state) {
    chunks += Seconds([&] { UpdateChunks(query); });
    each += Seconds([&] { UpdateEach(query); });
    plain += Seconds([&] { UpdatePlain(positions, velocities); });
  }
  state.counters["ratio"] = chunks / plain;
  state.counters["foreach_ratio"] = each / plain;
}
BENCHMARK(BM_EcsToPlainArraysRatio);

class EmptySystem final : public Korvane::ECS::LumoraComponentSystem {};

std::shared_ptr<Platform::World> MakeWorld(Platform::FrameLoop& loop, int systems) {
  auto world = Platform::World::Create("Bench");
  world->AttachToFrameLoop(loop);
  world->InitializationGroup()->AddSystemToUpdateList(
      &world->CreateSystem(Platform::FrameworkSystems::UpdateWorldTimeSystem()));
  for (int i = 0; i < systems; ++i) {
    Platform::SystemTypeInfo info;
    info.Name = "Empty" + std::to_string(i);
    info.Factory = [] { return std::make_unique<EmptySystem>(); };
    world->SimulationGroup()->AddSystemToUpdateList(&world->CreateSystem(info));
  }
  return world;
}

void BM_EmptyFrame60Systems(benchmark::State& state) {
  Platform::Clock clock;
  Platform::FrameLoop loop(clock);
  auto world = MakeWorld(loop, 60);
  for (auto _ : state) loop.StepFrame(Dt);
  world->Dispose();
}
BENCHMARK(BM_EmptyFrame60Systems);

// Allocations across 1,000 steady frames after warm-up; expected 0.
void BM_SteadyFrameAllocations(benchmark::State& state) {
  Platform::Clock clock;
  Platform::FrameLoop loop(clock);
  auto world = MakeWorld(loop, 60);
  for (int i = 0; i < 10; ++i) loop.StepFrame(Dt);
  std::size_t allocations = 0;
  for (auto _ : state) {
    Testing::AllocationCounter counter;
    for (int i = 0; i < 1000; ++i) loop.StepFrame(Dt);
    allocations += counter.Stop();
  }
  state.counters["allocations_per_1000_frames"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  world->Dispose();
}
BENCHMARK(BM_SteadyFrameAllocations);

}  // namespace
