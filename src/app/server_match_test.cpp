// A whole match against the built korvane program in the server role, run as a real process on 127.0.0.1:
// a player on the real battle client stack (the client's ENet transport, channel chain and host-message
// distributor) connects, asks to play until a seat is free, is welcomed among bots, plays until the match
// ends and receives its results; then SIGTERM ends the host with exit 0. Once on the in-memory battle
// storage, where the host makes the record of a test player itself (ALLOW_TEST_CONNECTIONS), and once on a
// real redis-server, where the test stores the match record as the match maker does. The host reads its
// design data from a downloaded copy whose matches last seconds. Every wait is bounded, on the client's
// socket, its state or the host's output.
#include <poll.h>
#include <signal.h>

#include <enet/enet.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/program_process_test.h"
#include "battle/host/battle_client_distributor.h"
#include "battle/host/client_update_system.h"
#include "battle/host/game_world.h"
#include "battle/world/battle_api.h"
#include "battle/world/battle_wire_records.h"
#include "battle/world/battle_world_classes.h"
#include "battle/world/entities_world.h"
#include "battle/world/player_id.h"
#include "battle/world/protocol_test_support_test.h"
#include "boot/startup/free_port_test.h"
#include "core/battle_data.h"
#include "core/battle_storage_redis.h"
#include "core/content_loader.h"
#include "core/redis_fixture_test.h"
#include "framework/string_format.h"
#include "messaging/binary_serializer.h"
#include "messaging/transceiver.h"
#include "messaging/udp/udp_loopback_test.h"
#include "messaging/udp/udp_protocol.h"
#include "network/network_test_support_test.h"

namespace Korvane::App::Testing {
namespace {

using Battle::Api::EBattleApiMessage;
using Battle::Api::EMessageStatus;
using Lumora::AsyncApi::ETransceiverState;

constexpr int MatchSeconds = 15;            // every match of the host's design data lasts this long
constexpr auto MatchTimeout = 60s;          // joining, or playing until the results, at most
constexpr int SocketWaitMilliseconds = 20;  // one client frame waits this long for a datagram at most

// The client world's state application (the real one), with a count of what reached it.
class SeenByTheClient final : public Battle::ILocalSessionSystem {
 public:
  explicit SeenByTheClient(Battle::ILocalSessionSystem& client) : _client(client) {}

  void Welcome(std::uint32_t matchSession, std::uint16_t serverSession, const Lumora::Guid& battleKey,
               std::uint8_t level, std::uint8_t tier,
               const GameSpecific::GDI::Matches::BattleMatchSetting& setting, glm::vec3 wind,
               std::uint8_t myId, std::span<const Battle::Api::NetPlayerData> allPlayers) override {
    Seat = Battle::PlayerId(serverSession, myId);
    PlayersAtWelcome = allPlayers.size();
    _client.Welcome(matchSession, serverSession, battleKey, level, tier, setting, wind, myId, allPlayers);
  }
  void SyncMobDeathEvent(const Battle::Entities::MobDeathEvent& event, std::uint16_t sender) override {
    _client.SyncMobDeathEvent(event, sender);
  }
  void TakeKillStreaks(Battle::PlayerId player, Lumora::Utils::Int16Flags streaks, std::uint16_t score,
                       std::uint8_t series, std::uint16_t sender) override {
    _client.TakeKillStreaks(player, streaks, score, series, sender);
  }
  void TakeContractCounters(Battle::PlayerId player, const Battle::Api::ContractCounters& counters,
                            std::uint16_t sender) override {
    _client.TakeContractCounters(player, counters, sender);
  }
  void TakeEventCounters(Battle::PlayerId player, const Battle::Api::EventCounters& counters,
                         std::uint16_t sender) override {
    _client.TakeEventCounters(player, counters, sender);
  }
  void SyncPlayer(const Battle::Api::NetPlayerData& player) override { _client.SyncPlayer(player); }
  void SyncMobs(std::span<const Battle::Api::NetMobData> mobs, float time) override {
    MobsSeen += mobs.size();
    _client.SyncMobs(mobs, time);
  }
  void SyncTargets(std::span<const Battle::Api::NetTargetData> targets, float time) override {
    _client.SyncTargets(targets, time);
  }
  void SyncGameMode(const Battle::Api::NetGameModeData& mode) override {
    ++GameModeSyncs;
    _client.SyncGameMode(mode);
  }
  void SyncShot(const Battle::Api::NetShotData& shot, float time) override {
    ++Shots;
    _client.SyncShot(shot, time);
  }
  void SyncInputNetLatency(Battle::PlayerId player, float time, std::uint16_t sender) override {
    if (!Seat.IsNull() && player.Player() == Seat.Player()) LatencyEchoes.push_back(time);
    _client.SyncInputNetLatency(player, time, sender);
  }

  Battle::PlayerId Seat;
  std::size_t PlayersAtWelcome = 0;
  std::size_t MobsSeen = 0;  // soldiers over all snapshots
  std::size_t GameModeSyncs = 0;
  std::size_t Shots = 0;
  std::vector<float> LatencyEchoes;  // input times the host echoed for this player's seat

 private:
  Battle::ILocalSessionSystem& _client;
};

// A second player on a battle stack of its own (another ENet client on 127.0.0.1, the client's transcoders
// and compression stage), noting when the match's state reaches it.
class SecondPlayer final : public Battle::Testing::RecordingClientApi {
 public:
  explicit SecondPlayer(std::uint16_t port) {
    _udp.Start(false);
    _peer = _udp.CreatePeer([] { return std::string("127.0.0.1"); }, port);
    if (_peer != nullptr) {
      _peer->SetReceiver(&_compression);
      _compression.SetSender(_peer.get());
    }
    _compression.SetReceiver(&_replies);
  }
  ~SecondPlayer() override {
    if (_peer != nullptr) _peer->Disconnect();
    _udp.ProcessOutgoingEvents();
    _udp.Shutdown();
  }
  SecondPlayer(const SecondPlayer&) = delete;
  SecondPlayer& operator=(const SecondPlayer&) = delete;

  bool Connected() const { return _peer != nullptr && _peer->State() == ETransceiverState::Connected; }
  void Frame() {
    _udp.ProcessIncomingEvents(false);
    _udp.ProcessOutgoingEvents();
  }
  Battle::Api::IBattleApi& Api() { return _requests; }

  void StatusMessage(EBattleApiMessage msg, EMessageStatus status) override {
    if (msg == EBattleApiMessage::StartPlay) StartPlayAnswer = status;
  }
  void SyncGameMode(const Battle::Api::NetGameModeData&, std::uint16_t) override {
    SyncTimes.push_back(Clock::now());
  }

  std::optional<EMessageStatus> StartPlayAnswer;
  std::vector<Clock::time_point> SyncTimes;

 private:
  Network::Stack::Testing::RecordingHandler _handler;
  Network::Stack::UdpProtocol _udp{_handler};
  Lumora::AsyncApi::Lz4MessageCompressionTransceiver _compression;
  Battle::Api::BattleApiTranscoder<Lumora::AsyncApi::BinarySerializer> _requests{&_compression, nullptr};
  Battle::Api::BattleClientApiTranscoder<Lumora::AsyncApi::BinarySerializer> _replies{nullptr, this};
  std::shared_ptr<Lumora::Network::Peer> _peer;
};

// How often and how evenly the match's state arrived within a span: the count and the longest wait.
struct Arrivals {
  std::size_t Count = 0;
  Clock::duration LongestGap{};
};
Arrivals ArrivalsSince(const std::vector<Clock::time_point>& times, std::size_t from, Clock::time_point start,
                       Clock::time_point end) {
  Arrivals a;
  Clock::time_point last = start;
  for (std::size_t i = from; i < times.size(); ++i) {
    a.LongestGap = std::max(a.LongestGap, times[i] - last);
    last = times[i];
    ++a.Count;
  }
  a.LongestGap = std::max(a.LongestGap, end - last);
  return a;
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

class ServerMatchTest : public Network::Testing::NetworkTest {
 protected:
  static void SetUpTestSuite() {
    Battle::RegisterBattleWorldClasses();
    Battle::RegisterBattleClientSystems();
  }
  void SetUp() override {
    NetworkTest::SetUp();
    Battle::EntitiesWorld::Internal::Reset();
    // The host's map, as the client loads it for the battle: the soldiers stand on its shoot points.
    std::ifstream map(Common::Core::BuiltInContentLoader::BundleFilePath("Map_Cuba", "scenes"));
    std::stringstream scene;
    scene << map.rdbuf();
    Platform::SceneManager::Main().LoadSceneFromJson("Map_Cuba", scene.str(),
                                                     Platform::LoadSceneMode::Additive);
    _clientWorld = Battle::EntitiesWorld::CreateBattleWorld(true);
    auto* client = _clientWorld->GetExistingSystem<Battle::ClientUpdateSystem>();
    ASSERT_NE(client, nullptr) << "the client world applies the host's state";
    seen.emplace(*client);
    _dataHome = _dir / "host";
    WriteShortMatchDesignData(_dataHome / "korvane" / "_GDInfo.json", MatchSeconds);
    port = Boot::Testing::FreeUdpPort();
    ASSERT_NE(port, 0);
    distributor.LocalSessionSystem = [this] { return &*seen; };
    Battle::GameWorld::ClientDistributor = &distributor;
    manager->SetBattleBind(0, "127.0.0.1");
    manager->StartUpBattleProtocol(false);
    manager->CreateBattleStack(false);
  }
  void TearDown() override {
    if (_peer != nullptr) _peer->Disconnect();
    _peer.reset();
    Battle::GameWorld::ClientDistributor = nullptr;
    seen.reset();
    NetworkTest::TearDown();
    Battle::GameWorld::SetBattleApi(nullptr);  // the client chain went with the manager
    _clientWorld.reset();
    Battle::EntitiesWorld::Internal::Reset();
  }

  // The host's matches last this long (before StartHost).
  void UseMatchSeconds(int seconds) {
    WriteShortMatchDesignData(_dataHome / "korvane" / "_GDInfo.json", seconds);
  }
  void StartHost(std::map<std::string, std::string> env) {
    env.emplace("XDG_DATA_HOME", _dataHome.string());
    env.emplace("BATTLE_PORTS", "[" + std::to_string(port) + "]");
    ASSERT_TRUE(host.Start({"server", "--bind-address", "127.0.0.1"}, env));
    ASSERT_TRUE(host.WaitForOutLine("supervisor:state:active", StartTimeout)) << host.Log();
    ASSERT_TRUE(host.WaitForLog("[GameWorld] - World Ready")) << host.Log();
  }

  // One client frame: waits for a datagram on the client's socket (bounded), takes what arrived, runs the
  // frame, sends what it queued; and reads the host's output so that its pipes never fill.
  void ClientFrame() {
    auto& udp = dynamic_cast<Network::Stack::UdpProtocol&>(*manager->BattleProtocol());
    pollfd socket{static_cast<int>(udp.MainPeer()->socket), POLLIN, 0};
    ::poll(&socket, 1, SocketWaitMilliseconds);
    manager->BattleReceive(false);
    Frame(0.02);
    manager->BattleSend();
    if (other != nullptr) other->Frame();
    host.ReadAvailable();
  }
  bool ClientUntil(const std::function<bool()>& done, Clock::duration timeout = MatchTimeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done() && Clock::now() < deadline) ClientFrame();
    return done();
  }

  // Connects to the host's battle port and asks to play until the host answers Ok (it asks to wait while
  // the session it spawned for the match is starting).
  void Join(std::uint64_t uid, std::uint32_t matchSession, bool testPlayer) {
    Connect(_peer);
    if (HasFatalFailure()) return;
    AskToPlay(uid, matchSession, testPlayer);
  }
  // A new connection to the host's battle port; requests go out through it from now on.
  void Connect(std::shared_ptr<Lumora::Network::Peer>& peer) {
    auto& udp = dynamic_cast<Network::Stack::UdpProtocol&>(*manager->BattleProtocol());
    peer = udp.CreatePeer([] { return std::string("127.0.0.1"); }, port);
    ASSERT_NE(peer, nullptr);
    peer->SetReceiver(manager->BattleHostConnector());
    ASSERT_TRUE(ClientUntil([&] { return peer->State() == ETransceiverState::Connected; })) << host.Log();
    manager->BattleHostConnector()->SetSender(peer.get());
  }
  void AskToPlay(std::uint64_t uid, std::uint32_t matchSession, bool testPlayer) {
    std::optional<EMessageStatus> answer;
    auto ask = [&] {
      answer.reset();
      distributor.SubscribeOnce(
          EBattleApiMessage::StartPlay, [&answer](EMessageStatus status) { answer = status; }, true);
      Battle::GameWorld::BattleApi()->StartPlay(uid, matchSession, testPlayer);
    };
    ask();
    ASSERT_TRUE(ClientUntil([&] {
      if (answer == EMessageStatus::SessionNotReadyYet) ask();
      return answer.has_value();
    })) << host.Log();
    ASSERT_EQ(answer, EMessageStatus::Ok) << host.Log();
  }

  // Plays (an input now and then keeps the seat the player's) until the host's results arrive. Inputs
  // name the player by the client's own id, as the player's controller does; the host answers each input
  // it applies with a latency echo of its time.
  void PlayUntilTheResults() {
    auto lastInput = Clock::now() - 1s;
    const Battle::PlayerId own = Battle::PlayerId::GetClientId(seen->Seat);
    float inputTime = 0;
    ASSERT_TRUE(ClientUntil([&] {
      if (Clock::now() - lastInput >= 100ms) {
        lastInput = Clock::now();
        Battle::Api::NetInputData input;
        input.PlayerRoomId = own;
        input.RealTimeOfInput = inputTime += 1;  // whole numbers: exact through the wire
        sentInputTimes.push_back(input.RealTimeOfInput);
        Battle::GameWorld::BattleApi()->SendInput(input);
      }
      return distributor.BattleResults().has_value();
    })) << host.Log();
  }

  // The whole match from the client's side, then the end on SIGTERM.
  void PlayAMatchAndStop(std::uint64_t uid, std::uint32_t matchSession, bool testPlayer) {
    Join(uid, matchSession, testPlayer);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(seen->Seat.IsNull()) << "welcomed into a seat";
    EXPECT_GT(seen->PlayersAtWelcome, 1u) << "bots hold the other seats";
    // The host writes its log at the end of each frame, so its line may follow the welcome packet.
    EXPECT_TRUE(
        host.WaitForLog("[BattleApiReceiver] - StartPlay: send Welcome to player " + seen->Seat.ToString()));

    PlayUntilTheResults();
    if (HasFatalFailure()) return;
    const Common::Core::BattleResults results = *distributor.BattleResults();
    ASSERT_TRUE(Battle::PlayerId::IsValidRaw(results.PlayerId)) << results.PlayerId;
    EXPECT_EQ(Battle::PlayerId(results.PlayerId).Player(), seen->Seat.Player()) << "this player's results";
    EXPECT_GT(seen->GameModeSyncs, 0u) << "the match's state reached the client";
    EXPECT_GT(seen->MobsSeen, 0u) << "the soldiers' state reached the client";
    EXPECT_GT(seen->Shots, 0u) << "the bots fought";
    // The client's inputs reached the host and were applied to its seat.
    ASSERT_FALSE(seen->LatencyEchoes.empty()) << host.Log();
    for (float echoed : seen->LatencyEchoes) {
      EXPECT_NE(std::find(sentInputTimes.begin(), sentInputTimes.end(), echoed), sentInputTimes.end())
          << echoed;
    }
    EXPECT_TRUE(
        host.WaitForLog(Lumora::StringFormat("[MatchResultManager] - GetBattleResults: Done for {0}", uid)));

    host.Signal(SIGTERM);
    EXPECT_EQ(host.WaitForExit(), 0) << host.Log();
    EXPECT_FALSE(Boot::Testing::UdpPortTaken(port)) << "the battle port is released";
    // The metrics receiver (a closed port here) is said to be away once, not at every send.
    EXPECT_LE(std::count_if(host.ErrLines.begin(), host.ErrLines.end(),
                            [](const std::string& line) {
                              return line.find("[Tracegrid]-[Sender] Http request exception") !=
                                     std::string::npos;
                            }),
              1);
  }

  std::filesystem::path _dataHome;
  std::uint16_t port = 0;
  ProgramProcess host;
  std::shared_ptr<Platform::World> _clientWorld;
  std::optional<SeenByTheClient> seen;
  Battle::BattleClientDistributor distributor;
  std::shared_ptr<Lumora::Network::Peer> _peer;
  std::vector<float> sentInputTimes;
  SecondPlayer* other = nullptr;  // served by every client frame while set
};

// The match maker's record of a session on Redis, with the given players (level 10, the test rifle, a Cuba
// deathmatch), written as the match maker writes it.
Common::Core::BattleData MatchRecord(std::uint32_t session, std::initializer_list<std::uint64_t> uids) {
  Common::Core::BattleData record;
  record.MatchSetting = GameSpecific::GDI::Matches::BattleMatchSetting(
      GDI::EntityType(0xC001), 0, GDI::Matches::MatchInfo::EMapAppearance::Day);
  record.SessionId = session;
  record.SetMatchEndTime(std::chrono::system_clock::now() + std::chrono::hours(1));
  for (const std::uint64_t uid : uids) {
    Common::Core::BattleCharacterData character;
    character.EquipedWeapon = GDI::WeaponItem(GDI::EntityType(0x1101), false);
    record.AddPlayerData(Common::Core::BattlePlayerData(
        "P" + std::to_string(uid), uid, 10, character, 200, 1000, 50, {2, 9, 1}, {}, {}, 1, {},
        std::string("2.14.0"), std::nullopt, std::string(""), std::nullopt, std::nullopt, std::nullopt, 3));
  }
  return record;
}

std::unique_ptr<Common::Core::BattleStorageRedis> MatchMakersStore(const std::string& location) {
  Common::Core::GameStorageSettings::StorageSetting setting;
  setting.Type = Common::Core::EStorageType::DB;
  setting.SetLocation(location);
  return std::make_unique<Common::Core::BattleStorageRedis>(setting, std::nullopt);
}

// The match maker keeps adding players to an open session: one joins, the record gains a second player,
// the second joins the running session and both are seated.
TEST_F(ServerMatchTest, OnRedisAPlayerAddedToARunningSessionIsSeatedBesideTheFirst) {
  auto& redis = Common::Core::Testing::SharedRedis();
  ASSERT_TRUE(redis.FlushAll());
  StartHost({{"BATTLE_STORAGE_TYPE", "db"}, {"BATTLE_STORAGE_LOCATION", redis.Location()}});
  auto store = MatchMakersStore(redis.Location());
  store->SetMatchData(MatchRecord(802, {5101}));
  Join(5101, 802, false);
  if (HasFatalFailure()) return;
  const Battle::PlayerId first = seen->Seat;
  ASSERT_FALSE(first.IsNull());

  store->SetMatchData(MatchRecord(802, {5101, 5102}));
  std::shared_ptr<Lumora::Network::Peer> second;
  Connect(second);
  if (HasFatalFailure()) return;
  AskToPlay(5102, 802, false);
  if (HasFatalFailure()) return;
  const Battle::PlayerId other = seen->Seat;
  EXPECT_EQ(other.SessionId(), first.SessionId()) << "the same running session";
  EXPECT_NE(other, first) << "a seat of its own";
  EXPECT_TRUE(host.WaitForLog("[BattleApiReceiver] - StartPlay: return OK for recreated player: 5101:"));
  EXPECT_TRUE(host.WaitForLog("[BattleApiReceiver] - StartPlay: return OK for recreated player: 5102:"));
  EXPECT_FALSE(host.LogContains("Can not find player 5102")) << "never refused as absent";
  second->Disconnect();
  host.Signal(SIGTERM);
  EXPECT_EQ(host.WaitForExit(), 0) << host.Log();
}

// A client floods StartPlay for unknown sessions while the store does not answer at all: the host keeps
// its frame, and the seated player keeps getting the match's state at the host's frame rate. (The test's
// client stack holds one connection, so the flood comes over the seated player's own connection; the
// host's budget is per connection, and every lookup of the flood is left owed by the stalled store.)
TEST_F(ServerMatchTest, AStartPlayFloodOnAStalledStoreLeavesTheMatchsSyncRate) {
  Common::Core::Testing::RedisTestServer redis;
  ASSERT_TRUE(redis.Start());
  StartHost({{"BATTLE_STORAGE_TYPE", "db"}, {"BATTLE_STORAGE_LOCATION", redis.Location()}});
  MatchMakersStore(redis.Location())->SetMatchData(MatchRecord(803, {5201}));
  Join(5201, 803, false);
  if (HasFatalFailure()) return;

  redis.Pause();  // a blocking read would now stall the host's frame for the whole time-out
  const std::size_t before = seen->GameModeSyncs;
  const auto start = Clock::now();
  std::uint32_t session = 900000;
  std::size_t sent = 0;
  while (Clock::now() - start < 4s) {
    for (int i = 0; i < 100; ++i, ++sent)
      Battle::GameWorld::BattleApi()->StartPlay(6000 + i, session++, false);
    Battle::Api::NetInputData input;  // the seated player keeps playing
    input.PlayerRoomId = seen->Seat;
    Battle::GameWorld::BattleApi()->SendInput(input);
    ClientFrame();
  }
  const std::size_t syncs = seen->GameModeSyncs - before;
  redis.Resume();
  EXPECT_GT(sent, 1000u);
  // The host runs 15 frames a second and sends the match's state every frame: 60 in 4 s; one blocking
  // read of the stalled store alone would have cost 3 s of them.
  EXPECT_GE(syncs, 30u) << host.Log();
  EXPECT_TRUE(
      host.WaitForLog("[BattleApiReceiver] - RequestLimits: over the per-connection limits, dropped: "
                      "StartPlay "))
      << "the flood was limited";
  const auto& lines = host.ErrLines;
  EXPECT_LE(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.find("[BattleApiReceiver] - StartPlay from player 6") !=
                                   std::string::npos;
                          }),
            200)
      << "nor logged request by request";
  host.Signal(SIGTERM);
  EXPECT_EQ(host.WaitForExit(), 0) << host.Log();
}

// A seated player floods the host with well-formed requests for its own seat (inputs, respawns, purchases,
// results acknowledgements): the connection's messages past its budget are dropped before they are
// decoded, and what gets through is held to the limit of its kind before any work or log line, so the
// host's log grows by a bounded amount, and another player in the same match keeps getting the match's
// state as often and as evenly as before.
TEST_F(ServerMatchTest, ASeatedPlayersFloodKeepsTheLogBoundedAndTheOtherPlayersSyncs) {
  UseMatchSeconds(60);
  StartHost({{"ALLOW_TEST_CONNECTIONS", "true"}});
  Join(5301, 810, true);
  if (HasFatalFailure()) return;
  SecondPlayer second(port);
  other = &second;
  ASSERT_TRUE(ClientUntil([&] { return second.Connected(); })) << host.Log();
  const auto ask = [&] {
    second.StartPlayAnswer.reset();
    second.Api().StartPlay(5302, 810, true);
  };
  ask();
  ASSERT_TRUE(ClientUntil([&] {
    if (second.StartPlayAnswer == EMessageStatus::SessionNotReadyYet) ask();
    return second.StartPlayAnswer.has_value() &&
           *second.StartPlayAnswer != EMessageStatus::SessionNotReadyYet;
  })) << host.Log();
  ASSERT_EQ(second.StartPlayAnswer, EMessageStatus::Ok) << host.Log();

  const auto during = [&](Clock::duration span, const std::function<void()>& each) {
    const std::size_t from = second.SyncTimes.size();
    const auto start = Clock::now();
    while (Clock::now() - start < span) {
      each();
      ClientFrame();
    }
    return ArrivalsSince(second.SyncTimes, from, start, Clock::now());
  };
  const Arrivals before = during(3s, [] {});

  host.ReadAvailable();
  const std::size_t linesBefore = host.ErrLines.size();
  const Battle::PlayerId own = Battle::PlayerId::GetClientId(seen->Seat);
  Battle::Api::NetInputData input;
  input.PlayerRoomId = own;
  input.FlagSet2.Value = 0b10;  // fire without a direction: a warning per input were it not limited
  std::size_t sent = 0;
  const auto floodSpan = 6s;
  const Arrivals flooded = during(floodSpan, [&] {
    Battle::Api::IBattleApi* api = Battle::GameWorld::BattleApi();
    for (int i = 0; i < 200; ++i) {
      api->SendInput(input);
      api->ReadyRespawn(own);
    }
    for (int i = 0; i < 20; ++i) {
      api->ResultsReceived();
      api->BuyMedKit(own);
      api->BuyAmmo(own);
      api->ForceRespawn(own);
    }
    sent += 480;
  });
  host.ReadAvailable();
  // What the host dropped: over the connection's message budget (before decoding), and over the
  // receiver's limit of each request kind.
  std::size_t lines = 0, bytes = 0, undecoded = 0, overKind = 0;
  for (std::size_t i = linesBefore; i < host.ErrLines.size(); ++i) {
    const std::string& line = host.ErrLines[i];
    ++lines;
    bytes += line.size() + 1;
    const std::string budget = " messages a second: ";
    if (const auto at = line.find(budget);
        at != std::string::npos && line.find("[UdpProtocol] - ") != std::string::npos)
      undecoded += std::stoul(line.substr(at + budget.size()));
    const std::string mark = "[BattleApiReceiver] - RequestLimits: over the per-connection limits, dropped:";
    if (line.find(mark) == std::string::npos) continue;
    std::istringstream words(line.substr(line.find(mark) + mark.size()));
    for (std::string word, last; words >> word; last = word) {
      if (!last.empty() && std::isalpha(static_cast<unsigned char>(last[0])) &&
          std::isdigit(static_cast<unsigned char>(word[0])))
        overKind += std::stoul(word);
    }
  }
  std::printf(
      "[ flood    ] %zu requests sent in %.0f s; the host dropped %zu over the connection's budget and %zu "
      "over "
      "the limits of their kinds, and logged %zu lines (%zu bytes) meanwhile. The other player's state: %zu "
      "in %.1f s before (longest gap %.3f s), %zu in %.1f s during (longest gap %.3f s)\n",
      sent, Seconds(floodSpan), undecoded, overKind, lines, bytes, before.Count, 3.0,
      Seconds(before.LongestGap), flooded.Count, Seconds(floodSpan), Seconds(flooded.LongestGap));
  EXPECT_GT(sent, 20000u);
  EXPECT_GT(undecoded, 10000u) << "the flood reached the host and was dropped before it was decoded";
  EXPECT_GT(overKind, 100u) << "what got through was held to the limits of its kinds";
  // About 25 lines a second are the flood's own at most (10 respawns, 5 acknowledgements, one summary,
  // one warning), besides what the match logs itself; unbounded it would be thousands.
  EXPECT_LE(lines, 6u * 100u) << host.Log().substr(0, 20000);
  EXPECT_LE(bytes, 6u * 100u * 200u);
  // The other player's state: at least 70 % of the rate before, and no wait more than twice the longest
  // before (or 0.3 s, whichever is more; a loaded machine has gaps of its own).
  EXPECT_GE(flooded.Count * 10 * 3, before.Count * 7 * 6)
      << before.Count << " in 3 s, " << flooded.Count << " in 6 s";
  EXPECT_LE(flooded.LongestGap, std::max<Clock::duration>(2 * before.LongestGap, 300ms));
  other = nullptr;
  host.Signal(SIGTERM);
  EXPECT_EQ(host.WaitForExit(), 0) << host.Log();
}

// A player who joins and never sends an input is idle from its join: after 40 s its pawn is handed to a
// bot, and the player is marked as leaver (not stored as a finisher at the match end).
TEST_F(ServerMatchTest, AJoinerWhoNeverSendsAnInputIsHandedToABotAfter40Seconds) {
  UseMatchSeconds(80);
  StartHost({{"ALLOW_TEST_CONNECTIONS", "true"}});
  Join(5401, 811, true);
  if (HasFatalFailure()) return;
  const auto joined = Clock::now();
  ASSERT_TRUE(ClientUntil(
      [&] { return host.LogContains("[ReplaceLeaversSystem] - CheckPlayer: created bot level"); }, 75s))
      << host.Log();
  // The host counts 40 s of its game time, which never runs ahead of the real time that passed here.
  EXPECT_GE(Clock::now() - joined, 39s);
  EXPECT_TRUE(host.WaitForLog("[GM_Session]-[GameLoop] Disconnected player is marked as leaver"))
      << host.Log();
  host.Signal(SIGTERM);
  EXPECT_EQ(host.WaitForExit(), 0) << host.Log();
}

// The store stops answering (SIGSTOP) while it demands a password and the host uses database 2: the
// host's record updates time out, and the connection it opens again logs in and selects the database
// without waiting for the answers, so the seated player keeps getting the match's state every frame.
TEST_F(ServerMatchTest, APausedPasswordProtectedStoreNeverHoldsTheHostsFrame) {
  const std::string password = "battle-store-Pass-7";
  Common::Core::Testing::RedisTestServer redis(password);
  ASSERT_TRUE(redis.Start());
  UseMatchSeconds(60);
  StartHost({{"BATTLE_STORAGE_TYPE", "db"},
             {"BATTLE_STORAGE_LOCATION", redis.Location(2)},
             {"BATTLE_STORAGE_PASS", password}});
  ASSERT_TRUE(host.WaitForLog("Registration Success: Port ")) << host.Log();
  {
    Common::Core::GameStorageSettings::StorageSetting setting;
    setting.Type = Common::Core::EStorageType::DB;
    setting.SetLocation(redis.Location(2));
    Common::Core::BattleStorageRedis(setting, password).SetMatchData(MatchRecord(804, {5501}));
  }
  Join(5501, 804, false);
  if (HasFatalFailure()) return;

  // Arrivals per second of the match's state.
  const auto perSecond = [&](int seconds) {
    std::vector<std::size_t> counts;
    for (int s = 0; s < seconds; ++s) {
      const std::size_t from = seen->GameModeSyncs;
      const auto start = Clock::now();
      while (Clock::now() - start < 1s) ClientFrame();
      counts.push_back(seen->GameModeSyncs - from);
    }
    return counts;
  };
  const auto before = perSecond(2);
  const std::size_t reconnectsBefore = static_cast<std::size_t>(std::count_if(
      host.ErrLines.begin(), host.ErrLines.end(),
      [](const std::string& l) { return l.find("[RedisClient] - reconnected to") != std::string::npos; }));
  redis.Pause();
  // Long enough for a record update to time out (3 s) and the next one (every 5 s) to connect again.
  const auto paused = perSecond(13);
  redis.Resume();
  host.ReadAvailable();
  const std::size_t reconnects = static_cast<std::size_t>(std::count_if(
      host.ErrLines.begin(), host.ErrLines.end(),
      [](const std::string& l) { return l.find("[RedisClient] - reconnected to") != std::string::npos; }));
  std::string figures;
  for (std::size_t n : paused) figures += std::to_string(n) + " ";
  std::printf("[ store    ] the match's state per second: before %zu %zu, with the store paused %s\n",
              before[0], before[1], figures.c_str());
  EXPECT_GT(reconnects, reconnectsBefore) << "the host connected again while the store was paused";
  const std::size_t usual = std::max<std::size_t>(1, std::min(before[0], before[1]));
  for (std::size_t n : paused) EXPECT_GE(n * 2, usual) << figures;
  for (const std::string& line : host.ErrLines) EXPECT_EQ(line.find(password), std::string::npos) << line;
  host.Signal(SIGTERM);
  EXPECT_EQ(host.WaitForExit(), 0) << host.Log();
}

TEST_F(ServerMatchTest, OnRamStorageATestPlayerPlaysAShortMatchToItsResults) {
  StartHost({{"ALLOW_TEST_CONNECTIONS", "true"}});
  ASSERT_TRUE(host.LogContains("[GameStorageSettings] - SetStorageTypes: Battle: Ram"));
  PlayAMatchAndStop(5001, 800, true);
}

TEST_F(ServerMatchTest, OnRedisThePlayerOfTheMatchMakersRecordPlaysAShortMatchToItsResults) {
  auto& redis = Common::Core::Testing::SharedRedis();
  ASSERT_TRUE(redis.FlushAll());
  StartHost({{"BATTLE_STORAGE_TYPE", "db"}, {"BATTLE_STORAGE_LOCATION", redis.Location()}});
  ASSERT_TRUE(host.LogContains("[GameStorageSettings] - SetStorageTypes: Battle: DB"));

  // The match maker's record: one real player of level 10 with the test rifle in a Cuba deathmatch.
  Common::Core::BattleData record;
  record.MatchSetting = GameSpecific::GDI::Matches::BattleMatchSetting(
      GDI::EntityType(0xC001), 0, GDI::Matches::MatchInfo::EMapAppearance::Day);
  record.SessionId = 801;
  record.SetMatchEndTime(std::chrono::system_clock::now() + std::chrono::hours(1));
  Common::Core::BattleCharacterData character;
  character.EquipedWeapon = GDI::WeaponItem(GDI::EntityType(0x1101), false);
  // A guest: its login identity is its advertising id; the session and app keys are the client's tokens.
  const std::string advertisingId = "4b1e77c2-9f0d-4d6b-8a51-0c2f9e3d7a10";
  const std::string sessionKey = "9d2c4a61-5e7b-4f83-b0a9-71c6e2d84f35";
  const std::string appKey = "e5a0f3b8-1c94-4d27-9e6a-2b7d8c0f1a63";
  record.AddPlayerData(Common::Core::BattlePlayerData(
      std::string("Ann"), 5002, 10, character, 200, 1000, 50, {2, 9, 1}, {}, {}, 1, {}, std::string("2.14.0"),
      sessionKey, std::string(""), appKey, advertisingId, std::nullopt, 3));
  Common::Core::GameStorageSettings::StorageSetting setting;
  setting.Type = Common::Core::EStorageType::DB;
  setting.SetLocation(redis.Location());
  Common::Core::BattleStorageRedis storage(setting, std::nullopt);
  storage.SetMatchData(record);

  PlayAMatchAndStop(5002, 801, false);
  // No log line of the whole match shows the login identity or a token, in any letter case.
  const auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  for (const std::string& line : host.ErrLines) {
    const std::string folded = lower(line);
    for (const std::string& secret : {advertisingId, sessionKey, appKey})
      EXPECT_EQ(folded.find(secret), std::string::npos) << line;
  }
  EXPECT_TRUE(host.LogContains("[BattleStorageRedis] - GetMatchData: 801 ")) << "the record was logged";
}

}  // namespace
}  // namespace Korvane::App::Testing
