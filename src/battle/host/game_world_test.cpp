// Scenario of a match without combat on a server-only battle world root over the in-memory loopbacks:
// the first StartPlay spawns the session and is answered "not ready"; a stand-in for the game mode seats
// bots and starts the loop; the retry is welcomed; state flows every frame; the stand-in ends the match
// and the player's results reach the profile side and the client. Also session spawning by mode.
#include "battle/host/game_world.h"

#include <gtest/gtest.h>

#include <chrono>

#include "battle/host/session_sync_system.h"
#include "battle/world/battle_map.h"
#include "battle/world/battle_world_fixture_test.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "battle/world/protocol_test_support_test.h"
#include "core/battle_storage_ram.h"
#include "core/shipped_design_data_test.h"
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
  static void SetUpTestSuite() { RegisterBattleHostSystems(); }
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
  for (int i = 0; i < 4; ++i) {
    const Entity bot = EntitiesWorld::CreatePlayer(manager, 1, [](PlayerId id) {
      PlayerData p;
      p.Id = id;
      return p;
    });
    PlayerData p = manager.GetComponentData<PlayerData>(bot);
    EntitiesWorld::CreateBot(manager, 0, p);
    manager.SetComponentData(bot, p);
    const Entity mob = EntitiesWorld::CreateMob(manager, p.Id);
    Entities::MobData pawn;
    pawn._id = p.Id;
    manager.SetComponentData(mob, pawn);
    Movement::MoveData move;
    move.SetIsMoving(true);  // on its way: the position travels with the record
    manager.SetComponentData(mob, move);
  }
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

TEST_F(GameWorldTest, SessionsGetTheirModeComponentAndMoveTheLastSessionEnd) {
  GameWorld& root = MakeRoot();
  GameModes::BattleMatchSetting setting(GDI::EntityType(0xC003), 0,
                                        GDI::Matches::MatchInfo::EMapAppearance::Day);
  const auto before = root.LastSessionEnd();
  ASSERT_TRUE(root.SpawnServerSession(1, 5, setting.MatchId(), 1, 1, setting, {}, {}));
  EXPECT_GT(root.LastSessionEnd(), before + std::chrono::seconds(setting.Duration()));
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

}  // namespace
}  // namespace Korvane::Battle::Testing
