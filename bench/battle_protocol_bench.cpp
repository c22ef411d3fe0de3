// Battle protocol costs for one session's frame: the host's SyncMobs of 16 moving pawns and SyncGameMode of
// 16 players through the transcoder into a NullSender against writing the same fields with the serializer
// straight into a buffer (goal within 1.3x); the client's decode of the same two datagrams into a receiver
// against reading them with the serializer directly (goal within 1.3x); allocations of steady frames
// (expected 0). Both directions are also given against memcpy of the two datagrams' bytes: the whole
// transcoder path, which host and client run every frame (memcpy_ratio, goal within 5x), and for reference
// the serializer's record-by-record path (serializer_memcpy_ratio). Ratios are measured with all sides in
// one loop.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "battle/world/battle_client_api_transcoder.h"
#include "bench_support.h"
#include "messaging/binary_serializer.h"
#include "testing/alloc_counter.h"

namespace {

using namespace Korvane::Battle;
using namespace Korvane::Battle::Api;
using Lumora::AsyncApi::BinarySerializer;
using Lumora::AsyncApi::MessageHeader;
using HostToClient = BattleClientApiTranscoder<BinarySerializer>;
using Korvane::Bench::Capture;

template <class F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Frame {
  std::vector<NetMobData> mobs;
  NetGameModeData mode;
  Frame() {
    for (int i = 0; i < 16; ++i) {
      NetMobData m;
      m.Id = PlayerId(3, i);
      m.SetServerMoving(true);
      m.Position = {100.0f + static_cast<float>(i), 2, -50};
      m.HP = 150;
      mobs.push_back(m);
    }
    mode.Score.Reset(3);
    mode._playersCount = 16;
  }
};

// The same field sequence as the transcoder, straight into a buffer through the serializer's field cursor.
void WriteDirect(BinarySerializer& s, std::uint8_t* body, const Frame& f) {
  s.StartMessage(body, 65528);
  Lumora::AsyncApi::WithFieldCursor(s, [&f](auto& c) {
    c.Align4();
    c.SetSingle("ModePlayTime", 1.0f);
    c.SetByte("length", 16);
    for (const auto& m : f.mobs) m.Save(c);
  });
  benchmark::DoNotOptimize(s.WriteEnd(body, true));
  s.StartMessage(body, 65528);
  Lumora::AsyncApi::WithFieldCursor(s, [&f](auto& c) { f.mode.Save(c); });
  benchmark::DoNotOptimize(s.WriteEnd(body, true));
}

// Every buffer a side writes or copies from starts a cache line, as the transcoder's message buffer does: the
// ratios then compare code, not where the heap placed each buffer (which moved the copy by 10-15 ns
// between builds of the same code).
struct alignas(64) AlignedBuffer {
  std::array<std::uint8_t, 65536> Data{};
};

// The two datagrams (headers included) one after the other, copied within one buffer half a page on: a
// load then never shares its address's low 12 bits with a store just before it (which the processor would
// take for a dependency, as it would for two buffers a multiple of 4 KiB apart).
struct FrameBytes {
  static constexpr std::size_t Source = 0, Target = 2048;
  std::unique_ptr<AlignedBuffer> buffer = std::make_unique<AlignedBuffer>();
  std::array<std::size_t, 2> sizes{};
  void Fill(const std::vector<std::vector<std::uint8_t>>& datagrams) {
    std::size_t at = Source;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      std::memcpy(buffer->Data.data() + at, datagrams[i].data(), datagrams[i].size());
      sizes[i] = datagrams[i].size();
      at += datagrams[i].size();
    }
  }
};

// The floor: memcpy of the two datagrams' bytes, one copy per datagram.
void CopyFrame(FrameBytes& frame) {
  std::uint8_t* const data = frame.buffer->Data.data();
  std::size_t at = 0;
  for (const std::size_t size : frame.sizes) {
    std::memcpy(data + FrameBytes::Target + at, data + FrameBytes::Source + at, size);
    at += size;
  }
  benchmark::DoNotOptimize(data);
  benchmark::ClobberMemory();
}

class CountingReceiver final : public IBattleClientApi {
 public:
  void StatusMessage(EBattleApiMessage, EMessageStatus) override {}
  void Welcome(std::uint32_t, std::uint16_t, std::uint8_t, const Lumora::Guid&, std::uint8_t, std::uint8_t,
               const GameModes::BattleMatchSetting&, glm::vec3, std::span<const NetPlayerData>) override {}
  void MobDeathEvent(const Entities::MobDeathEvent&, std::uint16_t) override {}
  void TakeRewards(std::span<const std::uint8_t>, std::uint16_t, std::uint16_t) override {}
  void TakeResults(const Korvane::Common::Core::BattleResults&, std::uint16_t,
                   std::optional<std::string_view>) override {}
  void TakeKillStreaks(PlayerId, Lumora::Utils::Int16Flags, std::uint16_t, std::uint8_t,
                       std::uint16_t) override {}
  void TakeContractCounters(PlayerId, const ContractCounters&, std::uint16_t) override {}
  void TakeEventCounters(PlayerId, const EventCounters&, std::uint16_t) override {}
  void SyncPlayer(const NetPlayerData&, std::uint16_t) override {}
  void PingInfo() override {}
  void SyncMobs(std::span<const NetMobData> mobs, float, std::uint16_t) override { n += mobs.size(); }
  void SyncTargets(std::span<const NetTargetData>, float, std::uint16_t) override {}
  void SyncGameMode(const NetGameModeData& mode, std::uint16_t) override { n += mode.Score.Table[0].Score; }
  void SyncShot(const NetShotData&, float, std::uint16_t) override {}
  void InputNetLatencySync(PlayerId, float, std::uint16_t) override {}
  void Log(const InlineText62&, std::uint8_t, std::uint8_t, std::uint8_t, std::uint16_t, std::uint16_t,
           std::uint16_t, std::span<const BotLog>, std::uint16_t) override {}
  std::size_t n = 0;
};

// The client's two datagrams at fixed 64-byte-aligned offsets of one block, and a 64-byte-aligned target
// for their copy: the decode and the memcpy it is compared with then read the same bytes from the same
// place in every build (as heap vectors they sat wherever the heap put them, which moved the copy by 10-15
// ns a frame between builds of the same code).
struct alignas(64) ClientWire {
  static constexpr std::size_t Slot = 1024;  // room for either datagram
  std::array<std::uint8_t, 2 * Slot> Bytes{};
  std::array<std::uint8_t, 2 * Slot> Target{};
  std::array<std::size_t, 2> Sizes{};
  void Put(int i, const std::vector<std::uint8_t>& d) {
    std::memcpy(Bytes.data() + i * Slot, d.data(), d.size());
    Sizes[i] = d.size();
  }
  std::span<const std::uint8_t> Datagram(int i) const { return {Bytes.data() + i * Slot, Sizes[i]}; }
};

// The floor of the client's side: memcpy of its two datagrams' bytes (headers included), one after the
// other into the target.
void CopyClientFrame(ClientWire& wire) {
  std::memcpy(wire.Target.data(), wire.Datagram(0).data(), wire.Sizes[0]);
  std::memcpy(wire.Target.data() + wire.Sizes[0], wire.Datagram(1).data(), wire.Sizes[1]);
  benchmark::DoNotOptimize(wire.Target.data());
  benchmark::ClobberMemory();
}

void DeliverSpan(Lumora::AsyncApi::IReceiver& r, std::span<const std::uint8_t> d) {
  r.Receive(MessageHeader::FromBuffer(d, 0), d, MessageHeader::SizeHeader);
}

// The same fields read with the serializer alone.
void ReadDirect(BinarySerializer& s, std::span<const std::uint8_t> mobs, std::span<const std::uint8_t> mode) {
  s.Read(mobs.data() + 8, static_cast<std::int32_t>(mobs.size() - 8));
  Lumora::AsyncApi::WithFieldCursor(s, [](auto& c) {
    c.Align4();
    benchmark::DoNotOptimize(c.GetSingle("ModePlayTime"));
    const int n = c.GetByte("length");
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(NetMobData::Load(c, 0));
  });
  s.Read(mode.data() + 8, static_cast<std::int32_t>(mode.size() - 8));
  Lumora::AsyncApi::WithFieldCursor(s,
                                    [](auto& c) { benchmark::DoNotOptimize(NetGameModeData::Load(c, 0)); });
}

struct Setup {
  Frame frame;
  HostToClient host{&Lumora::AsyncApi::NullSender::Instance(), nullptr};
  BinarySerializer direct;
  std::unique_ptr<AlignedBuffer> buffer = std::make_unique<AlignedBuffer>();
  FrameBytes frameBytes;
  Capture capture;
  CountingReceiver receiver;
  HostToClient client{&receiver};
  ClientWire wire;
  Setup() {
    HostToClient capturing{&capture, nullptr};
    capturing.SyncMobs(frame.mobs, 1.0f, 3);
    capturing.SyncGameMode(frame.mode, 3);
    frameBytes.Fill(capture.datagrams);
    wire.Put(0, capture.datagrams[0]);
    wire.Put(1, capture.datagrams[1]);
  }
  void HostFrame() {
    host.SyncMobs(frame.mobs, 1.0f, 3);
    host.SyncGameMode(frame.mode, 3);
  }
  void ClientFrame() {
    DeliverSpan(client, wire.Datagram(0));
    DeliverSpan(client, wire.Datagram(1));
  }
};

void BM_ProtocolHostFrame(benchmark::State& state) {
  Setup s;
  for (auto _ : state) s.HostFrame();
}
BENCHMARK(BM_ProtocolHostFrame);

void BM_ProtocolHostFrameRatio(benchmark::State& state) {
  Setup s;
  double transcoder = 0, direct = 0, copy = 0;
  for (auto _ : state) {
    transcoder += Seconds([&] {
      for (int i = 0; i < 100; ++i) s.HostFrame();
    });
    direct += Seconds([&] {
      for (int i = 0; i < 100; ++i) WriteDirect(s.direct, s.buffer->Data.data() + 8, s.frame);
    });
    copy += Seconds([&] {
      for (int i = 0; i < 100; ++i) CopyFrame(s.frameBytes);
    });
  }
  const double frames = static_cast<double>(state.iterations()) * 100;
  state.counters["frame_ns"] = transcoder / frames * 1e9;
  state.counters["copy_ns"] = copy / frames * 1e9;
  state.counters["ratio"] = transcoder / direct;
  state.counters["memcpy_ratio"] = transcoder / copy;
  state.counters["serializer_memcpy_ratio"] = direct / copy;
}
BENCHMARK(BM_ProtocolHostFrameRatio);

void BM_ProtocolClientDecode(benchmark::State& state) {
  Setup s;
  for (auto _ : state) s.ClientFrame();
}
BENCHMARK(BM_ProtocolClientDecode);

void BM_ProtocolClientDecodeRatio(benchmark::State& state) {
  Setup s;
  double transcoder = 0, direct = 0, copy = 0;
  for (auto _ : state) {
    transcoder += Seconds([&] {
      for (int i = 0; i < 100; ++i) s.ClientFrame();
    });
    direct += Seconds([&] {
      for (int i = 0; i < 100; ++i) ReadDirect(s.direct, s.wire.Datagram(0), s.wire.Datagram(1));
    });
    copy += Seconds([&] {
      for (int i = 0; i < 100; ++i) CopyClientFrame(s.wire);
    });
  }
  // Each side's time per frame, so that a change of the ratio shows which side moved.
  const double frames = 100.0 * static_cast<double>(state.iterations());
  state.counters["decode_ns"] = transcoder / frames * 1e9;
  state.counters["copy_ns"] = copy / frames * 1e9;
  state.counters["ratio"] = transcoder / direct;
  state.counters["memcpy_ratio"] = transcoder / copy;
  state.counters["serializer_memcpy_ratio"] = direct / copy;
}
BENCHMARK(BM_ProtocolClientDecodeRatio);

void BM_ProtocolSteadyAllocations(benchmark::State& state) {
  Setup s;
  s.HostFrame();
  s.ClientFrame();
  std::size_t allocations = 0;
  for (auto _ : state) {
    Testing::AllocationCounter counter;
    for (int i = 0; i < 1000; ++i) {
      s.HostFrame();
      s.ClientFrame();
    }
    allocations += counter.Stop();
  }
  state.counters["allocations_per_1000_frames"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ProtocolSteadyAllocations);

}  // namespace
