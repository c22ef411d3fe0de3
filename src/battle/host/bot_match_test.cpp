// Real bot matches on a server-only battle host root over a shipped map, on the manual clock at 15 frames
// per second: the game root is live (design data, shared timeline), the root's projectile factory is
// installed, and the bots' own brains fire through the ordinary chain (use classes, projectiles, hits,
// damage, kill scoring). Nothing writes a kill or a death; the mode ends the match by its own rule. Also:
// every pawn kind fires from where the brain aims from, and a mob-waves session (no mode drives it) stays
// in Init.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "battle/combat/bot_logic.h"
#include "battle/combat/use_class_system.h"
#include "battle/host/bot_match_support_test.h"
#include "battle/host/game_world.h"
#include "battle/host/session_sync_system.h"
#include "battle/modes/game_mode_test_support_test.h"
#include "battle/modes/housekeeping_systems.h"
#include "battle/modes/spawn_stand_in_test.h"
#include "battle/world/battle_map.h"
#include "battle/world/battle_map_access.h"
#include "battle/world/battle_world_fixture_test.h"
#include "battle/world/mob_data.h"
#include "battle/world/protocol_test_support_test.h"
#include "core/battle_storage_ram.h"
#include "core/common_game.h"
#include "framework/random_manager.h"
#include "gamedata/gd_info.h"
#include "gamedata/mob_info.h"
#include "platform/game_object.h"
#include "platform/scene.h"

namespace Korvane::Battle::Testing {
namespace {

class BotMatchTest : public BattleWorldTest {
 protected:
  static void SetUpTestSuite() {
    _registry.emplace();
    RegisterGameModeTestClasses();
    RegisterBattleHostSystems();
  }
  static void TearDownTestSuite() { _registry.reset(); }
  static inline std::optional<ECS::Testing::IsolatedSystemRegistry> _registry;
  void SetUp() override {
    _dir = PrepareGameRootFolders("bot_match_");
    BattleWorldTest::SetUp();
    EntitiesWorld::DestroyBattleWorld(server);  // the root makes its own; a server-only host has no client
    EntitiesWorld::DestroyBattleWorld(client);
    Lumora::Utils::RandomManager::SeedForTests(20261227);
    BootGameRoot(scenes->ActiveScene());
    ASSERT_TRUE(Common::Engine::Game::IsAlive());
    GameWorld::StorageOverride = &storage;
    GameWorld::OfflineApiSource = &profile;
  }
  void TearDown() override {
    GameWorld::StorageOverride = nullptr;
    GameWorld::OfflineApiSource = nullptr;
    BattleMapAccess::SetCurrent(nullptr);
    scenes.reset();
    BattleWorldTest::TearDown();
    ReleaseGameRootFolders(_dir);
  }
  // The map, then the host root; the error lines counted from here on are the matches' own.
  void StartHost(std::string_view map) {
    scenes->LoadSceneFromJson(std::string(map), ShippedMapScene(map), Platform::LoadSceneMode::Additive);
    root = Platform::GameObject::Create("BattleWorld", &scenes->ActiveScene())->AddComponent<GameWorld>();
    scenes->Update();  // Start: the map indexes its groups, the root's sequence completes
    ASSERT_TRUE(root->ReadyToConnection());
    ASSERT_NE(Map::Current(), nullptr);
    root->SetClientApi(&clientApi);
    _setUpErrors = ErrorCount();
  }
  void Frame() {
    Platform::Clock::Default().StepFrame(1.0 / 15);
    root->ServerWorld()->Update(1.0f / 15);
    scenes->Update();  // the game root's timeline
  }
  GameModeData Record(std::uint16_t session = 1) { return EntitiesWorld::GetGameSession(session); }
  PlayerData Player(PlayerId id) {
    return root->ServerEntityManager()->GetComponentData<PlayerData>(EntitiesWorld::GetPlayerFromId(id));
  }

  // No analytics client runs here: the session reports stop at the facade, as designed.
  std::size_t ErrorCount() const {
    std::size_t n = 0;
    for (const auto& e : log.Entries()) {
      if (e.Type != Platform::LogType::Error && e.Type != Platform::LogType::Exception) continue;
      if (e.Message.starts_with("Cannot send analytic event")) continue;
      if (++n > _setUpErrors && _setUpErrors != npos) std::cerr << "error line: " << e.Message << "\n";
    }
    return n;
  }
  std::size_t ErrorLines() const { return ErrorCount() - _setUpErrors; }
  // The positions of the lines in the log, in order; npos for one that is missing or out of order.
  std::vector<std::size_t> InOrder(std::initializer_list<std::string_view> lines) const {
    std::vector<std::size_t> at;
    std::size_t from = 0;
    const auto messages = log.Messages();
    for (const std::string_view line : lines) {
      std::size_t i = from;
      while (i < messages.size() && messages[i].find(line) == std::string::npos) ++i;
      at.push_back(i < messages.size() ? i : npos);
      from = i < messages.size() ? i + 1 : messages.size();
    }
    return at;
  }

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  std::filesystem::path _dir;
  std::unique_ptr<Platform::SceneManager> scenes = std::make_unique<Platform::SceneManager>();
  Common::Core::BattleStorageRam storage;
  HeldProfile profile;  // answers every store at once
  RecordingClientApi clientApi;
  GameWorld* root = nullptr;
  std::size_t _setUpErrors = npos;
};

TEST_F(BotMatchTest, ADeathMatchOfBotsShootsItsWayToAWinner) {
  StartHost("Map_Cuba");
  const BotMatchPlan plan{.durationSeconds = 40};
  storage.SetMatchData(BotMatchRecord(plan));
  // The player's first StartPlay spawns the session; the retry in its loop takes a bot's seat.
  root->Receiver()->StartPlay(1001, plan.matchSession, false);
  int frames = 0;
  for (; Record().State() != S::GameLoop && frames < 15; ++frames) Frame();
  ASSERT_EQ(Record().State(), S::GameLoop);
  root->Receiver()->StartPlay(1001, plan.matchSession, false);
  const PlayerId seat = SeatOf(1, 1001);
  ASSERT_TRUE(seat.IsValid());
  EXPECT_EQ(clientApi.Calls.back(), "StatusMessage 100 0") << "welcomed";

  for (; Record().State() == S::GameLoop && frames < 15 * (plan.durationSeconds + 5); ++frames) {
    KeepPlaying(*root->Receiver(), seat);
    Frame();
  }
  ASSERT_EQ(Record().State(), S::Ending);
  EXPECT_NEAR(Record().PlayTimeSynced(), plan.durationSeconds, 0.2f) << "ended by its duration";
  const auto table = Record().Score.Table;
  int kills = 0, deaths = 0, shots = 0, hits = 0;
  for (int slot = 0; slot < 6; ++slot) {
    kills += table[slot].Kills;
    deaths += table[slot].Death;
    const PlayerData player = Player(PlayerId(1, slot));
    shots += player.TotalShoots;
    hits += player.TotalHits;
  }
  EXPECT_GE(kills, 3) << "the bots killed each other";
  EXPECT_EQ(kills, deaths) << "every kill a death in the table";
  EXPECT_GT(shots, hits);
  EXPECT_GE(hits, kills) << "the kills came from hits";

  std::size_t stored = 0;
  std::vector<BattleResults> results;
  for (; Record().State() == S::Ending && frames < 15 * (plan.durationSeconds + 10); ++frames) {
    if (const auto* now = root->MatchResults().GetMatchResults(Record())) {
      stored = std::max(stored, now->size());
      results.clear();
      for (const auto& r : *now) results.push_back(r.Score);
    }
    Frame();
  }
  ASSERT_EQ(Record().State(), S::Done);
  EXPECT_EQ(stored, 6u) << "every player's results";
  EXPECT_EQ(profile.uids, std::vector<std::uint64_t>{1001}) << "the real player is uploaded once, no bot";
  ASSERT_EQ(results.size(), 6u);
  const auto first = std::find_if(results.begin(), results.end(), [](const auto& r) { return r.Place == 0; });
  ASSERT_NE(first, results.end());
  EXPECT_EQ(first->WinState, EWinState::Win) << "the winner";
  for (const auto& r : results) {
    EXPECT_LE(r.BattleScore, first->BattleScore);
    if (r.Place >= 3) {
      EXPECT_EQ(r.WinState, EWinState::Defeat) << "three winners in this match";
    }
  }

  for (int i = 0; i < 14; ++i) Frame();
  EXPECT_TRUE(EntitiesWorld::SessionExists(1)) << "still there just under a second after Done";
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_FALSE(EntitiesWorld::SessionExists(1));
  const auto states = InOrder(
      {"[GameModeData] - State: 1 : Init -> Starting", "[GameModeData] - State: 1 : Starting -> GameLoop",
       "[GameModeData] - State: 1 : GameLoop -> Ending", "[GameModeData] - State: 1 : Ending -> Done"});
  EXPECT_EQ(std::count(states.begin(), states.end(), npos), 0);
  EXPECT_EQ(ErrorLines(), 0u);
}

// The brain aims from the eye and the shot leaves along the head's forward direction from the fire origin:
// for every pawn kind the two must coincide, or every bot shot passes beside what it aimed at. The shipped
// offsets once put the muzzle 1.5 m above the head (an offset from the feet read as one from the head).
TEST_F(BotMatchTest, EveryPawnKindFiresFromWhereTheBrainAimsFrom) {
  const auto* mobs = GDI::GDInfo::Internal::InfoRef->Mobs();
  ASSERT_NE(mobs, nullptr);
  int kinds = 0;
  for (const auto& item : mobs->Types()) {
    const auto* creature = dynamic_cast<const GDI::Entities::CreatureInfo*>(item.get());
    if (creature == nullptr) continue;
    SCOPED_TRACE(creature->Type().ToString());
    ++kinds;
    Entities::MobData mob;
    mob._headOffset = creature->HeadPosition.ToGlm();
    mob._fireOffset = creature->ShootOriginOffset.ToGlm();
    mob.Position = {3, 0, -7};
    for (const float yaw : {0.0f, 90.0f, -135.0f}) {
      for (const float pitch : {-15.0f, 0.0f, 10.0f}) {
        mob.BodyAngle = yaw;
        mob.HeadAngle = pitch;
        const glm::vec3 eye = mob.Position + glm::vec3(0, AI::Bot_Logic::EyeHeight, 0);
        const glm::vec3 aimed = eye + mob.HeadForward() * 30.0f;  // what the brain turned the head to
        const Shooting::Ray shot = UseClasses::UseClass::GetCreatureFireRay(mob, nullptr, 1000);
        const glm::vec3 toAim = aimed - shot.Origin;
        const float miss = glm::length(toAim - shot.Direction * glm::dot(toAim, shot.Direction));
        EXPECT_LT(miss, 0.1f) << "yaw " << yaw << ", pitch " << pitch << ": the shot passes that far off";
      }
    }
  }
  EXPECT_GE(kinds, 2);
}

// No game-mode system drives the mob-waves mode: such a session is counted by the host but stays in Init
// with no seat filled.
TEST_F(BotMatchTest, AMobWavesSessionIsCountedButNeverAdvanced) {
  StartHost("Map_Cuba");
  // The shipped design data offers no mob-waves match (nothing could play it): the target range, a match
  // with the same extension, stands in with its record's mode set to mob waves.
  const GDI::EntityType range(0xC102);
  GameModes::BattleMatchSetting setting(range, 0, GDI::Matches::MatchInfo::EMapAppearance::Day);
  setting._mode = GDI::EGameMode::PveMobWaves;
  ASSERT_TRUE(root->SpawnServerSession(900, 1, range, 5, 1, setting, {}, {}));
  for (int i = 0; i < 45; ++i) Frame();
  EXPECT_EQ(Record().State(), S::Init);
  int players = 0;
  for (const Entity e : EntitiesWorld::EnumeratePlayers(1)) players += e.IsNull() ? 0 : 1;
  EXPECT_EQ(players, 0);
  const auto* stats = root->ServerWorld()->GetExistingSystem<GameModes::SessionStatsSystem>();
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(stats->SessionsCount(), 1);
  EXPECT_EQ(stats->Stats().DmCount + stats->Stats().TdmCount + stats->Stats().DuelCount, 0)
      << "no mode counter";
  EXPECT_EQ(ErrorLines(), 0u);
}

// The campaign's runway match, one player against four, is a team fight the host plays: its session
// leaves Init and seats its five players.
TEST_F(BotMatchTest, TheCampaignRunwayMatchStartsAndSeatsOneAgainstFour) {
  StartHost("Map_Airport");
  const GDI::EntityType runway(0xC803);
  const GameModes::BattleMatchSetting setting(runway, 0, GDI::Matches::MatchInfo::EMapAppearance::Day);
  ASSERT_TRUE(root->SpawnServerSession(901, 1, runway, 5, 1, setting, {}, {}));
  for (int i = 0; i < 45 && Record().State() != S::GameLoop; ++i) Frame();
  EXPECT_EQ(Record().State(), S::GameLoop);
  int players = 0;
  for (const Entity e : EntitiesWorld::EnumeratePlayers(1)) players += e.IsNull() ? 0 : 1;
  EXPECT_EQ(players, 5);
  EXPECT_EQ(ErrorLines(), 0u);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
