// Tests of the metrics component and the log forwarding hook, with a UDP syslog receiver on 127.0.0.1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/battle_server_environment.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "telemetry/metrics/syslog_client.h"
#include "telemetry/metrics/tracegrid_integration.h"
#include "messaging/udp/udp_hooks.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "platform/scene.h"

namespace Korvane::Integrations {
namespace {

// A UDP socket bound to 127.0.0.1 and a free port.
class UdpReceiver {
 public:
  UdpReceiver() {
    _fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // The zeroed port asks the kernel to choose one, and getsockname below reads the choice back
    // for Port().
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    // RunSpeedTest sends its whole burst before the test reads anything, so a large buffer is
    // requested. The kernel may grant less; datagrams that do not fit are then dropped, while
    // those queued first stay readable.
    int size = 8 * 1024 * 1024;
    ::setsockopt(_fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  }
  ~UdpReceiver() { ::close(_fd); }
  std::uint16_t Port() const { return _port; }
  // The next datagram, or empty after a second without one.
  std::string Receive() {
    pollfd p{_fd, POLLIN, 0};
    // The bounded wait turns a message that never arrives into an empty string and a failed
    // comparison instead of a hung test. A poll error gives the same result.
    if (::poll(&p, 1, 1000) <= 0) return {};
    // Larger than any UDP payload over IPv4, so recv cuts nothing and the size check on long lines
    // sees what was really sent.
    char buffer[65536];
    const ssize_t n = ::recv(_fd, buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
  }

 private:
  int _fd = -1;
  std::uint16_t _port = 0;
};

// Connects a live component to the loopback receiver through a real UDP connection, so the tests
// check the bytes on the wire and not an intermediate string.
class SyslogClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* object = ::Platform::GameObject::Create("Syslog", &_scenes.ActiveScene());
    // The tests rely on Awake having run once this returns: it sets Ref and records the current
    // thread as the one whose lines get " [MT]".
    _client = object->AddComponent<SyslogClient>();
    auto connection = std::make_unique<SyslogConnection>();
    ASSERT_TRUE(connection->Open("127.0.0.1", _receiver.Port(), SyslogProtocol::Udp));
    SyslogClient::SetClient(std::move(connection));
  }
  // Ref and the connection are static and outlive the fixture. Without the reset, the next test
  // would start with a pointer to this scene's component.
  void TearDown() override { SyslogClient::Internal::ResetForTests(); }
  // The message text after the RFC 5424 header.
  static std::string Text(const std::string& datagram) {
    std::size_t at = 0;
    // Seven spaces precede the text: in "<14>1 - host korvane 42 - - hello" the seventh is the one
    // before "hello". This holds because Format's host name contains no spaces. A datagram with
    // fewer spaces gives an empty string.
    for (int field = 0; field < 7 && at != std::string::npos; ++field) at = datagram.find(' ', at + 1);
    return at == std::string::npos ? std::string() : datagram.substr(at + 1);
  }
  // Without a '>' find returns npos, npos + 1 wraps to 0, and the result is empty.
  static std::string Pri(const std::string& datagram) { return datagram.substr(0, datagram.find('>') + 1); }

  ::Platform::SceneManager _scenes;
  UdpReceiver _receiver;
  SyslogClient* _client = nullptr;
};

TEST_F(SyslogClientTest, LinesCarryTheThreadsPrefixAndTheirSeverity) {
  EXPECT_EQ(SyslogClient::Ref(), _client);
  const std::string args[] = {"7"};
  _client->LogFormat(::Platform::LogType::Log, nullptr, "hello {0}", args);
  std::string fromWorker;
  // Joining before the first Receive fixes the order of the two datagrams: main thread first,
  // worker second. The worker's thread id differs from the one stored in Awake, so its line has no
  // " [MT]".
  std::thread([&] { _client->LogFormat(::Platform::LogType::Warning, nullptr, "worker", {}); }).join();
  const std::string main = _receiver.Receive();
  const std::string worker = _receiver.Receive();
  // Facility 1 × 8 + severity 6 = 14; the warning below gives 8 + 4 = 12.
  EXPECT_EQ(Pri(main), "<14>") << "user facility, informational";
  EXPECT_EQ(Text(main), "[Local] [MT]hello 7");
  EXPECT_EQ(Pri(worker), "<12>");
  EXPECT_EQ(Text(worker), "[Local]worker");
  // After the priority come the protocol version 1 and "-", the RFC 5424 mark for an absent
  // timestamp.
  EXPECT_EQ(main.substr(0, 7), "<14>1 -");

  const std::runtime_error error("boom");
  _client->LogException(&error, nullptr);
  const std::string exception = _receiver.Receive();
  // LogException sends severity 2 without consulting the Severity table, hence 8 + 2 = 10,
  // although LogType::Exception maps to 3.
  EXPECT_EQ(Pri(exception), "<10>") << "critical";
  EXPECT_EQ(Text(exception), "[Local] [MT]\nboom");
}

TEST_F(SyslogClientTest, TheReferenceGoesWithItsComponent) {
  ASSERT_EQ(SyslogClient::Ref(), _client);
  ::Platform::DestroyImmediate(_client->gameObject());
  // OnDestroy must have run by the time DestroyImmediate returns, or Ref would still hold the old
  // pointer here.
  EXPECT_EQ(SyslogClient::Ref(), nullptr);
}

TEST_F(SyslogClientTest, SeverityTableAndBadTypesNeverEscape) {
  using T = ::Platform::LogType;
  const std::pair<T, int> table[] = {
      {T::Error, 3}, {T::Assert, 1}, {T::Warning, 4}, {T::Log, 6}, {T::Exception, 3}};
  for (const auto& [type, severity] : table) EXPECT_EQ(SyslogClient::Severity(type), severity);
  // 5 is the first value past the table. Severity throws when called directly, whereas LogFormat
  // catches the same exception, as the next check shows with 9.
  EXPECT_THROW(SyslogClient::Severity(static_cast<T>(5)), Lumora::ArgumentOutOfRangeException);
  EXPECT_NO_THROW(_client->LogFormat(static_cast<T>(9), nullptr, "never", {}));
  // Long lines are cut to one deliverable datagram.
  _client->LogFormat(T::Log, nullptr, std::string(100000, 'x'), {});
  // The refused line above sent nothing, so the next datagram is the long one. The limit covers
  // header and text together, so fewer than 2048 of the 100000 characters arrive.
  EXPECT_EQ(_receiver.Receive().size(), SyslogConnection::MaxMessageBytes);
}

TEST_F(SyslogClientTest, SessionAndProfileAreKeptButNeverForwarded) {
  _client->SetSessionUid("s1-session");
  _client->SetProfileIdInt(5);
  EXPECT_EQ(_client->SessionUid(), "s1-session");
  EXPECT_EQ(_client->ProfileIdInt(), 5u);
  // Both setters call BuildPrefix, which uses only the source, so the prefixes stay as they were
  // after Awake.
  EXPECT_EQ(_client->Prefix(), "[Local]");
  EXPECT_EQ(_client->PrefixMT(), "[Local] [MT]");
  _client->LogFormat(::Platform::LogType::Log, nullptr, "line", {});
  EXPECT_EQ(Text(_receiver.Receive()), "[Local] [MT]line");
  SyslogClient::Internal::ResetForTests();
  // Constructed directly, so Awake never runs and Ref stays null; the reset above has already
  // removed the connection.
  SyslogClient idle;  // without a connection every forward returns at once
  EXPECT_NO_THROW(idle.LogFormat(::Platform::LogType::Error, nullptr, "x", {}));
}

TEST(SyslogSpeedTest, SendsTheTestMessagesToTheGivenLoopbackPort) {
  UdpReceiver receiver;
  // RunSpeedTest reports through std::cout, so the capture must start before the call.
  testing::internal::CaptureStdout();
  SyslogClient::RunSpeedTest(SyslogProtocol::Udp, receiver.Port());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Syslog client: sending messages..."), std::string::npos);
  EXPECT_NE(out.find("Syslog client: sent 111000 messages in "), std::string::npos);
  EXPECT_NE(out.find("messages/sec."), std::string::npos);
  // One read is enough: datagrams queue in order, and the first carries index 0. Its priority is 8
  // + 7 = 15, the debug severity.
  const std::string first = receiver.Receive();
  EXPECT_EQ(first.substr(0, 4), "<15>");
  EXPECT_NE(first.find("0 (UDP) TEST TEST TEST"), std::string::npos);
}

class TracegridIntegrationTest : public ::testing::Test {
 protected:
  // The agent, the transport hook and the environment values are process-wide. An agent left
  // configured would make the next test's component disable itself in Awake.
  void TearDown() override {
    Tracegrid::Internal::ResetForTests();
    Network::Stack::UdpHooks::ResetForTests();
    Common::Core::Environment::InstanceName.reset();
    Common::Core::Environment::TracegridHost.reset();
  }
  TracegridIntegration* Create(bool startOnClient) {
    auto* object = ::Platform::GameObject::Create("Metrics", &_scenes.ActiveScene());
    // Deactivating the object first delays Awake until SetActive(true), so Awake sees the fields
    // and agent settings assigned in between.
    object->SetActive(false);
    auto* component = object->AddComponent<TracegridIntegration>();
    component->StartOnClient = startOnClient;
    TracegridIntegration::AgentSettingsForConfigure().StartSender = false;
    object->SetActive(true);
    return component;
  }
  ::Platform::SceneManager _scenes;
};

TEST_F(TracegridIntegrationTest, ConfiguresOnceAndCountsFrames) {
  ::Platform::LogCapture log;
  Lumora::Utils::Logger::Debug::Internal::ResetForTests();
  // A name that is set, even to an empty string, keeps Awake from generating an instance id.
  Common::Core::Environment::InstanceName = "";
  auto* first = Create(true);
  auto* second = Create(true);
  EXPECT_TRUE(first->enabled());
  // The first component configured the agent in its Awake, so the second finds IsConfigured true
  // and switches itself off.
  EXPECT_FALSE(second->enabled()) << "the agent was configured already";
  ASSERT_TRUE(Tracegrid::IsConfigured());
  _scenes.Update();
  _scenes.Update();
  Agent* agent = Tracegrid::DefaultInstance();
  // Two updates increment the same "FPS" counter, which makes one metric, not two.
  EXPECT_EQ(agent->MetricCount(), 1u);
  // Goes through the hook that Awake installed. The new counter name adds a second metric beside
  // "FPS".
  Network::Stack::UdpHooks::IncrementMetric("droppedUdpMsg", 2);
  EXPECT_EQ(agent->MetricCount(), 2u) << "the battle transport's counter reaches the agent";
  EXPECT_FALSE(Create(false)->enabled());
}

TEST_F(TracegridIntegrationTest, ReceiverFromOverrideEnvironmentOrBuiltIn) {
  struct Case {
    bool Override;
    std::optional<std::string> Environment;
    const char* Expected;
  };
  // An override wins over the environment, a non-empty environment value wins over the built-in
  // address, and an empty value counts as unset.
  const Case cases[] = {
      {false, std::nullopt, "https://metrics.korvane.game/monitor/receive"},
      {false, "", "https://metrics.korvane.game/monitor/receive"},
      {false, "https://env.example/monitor/receive", "https://env.example/monitor/receive"},
      {true, "https://env.example/monitor/receive", "https://own.example/monitor/receive"},
  };
  for (const Case& c : cases) {
    // Each case needs an unconfigured agent; otherwise Awake would return early and Host() would
    // still show the previous case's address.
    Tracegrid::Internal::ResetForTests();
    Common::Core::Environment::TracegridHost = c.Environment;
    auto* object = ::Platform::GameObject::Create("Metrics", &_scenes.ActiveScene());
    object->SetActive(false);
    auto* component = object->AddComponent<TracegridIntegration>();
    component->StartOnClient = true;
    component->OverrideHost = c.Override;
    component->Host = "https://own.example/monitor/receive";
    TracegridIntegration::AgentSettingsForConfigure().StartSender = false;
    object->SetActive(true);
    ASSERT_TRUE(Tracegrid::IsConfigured());
    EXPECT_EQ(Tracegrid::DefaultInstance()->Host(), c.Expected);
    EXPECT_EQ(Tracegrid::DefaultInstance()->InstanceId().size(), 8u) << "no INSTANCE_NAME: a fresh id";
  }
  Tracegrid::Internal::ResetForTests();
  // Unlike the receiver address, an empty instance name is a value in its own right and is passed
  // on unchanged.
  Common::Core::Environment::InstanceName = "";
  Create(true);
  EXPECT_EQ(Tracegrid::DefaultInstance()->InstanceId(), "") << "set but empty";
}

}  // namespace
}  // namespace Korvane::Integrations
