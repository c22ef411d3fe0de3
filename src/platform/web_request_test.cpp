// Tests of the engine web requests against a local HTTPS server on 127.0.0.1.
#include "platform/web_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/frame_loop.h"
#include "platform/log_output.h"
#include "platform/web_request_task.h"
#include "platform/web_request_test_server.h"

namespace Platform {
namespace {

using Testing::PollUntilDone;
using Testing::TestHttpsServer;

// Runs requests through a manager of its own against a local HTTPS server and checks results,
// errors and handler timing. SetUp registers the routes before the server starts, then makes the
// manager trust the server's certificate. Routes run on the server's threads while requests and
// their handlers stay on the test thread, so the flag that frees the waiting route is kept behind
// a mutex. TearDown depends on its order: free that route, destroy the manager, then stop the
// server.
class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = _https.Server();
    s.Get("/hello",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    // Joins method, Content-Type, X-Test and body with bars, so one string comparison checks all
    // four. An absent header reads as empty: a GET with X-Test "h" gives "GET||h|".
    auto echo = [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.method + "|" + req.get_header_value("Content-Type") + "|" +
                          req.get_header_value("X-Test") + "|" + req.body,
                      "text/plain");
    };
    s.Post("/echo", echo);
    s.Put("/echo", echo);
    s.Get("/echo", echo);
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such thing", "text/plain");
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4096, 'x'), "text/plain");
    });
    // Captures this rather than the port, because the port is not known until Start binds, after
    // the routes are registered.
    s.Get("/to-http", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("http://127.0.0.1:" + std::to_string(_https.Port()) + "/hello");
    });
    s.Get("/to-hello", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    s.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(_holdMutex);
      // The predicate makes a Release that came before the wait count too, and the 10 second bound
      // lets the worker end even if nobody releases it.
      _holdCv.wait_for(lock, std::chrono::seconds(10), [this] { return _released; });
      res.set_content("late", "text/plain");
    });
    _https.Start();
    TestHttpsServer::TrustIn(_manager);
  }

  void TearDown() override {
    // Must come first: a worker still waiting in /hold would keep the join inside Stop blocked for
    // up to 10 seconds.
    Release();
    _managerOwner.reset();  // closes kept-alive connections before the server stops
    _https.Stop();
  }

  void Release() {
    {
      // Setting the flag under the lock keeps the notification from falling between a waiter's
      // check of the flag and its sleep, where it would be lost.
      std::lock_guard lock(_holdMutex);
      _released = true;
    }
    _holdCv.notify_all();
  }

  std::shared_ptr<WebRequest> Run(std::shared_ptr<WebRequest> request) {
    request->Send(_manager);
    // Up to 200 rounds of 50 ms, about 10 seconds. EXPECT does not leave the function, so a
    // request that never finished is still returned and reads as InProgress to the caller's
    // checks.
    EXPECT_TRUE(PollUntilDone(_manager, *request));
    return request;
  }

  std::mutex _holdMutex;
  std::condition_variable _holdCv;
  bool _released = false;
  // Declared after the mutex, condition variable and flag: members are destroyed in reverse order,
  // so the server thread is joined before the state its routes use goes away.
  TestHttpsServer _https;
  std::unique_ptr<WebRequestManager> _managerOwner = std::make_unique<WebRequestManager>();
  // Bound to the owner's object, so it must follow the owner here and must not be used once
  // _managerOwner has been reset.
  WebRequestManager& _manager = *_managerOwner;
};

TEST_F(WebRequestTest, GetReturnsBodyAndStatusAndRunsHandlerOnceFromPoll) {
  int calls = 0;
  auto request = WebRequest::Get(_https.Url("/hello"));
  request->SetCompleted([&](WebRequest& r) {
    ++calls;
    EXPECT_TRUE(r.IsDone());
  });
  request->Send(_manager);
  EXPECT_EQ(calls, 0) << "handlers never run inside Send";
  ASSERT_TRUE(PollUntilDone(_manager, *request));
  EXPECT_EQ(request->Result(), WebRequestResult::Success);
  EXPECT_EQ(request->ResponseCode(), 200);
  EXPECT_EQ(request->Text(), "hello");
  EXPECT_TRUE(request->Error().empty());
  // One more poll after completion would show a handler that runs twice.
  _manager.Poll();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(_manager.RunningCount(), 0u);
}

TEST_F(WebRequestTest, MethodsSendBodyContentTypeAndHeaders) {
  struct Case {
    std::shared_ptr<WebRequest> request;
    std::string expected;
  };
  Case cases[] = {
      {WebRequest::Post(_https.Url("/echo"), R"({"a":1})"), R"(POST|application/json|h|{"a":1})"},
      {WebRequest::Put(_https.Url("/echo"), "raw", "text/plain"), "PUT|text/plain|h|raw"},
      {WebRequest::Get(_https.Url("/echo")), "GET||h|"},
  };
  for (auto& c : cases) {
    c.request->SetRequestHeader("X-Test", "h");
    Run(c.request);
    EXPECT_EQ(c.request->Result(), WebRequestResult::Success) << c.request->Error();
    EXPECT_EQ(c.request->Text(), c.expected);
  }
}

TEST_F(WebRequestTest, ErrorStatusIsProtocolErrorWithBodyKept) {
  auto request = Run(WebRequest::Get(_https.Url("/missing")));
  EXPECT_EQ(request->Result(), WebRequestResult::ProtocolError);
  EXPECT_EQ(request->ResponseCode(), 404);
  EXPECT_EQ(request->Text(), "no such thing");
  EXPECT_FALSE(request->Error().empty());
}

TEST_F(WebRequestTest, RefusedAddressesFailAtNextPollWithoutTraffic) {
  _manager.Settings().AllowHttpOnLoopback = true;  // still refuses plain http to other hosts
  // Each of these fails the address check, so a single Poll is enough to complete it; no transfer
  // has to be waited for.
  const std::string cases[] = {"", "not an address", "ftp://127.0.0.1/file", "http://example.invalid/x",
                               "file:///etc/passwd"};
  for (const auto& url : cases) {
    bool called = false;
    auto request = WebRequest::Get(url);
    request->SetCompleted([&](WebRequest&) { called = true; });
    request->Send(_manager);
    EXPECT_FALSE(called) << url;
    _manager.Poll();
    EXPECT_TRUE(called) << url;
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError) << url;
    EXPECT_EQ(request->ResponseCode(), 0) << url;
  }
  _manager.Settings().AllowHttpOnLoopback = false;
  EXPECT_FALSE(_manager.IsUrlAllowed("http://127.0.0.1:1/x", nullptr));
}

TEST_F(WebRequestTest, PlainHttpToLoopbackOnlyWithTestSetting) {
  httplib::Server plain;
  plain.Get("/p",
            [](const httplib::Request&, httplib::Response& res) { res.set_content("plain", "text/plain"); });
  const int port = plain.bind_to_any_port("127.0.0.1");
  // The thread uses the local server by reference and must be joined before the scope ends. Keep
  // to EXPECT until then: an ASSERT returning early would destroy a joinable thread, which
  // terminates the process.
  std::thread thread([&] { plain.listen_after_bind(); });
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/p";

  auto refused = Run(WebRequest::Get(url));
  EXPECT_EQ(refused->Result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(refused->Error(), "Insecure connection not allowed");

  _manager.Settings().AllowHttpOnLoopback = true;
  auto allowed = Run(WebRequest::Get(url));
  EXPECT_EQ(allowed->Result(), WebRequestResult::Success) << allowed->Error();
  EXPECT_EQ(allowed->Text(), "plain");

  _managerOwner.reset();  // closes the kept-alive connection, so the server stops at once
  plain.stop();
  thread.join();
}

TEST_F(WebRequestTest, CertificateIsVerified) {
  _manager.Settings().CaFile.clear();  // the system store does not know the throw-away certificate
  auto request = Run(WebRequest::Get(_https.Url("/hello")));
  EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
  EXPECT_TRUE(request->Text().empty());
}

TEST_F(WebRequestTest, RedirectsFollowHttpsOnly) {
  auto same = Run(WebRequest::Get(_https.Url("/to-hello")));
  EXPECT_EQ(same->Result(), WebRequestResult::Success) << same->Error();
  EXPECT_EQ(same->Text(), "hello");

  _manager.Settings().AllowHttpOnLoopback = true;  // even then a redirect may not leave https
  // Host and setting would both permit this http address if it were requested directly, so the
  // case covers the redirect rule and not the address check.
  auto downgraded = Run(WebRequest::Get(_https.Url("/to-http")));
  EXPECT_EQ(downgraded->Result(), WebRequestResult::ConnectionError);
}

TEST_F(WebRequestTest, OversizedBodyIsDataProcessingError) {
  // Below the 4096 bytes that /big sends, so the limit is passed during the transfer.
  _manager.Settings().MaxResponseBytes = 1000;
  auto request = Run(WebRequest::Get(_https.Url("/big")));
  EXPECT_EQ(request->Result(), WebRequestResult::DataProcessingError);
  EXPECT_LE(request->DownloadedBytes(), 1000u);
}

TEST_F(WebRequestTest, TimeoutEndsAHangingRequest) {
  auto request = WebRequest::Get(_https.Url("/hold"));
  // Far shorter than the 10 seconds of both /hold and PollUntilDone, so the request's own limit
  // ends it first.
  request->SetTimeout(1);
  Run(request);
  EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request->Error(), "Request timeout");
}

// A stepped run's setting: the answer is there at the first poll after the send, and a refused address
// reads the same each time (no elapsed time in its error).
TEST_F(WebRequestTest, ASettledPollDeliversAtOnceAndAFailureReadsTheSameEachTime) {
  // An upper bound, not a delay: the poll returns once the running transfers have ended.
  _manager.Settings().SettleEachPollSeconds = 10;
  auto request = WebRequest::Get(_https.Url("/hello"));
  request->Send(_manager);
  _manager.Poll();
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->Text(), "hello");

  std::string errors[2];
  for (std::string& error : errors) {
    // An allowed https address, so a connection is really attempted and the error text comes from
    // that failure.
    auto refused = WebRequest::Get("https://127.0.0.1:1/x");
    refused->Send(_manager);
    _manager.Poll();
    ASSERT_TRUE(refused->IsDone());
    EXPECT_EQ(refused->Result(), WebRequestResult::ConnectionError);
    error = refused->Error();
  }
  EXPECT_FALSE(errors[0].empty());
  EXPECT_EQ(errors[0], errors[1]);
  // libcurl's connect errors can contain the elapsed milliseconds. Two runs might match by chance,
  // so the unit itself is looked for as well.
  EXPECT_EQ(errors[0].find(" ms"), std::string::npos) << errors[0];
}

TEST_F(WebRequestTest, AbortCompletesOnceWithConnectionError) {
  int calls = 0;
  auto request = WebRequest::Get(_https.Url("/hold"));
  request->SetCompleted([&](WebRequest&) { ++calls; });
  request->Send(_manager);
  // Lets the transfer get going, so that Abort meets a running request; /hold keeps it from
  // finishing by itself.
  _manager.Poll();
  request->Abort();
  // A repeated Abort must not queue a second completion; the two polls below would reveal one.
  request->Abort();
  EXPECT_EQ(calls, 0);
  _manager.Poll();
  _manager.Poll();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request->Error(), "Request aborted");
  EXPECT_EQ(_manager.RunningCount(), 0u);
}

TEST_F(WebRequestTest, DroppedRequestStillCompletesAndHandlerMayHoldItself) {
  std::atomic<int> calls = 0;
  {
    auto request = WebRequest::Get(_https.Url("/hello"));
    // The captured pointer forms a cycle, the request owning its handler and the handler its
    // request. The counter lives outside the block because the handler runs after it.
    request->SetCompleted([request, &calls](WebRequest& r) {
      EXPECT_EQ(&r, request.get());
      ++calls;
    });
    request->Send(_manager);
  }
  // Watches the counter instead of using PollUntilDone, as the test no longer holds a request to
  // pass.
  for (int i = 0; i < 200 && calls == 0; ++i) _manager.WaitAndPoll(50);
  EXPECT_EQ(calls, 1);
}

TEST_F(WebRequestTest, ThrowingHandlerDoesNotStopOthers) {
  int calls = 0;
  auto first = WebRequest::Get("not an address");
  first->SetCompleted([](WebRequest&) { throw std::runtime_error("handler failure"); });
  auto second = WebRequest::Get("not an address");
  second->SetCompleted([&](WebRequest&) { ++calls; });
  first->Send(_manager);
  second->Send(_manager);
  // Must exist before the poll that logs the exception. Both requests complete in that one poll,
  // the throwing one sent first.
  LogCapture log;
  _manager.Poll();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log.Contains("handler failure"));
}

// The address is taken by value so that the coroutine owns it across suspension; manager and
// resumedIn are only referred to and must outlive the task.
Task<std::string> FetchText(std::string url, WebRequestManager& manager, EFramePhase* resumedIn) {
  auto request = co_await SendWebRequestAsync(WebRequest::Get(std::move(url)), manager);
  *resumedIn = TaskScheduler::Main().CurrentPhase();
  co_return request->IsSuccess() ? request->Text() : "failed: " + request->Error();
}

TEST_F(WebRequestTest, AwaitableFormResumesOnTheFrameLoop) {
  Clock clock;
  FrameLoop loop(clock);
  // Starts at a phase other than the expected one, so finding Update at the end proves that the
  // coroutine wrote it.
  EFramePhase resumedIn = EFramePhase::EndOfFrame;
  Task<std::string> ok = FetchText(_https.Url("/hello"), _manager, &resumedIn);
  Task<std::string> refused = FetchText("http://127.0.0.1:1/x", _manager, &resumedIn);
  EXPECT_FALSE(ok.IsCompleted());
  // Two steps per round: WaitAndPoll completes the requests, then StepFrame runs the frame in
  // which the awaiting code resumes.
  for (int i = 0; i < 200 && !(ok.IsCompleted() && refused.IsCompleted()); ++i) {
    _manager.WaitAndPoll(20);
    loop.StepFrame(0.016);
  }
  ASSERT_TRUE(ok.IsCompleted());
  EXPECT_EQ(ok.GetResult(), "hello");
  EXPECT_EQ(refused.GetResult(), "failed: Insecure connection not allowed");
  EXPECT_EQ(resumedIn, EFramePhase::Update);
  TaskScheduler::Main().Reset();
}

}  // namespace
}  // namespace Platform
