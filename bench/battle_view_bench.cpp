// Battle presentation costs, each against its plain baseline in the same run: the per-frame walk over 16
// alive character views against reading and writing the same MobData by hand (goal: within 1.5x), and 64
// tracers taken from and returned to the view pools per frame against a std::vector stack (goal: within
// 3x). Both report their allocations per steady frame (expected 0).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "core/entity_extensions.h"
#include "core/lumora_system_registry.h"
#include "platform/ecs_world.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "testing/alloc_counter.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/world/assets.h"
#include "view/battle/world/battle_view_classes.h"
#include "view/battle/world/presentation_systems.h"

namespace {

using Korvane::Battle::EntitiesWorld;
using Korvane::Battle::Entities::MobData;
using Korvane::Battle::Entities::PlayerId;
using Korvane::View::Entities::MobView;

constexpr int Views = 16;
constexpr int Tracers = 64;

// Sets up a battle world with 16 mobs, each with its own player and view. Order matters: classes
// are registered before components of them are added, and systems before the world is created, so
// that the walk can be found in it at the end.
struct MobWorld {
  MobWorld() {
    Korvane::View::RegisterBattleViewClasses();
    Korvane::View::RegisterBattleViewSystems(Korvane::ECS::LumoraSystemRegistry::Default());
    // The battle world is reached through static state, so anything left by an earlier benchmark
    // is cleared before a new world is made.
    EntitiesWorld::Internal::Reset();
    world = EntitiesWorld::CreateBattleWorld(true);
    auto& manager = world->GetEntityManager();
    EntitiesWorld::CreateSession(manager, Korvane::Battle::GameModes::GameModeData());
    for (int i = 0; i < Views; ++i) {
      // The callback receives the id chosen for the new player and stores it in the data, so the
      // player, its mob and the mob's data all carry the same id.
      const auto player = EntitiesWorld::CreatePlayer(manager, 0, [](PlayerId id) {
        Korvane::Battle::PlayerData data;
        data.Id = id;
        return data;
      });
      const PlayerId id = EntitiesWorld::GetIdFromPlayer(player, manager);
      const auto mob = EntitiesWorld::CreateMob(manager, id);
      MobData data;
      data._id = id;
      manager.SetComponentData(mob, data);
      mobs.push_back(mob);
      auto* view = Platform::GameObject::Create("Mob", &scenes.ActiveScene())->AddComponent<MobView>();
      view->SetEntity(mob);
    }
    walk = world->GetExistingSystem<Korvane::View::GameModeView::GMView_UpdateMobViews>();
  }
  // Takes the static references down before the world they point to: first the views' shared
  // state, then the entity manager pointer, then the world itself. Disposing first would leave
  // that pointer aimed at a disposed world.
  ~MobWorld() {
    MobView::Internal::ResetForTests();
    Korvane::ECS::EntityExtensions::SetEntityManager(nullptr);
    world->Dispose();
    EntitiesWorld::Internal::Reset();
  }
  // Declared first and so destroyed last: the scene that holds the view objects outlives the
  // world's disposal in the destructor body.
  Platform::SceneManager scenes;
  std::shared_ptr<Platform::World> world;
  std::vector<Platform::Entity> mobs;
  Platform::ComponentSystemBase* walk = nullptr;
};

void BM_UpdateMobViewsWalk(benchmark::State& state) {
  MobWorld w;
  // Warm-up: buffers that grow in the first frames do so here, and the loop counts steady frames
  // only.
  for (int i = 0; i < 10; ++i) w.walk->Update();
  std::size_t allocations = 0;
  for (auto _ : state) {
    Testing::AllocationCounter counter;
    w.walk->Update();
    allocations += counter.Stop();
  }
  // An average over all iterations, so a rare allocation still shows: 5 in 1000 frames gives
  // 0.005, not 0.
  state.counters["allocations_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_UpdateMobViewsWalk);

void BM_UpdateMobViewsBaseline(benchmark::State& state) {
  MobWorld w;
  auto& manager = w.world->GetEntityManager();
  for (auto _ : state) {
    for (const auto mob : w.mobs) {
      // Existence is tested before the component is asked for, and the copy is then written back
      // whole. This gives the baseline a read and a write per mob on the same data, without any
      // view work.
      if (!manager.Exists(mob) || !manager.HasComponent<MobData>(mob)) continue;
      MobData data = manager.GetComponentData<MobData>(mob);
      benchmark::DoNotOptimize(data);
      manager.SetComponentData(mob, data);
    }
  }
}
BENCHMARK(BM_UpdateMobViewsBaseline);

// A view with no behaviour of its own, so the pool benchmark measures taking and returning and not
// what a tracer does.
class Tracer final : public Korvane::View::Entities::EntityView {
 public:
  static void Describe(Platform::ClassBuilder<Tracer>& c) { c.Name("Bench.Tracer").Base<EntityView>(); }
};

void BM_TracerPool(benchmark::State& state) {
  Platform::SceneManager scenes;
  auto* assets =
      Platform::GameObject::Create("Assets", &scenes.ActiveScene())->AddComponent<Korvane::View::Assets>();
  // Built once outside the loop, so making the std::function is not counted in any frame.
  const std::function<Tracer*()> creator = [&scenes] {
    return Platform::GameObject::Create("Tracer", &scenes.ActiveScene())->AddComponent<Tracer>();
  };
  std::vector<Tracer*> taken;
  taken.reserve(Tracers);
  // All 64 are taken before the first goes back, so the pool has to supply 64 distinct views and
  // cannot hand one out repeatedly. The vector's capacity is reserved and clear keeps it, so the
  // list itself does not allocate.
  const auto frame = [&] {
    for (int i = 0; i < Tracers; ++i) taken.push_back(assets->GetView<Tracer>(creator));
    for (Tracer* tracer : taken) assets->PutView(tracer);
    taken.clear();
  };
  for (int i = 0; i < 10; ++i) frame();
  std::size_t allocations = 0;
  for (auto _ : state) {
    Testing::AllocationCounter counter;
    frame();
    allocations += counter.Stop();
  }
  state.counters["allocations_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TracerPool);

void BM_TracerVectorStack(benchmark::State& state) {
  Platform::SceneManager scenes;
  std::vector<Tracer*> stack;
  // The stack is filled to its full size up front. Later frames pop 64 and push 64, never
  // exceeding that size, so the pushes reuse existing storage.
  for (int i = 0; i < Tracers; ++i)
    stack.push_back(Platform::GameObject::Create("Tracer", &scenes.ActiveScene())->AddComponent<Tracer>());
  std::vector<Tracer*> taken;
  taken.reserve(Tracers);
  std::size_t allocations = 0;
  for (auto _ : state) {
    Testing::AllocationCounter counter;
    for (int i = 0; i < Tracers; ++i) {
      taken.push_back(stack.back());
      stack.pop_back();
      taken.back()->gameObject()->SetActive(true);
    }
    for (Tracer* tracer : taken) {
      tracer->gameObject()->SetActive(false);
      // Returning in the order taken reverses the stack each frame: tracer 63 is taken first in
      // one frame and tracer 0 first in the next.
      stack.push_back(tracer);
    }
    taken.clear();
    benchmark::ClobberMemory();
    allocations += counter.Stop();
  }
  // What activation itself costs in the engine stand-in, which the pooled path pays too.
  state.counters["allocations_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TracerVectorStack);

}  // namespace
