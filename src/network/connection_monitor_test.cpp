// Tests of the connection monitor, driven by the manual clock against local HTTPS servers on 127.0.0.1:
// falling back to the in-process server when the profile server stops, the early wake on an accepted
// connect, local online, the lobby during an online battle, the init data refetch after failed checks,
// the maintenance wait and the design data download.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/host/game_world.h"
#include "network/network_test_support_test.h"

namespace Korvane::Network::Testing {
namespace {

using Lumora::AsyncApi::ETransceiverState;
// ApiStatusUpdate logs this each time it starts a connect, so the tests count connect attempts by
// it.
constexpr const char* StartConnecting = "[NetworkManager] - Update: Start connecting: Profile";

double Now() {
  return Platform::Clock::Default().RealtimeSinceStartup();
}

// Adds a second local server for init data and design data to the lobby server of the base
// fixture. Its handlers run on the server's threads while the test runs on the main thread, so the
// recorded paths are guarded by the mutex.
class ConnectionMonitorTest : public NetworkTest {
 protected:
  // The lobby's servers down: a port nothing listens on any more.
  void PointAtDeadServer() {
    std::string url;
    {
      // The server lives only in this block. It takes a real port, and the URL outlives it, so
      // later connects to that port are refused.
      Stack::Testing::LobbyTestServer gone;
      url = gone.Url("/profile/x");
    }
    settings->_profileServerHost = url;
  }
  // A GET server for the init data or the design data; every request recorded by path.
  void ServeGet(const std::string& path, std::string body) {
    // The path is a regular expression to httplib, so a caller that wants a literal dot must
    // escape it. The body is captured by copy and outlives this call.
    _get.Server().Get(path, [this, body](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(_mutex);
      _getPaths.push_back(req.path);
      res.set_content(body, "application/json");
    });
  }
  void StartGetServer() { _get.Start(); }
  std::size_t GetCount() {
    std::lock_guard lock(_mutex);
    return _getPaths.size();
  }
  // Returns a copy made under the lock, so the caller can compare it while requests still arrive.
  std::vector<std::string> GetPaths() {
    std::lock_guard lock(_mutex);
    return _getPaths;
  }
  // Frames that also wait a little for the web requests (the init data and design data fetches).
  bool WebFramesUntil(const std::function<bool()>& done, int maxFrames = 1500) {
    // The clock moves 0.01 s per frame, so 1500 frames give the condition up to 15 s of clock
    // time, while each poll gives the real transfer time to advance.
    for (int i = 0; i < maxFrames && !done(); ++i) {
      Platform::WebRequestManager::Default().WaitAndPoll(10);
      Frame(0.01);
    }
    // Asked once more, so a condition met in the very last frame still counts.
    return done();
  }
  // Moves the clock in steps of 0.1 s, 6 s being about 60 frames, and polls the web requests so
  // that an unexpected fetch would be noticed.
  void FramesWithRequests(double seconds) {
    const double until = Now() + seconds;
    while (Now() < until) {
      Platform::WebRequestManager::Default().WaitAndPoll(5);
      Frame(0.1);
    }
  }

  Platform::Testing::TestHttpsServer _get;
  std::mutex _mutex;
  std::vector<std::string> _getPaths;
};

TEST_F(ConnectionMonitorTest, WhenTheProfileServerStopsTheLobbyFallsBackAndReconnectsTwoSecondsLater) {
  // Held by pointer instead of using the fixture's server, so that the test can stop it halfway.
  auto profileServer = std::make_unique<Stack::Testing::LobbyTestServer>();
  profileServer->SetResponder(
      [](const Stack::Testing::ReceivedRequest& request, std::size_t) { return LobbyReply(request); });
  settings->_profileServerHost = profileServer->Url("/profile/x");
  GoOnline();
  ASSERT_TRUE(layer.UsesOnlineApis());

  profileServer.reset();
  auto lost = layer.OnlineProfile->ChangeName("Ann");  // its post fails and drops the peer
  const double failedAt = Now();
  ASSERT_TRUE(FramesUntil([&] { return !manager->IsOnline; }, 500, 0.05));
  // A lost session does not wake the wait, so it shows only at the next regular check. The bound
  // allows one full online wait and a little more.
  EXPECT_LE(Now() - failedAt, 4.1);
  EXPECT_EQ(CountLog("[NetworkManager] - UpdateProfileConnection: Profile Just disconnected"), 1u);
  EXPECT_EQ(manager->ProfileHandshake()->State(), ETransceiverState::Disconnected);
  EXPECT_FALSE(layer.UsesOnlineApis());
  EXPECT_EQ(Game::ProfileApi(), &layer.LocalProfile);

  // Counted after the fall back: the check that finds the loss only marks the session as
  // disconnected. 1.9 s later there is still no new attempt, and at 2.1 s, past the 2 s offline
  // wait, there is exactly one.
  const std::size_t connects = CountLog(StartConnecting);
  FramesFor(1.9);
  EXPECT_EQ(CountLog(StartConnecting), connects);
  FramesFor(0.2);
  EXPECT_EQ(CountLog(StartConnecting), connects + 1) << "the next check, 2 s later, connects again";
}

TEST_F(ConnectionMonitorTest, AnAcceptedConnectWakesTheWaitAtTheNextFrame) {
  auto start = manager->InitLobby(Login());
  const double startedAt = Now();
  ASSERT_TRUE(
      FramesUntil([&] { return manager->ProfileHandshake()->State() == ETransceiverState::Connected; }));
  EXPECT_FALSE(manager->IsOnline);
  // One frame is enough: the wait loop sees the Connected state, leaves the wait and runs the next
  // check within it.
  Frame(0.01);
  EXPECT_TRUE(manager->IsOnline);
  EXPECT_TRUE(layer.UsesOnlineApis());
  EXPECT_LT(Now() - startedAt, NetworkManager::OfflineCheckInterval) << "before the 2 s wait ran out";
  // The lobby start sees the online state one frame after the monitor has set it.
  Frame(0.01);
  EXPECT_TRUE(start.IsCompleted());
}

TEST_F(ConnectionMonitorTest, LocalOnlineCountsAsOnlineButKeepsTheInProcessServer) {
  NetworkManagerSettings::SetConnectMode(EConnectMode::LocalOnline);
  auto start = manager->InitLobby(Login());
  ASSERT_TRUE(FramesUntil([&] { return start.IsCompleted(); }));
  EXPECT_TRUE(start.GetResult());
  // Longer than one online wait, so at least one more check runs in this mode.
  FramesFor(4.5);
  EXPECT_TRUE(manager->ApiStatusUpdate(manager->ProfileHandshake(), "Profile"));
  EXPECT_FALSE(layer.UsesOnlineApis());
  // ApiStatusUpdate returns true for this mode before it reaches the handshake, so no connect goes
  // out.
  EXPECT_EQ(server.RequestCount(), 0u) << "no session is opened";
  EXPECT_GE(CountLog("ConnectMode is LocalOnline, Reset Api`s"), 1u);
  EXPECT_EQ(NetworkManager::StateInfo(), "<color=#fff555>local online</color>");
}

TEST_F(ConnectionMonitorTest, DuringABattleTheLobbyFollowsTheBattleAndSendsNoConnect) {
  GoOnline();
  const std::size_t requests = server.RequestCount();
  // The world data is a copy, so a changed host counts only after SetWorldData. The host decides
  // whether the battle is online.
  auto data = state->WorldData();
  data.StartData.Host = std::string("127.0.0.1");
  state->SetWorldData(data);
  auto* object = Platform::GameObject::Create("BattleWorld", &Platform::SceneManager::Main().ActiveScene());
  object->AddComponent<Battle::GameWorld>();
  // The profile session drops meanwhile; the online battle keeps the lobby online all the same.
  manager->ProfileHandshake()->SetState(ETransceiverState::Disconnected);
  // Long enough for two online checks. With the session marked as disconnected, either would send
  // a connect if the battle did not take precedence.
  FramesFor(9.0);
  EXPECT_TRUE(manager->IsOnline);
  EXPECT_EQ(server.RequestCount(), requests);

  // The same battle with the offline host name: the next check takes the lobby offline, again
  // without a request.
  data.StartData.Host = std::string(Common::Engine::StateManager::OfflineHostName);
  state->SetWorldData(data);
  FramesFor(4.5);
  EXPECT_FALSE(manager->IsOnline) << "an offline battle takes the lobby offline";
  EXPECT_FALSE(layer.UsesOnlineApis());
  EXPECT_EQ(server.RequestCount(), requests);
  // The current battle world is global, so it is removed before it can affect the next test.
  Platform::DestroyImmediate(object);
}

TEST_F(ConnectionMonitorTest, TheFourthFailedCheckRefetchesTheInitData) {
  PointAtDeadServer();
  ServeGet("/android/release.1.0.0.json", R"({"servers_status": "online", "init_timeout": 1})");
  StartGetServer();
  InitDataManager::Settings().InitDataHost = "127.0.0.1:" + std::to_string(_get.Port());
  InitDataManager::Settings().ContentHost = "127.0.0.1:" + std::to_string(_get.Port());
  auto start = manager->InitLobby(Login());
  FramesFor(0.5);
  EXPECT_EQ(CountLog("[NetworkManager] - CheckClientConnectionAsync: Just Go Not Null Init Data"), 1u)
      << "the first check applies the init data it has";
  // The first check counted to 1 and then applied the loaded init data, which sets the count back
  // to 0.
  EXPECT_EQ(manager->ConnectAttemptions, 0);
  FramesWithRequests(6.0);  // checks 2, 3 and 4
  // Three failed checks bring the count to the limit but not over it, so nothing has been fetched
  // yet.
  EXPECT_EQ(manager->ConnectAttemptions, 3);
  EXPECT_EQ(GetCount(), 0u);
  // The next check counts to 4, discards the init data, fetches it from the test server and sets
  // the count back to 0 once it is applied.
  ASSERT_TRUE(WebFramesUntil([&] { return GetCount() == 1 && manager->ConnectAttemptions == 0; }));
  EXPECT_EQ(GetPaths().front(), "/android/release.1.0.0.json");
  EXPECT_EQ(CountLog("[NetworkManager] - CheckClientConnectionAsync: Just Go Not Null Init Data"), 2u);
  EXPECT_NE(InitDataManager::LastInitData(), nullptr);
}

TEST_F(ConnectionMonitorTest, MaintenanceWaitsAtLeastAMinuteAndAtMostAnHour) {
  struct Case {
    float Timeout;
    float Wait;
  };
  // Values below a minute, negative ones included, become 60 and those above an hour 3600. NaN and
  // infinity also give 60, so a broken number never leads to the longest wait.
  for (const Case& c : {Case{30.0f, 60.0f}, Case{120.0f, 120.0f}, Case{5000.0f, 3600.0f}, Case{-1.0f, 60.0f},
                        Case{std::numeric_limits<float>::quiet_NaN(), 60.0f},
                        Case{std::numeric_limits<float>::infinity(), 60.0f}})
    EXPECT_EQ(NetworkManager::SupportRecheckSeconds(c.Timeout), c.Wait) << c.Timeout;

  for (const Case& c : {Case{30.0f, 60.0f}, Case{120.0f, 120.0f}}) {
    SCOPED_TRACE(c.Timeout);
    // The framework sets the fixture up once per test, so each case rebuilds it by hand to start
    // with a new manager and an empty log.
    TearDown();
    SetUp();
    PointAtDeadServer();
    auto initData = std::make_shared<InitData>();
    initData->servers_status = "support";
    initData->servers_support_timeout = c.Timeout;
    InitDataManager::SetLastInitData(initData);
    auto start = manager->InitLobby(Login());
    FramesFor(0.5);
    EXPECT_TRUE(manager->IsMaintenanceMode);
    // The first check has already started one connect, so only later ones are counted.
    const std::size_t connects = CountLog(StartConnecting);
    // For the 30 s case this goes to 59.5 s after the start, still inside the 60 s wait; the 1.5 s
    // that follow reach 61 s, past the recheck. Steps of a whole second keep the long case short.
    FramesFor(c.Wait - 1.0, 1.0);
    EXPECT_EQ(CountLog(StartConnecting), connects);
    FramesFor(1.5, 0.5);
    EXPECT_EQ(CountLog(StartConnecting), connects + 1);
  }
}

TEST_F(ConnectionMonitorTest, ANeededDesignDataUpdateIsDownloadedAndTheLobbyGoesBackOnline) {
  std::ifstream file(std::filesystem::path(KORVANE_CONTENT_DIR) / "resources" / "_GDInfo.json");
  std::stringstream text;
  text << file.rdbuf();
  // The dots are escaped because the path is matched as a regular expression. The recorded path is
  // the plain one the client asked for.
  ServeGet(R"(/gd/1\.0\.5/)", text.str());
  StartGetServer();
  Common::Core::GameCore::RemoteGdDataPath = _get.Url("/gd/{0}/{1}");
  manager->IsNeedGdInfoUpdate = true;
  // While the update flag is set the mode is forced offline, so the lobby can go online only after
  // the download has cleared it.
  EXPECT_EQ(NetworkManagerSettings::ConnectMode(), EConnectMode::ForceOffline);
  auto start = manager->InitLobby(Login());
  ASSERT_TRUE(WebFramesUntil([&] { return !manager->IsNeedGdInfoUpdate; }));
  EXPECT_EQ(GetPaths(), std::vector<std::string>{"/gd/1.0.5/"});
  // Up to 600 frames of 0.05 s, which is 30 s of clock time for the checks that follow the
  // download.
  ASSERT_TRUE(FramesUntil([&] { return manager->IsOnline; }, 600, 0.05));
  EXPECT_TRUE(layer.UsesOnlineApis());
}

}  // namespace
}  // namespace Korvane::Network::Testing
