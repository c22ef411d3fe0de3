// Frame-rate collection cost per frame at 60 fps, against the least a frame-rate sampler must do (advance
// and read the clock, compare with the last sample), separately and as a ratio measured in one loop.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/clock.h"
#include "telemetry/analytics/analytics.h"

namespace {

using Korvane::Integrations::Analytics;
using Korvane::Integrations::IGameDataProvider;

// Frame-rate collection on; nothing else is asked during collection.
class CollectingProvider : public IGameDataProvider {
 public:
  // Default answers: each section, string, flag and id comes back empty, false or zero, so the
  // provider adds next to nothing to the measured time. CollectFpsActive is the one method that
  // says yes.
  UserProgressSection GetUserProgress(std::int64_t) override { return {}; }
  UserSection GetUser(std::int64_t) override { return {}; }
  Slice::ResourcesSection GetUserResources() override { return {}; }
  Slice::LootboxesSection GetUserLootboxes(const std::string&) override { return {}; }
  Slice::StatisticsSection GetUserStatistics() override { return {}; }
  Slice::ProgressSection GetUserTotalProgress() override { return {}; }
  Slice::SettingsSection GetUserSettings() override { return {}; }
  Slice::ContractsSection GetUserContracts(const std::string&) override { return {}; }
  Slice::ArsenalSection GetUserArsenal(const std::string&) override { return {}; }
  Slice::AbilitiesSection GetUserAbilities(const std::string&) override { return {}; }
  Slice::AuthSection GetUserAuth() override { return {}; }
  std::string GetQualitySetting() override { return {}; }
  std::string GetUserCharacter() override { return {}; }
  std::string GetLanguage() override { return {}; }
  bool IsOnline() override { return false; }
  std::uint64_t GetUserId() override { return 0; }
  std::uint16_t GetGDVersion() override { return 0; }
  bool CollectFpsActive() override { return true; }
  bool IsProfileServer() override { return false; }
  std::string PlayerName() override { return {}; }
};

// One simulated frame. The clock is moved by hand, so the simulated rate is 60 fps however fast
// the loop really runs.
constexpr double FrameSeconds = 1.0 / 60.0;
// 600 frames of 1/60 s are 10 simulated seconds per batch, long enough to span several one-second
// sampling periods and to make the two timer reads around a batch negligible.
constexpr int FramesPerBatch = 600;

// Brings the shared state to a known start: the default clock is reset first, then the provider is
// registered, then the Battle collection state is set. The provider is handed over by address, so
// it has to stay alive until the caller registers nullptr.
void Setup(CollectingProvider& provider) {
  Platform::Clock::ResetDefault();
  Analytics::SetGameDataProvider(&provider);
  Analytics::FPS::SetCollectState(Analytics::FPS::FPSState::Battle, "bench", "map");
}

// Advances the clock before each Collect, so every call sees a new time; without the step the
// simulated time would stand still and no sampling period would ever pass.
void CollectFrames(int frames) {
  auto& clock = Platform::Clock::Default();
  for (int i = 0; i < frames; ++i) {
    clock.AdvanceRealTime(FrameSeconds);
    Analytics::FPS::Collect(60);
  }
}

// The floor: one clock step, one clock read and one compare per frame.
double g_last = 0;
void BaselineFrames(int frames) {
  auto& clock = Platform::Clock::Default();
  for (int i = 0; i < frames; ++i) {
    clock.AdvanceRealTime(FrameSeconds);
    const double now = clock.RealtimeSinceStartup();
    // Steps of 1/60 s need about 60 frames to add up to 1.0, so the store is the rare case and the
    // usual frame pays for the comparison alone.
    if (now - g_last >= 1.0) g_last = now;
    benchmark::DoNotOptimize(g_last);
  }
}

// Runs the body once and returns its wall time in seconds. steady_clock never goes backwards, so
// the result cannot be negative. The cost of reading the timer is included, which is why short
// bodies are passed in as batches.
template <class Body>
double Seconds(Body&& body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FpsCollectPerFrame(benchmark::State& state) {
  CollectingProvider provider;
  Setup(provider);
  // One frame per iteration makes the reported time a per-frame time, with the clock step included
  // just as it is in the baseline.
  for (auto _ : state) CollectFrames(1);
  // The provider is a local object, so it is unregistered before it goes out of scope; otherwise
  // Analytics would be left with a dangling pointer.
  Analytics::SetGameDataProvider(nullptr);
}
BENCHMARK(BM_FpsCollectPerFrame);

void BM_ClockReadAndComparePerFrame(benchmark::State& state) {
  Platform::Clock::ResetDefault();
  for (auto _ : state) BaselineFrames(1);
}
BENCHMARK(BM_ClockReadAndComparePerFrame);

void BM_FpsCollectToClockReadRatio(benchmark::State& state) {
  CollectingProvider provider;
  Setup(provider);
  double collect = 0, baseline = 0;
  // Both sides run in turn within each iteration, so a change in processor speed or load hits them
  // about equally and largely cancels out of the ratio.
  for (auto _ : state) {
    collect += Seconds([] { CollectFrames(FramesPerBatch); });
    baseline += Seconds([] { BaselineFrames(FramesPerBatch); });
  }
  // Both totals cover the same number of frames, so no division by the frame count is needed: 30
  // us against 10 us gives 3.0. It is set after the loop because only the sums over all iterations
  // are meaningful.
  state.counters["collect_ratio"] = collect / baseline;
  Analytics::SetGameDataProvider(nullptr);
}
BENCHMARK(BM_FpsCollectToClockReadRatio);

}  // namespace

// [SECTION] battle_stats for a full battle: records to request body

#include <zlib.h>

#include <nlohmann/json.hpp>

#include "telemetry/analytics/pulsegrid_integration.h"

namespace {

using Korvane::Integrations::PulsegridIntegration;
namespace Model = Korvane::Integrations::PulsegridDataModel;
namespace Pulsegrid = Korvane::Integrations::Pulsegrid;

// Builds a fixed package of 16 players with 3 rewards each, 48 rewards in all. Both lists are
// filled here because the body and reference builders dereference them without checking for
// absence.
Model::BattleStatsPackage FullBattle() {
  Model::BattleStatsPackage stats;
  stats.Tech = {6, std::string("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee"), false, 1700000000};
  stats.Application = {std::string("1.0.0"), std::string("17")};
  stats.Game.BattleType = "pvp";
  stats.Game.GameMode.Map = "Cuba";
  stats.Battle.Players.emplace(16);
  int n = 0;
  for (auto& player : *stats.Battle.Players) {
    // The name carries double quotes, angle brackets and an apostrophe, for example Player "0"
    // <o'k>, so writing it as JSON has to take the escaping path and not just copy plain text.
    player.PlayerName = "Player \"" + std::to_string(n) + "\" <o'k>";
    player.InstallId = "0123456789abcdef0123456789abcdef";
    player.WeaponEntityName = "Weapon:Ranged:3";
    player.UserHp = 100 + n;
    player.Rewards.emplace(3);
    for (auto& reward : *player.Rewards) reward.EntityName = "Misc:Gold:1";
    ++n;
  }
  return stats;
}

// What the builder does between the records and the request body.
std::string BattleStatsBody(const Model::BattleStatsPackage& stats) {
  // std::in_place makes the list present but empty. A default-constructed one would hold no
  // vector, and the inserts below need one to append to.
  Model::List<Model::Lootbox::Reward> rewards(std::in_place);
  for (const auto& player : *stats.Battle.Players) {
    rewards->insert(rewards->end(), player.Rewards->begin(), player.Rewards->end());
  }
  // The package becomes the first record, then players and joined rewards are added as subevents
  // of their own. The finished wrapper is turned into JSON, put into the envelope and only then
  // compressed, so the timing covers every conversion from records to bytes.
  auto wrapper = PulsegridIntegration::WrapSubevents(Pulsegrid::ToJson(stats));
  wrapper.AddSubEvent("Players", Pulsegrid::ListToJson(stats.Battle.Players));
  wrapper.AddSubEvent("Rewards", Pulsegrid::ListToJson(rewards));
  const std::string envelope = PulsegridIntegration::ComposeMessage(
      "battle_stats", stats.Tech.EventDate, *stats.Tech.AppKey, Pulsegrid::ToJson(wrapper));
  return PulsegridIntegration::CompressMessage(envelope);
}

// The reference: a ready document tree dumped by the JSON library and deflated once.
std::string ReferenceBody(const nlohmann::ordered_json& tree) {
  const std::string text = tree.dump();
  // compressBound gives the largest size the deflated text can take, so the output fits even if
  // the text does not shrink. The size variable is both input and output: it holds the capacity
  // before compress2 and the bytes really written after it, hence the resize.
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
            static_cast<uLong>(text.size()), Z_DEFAULT_COMPRESSION);
  out.resize(size);
  return out;
}

// The same content as the request: the package, the players and the joined rewards.
nlohmann::ordered_json ReferenceTree(const Model::BattleStatsPackage& stats) {
  Model::List<Model::Lootbox::Reward> rewards(std::in_place);
  for (const auto& player : *stats.Battle.Players) {
    rewards->insert(rewards->end(), player.Rewards->begin(), player.Rewards->end());
  }
  // Parses the text into a subtree, so Data is nested JSON and not an escaped string. ordered_json
  // keeps insertion order, which puts Subevent before Data in the dump. Passing nullptr gives the
  // package's own record a JSON null as its Subevent.
  auto record = [](nlohmann::ordered_json subevent, const std::string& json) {
    nlohmann::ordered_json entry;
    entry["Subevent"] = std::move(subevent);
    entry["Data"] = nlohmann::ordered_json::parse(json);
    return entry;
  };
  nlohmann::ordered_json tree;
  tree["Records"] =
      nlohmann::ordered_json::array({record(nullptr, Pulsegrid::ToJson(stats)),
                                     record("Players", Pulsegrid::ListToJson(stats.Battle.Players)),
                                     record("Rewards", Pulsegrid::ListToJson(rewards))});
  return tree;
}

void BM_BattleStatsBody(benchmark::State& state) {
  const auto stats = FullBattle();
  for (auto _ : state) benchmark::DoNotOptimize(BattleStatsBody(stats));
}
BENCHMARK(BM_BattleStatsBody);

void BM_BattleStatsOrderedJsonDumpAndDeflate(benchmark::State& state) {
  // The tree is built before the loop, so converting the records and parsing them is left out of
  // the reference time; only dump and deflate are measured.
  const auto tree = ReferenceTree(FullBattle());
  for (auto _ : state) benchmark::DoNotOptimize(ReferenceBody(tree));
}
BENCHMARK(BM_BattleStatsOrderedJsonDumpAndDeflate);

void BM_BattleStatsToReferenceRatio(benchmark::State& state) {
  const auto stats = FullBattle();
  const auto tree = ReferenceTree(stats);
  double body = 0, reference = 0;
  for (auto _ : state) {
    // DoNotOptimize makes the returned string count as used, so the compiler cannot drop the work
    // that produced it.
    body += Seconds([&] { benchmark::DoNotOptimize(BattleStatsBody(stats)); });
    reference += Seconds([&] { benchmark::DoNotOptimize(ReferenceBody(tree)); });
  }
  state.counters["body_ratio"] = body / reference;
}
BENCHMARK(BM_BattleStatsToReferenceRatio);

}  // namespace

// [SECTION] Backend metrics: one counter increment against a locked map lookup

#include <mutex>
#include <unordered_map>

#include "integrations/tracegrid.h"

namespace {

using Korvane::Integrations::Agent;
using Korvane::Integrations::Tracegrid;

// The library may call a benchmark function several times while it looks for an iteration count,
// and two benchmarks share this setup, so a second call returns early. The 64 names, metric.0 to
// metric.63, give the agent a filled table before FPS is incremented.
void ConfigureBenchAgent() {
  if (Tracegrid::IsConfigured()) return;
  Korvane::Integrations::AgentSettings settings;
  settings.StartSender = false;  // nothing is sent; only recording is timed
  Tracegrid::Configure("https://127.0.0.1:9/monitor/receive", "bench", "bench", "bench", 1, settings);
  for (int i = 0; i < 64; ++i) Tracegrid::Increment("metric." + std::to_string(i), 1);
}

std::mutex g_mutex;
// Holds the same 64 names plus FPS, 65 entries. It is filled during static initialisation, so no
// benchmark pays for it.
std::unordered_map<std::string, std::int64_t> g_table = [] {
  std::unordered_map<std::string, std::int64_t> table;
  for (int i = 0; i < 64; ++i) table["metric." + std::to_string(i)] = 0;
  table["FPS"] = 0;
  return table;
}();

void IncrementBaseline() {
  std::lock_guard lock(g_mutex);
  // The map's key type is std::string, so each lookup also builds a temporary string from the
  // character pointer. The entry is found but its count is left alone.
  auto it = g_table.find(std::string_view("FPS").data());
  benchmark::DoNotOptimize(it);
}

void BM_TracegridIncrement(benchmark::State& state) {
  ConfigureBenchAgent();
  for (auto _ : state) Tracegrid::Increment("FPS", 1);
}
BENCHMARK(BM_TracegridIncrement);

void BM_MutexMapFindUnlock(benchmark::State& state) {
  for (auto _ : state) IncrementBaseline();
}
BENCHMARK(BM_MutexMapFindUnlock);

void BM_TracegridIncrementToMapFindRatio(benchmark::State& state) {
  ConfigureBenchAgent();
  // 10000 calls per timed batch spread the cost of the timer reads thinly. Being constexpr, the
  // value can be read inside the lambdas without a capture.
  constexpr int Batch = 10000;
  double increment = 0, baseline = 0;
  for (auto _ : state) {
    increment += Seconds([] {
      for (int i = 0; i < Batch; ++i) Tracegrid::Increment("FPS", 1);
    });
    baseline += Seconds([] {
      for (int i = 0; i < Batch; ++i) IncrementBaseline();
    });
  }
  state.counters["increment_ratio"] = increment / baseline;
}
BENCHMARK(BM_TracegridIncrementToMapFindRatio);

}  // namespace
