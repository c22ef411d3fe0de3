// Bullet-step casts through the hit-test world with history: one session of 16 heroes (a quarter of them
// in cover) and 4 training targets, segments of 15-45 m that mostly miss, against a brute force that poses
// every actor from its history record and tests every shape without the box test. Both answer each cast
// (checked: same actor, same distance), measured in the same loop; allocations are counted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "battle/world/battle_components.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "battle/world/museum.h"
#include "battle/world/simple_cast_physics.h"
#include "platform/ecs_world.h"
#include "testing/alloc_counter.h"

namespace {

using namespace Korvane::Battle;
using SimpleCast::Physics;
using SimpleCast::Segment;

// Wall time of a single call on the steady clock, which system time changes don't move.
template <class F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Groups 1-4 hold cover points at the heroes' places: right, left, low in turn.
class CoverPoints : public IBattleMapQueries {
 public:
  // Only the group number selects the pose; the point's index within the group is ignored. An
  // undefined id or a group past the list gives no pose.
  std::optional<ShootPointPose> GetShootPoint(Movement::ShootPointId id) const override {
    const std::size_t group = id.Group().RawData();
    if (id.IsUndefined() || group >= Poses.size()) return std::nullopt;
    return Poses[group];
  }
  glm::vec3 GetRandomWindDirection() const override { return {1, 0, 0}; }
  // The placeholder at index 0 makes the first pushed pose land at index 1, so a group number
  // indexes the list directly.
  std::vector<ShootPointPose> Poses{ShootPointPose{}};  // by group number; group 0 is undefined
};

// The museum is built from references to the map and the physics, so both must be declared before
// it: members are constructed in this order and destroyed in reverse.
struct HitWorld {
  std::shared_ptr<Platform::World> world;
  CoverPoints map;
  Physics physics;
  Entities::Museum museum{map, physics};
  std::vector<Platform::Entity> heroes;
  std::vector<SimpleCast::TargetActor*> targets;

  HitWorld() {
    // The battle world sits behind static state, so it is reset here and again in the destructor.
    // The benchmark library may call the benchmark function several times, and each call builds
    // its own HitWorld.
    EntitiesWorld::Internal::Reset();
    world = EntitiesWorld::CreateBattleWorld(false);
    auto& manager = world->GetEntityManager();
    GameModeData record;
    record.IsHost = true;
    record._sessionId = 1;
    EntitiesWorld::CreateSession(manager, record);
    physics.SetHistory(&museum);
    // A fixed seed gives the same layout each time a HitWorld is built, so runs of one build can
    // be compared.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-30, 30), yaw(0, 360);
    static constexpr Movement::ShootPoint::EType Covers[] = {Movement::ShootPoint::EType::CoverRight,
                                                             Movement::ShootPoint::EType::CoverLeft,
                                                             Movement::ShootPoint::EType::CoverLow};
    for (int slot = 0; slot < 16; ++slot) {
      const Platform::Entity e =
          manager.CreateEntity(manager.CreateArchetype<Entities::MobData, Movement::MoveData>());
      Entities::MobData mob;
      mob._id = Entities::PlayerId(1, slot);
      mob.Stats._stats.Health = 100;
      mob.SetHealth(100);
      mob.Position = {place(random), 0, place(random)};
      mob.BodyAngle = yaw(random);
      Movement::MoveData move;
      // Slots 0, 4, 8 and 12 stand in cover. Their cover pose takes the hero's own position and
      // angle, so the pose from the map agrees with the stored mob.
      if (slot % 4 == 0) {
        ShootPointPose pose;
        pose.Position = mob.Position;
        pose.YRotation = mob.BodyAngle;
        pose.Rotation = glm::angleAxis(glm::radians(mob.BodyAngle), glm::vec3(0, 1, 0));
        // The size is read before the push, so it equals the new group's number: group 1 takes
        // Covers[1], left; group 2 low; group 3 right; group 4 left again.
        pose.Type = Covers[map.Poses.size() % 3];
        map.Poses.push_back(pose);
        mob.States.SetIsInCover(true);
        // After the push the new pose's index is the size less one, and that index is the group
        // number GetShootPoint looks up.
        move.ShootPointId = Movement::ShootPointId(
            Movement::ShootGroupId(static_cast<std::uint8_t>(map.Poses.size() - 1)), 0);
      }
      manager.SetComponentData(e, mob);
      manager.SetComponentData(e, move);
      physics.Add(mob._id, e, "");
      heroes.push_back(e);
    }
    for (int i = 0; i < 4; ++i) {
      const Platform::Entity t = manager.CreateEntity(manager.CreateArchetype<Entities::TransformData>());
      Entities::TransformData transform;
      transform.Position = {place(random), 0, place(random)};
      manager.SetComponentData(t, transform);
      targets.push_back(&physics.AddTarget(1, t, "target.session1"));
    }
    // 300 records per hero, 0.1 s apart, walking slowly.
    for (int step = 0; step < Entities::Museum::HistoryCapacity; ++step) {
      // Every hero is stored for one step before time moves on, so each history grows in time
      // order. With 300 steps the times run from 0 to 29.9 s.
      for (const Platform::Entity e : heroes) {
        auto mob = manager.GetComponentData<Entities::MobData>(e);
        // Heroes in cover stay put, because their shoot point's pose in the map is fixed.
        if (!mob.States.IsInCover()) mob.Position.x += 0.01f;  // 3 m over the history
        manager.SetComponentData(e, mob);
        museum.StoreMob(mob, manager.GetComponentData<Movement::MoveData>(e), step * 0.1f);
      }
    }
  }
  ~HitWorld() {
    world->Dispose();
    EntitiesWorld::Internal::Reset();
  }

  // Every hero posed from history and every shape tested; targets (which have no history) where they stand.
  bool BruteForce(const Segment& segment, float time, Physics::Hit& out) {
    // Clearing the result first lets a null actor mean a miss at the end, even when the caller
    // reuses the same Hit for cast after cast.
    out = {};
    float best = std::numeric_limits<float>::max();
    SimpleCast::HitResult hit;
    for (int slot = 0; slot < 16; ++slot) {
      SimpleCast::HeroActor* actor = physics.Find(Entities::PlayerId(1, slot));
      Entities::ActorHistory record;
      // The order of the tests matters: the record holds this hero's state only once TryGetHistory
      // has succeeded, so IsAlive comes last. Dead heroes can't be hit.
      if (actor == nullptr || !museum.TryGetHistory(Entities::PlayerId(1, slot), time, record) ||
          !record.IsAlive())
        continue;
      // Poses the same actor objects the world's own cast uses, so each side starts from the poses
      // the other left behind.
      actor->UpdatePose(record);
      // The strict comparison keeps the first actor found at an equal distance: a lower slot wins
      // over a higher one, and a hero over a target.
      if (actor->Root().LinecastHierarchy(segment, hit) && hit.Distance < best) {
        best = hit.Distance;
        out = {actor, hit};
      }
    }
    for (SimpleCast::TargetActor* target : targets) {
      target->UpdateBoundingBox();  // places the root; no box test follows
      if (target->Root().LinecastHierarchy(segment, hit) && hit.Distance < best) {
        best = hit.Distance;
        out = {target, hit};
      }
    }
    return out.actor != nullptr;
  }
};

void BM_HitWorldCastsVsBruteForce(benchmark::State& state) {
  HitWorld w;
  // Seeded apart from the layout, so the sequence of casts repeats from run to run while the
  // actors stay the same.
  std::mt19937 random(5);
  std::uniform_real_distribution<float> place(-35, 35), angle(0, 6.2831853f), length(15, 45),
      height(0.3f, 1.8f), rewindBy(0, 1.0f);  // the receiver bounds a client's rewind to 1 s
  Physics::Hit fast, slow;
  double query = 0, brute = 0;
  long casts = 0, hits = 0, mismatches = 0;
  std::size_t allocations = 0;
  // Warm-up: metric names, pose templates.
  w.physics.Linecast(Segment({0, 1, 0}, {0, 1, 30}), nullptr, 1, 1.0f, fast);
  for (auto _ : state) {
    const glm::vec3 origin(place(random), height(random), place(random));
    const float a = angle(random);
    // The direction has no vertical part, so a segment stays at its origin's height, between 0.3
    // and 1.8 m.
    const Segment segment(origin, origin + glm::vec3(std::cos(a), 0, std::sin(a)) * length(random));
    // Counts back from the last stored time, 29.9 s, by up to one second. Casts therefore fall
    // between 28.9 and 29.9 s, inside the recorded history.
    const float t = 29.9f - rewindBy(random);
    bool f = false, s = false;
    {
      // The counter covers the world's cast alone; it is stopped before the brute force runs,
      // whose allocations are not counted.
      Testing::AllocationCounter counter;
      query += Seconds([&] { f = w.physics.Linecast(segment, nullptr, 1, t, fast); });
      allocations += counter.Stop();
    }
    brute += Seconds([&] { s = w.BruteForce(segment, t, slow); });
    ++casts;
    hits += f;
    // Two misses agree. When both hit, the actor must be the same and the distances may differ by
    // up to 1e-4, which allows for rounding: 20.00005 against 20 passes, 20.001 is a mismatch.
    if (f != s ||
        (s && (fast.actor != slow.actor || std::fabs(fast.result.Distance - slow.result.Distance) > 1e-4f)))
      ++mismatches;
  }
  state.counters["casts_per_s"] = static_cast<double>(casts) / query;
  state.counters["brute_casts_per_s"] = static_cast<double>(casts) / brute;
  // Both sides answer the same casts, so the ratio of total times is the ratio per cast: 8 s
  // against 2 s gives 4.
  state.counters["speedup"] = brute / query;
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(casts);
  // Reported without failing the run. The speedup compares equal work only while this is 0.
  state.counters["mismatches"] = static_cast<double>(mismatches);
  // A total over all casts, not a figure per cast.
  state.counters["allocs"] = static_cast<double>(allocations);
}
BENCHMARK(BM_HitWorldCastsVsBruteForce);

}  // namespace
