// Game-mode group costs: one frame of the host world's game-mode group with 100 and with 1,000 DeathMatch
// sessions of 16 bots with pawns in GameLoop, the cost per session at 1,000 over that at 100 (goal at most
// 1.2: no pass walks every session for each session), and the allocations of steady frames (goal 0).
// The ratio is taken on the thread's CPU time, as the median of single frames, both sizes in turn over
// many rounds on one core; once with the group's data left in the caches between frames (the group alone,
// as here) and once with the caches emptied before each frame (as on a host, where the other groups run
// between two game-mode frames): at 100 sessions the group's records fit the core's own cache, at 1,000
// they do not. On a shared machine single rounds scatter widely (other processes, the thread moving to a
// core with cold caches); the figure to judge is the median of the rounds, with its quartiles beside it.
#include <benchmark/benchmark.h>

#include <sched.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "battle/combat/combat_systems.h"
#include "battle/modes/game_mode_systems.h"
#include "battle/world/battle_world_classes.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "bench_support.h"
#include "core/lumora_system_registry.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"
#include "testing/alloc_counter.h"

namespace {

using namespace Korvane;
using namespace Korvane::Battle;

void RegisterOnce() {
  static const bool done = [] {
    RegisterBattleWorldClasses();
    RegisterCombatSystems(ECS::LumoraSystemRegistry::Default());
    GameModes::RegisterGameModeSystems(ECS::LumoraSystemRegistry::Default());
    return true;
  }();
  (void)done;
}

// A host world holding `sessions` DeathMatch sessions in their loop, 16 bots with pawns each.
struct Host {
  std::shared_ptr<Platform::World> world;
  Platform::ComponentSystemBase* group = nullptr;

  explicit Host(int sessions) {
    Bench::ShippedDesignData();
    RegisterOnce();
    EntitiesWorld::Internal::Reset();
    world = EntitiesWorld::CreateBattleWorld(false);
    auto& manager = world->GetEntityManager();
    const GameModes::BattleMatchSetting setting(GDI::EntityType(0xC001), 0,
                                                GDI::Matches::MatchInfo::EMapAppearance::Day);
    for (int s = 1; s <= sessions; ++s) {
      const auto id = static_cast<std::uint16_t>(s);
      GameModeData record(setting, 1, true, id, 5, 1, {}, {}, glm::vec3(0));
      record._matchSetting._duration = 65535;  // a long bench run must not end the matches
      record.SetState(GameModes::GameMode::EState::GameLoop);
      record.StateFirstEnter = false;
      const Entity session = EntitiesWorld::CreateSession(manager, record);
      manager.AddComponent<GameModes::DMGameModeData>(session);
      for (int slot = 0; slot < 16; ++slot) {
        const Entity player = EntitiesWorld::CreatePlayer(manager, id, [](Entities::PlayerId pid) {
          PlayerData data;
          data.Id = pid;
          data.TeamId = static_cast<std::uint8_t>(pid.Player());
          data.LastInputTime = 0;
          return data;
        });
        PlayerData data = manager.GetComponentData<PlayerData>(player);
        EntitiesWorld::CreateBot(manager, 0, data);
        manager.SetComponentData(player, data);
        const Entity mob = EntitiesWorld::CreateMob(manager, data.Id);
        Entities::MobData pawn;
        pawn._id = data.Id;
        pawn.TeamId = data.TeamId;
        manager.SetComponentData(mob, pawn);
        manager.SetComponentData(mob, Movement::MoveData(Movement::ShootPointId(), 5));
      }
    }
    group = world->GetExistingSystem("GameModeGroup");
    for (int i = 0; i < 5; ++i) Frame();  // warm-up: the reused lists reach their size
  }
  ~Host() {
    world->Dispose();
    EntitiesWorld::Internal::Reset();
  }
  void Frame() {
    Platform::Clock::Default().StepFrame(1e-3);  // small steps: play time stays far below the duration
    group->Update();
  }
};

// The value below which the fraction q of the values lie (nearest rank).
double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}
double Median(std::vector<double> values) {
  return Quantile(std::move(values), 0.5);
}

// Keeps the thread on the core it runs on while alive: a move to another core would start a frame with
// that core's caches, which hold none of the group's data.
class PinnedToCore {
 public:
  PinnedToCore() {
    _pinned = sched_getaffinity(0, sizeof(_previous), &_previous) == 0;
    const int core = sched_getcpu();
    if (!_pinned || core < 0) {
      _pinned = false;
      return;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    _pinned = sched_setaffinity(0, sizeof(one), &one) == 0;
  }
  ~PinnedToCore() {
    if (_pinned) sched_setaffinity(0, sizeof(_previous), &_previous);
  }
  PinnedToCore(const PinnedToCore&) = delete;
  PinnedToCore& operator=(const PinnedToCore&) = delete;

 private:
  cpu_set_t _previous{};
  bool _pinned = false;
};

// Larger than the last-level cache: streaming over it leaves none of the group's data cached.
void EmptyCaches() {
  static std::vector<std::uint64_t> buffer(64u << 20 >> 3, 1);
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < buffer.size(); i += 8) sum += buffer[i]++;
  benchmark::DoNotOptimize(sum);
}

// The median CPU time of one frame per session.
double FrameSecondsPerSession(int sessions, bool coldCaches) {
  Host host(sessions);
  std::vector<double> frames;
  for (int i = 0; i < 101; ++i) {
    if (coldCaches) EmptyCaches();
    frames.push_back(Bench::ThreadSeconds([&] { host.Frame(); }));
  }
  return Median(frames) / sessions;
}

void BM_GameModeGroupFrame(benchmark::State& state) {
  Host host(static_cast<int>(state.range(0)));
  std::size_t allocations = 0;
  for (auto _ : state) {
    Testing::AllocationCounter counter;
    host.Frame();
    allocations += counter.Stop();
  }
  state.counters["per_session_us"] =
      benchmark::Counter(static_cast<double>(state.range(0)),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocations_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GameModeGroupFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Both sizes measured in turn, many rounds in one run, so the ratio compares like with like; the counters
// are the median ratio of the rounds, its quartiles and its range.
void BM_GameModeGroupScaling(benchmark::State& state) {
  const bool cold = state.range(0) != 0;
  const PinnedToCore pinned;
  std::vector<double> ratios, small, large;
  for (auto _ : state) {
    small.push_back(FrameSecondsPerSession(100, cold));
    large.push_back(FrameSecondsPerSession(1000, cold));
    ratios.push_back(large.back() / small.back());
  }
  state.counters["per_session_ratio_1000_over_100"] = Median(ratios);
  state.counters["ratio_q1"] = Quantile(ratios, 0.25);
  state.counters["ratio_q3"] = Quantile(ratios, 0.75);
  state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
  state.counters["per_session_us_100"] = Median(small) * 1e6;
  state.counters["per_session_us_1000"] = Median(large) * 1e6;
}
// Arg 0: the caches keep the group's data between frames; 1: emptied before each frame.
BENCHMARK(BM_GameModeGroupScaling)->Iterations(21)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
