// Movement and scene-cast costs: the path movement system over 512 moving mobs against 512 bare
// constant-speed curve steps (goal within 2x, no allocations), and 8-nearest bullet-step casts against a
// brute-force loop over every collider (same hits), on 2,000 colliders and on a content map's few. Ratios
// are measured with both sides in one loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "battle/combat/combat_systems.h"
#include "battle/world/battle_components.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "battle/world/path_cache.h"
#include "core/lumora_system_registry.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "testing/alloc_counter.h"

namespace {

using namespace Korvane::Battle;
using Korvane::WaySegment;
using Movement::MoveData;

// Elapsed time from a steady clock, which is not moved by changes to the system time. It is real
// time and not processor time, so interruptions by other processes count as well.
template <class F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

constexpr int Mobs = 512;
// One step length for the clock, the world update and the bare curve steps.
constexpr float Dt = 1.0f / 60;

// A server world whose 512 mobs walk one very long curved segment.
struct MovingMobs {
  std::shared_ptr<Platform::World> world;
  // Owned by its game object in the main scene, so the pointer is dead once the destructor has
  // reset that scene.
  WaySegment* segment = nullptr;
  MovingMobs() {
    // The systems enter the registry before the world is created.
    RegisterCombatSystems(Korvane::ECS::LumoraSystemRegistry::Default());
    EntitiesWorld::Internal::Reset();
    world = EntitiesWorld::CreateBattleWorld(false);
    auto* a = Platform::GameObject::Create("A")->AddComponent<WayPoint>();
    auto* b = Platform::GameObject::Create("B")->AddComponent<WayPoint>();
    // The ends lie 100,000 units apart. At Dt * 5, about 0.083 units a step, even the straight
    // line would take over a million steps, so reaching the end does not disturb the measurement.
    b->transform()->SetPosition(glm::vec3(0, 0, 100000));
    segment = Platform::GameObject::Create("A-B")->AddComponent<WaySegment>();
    segment->SetEnds(a->transform(), b->transform());
    segment->Tangent1 = glm::vec3(30000, 0, 30000);
    // Initialize comes after the ends and the tangent are set, and before the path cache is asked
    // for the way from a to b.
    segment->Initialize();
    auto& manager = world->GetEntityManager();
    const std::uint16_t path = Movement::PathCache::Of(manager).GetPath(a, b);
    const auto archetype =
        manager.CreateArchetype<Entities::MobData, Entities::InputData, MoveData, Entities::UseClassData>();
    for (int i = 0; i < Mobs; ++i) {
      const auto mob = manager.CreateEntity(archetype);
      Entities::MobData data;
      // The second number repeats after 16, so 32 mobs share each id. This bench finds no mob by
      // its id, so here they need not be unique.
      data._id = Entities::PlayerId(1, i % 16);
      manager.SetComponentData(mob, data);
      MoveData move;
      move.PathIndex = path;
      move.SetIsMoving(true);
      move.MoveTime = 1;  // started: no start-of-move bookkeeping
      // Spreads the starting points from 0 to 0.0511 of the segment, so the mobs do not all
      // evaluate the same point of the curve.
      move.SegmentLerp = static_cast<float>(i) * 1e-4f;
      manager.SetComponentData(mob, move);
    }
  }
  // The world goes first, while the way points and the segment its mobs refer to still exist.
  ~MovingMobs() {
    world->Dispose();
    EntitiesWorld::Internal::Reset();
    Platform::SceneManager::ResetMainForTests();
  }
  // The clock moves before the world, so a system that reads the clock during the update sees the
  // time of this frame.
  void Frame() {
    Platform::Clock::Default().StepFrame(Dt);
    world->Update(Dt);
  }
};

// The measured side is a whole world update with its clock step, while the bare side is nothing
// but the curve function called once per mob. The ratio therefore includes what the systems spend
// around the curve.
void BM_PathSystem512VsBareSteps(benchmark::State& state) {
  MovingMobs mobs;
  std::vector<float> t(Mobs, 0.0f);
  std::vector<glm::vec3> out(Mobs);
  double system = 0, bare = 0;
  std::size_t allocations = 0;
  for (int i = 0; i < 10; ++i) mobs.Frame();  // warm-up
  for (auto _ : state) {
    {
      // The counter lives in a block of its own, so the bare steps below are not counted.
      Testing::AllocationCounter counter;
      system += Seconds([&] { mobs.Frame(); });
      allocations += counter.Stop();
    }
    // The points are stored and then handed to DoNotOptimize, so that the compiler cannot drop the
    // calls.
    bare += Seconds([&] {
      for (int i = 0; i < Mobs; ++i) {
        out[static_cast<std::size_t>(i)] =
            mobs.segment->GetSegmentPointAtConstantSpeed(t[static_cast<std::size_t>(i)], Dt * 5, false);
      }
      benchmark::DoNotOptimize(out.data());
    });
  }
  state.counters["ratio"] = system / bare;
  // A total over all iterations, not a figure per frame.
  state.counters["allocs"] = static_cast<double>(allocations);
}
BENCHMARK(BM_PathSystem512VsBareSteps);

// Brute force: every collider, every hit, sorted, the first 8 kept.
int BruteForce(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::int32_t mask,
               std::array<Platform::RaycastHit, 8>& out, std::vector<Platform::RaycastHit>& all) {
  // clear keeps the capacity, so once the vector is large enough the timed loop does not pay for
  // allocating it.
  all.clear();
  for (Platform::ShapeCollider* c : Platform::Physics::Colliders()) {
    // The mask is made unsigned before the shift because ~(1 << 11) is negative, and a signed
    // shift could bring in sign bits. With that mask, layer 11 gives bit 0 and is skipped, while
    // layer 12 gives 1 and is tested.
    if (c->isTrigger || ((static_cast<std::uint32_t>(mask) >> c->gameObject()->layer()) & 1u) == 0) continue;
    float d;
    glm::vec3 n;
    // d is read only after IntersectRay has returned true. The normal is dropped, as the
    // comparison needs just the distance and the collider.
    if (c->IntersectRay(origin, direction, 0, d, n) && d <= maxDistance) {
      Platform::RaycastHit hit;
      hit.distance = d;
      hit.collider = c;
      all.push_back(hit);
    }
  }
  // Stable: equal distances keep collider order, as the scene queries do.
  std::stable_sort(all.begin(), all.end(),
                   [](const auto& a, const auto& b) { return a.distance < b.distance; });
  // At most 8 hits are copied. Entries of out from n onwards keep what an earlier cast left there,
  // so the caller must stop at n.
  const int n = static_cast<int>(std::min<std::size_t>(all.size(), out.size()));
  std::copy_n(all.begin(), n, out.begin());
  return n;
}

// Arg: colliders in the scene (2,000, and about what a content map holds).
void BM_BulletCastsVsBruteForce(benchmark::State& state) {
  // A fixed seed repeats the same boxes and rays on each run.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> place(-100, 100), size(0.5f, 3);
  for (int i = 0; i < state.range(0); ++i) {
    auto* object = Platform::GameObject::Create("Box");
    object->transform().SetPosition(glm::vec3(place(random), place(random) * 0.1f, place(random)));
    // Layers 0 to 15 take turns, so the mask below leaves out one box in 16: 125 of 2,000, or 2 of
    // 40.
    object->SetLayer(i % 16);
    object->AddComponent<Platform::BoxCollider>()->size = glm::vec3(size(random), size(random), size(random));
  }
  constexpr std::int32_t Mask = ~(1 << 11);
  std::array<Platform::RaycastHit, 8> fast{}, slow{};
  std::vector<Platform::RaycastHit> all;
  // Room for the largest argument, so that growth of this vector is not charged to the brute-force
  // side.
  all.reserve(2000);
  double query = 0, brute = 0;
  long mismatches = 0, casts = 0;
  std::uniform_real_distribution<float> length(20, 40), angle(0, 6.2831853f);
  for (auto _ : state) {
    const glm::vec3 origin(place(random), 1, place(random));
    const float a = angle(random);
    // Cosine and sine give a unit vector, so hit distances are in world units and comparable with
    // the length limit.
    const glm::vec3 direction(std::cos(a), 0, std::sin(a));
    const float distance = length(random);
    int nf = 0, ns = 0;
    query +=
        Seconds([&] { nf = Platform::Physics::RaycastNonAlloc(origin, direction, fast, distance, Mask); });
    brute += Seconds([&] { ns = BruteForce(origin, direction, distance, Mask, slow, all); });
    ++casts;
    // A differing count scores one mismatch and skips the comparison by index. With equal counts,
    // each position holding a different collider scores one, so a single cast can add up to 8.
    if (nf != ns) {
      ++mismatches;
      continue;
    }
    for (int i = 0; i < nf; ++i)
      mismatches += fast[static_cast<std::size_t>(i)].collider != slow[static_cast<std::size_t>(i)].collider;
  }
  state.counters["casts_per_s"] = static_cast<double>(casts) / query;
  state.counters["brute_casts_per_s"] = static_cast<double>(casts) / brute;
  state.counters["speedup"] = brute / query;
  state.counters["mismatches"] = static_cast<double>(mismatches);
  // Removes the boxes, since the library may call this function several times and leftovers would
  // add to the next call's scene.
  Platform::SceneManager::ResetMainForTests();
}
BENCHMARK(BM_BulletCastsVsBruteForce)->Arg(2000)->Arg(40);

}  // namespace
