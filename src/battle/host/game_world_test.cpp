// Scenario of a match without combat on a server-only battle world root over the in-memory loopbacks:
// the first StartPlay spawns the session and is answered "not ready"; a stand-in for the game mode seats
// bots and starts the loop; the retry is welcomed; state flows every frame; the stand-in ends the match
// and the player's results reach the profile side and the client. The same match played offline into a
// client world: welcome, mirror and snapshots applied in the frame they arrive. Also session spawning by
// mode. Mesh bounds a view changed are put back with the world, and game-mode systems are bound before the
// channel exists.
#include "battle/host/game_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

#include "battle/host/battle_client_distributor.h"
#include "battle/host/client_update_system.h"
#include "battle/host/session_sync_system.h"
#include "battle/world/battle_map.h"
#include "battle/world/battle_map_access.h"
#include "battle/world/battle_peers_session_manager.h"
#include "battle/world/battle_world_fixture_test.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "battle/world/protocol_test_support_test.h"
#include "core/battle_server_environment.h"
#include "core/battle_storage.h"
#include "core/battle_storage_ram.h"
#include "core/battle_storage_redis.h"
#include "core/game_storage_settings.h"
#include "core/lumora_component_system.h"
#include "core/lumora_system_registry.h"
#include "core/redis_fixture_test.h"
#include "core/shipped_design_data_test.h"
#include "messaging/udp/udp_loopback_test.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/game_object.h"
#include "platform/scene.h"

namespace Korvane::Battle::Testing {
namespace {

using HostToClient = Api::BattleClientApiTranscoder<Lumora::AsyncApi::BinarySerializer>;
using S = GameModes::GameMode::EState;

class AliveMap final : public Map {
 protected:
  bool IsGameAlive() const override { return true; }
};

class RecordingProfile final : public IBattleProfileApi {
 public:
  Platform::Task<std::vector<std::uint8_t>> ApplyResultsAsync(std::uint64_t uid,
                                                              const BattleResults& r) override {
    uids.push_back(uid);
    scores.push_back(r.BattleScorePrivate);
    return Platform::Task<std::vector<std::uint8_t>>::FromResult({4, 2});
  }
  std::vector<std::uint64_t> uids;
  std::vector<std::uint16_t> scores;
};

class GameWorldTest : public BattleWorldTest {
 protected:
  // No mode or combat classes: these worlds run the root, the channel and the state application only.
  static void SetUpTestSuite() {
    _registry.emplace();
    RegisterBattleHostSystems();
    RegisterBattleClientSystems();
  }
  static void TearDownTestSuite() { _registry.reset(); }
  static inline std::optional<ECS::Testing::IsolatedSystemRegistry> _registry;
  void SetUp() override {
    BattleWorldTest::SetUp();
    EntitiesWorld::DestroyBattleWorld(server);  // the root makes its own
    Common::Core::Testing::UseShippedDesignData();
    Common::Core::BattleData match;
    match.MatchSetting = GameModes::BattleMatchSetting(GDI::EntityType(0xC003), 0,
                                                       GDI::Matches::MatchInfo::EMapAppearance::Day);
    match.SessionId = 700;
    match.SetMatchEndTime(std::chrono::system_clock::now() + std::chrono::hours(1));
    match.AddPlayerData(Common::Core::BattlePlayerData(
        std::string("Ann"), 1001, 10, {}, 200, 100, 100, {}, {}, {}, 1, {}, std::string("1.2.3"),
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1));
    storage.SetMatchData(match);
    GameWorld::StorageOverride = &storage;
    GameWorld::OfflineApiSource = &profile;
    clientLoop.SetReceiver(&clientDecode);
  }
  void TearDown() override {
    GameWorld::StorageOverride = nullptr;
    GameWorld::OfflineApiSource = nullptr;
    scenes.reset();
    BattleWorldTest::TearDown();
  }
  GameWorld& MakeRoot() {
    auto* mapObject = Platform::GameObject::Create("Map", &scenes->ActiveScene());
    mapObject->AddComponent<AliveMap>();
    auto* rootObject = Platform::GameObject::Create("BattleWorld", &scenes->ActiveScene());
    auto& root = *rootObject->AddComponent<GameWorld>();
    scenes->Update();  // Start: the sequence completes at once without a map to load
    root.SetClientApi(&hostSide);
    return root;
  }
  // A bot seat of session 1 as the game mode fills a match; with a pawn on its way to the given point.
  static Entity SeatBot(Platform::EntityManager& manager, std::optional<std::uint8_t> point = std::nullopt) {
    const Entity bot = EntitiesWorld::CreatePlayer(manager, 1, [](PlayerId id) {
      PlayerData p;
      p.Id = id;
      return p;
    });
    PlayerData p = manager.GetComponentData<PlayerData>(bot);
    EntitiesWorld::CreateBot(manager, 0, p);
    manager.SetComponentData(bot, p);
    if (!point) return bot;
    const Entity mob = EntitiesWorld::CreateMob(manager, p.Id);
    Entities::MobData pawn;
    pawn._id = p.Id;
    pawn.Stats._stats.Health = 100;
    pawn.SetHitPoints(100);
    manager.SetComponentData(mob, pawn);
    Movement::MoveData move(Movement::ShootPointId::FromRawData(*point), 5);
    move.SetIsMoving(true);  // on its way: the position travels with the record
    manager.SetComponentData(mob, move);
    return bot;
  }
  // One frame: the host world, then the client's receive step.
  void Frame(GameWorld& root) {
    Platform::Clock::Default().StepFrame(1.0 / 15);
    root.ServerWorld()->Update(1.0f / 15);
    clientLoop.ReadMessages();
  }
  std::unique_ptr<Platform::SceneManager> scenes = std::make_unique<Platform::SceneManager>();
  Common::Core::BattleStorageRam storage;
  RecordingProfile profile;
  Lumora::AsyncApi::BinaryLoopBack clientLoop{1};
  HostToClient hostSide{&clientLoop, nullptr};
  RecordingClientApi client;
  HostToClient clientDecode{&client};
};

std::vector<std::string> Only(const std::vector<std::string>& calls, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& c : calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

// A battle started in an open map scene: the world awaits the replacement loader instead of loading map
// scenes, once; the next world loads its map as usual again.
TEST_F(GameWorldTest, AReplacedMapLoaderServesOneWorldAndIsCleared) {
  int replaced = 0;
  GameWorld::ReplacedMapLoader = [&replaced] {
    ++replaced;
    return Platform::Task<void>::CompletedTask();
  };
  GameWorld& first = MakeRoot();
  EXPECT_TRUE(first.ReadyToConnection());
  EXPECT_EQ(replaced, 1);
  EXPECT_FALSE(GameWorld::ReplacedMapLoader) << "it serves one battle";
  Platform::DestroyImmediate(first.gameObject());
  GameWorld& second = MakeRoot();
  EXPECT_TRUE(second.ReadyToConnection());
  EXPECT_EQ(replaced, 1);
}

TEST_F(GameWorldTest, AMatchWithoutCombatFromStartPlayToResults) {
  GameWorld& root = MakeRoot();
  ASSERT_TRUE(root.ReadyToConnection());
  ASSERT_TRUE(root.IsMapLoaded());
  ASSERT_NE(GameWorld::BattleApi(), nullptr);

  GameWorld::BattleApi()->StartPlay(1001, 700, false);
  Frame(root);  // the request crosses the loopback
  Frame(root);  // the answer crosses back
  EXPECT_EQ(Only(client.Calls, "StatusMessage"), std::vector<std::string>{"StatusMessage 100 2"});
  ASSERT_TRUE(EntitiesWorld::SessionExists(1));
  EXPECT_EQ(EntitiesWorld::GetGameSession(1).State(), S::Init);
  EXPECT_EQ(Only(client.Calls, "SyncGameMode").size(), 1u) << "the game-mode record goes out in every state";

  // Stand-in for the game mode: seat bots (uid 0) and start the loop.
  auto& manager = *root.ServerEntityManager();
  for (std::uint8_t i = 0; i < 4; ++i) SeatBot(manager, static_cast<std::uint8_t>(8 + i));
  GameModeData record = EntitiesWorld::GetGameSession(1);
  record.SetState(S::GameLoop);
  EntitiesWorld::SetGameSession(record);

  client.Calls.clear();
  GameWorld::BattleApi()->StartPlay(1001, 700, false);
  Frame(root);
  Frame(root);
  EXPECT_EQ(Only(client.Calls, "SyncPlayer"), std::vector<std::string>{"SyncPlayer (0:0) Ann 1"});
  EXPECT_EQ(Only(client.Calls, "Welcome").size(), 1u);
  EXPECT_EQ(Only(client.Calls, "StatusMessage"), std::vector<std::string>{"StatusMessage 100 0"});
  EXPECT_GE(Only(client.Calls, "SyncMobs").size(), 1u);
  client.Calls.clear();
  Frame(root);
  EXPECT_EQ(Only(client.Calls, "SyncMobs").size(), 1u) << "every frame";
  EXPECT_EQ(client.Mobs.size(), 3u) << "the seated player's pawn is spawned later by the game mode";

  // Stand-in ends the match.
  record = EntitiesWorld::GetGameSession(1);
  record.SetState(S::Ending);
  const Entity player = EntitiesWorld::GetPlayerFromId(PlayerId(1, 0));
  auto task = root.MatchResults().StoreFinishedPlayer(manager, player, EntitiesWorld::GetGameSessionEntity(1),
                                                      record, *root.ClientApi());
  EntitiesWorld::SetGameSession(record);
  client.Calls.clear();
  for (int i = 0; i < 3; ++i) Frame(root);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(profile.uids, std::vector<std::uint64_t>{1001});
  EXPECT_EQ(Only(client.Calls, "TakeRewards").size(), 1u);
  EXPECT_EQ(Only(client.Calls, "TakeResults").size(), 1u);
  record = EntitiesWorld::GetGameSession(1);
  record.SetState(S::Done);
  EntitiesWorld::SetGameSession(record);
  root.HardQuit();
  EXPECT_FALSE(EntitiesWorld::SessionExists(1));
}

// Every defined point stands at x = its raw value.
class EveryPointMap final : public IBattleMapQueries {
 public:
  std::optional<ShootPointPose> GetShootPoint(Movement::ShootPointId id) const override {
    if (id.IsUndefined()) return std::nullopt;
    ShootPointPose pose;
    pose.Position = {static_cast<float>(id.RawData()), 0, 0};
    return pose;
  }
  glm::vec3 GetRandomWindDirection() const override { return {}; }
};

TEST_F(GameWorldTest, AnOfflineMatchIsMirroredIntoTheClientWorld) {
  GameWorld& root = MakeRoot();
  EveryPointMap points;
  BattleMapAccess::SetCurrent(&points);
  BattleClientDistributor distributor;
  HostToClient toDistributor{&distributor};
  clientLoop.SetReceiver(&toDistributor);
  auto* state = BattleWorldTest::client->GetExistingSystem<ClientUpdateSystem>();
  ASSERT_NE(state, nullptr);
  distributor.LocalSessionSystem = [state]() -> ILocalSessionSystem* { return state; };
  int quits = 0;
  distributor.QuitBattle = [&quits] { ++quits; };
  std::vector<Api::EMessageStatus> startPlay;
  auto subscribe = [&] {
    distributor.SubscribeOnce(
        Api::EBattleApiMessage::StartPlay, [&](Api::EMessageStatus s) { startPlay.push_back(s); }, true);
  };
  // The game-mode stand-in advances the host's play time; then the host frame, the client's receive step
  // and its behaviour step: what arrives in a frame is applied in it.
  auto frame = [&] {
    if (EntitiesWorld::SessionExists(1)) {
      GameModeData host = EntitiesWorld::GetGameSession(1);
      host.UpdatePlayTime(1.0f / 15);
      EntitiesWorld::SetGameSession(host);
    }
    Frame(root);
    BattleWorldTest::client->Update(1.0f / 15);
  };

  subscribe();
  GameWorld::BattleApi()->StartPlay(1001, 700, false);
  frame();
  frame();
  EXPECT_EQ(startPlay, std::vector<Api::EMessageStatus>{Api::EMessageStatus::SessionNotReadyYet});

  auto& manager = *root.ServerEntityManager();
  for (std::uint8_t i = 0; i < 3; ++i) SeatBot(manager, static_cast<std::uint8_t>(8 + i));
  SeatBot(manager);  // one more seat for the player
  GameModeData record = EntitiesWorld::GetGameSession(1);
  record.SetState(S::GameLoop);
  EntitiesWorld::SetGameSession(record);

  subscribe();
  GameWorld::BattleApi()->StartPlay(1001, 700, false);
  frame();  // the request crosses to the host
  frame();  // Welcome, the status and the first snapshot cross back and are applied
  EXPECT_EQ(startPlay.size(), 2u);
  EXPECT_EQ(startPlay.back(), Api::EMessageStatus::Ok);
  ASSERT_TRUE(EntitiesWorld::SessionExists(0));
  EXPECT_EQ(state->GetLocalGame().State(), S::GameLoop);
  ASSERT_FALSE(state->Player().IsNull());
  EXPECT_EQ(Client().GetComponentData<PlayerData>(state->Player()).Uid, 1001u);
  EXPECT_TRUE(state->LocalPlayerId().IsClientId());
  for (std::uint8_t slot = 0; slot < 4; ++slot)
    EXPECT_FALSE(EntitiesWorld::GetPlayerFromId(PlayerId(0, slot)).IsNull()) << "slot " << int(slot);
  const int spawns = Client().CreateEntityQuery<GameModes::MobSpawnEvent>().CalculateEntityCount();
  EXPECT_EQ(spawns, 2) << "the bots' pawns (the player took the first seat), asked for in the frame their "
                          "snapshot came";

  // The spawn system's part: make the pawns it was asked for.
  std::vector<GameModes::MobSpawnEvent> asked;
  Client().CreateEntityQuery<GameModes::MobSpawnEvent>().ForEach<GameModes::MobSpawnEvent>(
      [&](GameModes::MobSpawnEvent& e) { asked.push_back(e); });
  for (const auto& e : asked) {
    const Entity mob = EntitiesWorld::CreateMob(Client(), e.PlayerId);
    Entities::MobData pawn;
    pawn._id = e.PlayerId;
    pawn.Stats._stats.Health = 100;
    pawn.SetHitPoints(100);
    Client().SetComponentData(mob, pawn);
    Client().SetComponentData(mob, Movement::MoveData(Movement::ShootPointId::FromRawData(4), 5));
  }
  const Entity hostPawn = EntitiesWorld::GetMobFromId(PlayerId(1, 1));
  auto moved = manager.GetComponentData<Movement::MoveData>(hostPawn);
  moved.ShootPointId = Movement::ShootPointId::FromRawData(12);  // the bot went on to another point
  moved.SetIsMoving(false);
  manager.SetComponentData(hostPawn, moved);
  frame();  // sent
  frame();  // delivered by the one-frame loopback, decoded and applied
  const Entity clientPawn = EntitiesWorld::GetMobFromId(PlayerId(0, 1));
  ASSERT_FALSE(clientPawn.IsNull());
  EXPECT_EQ(Client().GetComponentData<Movement::MoveData>(clientPawn).ShootPointId,
            Movement::ShootPointId::FromRawData(12));
  EXPECT_EQ(Client().GetComponentData<Entities::MobData>(clientPawn).Position.x, 12.0f);
  EXPECT_EQ(startPlay.size(), 2u) << "each callback runs once";

  // Results: another session's and another slot's are dropped; the first with Leave quits, once.
  const std::uint8_t mySlot = state->LocalPlayerId().Player();
  Common::Core::BattleResults results;
  results.PlayerId = PlayerId(1, mySlot).Raw();
  results.WinState = Common::Core::BattleResults::EWinState::Leave;
  hostSide.TakeResults(results, 2, std::nullopt);
  Common::Core::BattleResults other = results;
  other.PlayerId = PlayerId(1, static_cast<std::uint8_t>((mySlot + 1) % 4)).Raw();
  hostSide.TakeResults(other, 1, std::nullopt);
  frame();
  EXPECT_FALSE(distributor.BattleResults().has_value());
  hostSide.TakeResults(results, 1, std::nullopt);
  hostSide.TakeResults(results, 1, std::nullopt);
  frame();
  ASSERT_TRUE(distributor.BattleResults().has_value());
  EXPECT_EQ(quits, 1);
  BattleMapAccess::SetCurrent(nullptr);
}

TEST_F(GameWorldTest, StartPlayRepeatsWhileTheSessionIsNotReadyAndAFailureQuits) {
  GameWorld& root = MakeRoot();
  BattleClientDistributor distributor;
  HostToClient toDistributor{&distributor};
  clientLoop.SetReceiver(&toDistributor);
  GameWorld::ClientDistributor = &distributor;
  // The host frame and the root's own update, which runs its timeline.
  auto frame = [&] {
    Frame(root);
    scenes->Update();
  };
  const std::string request = "[GameWorld] - SendStartPlay: uid 1001 : match session id 700";
  root.SendStartPlay(1001, 700);
  for (int i = 0; i < 12; ++i) frame();  // 0.8 s: answered "not ready", asked again
  EXPECT_GE(CountLog(request), 3u);
  EXPECT_GE(CountLog("[GameWorld] - StartPlay_Response: SessionNotReadyYet"), 2u);
  GameModeData record = EntitiesWorld::GetGameSession(1);
  auto& manager = *root.ServerEntityManager();
  SeatBot(manager);
  record.SetState(S::GameLoop);
  EntitiesWorld::SetGameSession(record);
  for (int i = 0; i < 6; ++i) frame();
  EXPECT_EQ(CountLog("[GameWorld] - StartPlay_Response: Ok"), 1u);
  const std::size_t asked = CountLog(request);
  for (int i = 0; i < 6; ++i) frame();
  EXPECT_EQ(CountLog(request), asked) << "no request after the player is in";

  root.SendStartPlay(1001, 999);  // no such match: the host refuses and the client quits
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(CountLog("[GameWorld] - HardQuit: Immediate quit"), 1u);
  EXPECT_EQ(root.ServerEntityManager(), nullptr);
  GameWorld::ClientDistributor = nullptr;
}

// A uid the match record does not hold is refused; the client stops asking and quits to the lobby (with
// the refusal's notification, as for the other refusals) instead of waiting for ever.
TEST_F(GameWorldTest, APlayerAbsentFromTheRecordEndsTheWaitWithItsText) {
  GameWorld& root = MakeRoot();
  BattleClientDistributor distributor;
  HostToClient toDistributor{&distributor};
  clientLoop.SetReceiver(&toDistributor);
  GameWorld::ClientDistributor = &distributor;
  auto frame = [&] {
    Frame(root);
    scenes->Update();
  };
  root.SendStartPlay(4242, 700);
  for (int i = 0; i < 6; ++i) frame();
  EXPECT_EQ(CountLog("[GameWorld] - StartPlay_Response: SessionPlayerAbsent"), 1u);
  EXPECT_EQ(CountLog("[GameWorld] - SendStartPlay: uid 4242 : match session id 700"), 1u)
      << "not asked again";
  EXPECT_EQ(CountLog("[GameWorld] - HardQuit: Immediate quit"), 1u);
  GameWorld::ClientDistributor = nullptr;
}

// The host chain as the network manager builds it, over ENet on 127.0.0.1: peers deliver through the
// session peers into the host's decoder and receiver; answers go out through the session peers.
TEST_F(GameWorldTest, AMatchOverEnetOnTheLoopbackAddress) {
  using Network::Stack::UdpProtocol;
  using Network::Stack::Testing::RecordingHandler;
  GameWorld& root = MakeRoot();
  Api::BattlePeersSessionManager peers;
  HostToClient hostOut{&peers, nullptr};
  root.SetClientApi(&hostOut);
  GameWorld::BattleApiTranscoderType hostIn{root.Receiver()};
  peers.SetReceiver(&hostIn);
  Network::Stack::UdpProtocolSettings settings;
  settings.BattlePort = 0;
  settings.BindAddress = "127.0.0.1";
  RecordingHandler hostHandler, clientHandler;
  hostHandler.ReceiverForNewPeers = &peers;
  UdpProtocol host(hostHandler, settings);
  host.Start(true);
  UdpProtocol player(clientHandler, settings);
  player.Start(false);
  const auto peer = player.CreatePeer([] { return std::string("127.0.0.1"); }, host.LocalPort());
  ASSERT_NE(peer, nullptr);
  HostToClient playerIn{&client};
  peer->SetReceiver(&playerIn);
  GameWorld::BattleApiTranscoderType playerOut{peer.get(), nullptr};
  std::size_t registered = 0;
  auto frame = [&] {
    host.ProcessIncomingEvents(false);
    for (; registered < hostHandler.NewPeers.size(); ++registered)
      peers.RegisterPeer(hostHandler.NewPeers[registered]);
    Platform::Clock::Default().StepFrame(1.0 / 15);
    root.ServerWorld()->Update(1.0f / 15);
    host.ProcessOutgoingEvents();
    player.ProcessIncomingEvents(false);
    player.ProcessOutgoingEvents();
  };
  auto until = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 20000 && !done(); ++i) frame();
    return done();
  };
  auto status = [&](const std::string& text) {
    const auto calls = Only(client.Calls, "StatusMessage");
    return std::find(calls.begin(), calls.end(), text) != calls.end();
  };
  ASSERT_TRUE(until([&] { return !clientHandler.Established.empty() && registered == 1; }));

  playerOut.StartPlay(1001, 700, false);
  ASSERT_TRUE(until([&] { return status("StatusMessage 100 2"); }));
  auto& manager = *root.ServerEntityManager();
  for (std::uint8_t i = 0; i < 3; ++i) SeatBot(manager, static_cast<std::uint8_t>(8 + i));
  GameModeData record = EntitiesWorld::GetGameSession(1);
  record.SetState(S::GameLoop);
  EntitiesWorld::SetGameSession(record);
  playerOut.StartPlay(1001, 700, false);
  ASSERT_TRUE(until([&] { return status("StatusMessage 100 0"); }));
  EXPECT_EQ(Only(client.Calls, "Welcome").size(), 1u);
  ASSERT_NE(peers.Find(1), nullptr);
  EXPECT_EQ(peers.Find(1)->Peers.size(), 1u) << "the welcomed peer joined the session";
  client.Calls.clear();
  ASSERT_TRUE(until([&] { return !Only(client.Calls, "SyncMobs").empty(); })) << "state reaches the peer";

  // Another client naming the seated player's id changes nothing of that player.
  const auto intruder = player.CreatePeer([] { return std::string("127.0.0.1"); }, host.LocalPort());
  ASSERT_NE(intruder, nullptr);
  GameWorld::BattleApiTranscoderType intruderOut{intruder.get(), nullptr};
  ASSERT_TRUE(until([&] { return registered == 2; }));
  const Entity seated = EntitiesWorld::GetPlayerFromId(PlayerId(1, 0));
  ASSERT_EQ(manager.GetComponentData<PlayerData>(seated).Uid, 1001u);
  GameModeData shown;  // the intruder's client copy of session 1: its ids convert to the host's
  shown._sessionId = 1;
  EntitiesWorld::CreateSession(Client(), shown);
  intruderOut.RequestBattleExit(PlayerId(0, 0));
  ASSERT_TRUE(until([&] {
    return CountLog("[BattleApiReceiver] - RequestBattleExit: (1:0) is not seated on this peer, dropped") ==
           1;
  }));
  EXPECT_FALSE(manager.GetComponentData<PlayerData>(seated).IsLeaver());
  root.HardQuit();
  host.Shutdown();
  player.Shutdown();
}

TEST_F(GameWorldTest, AnOnlineQuitWithoutAnAnswerQuitsAfterTenSecondsUnlessTheWorldIsGone) {
  const std::string quit = "[GameWorld] - HardQuit: Immediate quit";
  auto& loop = Platform::FrameLoop::Main();
  {
    GameWorld& root = MakeRoot();
    auto task = root.RequestOnlineQuit();
    EXPECT_EQ(CountLog("[GameWorld] - RequestOnlineQuit from client"), 1u);
    for (int i = 0; i < 9; ++i) loop.StepFrame(1.0);
    EXPECT_EQ(CountLog(quit), 0u);
    for (int i = 0; i < 3; ++i) loop.StepFrame(1.0);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(CountLog(quit), 1u);
  }
  GameWorld& second = MakeRoot();
  auto task = second.RequestOnlineQuit();
  Platform::DestroyImmediate(second.gameObject());  // the host's answer ended the battle
  for (int i = 0; i < 12; ++i) loop.StepFrame(1.0);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(CountLog(quit), 1u) << "no quit on a destroyed world";
}

// The battle storage chosen by the setting: the match record is read from a real Redis server.
TEST_F(GameWorldTest, AMatchRecordInRedisAdmitsItsPlayer) {
  Common::Core::Testing::RedisTestServer redis;
  ASSERT_TRUE(redis.Start());
  using Environment = Common::Core::Environment;
  Environment::BattleStorageType = Common::Core::EStorageType::DB;
  Environment::BattleStorageLocation = redis.Location();
  Common::Core::GameStorageSettings::Init();
  GameWorld::StorageOverride = nullptr;
  {
    Common::Core::BattleStorageRedis seed(Common::Core::GameStorageSettings::BattleStorage(), std::nullopt);
    Common::Core::BattleData match;
    ASSERT_TRUE(storage.GetMatchData(700, match));
    seed.SetMatchData(match);
  }
  GameWorld& root = MakeRoot();
  EXPECT_NE(dynamic_cast<Common::Core::BattleStorageRedis*>(root.BattleStorage()), nullptr);
  // The record is read without blocking the frame: until the store's answer has come, the host asks the
  // player to wait, as the client's retry does every 0.1 s. Bounded in real time (the store's process).
  auto askUntil = [&](std::uint64_t uid, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      client.Calls.clear();
      GameWorld::BattleApi()->StartPlay(uid, 700, false);
      Frame(root);
      Frame(root);
      // The continuations of the frame, where the store's answer is collected.
      Platform::TaskScheduler::Main().RunUpdateFrame(Platform::Clock::Default().Time(),
                                                     Platform::Clock::Default().UnscaledTime());
    }
    return done();
  };
  ASSERT_TRUE(askUntil(1001, [] { return EntitiesWorld::SessionExists(1); }))
      << "the record was found: the session is spawned";
  EXPECT_EQ(Only(client.Calls, "StatusMessage"), std::vector<std::string>{"StatusMessage 100 2"});
  // Not in the match: the host reads the record again for this uid, then refuses it.
  ASSERT_TRUE(askUntil(1002, [&] {
    const auto statuses = Only(client.Calls, "StatusMessage");
    return !statuses.empty() && statuses.back() != "StatusMessage 100 2";
  }));
  EXPECT_EQ(Only(client.Calls, "StatusMessage"), std::vector<std::string>{"StatusMessage 100 5"});
  root.HardQuit();
  Environment::BattleStorageType.reset();
  Environment::BattleStorageLocation.reset();
  Common::Core::GameStorageSettings::ResetForTests();
}

TEST_F(GameWorldTest, SessionsGetTheirModeComponentAndMoveTheLastSessionEnd) {
  GameWorld& root = MakeRoot();
  GameModes::BattleMatchSetting setting(GDI::EntityType(0xC003), 0,
                                        GDI::Matches::MatchInfo::EMapAppearance::Day);
  EXPECT_EQ(root.LastSessionEnd(), Common::Core::UtcNow()) << "on the process clock the lifetime reads";
  Platform::Clock::Default().AdvanceRealTime(30);
  ASSERT_TRUE(root.SpawnServerSession(1, 5, setting.MatchId(), 1, 1, setting, {}, {}));
  EXPECT_EQ(root.LastSessionEnd(), Common::Core::UtcNow() + std::chrono::seconds(setting.Duration() + 60));
  const Entity session = EntitiesWorld::GetGameSessionEntity(5);
  const auto mode = setting.Mode();
  auto& manager = *root.ServerEntityManager();
  if (mode == GDI::EGameMode::TeamDeathMatch || mode == GDI::EGameMode::ScoredTeamDeathMatch) {
    EXPECT_TRUE(manager.HasComponent<GameModes::TDMGameModeData>(session));
  } else if (mode == GDI::EGameMode::DeathMatch || mode == GDI::EGameMode::ScoredDeathMatch) {
    EXPECT_TRUE(manager.HasComponent<GameModes::DMGameModeData>(session));
  }
  EXPECT_EQ(EntitiesWorld::GetGameSession(5).State(), S::Init);

  // A mode built from a match extension, without the match: nothing is spawned.
  GameModes::BattleMatchSetting lastStand = setting;
  lastStand._mode = GDI::EGameMode::DeathMatchLastStand;
  EXPECT_FALSE(root.SpawnServerSession(2, 6, GDI::EntityType::None, 1, 1, lastStand, {}, {}));
  EXPECT_FALSE(EntitiesWorld::SessionExists(6));
}

TEST_F(GameWorldTest, DestroyingTheWorldPutsBackTheBoundsOfChangedSharedMeshes) {
  auto bullet = std::make_shared<Platform::Mesh>();
  bullet->vertices = {{-1, 0, 0}, {1, 2, 0}};
  bullet->RecalculateBounds();
  const Platform::Bounds original = bullet->bounds;
  ASSERT_EQ(original, (Platform::Bounds{{0, 1, 0}, {1, 1, 0}}));
  auto untouched = std::make_shared<Platform::Mesh>();
  untouched->bounds = {{5, 5, 5}, {1, 1, 1}};

  GameWorld& root = MakeRoot();
  EXPECT_TRUE(root.ChangedMeshesBounds.empty());
  root.RememberMeshBounds(bullet);
  bullet->bounds.Expand(10);
  root.RememberMeshBounds(bullet);  // a second view of the same mesh: the first value is the one kept
  bullet->bounds.Expand(10);
  untouched->bounds.Expand(4);  // changed without being recorded: not the world's to restore
  EXPECT_EQ(root.ChangedMeshesBounds.size(), 1u);

  Platform::DestroyImmediate(root.gameObject());
  EXPECT_EQ(bullet->bounds, original);
  EXPECT_EQ(untouched->bounds, (Platform::Bounds{{5, 5, 5}, {3, 3, 3}}));
}

// A game-mode system as the modes will be: bound once by the root, with what it needs to answer.
class BindingProbe final : public ECS::LumoraComponentSystem, public IGameModeBinding {
 public:
  void Init(IGameModeWorld& world) override {
    ++inits;
    storage = world.BattleStorage();
    results = &world.MatchResults();
    channelBuilt = GameWorld::BattleApi() != nullptr || GameWorld::Current()->LocalLoopBack() != nullptr;
  }
  static inline int inits = 0;
  static inline Common::Core::IBattleStorage* storage = nullptr;
  static inline MatchResultManager* results = nullptr;
  static inline bool channelBuilt = true;
};

TEST_F(GameWorldTest, GameModeSystemsAreBoundOnceBeforeTheChannelIsBuilt) {
  auto& registry = ECS::LumoraSystemRegistry::Default();
  const auto* declared = registry.Find("TDMGameModeSystem");
  ASSERT_NE(declared, nullptr);
  const auto previous = declared->Info.Factory;
  registry.RegisterClass<BindingProbe>("TDMGameModeSystem");
  struct Restore {
    ECS::LumoraSystemRegistry& registry;
    ECS::LumoraSystemRegistry::Factory factory;
    ~Restore() { registry.SetFactory("TDMGameModeSystem", factory); }
  } restore{registry, previous};
  BindingProbe::inits = 0;
  GameWorld::SetBattleApi(nullptr);

  GameWorld& root = MakeRoot();
  ASSERT_TRUE(root.ReadyToConnection());
  EXPECT_EQ(BindingProbe::inits, 1);
  EXPECT_FALSE(BindingProbe::channelBuilt) << "a message may arrive as soon as the channel exists";
  EXPECT_EQ(BindingProbe::storage, &storage);
  EXPECT_EQ(BindingProbe::results, &root.MatchResults());
  EXPECT_NE(GameWorld::BattleApi(), nullptr);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
