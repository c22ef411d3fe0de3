// Battle-world costs: walking the pawns of a full session through the registry against a plain loop over
// the same 16 handles with the same checks (goal within 1.5x), a per-entity system over MobData whose
// update cannot throw against the same change made in place through a plain query (goal within 2x; the
// copying form a throwing update needs is measured beside it), and the allocations of steady frames
// (expected 0). Ratios are measured with both sides in one loop, as medians of their iteration times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "platform/ecs_world.h"
#include "testing/alloc_counter.h"

namespace {

using namespace Korvane::Battle;
using Entities::MobData;
using Movement::MoveData;
using Platform::Entity;

template <class F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A server world with one full session: 16 players, each with a pawn.
struct FullSession {
  std::shared_ptr<Platform::World> world;
  std::array<Entity, 16> mobs{};
  FullSession() {
    EntitiesWorld::Internal::Reset();
    world = EntitiesWorld::CreateBattleWorld(false);
    GameModeData record;
    record.IsHost = true;
    record._sessionId = 1;
    auto& manager = world->GetEntityManager();
    EntitiesWorld::CreateSession(manager, record);
    for (int i = 0; i < 16; ++i) {
      EntitiesWorld::CreatePlayer(manager, 1, [](Entities::PlayerId id) {
        PlayerData data;
        data.Id = id;
        return data;
      });
      mobs[static_cast<std::size_t>(i)] = EntitiesWorld::CreateMob(manager, Entities::PlayerId(1, i));
    }
  }
  ~FullSession() {
    world->Dispose();
    EntitiesWorld::Internal::Reset();
  }

  // The registry's walk.
  int WalkRegistry() {
    int n = 0;
    for (Entity mob : EntitiesWorld::EnumerateMobs(1)) n += mob.Index;
    benchmark::DoNotOptimize(n);
    return n;
  }
  // The same handles and checks in a plain loop.
  int WalkPlain() {
    auto& manager = world->GetEntityManager();
    int n = 0;
    for (Entity mob : mobs) {
      if (!mob.IsNull() && manager.HasComponent<MobData>(mob) && manager.HasComponent<MoveData>(mob))
        n += mob.Index;
    }
    benchmark::DoNotOptimize(n);
    return n;
  }
};

void BM_EnumerateMobsFullSession(benchmark::State& state) {
  FullSession s;
  for (auto _ : state) s.WalkRegistry();
}
BENCHMARK(BM_EnumerateMobsFullSession);

// Medians of the two sides' iteration times: a switch to another process lands in single iterations,
// which the median leaves out.
double Median(std::vector<double>& values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                   values.end());
  return values[values.size() / 2];
}

void BM_EnumerateMobsRatio(benchmark::State& state) {
  FullSession s;
  std::vector<double> registry, plain;
  for (auto _ : state) {
    registry.push_back(Seconds([&] {
      for (int i = 0; i < 100; ++i) s.WalkRegistry();
    }));
    plain.push_back(Seconds([&] {
      for (int i = 0; i < 100; ++i) s.WalkPlain();
    }));
  }
  state.counters["ratio"] = Median(registry) / Median(plain);
}
BENCHMARK(BM_EnumerateMobsRatio);

// [SECTION] Per-entity system against the change in place

// The update cannot throw, so it takes the in-place form of the base system.
class AgeSystem final : public NoThrowEntityComponentSystemOf<MobData> {
 protected:
  void OnExecute(Entity, MobData& mob) noexcept override { mob.CoverCooldownTimer += 0.1f; }
};

// The same update in the copying form a throwing update needs (each record copied in and out).
class CopyingAgeSystem final : public BaseEntityComponentSystemOf<MobData> {
 protected:
  void OnExecute(Entity, MobData& mob) override { mob.CoverCooldownTimer += 0.1f; }
};

constexpr int MobCount = 16 * 64;  // 64 full sessions

template <class System>
struct MobWorld {
  std::shared_ptr<Platform::World> world = Platform::World::Create("Bench");
  Platform::EntityQuery* plain = nullptr;
  MobWorld() {
    world->CreateRootGroups();
    Platform::SystemTypeInfo info;
    info.Name = "AgeSystem";
    info.Factory = [] { return std::make_unique<System>(); };
    world->SimulationGroup()->AddSystemToUpdateList(&world->CreateSystem(info));
    auto& manager = world->GetEntityManager();
    const auto archetype = manager.CreateArchetype<MobData, MoveData>();
    for (int i = 0; i < MobCount; ++i) manager.CreateEntity(archetype);
    plain = &manager.CreateEntityQuery<MobData>();
  }
  ~MobWorld() { world->Dispose(); }
  void SystemFrame() {
    world->SimulationGroup()->Update();
    benchmark::ClobberMemory();
  }
  void InPlace() {
    plain->ForEach<MobData>([](MobData& mob) { mob.CoverCooldownTimer += 0.1f; });
    benchmark::ClobberMemory();
  }
};

void BM_MobSystem(benchmark::State& state) {
  MobWorld<AgeSystem> w;
  for (auto _ : state) w.SystemFrame();
  state.SetItemsProcessed(state.iterations() * MobCount);
}
BENCHMARK(BM_MobSystem);

template <class System>
void MobSystemRatio(benchmark::State& state) {
  MobWorld<System> w;
  std::vector<double> system, inPlace;
  for (auto _ : state) {
    system.push_back(Seconds([&] { w.SystemFrame(); }));
    inPlace.push_back(Seconds([&] { w.InPlace(); }));
  }
  state.counters["ratio"] = Median(system) / Median(inPlace);
}
// Goal within 2x.
void BM_MobSystemRatio(benchmark::State& state) {
  MobSystemRatio<AgeSystem>(state);
}
BENCHMARK(BM_MobSystemRatio);
// For reference: what the copy in and out costs.
void BM_CopyingMobSystemRatio(benchmark::State& state) {
  MobSystemRatio<CopyingAgeSystem>(state);
}
BENCHMARK(BM_CopyingMobSystemRatio);

// Allocations across 1,000 steady frames of both walks after warm-up; expected 0.
void BM_BattleWorldSteadyAllocations(benchmark::State& state) {
  FullSession s;
  MobWorld<AgeSystem> w;
  MobWorld<CopyingAgeSystem> copying;
  copying.SystemFrame();
  w.SystemFrame();
  std::size_t allocations = 0;
  for (auto _ : state) {
    Testing::AllocationCounter counter;
    for (int i = 0; i < 1000; ++i) {
      s.WalkRegistry();
      w.SystemFrame();
      copying.SystemFrame();
    }
    allocations += counter.Stop();
  }
  state.counters["allocations_per_1000_frames"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BattleWorldSteadyAllocations);

}  // namespace
