// Weapon view costs, each against its plain baseline in the same run: the projectile view system driving
// 100 tracers of 16 bones (with the fly-by test against a local character's head) against writing the
// same drawn points and bones by hand (goal: within 2x), and the hit-mark system placing 50 marks a frame
// against taking and placing the same marks directly (goal: within 2x). Each reports its allocations per
// steady frame (expected 0).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "core/entity_extensions.h"
#include "core/lumora_system_registry.h"
#include "platform/ecs_world.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "testing/alloc_counter.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/weapons/character_view_seam.h"
#include "view/battle/weapons/hit_presentation.h"
#include "view/battle/weapons/projectile_views.h"
#include "view/battle/world/assets.h"
#include "view/battle/world/battle_view_classes.h"
#include "view/battle/world/presentation_systems.h"

namespace {

using Korvane::Battle::EntitiesWorld;
using Korvane::Battle::Entities::MobData;
using Korvane::Battle::Entities::PlayerId;
using Korvane::Battle::Shooting::ProjectileData;
using Korvane::Battle::Shooting::ProjectileViewComponent;
using Korvane::View::Assets;
using Korvane::View::Shooting::BulletView;
using Korvane::View::Shooting::CharacterViewSeam;

// Two scene types share one world set-up, and each feeds a pair of benchmarks, so a system and its
// hand-written counterpart start from the same entities and views. Before each measured pass the
// scene is given work again: the tracers are stepped forward, or the bullets' hit flags are
// cleared and their marks returned. That step lies inside the timed loop of both benchmarks of a
// pair and adds the same cost to each, but where allocations are counted it stays outside the
// count. A scene sets process-wide state, so two must not be alive at once.
constexpr int Tracers = 100;
// Also the length of the baseline's trail ring, which stores one point per bone.
constexpr int Bones = 16;
constexpr int Hits = 50;

struct WeaponWorld {
  WeaponWorld() {
    Korvane::View::RegisterBattleViewClasses();
    Korvane::View::RegisterBattleViewSystems(Korvane::ECS::LumoraSystemRegistry::Default());
    // The library may call a benchmark function several times while it settles on an iteration
    // count, so scenes are built repeatedly in one process and each must start from cleared static
    // state.
    EntitiesWorld::Internal::Reset();
    world = EntitiesWorld::CreateBattleWorld(true);
    Korvane::ECS::EntityExtensions::SetEntityManager(&Manager());
    EntitiesWorld::CreateSession(Manager(), Korvane::Battle::GameModes::GameModeData());
    assets = Platform::GameObject::Create("Assets", &scenes.ActiveScene())->AddComponent<Assets>();
  }
  // Runs while the members are still alive, so the hooks that hold the head's raw pointer are
  // dropped before the scene objects go.
  ~WeaponWorld() {
    CharacterViewSeam::Internal::ResetForTests();
    Korvane::View::Entities::MobView::Internal::ResetForTests();
    // The static pointer refers into this world, so it is cleared before the world is disposed.
    Korvane::ECS::EntityExtensions::SetEntityManager(nullptr);
    world->Dispose();
    EntitiesWorld::Internal::Reset();
  }
  Platform::EntityManager& Manager() { return world->GetEntityManager(); }
  // Looks up a system the world already has and creates none, so the registration in the
  // constructor must cover whatever a benchmark asks for.
  template <class T>
  T* System() const {
    return world->GetExistingSystem<T>();
  }

  // Declared first and therefore destroyed last: the raw component and transform pointers kept by
  // the scenes refer to objects in its active scene.
  Platform::SceneManager scenes;
  std::shared_ptr<Platform::World> world;
  Assets* assets = nullptr;
};

// 100 tracers in flight from another player past a local character whose head is far away.
struct TracerScene : WeaponWorld {
  TracerScene() {
    auto& manager = Manager();
    const auto player = EntitiesWorld::CreatePlayer(manager, 0, [](PlayerId id) {
      Korvane::Battle::PlayerData data;
      data.Id = id;
      return data;
    });
    local = EntitiesWorld::GetIdFromPlayer(player, manager);
    const auto mob = EntitiesWorld::CreateMob(manager, local);
    MobData data;
    // The mob carries the same id that LocalPlayerId reports below, which ties the view bound to
    // it to the local player.
    data._id = local;
    manager.SetComponentData(mob, data);
    Platform::GameObject* hands = Platform::GameObject::Create("Hands", &scenes.ActiveScene());
    auto* view = hands->AddComponent<Korvane::View::Entities::MobView>();
    view->SetVariant(Korvane::View::Entities::ViewVariant::View1);
    view->SetEntity(mob);
    Platform::GameObject* headObject = Platform::GameObject::Create("Head", &scenes.ActiveScene());
    // Tracers start at z = 0 and fly towards +z, so the head stays at least 50 units from every
    // flight segment.
    headObject->transform().SetPosition(glm::vec3(0, 1.6f, -50));
    head = &headObject->transform();
    CharacterViewSeam::LocalPlayerId = [id = local] { return id; };
    CharacterViewSeam::Head = [h = head](Korvane::View::Entities::MobView&) { return h; };
    CharacterViewSeam::BulletWhistle = [](Korvane::View::Entities::MobView&,
                                          Korvane::View::Shooting::IProjectileView&) {};

    Platform::GameObject* templ = Platform::GameObject::Create("Tracer", &scenes.ActiveScene());
    templ->SetActive(false);
    auto* tracer = templ->AddComponent<BulletView>();
    // The baseline indexes _bones up to Bones - 1 on every view, so the template must carry
    // exactly this many.
    for (int b = 0; b < Bones; ++b) {
      Platform::GameObject* bone = Platform::GameObject::Create("Bone", &scenes.ActiveScene());
      bone->transform().SetParent(&templ->transform(), false);
      tracer->_bones.emplace_back(&bone->transform());
    }
    const std::function<BulletView*()> creator = [tracer] {
      return Platform::Instantiate(*tracer->gameObject())->GetComponent<BulletView>();
    };
    for (int i = 0; i < Tracers; ++i) {
      BulletView* view = assets->GetView<BulletView>(creator);
      // Tracers stand 0.1 apart, the last at x = 9.9. The baseline rebuilds this origin, the
      // direction and the 10.0f below from the index alone, so both places must change together.
      const glm::vec3 origin(static_cast<float>(i) * 0.1f, 1.0f, 0.0f);
      view->Init({origin, glm::vec3(0, 0, 1)}, origin, 10.0f);
      views.push_back(view);
      ProjectileData p;
      p.Source = PlayerId(0, 7);
      p.Position = p.OldPosition = origin;
      const auto e = manager.CreateEntity();
      manager.AddComponentData(e, p);
      // The entity holds no pointer to its view, just these two values, so both are read from the
      // very view set up for it.
      ProjectileViewComponent tag;
      tag.ProjectileView = view->PoolId();
      tag.ViewHandOut = view->HandOut();
      manager.AddComponentData(e, tag);
      projectiles.push_back(e);
    }
  }
  // The simulation's step: every bullet moves on.
  void Advance() {
    auto& manager = Manager();
    for (const auto e : projectiles) {
      ProjectileData p = manager.GetComponentData<ProjectileData>(e);
      // Saved before the move, because the fly-by test measures against the segment from
      // OldPosition to Position.
      p.OldPosition = p.Position;
      p.Position += glm::vec3(0, 0, 1);
      p.LinearDistance += 1.0f;
      // Keeps the flight bounded however many iterations run. Counting from 0, step 901 exceeds
      // the limit and puts the bullet back at z = 0, while OldPosition keeps z = 900 for that one
      // frame.
      if (p.LinearDistance > 900.0f) {
        p.Position.z = 0;
        p.LinearDistance = 0;
      }
      manager.SetComponentData(e, p);
    }
  }

  PlayerId local;
  Platform::Transform* head = nullptr;
  // Parallel to projectiles: the same index in both means the same tracer, which the baseline
  // relies on.
  std::vector<BulletView*> views;
  std::vector<Platform::Entity> projectiles;
};

void BM_BulletManagerViewSystem(benchmark::State& state) {
  TracerScene s;
  auto* system = s.System<Korvane::View::Shooting::BulletManagerViewSystem>();
  // Twenty updates are more than the 16 trail points, so first-use allocations and the filling of
  // the trails happen before counting begins.
  for (int i = 0; i < 20; ++i) {
    s.Advance();
    system->Update();
  }
  std::size_t allocations = 0;
  for (auto _ : state) {
    s.Advance();
    // Created after Advance, so the count covers the update alone, although the timing includes
    // both.
    Testing::AllocationCounter counter;
    system->Update();
    allocations += counter.Stop();
  }
  state.counters["allocations_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BulletManagerViewSystem);

// The same work by hand: the drawn point, a trail of the last 16 points, the bones set, the fly-by test.
void BM_BulletManagerViewBaseline(benchmark::State& state) {
  TracerScene s;
  auto& manager = s.Manager();
  // One ring of points per tracer, with heads giving the slot of its newest point. The zero
  // filling is overwritten after 16 frames.
  std::vector<std::vector<glm::vec3>> trails(Tracers, std::vector<glm::vec3>(Bones, glm::vec3(0)));
  std::vector<int> heads(Tracers, 0);
  for (auto _ : state) {
    s.Advance();
    for (int i = 0; i < Tracers; ++i) {
      const auto e = s.projectiles[static_cast<std::size_t>(i)];
      ProjectileData p = manager.GetComponentData<ProjectileData>(e);
      // The distance is not used further, so without this the compiler could drop the calculation
      // and the baseline would look too cheap.
      benchmark::DoNotOptimize(Korvane::View::Shooting::BulletManagerViewSystem::DistanceToSegment(
          s.head->position(), p.Position, p.OldPosition));
      const glm::vec3 point = Korvane::View::Shooting::ProjectileView::DrawnPoint(
          {glm::vec3(static_cast<float>(i) * 0.1f, 1, 0), glm::vec3(0, 0, 1)}, 10.0f, p);
      BulletView* view = s.views[static_cast<std::size_t>(i)];
      view->transform()->SetPosition(point);
      auto& trail = trails[static_cast<std::size_t>(i)];
      int& at = heads[static_cast<std::size_t>(i)];
      // Bones are set before the new point is stored, newest first. With at = 3, bones 0 to 15
      // read slots 3 to 15 and then 0 to 2.
      for (int b = 0; b < Bones; ++b)
        view->_bones[static_cast<std::size_t>(b)].Get()->SetPosition(
            trail[static_cast<std::size_t>((at + b) % Bones)]);
      // Steps back one slot without going negative: 0 becomes 15, and 3 becomes 2, the slot of the
      // oldest point, which the new one then replaces.
      at = (at + Bones - 1) % Bones;
      trail[static_cast<std::size_t>(at)] = point;
      manager.SetComponentData(e, p);
    }
  }
}
BENCHMARK(BM_BulletManagerViewBaseline);

// 50 client bullets hitting one wall each frame.
struct HitScene : WeaponWorld {
  HitScene() {
    Platform::GameObject* templ = Platform::GameObject::Create("Mark", &scenes.ActiveScene());
    templ->SetActive(false);
    Assets::ShootMarkInfo info;
    info._hitMark = templ->AddComponent<Korvane::View::Shooting::ShootMark>();
    assets->_shootMark.push_back(info);
    Platform::GameObject* wallObject = Platform::GameObject::Create("Wall", &scenes.ActiveScene());
    wall = wallObject->AddComponent<Platform::BoxCollider>();
    auto& manager = Manager();
    for (int i = 0; i < Hits; ++i) {
      ProjectileData p;
      p.Source = PlayerId(0, 1);
      // The bullets are created as already ended on an obstacle, linked to the wall by its
      // collider's instance id.
      p.State = ProjectileData::ProjectileState::Die;
      p.HitState = ProjectileData::ProjectileHitState::ObstacleHit;
      p.EngineColliderId = wall->GetInstanceID();
      p.Position = glm::vec3(static_cast<float>(i) * 0.01f, 0, -0.5f);
      p.HitNormal = glm::vec3(0, 0, -1);
      const auto e = manager.CreateEntity();
      manager.AddComponentData(e, p);
      projectiles.push_back(e);
    }
    marks.reserve(Hits);
  }
  // Every bullet hits again, and the last frame's marks go back to their pool.
  void Rearm() {
    auto& manager = Manager();
    for (const auto e : projectiles) {
      ProjectileData p = manager.GetComponentData<ProjectileData>(e);
      // Undoes the flag that marks a hit as handled, which the baseline sets itself after placing
      // each mark.
      p.SetHitHappend(false);
      manager.SetComponentData(e, p);
    }
    // Marks are gathered first and returned in a second loop, so the wall's child list is not
    // being walked while returning a mark could change it. On the first call the wall has no
    // children and nothing is returned.
    marks.clear();
    for (Platform::Transform* child : wall->transform()->Children())
      marks.push_back(child->gameObject()->GetComponent<Korvane::View::Shooting::ShootMark>());
    for (auto* mark : marks) assets->PutShootMark(mark);
  }

  Platform::BoxCollider* wall = nullptr;
  std::vector<Platform::Entity> projectiles;
  std::vector<Korvane::View::Shooting::ShootMark*> marks;
};

void BM_ProjectileHitMarkSystem(benchmark::State& state) {
  HitScene s;
  auto* system = s.System<Korvane::View::Shooting::ProjectileHitMarkSystem>();
  // Lets marks be created and returned a few times, so the counted frames can reuse them.
  for (int i = 0; i < 10; ++i) {
    s.Rearm();
    system->Update();
  }
  std::size_t allocations = 0;
  for (auto _ : state) {
    s.Rearm();
    Testing::AllocationCounter counter;
    system->Update();
    allocations += counter.Stop();
  }
  // Set after the loop, when the iteration count is final. Dividing as double keeps rare
  // allocations visible: 5 in 1000 frames reads 0.005.
  state.counters["allocations_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ProjectileHitMarkSystem);

void BM_ProjectileHitMarkBaseline(benchmark::State& state) {
  HitScene s;
  auto& manager = s.Manager();
  // All bullets share one normal, so a single rotation serves every mark.
  const glm::quat facing = glm::quatLookAtLH(glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
  std::size_t allocations = 0;
  for (auto _ : state) {
    s.Rearm();
    Testing::AllocationCounter counter;
    for (const auto e : s.projectiles) {
      ProjectileData p = manager.GetComponentData<ProjectileData>(e);
      auto* mark = s.assets->GetShootMark(Korvane::Battle::Shooting::EBullet::Bullet,
                                          Korvane::View::MaterialType::Default);
      // Being a child of the wall is how Rearm finds the mark again next frame.
      mark->transform()->SetParent(s.wall->transform(), true);
      // Lifts the mark off the surface along the normal: a hit at z = -0.5 puts it at z = -0.51.
      mark->transform()->SetPosition(p.Position + 0.01f * p.HitNormal);
      mark->transform()->SetRotation(facing);
      p.SetHitHappend(true);
      manager.SetComponentData(e, p);
    }
    allocations += counter.Stop();
  }
  // What taking a mark from its pool and activating it costs in the engine stand-in, which the system
  // pays too.
  state.counters["allocations_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ProjectileHitMarkBaseline);

}  // namespace
