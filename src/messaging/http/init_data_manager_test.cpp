// Tests of the init data fetch against a local HTTPS server standing in for the init-data and content
// hosts: fallback, time-out, throttle, offline record and bad documents.
#include "messaging/http/init_data_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "framework/config/guid.h"
#include "framework/errors.h"
#include "integrations/analytics_ids.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "platform/web_request_test_server.h"

namespace Korvane::Network {
namespace {

// Drives the real GetInitData task against one local HTTPS server whose two routes play the two
// hosts. Tests set the replies, settings and stored time-out first, then start the fetch and step
// frames by hand until the task completes; nothing advances the clock between steps. The result is
// judged by the returned record, the remembered time-out, the log and the number of requests each
// route saw. Manager state, clock, scheduler and preferences are process-wide, so the fixture
// resets them around each test. Server handlers run on other threads and share the counters with
// the test through a mutex.
constexpr const char* Path = "/android/release.1.0.5.json";

// What one route answers. With Hold the handler keeps the request open, which plays a silent host.
struct HostReply {
  int Status = 200;
  std::string Body;
  bool Hold = false;
};

class InitDataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::Clock::ResetDefault();
    // Tests jump up to 10 s in one frame, and the throttle compares game time, so such a step has
    // to count in full.
    Platform::Clock::Default().SetMaximumDeltaTime(1000.0f);
    Platform::TaskScheduler::Main().Reset();
    InitDataManager::Internal::ResetForTests();
    // Builds one handler per route. The inner lambda copies the flag and the fixture pointer, so
    // it stays valid after SetUp returns.
    auto handler = [this](bool fallback) {
      return [this, fallback](const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(_mutex);
        (fallback ? _fallbackCount : _primaryCount)++;
        _lastId = req.get_param_value("id");
        // Copied when the request arrives. The test thread writes Primary and Fallback without the
        // mutex, so they must be set before the fetch starts.
        const HostReply reply = fallback ? Fallback : Primary;
        // Waiting gives the mutex up, so PrimaryCount() can be read while a request is held. It
        // ends when TearDown sets _released, or after 10 s.
        if (reply.Hold) _cv.wait_for(lock, std::chrono::seconds(10), [this] { return _released; });
        res.status = reply.Status;
        res.set_content(reply.Body, "application/json");
      };
    };
    _https.Server().Get(Path, handler(false));
    // The fetch puts "/init/" before the path on the content host only. That prefix alone tells
    // the two hosts apart here, as both settings name the same address.
    _https.Server().Get(std::string("/init") + Path, handler(true));
    _https.Start();
    Platform::Testing::TestHttpsServer::TrustIn(*_manager);

    InitDataSettings& settings = InitDataManager::Settings();
    settings.InitDataHost = "127.0.0.1:" + std::to_string(_https.Port());
    settings.ContentHost = settings.InitDataHost;
    // The leading slash is dropped because GetInitData puts its own between host and path.
    settings.InitDataPath = [] { return std::string(Path).substr(1); };
    settings.ProfileServerHost = [] { return std::string("https://lobby.test/profile/x"); };
    settings.MatchMakerServerHost = [] { return std::string("https://lobby.test/mm/x"); };
    // A raw pointer: the settings must let go of it before _manager is destroyed.
    settings.Manager = _manager.get();
  }
  void TearDown() override {
    {
      std::lock_guard lock(_mutex);
      // Lets a handler that is still held return before the server is stopped.
      _released = true;
    }
    _cv.notify_all();
    // The order matters: first the settings drop the manager pointer and the lambdas that tests
    // installed, then the scheduler is reset, and only then the manager goes, since a suspended
    // fetch holds a reference to it.
    InitDataManager::Internal::ResetForTests();
    Platform::TaskScheduler::Main().Reset();
    _manager.reset();
    _https.Stop();
    Platform::Preferences::ResetForTests();
    Integrations::Analytics::Internal::ResetForTests();
    Platform::Clock::ResetDefault();
  }

  // Frames of frameSeconds each until the task is done (bounded).
  std::shared_ptr<InitData> Run(Platform::Task<std::shared_ptr<InitData>> task, double frameSeconds = 0.02) {
    // At the default step, 500 frames make 10 s of clock time, twice the time-out of one request.
    for (int i = 0; i < 500 && !task.IsCompleted(); ++i) {
      _manager->WaitAndPoll(20);
      Platform::FrameLoop::Main().StepFrame(frameSeconds);
    }
    EXPECT_TRUE(task.IsCompleted());
    // GetResult rethrows the task's failure, so a test that expects an exception polls by itself
    // instead of calling Run.
    return task.IsCompleted() ? task.GetResult() : nullptr;
  }
  void PollFrame() {
    _manager->WaitAndPoll(20);
    Platform::FrameLoop::Main().StepFrame(0.02);
  }
  int PrimaryCount() {
    std::lock_guard lock(_mutex);
    return _primaryCount;
  }
  std::string LastId() {
    std::lock_guard lock(_mutex);
    return _lastId;
  }
  int FallbackCount() {
    std::lock_guard lock(_mutex);
    return _fallbackCount;
  }

  // Untouched, a reply is status 200 with an empty body, which the fetch takes for incorrect init
  // data.
  HostReply Primary;
  HostReply Fallback;

 private:
  std::mutex _mutex;
  std::condition_variable _cv;
  bool _released = false;
  int _primaryCount = 0;
  int _fallbackCount = 0;
  std::string _lastId;
  Platform::Testing::TestHttpsServer _https;
  std::unique_ptr<Platform::WebRequestManager> _manager = std::make_unique<Platform::WebRequestManager>();
};

TEST_F(InitDataManagerTest, ForceOfflineBuildsTheOfflineRecordWithoutARequest) {
  InitDataManager::Settings().IsForceOffline = [] { return true; };
  Integrations::Analytics::SetPulsegridAnalyticsHost("https://collector.test");
  const auto data = Run(InitDataManager::GetInitData());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->servers_status, "offline");
  // "offline" is not among the texts that ServerStatus() maps, so the offline record reads as
  // Unknown.
  EXPECT_EQ(data->ServerStatus(), ServerStatus::Unknown);
  EXPECT_TRUE(data->active);
  EXPECT_FLOAT_EQ(data->servers_support_timeout, 30.0f);
  EXPECT_EQ(data->pulsegrid_url, "https://collector.test");
  EXPECT_EQ(data->pulsegrid_timeout, 10);
  EXPECT_EQ(data->profile_url, "https://lobby.test/profile/x");
  EXPECT_EQ(data->matchmaker_url, "https://lobby.test/mm/x");
  EXPECT_EQ(InitDataManager::LastInitData(), data);
  EXPECT_EQ(PrimaryCount() + FallbackCount(), 0);
}

TEST_F(InitDataManagerTest, ZeroTimeOutsReadAsDefaultsAndTheThrottleHoldsForTheTimeOut) {
  Primary.Body = R"({"active":true,"servers_status":"online","init_timeout":0,"pulsegrid_timeout":0,
                     "localization_version":"1.4"})";
  // This 9 s does not hold back the first fetch, because the last request time starts at the
  // lowest float. It shows below that the document's time-out replaces the stored one.
  Platform::Preferences::SetFloat("INIT_TIMEOUT", 9.0f);
  const auto data = Run(InitDataManager::GetInitData());
  ASSERT_NE(data, nullptr);
  EXPECT_FLOAT_EQ(data->init_timeout, 5.0f);
  EXPECT_EQ(data->pulsegrid_timeout, 10);
  EXPECT_FLOAT_EQ(InitDataManager::InitTimeout(), 5.0f);
  EXPECT_EQ(data->LocalizationVersion(), DottedVersion({1, 4}));
  EXPECT_EQ(PrimaryCount(), 1);
  EXPECT_EQ(FallbackCount(), 0);
  EXPECT_TRUE(Lumora::Guid::TryParse(LastId()).has_value());  // the cache-defeating id

  // Within 5 s of the last request's start: the last result, no request.
  const auto again = Run(InitDataManager::GetInitData());
  EXPECT_EQ(again, data);
  EXPECT_EQ(PrimaryCount(), 1);
  // The throttle counts from the request's start and compares with "<", so a further 5 s is enough
  // even without the frames already run.
  Platform::FrameLoop::Main().StepFrame(5.0);
  Run(InitDataManager::GetInitData());
  EXPECT_EQ(PrimaryCount(), 2);
}

TEST_F(InitDataManagerTest, AnAbsurdTimeOutKeepsTheDefaultAndTheThrottleStillFetches) {
  Primary.Body = R"({"servers_status":"online","init_timeout":1e39,"profile_url":"https://p.test/hidden"})";
  Platform::LogCapture log;
  const auto data = Run(InitDataManager::GetInitData());
  ASSERT_NE(data, nullptr);
  // Two steps lead to 5: the record rejects 1e39 and keeps 0, then GetInitData reads 0 as the
  // default.
  EXPECT_FLOAT_EQ(data->init_timeout, 5.0f);
  EXPECT_FLOAT_EQ(InitDataManager::InitTimeout(), 5.0f);
  EXPECT_TRUE(log.Contains("[InitDataManager] - GetInitData: init_timeout 1e+39 is outside 0..3600"));
  EXPECT_TRUE(log.Contains("json: {servers_status, init_timeout, profile_url}"));
  EXPECT_FALSE(log.Contains("p.test/hidden"));  // the document's values are not logged
  Platform::FrameLoop::Main().StepFrame(5.0);
  Run(InitDataManager::GetInitData());
  EXPECT_EQ(PrimaryCount(), 2);
}

TEST_F(InitDataManagerTest, AnEmptyDocumentKeepsThePreviousResultAndResetsTheTimeOut) {
  auto previous = std::make_shared<InitData>();
  InitDataManager::SetLastInitData(previous);
  Platform::Preferences::SetFloat("INIT_TIMEOUT", 9.0f);
  Platform::FrameLoop::Main().StepFrame(10.0);  // past the throttle
  Primary.Body = "{}";
  Platform::LogCapture log;
  const auto data = Run(InitDataManager::GetInitData());
  // The same object, not an equal copy: an unusable document leaves the last result in place.
  EXPECT_EQ(data, previous);
  EXPECT_FLOAT_EQ(InitDataManager::InitTimeout(), 5.0f);
  EXPECT_TRUE(log.Contains("[InitDataManager] - GetInitData: receive incorrect init data - {}"));
}

TEST_F(InitDataManagerTest, AnHttpErrorSwitchesToTheContentHost) {
  // An error status counts as a failed request. A 200 with an unusable body would not lead to the
  // content host.
  Primary.Status = 404;
  Fallback.Body = R"({"servers_status":"support","servers_support_timeout":120})";
  Platform::LogCapture log;
  const auto data = Run(InitDataManager::GetInitData());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->ServerStatus(), ServerStatus::Support);
  EXPECT_EQ(FallbackCount(), 1);
  EXPECT_TRUE(log.Contains("[InitDataManager] - GetInitData: switch to ocdn because of "));
}

TEST_F(InitDataManagerTest, APrimaryThatTimesOutAfterFiveSecondsLeadsToExactlyOneFallback) {
  Primary.Hold = true;
  Fallback.Body = R"({"servers_status":"online"})";
  auto task = InitDataManager::GetInitData();
  // Waits until the server has the request. 200 frames of 0.02 s are 4 s, so this loop alone
  // cannot reach the 5 s time-out.
  for (int i = 0; i < 200 && PrimaryCount() == 0; ++i) {
    PollFrame();
  }
  ASSERT_EQ(PrimaryCount(), 1);
  Platform::FrameLoop::Main().StepFrame(4.5);
  EXPECT_EQ(FallbackCount(), 0);
  // The first steps of 0.5 s carry the primary past 5 s. The fallback measures from its own start,
  // so it has about ten such frames to answer.
  const auto data = Run(task, 0.5);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->ServerStatus(), ServerStatus::Online);
  EXPECT_EQ(PrimaryCount(), 1);
  EXPECT_EQ(FallbackCount(), 1);
}

TEST_F(InitDataManagerTest, WithoutInternetTheLastResultComesBackAtOnce) {
  InitDataManager::Settings().IsInternetReachable = [] { return false; };
  Platform::Preferences::SetFloat("INIT_TIMEOUT", 9.0f);
  Platform::FrameLoop::Main().StepFrame(10.0);
  const auto data = Run(InitDataManager::GetInitData());
  // Null because nothing was fetched before. This path leaves before the request time is recorded,
  // so a later call is not throttled by it.
  EXPECT_EQ(data, nullptr);
  EXPECT_FLOAT_EQ(InitDataManager::InitTimeout(), 5.0f);
  EXPECT_EQ(PrimaryCount(), 0);
}

TEST_F(InitDataManagerTest, ADocumentInvalidForTheRecordFailsTheTask) {
  Primary.Body = R"({"active":"yes"})";
  auto task = InitDataManager::GetInitData();
  // Polled by hand: Run would rethrow from GetResult before EXPECT_THROW could see the exception.
  for (int i = 0; i < 500 && !task.IsCompleted(); ++i) PollFrame();
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_THROW(task.GetResult(), Lumora::FormatException);
  // The record is stored only after it has been read in full, so a failing document leaves no
  // trace here.
  EXPECT_EQ(InitDataManager::LastInitData(), nullptr);
}

}  // namespace
}  // namespace Korvane::Network
