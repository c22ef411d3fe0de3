// Test support of the network manager: a profile layer over the real lobby transcoders with recording
// receivers and in-process APIs, and a fixture with a live game root (design data, state manager), the
// "Lobby" world with its pumps, the network object (settings, manager, facade) and a local HTTPS server
// playing the profile server and match maker on 127.0.0.1. Frames are driven on the manual clock. Tests only.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/common_game.h"
#include "core/ecs_bootstrapper.h"
#include "core/game_core.h"
#include "core/game_core_engine.h"
#include "core/game_settings.h"
#include "core/lumora_system_registry.h"
#include "core/state_manager.h"
#include "framework/logger.h"
#include "messaging/http/http_protocol.h"
#include "messaging/http/http_test_support_test.h"
#include "messaging/http/init_data.h"
#include "messaging/http/init_data_manager.h"
#include "network/network_game.h"
#include "network/network_manager.h"
#include "network/network_manager_settings.h"
#include "network/network_systems.h"
#include "network/profile_layer.h"
#include "platform/application.h"
#include "platform/ecs_world.h"
#include "platform/folders.h"
#include "platform/frame_loop.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "platform/reachability.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/web_request.h"
#include "profile/server/lobby_test_support_test.h"
#include "profile/server/mm_transcoders.h"
#include "profile/server/profile_api_transcoder.h"
#include "profile/server/profile_client_api_transcoder.h"

namespace Korvane::Network::Testing {

using Lumora::AsyncApi::IReceiver;
using Lumora::AsyncApi::JsonSerializer;
using Profile::Store::ConnectionId;
using Profile::Store::ETypeConnection;

// The profile layer as the profile game root will be: online transcoders made on request, an in-process
// API pair standing for the local server, and the API in use switched by the monitor.
class FakeProfileLayer final : public IProfileLayer {
 public:
  using ProfileRequest = Profile::Api::ProfileApiTranscoder<JsonSerializer>;
  using ProfileReply = Profile::Api::ProfileClientApiTranscoder<JsonSerializer>;
  using MmRequest = Profile::Api::MmApiTranscoder<JsonSerializer>;
  using MmReply = Profile::Api::MmClientApiTranscoder<JsonSerializer>;

  // Ownership of both transcoders goes to the caller. The layer keeps a plain pointer to the
  // request side, valid only while the caller holds it and replaced by the next call.
  LobbyTranscoders CreateProfileTranscoders() override {
    auto request = std::make_unique<ProfileRequest>();
    // Taken before the move below, after which the unique pointer is empty.
    OnlineProfile = request.get();
    // The reply side hands decoded answers to a recorder inside this layer, so the layer has to
    // outlive the chain.
    return {std::move(request), std::make_unique<ProfileReply>(&ProfileReplies)};
  }
  LobbyTranscoders CreateMatchMakerTranscoders() override {
    auto request = std::make_unique<MmRequest>();
    OnlineMatchMaker = request.get();
    return {std::move(request), std::make_unique<MmReply>(&MatchMakerReplies)};
  }
  // Compares addresses, so a newly created transcoder does not count as being in use until it is
  // set.
  bool IsProfileApiInUse(const IReceiver& request) const override { return ProfileInUse == &request; }
  bool IsMatchMakerApiInUse(const IReceiver& request) const override { return MatchMakerInUse == &request; }
  void SetProfileApi(IReceiver& request, Common::Engine::ResendMessagesStack& stack) override {
    Use(ProfileInUse, ProfileStack, &request, &stack);
  }
  void SetMatchMakerApi(IReceiver& request, Common::Engine::ResendMessagesStack& stack) override {
    Use(MatchMakerInUse, MatchMakerStack, &request, &stack);
  }
  // A null API stands for the in-process server, while the stack is still a real one: the switch
  // must clean up the online stack it leaves.
  void ResetProfileApi() override { Use(ProfileInUse, ProfileStack, nullptr, &LocalProfileStack); }
  void ResetMatchMakerApi() override {
    Use(MatchMakerInUse, MatchMakerStack, nullptr, &LocalMatchMakerStack);
  }
  // The pointer in use only tells online from local. The typed answer comes from the pointer kept
  // when the transcoder was made.
  Profile::Api::IProfileApi* ProfileApi() override {
    if (ProfileInUse != nullptr) return OnlineProfile;
    return &LocalProfile;
  }
  Profile::Api::IMatchMakerApi* MatchMakerApi() override {
    if (MatchMakerInUse != nullptr) return OnlineMatchMaker;
    return &LocalMatchMaker;
  }
  Platform::World* LobbyWorld() override { return Lobby; }
  void ClearLocalHostProfile() override { ++LocalProfileClears; }

  // Both APIs must have been switched; one alone does not count as online.
  bool UsesOnlineApis() const { return ProfileInUse != nullptr && MatchMakerInUse != nullptr; }

  // Set by the fixture once the world exists, and not owned by the layer.
  Platform::World* Lobby = nullptr;
  ProfileRequest* OnlineProfile = nullptr;
  MmRequest* OnlineMatchMaker = nullptr;
  Profile::Api::Testing::RecordingProfileClientApi ProfileReplies;
  Profile::Api::Testing::RecordingMmClient MatchMakerReplies;
  Profile::Api::Testing::RecordingProfileApi LocalProfile;
  Profile::Api::Testing::RecordingMatchMaker LocalMatchMaker;
  // Each in-process API has its own stack, so switching one service does not touch requests
  // waiting for the other.
  Common::Engine::ResendMessagesStack LocalProfileStack;
  Common::Engine::ResendMessagesStack LocalMatchMakerStack;
  const IReceiver* ProfileInUse = nullptr;
  const IReceiver* MatchMakerInUse = nullptr;
  // Null until the first switch, and from then on the stack that belongs to the API in use.
  Common::Engine::ResendMessagesStack* ProfileStack = nullptr;
  Common::Engine::ResendMessagesStack* MatchMakerStack = nullptr;
  int LocalProfileClears = 0;

 private:
  // Takes both pointers by reference, so the same steps serve the profile and the match maker pair
  // and the API and its stack change together.
  static void Use(const IReceiver*& inUse, Common::Engine::ResendMessagesStack*& current,
                  const IReceiver* api, Common::Engine::ResendMessagesStack* stack) {
    // Only a stack that is being left is cleaned up. Going from the local stack to an online one
    // empties the local one, while setting the same stack again keeps its waiting requests. On the
    // first call there is nothing to leave.
    if (current != nullptr && current != stack) current->CleanUp();
    inUse = api;
    current = stack;
  }
};

// The profile server and match maker: connects are accepted with a session, requests answered Ok.
inline Stack::Testing::ServerReply LobbyReply(const Stack::Testing::ReceivedRequest& request) {
  // The body must be one JSON envelope whose header holds these fields as integers. Anything else
  // fails here.
  const auto envelope = nlohmann::json::parse(request.Body);
  const auto& header = envelope["Header"];
  Stack::Testing::ServerReply reply;
  // The bit with value 4 marks a connect, whatever other bits are set. This must match the test in
  // IsConnect.
  if ((header["SystemData"].get<int>() & 4) != 0) {
    // A reply is an array of messages. This one carries the same mark back together with the
    // session the client is to use.
    reply.Body = R"([{"Header":{"ApiData":0,"SystemData":4,"MessageType":0},"Data":{"session":"S-1"}}])";
    return reply;
  }
  // Copies ApiData and returns the message type as msg. A request with ApiData 7 and type 5 gets
  // ApiData 7, msg 5 and status 0.
  reply.Body = R"([{"Header":{"ApiData":)" + std::to_string(header["ApiData"].get<int>()) +
               R"(,"SystemData":0,"MessageType":0},"Data":{"msg":)" +
               std::to_string(header["MessageType"].get<int>()) + R"(,"status":0}}])";
  return reply;
}

// Lets tests separate session set-up from ordinary requests, both of which go to the profile path.
inline bool IsConnect(const Stack::Testing::ReceivedRequest& request) {
  return (nlohmann::json::parse(request.Body)["Header"]["SystemData"].get<int>() & 4) != 0;
}

class NetworkTest : public ::testing::Test {
 protected:
  // Clears the state shared by all tests of the process, then builds the game root, the Lobby
  // world and the network object in that order, because each relies on the ones before it.
  void SetUp() override {
    namespace fs = std::filesystem;
    Platform::Preferences::ResetForTests();
    // Written after the preferences are cleared, which would remove it again, and before the
    // logger is reset.
    Platform::Preferences::SetInt("LogModules", -1);
    Lumora::Utils::Logger::Debug::Internal::ResetForTests();
    Platform::Clock::ResetDefault();
    Platform::TaskScheduler::Main().Reset();
    Platform::Application::ResetForTests();
    Platform::Reachability::ResetForTests();
    Platform::SceneManager::ResetMainForTests();
    InitDataManager::Internal::ResetForTests();
    Stack::HttpPeer::Internal::ResetSessionForTests();
    NetworkManager::UserAuthorizedId.reset();
    NetworkManagerSettings::Internal::ResetForTests();
    Game::Internal::ResetForTests();
    Common::Core::GameCore::Internal::ResetForTests();
    Common::Engine::GameCoreEngine::Internal::ResetForTests();
    // The trust for the test certificate is added to the default manager, so the reset has to come
    // first or it would be lost.
    Platform::WebRequestManager::ResetDefaultForTests();
    Platform::Testing::TestHttpsServer::TrustIn(Platform::WebRequestManager::Default());

    // The process id keeps test processes that run side by side out of each other's folders. A
    // leftover folder with the same id is removed first.
    _dir = fs::path(KORVANE_TEST_TMP) / ("network_" + std::to_string(::getpid()));
    fs::remove_all(_dir);
    fs::create_directories(_dir / "resources");
    fs::copy_file(fs::path(KORVANE_CONTENT_DIR) / "resources" / "_GDInfo.json",
                  _dir / "resources" / "_GDInfo.json");
    // The folders are set before the game root wakes below, so that it finds the copied design
    // data and not the folders of an earlier test.
    Platform::Folders::SetResourcesPath((_dir / "resources").string());
    Platform::Folders::SetPersistentDataPath((_dir / "data").string());
    Common::Engine::InstallSettingsFactory();

    auto& scene = Platform::SceneManager::Main().ActiveScene();
    Platform::GameObject* root = Platform::GameObject::Create("GameRoot", &scene);
    // Stays inactive until the build info and the state manager are attached, so the engine does
    // not wake half set up.
    root->SetActive(false);
    auto* engine = root->AddComponent<Common::Engine::GameCoreEngine>();
    engine->_buildInfoAsset = std::make_shared<Platform::TextAsset>("buildInfo", R"({"Version": "1.0.5"})");
    state = root->AddComponent<Common::Engine::StateManager>();
    engine->_stateManager = state;
    root->SetActive(true);

    // Registered before the Lobby world is created, since that world is to contain these pumps.
    Systems::RegisterNetworkSystems(ECS::LumoraSystemRegistry::Default());
    lobby = ECS::ECSBootstrapper::Create("Lobby", false, ECS::ECS_SystemFeatures::Lobby);
    layer.Lobby = lobby.get();

    Platform::GameObject* network = Platform::GameObject::Create("Network", &scene);
    // As with the game root, activation is held back until the addresses, the profile layer and
    // the HTTP settings are in place.
    network->SetActive(false);
    settings = network->AddComponent<NetworkManagerSettings>();
    settings->_activeServer = EServer::Local;  // the init data keeps these addresses
    settings->_profileServerHost = server.Url("/profile/x");
    settings->_matchMakerServerHost = server.Url("/mm/x");
    manager = network->AddComponent<NetworkManager>();
    // The manager gets a plain pointer to a member of the fixture. TearDown therefore destroys the
    // scene while the layer still exists.
    manager->SetProfileLayer(&layer);
    manager->LobbyHttpSettings = Stack::Testing::TrustingSettings();
    network->AddComponent<Game>();
    network->SetActive(true);

    server.SetResponder(
        [](const Stack::Testing::ReceivedRequest& request, std::size_t) { return LobbyReply(request); });
    // A start finds this as the last init data: servers online, with no addresses given.
    auto initData = std::make_shared<InitData>();
    initData->servers_status = "online";
    InitDataManager::SetLastInitData(initData);
  }

  // Takes things down from the users to what they use: pending tasks, then the scene with the
  // manager, then the worlds, and the shared state at the end.
  void TearDown() override {
    Platform::Application::SetPlaying(false);
    // Waiting tasks may refer to the manager or the protocols, so they are dropped before the
    // scene is destroyed.
    Platform::TaskScheduler::Main().Reset();
    Platform::SceneManager::ResetMainForTests();
    // The fixture gives up its own reference before all worlds are disposed of. The scene, whose
    // manager reaches this world through the layer, is already gone.
    lobby.reset();
    Platform::World::DisposeAllWorlds();
    ECS::ECSBootstrapper::RestorePlayerLoop();
    Platform::WebRequestManager::ResetDefaultForTests();
    Common::Engine::GameCoreEngine::Internal::ResetForTests();
    Common::Core::GameCore::Internal::ResetForTests();
    NetworkManagerSettings::Internal::ResetForTests();
    Game::Internal::ResetForTests();
    InitDataManager::Internal::ResetForTests();
    NetworkManager::UserAuthorizedId.reset();
    Stack::HttpPeer::Internal::ResetSessionForTests();
    Platform::Application::ResetForTests();
    Platform::Reachability::ResetForTests();
    Platform::Folders::ResetForTests();
    Platform::Clock::ResetDefault();
    Platform::Preferences::ResetForTests();
    Lumora::Utils::Logger::Debug::Internal::ResetForTests();
    std::filesystem::remove_all(_dir);
  }

  static ConnectionId Login() { return ConnectionId(ETypeConnection::DeviceId, "device-key"); }

  // One frame of `seconds` on the manual clock, after a short wait for the lobby sockets.
  void Frame(double seconds = 0.1) {
    // Sockets work in real time while the clock is stepped by hand. Without the wait, frames could
    // run through a timeout before a local reply arrives. Before the lobby start the protocols are
    // null, the cast gives null and nothing is waited for.
    for (auto* protocol : {manager->ProfileProtocol(), manager->MatchMakerProtocol()}) {
      if (auto* http = dynamic_cast<Stack::HttpProtocol*>(protocol)) http->WaitForNetwork(20);
    }
    Platform::FrameLoop::Main().StepFrame(seconds);
  }
  // Frames until done() holds or the cap; returns done().
  bool FramesUntil(const std::function<bool()>& done, int maxFrames = 600, double seconds = 0.01) {
    // The condition is tested before each frame, so nothing runs if it already holds. The default
    // cap is 600 frames of 0.01 s, or 6 s on the clock, which is longer than the 5 s a lobby start
    // waits.
    for (int i = 0; i < maxFrames && !done(); ++i) Frame(seconds);
    return done();
  }
  // Frames until the driven real time has advanced by `seconds`.
  void FramesFor(double seconds, double step = 0.1) {
    // The small allowance absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0, and
    // without it an eleventh frame would run.
    const double until = Platform::Clock::Default().RealtimeSinceStartup() + seconds - 1e-9;
    while (Platform::Clock::Default().RealtimeSinceStartup() < until) Frame(step);
  }

  // Starts the lobby and runs frames until it is online.
  void GoOnline() {
    auto start = manager->InitLobby(Login());
    // A failed assertion leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(FramesUntil([&] { return start.IsCompleted(); }));
    ASSERT_TRUE(start.GetResult());
  }

  std::size_t CountLog(const std::string& text) const {
    std::size_t n = 0;
    // Counts messages, not occurrences: a message holding the text twice adds 1. The capture
    // covers the whole test, including SetUp.
    for (const auto& m : log.Messages()) n += m.find(text) != std::string::npos;
    return n;
  }

  std::filesystem::path _dir;
  Platform::LogCapture log;
  Stack::Testing::LobbyTestServer server;
  // Declared before the world and the scene pointers. Members are destroyed in reverse order, so
  // the layer outlasts the fixture's hold on the world.
  FakeProfileLayer layer;
  std::shared_ptr<Platform::World> lobby;
  // This pointer and the two below belong to the scene. They dangle once it is reset, so a test
  // that resets it must not use them afterwards.
  Common::Engine::StateManager* state = nullptr;
  NetworkManagerSettings* settings = nullptr;
  NetworkManager* manager = nullptr;
};

}  // namespace Korvane::Network::Testing
