// Fixture of the offline battle scenarios: the live game root over the shipped content, an in-process
// host with a bot match stored for it, and the shipped battle world prefab started and pumped until the
// local player is set up. Tests only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "battle/host/battle_client_distributor.h"
#include "battle/host/bot_match_support_test.h"
#include "battle/host/session_sync_system.h"
#include "battle/modes/game_mode_test_support_test.h"
#include "core/battle_storage_ram.h"
#include "core/content_loader.h"
#include "core/ecs_test_support_test.h"
#include "core/state_manager.h"
#include "framework/random_manager.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"
#include "network/network_systems.h"
#include "platform/frame_loop.h"
#include "view/battle/world/game_world_view.h"
#include "view/battle/world/view_catalog_test_support_test.h"

namespace Korvane::View::Testing {

class OfflineBattleTest : public ViewTest {
 protected:
  using StateManager = Common::Engine::StateManager;

  void SetUp() override {
    ViewTest::SetUp();
    _core.reset();  // the live game root below reads the design data itself
    _dir = Battle::Testing::PrepareGameRootFolders("view_offline_");
    // The bots' choices, spawns and hit rolls come from the shared generator: seeded, a scenario plays
    // the same match every run.
    Lumora::Utils::RandomManager::SeedForTests(BattleSeed);
    _registry.emplace();  // the whole battle's classes, for this test only
    Battle::Testing::RegisterGameModeTestClasses();
    Network::Systems::RegisterNetworkSystems(ECS::LumoraSystemRegistry::Default());
    Battle::RegisterBattleHostSystems();
    MountShippedContent();
    BeforeGameRootBoots();
    state = Battle::Testing::BootGameRoot(Platform::SceneManager::Main().ActiveScene());
    ASSERT_TRUE(Common::Engine::Game::IsAlive());
    Battle::GameWorld::StorageOverride = &storage;
    Battle::GameWorld::OfflineApiSource = &profile;
    Battle::GameWorld::ClientDistributor = &distributor;
  }
  // Where a fixture installs what the program's start-up installs before the game root wakes.
  virtual void BeforeGameRootBoots() {}
  void TearDown() override {
    Battle::GameWorld::StorageOverride = nullptr;
    Battle::GameWorld::OfflineApiSource = nullptr;
    Battle::GameWorld::ClientDistributor = nullptr;
    UnmountShippedContent();
    Platform::World::DisposeAllWorlds();
    Platform::World::SetDefaultWorld(nullptr);
    Battle::EntitiesWorld::Internal::Reset();
    Battle::Testing::ReleaseGameRootFolders(_dir);
    ViewTest::TearDown();
    _registry.reset();
  }
  // What the state manager's battle load does, with the offline host and a match the match maker stored.
  GameWorldView* StartOfflineBattle() { return StartOfflineBattle({.durationSeconds = 120}); }
  GameWorldView* StartOfflineBattle(const Battle::Testing::BotMatchPlan& plan) {
    storage.SetMatchData(Battle::Testing::BotMatchRecord(plan));
    StateManager::WorldStateEnterData data;
    // The scene of the match's map, as the match maker's answer names it.
    const auto* match = dynamic_cast<const GDI::Matches::MatchInfo*>(plan.match.Info());
    const auto* map = match != nullptr ? dynamic_cast<const GDI::MapInfo*>(match->MapId().Info()) : nullptr;
    data.MapName = map != nullptr && !map->MapScene().empty() ? map->MapScene() : "Map_Cuba";
    data.StartData.Host = std::string(StateManager::OfflineHostName);
    data.StartData.SessionId = plan.matchSession;
    data.StartData.Uid = plan.uids.front();
    data.StartData.MatchId = plan.match.RawUid();
    state->SetWorldData(data);
    const Platform::GameObject* prefab =
        Run(Common::Core::ContentLoader::Current().LoadAsset("BattleWorld", {}));
    if (prefab == nullptr) return nullptr;
    Platform::GameObject* world = Platform::Instantiate(*prefab);
    return world->GetComponent<GameWorldView>();
  }
  void Frame() { Platform::FrameLoop::Main().StepFrame(1.0 / 15); }
  // Started and pumped until the local player is set up (at most a minute of frames).
  GameWorldView* ReadyBattle() { return ReadyBattle({.durationSeconds = 120}); }
  GameWorldView* ReadyBattle(const Battle::Testing::BotMatchPlan& plan) {
    GameWorldView* view = StartOfflineBattle(plan);
    if (view == nullptr) return nullptr;
    Platform::ObjectRef<GameWorldView> alive = view;
    for (int i = 0; i < 15 * 60 && alive.IsAlive() && !view->IsReadyForPlay; ++i) Frame();
    return alive.IsAlive() && view->IsReadyForPlay ? view : nullptr;
  }
  std::string Journal() const {
    std::string all;
    for (const auto& m : log.Messages()) all += m + "\n";
    return all;
  }

  static constexpr std::int32_t BattleSeed = 2718;
  std::filesystem::path _dir;
  std::optional<ECS::Testing::IsolatedSystemRegistry> _registry;
  StateManager* state = nullptr;
  Common::Core::BattleStorageRam storage;
  Battle::Testing::HeldProfile profile;
  Battle::BattleClientDistributor distributor;
};

}  // namespace Korvane::View::Testing
