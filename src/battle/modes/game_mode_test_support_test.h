// Test support for the game modes: a live game root (shipped design data, shared timeline, state manager),
// both battle worlds with the combat and game-mode systems, a small map scene with a four-point red group
// and a two-point blue group, the modes bound to a stand-in world root with a results manager and a
// recording client API.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <iostream>
#include <string>

#include "battle/combat/combat_systems.h"
#include "battle/combat/movement_test_support_test.h"
#include "battle/modes/game_mode_systems.h"
#include "battle/modes/spawn_stand_in_test.h"
#include "battle/world/battle_map.h"
#include "battle/world/battle_map_access.h"
#include "battle/world/battle_world_classes.h"
#include "battle/world/battle_world_fixture_test.h"
#include "battle/world/bot_data.h"
#include "battle/world/match_results.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "battle/world/protocol_test_support_test.h"
#include "core/common_game.h"
#include "core/game_core.h"
#include "core/game_core_engine.h"
#include "core/lumora_system_registry.h"
#include "core/state_manager.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/game_object.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace Korvane::Battle::Testing {

using GameModes::GameMode;
using S = GameModes::GameMode::EState;

// The profile side of result stores: answers at once, or holds every store until Release.
class HeldProfile final : public IBattleProfileApi {
 public:
  Platform::Task<std::vector<std::uint8_t>> ApplyResultsAsync(std::uint64_t uid,
                                                              const BattleResults&) override {
    uids.push_back(uid);
    if (!hold) return Platform::Task<std::vector<std::uint8_t>>::FromResult({1});
    pending.emplace_back();
    return pending.back().Task();
  }
  void Release() {
    for (auto& p : pending) p.SetResult({1});
    pending.clear();
  }
  bool hold = false;
  std::vector<std::uint64_t> uids;
  std::vector<Platform::TaskCompletionSource<std::vector<std::uint8_t>>> pending;
};

class ModeWorld final : public IGameModeWorld {
 public:
  Common::Core::IBattleStorage* BattleStorage() const override { return nullptr; }
  MatchResultManager& MatchResults() override { return results; }
  Api::IBattleClientApi* ClientApi() override { return &client; }
  MatchResultManager results;
  RecordingClientApi client;
};

// A live game root reads the shipped design data and saves into a folder of its own: set before the battle
// worlds are made; ReleaseGameRootFolders undoes it at tear-down.
inline std::filesystem::path PrepareGameRootFolders(const std::string& prefix) {
  const auto dir = std::filesystem::path(KORVANE_TEST_TMP) / (prefix + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Platform::Folders::SetResourcesPath((std::filesystem::path(KORVANE_CONTENT_DIR) / "resources").string());
  Platform::Folders::SetPersistentDataPath(dir.string());
  Common::Core::GameCore::Internal::ResetForTests();
  Common::Engine::GameCoreEngine::Internal::ResetForTests();
  return dir;
}
inline void ReleaseGameRootFolders(const std::filesystem::path& dir) {
  Common::Engine::GameCoreEngine::Internal::ResetForTests();
  Common::Core::GameCore::Internal::ResetForTests();
  Platform::Folders::ResetForTests();
  std::filesystem::remove_all(dir);
}
// A live game root in the scene: the engine core (design data, shared timeline) and its state manager.
inline Common::Engine::StateManager* BootGameRoot(Platform::Scene& scene) {
  Platform::GameObject* root = Platform::GameObject::Create("GameRoot", &scene);
  root->SetActive(false);
  auto* engine = root->AddComponent<Common::Engine::GameCoreEngine>();
  auto* state = root->AddComponent<Common::Engine::StateManager>();
  engine->_stateManager = state;
  engine->_buildInfoAsset = std::make_shared<Platform::TextAsset>("buildInfo", R"({"Version": "1.0.0"})");
  root->SetActive(true);
  return state;
}

class GameModeTest : public BattleWorldTest {
 protected:
  static void SetUpTestSuite() { RegisterGameModeTestClasses(); }
  void SetUp() override {
    _dir = PrepareGameRootFolders("modes_");
    BattleWorldTest::SetUp();  // fresh clock, log capture and registry tables; then the worlds
    BootRoot();
    scene = &scenes->LoadSceneFromJson("Movement", MovementTestScene());
    scenes->Update();  // Start: the map indexes its groups
    map = Map::Current();
    ASSERT_NE(map, nullptr);
    modeWorld.results.SetProfileApi(&profile);
    for (auto* system : server->Systems())
      if (auto* mode = dynamic_cast<IGameModeBinding*>(system)) mode->Init(modeWorld);
    // These worlds have no projectile factory, and the rules are tested with the kills and deaths written
    // here: the bot brain stays off (it fights in the combat and host tests).
    if (auto* brain = server->GetExistingSystem("Bot_Logic")) brain->SetEnabled(false);
    _setUpErrors = ErrorCount(false);
  }
  void TearDown() override {
    BattleMapAccess::SetCurrent(nullptr);
    BattleWorldTest::TearDown();
    scenes.reset();
    ReleaseGameRootFolders(_dir);
  }
  void BootRoot() {
    state = BootGameRoot(scenes->ActiveScene());
    ASSERT_TRUE(Common::Engine::Game::IsAlive());
  }

  // A host session as the world's spawner makes it: record in Init with its mode component.
  Entity Spawn(std::uint16_t id, std::uint16_t match, std::uint8_t level = 5) {
    GameModes::BattleMatchSetting setting(GDI::EntityType(match), 0,
                                          GDI::Matches::MatchInfo::EMapAppearance::Day);
    GameModeData record(setting, 1, true, id, level, 1, {}, {}, glm::vec3(0));
    record.SetState(S::Init);
    const Entity session = EntitiesWorld::CreateSession(Server(), record);
    switch (setting.Mode()) {
      case GDI::EGameMode::DeathMatch:
      case GDI::EGameMode::ScoredDeathMatch:
        Server().AddComponent<GameModes::DMGameModeData>(session);
        break;
      case GDI::EGameMode::TeamDeathMatch:
      case GDI::EGameMode::ScoredTeamDeathMatch:
        Server().AddComponent<GameModes::TDMGameModeData>(session);
        break;
      case GDI::EGameMode::Duel:
        Server().AddComponent<GameModes::DuelGameModeData>(session);
        break;
      case GDI::EGameMode::DeathMatchLastStand: {
        const auto* ext = dynamic_cast<const GDI::Matches::MatchInfoExtLastStand*>(
            GDI::EntityType(match).TypedInfo<GDI::Matches::MatchInfo>()->Ext());
        Server().AddComponentData(session, GameModes::LastStandGameModeData{ext->LifesCount});
        break;
      }
      case GDI::EGameMode::PveShootTargets: {
        const auto* ext = dynamic_cast<const GDI::Matches::MatchInfoExtPvE*>(
            GDI::EntityType(match).TypedInfo<GDI::Matches::MatchInfo>()->Ext());
        GameModes::PveShootTargetsGameModeData range;
        range.SessionId = id;
        range.ScoreToWin = ext->ScoreToWin;
        range.TotalTargetsToFinish = ext->TotalTargetsToFinish;
        Server().AddComponentData(session, range);
        break;
      }
      default:
        ADD_FAILURE() << "mode not used by these tests";
    }
    return session;
  }
  GameModeData Record(std::uint16_t id) { return EntitiesWorld::GetGameSession(id); }
  void SetRecord(const GameModeData& record) { EntitiesWorld::SetGameSession(record); }
  PlayerData Player(std::uint16_t session, int slot) {
    return Server().GetComponentData<PlayerData>(EntitiesWorld::GetPlayerFromId(PlayerId(session, slot)));
  }
  void SetPlayer(const PlayerData& data) {
    EntitiesWorld::SeatPlayer(Server(), EntitiesWorld::GetPlayerFromId(data.Id), data);
  }

  // One frame of dt real seconds: the server world, then the root's timeline.
  void Frame(float dt = 1.0f / 15) {
    Platform::Clock::Default().StepFrame(dt);
    server->Update(dt);
    scenes->Update();
  }
  template <class T>
  T& System(const char* name) {
    auto* system = dynamic_cast<T*>(server->GetExistingSystem(name));
    EXPECT_NE(system, nullptr) << name;
    return *system;
  }
  // Error and exception lines since the fixture was set up (the bootstrap's own lines about systems of
  // other subsystems come before).
  static constexpr std::string_view NoAnalyticsLine =
      "Cannot send analytic event, instance of PulsegridIntegration is not initialized";
  std::size_t ErrorLines() const { return ErrorCount(true) - _setUpErrors; }
  std::size_t ErrorCount(bool showNew) const {
    std::size_t n = 0;
    for (const auto& e : log.Entries()) {
      if (e.Type != Platform::LogType::Error && e.Type != Platform::LogType::Exception) continue;
      // No analytics client runs in these worlds: the session reports stop at the facade, as designed.
      if (e.Message.starts_with(NoAnalyticsLine)) continue;
      if (++n > _setUpErrors && showNew) std::cerr << "error line: " << e.Message << "\n";
    }
    return n;
  }
  template <class T>
  int EventCount() {
    return Server().CreateEntityQuery<T>().CalculateEntityCount();
  }
  int MobCount(std::uint16_t session) {
    int n = 0;
    for (Entity mob : EntitiesWorld::EnumerateMobs(session)) n += mob.IsNull() ? 0 : 1;
    return n;
  }

  std::filesystem::path _dir;
  std::unique_ptr<Platform::SceneManager> scenes = std::make_unique<Platform::SceneManager>();
  Common::Engine::StateManager* state = nullptr;
  Platform::Scene* scene = nullptr;
  Map* map = nullptr;
  HeldProfile profile;
  ModeWorld modeWorld;
  std::size_t _setUpErrors = 0;
};

}  // namespace Korvane::Battle::Testing
