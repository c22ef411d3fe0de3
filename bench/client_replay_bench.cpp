// The client's steady frame: a SyncMobs of 16 pawns and a SyncGameMode decoded, taken in by the client
// state application and applied in the client world's frame, against decoding the same two datagrams
// alone (goal within 2x); the slowed replay frame during Concentration against the normal one (goal within
// 1.5x); allocations of steady frames in both (expected 0). Ratios are measured with both sides in one loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "battle/host/battle_client_distributor.h"
#include "battle/host/client_update_system.h"
#include "battle/world/battle_client_api_transcoder.h"
#include "battle/world/battle_map_access.h"
#include "battle/world/buff_records.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "bench_support.h"
#include "messaging/binary_serializer.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"
#include "testing/alloc_counter.h"

namespace {

using namespace Korvane::Battle;
using Korvane::Bench::Capture;
using Korvane::Bench::Deliver;
using HostToClient = Api::BattleClientApiTranscoder<Lumora::AsyncApi::BinarySerializer>;

constexpr int Batch = 100;  // frames per timed batch; the datagrams of the next batch are made untimed
constexpr float FrameTime = 1.0f / 30;

// Runs f once and returns its wall-clock time in seconds. The steady clock is never set back, so
// an interval cannot come out negative, but time in which the thread is not running counts too.
template <class F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Lets the world run with no map loaded: a defined id yields a default pose, so point 4, used by
// both the pawns and the datagrams, resolves. An undefined id yields nullopt.
class EveryPointMap final : public IBattleMapQueries {
 public:
  std::optional<ShootPointPose> GetShootPoint(Movement::ShootPointId id) const override {
    if (id.IsUndefined()) return std::nullopt;
    return ShootPointPose{};
  }
  glm::vec3 GetRandomWindDirection() const override { return {}; }
};

// The transcoders hold the addresses of the distributors, and the session lambda captures this, so
// a copied or moved Client would still point into the old one.
struct Client {
  EveryPointMap map;
  std::shared_ptr<Platform::World> world;
  ClientUpdateSystem* system = nullptr;
  BattleClientDistributor distributor;
  BattleClientDistributor decodeOnly;  // forwards nowhere
  HostToClient toDistributor{&distributor};
  HostToClient toNothing{&decodeOnly};
  Capture capture;
  // Carries on from batch to batch, so a later batch never sends an earlier time. One batch adds
  // 100 / 30, about 3.33 seconds.
  float hostTime = 1;

  Client() {
    (void)Korvane::Bench::ShippedDesignData();
    // Each benchmark builds its own Client, so state left in EntitiesWorld is cleared before the
    // new world is made.
    EntitiesWorld::Internal::Reset();
    RegisterBattleClientSystems();
    world = EntitiesWorld::CreateBattleWorld(true);
    system = world->GetExistingSystem<ClientUpdateSystem>();
    BattleMapAccess::SetCurrent(&map);
    distributor.LocalSessionSystem = [this]() -> ILocalSessionSystem* { return system; };
    std::vector<Api::NetPlayerData> players(16);
    for (int i = 0; i < 16; ++i) {
      players[i].Id = PlayerId(0, i);
      players[i].Uid = i == 0 ? 1 : 0;
      players[i].Name = Korvane::Battle::InlineText62("p");
    }
    const GameModes::BattleMatchSetting setting(Korvane::GDI::EntityType(0xC003), 0,
                                                Korvane::GDI::Matches::MatchInfo::EMapAppearance::Day);
    system->Welcome(1, 3, {}, 1, 1, setting, {}, 0, players);
    auto& manager = world->GetEntityManager();
    for (int i = 0; i < 16; ++i) {
      const Entity mob = EntitiesWorld::CreateMob(manager, PlayerId(0, i));
      Entities::MobData data;
      data._id = PlayerId(0, i);
      // The same 150 as the HP in the datagrams, so the synced health equals the starting value.
      data.Stats._stats.Health = 150;
      data.SetHitPoints(150);
      manager.SetComponentData(mob, data);
      manager.SetComponentData(mob, Movement::MoveData(Movement::ShootPointId::FromRawData(4), 5));
    }
    MakeBatch();
    // Needs the batch made just above, since Frame only indexes into the captured datagrams.
    for (int i = 0; i < Batch; ++i) Frame(i);  // warm-up: rings and queries
  }
  ~Client() {
    // The current map is a raw pointer to a member of this object, so it is cleared before that
    // member goes.
    BattleMapAccess::SetCurrent(nullptr);
    world->Dispose();
    EntitiesWorld::Internal::Reset();
  }
  // The host's datagrams of the next frames, with play times that keep growing.
  void MakeBatch() {
    // Restarts the indexes: frame k of the new batch is again found at 2k and 2k + 1.
    capture.datagrams.clear();
    HostToClient host{&capture, nullptr};
    std::vector<Api::NetMobData> mobs(16);
    Api::NetGameModeData mode;
    mode.Score.Reset(3);
    mode._playersCount = 16;
    for (int k = 0; k < Batch; ++k) {
      // Advanced before the frame is written, so the first frame ever made carries 1 + 1/30, about
      // 1.033.
      hostTime += FrameTime;
      for (int i = 0; i < 16; ++i) {
        mobs[i].Id = PlayerId(3, i);
        mobs[i].ShootPointIndex = 4;
        mobs[i].SetServerMoving(true);
        // X follows the time, so the pawns move in every frame: at hostTime 2, pawn 3 stands at x
        // = 5.
        mobs[i].Position = {hostTime + static_cast<float>(i), 2, -50};
        mobs[i].HP = 150;
      }
      mode.PlayTime = hostTime;
      mode.PlayerStates[0] = GameModes::GameMode::EState::GameLoop;
      // The order of these two calls sets the layout Frame and DecodeOnly rely on: for k = 7, the
      // mobs are datagram 14 and the game mode is 15.
      host.SyncMobs(mobs, hostTime, 3);
      host.SyncGameMode(mode, 3);
    }
  }
  void Frame(int k) {
    // The clock advances by the same step as hostTime, and both datagrams go in before the update,
    // so that update can already work on them.
    Platform::Clock::Default().StepFrame(FrameTime);
    Deliver(toDistributor, capture.datagrams[2 * k]);
    Deliver(toDistributor, capture.datagrams[2 * k + 1]);
    world->Update(FrameTime);
  }
  void DecodeOnly(int k) {
    Deliver(toNothing, capture.datagrams[2 * k]);
    Deliver(toNothing, capture.datagrams[2 * k + 1]);
  }
  // Writes the whole perks component, so the other perks return to their defaults. Off keeps the
  // same buff in the Ready state, so the two settings differ only in that state.
  void SetConcentration(bool on) {
    Buffs::ActivePerksData perks;
    perks.Perk2 = Buffs::ActivePerkData(Korvane::GDI::Perks::BuffKind::Active_Concentration, 0);
    perks.Perk2.Buff.State = on ? Korvane::GDI::Perks::Conditional::BuffState::Active
                                : Korvane::GDI::Perks::Conditional::BuffState::Ready;
    world->GetEntityManager().SetComponentData(system->Player(), perks);
  }
  // One timed batch of frames; the next batch's datagrams are made outside the timing.
  double TimedBatch() {
    // Made before the clock starts, so encoding is not part of the frame time.
    MakeBatch();
    return Seconds([&] {
      for (int k = 0; k < Batch; ++k) Frame(k);
    });
  }
};

void BM_ClientFrameAgainstDecode(benchmark::State& state) {
  Client c;
  double frames = 0, decode = 0;
  for (auto _ : state) {
    frames += c.TimedBatch();
    // Must follow TimedBatch: it decodes again the datagrams which that call made and which stay
    // in the capture until the next MakeBatch.
    decode += Seconds([&] {
      for (int k = 0; k < Batch; ++k) c.DecodeOnly(k);
    });
  }
  // The frame side decodes as well, so 1 would mean that applying costs nothing and 2 that it
  // costs as much as the decoding.
  state.counters["ratio"] = frames / decode;
  state.counters["ns_per_frame"] = 1e9 * frames / (static_cast<double>(state.iterations()) * Batch);
}
BENCHMARK(BM_ClientFrameAgainstDecode);

void BM_ClientSlowedAgainstNormal(benchmark::State& state) {
  Client c;
  double slowed = 0, normal = 0;
  for (auto _ : state) {
    // Switched before TimedBatch starts its clock, so the component write is not timed.
    c.SetConcentration(true);
    slowed += c.TimedBatch();
    c.SetConcentration(false);
    normal += c.TimedBatch();
  }
  state.counters["ratio"] = slowed / normal;
  state.counters["ns_per_slowed_frame"] = 1e9 * slowed / (static_cast<double>(state.iterations()) * Batch);
}
BENCHMARK(BM_ClientSlowedAgainstNormal);

void BM_ClientSteadyAllocations(benchmark::State& state) {
  Client c;
  std::size_t normal = 0, slowed = 0;
  for (auto _ : state) {
    c.MakeBatch();
    {
      // The block limits the counter to the frames: making the datagrams and switching the buff
      // stay outside it.
      Testing::AllocationCounter counter;
      for (int k = 0; k < Batch; ++k) c.Frame(k);
      normal += counter.Stop();
    }
    c.SetConcentration(true);
    c.MakeBatch();
    {
      Testing::AllocationCounter counter;
      for (int k = 0; k < Batch; ++k) c.Frame(k);
      slowed += counter.Stop();
    }
    // The next iteration starts with its normal frames, so the buff must be off again by then.
    c.SetConcentration(false);
  }
  // Serves both counters, as each iteration runs Batch frames of either kind.
  const double frames = static_cast<double>(state.iterations()) * Batch;
  state.counters["allocations_per_normal_frame"] = benchmark::Counter(static_cast<double>(normal) / frames);
  state.counters["allocations_per_slowed_frame"] = benchmark::Counter(static_cast<double>(slowed) / frames);
}
BENCHMARK(BM_ClientSteadyAllocations);

}  // namespace
