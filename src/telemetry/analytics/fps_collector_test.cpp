// Tests of the frame-rate collectors and the Analytics::FPS group.
#include "telemetry/analytics/fps_collector.h"

#include <gtest/gtest.h>

#include "telemetry/analytics/analytics_fixture_test.h"
#include "testing/alloc_counter.h"

namespace Korvane::Integrations {
namespace {

using FPS = Analytics::FPS;
using Pulsegrid::FPSAnalize;
using Pulsegrid::FpsCollector;
using Testing::AnalyticsFixture;

// Samples taken one real second apart.
FpsCollector WithSamples(const std::vector<std::int32_t>& samples) {
  // Each value is taken exactly one second after the previous one, so the whole-second gap is 1
  // and 1 − 1 = 0 zeros are added. The collector then holds just the listed values, in the listed
  // order.
  FpsCollector collector;
  for (const auto fps : samples) {
    ::Platform::Clock::Default().AdvanceRealTime(1.0);
    collector.Collect(fps);
  }
  return collector;
}

class FpsCollectorTest : public AnalyticsFixture {};

TEST_F(FpsCollectorTest, AnalysisOfSampleRuns) {
  // Expected values follow the fields of FPSAnalize. In {50, 61} the two middle samples average
  // 55.5, which integer arithmetic cuts to 55; the expected maximum there is that median and not
  // the 61, so FpsMax is not simply the largest sample.
  struct Case {
    std::vector<std::int32_t> Samples;
    std::int32_t Median, Min, MinTime, Max, MaxTime;
  };
  const Case cases[] = {
      {{30, 60, 60, 60, 90}, 60, 30, 1, 90, 1},
      {{60, 60}, 60, 60, 1, 60, 1},
      {{50, 61}, 55, 50, 1, 55, 1},
      {{0, 0, 0}, 0, 0, 1, 0, 2},       // median 0: nothing is low or high, no division by zero
      {{0, 0, 0, 30}, 0, 0, 1, 30, 1},  // median 0: a positive sample is high
  };
  for (const Case& c : cases) {
    // A new collector per case keeps the runs apart, because GetDataAnalize reorders the samples
    // it holds.
    auto collector = WithSamples(c.Samples);
    const FPSAnalize a = collector.GetDataAnalize();
    // StateTime is a count of samples and not a clock difference. StateStarted is left unchecked
    // here because it depends on the clock.
    EXPECT_EQ(a.StateTime, static_cast<std::int32_t>(c.Samples.size()));
    EXPECT_EQ(a.FpsMedian, c.Median) << testing::PrintToString(c.Samples);
    EXPECT_EQ(a.FpsMin, c.Min) << testing::PrintToString(c.Samples);
    EXPECT_EQ(a.FpsMinTime, c.MinTime) << testing::PrintToString(c.Samples);
    EXPECT_EQ(a.FpsMax, c.Max) << testing::PrintToString(c.Samples);
    EXPECT_EQ(a.FpsMaxTime, c.MaxTime) << testing::PrintToString(c.Samples);
  }
  // Comparing the whole struct also covers StateStarted: a collector that was never reset and has
  // no samples must report zero in that field too.
  EXPECT_EQ(FpsCollector().GetDataAnalize(), FPSAnalize{});
}

TEST_F(FpsCollectorTest, GapsBecomeZerosOnTheRealClockUpToTheCap) {
  FpsCollector collector;
  // The first call on a new collector stores its own sample without zeros before it, as the list
  // checked below shows.
  collector.Collect(60);
  ::Platform::Clock::Default().AdvanceRealTime(3.5);
  // 3.5 seconds hold three whole seconds, so two zeros come before the 61. The half second left
  // over is dropped: if it were carried, the next 0.9 would make 1.4 and give a sample, which the
  // following check rules out.
  collector.Collect(61);
  EXPECT_EQ(collector.Samples(), (std::vector<std::int32_t>{60, 0, 0, 61}));
  ::Platform::Clock::Default().AdvanceRealTime(0.9);
  collector.Collect(62);
  EXPECT_EQ(collector.CollectedSeconds(), 4) << "under a second: nothing, and the collect time stays";
  ::Platform::Clock::Default().AdvanceRealTime(0.2);
  // The refused call left the collect time alone, so the gap is now 0.9 + 0.2 = 1.1 seconds: one
  // whole second, one sample and no zero.
  collector.Collect(63);
  EXPECT_EQ(collector.CollectedSeconds(), 5);

  // A reset drops the samples and also restarts the gap measurement, so the 75 seconds below count
  // from here.
  collector.ResetState();
  ::Platform::Clock::Default().AdvanceRealTime(75.0);
  collector.Collect(30);
  EXPECT_EQ(collector.CollectedSeconds(), 75) << "74 zeros and the sample";

  collector.ResetState();
  ::Platform::Clock::Default().AdvanceRealTime(86400.0 * 30);  // a month in the background
  collector.Collect(30);
  // The cap limits the zeros alone; the real sample is still appended after them, hence the + 1.
  EXPECT_EQ(collector.CollectedSeconds(), PulsegridIntegration::Settings().MaxFpsZeroFill + 1);

  // The wall clock jumping back or forth adds nothing.
  collector.ResetState();
  ::Platform::Clock::Default().AdvanceRealTime(1.0);
  ::Platform::Clock::Default().SetUtcNowUnixMilliseconds(0);
  // The wall clock now reads the start of 1970 while real time moved by one second, so exactly one
  // sample is expected.
  collector.Collect(30);
  EXPECT_EQ(collector.CollectedSeconds(), 1);
}

class FpsGroupTest : public AnalyticsFixture {
 protected:
  // The two events awaited here are sent before any frame-rate report. The tests count on from
  // them, so their first report is event number 3.
  void SetUp() override {
    AnalyticsFixture::SetUp();
    CreateClient();
    Analytics::SetGameDataProvider(&_provider);
    ASSERT_TRUE(WaitForEvents(2));
  }
  // One frame a second at the given rate.
  static void Seconds(int count, std::int32_t fps = 60) {
    // Time moves before the call, so every call finds a full second elapsed and adds exactly one
    // sample.
    for (int i = 0; i < count; ++i) {
      ::Platform::Clock::Default().AdvanceRealTime(1.0);
      FPS::Collect(fps);
    }
  }
  std::vector<Testing::ReceivedEvent> FpsEvents() {
    WaitForEvents(_collector.Count());
    std::vector<Testing::ReceivedEvent> events;
    for (auto& e : _collector.Events()) {
      // rfind with position 0 can match at the start alone, which makes it a prefix test.
      if (e.Name.rfind("fps_", 0) == 0) events.push_back(e);
    }
    return events;
  }
};

TEST_F(FpsGroupTest, LobbySendsEverySixtySamplesAndOnAPlaceChange) {
  FPS::SetCollectState(FPS::FPSState::Lobby, "Home", "");
  // One sample short of the limit: still nothing to send. The next second brings the sixtieth and
  // triggers the report.
  Seconds(59);
  EXPECT_TRUE(FpsEvents().empty());
  Seconds(1);
  ASSERT_TRUE(WaitForEvents(3));
  auto events = FpsEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Name, "fps_lobby");
  EXPECT_EQ(events[0].Main()["Fps"]["Place"], "Home");
  EXPECT_EQ(events[0].Main()["Fps"]["Samples"]["FpsMain"], 60);
  // Sending empties the collector, so the next report starts from zero samples.
  EXPECT_EQ(FPS::Internal::Collector(FPS::FPSCollector::Main).CollectedSeconds(), 0);

  Seconds(5, 30);
  FPS::SetCollectState(FPS::FPSState::Lobby, "Home", "");  // same state and place: nothing
  EXPECT_EQ(FPS::Internal::Collector(FPS::FPSCollector::Main).CollectedSeconds(), 5);
  // The five samples gathered so far are sent before the new place takes over, so the report still
  // carries "Home" and a median of 30.
  FPS::SetCollectState(FPS::FPSState::Lobby, "Shop", "");
  ASSERT_TRUE(WaitForEvents(4));
  events = FpsEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].Main()["Fps"]["Place"], "Home");
  EXPECT_EQ(events[1].Main()["Fps"]["Samples"]["FpsMain"], 30);
  EXPECT_EQ(FPS::Internal::Collector(FPS::FPSCollector::Main).CollectedSeconds(), 0);
}

TEST_F(FpsGroupTest, BattleReportsEachCameraCollector) {
  FPS::SetCollectState(FPS::FPSState::Battle, "battle-key", "Cuba");
  Seconds(3, 60);
  FPS::SwitchCollector(FPS::FPSCollector::Scope);
  Seconds(2, 40);
  FPS::SwitchCollector(FPS::FPSCollector::Main);
  // Main ends with 3 + 1 = 4 samples. If switching back did not restart its collect time, the gap
  // would be three seconds and two zeros would raise the count to 6.
  Seconds(1, 60);  // the seconds spent in the scope are not zeros of the main collector
  // Leaving the battle state is what sends the report; no sample limit is involved.
  FPS::SetCollectState(FPS::FPSState::None, "", "");
  ASSERT_TRUE(WaitForEvents(3));
  const auto events = FpsEvents();
  ASSERT_EQ(events.size(), 1u);
  const auto battle = events[0].Main();
  EXPECT_EQ(events[0].Name, "fps_battle");
  EXPECT_EQ(battle["Identifiers"]["BattleKey"], "battle-key");
  EXPECT_EQ(battle["Fps"]["Map"], "Cuba");
  EXPECT_EQ(battle["Fps"]["GraphicQuality"], "High");
  EXPECT_EQ(battle["Samples"]["Main"]["StateTime"], 4);
  EXPECT_EQ(battle["Samples"]["Scope"]["StateTime"], 2);
  EXPECT_EQ(battle["Samples"]["Scope"]["FpsMain"], 40);
  // A collector that was never switched to is still reported, with zeros. Comparing the dumped
  // text also fixes the order of the keys.
  EXPECT_EQ(battle["Samples"]["Third"].dump(),
            R"({"StateTime":0,"FpsMin":0,"FpsMinTime":0,"FpsMax":0,"FpsMaxTime":0,"FpsMain":0})");
  EXPECT_EQ(battle["User"]["GameUserId"], 42);
}

TEST_F(FpsGroupTest, NothingIsCollectedOrSentWhileTheSettingIsOff) {
  _provider.Fps = false;
  FPS::SetCollectState(FPS::FPSState::Lobby, "Home", "");
  // 120 seconds would make two lobby reports if collecting were on, and the place change below
  // would be a further occasion to send.
  Seconds(120);
  FPS::SetCollectState(FPS::FPSState::Lobby, "Shop", "");
  EXPECT_EQ(FPS::Internal::Collector(FPS::FPSCollector::Main).CollectedSeconds(), 0);
  EXPECT_TRUE(FpsEvents().empty());
}

TEST_F(FpsGroupTest, SteadyFramesAllocateNothing) {
  FPS::SetCollectState(FPS::FPSState::Battle, "k", "Cuba");
  // Two seconds of frames first, so that one-time allocations are over before counting starts. The
  // battle state is used because the lobby would send and empty the collector every sixty samples.
  for (int i = 0; i < 120; ++i) {
    ::Platform::Clock::Default().AdvanceRealTime(1.0 / 60.0);
    FPS::Collect(60);
  }
  ::Testing::AllocationCounter counter;
  for (int i = 0; i < 10000; ++i) {
    ::Platform::Clock::Default().AdvanceRealTime(1.0 / 60.0);
    FPS::Collect(60);
  }
  EXPECT_EQ(counter.Stop(), 0u);
  // 10,120 frames are about 168 seconds. Rounding may make some samples take 61 frames, which
  // still gives 10,120 / 61 ≈ 165. Both figures stay below InitialCapacity, 300.
  EXPECT_GT(FPS::Internal::Collector(FPS::FPSCollector::Main).CollectedSeconds(), 160);
}

}  // namespace
}  // namespace Korvane::Integrations
