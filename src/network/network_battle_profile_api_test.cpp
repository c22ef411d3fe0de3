// The battle results upload against a local HTTPS server: the request as the profile server reads it
// (path, content type, key header, body layout) and the reply bytes; failures that give an empty result
// with one error line (HTTP error, no key, a stuck server past the time-out, a reply too large for the
// battle message); the URL taken from the settings at call time; the key in no URL and no log line.
#include "network/network_battle_profile_api.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include <nlohmann/json.hpp>

#include "core/battle_server_environment.h"
#include "messaging/json_serializer.h"
#include "network/network_test_support_test.h"
#include "platform/web_request_test_server.h"

namespace Korvane::Network::Testing {
namespace {

// The fixture puts this in the environment as the deployment's key, and the tests then look for it
// in the request header and make sure that it turns up in no path and no log message.
constexpr const char* Key = "k3y-0f-th3-h0st";

// The profile server's results end: records each request and answers as told.
class ResultsServer {
 public:
  struct Seen {
    std::string Path;
    std::string Body;
    std::string ContentType;
    std::string Key;
  };
  ResultsServer() {
    for (const char* path : {"/profile/x/apply-battle-results", "/moved/x/apply-battle-results"}) {
      // The handler runs on the server's side while the test goes on, so it holds the mutex for
      // the recorded list. The request is recorded before the wait below, which lets the stuck
      // server case still count it as sent.
      _https.Server().Post(path, [this](const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(_mutex);
        _seen.push_back({req.path, req.body, req.get_header_value("Content-Type"),
                         req.get_header_value("X-Battle-Results-Key")});
        // Waiting gives the mutex back, so Requests() can still read the list while an answer is
        // held. The bound of 10 seconds ends the wait even without Release(), and the predicate
        // lets a request that arrives after Release() pass at once.
        if (Hold) _cv.wait_for(lock, std::chrono::seconds(10), [this] { return _released; });
        res.status = Status;
        res.set_header("Connection", "close");
        res.set_content(Reply, "application/octet-stream");
      });
    }
    _https.Start();
  }
  // A held handler is let go before the server stops, otherwise it could sit in its wait for up to
  // 10 seconds.
  ~ResultsServer() {
    Release();
    _https.Stop();
  }
  void Release() {
    {
      std::lock_guard lock(_mutex);
      _released = true;
    }
    _cv.notify_all();
  }
  // Gives a copy taken under the lock, so a test can look through it while later requests are
  // being added.
  std::vector<Seen> Requests() {
    std::lock_guard lock(_mutex);
    return _seen;
  }
  std::string Url(const std::string& path) const { return _https.Url(path); }

  // Set before a request is sent.
  int Status = 200;
  std::string Reply = "granted";
  bool Hold = false;

 private:
  std::mutex _mutex;
  std::condition_variable _cv;
  bool _released = false;
  std::vector<Seen> _seen;
  Platform::Testing::TestHttpsServer _https;
};

class BattleProfileApiTest : public NetworkTest {
 protected:
  // The environment is process-wide state, so it is reset before the key is set and again in
  // TearDown; otherwise a key could leak from one test into the next.
  void SetUp() override {
    NetworkTest::SetUp();
    Common::Core::Environment::ResetForTests();
    Common::Core::Environment::BattleResultsKey = Key;
    settings->_profileServerHost = results.Url("/profile/x");
    record.MatchId = 0xC003;
    record.BattleScorePrivate = 321;
  }
  void TearDown() override {
    results.Release();
    Common::Core::Environment::ResetForTests();
    NetworkTest::TearDown();
  }
  // Frames (a short socket wait before each) until the upload is done.
  std::vector<std::uint8_t> Run(Platform::Task<std::vector<std::uint8_t>> upload, double step = 0.01) {
    // The number of frames is bounded, so an upload that hangs fails the expectation below instead
    // of blocking the test run. The result is read only from a completed task; otherwise the
    // caller gets an empty vector.
    for (int i = 0; i < 2000 && !upload.IsCompleted(); ++i) {
      Platform::WebRequestManager::Default().WaitAndPoll(5);
      Frame(step);
    }
    EXPECT_TRUE(upload.IsCompleted());
    return upload.IsCompleted() ? upload.GetResult() : std::vector<std::uint8_t>{};
  }
  std::size_t Errors() const {
    std::size_t n = 0;
    for (const auto& entry : log.Entries()) n += entry.Type == Platform::LogType::Error;
    return n;
  }

  // Declared before the API, so it is destroyed after it.
  ResultsServer results;
  NetworkBattleProfileApi api;
  Common::Core::BattleResults record;
};

// The upload counts as pending as soon as the call returns, before a single frame has run, and no
// longer once its task is done.
TEST_F(BattleProfileApiTest, PostsTheUidAndTheRecordWithTheKeyHeaderAndReturnsTheReplyBytes) {
  auto upload = api.ApplyResultsAsync(12345, record);
  EXPECT_EQ(api.PendingCount(), 1u);
  const auto reply = Run(upload);
  EXPECT_EQ(std::string(reply.begin(), reply.end()), "granted");
  EXPECT_EQ(api.PendingCount(), 0u);

  const auto seen = results.Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Path, "/profile/x/apply-battle-results");
  EXPECT_EQ(seen[0].ContentType, "application/json");
  EXPECT_EQ(seen[0].Key, Key);
  const std::string& body = seen[0].Body;
  const std::string head = "{\n\"Uid\":\"12345\",\n\"Data\": ";
  ASSERT_EQ(body.rfind(head, 0), 0u) << body;
  // Makes sure that the subtraction for the record's length below cannot wrap around: the body
  // must hold at least the head and the two closing characters.
  ASSERT_GE(body.size(), head.size() + 2);
  EXPECT_EQ(body.substr(body.size() - 2), " }");
  const std::string data = body.substr(head.size(), body.size() - head.size() - 2);
  EXPECT_NE(data.find("\n  "), std::string::npos) << "indented";
  Lumora::AsyncApi::JsonSerializer expected;
  expected.StartMessage();
  record.Save(expected);
  // The record must match the serializer's own indented output byte for byte; the parse after it
  // shows that the hand-built frame around the record is valid JSON too.
  EXPECT_EQ(data, expected.ToString(true));
  EXPECT_EQ(nlohmann::json::parse(body)["Uid"], "12345");

  EXPECT_EQ(CountLog("[NetworkBattleProfileApi] - ApplyResultsAsync for uid:12345 send to: " +
                     results.Url("/profile/x/apply-battle-results")),
            1u);
  EXPECT_EQ(CountLog("[NetworkBattleProfileApi] - ApplyResultsAsync: Result: OK.   Time spend "), 1u);
  for (const auto& line : log.Messages()) EXPECT_EQ(line.find(Key), std::string::npos) << line;
}

TEST_F(BattleProfileApiTest, FailuresGiveAnEmptyResultAndOneErrorLine) {
  struct Case {
    const char* name;
    std::function<void(ResultsServer&)> arrange;
    double step;
    bool sent;
    const char* detail;
  };
  // The stuck server comes last because the reset at the end of the loop does not clear Hold. Its
  // step of 0.5 is larger than the others' 0.01, so the 15 s limit is reached in about 30 frames
  // instead of 1500.
  const std::vector<Case> cases = {
      {"server error", [](ResultsServer& server) { server.Status = 500; }, 0.01, true, ""},
      {"no key", [](ResultsServer&) { Common::Core::Environment::BattleResultsKey.reset(); }, 0.01, false,
       "no battle results key (BATTLE_RESULTS_KEY) set, the results of uid 7 are not sent"},
      {"reply too large",
       [](ResultsServer& server) {
         server.Reply = std::string(NetworkBattleProfileApi::MaxReplyBytes + 1, 'r');
       },
       0.01, true, "the reply of 65536 bytes does not fit the battle message (65535 bytes at most)"},
      {"stuck server", [](ResultsServer& server) { server.Hold = true; }, 0.5, true, "no answer within 15 s"},
  };
  // The server's list is not cleared between cases, so this runs along as a total: 1 after the
  // server error, still 1 without a key, then 2 and 3.
  std::size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange(results);
    log.Clear();
    const double start = Platform::Clock::Default().RealtimeSinceStartup();
    EXPECT_TRUE(Run(api.ApplyResultsAsync(7, record), c.step).empty());
    EXPECT_EQ(Errors(), 1u);
    if (c.sent) {
      ++sent;
      const auto elapsed = static_cast<long long>(
          std::llround((Platform::Clock::Default().RealtimeSinceStartup() - start) * 1000.0));
      // The line feed closes the number, so an expected 15 would not match a logged 150.
      EXPECT_EQ(CountLog("[NetworkBattleProfileApi] - ApplyResultsAsync: Result: Error.   Time spend " +
                         std::to_string(elapsed) + "\n"),
                1u);
    }
    if (*c.detail != '\0') {
      EXPECT_EQ(CountLog(c.detail), 1u);
    }
    EXPECT_EQ(results.Requests().size(), sent);
    EXPECT_EQ(api.PendingCount(), 0u);
    results.Status = 200;
    results.Reply = "granted";
    Common::Core::Environment::BattleResultsKey = Key;
  }
}

// One API object serves both uploads, so the second path can change only if the host is read again
// for the second call.
TEST_F(BattleProfileApiTest, TheUrlFollowsTheSettingsAtCallTime) {
  EXPECT_FALSE(Run(api.ApplyResultsAsync(1, record)).empty());
  settings->_profileServerHost = results.Url("/moved/x");  // as the init data would move it
  EXPECT_FALSE(Run(api.ApplyResultsAsync(2, record)).empty());
  const auto seen = results.Requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Path, "/profile/x/apply-battle-results");
  EXPECT_EQ(seen[1].Path, "/moved/x/apply-battle-results");
  for (const auto& request : seen) EXPECT_EQ(request.Path.find(Key), std::string::npos);
}

}  // namespace
}  // namespace Korvane::Network::Testing
