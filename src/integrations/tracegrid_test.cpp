// Tests of the backend metrics agent: kinds and windows, the body, the cycle's outcomes against a local
// HTTPS receiver, bounds, and recording from many threads.
#include "integrations/tracegrid.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "framework/errors.h"
#include "framework/logger.h"
#include "platform/clock.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "platform/web_request_test_server.h"
#include "testing/alloc_counter.h"

namespace Korvane::Integrations {
namespace {

class TracegridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Trace lines on: the cycle reports through them.
    ::Platform::Preferences::SetFilePath(std::string(KORVANE_TEST_TMP) + "/tracegrid_prefs_" +
                                         std::to_string(::getpid()) + ".json");
    ::Platform::Preferences::SetInt("LogModules", 2147483647);
    ::Platform::Preferences::SetInt("EnableTraceLog", 1);
    Lumora::Utils::Logger::Debug::Internal::ResetForTests();
    _https.Server().Put("/monitor/receive", [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock lock(_mutex);
      _released.wait(lock, [this] { return !_hold; });  // a receiver that does not answer while held
      _bodies.push_back(req.body);
      _contentTypes.push_back(req.get_header_value("Content-Type"));
      if (_delaySeconds > 0) ::Platform::Clock::Default().AdvanceRealTime(_delaySeconds);
      res.status = _status;
    });
    _https.Start();
  }
  void TearDown() override {
    Hold(false);
    Tracegrid::Internal::ResetForTests();
    ::Platform::Preferences::ResetForTests();
    Lumora::Utils::Logger::Debug::Internal::ResetForTests();
    ::Platform::Clock::ResetDefault();
  }
  std::unique_ptr<Agent> MakeAgent(Agent::Settings settings = {}) {
    settings.CaFile = ::Platform::Testing::TestCertificate::Get().CertFile;
    settings.StartSender = false;
    return std::make_unique<Agent>(_https.Url("/monitor/receive"), "release", "client", "inst", 3, settings);
  }
  static double Now() { return ::Platform::Clock::Default().UtcNowUnixMilliseconds() / 1000.0; }
  static void Advance(double seconds) { ::Platform::Clock::Default().AdvanceRealTime(seconds); }

  void Hold(bool hold) {
    {
      std::lock_guard lock(_mutex);
      _hold = hold;
    }
    _released.notify_all();
  }

  std::mutex _mutex;
  std::condition_variable _released;
  bool _hold = false;
  std::vector<std::string> _bodies;
  std::vector<std::string> _contentTypes;
  int _status = 200;
  double _delaySeconds = 0;
  ::Platform::Testing::TestHttpsServer _https;
};

TEST_F(TracegridTest, ValueWindowIsSentOnceWithItsFigures) {
  auto agent = MakeAgent();
  agent->Value("ping", 1.0f);
  agent->Value("ping", 3.0f);
  agent->Value("ping", 2.0f);
  Advance(5.0);
  EXPECT_EQ(agent->RunCycle(Now()).Sent, 0) << "due only after more than 5 s";
  Advance(0.5);
  const auto cycle = agent->RunCycle(Now());
  ASSERT_EQ(cycle.Sent, 1);
  EXPECT_EQ(cycle.Status, 200);
  const std::int64_t date = static_cast<std::int64_t>(Now());
  EXPECT_EQ(cycle.Body,
            R"([{"db":1,"date":)" + std::to_string(date) +
                R"(,"event":"ping","version":3,"environment":"release","type":"client","instanceid":"inst",)"
                R"("data":{"samples":3,"time":5.5,"avg":2.0,"min":1.0,"max":3.0}}])");
  ASSERT_EQ(_bodies.size(), 1u);
  EXPECT_EQ(_bodies[0], cycle.Body) << "one PUT per cycle to exactly the URL";
  EXPECT_EQ(_contentTypes[0], "application/json; charset=utf-8");
  Advance(6.0);
  EXPECT_EQ(agent->RunCycle(Now()).Sent, 0) << "a fresh window";
}

TEST_F(TracegridTest, CountersCarrySamplesAndTimeOnlyAndNetZeroIsNotSent) {
  auto agent = MakeAgent();
  agent->Increment("FPS", 1);
  agent->Increment("FPS", -1);
  Advance(6.0);
  EXPECT_EQ(agent->RunCycle(Now()).Sent, 0);
  agent->Increment("FPS", 2);
  const auto cycle = agent->RunCycle(Now());
  ASSERT_EQ(cycle.Sent, 1);
  const auto data = nlohmann::ordered_json::parse(cycle.Body)[0]["data"];
  EXPECT_EQ(data.dump(), R"({"samples":2,"time":6.0})") << "the window start stayed through the idle time";

  // A total beyond 32 bits saturates instead of wrapping.
  for (int i = 0; i < 3; ++i) agent->Increment("big", std::numeric_limits<std::int32_t>::max());
  Advance(6.0);
  const auto big = nlohmann::json::parse(agent->RunCycle(Now()).Body);
  EXPECT_EQ(big[0]["data"]["samples"], std::numeric_limits<std::int32_t>::max());
}

TEST_F(TracegridTest, KindsDoNotMixAndBadInputIsRefused) {
  auto agent = MakeAgent();
  ::Platform::LogCapture log;
  { auto token = agent->Timer("t"); }
  agent->Value("t", 4.0f);  // a timer is a value metric
  agent->Value("v", 1.0f);
  EXPECT_FALSE(agent->Timer("v"));
  EXPECT_TRUE(log.Contains("Metric v was initialized as ValueMetric, but used as timer. Skip measurement"));
  agent->Increment("v", 1);
  EXPECT_TRUE(log.Contains("Metric v was initialized as ValueMetric, but used as counter. Skip measurement"));
  EXPECT_THROW(agent->Value("", 1.0f), Lumora::ArgumentNullException);

  agent->Value("nan", std::numeric_limits<float>::quiet_NaN());
  agent->Value("nan", std::numeric_limits<float>::infinity());
  int lines = 0;
  for (const auto& m : log.Messages())
    lines += m.find("Metric nan: a sample that is not") != std::string::npos;
  EXPECT_EQ(lines, 1) << "one line per metric";
  Advance(6.0);
  const auto cycle = agent->RunCycle(Now());
  EXPECT_EQ(cycle.Sent, 2) << "t and v; nan holds no sample";
  EXPECT_TRUE(nlohmann::json::accept(cycle.Body));
}

TEST_F(TracegridTest, TheTableHasACap) {
  Agent::Settings settings;
  settings.MaxMetrics = 2;
  auto agent = MakeAgent(settings);
  ::Platform::LogCapture log;
  agent->Increment("a", 1);
  agent->Increment("b", 1);
  agent->Increment("Buy.type.user-supplied", 1);
  EXPECT_EQ(agent->MetricCount(), 2u);
  EXPECT_TRUE(log.Contains("refused metric Buy.type.user-supplied"));
}

TEST_F(TracegridTest, CycleOutcomesAreLoggedAndPaced) {
  auto agent = MakeAgent();
  ::Platform::LogCapture log;
  const double start = Now();
  const auto idle = agent->RunCycle(start);
  EXPECT_EQ(idle.Sent, 0);
  EXPECT_DOUBLE_EQ(idle.SleepSeconds, 1.0);
  EXPECT_TRUE(_bodies.empty());

  agent->Value("x", 1);
  Advance(6.0);
  _status = 500;
  const auto failed = agent->RunCycle(Now());
  EXPECT_EQ(failed.Status, 500);
  EXPECT_TRUE(
      log.Contains("[Tracegrid]-[Sender]: send 1 metrics, status code InternalServerError, now sleeps for"));

  agent->Value("x", 1);
  Advance(6.0);
  _status = 200;
  _delaySeconds = 2.5;
  const auto slow = agent->RunCycle(Now());
  EXPECT_EQ(slow.SleepSeconds, 0.0) << "the next cycle starts at once";
  EXPECT_TRUE(log.Contains(
      "send takes more than 1 seconds to complete: 2.500 seconds for 1 metrics, status code OK"));
}

// A receiver that stays away (a host name that does not resolve, a time-out) is said once per state
// change: one error when sends start failing, one line when they succeed again, not one per cycle.
TEST_F(TracegridTest, FailedSendsAreLoggedOncePerStateChange) {
  Agent::Settings settings;
  settings.TimeoutSeconds = 1;
  auto agent = MakeAgent(settings);
  ::Platform::LogCapture log;
  const auto failures = [&] {
    std::size_t n = 0;
    for (const auto& line : log.Messages())
      n += line.find("[Tracegrid]-[Sender] Http request exception") == 0;
    return n;
  };
  const auto cycle = [&] {
    agent->Value("x", 1);
    Advance(6.0);
    return agent->RunCycle(Now());
  };
  Hold(true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cycle().Sent, 1);
  EXPECT_EQ(failures(), 1u) << "the same failure three cycles running";
  Hold(false);
  EXPECT_EQ(cycle().Status, 200);
  EXPECT_TRUE(log.Contains("[Tracegrid]-[Sender] the metrics receiver answers again after 3 failed sends"));
  EXPECT_EQ(cycle().Status, 200);
  Hold(true);
  (void)cycle();
  EXPECT_EQ(failures(), 2u) << "a new failure after a success";
  Hold(false);
}

TEST_F(TracegridTest, ReceiverMustBeHttpsAndIsLoggedWithoutSecrets) {
  ::Platform::LogCapture log;
  Agent agent("http://metrics.example/monitor/receive", "release", "client", "i", 1);
  EXPECT_FALSE(agent.IsSending());
  EXPECT_EQ(Agent::SafeUrl("https://user:secret@metrics.example:8443/monitor/receive?token=abc"),
            "https://metrics.example:8443/monitor/receive");
  EXPECT_TRUE(log.Contains("refused metrics receiver http://metrics.example/monitor/receive"));
}

TEST_F(TracegridTest, UnconfiguredTracegridDoesNothing) {
  EXPECT_FALSE(Tracegrid::IsConfigured());
  EXPECT_FALSE(Tracegrid::Timer("t"));
  Tracegrid::Value("v", 1);
  Tracegrid::Increment("c", 1);
  Agent::Settings settings;
  settings.StartSender = false;
  settings.CaFile = ::Platform::Testing::TestCertificate::Get().CertFile;
  Tracegrid::Configure(_https.Url("/monitor/receive"), "release", "client", "i", 1, settings);
  EXPECT_TRUE(Tracegrid::IsConfigured());
  EXPECT_TRUE(Tracegrid::Timer("t"));
}

TEST(TracegridRecording, RecordingAnExistingMetricAllocatesNothing) {
  Agent::Settings settings;
  settings.StartSender = false;
  Agent agent("https://127.0.0.1:9/monitor/receive", "release", "client", "inst", 1, settings);
  agent.Increment("FPS", 1);
  agent.Value("v", 1);
  ::Testing::AllocationCounter counter;
  for (int i = 0; i < 1000; ++i) {
    agent.Increment("FPS", 1);
    agent.Value("v", 2);
  }
  EXPECT_EQ(counter.Stop(), 0u);
}

TEST_F(TracegridTest, EightThreadsRecordingWhileCyclesSnapshotLoseNoCount) {
  Agent::Settings settings;
  settings.Now = [] { return 0.0; };
  std::atomic<double> now{0.0};
  settings.Now = [&now] { return now.load(); };
  auto agent = MakeAgent(settings);
  _status = 204;
  constexpr int PerThread = 20000;
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < PerThread; ++i) agent->Increment("hits", 1);
    });
  }
  go = true;
  std::int64_t total = 0;
  auto collect = [&] {
    now = now.load() + 6.0;
    const auto cycle = agent->RunCycle(now);
    if (cycle.Sent > 0) total += nlohmann::json::parse(cycle.Body)[0]["data"]["samples"].get<std::int64_t>();
  };
  for (int i = 0; i < 5; ++i) collect();
  for (auto& t : threads) t.join();
  collect();
  EXPECT_EQ(total, 8 * PerThread);
}

}  // namespace
}  // namespace Korvane::Integrations
