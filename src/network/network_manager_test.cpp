// Tests of the network manager's lobby side against a local HTTPS server on 127.0.0.1: lobby start online
// and with the servers down, requests through both chains, changed addresses reaching the existing channel,
// the init data's server status and addresses, the handshake's version errors, and the battle reset.
#include "network/network_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "social/auth.h"
#include "network/network_test_support_test.h"
#include "messaging/system_message.h"

namespace Korvane::Network::Testing {
namespace {

using Lumora::AsyncApi::ETransceiverState;

// Follows one start from the unanswered connect to the open session, then starts again, then sends
// one request through each chain. The later request counts build on the single connect posted at
// the beginning.
TEST_F(NetworkTest, LobbyStartGoesOnlineOnceTheConnectIsAcceptedAndASecondStartBuildsNothing) {
  // The start only returns a task here. The connect is sent and its answer taken in by the frames
  // that follow, which is why nothing is complete yet.
  auto start = manager->InitLobby(Login());
  EXPECT_FALSE(start.IsCompleted());
  EXPECT_FALSE(layer.UsesOnlineApis()) << "the in-process server serves until the session is open";
  ASSERT_TRUE(FramesUntil([&] { return start.IsCompleted(); }));
  EXPECT_TRUE(start.GetResult());
  EXPECT_TRUE(manager->IsOnline);
  EXPECT_EQ(manager->ProfileHandshake()->State(), ETransceiverState::Connected);
  EXPECT_TRUE(layer.UsesOnlineApis());
  // Going online clears the local host's profile; the layer only counts the calls.
  EXPECT_GE(layer.LocalProfileClears, 1);
  EXPECT_EQ(Game::ProfileApi(), layer.OnlineProfile);
  EXPECT_EQ(Game::MatchMakerApi(), layer.OnlineMatchMaker);
  const auto requests = server.Requests();
  // The start posts a single connect, for the profile chain. The match maker's chain sends nothing
  // until a request is made on it.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(requests[0].Body)["Data"]["connectionId"], "DeviceId:device-key");
  // The login id is a credential: logged by type and short hash only.
  EXPECT_EQ(CountLog("device-key"), 0u);
  // The line must exist in its shortened form. Without this check the search for the key above
  // would also pass if nothing had been logged.
  EXPECT_EQ(CountLog("[NetworkManager] - InitLobby with DeviceId:#"), 1u);

  // Kept to compare identity: a second start that rebuilt the chain would answer with another
  // protocol.
  auto* protocol = manager->ProfileProtocol();
  auto again = manager->InitLobby(Login());
  // Already online, the second start is complete on return, with no frame in between.
  ASSERT_TRUE(again.IsCompleted());
  EXPECT_TRUE(again.GetResult());
  EXPECT_EQ(manager->ProfileProtocol(), protocol);
  EXPECT_EQ(CountLog("[NetworkManager] - StartUpLobbyProtocols: Profile Protocol Started"), 1u);

  // A request through each chain is answered by its server and reaches its receiver.
  auto name = layer.OnlineProfile->ChangeName("Ann");
  auto matches = layer.OnlineMatchMaker->GetMatches(3);
  ASSERT_TRUE(FramesUntil([&] { return name.IsCompleted() && matches.IsCompleted(); }));
  EXPECT_EQ(name.GetResult().Status, Lumora::AsyncApi::EMessageStatus::Ok);
  EXPECT_EQ(matches.GetResult().Status, Lumora::AsyncApi::EMessageStatus::Ok);
  // LobbyReply sends the request's message type back with status 0, so 5 is the type of ChangeName
  // and the 3 below that of GetMatches.
  EXPECT_EQ(layer.ProfileReplies.Calls, std::vector<std::string>{"StatusMessage(5,0)"});
  EXPECT_EQ(layer.MatchMakerReplies.Calls, std::vector<std::string>{"StatusMessage(3,0)"});
  // The two chains post concurrently, so the server sees them in either order.
  const auto all = server.Requests();
  ASSERT_EQ(all.size(), 3u);
  // The search begins after the first request, which is the connect. Of the two left, exactly one
  // must carry the match maker's path.
  EXPECT_EQ(std::count_if(all.begin() + 1, all.end(), [](const auto& r) { return r.Path == "/mm/x"; }), 1)
      << "the match maker's chain posts to its own address";
}

TEST_F(NetworkTest, LobbyStartWithTheServersDownAnswersFalseAfterFiveSecondsAndStaysOffline) {
  std::string deadUrl;
  {
    // Lives only for this scope: it yields a well-formed address on a port where nothing listens
    // once it is gone.
    Stack::Testing::LobbyTestServer gone;
    deadUrl = gone.Url("/profile/x");
  }
  // Only the profile address is dead. The match maker's still points at the running server, yet
  // the start must fail, since it waits for the profile session.
  settings->_profileServerHost = deadUrl;
  auto start = manager->InitLobby(Login());
  // The two runs bracket the limit: after 4.8 s the start is still waiting, after 5.2 s it has
  // answered.
  FramesFor(4.8);
  EXPECT_FALSE(start.IsCompleted()) << "waits 5 s of frame time";
  FramesFor(0.4);
  ASSERT_TRUE(start.IsCompleted());
  EXPECT_FALSE(start.GetResult());
  EXPECT_FALSE(manager->IsOnline);
  EXPECT_FALSE(layer.UsesOnlineApis());
  EXPECT_EQ(Game::ProfileApi(), &layer.LocalProfile);
  // Two or more attempts within 5.2 s show that the monitor retries by itself, without another
  // call to InitLobby.
  EXPECT_GE(CountLog("[NetworkManager] - Update: Start connecting: Profile"), 2u)
      << "the monitor keeps trying";
}

TEST_F(NetworkTest, ChangedLobbyAddressesReachTheExistingChannel) {
  // The channel has to exist before the addresses change, because the test is about redirecting it
  // and not about building it.
  GoOnline();
  Stack::Testing::LobbyTestServer second;
  second.SetResponder(
      [](const Stack::Testing::ReceivedRequest& request, std::size_t) { return LobbyReply(request); });
  // The fixture selects Local, whose addresses the init data leaves alone. Prime lets them be
  // replaced.
  settings->_activeServer = EServer::Prime;
  InitData initData;
  initData.servers_status = "online";
  initData.profile_url = second.Url("/profile/x");
  initData.matchmaker_url = second.Url("/mm/x");
  NetworkManagerSettings::ReFillFromInitData(&initData);
  EXPECT_EQ(NetworkManagerSettings::ProfileServerHost(), second.Url("/profile/x"));

  auto name = layer.OnlineProfile->ChangeName("Bo");
  auto matches = layer.OnlineMatchMaker->GetMatches(1);
  ASSERT_TRUE(FramesUntil([&] { return name.IsCompleted() && matches.IsCompleted(); }));
  // Exactly one post for each request: the open session is carried over and no new connect goes to
  // the second server.
  ASSERT_EQ(second.RequestCount(), 2u);
  EXPECT_EQ(server.RequestCount(), 1u) << "only the first connect went to the old address";
}

// The resend windows' passes run in the Lobby world's receive pump: an unanswered request is posted again
// every 8 s and gives up with TimeOut at the fourth expiry.
TEST_F(NetworkTest, UnansweredLobbyRequestsAreResentByTheLobbyWorldAndTimeOut) {
  GoOnline();
  // Connects are still accepted, so the session stays up and only the request itself goes without
  // an answer.
  server.SetResponder([](const Stack::Testing::ReceivedRequest& request, std::size_t) {
    if (IsConnect(request)) return LobbyReply(request);
    return Stack::Testing::ServerReply{};  // an empty reply: no status for the request
  });
  auto name = layer.OnlineProfile->ChangeName("Ann");
  // The request is posted at about 0, 8, 16 and 24 s, and the fourth expiry falls at about 32 s.
  // At 31 s it must still be open, at 33 s it must have timed out.
  FramesFor(31.0, 0.25);
  EXPECT_FALSE(name.IsCompleted());
  FramesFor(2.0, 0.25);
  ASSERT_TRUE(name.IsCompleted());
  EXPECT_EQ(name.GetResult().Status, Lumora::AsyncApi::EMessageStatus::TimeOut);
  std::size_t posts = 0;
  // Adds 1 for a post to the profile path that is not a connect, so that a reconnect during the
  // long wait would not be counted as a resend.
  for (const auto& request : server.Requests()) posts += request.Path == "/profile/x" && !IsConnect(request);
  EXPECT_EQ(posts, 4u) << "the request and three resends";
}

TEST_F(NetworkTest, InitDataStatusRaisesEachModeOnceAndTheOnlineStatusClearsMaintenance) {
  int maintenance = 0;
  int update = 0;
  manager->OnServersInMaintenanceMode.Subscribe([&] { ++maintenance; });
  manager->OnNeedClientUpdateMode.Subscribe([&] { ++update; });
  // Builds a new object for each step, so a repeated status is recognised by its value and not by
  // the same data coming back.
  auto with = [](const char* status) {
    auto data = std::make_shared<InitData>();
    data->servers_status = status;
    data->google_play_auth_enable = true;
    return data;
  };
  // What must hold after the status is applied. Raised is the running total of maintenance events,
  // not the number raised by this step.
  struct Step {
    const char* Status;
    bool Maintenance;
    int Raised;
  };
  // The event fires only when maintenance begins: the second support adds nothing, online clears
  // the flag, the next support brings the total to 2, and update clears the flag without an event.
  for (const Step& step : {Step{"support", true, 1}, Step{"support", true, 1}, Step{"online", false, 1},
                           Step{"support", true, 2}, Step{"update", false, 2}}) {
    manager->ReFillFromInitData(with(step.Status));
    EXPECT_EQ(manager->IsMaintenanceMode, step.Maintenance) << step.Status;
    EXPECT_EQ(maintenance, step.Raised) << step.Status;
  }
  EXPECT_EQ(Integrations::SocialIntegration::DoGoogleSilentLogin, std::optional<bool>(true));

  manager->ReFillFromInitData(with("needClientUpdate"));
  manager->ReFillFromInitData(with("needClientUpdate"));
  manager->ReFillFromInitData(with("online"));
  // Two identical statuses give one event, and the online status after them does not add another.
  EXPECT_EQ(update, 1);
  EXPECT_TRUE(manager->IsNeedClientUpdateMode) << "a required update stays for the life of the process";
  EXPECT_EQ(NetworkManagerSettings::ConnectMode(), EConnectMode::ForceOffline);
  manager->ReFillFromInitData(nullptr);  // nothing to apply
  // This static value outlives the fixture, whose TearDown does not reset it, so the test clears
  // it for those that follow.
  Integrations::SocialIntegration::DoGoogleSilentLogin.reset();
}

TEST_F(NetworkTest, InitDataLobbyAddressesMustBeHttps) {
  settings->_activeServer = EServer::Prime;
  const std::string before = NetworkManagerSettings::ProfileServerHost();
  // One profile address from the init data: whether it replaces the current one and whether its
  // refusal is logged as an error.
  struct Case {
    std::optional<std::string> Url;
    bool Taken;
    bool Refused;  // an error line; an address not given is only noted
  };
  // The accepted address comes last. Once taken it replaces the current one, and the earlier cases
  // all expect the address from before the loop.
  for (const Case& c : {Case{"http://lobby.test/profile/x", false, true},
                        Case{"ftp://lobby.test/profile/x", false, true}, Case{std::nullopt, false, false},
                        Case{"", false, false}, Case{"https://lobby.test/profile/x", true, false}}) {
    InitData data;
    data.profile_url = c.Url;
    // Valid in each case, which shows that the two addresses are judged separately: a refused
    // profile address does not hold back the match maker's.
    data.matchmaker_url = "https://lobby.test/mm/x";
    // A new capture for each case, so an error line from an earlier refusal is not counted again.
    const Platform::LogCapture log;
    NetworkManagerSettings::ReFillFromInitData(&data);
    EXPECT_EQ(NetworkManagerSettings::ProfileServerHost(), c.Taken ? *c.Url : before)
        << c.Url.value_or("none");
    const auto entries = log.Entries();
    EXPECT_EQ(std::any_of(entries.begin(), entries.end(),
                          [](const auto& e) { return e.Type == Platform::LogType::Error; }),
              c.Refused)
        << c.Url.value_or("none");
    EXPECT_EQ(NetworkManagerSettings::MatchMakerServerHost(), "https://lobby.test/mm/x");
  }
  // The local server and a custom server keep their addresses whatever the init data says.
  settings->SwitchServerAdresses(EServer::Local);
  InitData data;
  data.profile_url = "https://elsewhere.test/profile/x";
  NetworkManagerSettings::ReFillFromInitData(&data);
  EXPECT_EQ(NetworkManagerSettings::ProfileServerHost(),
            NetworkManagerSettings::Endpoints().Local + "/profile/x");
}

// A system error message as the handshake hands it over: header and JSON body in one buffer.
std::vector<std::uint8_t> ErrorMessage(Common::Core::ESystemMessage type, const std::string& path) {
  return Stack::Testing::JsonMessage(
      static_cast<std::uint8_t>(type), 0,
      [&](JsonSerializer& s) {
        // An empty path leaves the field out of the body altogether instead of sending an empty
        // string.
        if (!path.empty()) s.SetString("gdDataPath", path);
      },
      true);
}

TEST_F(NetworkTest, VersionErrorsSwitchTheLobbyOfflineAndTakeOnlyAnHttpsDesignDataPath) {
  using Common::Core::ESystemMessage;
  auto raise = [&](ESystemMessage type, const std::string& path) {
    const auto message = ErrorMessage(type, path);
    // Header and body share one buffer, so the last argument tells the manager where the body
    // begins: directly behind the header.
    manager->RaiseNetworkError(Lumora::AsyncApi::MessageHeader::FromBuffer(message, 0), message,
                               Lumora::AsyncApi::MessageHeader::SizeHeader);
  };
  EXPECT_EQ(NetworkManagerSettings::ConnectMode(), EConnectMode::Inet);
  raise(ESystemMessage::GdInfoVersionMismatch, "https://cdn.test/gd/{0}/{1}.json");
  // The placeholders {0} and {1} are stored unfilled, exactly as they arrived.
  EXPECT_EQ(Common::Core::GameCore::RemoteGdDataPath, "https://cdn.test/gd/{0}/{1}.json");
  EXPECT_TRUE(manager->IsNeedGdInfoUpdate);
  EXPECT_EQ(NetworkManagerSettings::ConnectMode(), EConnectMode::ForceOffline);
  EXPECT_EQ(NetworkManager::StateInfo(), "<color=#ff5555>offline</color>");

  raise(ESystemMessage::GdInfoVersionMismatch, "http://cdn.test/gd/{0}/{1}.json");
  EXPECT_EQ(Common::Core::GameCore::RemoteGdDataPath, "https://cdn.test/gd/{0}/{1}.json") << "kept";
  EXPECT_EQ(CountLog("design-data path refused"), 1u);

  // The mode follows the flags: clearing this one brings Inet back. It also makes sure that the
  // next ForceOffline comes from the client update flag alone.
  manager->IsNeedGdInfoUpdate = false;
  EXPECT_EQ(NetworkManagerSettings::ConnectMode(), EConnectMode::Inet);
  raise(ESystemMessage::VersionMismatch, "");
  EXPECT_TRUE(manager->IsNeedClientUpdateMode);
  EXPECT_EQ(NetworkManagerSettings::ConnectMode(), EConnectMode::ForceOffline);
}

TEST_F(NetworkTest, ResetBattleDropsAnnouncedServersAndTheirSubscribers) {
  int updates = 0;
  manager->RemoteRoomsUpdated.Subscribe([&] { ++updates; });
  // The exception must not leave NewServerFound either, or the test would end at that call.
  manager->RemoteRoomsUpdated.Subscribe([] { throw std::runtime_error("screen gone"); });
  manager->NewServerFound("10.0.0.7", 9004);
  EXPECT_EQ(updates, 1) << "a failing subscriber does not stop the others";
  EXPECT_EQ(manager->AvailableServers.size(), 1u);
  // Subscribers go together with the server list, so a screen that still wants updates has to
  // subscribe again after a reset.
  manager->ResetBattle();
  EXPECT_TRUE(manager->AvailableServers.empty());
  EXPECT_TRUE(manager->RemoteRoomsUpdated.Empty());
  ASSERT_NE(manager->BattleProtocol(), nullptr);
  EXPECT_FALSE(manager->BattleProtocol()->IsHost().has_value()) << "a new protocol, not started";
}

}  // namespace
}  // namespace Korvane::Network::Testing
