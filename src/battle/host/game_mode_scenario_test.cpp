// Scenario of the game modes on the real battle world root: a DeathMatch and a TeamDeathMatch session made
// by the root's session spawner run side by side until every seat is a bot with a pawn (the spawn system's
// part, turning spawn events into pawns, is played by hand), and then steady loop frames allocate nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "battle/combat/combat_systems.h"
#include "battle/combat/movement_test_support_test.h"
#include "battle/host/game_world.h"
#include "battle/host/session_sync_system.h"
#include "battle/modes/game_mode_systems.h"
#include "battle/modes/spawn_stand_in_test.h"
#include "battle/world/battle_map.h"
#include "battle/world/battle_map_access.h"
#include "battle/world/battle_world_classes.h"
#include "battle/world/battle_world_fixture_test.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "battle/world/protocol_test_support_test.h"
#include "core/battle_storage_ram.h"
#include "core/lumora_system_registry.h"
#include "core/shipped_design_data_test.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "testing/alloc_counter.h"

namespace Korvane::Battle::Testing {
namespace {

using S = GameModes::GameMode::EState;

// Three red and three blue groups of two points each: room for six team-less pawns (a pawn of a team-less
// match holds its whole group) or three a side.
std::string SixGroupScene() {
  std::string lines;
  int group = 1;
  for (const char* line : {"R00", "B00"}) {
    std::string groups;
    for (int g = 0; g < 3; ++g, ++group) {
      std::string points;
      for (int p = 0; p < 2; ++p) {
        if (!points.empty()) points += ",";
        points +=
            R"({"name": "P)" + std::to_string(group) + "_" + std::to_string(p) + R"(", "position": [)" +
            std::to_string(group * 10 + p * 3) +
            R"(, 0, 0], "components": [{"type": "Korvane.Battle.ShootPoint", "fields": {"_type": 3}}]})";
      }
      if (!groups.empty()) groups += ",";
      groups += R"({"name": "G)" + std::to_string(group) +
                R"(", "components": [{"type": "Korvane.Battle.ShootPointGroup", "fields": {"Number": )" +
                std::to_string(group) + R"(}}], "children": [)" + points + "]}";
    }
    if (!lines.empty()) lines += ",";
    lines += R"({"name": "Line_)" + std::string(line) +
             R"(", "components": [{"type": "Korvane.Battle.ShootingLine", "fields": {"LineEnum": ")" + line +
             R"("}}], "children": [)" + groups + "]}";
  }
  return R"({"objects": [{"name": "Map", "components": [{"type": "Tests.AliveTestMap"}], "children": [)" +
         lines + "]}]}";
}

class GameModeScenarioTest : public BattleWorldTest {
 protected:
  static void SetUpTestSuite() {
    _registry.emplace();
    RegisterGameModeTestClasses();
    RegisterBattleHostSystems();
  }
  static void TearDownTestSuite() { _registry.reset(); }
  static inline std::optional<ECS::Testing::IsolatedSystemRegistry> _registry;
  void SetUp() override {
    BattleWorldTest::SetUp();
    EntitiesWorld::DestroyBattleWorld(server);  // the root makes its own
    Common::Core::Testing::UseShippedDesignData();
    GameWorld::StorageOverride = &storage;
  }
  void TearDown() override {
    GameWorld::StorageOverride = nullptr;
    BattleMapAccess::SetCurrent(nullptr);
    scenes.reset();
    BattleWorldTest::TearDown();
  }
  static bool EverySeatABotWithAPawn(std::uint16_t session, int seats) {
    auto& manager = *EntitiesWorld::GetEntityManager(session);
    for (int slot = 0; slot < PlayerId::PlayersCapacity; ++slot) {
      const Entity player = EntitiesWorld::GetPlayerFromId(PlayerId(session, slot));
      if (slot >= seats) {
        if (!player.IsNull()) return false;
        continue;
      }
      if (player.IsNull() || !manager.GetComponentData<PlayerData>(player).HasBot()) return false;
      if (EntitiesWorld::GetMobFromId(PlayerId(session, slot)).IsNull()) return false;
    }
    return true;
  }

  std::unique_ptr<Platform::SceneManager> scenes = std::make_unique<Platform::SceneManager>();
  Common::Core::BattleStorageRam storage;
  RecordingClientApi client;
};

TEST_F(GameModeScenarioTest, ADeathMatchAndATeamDeathMatchFillWithBotsAndLoopWithoutAllocating) {
  scenes->LoadSceneFromJson("Scenario", SixGroupScene());
  auto* rootObject = Platform::GameObject::Create("BattleWorld", &scenes->ActiveScene());
  auto& root = *rootObject->AddComponent<GameWorld>();
  scenes->Update();  // Start: the map indexes its groups, the root's sequence completes
  ASSERT_TRUE(root.ReadyToConnection());
  ASSERT_NE(Map::Current(), nullptr);
  root.SetClientApi(&client);
  // The seats are filled and looped here; the brain's fighting and its allocations are tested with the bots.
  if (auto* brain = root.ServerWorld()->GetExistingSystem("Bot_Logic")) brain->SetEnabled(false);

  const GDI::EntityType dm(0xC001), tdm(0xC801);  // 6 seats; 3 × 3
  const GameModes::BattleMatchSetting dmSetting(dm, 0, GDI::Matches::MatchInfo::EMapAppearance::Day);
  const GameModes::BattleMatchSetting tdmSetting(tdm, 0, GDI::Matches::MatchInfo::EMapAppearance::Day);
  ASSERT_TRUE(root.SpawnServerSession(100, 1, dm, 5, 1, dmSetting, {}, {}));
  ASSERT_TRUE(root.SpawnServerSession(101, 2, tdm, 5, 1, tdmSetting, {}, {}));
  auto frame = [&] {
    Platform::Clock::Default().StepFrame(1.0 / 15);
    root.ServerWorld()->Update(1.0f / 15);
  };
  for (int i = 0; i < 12; ++i) frame();
  EXPECT_EQ(EntitiesWorld::GetGameSession(1).State(), S::GameLoop);
  EXPECT_EQ(EntitiesWorld::GetGameSession(2).State(), S::GameLoop);
  EXPECT_TRUE(EverySeatABotWithAPawn(1, 6));
  EXPECT_TRUE(EverySeatABotWithAPawn(2, 6));
  int syncs = 0;
  for (const auto& call : client.Calls) syncs += call.rfind("SyncPlayer", 0) == 0 ? 1 : 0;
  EXPECT_EQ(syncs, 12) << "every spawn is synced to its session";

  // Steady loop frames (the recording client API is taken away: it records into strings).
  root.SetClientApi(nullptr);
  for (int i = 0; i < 5; ++i) frame();  // warm-up
  const float before = EntitiesWorld::GetGameSession(2).PlayTimeSynced();
  ::Testing::AllocationCounter counter;
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_EQ(counter.Stop(), 0u);
  EXPECT_NEAR(EntitiesWorld::GetGameSession(2).PlayTimeSynced() - before, 4.0f, 1e-3f) << "the loop ran";
  EXPECT_EQ(EntitiesWorld::GetGameSession(1).State(), S::GameLoop);
  root.HardQuit();
}

}  // namespace
}  // namespace Korvane::Battle::Testing
