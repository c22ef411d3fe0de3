// The host's steady load: a server world of N sessions, each with 16 players and pawns in the game loop,
// synced every frame at the 15 fps of a hosting server through the host-to-client transcoder into a
// NullSender. Per-session frame cost at 1,000 sessions against 100 (goal within 1.2), per-session sync
// against writing the same two bodies with the serializer alone (goal within 1.5x), and allocations of steady
// frames (expected 0). The serializer side writes the two bodies as the transcoder does, through the
// serializer's field cursor; the same through its per-field interface is reported beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <memory>
#include <vector>

#include "battle/host/battle_host_context.h"
#include "battle/host/session_sync_system.h"
#include "battle/world/battle_client_api_transcoder.h"
#include "battle/world/battle_wire_gather_wide.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "bench_support.h"
#include "messaging/binary_serializer.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "testing/alloc_counter.h"

namespace {

using namespace Korvane::Battle;
using Korvane::Bench::ThreadSeconds;
using HostToClient = Api::BattleClientApiTranscoder<Lumora::AsyncApi::BinarySerializer>;

class NullHost final : public IBattleHostContext {
 public:
  bool ReadyToConnection() const override { return true; }
  bool IsMapLoaded() const override { return true; }
  Api::IBattleClientApi* ClientApi() override { return &api; }
  HostToClient api{&Lumora::AsyncApi::NullSender::Instance(), nullptr};
};

struct Server {
  NullHost host;
  std::shared_ptr<Platform::World> world;
  // The sync alone: benches that ran before in this process may have registered other systems, which
  // would join this world too.
  Platform::ComponentSystemBase* sync = nullptr;
  int previousRate = 0;
  // achievementsEveryFrame: an unlimited frame rate, which sends kill streaks and counters every frame;
  // otherwise the 15 fps of a hosting server, which sends them once a second.
  explicit Server(int sessions, bool achievementsEveryFrame = false) {
    previousRate = Platform::FrameLoop::Main().TargetFrameRate();
    Platform::FrameLoop::Main().SetTargetFrameRate(achievementsEveryFrame ? 0 : 15);
    EntitiesWorld::Internal::Reset();
    RegisterBattleHostSystems();
    world = EntitiesWorld::CreateBattleWorld(false);
    BattleHostContext::Set(&host);
    auto& manager = world->GetEntityManager();
    for (int s = 1; s <= sessions; ++s) {
      GameModeData record;
      record.IsHost = true;
      record._sessionId = static_cast<std::uint16_t>(s);
      record._state = GameModes::GameMode::EState::GameLoop;
      record._matchSetting._mode = Korvane::GDI::EGameMode::DeathMatch;
      record._matchSetting._players = Korvane::GDI::EPlayerCount::_8x8;  // 16 players
      record.Score.Reset(s);
      EntitiesWorld::CreateSession(manager, record);
      for (int p = 0; p < 16; ++p) {
        EntitiesWorld::CreatePlayer(manager, static_cast<std::uint16_t>(s), [](Entities::PlayerId id) {
          PlayerData data;
          data.Id = id;
          data.Uid = 1;
          return data;
        });
        const Entity mob = EntitiesWorld::CreateMob(manager, Entities::PlayerId(s, p));
        Entities::MobData data;
        data._id = Entities::PlayerId(s, p);
        manager.SetComponentData(mob, data);
        Movement::MoveData move;
        move.SetIsMoving(true);
        manager.SetComponentData(mob, move);
      }
    }
    sync = world->GetExistingSystem("SessionSyncSystem");
  }
  ~Server() {
    BattleHostContext::Set(nullptr);
    world->Dispose();
    EntitiesWorld::Internal::Reset();
    Platform::FrameLoop::Main().SetTargetFrameRate(previousRate);
  }
  void Frame() {
    Platform::Clock::Default().StepFrame(1.0 / 15);
    sync->Update();
  }
};

// Per-session cost of each second of frames (15 at the hosting rate, so each holds one achievement
// frame), appended to seconds.
void PerSessionSeconds(int sessions, int count, std::vector<double>& seconds) {
  Server server(sessions);
  server.Frame();
  server.Frame();
  for (int i = 0; i < count; ++i) {
    seconds.push_back(ThreadSeconds([&] {
                        for (int f = 0; f < 15; ++f) server.Frame();
                      }) /
                      (15.0 * sessions));
  }
}

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                   values.end());
  return values[values.size() / 2];
}

// Medians over the seconds of every iteration: the machine's other load lands in single seconds, which
// the median leaves out, while a real growth with the session count shows in every second.
void BM_SessionSyncScaling(benchmark::State& state) {
  std::vector<double> large, small;
  for (auto _ : state) {
    PerSessionSeconds(1000, 4, large);
    PerSessionSeconds(100, 40, small);
  }
  state.counters["per_session_1000_over_100"] = Median(large) / Median(small);
  state.counters["ns_per_session_1000"] = Median(large) * 1e9;
  state.counters["ns_per_session_100"] = Median(small) * 1e9;
}
BENCHMARK(BM_SessionSyncScaling)->Iterations(5)->Unit(benchmark::kMillisecond);

// A session's two bodies, 100 times: through the serializer's field cursor, as the transcoder writes them,
// or (PerField, for reference) through the serializer's own calls, one virtual call per field.
template <bool PerField>
void WriteBodies(Lumora::AsyncApi::BinarySerializer& s, std::uint8_t* body,
                 const std::vector<Api::NetMobData>& mobs, const Api::NetGameModeData& mode) {
  const auto mobsBody = [&mobs](auto& c) {
    c.Align4();
    c.SetSingle("ModePlayTime", 1.0f);
    c.SetByte("length", 16);
    for (const auto& m : mobs) m.Save(c);
  };
  const auto modeBody = [&mode](auto& c) { mode.Save(c); };
  Lumora::AsyncApi::ISerializer& perField = s;
  for (int i = 0; i < 100; ++i) {
    s.StartMessage(body, 65528);
    if constexpr (PerField)
      mobsBody(perField);
    else
      Lumora::AsyncApi::WithFieldCursor(s, mobsBody);
    benchmark::DoNotOptimize(s.WriteEnd(body, true));
    s.StartMessage(body, 65528);
    if constexpr (PerField)
      modeBody(perField);
    else
      Lumora::AsyncApi::WithFieldCursor(s, modeBody);
    benchmark::DoNotOptimize(s.WriteEnd(body, true));
  }
}

void SyncAgainstSerializer(benchmark::State& state, bool achievementsEveryFrame) {
  Server server(100, achievementsEveryFrame);
  std::vector<Api::NetMobData> mobs(16);
  for (auto& m : mobs) m.SetServerMoving(true);
  Api::NetGameModeData mode;
  mode._playersCount = 16;
  Lumora::AsyncApi::BinarySerializer s;
  std::vector<std::uint8_t> buffer(65536);
  double sync = 0, direct = 0, perField = 0;
  for (auto _ : state) {
    sync += ThreadSeconds([&] { server.Frame(); }) / 100;
    direct += ThreadSeconds([&] { WriteBodies<false>(s, buffer.data() + 8, mobs, mode); }) / 100;
    perField += ThreadSeconds([&] { WriteBodies<true>(s, buffer.data() + 8, mobs, mode); }) / 100;
  }
  state.counters["ratio"] = sync / direct;
  state.counters["ratio_per_field_serializer"] = sync / perField;
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["sync_ns_per_session"] = sync / iterations * 1e9;
  state.counters["serializer_ns_per_session"] = direct / iterations * 1e9;
}
void BM_SessionSyncAgainstSerializer(benchmark::State& state) {
  SyncAgainstSerializer(state, false);
}
BENCHMARK(BM_SessionSyncAgainstSerializer);
// For reference: the same with kill streaks and counters checked every frame (no frame-rate limit).
void BM_SessionSyncAgainstSerializerUnlimitedRate(benchmark::State& state) {
  SyncAgainstSerializer(state, true);
}
BENCHMARK(BM_SessionSyncAgainstSerializerUnlimitedRate);

// One session's pawn gather alone, its 16 records in cache: the portable form (0) and the wide one (1,
// where the processor has it).
void BM_SessionPawnGather(benchmark::State& state) {
  const bool wide = state.range(0) != 0;
  if (wide && !Api::WideGather::Supported()) {
    state.SkipWithError("no wide gather on this processor");
    return;
  }
  Api::WideGather::SetActive(wide);
  std::vector<Entities::MobData> mobData(16);
  std::vector<Movement::MoveData> moveData(16);
  std::array<const Entities::MobData*, 16> mobs{};
  std::array<const Movement::MoveData*, 16> moves{};
  for (int i = 0; i < 16; ++i) {
    mobData[i]._id = Entities::PlayerId(1, i);
    mobData[i].BodyAngle = 10.0f * static_cast<float>(i) - 80.0f;
    mobData[i].HeadAngle = static_cast<float>(i);
    moveData[i].MoveCooldownTimer = 0.5f * static_cast<float>(i);
    mobs[i] = &mobData[i];
    moves[i] = &moveData[i];
  }
  std::array<Api::NetMobData, 16> out{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(mobs.data());
    Api::NetMobData::Gather(mobs.data(), moves.data(), 16, out.data());
    benchmark::ClobberMemory();
  }
  Api::WideGather::SetActive(true);
}
BENCHMARK(BM_SessionPawnGather)->Arg(0)->Arg(1);

// One session's wire records written straight from its 16 pawns' records (in cache) by the wide writer,
// half of them moving, positions of every size.
void BM_SessionPawnWritePairs(benchmark::State& state) {
  if (!Api::WideGather::Supported()) {
    state.SkipWithError("no wide gather on this processor");
    return;
  }
  std::vector<Entities::MobData> mobData(16);
  std::vector<Movement::MoveData> moveData(16);
  std::array<const Entities::MobData*, 16> mobs{};
  std::array<const Movement::MoveData*, 16> moves{};
  for (int i = 0; i < 16; ++i) {
    const auto f = static_cast<float>(i);
    mobData[i]._id = Entities::PlayerId(1, i);
    mobData[i].Position = {1.5f * f - 9.0f, i % 3 == 0 ? 0.0f : 0.25f * f, 400.0f - 30.0f * f};
    mobData[i].BodyAngle = 10.0f * f - 80.0f;
    mobData[i].HeadAngle = f;
    moveData[i].MoveCooldownTimer = 0.5f * f;
    moveData[i].SetIsMoving(i % 2 == 0);
    mobs[i] = &mobData[i];
    moves[i] = &moveData[i];
  }
  std::array<std::uint8_t, 16 * 24 + 16> out{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(mobs.data());
    std::uint8_t* at = out.data() + 1;
    if (Api::WideGather::WritePairs(at, mobs.data(), moves.data(), 16) != 16) {
      state.SkipWithError("a pawn left the wide writer");
      break;
    }
    benchmark::DoNotOptimize(at);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SessionPawnWritePairs);

void BM_SessionSyncSteadyAllocations(benchmark::State& state) {
  Server server(100);
  server.Frame();
  std::size_t allocations = 0;
  for (auto _ : state) {
    Testing::AllocationCounter counter;
    for (int i = 0; i < 100; ++i) server.Frame();
    allocations += counter.Stop();
  }
  state.counters["allocations_per_100_frames"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SessionSyncSteadyAllocations);

}  // namespace
