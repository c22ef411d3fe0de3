// The battle host at scale: one server world on Map_Cuba with 100, 500 and 1,000 DeathMatch sessions in
// their loop, 16 bots with pawns each (eight on the red points, eight on the blue ones), every registered
// host system running (game modes, bot brain, movement, shooting, hits, session sync into a NullSender) at
// the hosting 15 fps. Per size: frames per second, time per session per frame, resident memory per
// session, allocations per steady frame. Ratios: the frame rate at 1,000 sessions over the host's target of
// 5 fps (goal at least 3), the cost per session at 1,000 over that at 100 (goal at most 1.2).
// Pawns are given health enough that nobody dies within a run, so every frame plays the same match.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/combat/combat_systems.h"
#include "battle/host/battle_host_context.h"
#include "battle/host/session_sync_system.h"
#include "battle/modes/game_mode_systems.h"
#include "battle/world/battle_client_api_transcoder.h"
#include "battle/world/battle_map.h"
#include "battle/world/battle_map_access.h"
#include "battle/world/battle_world_classes.h"
#include "battle/world/buff_records.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "battle/world/player_data.h"
#include "battle/world/projectile_factory.h"
#include "bench_support.h"
#include "core/content_loader.h"
#include "core/lumora_system_registry.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "gamedata/weapon_info.h"
#include "messaging/binary_serializer.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"
#include "platform/frame_loop.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "testing/alloc_counter.h"

namespace {

using namespace Korvane;
using namespace Korvane::Battle;
using HostToClient = Api::BattleClientApiTranscoder<Lumora::AsyncApi::BinarySerializer>;

constexpr float Dt = 1.0f / 15;

// Drops every datagram like the NullSender, counting the shots among them (proof the bots fire).
class ShotCountingSender final : public Lumora::AsyncApi::ISender {
 public:
  Lumora::AsyncApi::ApiTask Send(Lumora::AsyncApi::EChannel channel, Lumora::AsyncApi::MessageHeader header,
                                 std::span<std::uint8_t> buffer, std::int32_t bytesToSend) override {
    if (header.MessageType == static_cast<std::uint8_t>(Api::EBattleClientApiMessage::SyncShots)) ++shots;
    return Lumora::AsyncApi::NullSender::Instance().Send(channel, header, buffer, bytesToSend);
  }
  void Post(Lumora::AsyncApi::EChannel channel, Lumora::AsyncApi::MessageHeader header,
            std::span<std::uint8_t> buffer, std::int32_t bytesToSend) override {
    if (header.MessageType == static_cast<std::uint8_t>(Api::EBattleClientApiMessage::SyncShots)) ++shots;
    Lumora::AsyncApi::NullSender::Instance().Post(channel, header, buffer, bytesToSend);
  }
  void SetReceiver(Lumora::AsyncApi::IReceiver*) override {}
  std::size_t shots = 0;
};

class NullHost final : public IBattleHostContext {
 public:
  bool ReadyToConnection() const override { return true; }
  bool IsMapLoaded() const override { return true; }
  Api::IBattleClientApi* ClientApi() override { return &api; }
  ShotCountingSender sender;
  HostToClient api{&sender, nullptr};
};

// The map as a battle holds it; the game root's liveness is not needed here.
class ScaleMap final : public Map {
 public:
  static void Describe(Platform::ClassBuilder<ScaleMap>& c) { c.Name("Bench.ScaleMap").Base<Map>(); }

 protected:
  bool IsGameAlive() const override { return true; }
};

void RegisterOnce() {
  static const bool done = [] {
    // Module logs off, as on a hosting server (exceptions are still logged): at this rate the combat
    // module's per-hit lines would be most of the frame.
    Platform::Preferences::SetInt("LogModules", 0);
    Lumora::Utils::Logger::Debug::Internal::ResetForTests();
    RegisterBattleWorldClasses();
    Platform::ComponentCatalogue().Add<ScaleMap>();
    RegisterCombatSystems(ECS::LumoraSystemRegistry::Default());
    GameModes::RegisterGameModeSystems(ECS::LumoraSystemRegistry::Default());
    RegisterBattleHostSystems();
    return true;
  }();
  (void)done;
}

double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

struct Host {
  NullHost host;
  Platform::SceneManager scenes;
  World::Factories::ProjectileFactory factory;
  std::shared_ptr<Platform::World> world;
  int previousRate = 0;
  double residentPerSession = 0;

  explicit Host(int sessions) {
    Bench::ShippedDesignData();
    RegisterOnce();
    Lumora::Utils::RandomManager::SeedForTests(73);
    previousRate = Platform::FrameLoop::Main().TargetFrameRate();
    Platform::FrameLoop::Main().SetTargetFrameRate(15);
    EntitiesWorld::Internal::Reset();
    world = EntitiesWorld::CreateBattleWorld(false);
    BattleHostContext::Set(&host);
    World::Factories::ProjectileFactory::Install(&factory);
    std::ifstream file(Common::Core::BuiltInContentLoader::BundleFilePath("Map_Cuba", "scenes"));
    std::stringstream text;
    text << file.rdbuf();
    std::string json = text.str();
    json.replace(json.find("Korvane.Battle.Map"), 18, "Bench.ScaleMap");
    scenes.LoadSceneFromJson("Map_Cuba", json);
    scenes.Update();
    Map* map = Map::Current();
    // Eight points of the near red lines (groups 1, 2, 5) and eight of the near blue ones (3, 4, 6).
    const int points[16][2] = {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {5, 0}, {5, 1}, {5, 2},
                               {3, 0}, {3, 1}, {3, 2}, {3, 3}, {4, 0}, {6, 0}, {6, 1}, {6, 2}};
    const GameModes::BattleMatchSetting setting(GDI::EntityType(0xC001), 0,
                                                GDI::Matches::MatchInfo::EMapAppearance::Day);
    const double residentBefore = ResidentBytes();
    auto& manager = world->GetEntityManager();
    for (int s = 1; s <= sessions; ++s) {
      const auto id = static_cast<std::uint16_t>(s);
      GameModeData record(setting, 1, true, id, 5, 1, {}, {}, glm::vec3(0));
      record._matchSetting._duration = 65535;  // a long run must not end the matches
      record.SetState(GameModes::GameMode::EState::GameLoop);
      record.StateFirstEnter = false;
      const Entity session = EntitiesWorld::CreateSession(manager, record);
      manager.AddComponent<GameModes::DMGameModeData>(session);
      for (int slot = 0; slot < 16; ++slot) {
        const Battle::Movement::ShootPointId pointId(
            Battle::Movement::ShootGroupId(static_cast<std::uint8_t>(points[slot][0])),
            static_cast<std::uint8_t>(points[slot][1]));
        const ShootPoint* point = map->GetShootPointComponent(pointId);
        const Entity player = EntitiesWorld::CreatePlayer(manager, id, [](Entities::PlayerId pid) {
          PlayerData data;
          data.Id = pid;
          data.TeamId = static_cast<std::uint8_t>(pid.Player());
          data.LastInputTime = 0;
          return data;
        });
        PlayerData owner = manager.GetComponentData<PlayerData>(player);
        EntitiesWorld::CreateBot(manager, static_cast<std::uint8_t>(slot % 5), owner);
        manager.SetComponentData(player, owner);
        const Entity mob = EntitiesWorld::CreateMob(manager, owner.Id);
        Entities::MobData pawn;
        pawn._id = owner.Id;
        pawn.TeamId = owner.TeamId;
        pawn.Position = point->ShootPosition();
        pawn.BodyAngle = point->YRotation();
        pawn._headOffset = {0, 1.6f, 0};
        pawn.SetIsBot(true);
        pawn.HitRecords.Init(1);
        auto& stats = pawn.Stats;
        stats._stats.Health = 30000;  // nobody dies within a run
        stats._stats.Damage = 40;
        stats._stats.BulletSpeed = 500;
        stats._stats.UseTime = 100;
        stats._stats.ReloadTime = 1000;
        stats._stats.BoltTime = 500;
        stats._stats.MagazineCapacity = 30;
        stats._weaponOptimalRange = 100;
        stats._weaponMaxRange = 300;
        stats._distanceModifier = 1;
        stats.SetKillerShotPerkMult(Lumora::Utils::ByteMult::One);
        pawn.SetHealth(30000);
        GDI::WeaponItem weapon(GDI::EntityType(0x1101), false);
        weapon.SetMagazine(30);
        pawn.ItemInHand = weapon._innerItem;
        manager.SetComponentData(mob, pawn);
        manager.SetComponentData(mob, Battle::Movement::MoveData(pointId, 5));
        Entities::UseClassData use;
        use.Kind = GDI::UseClassKind::ShootHit;
        manager.SetComponentData(mob, use);
        manager.SetComponentData(player, Buffs::ConsumablesData(0, nullptr, 2, nullptr, 0, nullptr));
        map->HitWorld().Add(owner.Id, mob, "");
      }
    }
    // Warm-up: six seconds, every bot past its first states and the first shots past their 5 s lifetime.
    for (int i = 0; i < 90; ++i) Frame();
    residentPerSession = (ResidentBytes() - residentBefore) / sessions;
  }
  ~Host() {
    World::Factories::ProjectileFactory::Install(nullptr);
    BattleHostContext::Set(nullptr);
    world->Dispose();
    BattleMapAccess::SetCurrent(nullptr);
    EntitiesWorld::Internal::Reset();
    Platform::FrameLoop::Main().SetTargetFrameRate(previousRate);
  }
  void Frame() {
    Platform::Clock::Default().StepFrame(Dt);
    world->Update(Dt);
  }
  // CPU seconds of one second of frames (15, so each holds one achievement frame).
  double SecondOfFrames() {
    return Bench::ThreadSeconds([&] {
      for (int f = 0; f < 15; ++f) Frame();
    });
  }
};

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                   values.end());
  return values[values.size() / 2];
}

void BM_HostScale(benchmark::State& state) {
  const int sessions = static_cast<int>(state.range(0));
  Host host(sessions);
  std::vector<double> seconds;
  seconds.reserve(64);
  std::size_t allocations = 0, frames = 0;
  const std::size_t shotsBefore = host.host.sender.shots;
  for (auto _ : state) {
    Testing::AllocationCounter counter;
    const double second = host.SecondOfFrames();
    allocations += counter.Stop();
    seconds.push_back(second);
    frames += 15;
  }
  const double frameSeconds = Median(seconds) / 15;
  state.counters["fps"] = 1.0 / frameSeconds;
  state.counters["per_session_us"] = frameSeconds / sessions * 1e6;
  state.counters["resident_kib_per_session"] = host.residentPerSession / 1024;
  state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["shots_per_frame"] =
      static_cast<double>(host.host.sender.shots - shotsBefore) / static_cast<double>(frames);
}
BENCHMARK(BM_HostScale)->Arg(100)->Arg(500)->Arg(1000)->Iterations(8)->Unit(benchmark::kMillisecond);

// Both sizes in turn, several rounds in one run: 100, 1,000, 100, 1,000, ..., 100. Each round's ratio
// compares the median of its one-second groups at 1,000 with the mean of the medians at 100 just before
// and just after it, so a machine whose load drifts during the run moves both sides alike; the counters
// are the median ratio of the rounds with its quartiles (on a shared machine single rounds scatter).
double SmallSessionSeconds() {
  Host host(100);
  std::vector<double> small;
  for (int i = 0; i < 12; ++i) small.push_back(host.SecondOfFrames() / 100);
  return Median(small);
}

void BM_HostScaleRatios(benchmark::State& state) {
  std::vector<double> ratios, rates;
  double before = SmallSessionSeconds();
  for (auto _ : state) {
    std::vector<double> large;
    {
      Host host(1000);
      for (int i = 0; i < 6; ++i) large.push_back(host.SecondOfFrames() / 1000);
    }
    const double after = SmallSessionSeconds();
    ratios.push_back(Median(large) / ((before + after) / 2));
    rates.push_back(1.0 / (Median(large) * 1000 / 15) / 5);
    before = after;
  }
  state.counters["fps_1000_over_target_5"] = Median(rates);
  state.counters["per_session_1000_over_100"] = Median(ratios);
  std::sort(ratios.begin(), ratios.end());
  state.counters["ratio_q1"] = ratios[(ratios.size() - 1) / 4];
  state.counters["ratio_q3"] = ratios[(ratios.size() - 1) * 3 / 4];
}
BENCHMARK(BM_HostScaleRatios)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
