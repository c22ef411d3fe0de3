// Character views: one frame of the view walk plus the views' own frame update for 16 pawns from the
// shipped character template (moving, aiming, in and out of cover), against reading the same MobData and
// MoveData through the same entity manager and writing position, body and head rotation to the same
// transforms (goal: within 6x). Both report their allocations per steady frame (expected 0).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "battle/world/player_data.h"
#include "core/entity_extensions.h"
#include "core/lumora_system_registry.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "testing/alloc_counter.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/world/battle_view_classes.h"
#include "view/battle/world/presentation_systems.h"

namespace {

using Korvane::Battle::EntitiesWorld;
using Korvane::Battle::Entities::Mob;
using Korvane::Battle::Entities::MobData;
using Korvane::Battle::Entities::PlayerId;
using Korvane::Battle::Movement::MoveData;
using Korvane::View::Entities::MobView;

constexpr int Pawns = 16;

// A file that cannot be opened gives an empty string here, not an error.
std::string HeroTemplate() {
  std::ifstream file(std::string(KORVANE_CONTENT_DIR) +
                     "/streaming_assets/Bundles/characters/assets/Hero.json");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Both benchmarks build this same world, so their difference comes from the measured loop and not
// from the data.
struct CharacterWorld {
  CharacterWorld() {
    Korvane::View::RegisterBattleViewClasses();
    Korvane::View::RegisterBattleViewSystems(Korvane::ECS::LumoraSystemRegistry::Default());
    EntitiesWorld::Internal::Reset();
    world = EntitiesWorld::CreateBattleWorld(true);
    auto& manager = world->GetEntityManager();
    // The session record keeps its default values, and the players below are created in session 0,
    // so the default session id and that 0 have to agree.
    EntitiesWorld::CreateSession(manager, Korvane::Battle::GameModes::GameModeData());
    // The prefab store reads the template's JSON once; copies come from it.
    const Platform::GameObject& hero =
        Platform::SceneManager::Main().LoadPrefabFromJson("BenchHero", HeroTemplate());
    for (int i = 0; i < Pawns; ++i) {
      const auto player = EntitiesWorld::CreatePlayer(manager, 0, [i](PlayerId id) {
        Korvane::Battle::PlayerData data;
        data.Id = id;
        data.SetIsLocal(i == 0);
        return data;
      });
      const PlayerId id = EntitiesWorld::GetIdFromPlayer(player, manager);
      const auto mob = EntitiesWorld::CreateMob(manager, id);
      MobData data;
      data._id = id;
      data.TeamId = static_cast<std::uint8_t>(i % 2);
      data.Stats._stats.Health = 100;
      data.SetHealth(100);
      // The modulo tests spread the states over the pawns: 0, 3, 6, 9, 12 and 15 aim, 0, 4, 8 and
      // 12 are in cover, and the even ones run. Pawns 0 and 12 do all three at once.
      data.States.SetIsAim(i % 3 == 0);
      data.States.SetIsInCover(i % 4 == 0);
      data.States.SetMobState(i % 2 == 0 ? Mob::EState::Run : Mob::EState::Idle);
      manager.SetComponentData(mob, data);
      // Read, changed and written back, so what CreateMob put into the other fields survives;
      // MobData above is replaced whole instead. The moving flag uses the same even test as the
      // Run state to keep the two consistent.
      MoveData move = manager.GetComponentData<MoveData>(mob);
      move.SetIsVisible(true);
      move.SetIsMoving(i % 2 == 0);
      manager.SetComponentData(mob, move);
      mobs.push_back(mob);
      // The result is used unchecked, so the hero template must carry a MobView. The copy is
      // activated before it is bound to its pawn.
      auto* view = Platform::Instantiate(hero)->GetComponent<MobView>();
      view->gameObject()->SetActive(true);
      view->SetEntity(mob);
      // Filled in step with mobs, so index i names the same pawn in both lists; the baseline loop
      // relies on that pairing.
      views.push_back(view);
    }
    // Just this one system is updated by the benchmark, which keeps the rest of the battle world
    // out of the measurement.
    walk = world->GetExistingSystem<Korvane::View::GameModeView::GMView_UpdateMobViews>();
  }
  // The shared view state and the global entity manager pointer are cleared before the world is
  // disposed, so neither is left referring to it. The scene reset comes last, and the raw pointers
  // in views are not touched here.
  ~CharacterWorld() {
    MobView::Internal::ResetForTests();
    Korvane::ECS::EntityExtensions::SetEntityManager(nullptr);
    world->Dispose();
    EntitiesWorld::Internal::Reset();
    Platform::SceneManager::ResetMainForTests();
  }
  // The simulation's share of a frame: every pawn moved a little and its head turned.
  void Simulate(int frame) {
    auto& manager = world->GetEntityManager();
    for (const auto mob : mobs) {
      // Works on a copy that is stored back at the end. The head angle cycles through 0 to 29, so
      // frame 31 gives 1 and consecutive frames always differ, leaving the views a new pose to
      // apply each time.
      MobData data = manager.GetComponentData<MobData>(mob);
      data.Position.x += 0.01f;
      data.HeadAngle = static_cast<float>(frame % 30);
      manager.SetComponentData(mob, data);
    }
    Platform::Clock::Default().StepFrame(1.0 / 60.0);
  }
  std::shared_ptr<Platform::World> world;
  std::vector<Platform::Entity> mobs;
  std::vector<MobView*> views;
  Platform::ComponentSystemBase* walk = nullptr;
};

void BM_CharacterViewsFrame(benchmark::State& state) {
  CharacterWorld w;
  int frame = 0;
  // One simulated second of warm-up, so that first-use allocations fall outside the counted
  // frames. The counter is declared outside the loop because the measured frames continue from it.
  for (; frame < 60; ++frame) {
    w.Simulate(frame);
    w.walk->Update();
    Platform::SceneManager::Main().Update();
  }
  std::size_t allocations = 0;
  for (auto _ : state) {
    // The simulation step is kept out of the timing, and the allocation counter is created after
    // it, so neither figure includes it.
    state.PauseTiming();
    w.Simulate(++frame);
    state.ResumeTiming();
    Testing::AllocationCounter counter;
    // The walk runs before the scene update, so the views' own update works with this frame's
    // entity data.
    w.walk->Update();
    Platform::SceneManager::Main().Update();
    allocations += counter.Stop();
  }
  // A mean per iteration: 3 allocations in 1,000 frames would show as 0.003, so a rare one still
  // appears as more than 0.
  state.counters["allocations_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CharacterViewsFrame);

void BM_CharacterViewsBaseline(benchmark::State& state) {
  CharacterWorld w;
  auto& manager = w.world->GetEntityManager();
  int frame = 0;
  std::size_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.Simulate(++frame);
    state.ResumeTiming();
    Testing::AllocationCounter counter;
    for (std::size_t i = 0; i < w.mobs.size(); ++i) {
      const auto mob = w.mobs[i];
      // A missing pawn is skipped, not treated as an error; the checks are part of the cost being
      // compared.
      if (!manager.Exists(mob) || !manager.HasComponent<MobData>(mob)) continue;
      MobData data = manager.GetComponentData<MobData>(mob);
      const MoveData move = manager.GetComponentData<MoveData>(mob);
      // Nothing below uses the MoveData, so without this the compiler could drop the read that the
      // baseline is meant to pay for.
      benchmark::DoNotOptimize(move);
      Platform::Transform* self = w.views[i]->Transform();
      self->SetPosition(data.Position);
      self->SetRotation(data.Rotation());
      // A view without a head transform still gets its position and body rotation.
      if (Platform::Transform* head = w.views[i]->Head()) head->SetRotation(data.HeadRotation());
      // The record goes back unchanged; the write is here for its cost.
      manager.SetComponentData(mob, data);
    }
    allocations += counter.Stop();
  }
  state.counters["allocations_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CharacterViewsBaseline);

}  // namespace
