// A full profile sync as the offline server sends it: the nine section messages written by the server's
// reply transcoder into the binary loopback and decoded by the client's reply transcoder, against the same
// sections saved and loaded with the binary serializer alone, measured in one loop.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <vector>

#include "bench_support.h"
#include "framework/logger.h"
#include "gamedata/gd_info.h"
#include "messaging/binary_loop_back.h"
#include "messaging/binary_serializer.h"
#include "platform/clock.h"
#include "platform/preferences.h"
#include "profile/server/profile_client_api_transcoder.h"
#include "profile/store/player_profile.h"

namespace {

namespace Api = Korvane::Profile::Api;
namespace Store = Korvane::Profile::Store;
using Lumora::AsyncApi::BinarySerializer;

const Korvane::GDI::GDInfo& SyncDesignData() {
  return Korvane::Bench::ShippedDesignData();
}

// The design data is requested first and its result ignored; the call is there so that the data is
// in place before SetupFreshProfile runs.
Store::PlayerProfile SyncProfile() {
  (void)SyncDesignData();
  Store::PlayerProfile p;
  p.InfoMut().Uid = 123456789;
  p.SetupFreshProfile();
  p.InfoMut().Name = "Benchmark Player";
  return p;
}

// Takes every section and keeps one byte of each, so nothing is optimised away.
class SinkApi final : public Api::IProfileClientApi {
 public:
  void StatusMessage(Api::EProfileApiMessage, Lumora::AsyncApi::EMessageStatus) override {}
  // The stores arrive by value, so the decoder has to build a complete one for each call. Info and
  // stats add a decoded field, the other sections just their size.
  void SyncInfo(Api::InfoStore s) override { Sum += s.Uid; }
  void SyncStats(Api::StatsStore s) override { Sum += s.Kills; }
  void SyncResources(Api::ResourcesStore s) override { Sum += sizeof s; }
  void SyncLoot(Api::LootStore s) override { Sum += sizeof s; }
  void SyncSync(Api::SyncStore s) override { Sum += sizeof s; }
  void SyncArsenal(Api::ArsenalStore s) override { Sum += sizeof s; }
  void SyncCharacters(Api::CharactersStore s) override { Sum += sizeof s; }
  void SyncQuests(Api::QuestsStore s) override { Sum += sizeof s; }
  void SyncMatches(Api::MatchStore s) override { Sum += sizeof s; }
  // PushAll sends none of the following messages, so they have nothing to add.
  void SyncWeapon(Api::WeaponItem) override {}
  void SyncLeaderboard(Api::EntityType, Api::ScoreResult) override {}
  void GainedLoot(Api::EGainLootMessageType, Api::LootReward) override {}
  void DuplicateInfo(std::uint64_t, Api::ProfileDuplicateData) override {}
  std::uint64_t Sum = 0;
};

// Called with the server transcoder as api, so each line becomes one message. The sections and
// their order match SerializerAlone; a section added here has to be added there as well.
void PushAll(Api::IProfileClientApi& api, const Store::PlayerProfile& p) {
  api.SyncInfo(p.Info());
  api.SyncArsenal(p.Arsenal());
  api.SyncLoot(p.Loot());
  api.SyncCharacters(p.Characters());
  api.SyncQuests(p.Quests());
  api.SyncMatches(p.Matches());
  api.SyncResources(p.Resources());
  api.SyncStats(p.Stats());
  api.SyncSync(p.Sync());
}

// One section there and back: saved into the buffer, then read by a second serializer from exactly
// the size that WriteEnd returned. Since loading finishes before the function returns, the next
// section can use the same buffer.
template <class TSection>
void SaveLoad(const TSection& section, std::uint8_t* buffer, SinkApi& sink) {
  BinarySerializer s;
  // The limit has to stay within the caller's buffer, which holds 65,536 bytes.
  s.StartMessage(buffer, 65528);
  section.Save(s);
  const std::int32_t size = s.WriteEnd(buffer, true);
  BinarySerializer r;
  r.Read(buffer, size);
  // A new object for each load, so that nothing from an earlier pass can stand in for data that
  // was not read.
  TSection loaded{};
  loaded.Load(r);
  sink.Sum += static_cast<std::uint64_t>(size);
  benchmark::DoNotOptimize(loaded);
}

void SerializerAlone(const Store::PlayerProfile& p, std::uint8_t* buffer, SinkApi& sink) {
  SaveLoad(p.Info(), buffer, sink);
  SaveLoad(p.Arsenal(), buffer, sink);
  {
    // Loot is written out by hand because its Save and Load are called with an extra flag, which
    // SaveLoad does not pass. Both calls must use the same value.
    BinarySerializer s;
    s.StartMessage(buffer, 65528);
    p.Loot().Save(s, true);
    const std::int32_t size = s.WriteEnd(buffer, true);
    BinarySerializer r;
    r.Read(buffer, size);
    Store::LootStore loaded{};
    loaded.Load(r, true);
    benchmark::DoNotOptimize(loaded);
  }
  SaveLoad(p.Characters(), buffer, sink);
  SaveLoad(p.Quests(), buffer, sink);
  SaveLoad(p.Matches(), buffer, sink);
  SaveLoad(p.Resources(), buffer, sink);
  SaveLoad(p.Stats(), buffer, sink);
  SaveLoad(p.Sync(), buffer, sink);
}

// Ratio = transcoders over the loopback / serializer alone, both in the same run. Arg 0: the network
// module's log lines off (the transcoding alone); 1: the default log settings, one line per message to
// standard error.
void BM_ProfileSync_LoopbackVsSerializer(benchmark::State& state) {
  const Store::PlayerProfile profile = SyncProfile();
  // The setting changes before the logger is reset, so that the logger starts again with it. With
  // argument 1 the preference is left alone.
  if (state.range(0) == 0) Platform::Preferences::SetInt("LogModules", 0);
  Lumora::Utils::Logger::Debug::Internal::ResetForTests();
  Platform::Clock::ResetDefault();
  SinkApi sink;
  // The path of a message: PushAll calls server, which writes into loop; ReadMessages hands it to
  // client, which decodes it and calls sink.
  Lumora::AsyncApi::BinaryLoopBack loop(1);
  Api::ProfileClientApiTranscoder<BinarySerializer> server(&loop, nullptr);
  Api::ProfileClientApiTranscoder<BinarySerializer> client(&sink);
  loop.SetReceiver(&client);
  // Static, so that 64 KiB do not lie on the stack.
  alignas(8) static std::array<std::uint8_t, 65536> buffer;

  double loopSeconds = 0, aloneSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    PushAll(server, profile);
    // The clock moves on by one frame between sending and reading, so the messages are read in a
    // later frame than they were written. This step is part of the loopback time.
    Platform::Clock::Default().StepFrame(1.0 / 60.0);
    loop.ReadMessages();
    // t1 ends the first measurement and starts the second, so no work falls between the two.
    const auto t1 = std::chrono::steady_clock::now();
    SerializerAlone(profile, buffer.data(), sink);
    const auto t2 = std::chrono::steady_clock::now();
    loopSeconds += std::chrono::duration<double>(t1 - t0).count();
    aloneSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  benchmark::DoNotOptimize(sink.Sum);
  // Seconds summed over the run become microseconds per full sync: 0.5 seconds over 10,000
  // iterations is 50.
  state.counters["loopback_us"] =
      benchmark::Counter(loopSeconds * 1e6 / static_cast<double>(state.iterations()));
  state.counters["serializer_us"] =
      benchmark::Counter(aloneSeconds * 1e6 / static_cast<double>(state.iterations()));
  state.counters["ratio"] = benchmark::Counter(aloneSeconds > 0 ? loopSeconds / aloneSeconds : 0);
  // Puts the global state back, so that the run with argument 1 gets the default log settings even
  // after the run with argument 0. The key is deleted before the logger is reset, for the same
  // reason as at the start.
  Platform::Clock::ResetDefault();
  Platform::Preferences::DeleteKey("LogModules");
  Lumora::Utils::Logger::Debug::Internal::ResetForTests();
}
BENCHMARK(BM_ProfileSync_LoopbackVsSerializer)->Arg(0)->Arg(1);

}  // namespace
