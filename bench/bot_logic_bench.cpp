// Bot brain cost: Bot_Logic over five consecutive frames (one of them a decision frame) for 32 sessions of
// 8 bots on a shipped map, against the scene line casts the brain issued in those frames, recorded during
// the run and replayed directly against the physics stand-in in the same loop (goal within 2x, no
// allocations). Also the decision frame's cost over a plain frame's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "battle/combat/bot_logic.h"
#include "battle/combat/combat_systems.h"
#include "battle/world/battle_map.h"
#include "battle/world/battle_map_access.h"
#include "battle/world/battle_world_classes.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "battle/world/player_data.h"
#include "bench_support.h"
#include "core/content_loader.h"
#include "core/lumora_system_registry.h"
#include "framework/random_manager.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "testing/alloc_counter.h"

namespace {

using namespace Korvane::Battle;
using Korvane::Battle::AI::Bot_Logic;

// Session ids run from 1 to this count and each session gets 8 seats, so one brain update covers
// 32 * 8 = 256 bots.
constexpr int Sessions = 32;
constexpr float Dt = 1.0f / 15;

// The map as a battle holds it; the game root's liveness is not needed here.
class BenchMap final : public Map {
 public:
  // The name given here has to equal the text the BotSessions constructor writes into the scene
  // JSON, since that text is how the scene asks for this class instead of the plain Map.
  static void Describe(Platform::ClassBuilder<BenchMap>& c) { c.Name("Bench.BotMap").Base<Map>(); }

 protected:
  bool IsGameAlive() const override { return true; }
};

template <class F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 32 host sessions on Map_Cuba, each with four bots on the red points and four on the blue ones.
struct BotSessions {
  std::shared_ptr<Platform::World> world;
  Platform::SceneManager scenes;
  Map* map = nullptr;
  Bot_Logic* brain = nullptr;
  // The brain holds a pointer to this log from the end of the constructor on, so the log must not
  // move or die before the destructor detaches it.
  Bot_Logic::CastLog log;

  BotSessions() {
    Korvane::Bench::ShippedDesignData();
    RegisterBattleWorldClasses();
    Platform::ComponentCatalogue().Add<BenchMap>();
    RegisterCombatSystems(Korvane::ECS::LumoraSystemRegistry::Default());
    // A fixed seed starts the random manager from the same state in each process, which keeps runs
    // comparable.
    Lumora::Utils::RandomManager::SeedForTests(34);
    EntitiesWorld::Internal::Reset();
    world = EntitiesWorld::CreateBattleWorld(false);
    std::ifstream file(Korvane::Common::Core::BuiltInContentLoader::BundleFilePath("Map_Cuba", "scenes"));
    std::stringstream text;
    text << file.rdbuf();
    std::string json = text.str();
    // The count 18 is the length of "Korvane.Battle.Map", and just the first occurrence is
    // swapped. If the text lacks it, find returns npos and replace throws std::out_of_range, so an
    // unreadable scene file stops the benchmark here.
    json.replace(json.find("Korvane.Battle.Map"), 18, "Bench.BotMap");
    scenes.LoadSceneFromJson("Map_Cuba", json);
    scenes.Update();
    map = Map::Current();
    auto& manager = world->GetEntityManager();
    // Pairs of shoot group and point within that group: the red seats take three points of group 1
    // and one of group 2, the blue seats four points of group 3.
    const int red[4][2] = {{1, 0}, {1, 1}, {1, 2}, {2, 0}};
    const int blue[4][2] = {{3, 0}, {3, 1}, {3, 2}, {3, 3}};
    for (std::uint16_t session = 1; session <= Sessions; ++session) {
      GameModeData record;
      record.IsHost = true;
      record._sessionId = session;
      EntitiesWorld::CreateSession(manager, record);
      for (int seat = 0; seat < 8; ++seat) {
        // Seats 0 to 3 are team 0 and seats 4 to 7 team 1. Seat 5, for example, is on team 1 and
        // takes blue[1], which is point 1 of group 3.
        const std::uint8_t team = seat < 4 ? 0 : 1;
        const int* at = team == 0 ? red[seat] : blue[seat - 4];
        const Movement::ShootPointId pointId(Movement::ShootGroupId(static_cast<std::uint8_t>(at[0])),
                                             static_cast<std::uint8_t>(at[1]));
        // The pointer is used unchecked below, so each pair in the two tables must name a point
        // that exists on this map.
        const ShootPoint* point = map->GetShootPointComponent(pointId);
        const Platform::Entity player = EntitiesWorld::CreatePlayer(manager, session, [&](PlayerId id) {
          PlayerData data;
          data.Id = id;
          data.TeamId = team;
          return data;
        });
        const PlayerId id = EntitiesWorld::GetIdFromPlayer(player, manager);
        const Platform::Entity mob = EntitiesWorld::CreateMob(manager, id);
        // This fresh record replaces the whole MobData of the new pawn, which is why the id and
        // team are filled in again along with the position and health.
        Entities::MobData data;
        data._id = id;
        data.TeamId = team;
        data.Position = point->ShootPosition();
        data.BodyAngle = point->YRotation();
        data._headOffset = {0, 1.6f, 0};
        data.SetIsBot(true);
        data.Stats._stats.Health = 100;
        data.Stats._stats.UseTime = 100;
        data.SetHealth(100);
        manager.SetComponentData(mob, data);
        manager.SetComponentData(mob, Movement::MoveData(pointId, 5));
        // The owner is a local copy, so a change made to it during CreateBot reaches the world
        // through the SetComponentData call that follows. The seat % 5 argument wraps: seats 5, 6
        // and 7 pass 0, 1 and 2 again.
        PlayerData owner = manager.GetComponentData<PlayerData>(player);
        EntitiesWorld::CreateBot(manager, static_cast<std::uint8_t>(seat % 5), owner);
        manager.SetComponentData(player, owner);
        // The sessions share one map, so the pawns of all 32 go into the same hit world, told
        // apart by player id.
        map->HitWorld().Add(id, mob, "");
      }
    }
    brain = world->GetExistingSystem<Bot_Logic>();
    brain->SetCastLog(&log);
    // 150 frames of 1/15 s are 10 simulated seconds. The log is already attached, so warm-up casts
    // land in it too; the benchmark loop clears the count before it measures.
    for (int i = 0; i < 150; ++i) Frame();  // warm-up: every bot past its first states
  }
  // The destructor body runs before the members are destroyed, so the world, the log and the scene
  // still exist while the brain lets go of the log and the current map is cleared.
  ~BotSessions() {
    brain->SetCastLog(nullptr);
    BattleMapAccess::SetCurrent(nullptr);
  }
  // The platform clock and the world time advance by the same step before the brain runs, so both
  // agree within a frame. Calling the brain directly leaves the world's other systems out of the
  // measured time.
  void Frame() {
    Platform::Clock::Default().StepFrame(Dt);
    world->SetTime({world->Time().ElapsedTime + Dt, Dt});
    brain->Update();
  }
};

void BM_BotLogicFiveFrames(benchmark::State& state) {
  // The library may call this function several times while it settles the iteration count. The
  // static keeps the costly setup and warm-up to one run per process, and later calls carry on
  // from the frame the bots had reached.
  static BotSessions bots;
  double brain = 0, casts = 0, decision = 0, plain = 0;
  long decisionFrames = 0, plainFrames = 0, castCount = 0, blocked = 0;
  std::size_t allocations = 0;
  for (auto _ : state) {
    bots.log.Count = 0;
    ::Testing::AllocationCounter counter;
    for (int f = 0; f < 5; ++f) {
      // Frame() steps the clock before the brain updates, hence the + 1 to predict the frame
      // number the brain will see. With a period of 5 and a count of 154, the coming frame is 155
      // and counts as a decision frame.
      const bool isDecision = (Platform::Clock::Default().FrameCount() + 1) % Bot_Logic::DecisionPeriod == 0;
      const double s = Seconds([&] { bots.Frame(); });
      brain += s;
      (isDecision ? decision : plain) += s;
      ++(isDecision ? decisionFrames : plainFrames);
    }
    allocations += counter.Stop();
    // The clamp keeps the replay inside the array should Count pass Capacity; casts beyond that
    // are neither replayed nor counted.
    const int n = std::min(bots.log.Count, Bot_Logic::CastLog::Capacity);
    castCount += n;
    // The replay starts after the allocation counter has stopped, so it adds nothing to that
    // figure. Summing the results into blocked, which is consumed at the end, keeps the casts from
    // being optimized away.
    casts += Seconds([&] {
      Platform::RaycastHit hit;
      for (int i = 0; i < n; ++i) {
        const auto& cast = bots.log.Casts[static_cast<std::size_t>(i)];
        blocked += Platform::Physics::Linecast(cast.From, cast.To, hit, Bot_Logic::SightMask) ? 1 : 0;
      }
      benchmark::DoNotOptimize(hit);
    });
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["brain_us_per_5_frames"] = brain / iterations * 1e6;
  state.counters["casts_us_per_5_frames"] = casts / iterations * 1e6;
  state.counters["casts_per_5_frames"] = static_cast<double>(castCount) / iterations;
  state.counters["brain_over_casts"] = casts > 0 ? brain / casts : 0;
  // Compares mean frame costs, as plain frames outnumber decision frames. With 0.2 s over 100
  // decision frames and 0.4 s over 400 plain ones, the means are 2 ms and 1 ms and the ratio is 2.
  // Without a frame of either kind it reports 0.
  state.counters["decision_over_plain"] =
      decisionFrames > 0 && plainFrames > 0 && plain > 0
          ? (decision / static_cast<double>(decisionFrames)) / (plain / static_cast<double>(plainFrames))
          : 0;
  // A total over the run, not a mean, so even a single allocation shows up as a whole number.
  state.counters["allocations"] = static_cast<double>(allocations);
  benchmark::DoNotOptimize(blocked);
}
BENCHMARK(BM_BotLogicFiveFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
