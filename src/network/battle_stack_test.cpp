// The battle chains as the network manager builds them, a host stack and a client stack in one process over
// real ENet on 127.0.0.1: a new peer is wired into the host chain, the client's start-play request reaches
// the host's receiver and its answer the client distributor; a lost connection leaves the client chain
// sending into nothing; the monitor's battle step makes a new peer while the battle is online and stops
// once the battle's results arrived.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "battle/host/battle_api_receiver.h"
#include "battle/host/battle_client_distributor.h"
#include "battle/host/game_world.h"
#include "battle/host/session_sync_system.h"
#include "battle/world/battle_map.h"
#include "battle/world/entities_world.h"
#include "battle/world/game_mode_data.h"
#include "core/battle_data.h"
#include "core/battle_storage_ram.h"
#include "core/ecs_test_support_test.h"
#include "messaging/channel_doubles_test.h"
#include "network/network_test_support_test.h"
#include "messaging/udp/udp_protocol.h"

namespace Korvane::Network::Testing {
namespace {

using Lumora::AsyncApi::ETransceiverState;

class AliveMap final : public Battle::Map {
 protected:
  bool IsGameAlive() const override { return true; }
};

// A peer that never carried anything: stands for one replaced earlier.
class IdlePeer final : public Lumora::Network::Peer {
 public:
  ETransceiverState State() const override { return ETransceiverState::Disconnected; }
  void SetState(ETransceiverState) override {}
  void SetReceiver(Lumora::AsyncApi::IReceiver*) override {}
  void SetSender(Lumora::AsyncApi::ISender*) override {}
  void Disconnect() override {}
  Lumora::AsyncApi::ApiTask Send(Lumora::AsyncApi::EChannel, Lumora::AsyncApi::MessageHeader,
                                 std::span<std::uint8_t>, std::int32_t) override {
    return Lumora::AsyncApi::CompletedApiTask();
  }
  void Receive(Lumora::AsyncApi::MessageHeader, std::span<const std::uint8_t>, std::int32_t) override {}
  void ReceiveError(Lumora::AsyncApi::MessageHeader, std::span<const std::uint8_t>, std::int32_t) override {}
};

class BattleStackTest : public NetworkTest {
 protected:
  // The host systems alone: mode and combat classes that other suites install would run in these worlds.
  static void SetUpTestSuite() {
    _registry.emplace();
    Battle::RegisterBattleHostSystems();
  }
  static void TearDownTestSuite() { _registry.reset(); }
  static inline std::optional<ECS::Testing::IsolatedSystemRegistry> _registry;
  void SetUp() override {
    NetworkTest::SetUp();
    Battle::EntitiesWorld::Internal::Reset();
    Common::Core::BattleData match;
    match.MatchSetting = GameSpecific::GDI::Matches::BattleMatchSetting(
        GDI::EntityType(0xC003), 0, GDI::Matches::MatchInfo::EMapAppearance::Day);
    match.SessionId = 700;
    match.SetMatchEndTime(std::chrono::system_clock::now() + std::chrono::hours(1));
    match.AddPlayerData(Common::Core::BattlePlayerData(
        std::string("Ann"), 1001, 10, {}, 200, 100, 100, {}, {}, {}, 1, {}, std::string("1.2.3"),
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1));
    storage.SetMatchData(match);
    Battle::GameWorld::StorageOverride = &storage;
    Battle::GameWorld::ClientDistributor = &distributor;

    auto& scene = Platform::SceneManager::Main().ActiveScene();
    Platform::GameObject::Create("Map", &scene)->AddComponent<AliveMap>();
    root = Platform::GameObject::Create("BattleWorld", &scene)->AddComponent<Battle::GameWorld>();
    Frame(0.01);  // its start sequence: no map to load, ready at once
    hostManager = Platform::GameObject::Create("BattleHost", &scene)->AddComponent<NetworkManager>();
    hostManager->SetBattleBind(0, "127.0.0.1");
    manager->SetBattleBind(0, "127.0.0.1");
  }
  void TearDown() override {
    Battle::GameWorld::ClientDistributor = nullptr;
    Battle::GameWorld::StorageOverride = nullptr;
    NetworkTest::TearDown();
    Battle::EntitiesWorld::Internal::Reset();
  }

  // The host's stack, then the client's, as the battle set-up builds them; the client's battle targets the
  // host's port.
  void BuildStacks() {
    hostManager->StartUpBattleProtocol(true);
    hostManager->CreateBattleStack();
    manager->StartUpBattleProtocol(false);
    manager->CreateBattleStack();
    manager->SetBattleConnectionStatus(BattleConnectionStatus::Unknown);
    PointAtHost();
  }
  void PointAtHost() {
    auto data = state->WorldData();
    data.StartData.Host = std::string("127.0.0.1");
    data.StartData.Port = dynamic_cast<Stack::UdpProtocol&>(*hostManager->BattleProtocol()).LocalPort();
    data.StartData.Uid = 1001;
    data.StartData.SessionId = 700;
    state->SetWorldData(data);
  }
  // One battle frame: the host's transport by hand (the battle world's pumps serve the facade's manager).
  void BattleFrame() {
    hostManager->BattleReceive(false);
    Frame(1.0 / 60);
    hostManager->BattleSend();
  }
  bool BattleFramesUntil(const std::function<bool()>& done, int maxFrames = 20000) {
    for (int i = 0; i < maxFrames && !done(); ++i) BattleFrame();
    return done();
  }
  // Monitor checks of the battle connection, with frames between them, until done() or the cap.
  bool ChecksUntil(const std::function<bool()>& done, int maxChecks = 200) {
    for (int i = 0; i < maxChecks && !done(); ++i) {
      manager->UpdateBattleConnection();
      for (int f = 0; f < 20 && !done(); ++f) BattleFrame();
    }
    return done();
  }

  Common::Core::BattleStorageRam storage;
  Battle::BattleClientDistributor distributor;
  Battle::GameWorld* root = nullptr;
  NetworkManager* hostManager = nullptr;
};

TEST_F(BattleStackTest, AClientRequestReachesTheHostOverEnetAndTheAnswerTheClientDistributor) {
  BuildStacks();
  EXPECT_NE(Battle::GameWorld::BattleApi(), nullptr) << "the client's requests go through its chain";
  EXPECT_NE(hostManager->HostBattleReceiver(), nullptr);
  EXPECT_EQ(hostManager->HostBattleReceiver()->ClientApi, root->ClientApiOrNull())
      << "the host's answers and the world's messages go out through the host chain";

  ASSERT_TRUE(ChecksUntil([&] { return manager->IsBattleOnline; }));
  EXPECT_EQ(manager->GetBattleConnectionStatus(), BattleConnectionStatus::Connected);
  EXPECT_EQ(CountLog("[NetworkManager] - Host_NewPeerConnected"), 1u);
  EXPECT_EQ(CountLog("Battle Just Connected"), 1u);
  // The start-play request went out on connect; the host spawned the session and asked to wait.
  ASSERT_TRUE(BattleFramesUntil(
      [&] { return CountLog("[GameWorld] - StartPlay_Response: SessionNotReadyYet") >= 1; }));
  EXPECT_TRUE(Battle::EntitiesWorld::SessionExists(1)) << "the host's receiver admitted the request";
  EXPECT_GE(CountLog("[GameWorld] - SendStartPlay: uid 1001 : match session id 700"), 1u);

  // The late end of a peer that is no longer the battle's leaves the connected chain alone.
  manager->ConnectionBroken(std::make_shared<IdlePeer>());
  EXPECT_EQ(CountLog("[NetworkManager] - ConnectionBroken: Set null sender"), 0u);
  const std::size_t answers = CountLog("[GameWorld] - StartPlay_Response: SessionNotReadyYet");
  ASSERT_TRUE(BattleFramesUntil([&] {
    return CountLog("[GameWorld] - StartPlay_Response: SessionNotReadyYet") > answers;
  })) << "the repeated request still reaches the host";
}

TEST_F(BattleStackTest, AfterTheConnectionIsLostTheClientSendsIntoNothingAndTheMonitorMakesANewPeer) {
  BuildStacks();
  ASSERT_TRUE(ChecksUntil([&] { return manager->IsBattleOnline; }));
  const auto firstPeer = manager->BattlePeer();

  hostManager->BattleProtocol()->Shutdown();  // the host goes away
  ASSERT_TRUE(BattleFramesUntil(
      [&] { return CountLog("[NetworkManager] - ConnectionBroken: Set null sender") == 1; }));
  auto message = Lumora::AsyncApi::Testing::MakeMessage(100, std::vector<std::uint8_t>(8, 0));
  auto sent = manager->BattleHostConnector()->Send(Lumora::AsyncApi::EChannel::Reliable,
                                                   Lumora::AsyncApi::MessageHeader::FromBuffer(message, 0),
                                                   message, static_cast<std::int32_t>(message.size()));
  ASSERT_TRUE(sent.IsCompleted());
  EXPECT_EQ(sent.GetResult().Status, Lumora::AsyncApi::EMessageStatus::Ok);

  // A host again (a new port): the next checks drop the old peer and connect a new one.
  hostManager->StartUpBattleProtocol(true);
  hostManager->CreateBattleStack();
  PointAtHost();
  ASSERT_TRUE(ChecksUntil([&] { return manager->IsBattleOnline && manager->BattlePeer() != firstPeer; }));
  const std::size_t disconnects = CountLog("[NetworkManager]-[Disconnect]: Battle Just disconnected");
  EXPECT_GE(disconnects, 1u);
  EXPECT_EQ(CountLog("Battle Just Connected"), 2u);

  // Once the battle's results arrived the connection is no longer checked or repaired.
  auto client = Battle::EntitiesWorld::CreateBattleWorld(true);
  Battle::GameModeData clientCopy;
  clientCopy._sessionId = 9;
  Battle::EntitiesWorld::CreateSession(client->GetEntityManager(), clientCopy);
  distributor.Welcome(700, 9, 2, {}, 1, 1, {}, {}, {});
  Common::Core::BattleResults results;
  results.PlayerId = Battle::PlayerId(9, 2).Raw();
  distributor.TakeResults(results, 9, std::nullopt);
  ASSERT_TRUE(distributor.BattleResults().has_value());
  hostManager->BattleProtocol()->Shutdown();
  ASSERT_TRUE(
      BattleFramesUntil([&] { return manager->BattlePeer()->State() == ETransceiverState::Disconnected; }));
  const auto lastPeer = manager->BattlePeer();
  for (int i = 0; i < 5; ++i) {
    manager->UpdateBattleConnection();
    BattleFrame();
  }
  EXPECT_EQ(manager->BattlePeer(), lastPeer);
  EXPECT_TRUE(manager->IsBattleOnline) << "left as it was";
  EXPECT_EQ(CountLog("[NetworkManager]-[Disconnect]: Battle Just disconnected"), disconnects);
}

TEST_F(BattleStackTest, TheBattleStepLeavesTheBattleAloneWithoutSetUpAndForgetsItWithoutAWorld) {
  manager->StartUpBattleProtocol(false);
  manager->CreateBattleStack();
  auto data = state->WorldData();
  data.StartData.Host = std::string("127.0.0.1");
  data.StartData.Port = 9;
  state->SetWorldData(data);
  manager->UpdateBattleConnection();
  EXPECT_EQ(manager->BattlePeer(), nullptr) << "status Default: the battle set-up has not run";
  manager->SetBattleConnectionStatus(BattleConnectionStatus::Unknown);
  Platform::DestroyImmediate(root->gameObject());
  manager->UpdateBattleConnection();
  EXPECT_EQ(manager->GetBattleConnectionStatus(), BattleConnectionStatus::Default);
  EXPECT_FALSE(manager->IsBattleOnline);
}

}  // namespace
}  // namespace Korvane::Network::Testing
