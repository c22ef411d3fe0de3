// Tests of the server battle API receiver: admission of a match's players into a bot's seat, every
// refusal before anything changes, seats bound to the delivering peer, checked input, purchases that
// would overflow, and leaving.
#include "battle/host/battle_api_receiver.h"

#include <gtest/gtest.h>

#include "core/content_loader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "battle/world/battle_map.h"
#include "battle/world/battle_map_access.h"
#include "battle/world/battle_peers_session_manager.h"
#include "battle/world/battle_world_classes.h"
#include "battle/world/battle_world_fixture_test.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "battle/world/protocol_test_support_test.h"
#include "core/battle_storage_ram.h"
#include "core/shipped_design_data_test.h"
#include "gamedata/weapon_info.h"
#include "platform/log_output.h"
#include "platform/scene.h"

namespace Korvane::Battle::Testing {
namespace {

using Lumora::AsyncApi::ETransceiverState;
using S = GameModes::GameMode::EState;

// Stands in for the game mode: a new session starts in Init with bots in every seat.
class BotSeatingSpawner final : public IServerSessionSpawner {
 public:
  bool SpawnServerSession(std::uint32_t matchSession, std::uint16_t sessionId, GDI::EntityType,
                          std::uint8_t level, std::uint8_t tier, const GameModes::BattleMatchSetting& setting,
                          const Lumora::Guid& key, const Lumora::Guid& autoTest) override {
    ++spawned;
    auto& manager = *EntitiesWorld::GetEntityManager(sessionId);
    GameModeData record(setting, matchSession, true, sessionId, level, tier, key, autoTest,
                        glm::vec3(1, 0, 0));
    record._state = S::Init;
    EntitiesWorld::CreateSession(manager, record);
    for (int i = 0; i < 4; ++i) {
      const Entity bot = EntitiesWorld::CreatePlayer(manager, sessionId, [i](PlayerId id) {
        PlayerData p;
        p.Id = id;
        p.TeamId = static_cast<std::uint8_t>(i % 2);
        return p;
      });
      PlayerData p = manager.GetComponentData<PlayerData>(bot);
      EntitiesWorld::CreateBot(manager, 0, p);
      manager.SetComponentData(bot, p);
    }
    return true;
  }
  int spawned = 0;
};

class FakePeer final : public Lumora::Network::Peer {
 public:
  ETransceiverState State() const override { return state; }
  void SetState(ETransceiverState s) override { state = s; }
  void Disconnect() override { state = ETransceiverState::Disconnected; }
  Lumora::AsyncApi::ApiTask Send(EChannel, MessageHeader, std::span<std::uint8_t>, std::int32_t) override {
    return Lumora::AsyncApi::CompletedApiTask();
  }
  void SetReceiver(Lumora::AsyncApi::IReceiver*) override {}
  void SetSender(Lumora::AsyncApi::ISender*) override {}
  void Receive(MessageHeader, std::span<const std::uint8_t>, std::int32_t) override {}
  void ReceiveError(MessageHeader, std::span<const std::uint8_t>, std::int32_t) override {}
  ETransceiverState state = ETransceiverState::Connected;
};

Common::Core::BattlePlayerData Hand(std::uint64_t uid, std::string installId = "") {
  Common::Core::BattleCharacterData character;
  return Common::Core::BattlePlayerData(std::string(" "), uid, 10, character, 200, 1000, 50, {2, 9, 1}, {},
                                        {}, 1, {}, std::string("2.14"), std::nullopt, std::move(installId),
                                        std::nullopt, std::nullopt, std::nullopt, 3);
}

class ReceiverTest : public BattleWorldTest {
 protected:
  void SetUp() override {
    BattleWorldTest::SetUp();
    Common::Core::Testing::UseShippedDesignData();
    receiver.ClientApi = &client;
    Common::Core::BattleData match;
    match.MatchSetting = GameModes::BattleMatchSetting(GDI::EntityType(0xC003), 0,
                                                       GDI::Matches::MatchInfo::EMapAppearance::Day);
    match.SessionId = 500;
    match.SetMatchEndTime(std::chrono::system_clock::now() + std::chrono::hours(1));
    match.AddPlayerData(Hand(1001));
    match.AddPlayerData(Hand(1002, "not-a-guid"));
    match.AddPlayerData(Hand(1003));
    storage.SetMatchData(match);
  }
  void Start(std::uint64_t uid, std::uint32_t matchSession = 500) {
    client.Calls.clear();
    receiver.StartPlay(uid, matchSession, false);
  }
  std::uint16_t Session() const { return 1; }
  void ToGameLoop() {
    GameModeData record = EntitiesWorld::GetGameSession(1);
    record._state = S::GameLoop;
    EntitiesWorld::SetGameSession(record);
  }
  Common::Core::BattleStorageRam storage;
  BotSeatingSpawner spawner;
  MatchResultManager results;
  Api::BattlePeersSessionManager peers;
  BattleApiReceiver receiver{results, &storage, &spawner, &peers};
  RecordingClientApi client;
};

TEST_F(ReceiverTest, TheFirstRequestSpawnsTheSessionAndTheRetryIsSeatedInABotsPlace) {
  Start(1001);
  EXPECT_EQ(client.Calls, std::vector<std::string>{"StatusMessage 100 2"});
  EXPECT_EQ(spawner.spawned, 1);
  EXPECT_EQ(EntitiesWorld::GetGameSession(1).State(), S::Init);
  Start(1001);
  EXPECT_EQ(spawner.spawned, 1) << "the session is found again, not spawned twice";
  ToGameLoop();
  Start(1001);
  ASSERT_EQ(client.Calls.size(), 3u);
  EXPECT_EQ(client.Calls[0], "SyncPlayer (1:0) Your Nick Name 1");
  EXPECT_EQ(client.Calls[1].rfind("Welcome 500 1 0 ", 0), 0u);
  EXPECT_EQ(client.Calls[2], "StatusMessage 100 0");
  EXPECT_EQ(client.WelcomePlayers.size(), 4u);
  const PlayerData seated =
      Server().GetComponentData<PlayerData>(EntitiesWorld::GetPlayerFromId(PlayerId(1, 0)));
  EXPECT_EQ(seated.Uid, 1001u);
  EXPECT_FALSE(seated.HasBot());
  EXPECT_EQ(seated.AppVersionMajor, 2);
  EXPECT_EQ(seated.AppVersionMinor, 14);
  EXPECT_EQ(seated.Consumables.MediKitCount, 9) << "the player keeps the uncapped count";
  EXPECT_EQ(Server()
                .GetComponentData<Buffs::ConsumablesData>(EntitiesWorld::GetPlayerFromId(PlayerId(1, 0)))
                .MedikitCount,
            1)
      << "the battle count is capped by the design data";
  EXPECT_EQ(EntitiesWorld::GetGameSession(1).ReceivedGamers, 1);

  Start(1001);  // returning: same seat, nothing changes
  EXPECT_EQ(client.Calls.back(), "StatusMessage 100 0");
  EXPECT_EQ(EntitiesWorld::GetGameSession(1).ReceivedGamers, 1);
}

TEST_F(ReceiverTest, TestPlayersHoldAWeaponOfTheDesignData) {
  // The shipped design data lacks the stress-test weapon (element 15): its first ranged weapon stands in.
  Platform::LogCapture log;
  Common::Core::BattleData match;
  ASSERT_TRUE(receiver.GetTestMatchData(7001, 900, match));
  ASSERT_TRUE(receiver.GetTestMatchData(7002, 900, match));
  for (const std::uint64_t uid : {7001u, 7002u}) {
    const GDI::WeaponItem weapon = match.GetPlayer(uid).CharacterData.EquipedWeapon;
    EXPECT_EQ(weapon.Type(), GDI::EntityTypes::GetRangedWeaponType(1)) << uid;
    EXPECT_NE(weapon.Info(), nullptr) << uid;
  }
  const auto messages = log.Messages();
  EXPECT_EQ(
      std::count_if(messages.begin(), messages.end(),
                    [](const std::string& m) {
                      return m.find("Weapon:1:15 is not in the design data, test players hold Weapon:1:1") !=
                             std::string::npos;
                    }),
      1)
      << "logged once, not for every test player";
  EXPECT_FALSE(log.Contains("not found"));
}

TEST_F(ReceiverTest, RefusalsChangeNothing) {
  Start(1001, 999);
  EXPECT_EQ(client.Calls, std::vector<std::string>{"StatusMessage 100 4"});
  Start(4242);  // not in the match: refused before any session is spawned
  EXPECT_EQ(client.Calls, std::vector<std::string>{"StatusMessage 100 5"});
  EXPECT_EQ(spawner.spawned, 0);
  Start(1001);
  ToGameLoop();
  Start(1002);  // a hand-over id that is not a GUID: refused before a bot is touched
  EXPECT_EQ(client.Calls, std::vector<std::string>{"StatusMessage 100 21"});
  EXPECT_TRUE(Server().GetComponentData<PlayerData>(EntitiesWorld::GetPlayerFromId(PlayerId(1, 0))).HasBot());

  Common::Core::BattleData ended;
  storage.GetMatchData(500, ended);
  ended.SessionId = 501;
  ended.SetMatchEndTime(Common::Core::UtcNow() - std::chrono::seconds(1));
  storage.SetMatchData(ended);
  Start(1001, 501);
  EXPECT_EQ(client.Calls, std::vector<std::string>{"StatusMessage 100 3"});
}

TEST_F(ReceiverTest, SeatsAreBoundToTheirPeer) {
  auto a = std::make_shared<FakePeer>(), b = std::make_shared<FakePeer>();
  peers.RegisterPeer(a);
  peers.RegisterPeer(b);
  auto as = [&](const std::shared_ptr<FakePeer>& peer, auto call) {
    Lumora::Network::Peer::CurrentScope scope(peer.get());
    call();
  };
  as(a, [&] { Start(1001); });
  ToGameLoop();
  as(a, [&] { Start(1001); });
  ASSERT_EQ(client.Calls.back(), "StatusMessage 100 0");
  const PlayerId seat(1, 0);

  client.Calls.clear();
  as(b, [&] { receiver.ReadyRespawn(seat); });  // B names A's seat: dropped
  EXPECT_TRUE(client.Calls.empty());
  EXPECT_FALSE(Server().GetComponentData<PlayerData>(EntitiesWorld::GetPlayerFromId(seat)).ReadyForSpawn);
  as(b, [&] { Start(1001); });  // A's uid from B while A is connected
  EXPECT_EQ(client.Calls, std::vector<std::string>{"StatusMessage 100 2"});
  a->Disconnect();
  as(b, [&] { Start(1001); });
  EXPECT_EQ(client.Calls.back(), "StatusMessage 100 0");
  client.Calls.clear();
  as(b, [&] { receiver.ReadyRespawn(seat); });
  EXPECT_EQ(client.Calls, std::vector<std::string>{"StatusMessage 116 0"});
}

TEST_F(ReceiverTest, InputIsCheckedBeforeItReachesThePawn) {
  Start(1001);
  ToGameLoop();
  Start(1001);
  const PlayerId seat(1, 0);
  const Entity mob = EntitiesWorld::CreateMob(Server(), seat);
  GameModeData record = EntitiesWorld::GetGameSession(1);
  record._playTimeSynced = 10;
  EntitiesWorld::SetGameSession(record);

  Api::NetInputData in;
  in.PlayerRoomId = seat;
  in.FireDirection = {0, 0, 2};
  in.FlagSet2.Value = 0b110;  // fire and the host-only ServerMakeShoot
  in.RotYaw = 270;
  in.RotPitch = 80;
  in.ClientTime = 2;  // far behind: the rewind is bounded
  in.GoToGroup = 60;  // no such group on any map here
  receiver.SendInput(in);
  auto input = Server().GetComponentData<Entities::InputData>(mob);
  auto pawn = Server().GetComponentData<Entities::MobData>(mob);
  EXPECT_EQ(input.FireDirection, glm::vec3(0, 0, 1));
  EXPECT_TRUE(input.UseState());
  EXPECT_FALSE(input._flagSet2[2]);
  EXPECT_TRUE(input.GoToGroupPoint.IsUndefined());
  EXPECT_FLOAT_EQ(input.ClientTime, 10 - BattleApiReceiver::MaxInputRewindSeconds);
  EXPECT_FLOAT_EQ(pawn.BodyAngle, -90);
  EXPECT_FLOAT_EQ(pawn.HeadAngle, BattleApiReceiver::MaxPitchDegrees);
  EXPECT_EQ(client.Calls.back().rfind("InputNetLatencySync (1:0)", 0), 0u);

  in.RotYaw = std::numeric_limits<float>::quiet_NaN();
  in.FireDirection = {1, 0, 0};
  receiver.SendInput(in);
  EXPECT_EQ(Server().GetComponentData<Entities::InputData>(mob).FireDirection, glm::vec3(0, 0, 1))
      << "dropped whole";
}

TEST_F(ReceiverTest, PurchasesThatWouldOverflowAreRefusedUnpaidAndUnknownPlayersAreDropped) {
  Start(1001);
  ToGameLoop();
  Start(1001);
  const PlayerId seat(1, 0);
  const Entity player = EntitiesWorld::GetPlayerFromId(seat);
  PlayerData data = Server().GetComponentData<PlayerData>(player);
  data.Consumables.MediKitCount = 65535;
  Server().SetComponentData(player, data);
  client.Calls.clear();
  receiver.BuyMedKit(seat);
  EXPECT_EQ(client.Calls, std::vector<std::string>{"StatusMessage 111 12"});
  EXPECT_EQ(Server().GetComponentData<PlayerData>(player).HardMoneySpend, 0);
  EXPECT_EQ(Server().GetComponentData<PlayerData>(player).SoftMoneySpend, 0);
  client.Calls.clear();
  receiver.BuyAmmo(PlayerId(1, 9));
  receiver.RequestBattleExit(PlayerId(1, 9));
  EXPECT_TRUE(client.Calls.empty());
}

}  // namespace
}  // namespace Korvane::Battle::Testing

namespace Korvane::Battle::Testing {
namespace {

class AliveCubaMap final : public Map {
 public:
  static void Describe(Platform::ClassBuilder<AliveCubaMap>& c) { c.Name("Tests.AliveCubaMap").Base<Map>(); }

 protected:
  bool IsGameAlive() const override { return true; }
};

class MoveRequestTest : public BattleWorldTest {
 protected:
  static void SetUpTestSuite() {
    RegisterBattleWorldClasses();
    Platform::ComponentCatalogue().Add<AliveCubaMap>();
  }
  void TearDown() override {
    BattleMapAccess::SetCurrent(nullptr);
    BattleWorldTest::TearDown();
  }
  Platform::SceneManager scenes;
};

TEST_F(MoveRequestTest, GroupMustBeOnTheMapAndAmongTheTeamsGroups) {
  using Movement::ShootGroupId;
  EXPECT_FALSE(BattleApiReceiver::IsTeamGroup(ShootGroupId(1), 0, 5)) << "no map";
  std::ifstream file(Korvane::Common::Core::BuiltInContentLoader::BundleFilePath("Map_Cuba", "scenes"));
  std::stringstream text;
  text << file.rdbuf();
  std::string json = text.str();
  json.replace(json.find("Korvane.Battle.Map"), 18, "Tests.AliveCubaMap");
  scenes.LoadSceneFromJson("Map_Cuba", json);
  scenes.Update();
  GameModeData record = HostSession(5);
  record._matchSetting._mode = GDI::EGameMode::TeamDeathMatch;
  record._matchSetting._linesTeamR = GDI::EShootingLine::R00;
  record._matchSetting._linesTeamB = GDI::EShootingLine::B00;
  EntitiesWorld::CreateSession(Server(), record);

  EXPECT_TRUE(BattleApiReceiver::IsTeamGroup(ShootGroupId(1), 0, 5));
  EXPECT_FALSE(BattleApiReceiver::IsTeamGroup(ShootGroupId(3), 0, 5)) << "the other team's group";
  EXPECT_TRUE(BattleApiReceiver::IsTeamGroup(ShootGroupId(3), 1, 5));
  EXPECT_FALSE(BattleApiReceiver::IsTeamGroup(ShootGroupId(40), 1, 5)) << "not on the map";
}

}  // namespace
}  // namespace Korvane::Battle::Testing
