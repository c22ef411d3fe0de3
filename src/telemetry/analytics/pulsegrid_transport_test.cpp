// Tests of the analytics transport: body and envelope, delivery and failure rules, the cache file and its
// resend passes, send bounds, against a local HTTPS collector.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/log_output.h"
#include "telemetry/analytics/analytics_fixture_test.h"

namespace Korvane::Integrations {
namespace {

using Testing::AnalyticsFixture;
using Testing::Decode;

TEST(PulsegridBody, PrefixLengthAndGzipOfTheEnvelope) {
  const std::string message = R"({"event":"x","request":"payload"})";
  const std::string body = PulsegridIntegration::CompressMessage(message);
  ASSERT_GE(body.size(), 10u);
  EXPECT_EQ(body.substr(0, 6), std::string("\x01\x00\x02\x00\x00\x00", 6));
  const auto event = Decode("/", "", body);
  EXPECT_TRUE(event.PrefixOk) << "length field = body size - 10";
  EXPECT_EQ(event.Envelope, message);
  EXPECT_EQ(static_cast<unsigned char>(body[10]), 0x1f) << "a gzip stream, not raw deflate";
  EXPECT_EQ(static_cast<unsigned char>(body[11]), 0x8b);
}

TEST(PulsegridEnvelope, EscapedRequestStaysOneLineOfValidJson) {
  // A record with every character the collector wants escaped.
  PulsegridDataModel::Common::TransitionSection record;
  record.MediaSource = "quote\" back\\ apos' <tag> line\nend\ttab\x01";
  const std::string main = Pulsegrid::ToJson(record);
  auto wrapper = PulsegridIntegration::WrapSubevents(main);
  wrapper.AddSubEvent("Rewards", "null");
  const std::string request = Pulsegrid::ToJson(wrapper);
  const std::string envelope = PulsegridIntegration::ComposeMessage("preload", 1700000000, "KEY", request);

  EXPECT_EQ(envelope.find('\n'), std::string::npos);
  EXPECT_EQ(envelope.find('\''), std::string::npos);
  EXPECT_EQ(envelope.find('<'), std::string::npos);
  EXPECT_NE(envelope.find("\\u0027"), std::string::npos);
  EXPECT_NE(envelope.find("\\u003c"), std::string::npos);
  const auto json = nlohmann::ordered_json::parse(envelope);
  std::vector<std::string> keys;
  for (const auto& item : json.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"event", "eventDate", "db", "version", "compress", "appkey",
                                            "request"}));
  EXPECT_EQ(json["eventDate"], "1700000000");
  EXPECT_EQ(json["db"], "1");
  EXPECT_EQ(json["version"], "6");
  EXPECT_EQ(json["compress"], "1");
  EXPECT_EQ(json["appkey"], "KEY");
  EXPECT_EQ(json["request"], request);
  const auto records = nlohmann::json::parse(request)["Records"];
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(records[0]["Subevent"].is_null());
  EXPECT_EQ(records[0]["Data"], main);
  EXPECT_EQ(records[1]["Subevent"], "Rewards");
  EXPECT_EQ(nlohmann::json::parse(main.c_str())["MediaSource"], *record.MediaSource);
}

class PulsegridTransportTest : public AnalyticsFixture {
 protected:
  // A client whose start-up has finished (provider set, loops running), with the install events consumed.
  void StartClient() {
    CreateClient();
    Analytics::SetGameDataProvider(&_provider);
    ASSERT_TRUE(WaitForEvents(2));  // install_client, hardware
  }
  void WriteCache(const std::vector<std::string>& lines) {
    std::ofstream file(CachePath(), std::ios::binary);
    for (const auto& line : lines) file << line << '\n';
  }
  static std::string Envelope(const std::string& name) {
    return PulsegridIntegration::ComposeMessage(name, 1, "k",
                                                R"({"Records":[{"Subevent":null,"Data":"{}"}]})");
  }
  // Runs resend passes (each waits 10 s of game time after the last) until the predicate holds.
  bool PassUntil(const std::function<bool()>& done) {
    for (int pass = 0; pass < 6; ++pass) {
      if (PumpUntil(done, 100)) return true;
      Frame(10.5);
    }
    return done();
  }
};

TEST_F(PulsegridTransportTest, OneGzipPostPerEventToTheReceivePath) {
  StartClient();
  const auto events = _collector.Events();
  ASSERT_EQ(events.size(), 2u);
  for (const auto& event : events) {
    EXPECT_EQ(event.Path, "/event/receive.v2");
    EXPECT_EQ(event.ContentType, "application/octet-stream");
    EXPECT_TRUE(event.PrefixOk);
    EXPECT_TRUE(event.EnvelopeJson.is_object());
  }
  EXPECT_EQ(events[0].Name, "install_client");
  EXPECT_EQ(events[1].Name, "hardware");
}

TEST_F(PulsegridTransportTest, FailedSendIsCachedOnceAndA4xxRefusalIsDroppedAndLogged) {
  StartClient();
  _collector.SetStatus([](int, const Testing::ReceivedEvent& e) { return e.Name == "preload" ? 503 : 400; });
  ::Platform::LogCapture log;
  Analytics::Preload(0);
  ASSERT_TRUE(WaitForEvents(3));
  ASSERT_EQ(CacheLines().size(), 1u);
  EXPECT_EQ(Decode("/", "", PulsegridIntegration::CompressMessage(CacheLines()[0])).Name, "preload");

  Analytics::UI::Lobby();  // answered 400: the collector will never take it
  ASSERT_TRUE(WaitForEvents(4));
  EXPECT_EQ(CacheLines().size(), 1u);
  EXPECT_TRUE(log.Contains("event lobby refused by the collector (400), dropped"));
  // Sends log the name, size and address, never the envelope (device ids, addresses, e-mails).
  for (const auto& message : log.Messages())
    EXPECT_EQ(message.find("\"request\""), std::string::npos) << message;
}

TEST_F(PulsegridTransportTest, ThreeLineCacheWhoseSecondSendFailsIsFinishedByTheNextPass) {
  WriteCache({Envelope("a"), Envelope("b"), Envelope("c")});
  int bFailures = 0;
  _collector.SetStatus([&bFailures](int, const Testing::ReceivedEvent& e) {
    if (e.Name == "b" && bFailures == 0) {
      ++bFailures;
      return 500;
    }
    return 200;
  });
  StartClient();
  ASSERT_TRUE(PumpUntil([&] {
    return ::Platform::Preferences::GetInt("Analytics/lastSentMessage", -1) == 0 && _collector.Count() >= 4 &&
           PulsegridIntegration::Internal::SendsInFlight() == 0;
  }));
  EXPECT_TRUE(std::filesystem::exists(CachePath())) << "the failed pass keeps the file";

  ASSERT_TRUE(PassUntil([&] { return !std::filesystem::exists(CachePath()); }));
  EXPECT_FALSE(::Platform::Preferences::HasKey("Analytics/lastSentMessage"));
  std::vector<std::string> cached;
  for (const auto& name : _collector.DeliveredNames()) {
    if (name.size() == 1) cached.push_back(name);
  }
  EXPECT_EQ(cached, (std::vector<std::string>{"a", "b", "c"})) << "line 0 is not sent twice";
}

// An unreachable collector is said once, not once per pass, and its return once.
TEST_F(PulsegridTransportTest, ResendPassesThatFailTheSameWayLogOneErrorThenOneRecovery) {
  WriteCache({Envelope("a")});
  int failures = 0;
  _collector.SetStatus([&failures](int, const Testing::ReceivedEvent& e) {
    if (e.Name == "a" && failures < 3) {
      ++failures;
      return 503;
    }
    return 200;
  });
  ::Platform::LogCapture log;
  StartClient();
  // Each pass waits 10 s of game time after the last, and a frame's game step is capped: quick frames.
  const auto sent = [&] { return !std::filesystem::exists(CachePath()); };
  for (int pass = 0; pass < 8 && !sent(); ++pass) {
    const int before = failures;
    PumpUntil([&] { return sent() || failures > before; }, 100);
    for (int i = 0; i < 35; ++i) ::Platform::FrameLoop::Main().StepFrame(0.3);
  }
  ASSERT_TRUE(sent());
  EXPECT_EQ(failures, 3) << "three passes failed";
  std::size_t failed = 0, recovered = 0;
  for (const auto& message : log.Messages()) {
    failed += message.find("SendCachedMessages. Not all messages were send") != std::string::npos;
    recovered += message.find("SendCachedMessages: the collector answers again") != std::string::npos;
  }
  EXPECT_EQ(failed, 1u);
  EXPECT_EQ(recovered, 1u);
}

TEST_F(PulsegridTransportTest, RefusedOrOverlongCacheLinesAreSteppedPast) {
  WriteCache({Envelope("bad"), std::string(PulsegridIntegration::Settings().MaxCachedLineBytes + 1, 'x'),
              Envelope("ok")});
  _collector.SetStatus([](int, const Testing::ReceivedEvent& e) { return e.Name == "bad" ? 422 : 200; });
  StartClient();
  ASSERT_TRUE(PassUntil([&] { return !std::filesystem::exists(CachePath()); }));
  const auto names = _collector.DeliveredNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "ok"), names.end())
      << "one refused line must not block the rest";
}

TEST_F(PulsegridTransportTest, EmptyCacheFileIsDeletedWithThePreference) {
  WriteCache({});
  ::Platform::Preferences::SetInt("Analytics/lastSentMessage", 4);
  StartClient();
  ASSERT_TRUE(PumpUntil([&] { return !std::filesystem::exists(CachePath()); }));
  EXPECT_FALSE(::Platform::Preferences::HasKey("Analytics/lastSentMessage"));
}

TEST_F(PulsegridTransportTest, WithoutReachabilityTheResendLoopWaitsAndSendsNothing) {
  WriteCache({Envelope("a")});
  ::Platform::Reachability::Set(::Platform::NetworkReachability::NotReachable);
  StartClient();
  for (int i = 0; i < 30; ++i) Frame(1.0);
  EXPECT_EQ(_collector.Count(), 2u);
  EXPECT_TRUE(std::filesystem::exists(CachePath()));
  ::Platform::Reachability::Set(::Platform::NetworkReachability::ReachableViaCarrierDataNetwork);
  ASSERT_TRUE(PumpUntil([&] { return !std::filesystem::exists(CachePath()); }));
  EXPECT_EQ(_collector.Count(), 3u);
}

TEST_F(PulsegridTransportTest, SendBeforeTheClientExistsIsLoggedByNameAndDropped) {
  ::Platform::LogCapture log;
  PulsegridIntegration::Send("preload", Envelope("preload"));
  EXPECT_TRUE(
      log.Contains("Cannot send analytic event, instance of PulsegridIntegration is not initialized\nMessage "
                   "is: event preload"));
  EXPECT_FALSE(log.Contains("\"request\""));
  EXPECT_FALSE(std::filesystem::exists(CachePath()));
}

// A match maker without a client reports each battle start: the same error line, named, with no envelope
// built, so no size; nothing is queued or cached for a client created later.
TEST_F(PulsegridTransportTest, BattleStartWithoutAClientIsOneErrorLineAndNothingKept) {
  ::Platform::LogCapture log;
  PulsegridDataModel::Common::UserSection user;
  user.PlayerName = std::string("secret-name");
  Analytics::ServerOnly::BattleStart(77, "2.0", 9, user, {}, {}, {}, {}, "pvp", 4);
  std::vector<::Platform::LogCapture::Entry> errors;
  for (const auto& entry : log.Entries())
    if (entry.Type != ::Platform::LogType::Log) errors.push_back(entry);  // the logger's settings line
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].Type, ::Platform::LogType::Error);
  EXPECT_EQ(errors[0].Message,
            "Cannot send analytic event, instance of PulsegridIntegration is not initialized\nMessage is: "
            "event battle_start");
  EXPECT_EQ(PulsegridIntegration::Internal::QueuedSends(), 0u);
  EXPECT_FALSE(std::filesystem::exists(CachePath()));
}

TEST_F(PulsegridTransportTest, BurstBeyondTheFifoGoesToTheCacheAndTheCacheHasACap) {
  ::Platform::LogCapture log;
  StartClient();
  auto& settings = PulsegridIntegration::Settings();
  settings.MaxSendsInFlight = 2;
  settings.MaxQueuedSends = 3;
  for (int i = 0; i < 7; ++i) PulsegridIntegration::Send("burst", Envelope("burst"));
  EXPECT_EQ(PulsegridIntegration::Internal::SendsInFlight(), 2u);
  EXPECT_EQ(PulsegridIntegration::Internal::QueuedSends(), 3u);
  EXPECT_EQ(CacheLines().size(), 2u) << "overflow is kept for the resend loop, not lost";

  settings.MaxCacheBytes = 0;  // full: further overflow is dropped and counted
  PulsegridIntegration::Send("burst", Envelope("burst"));
  EXPECT_EQ(CacheLines().size(), 2u);
  ASSERT_TRUE(WaitForEvents(2 + 5));
  EXPECT_EQ(PulsegridIntegration::Internal::QueuedSends(), 0u);
  settings.MaxCacheBytes = 1u << 20;
  ASSERT_TRUE(PassUntil([&] { return log.Contains("1 events dropped, the cache file is full"); }));
}

// The process ends (the quit) with sends in flight and more queued behind them: every one is kept in the
// cache file for the next start, events sent after the quit go there too, and a send that completes after
// all adds nothing.
TEST_F(PulsegridTransportTest, EventsInFlightAndQueuedAtTheQuitAreKeptInTheCache) {
  StartClient();
  auto& settings = PulsegridIntegration::Settings();
  settings.MaxSendsInFlight = 2;
  settings.MaxQueuedSends = 3;
  _collector.SetStatus([](int, const Testing::ReceivedEvent&) { return 503; });  // unreachable in effect
  for (const char* name : {"battle_start", "battle_finish", "battle_stats", "battle_achievements", "lobby"})
    PulsegridIntegration::Send(name, Envelope(name));
  ASSERT_EQ(PulsegridIntegration::Internal::SendsInFlight(), 2u);
  ASSERT_EQ(PulsegridIntegration::Internal::QueuedSends(), 3u);
  ASSERT_TRUE(CacheLines().empty());

  ::Platform::LogCapture log;
  ::Platform::Application::Quit(0);
  PulsegridIntegration::Send("quit", Envelope("quit"));
  const auto names = [&] {
    std::vector<std::string> out;
    for (const std::string& line : CacheLines())
      out.push_back(Decode("/", "", PulsegridIntegration::CompressMessage(line)).Name);
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"battle_start", "battle_finish", "battle_stats",
                                               "battle_achievements", "lobby", "quit"}));
  EXPECT_EQ(PulsegridIntegration::Internal::QueuedSends(), 0u);
  EXPECT_TRUE(log.Contains("[PulsegridIntegration] - Quit: 2 events in flight, 3 queued and 0 unsaved kept"));

  // The two requests still complete (and fail) before the end: nothing is cached twice or started anew.
  ASSERT_TRUE(PumpUntil([] { return PulsegridIntegration::Internal::SendsInFlight() == 0; }));
  EXPECT_EQ(names().size(), 6u);
  EXPECT_EQ(_collector.Count(), 2u + 2u) << "the install events and the two in flight; no queued one starts";
}

TEST_F(PulsegridTransportTest, CollectorAddressMustBeHttps) {
  const std::string before = Analytics::GetPulsegridAnalyticsHost();
  ::Platform::LogCapture log;
  Analytics::SetPulsegridAnalyticsHost("http://collector.example");
  EXPECT_EQ(Analytics::GetPulsegridAnalyticsHost(), before);
  EXPECT_TRUE(log.Contains("refused collector address"));
  Analytics::SetPulsegridAnalyticsHost("http://127.0.0.1:9");
  EXPECT_EQ(Analytics::GetPulsegridAnalyticsHost(), before) << "loopback http only under the test setting";
  ::Platform::WebRequestManager::Default().Settings().AllowHttpOnLoopback = true;
  Analytics::SetPulsegridAnalyticsHost("http://127.0.0.1:9/");
  EXPECT_EQ(Analytics::GetPulsegridAnalyticsHost(), "http://127.0.0.1:9");
}

}  // namespace
}  // namespace Korvane::Integrations
