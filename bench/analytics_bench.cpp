// Frame-rate collection cost per frame at 60 fps, against the least a frame-rate sampler must do (advance
// and read the clock, compare with the last sample), separately and as a ratio measured in one loop.
#include <benchmark/benchmark.h>

#include <chrono>

#include "integrations/analytics/analytics.h"
#include "platform/clock.h"

namespace {

using Korvane::Integrations::Analytics;
using Korvane::Integrations::IGameDataProvider;

// Frame-rate collection on; nothing else is asked during collection.
class CollectingProvider : public IGameDataProvider {
 public:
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

constexpr double FrameSeconds = 1.0 / 60.0;
constexpr int FramesPerBatch = 600;

void Setup(CollectingProvider& provider) {
  Platform::Clock::ResetDefault();
  Analytics::SetGameDataProvider(&provider);
  Analytics::FPS::SetCollectState(Analytics::FPS::FPSState::Battle, "bench", "map");
}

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
    if (now - g_last >= 1.0) g_last = now;
    benchmark::DoNotOptimize(g_last);
  }
}

template <class Body>
double Seconds(Body&& body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FpsCollectPerFrame(benchmark::State& state) {
  CollectingProvider provider;
  Setup(provider);
  for (auto _ : state) CollectFrames(1);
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
  for (auto _ : state) {
    collect += Seconds([] { CollectFrames(FramesPerBatch); });
    baseline += Seconds([] { BaselineFrames(FramesPerBatch); });
  }
  state.counters["collect_ratio"] = collect / baseline;
  Analytics::SetGameDataProvider(nullptr);
}
BENCHMARK(BM_FpsCollectToClockReadRatio);

}  // namespace
