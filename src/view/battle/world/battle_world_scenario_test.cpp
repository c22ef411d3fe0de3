// Scenario of an offline battle on the client: the shipped battle world prefab, read through the real
// content loader, loads a shipped map with bots, hosts the match in process and talks to it over the
// loopbacks; the world view waits for the welcome, the pawn and its two views, makes the one local
// controller and reports the loading finished. On quit the client side and the kept objects are gone.
#include <gtest/gtest.h>

#include <filesystem>

#include "battle/host/battle_client_distributor.h"
#include "battle/host/bot_match_support_test.h"
#include "battle/host/client_update_system.h"
#include "battle/host/session_sync_system.h"
#include "battle/modes/game_mode_test_support_test.h"
#include "battle/modes/spawn_stand_in_test.h"
#include "bundles/bundle_content_loader.h"
#include "bundles/bundle_manager.h"
#include "core/battle_storage_ram.h"
#include "core/content_loader.h"
#include "core/state_manager.h"
#include "network/network_systems.h"
#include "platform/folders.h"
#include "platform/frame_loop.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/weapons/target_view.h"
#include "view/battle/world/game_world_view.h"
#include "view/battle/world/offline_battle_test_support_test.h"
#include "view/battle/world/view_catalog_test_support_test.h"

namespace Korvane::View {
namespace {

using Battle::EntitiesWorld;
using Common::Engine::StateManager;
using Entities::MobView;
using Entities::ViewVariant;

class OfflineBattleScenarioTest : public Testing::OfflineBattleTest {};

TEST_F(OfflineBattleScenarioTest, TheOnboardingStyleBattleLoadsItsWorldViewAndSetsUpTheLocalPlayer) {
  GameWorldView* view = StartOfflineBattle();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ChooseInitType(), GameWorldView::InitType::ServerAndClient);
  int ready = 0;
  view->ReadyForPlay.Subscribe([&](Platform::Entity) { ++ready; });
  Platform::ObjectRef<GameWorldView> alive = view;
  for (int i = 0; i < 15 * 60 && alive.IsAlive() && !view->IsReadyForPlay; ++i) Frame();
  ASSERT_TRUE(alive.IsAlive() && view->IsReadyForPlay) << "the local player was never set up:\n" << Journal();
  for (int i = 0; i < 15; ++i) Frame();
  EXPECT_EQ(ready, 1);
  EXPECT_TRUE(GameWorldView::IsCurrentReadyForPlay());
  EXPECT_EQ(state->Stage(), 255);
  EXPECT_TRUE(log.Contains("[GameWorldView] - Init finished successfully"));

  const Platform::Entity pawn = EntitiesWorld::GetMobFromId(view->LocalPlayerId());
  EXPECT_NE(MobView::FindMobView(pawn, ViewVariant::Default), nullptr);
  EXPECT_NE(MobView::FindMobView(pawn, ViewVariant::View1), nullptr);
  ASSERT_EQ(view->PlayerControllers().size(), 1u);
  Spectator::PlayerController* controller = view->MainPlayerController();
  EXPECT_TRUE(controller->gameObject()->activeSelf());
  const Platform::Rect rect = controller->GetCameraController()->Camera()->rect;
  EXPECT_EQ(glm::vec4(rect.min.x, rect.min.y, rect.size.x, rect.size.y), glm::vec4(0, 0, 1, 1));
  EXPECT_TRUE(controller->GetCameraController()->gameObject()->activeSelf());

  // Bots keep spawning one a frame and each view comes a few frames after its pawn: wait (bounded) until
  // every bot standing has one.
  const auto botsWithoutView = [&] {
    int missing = 0;
    for (const Platform::Entity mob : EntitiesWorld::EnumerateMobs(0))
      if (mob != pawn && MobView::FindMobView(mob, ViewVariant::Default) == nullptr) ++missing;
    return missing;
  };
  for (int i = 0; i < 15 * 10 && botsWithoutView() > 0; ++i) Frame();
  int bots = 0;
  for (const Platform::Entity mob : EntitiesWorld::EnumerateMobs(0)) {
    if (mob == pawn) continue;
    ++bots;
    EXPECT_NE(MobView::FindMobView(mob, ViewVariant::Default), nullptr) << "each bot is shown";
  }
  EXPECT_GT(bots, 0);

  Platform::ObjectRef<Platform::GameObject> root = view->gameObject();
  view->HardQuit();
  Frame();
  EXPECT_FALSE(EntitiesWorld::SessionExists(0));
  EXPECT_EQ(EntitiesWorld::GetWorld(0), nullptr) << "the client world is gone";
  EXPECT_FALSE(root.IsAlive());
  EXPECT_FALSE(GameWorldView::IsCurrentReadyForPlay());
  EXPECT_EQ(BattleViewCatalog::Get(), nullptr) << "the next battle never gets this battle's catalog";
}

TEST_F(OfflineBattleScenarioTest, ACompletedTutorialKeepsTrainingResultsAndTheBattle) {
  GameWorldView* view = ReadyBattle();
  ASSERT_NE(view, nullptr) << Journal();
  Platform::ObjectRef<GameWorldView> alive = view;
  view->RequestTutorialQuit(true);
  Frame();
  ASSERT_TRUE(distributor.BattleResults().has_value());
  const Common::Core::BattleResults kept = *distributor.BattleResults();
  EXPECT_EQ(kept.WinState, Common::Core::BattleResults::EWinState::Training);
  EXPECT_EQ(kept.Reward.Xp, 3000);
  EXPECT_EQ(kept.Reward.GloryPoints, 100);
  EXPECT_TRUE(kept.Reward.IsOfflineMatch);
  EXPECT_EQ(kept.Place, 1);
  EXPECT_TRUE(alive.IsAlive()) << "a completed tutorial only keeps its results";
}

TEST_F(OfflineBattleScenarioTest, ALostConnectionHandsInLeaveResultsOnceAndQuits) {
  GameWorldView* view = ReadyBattle();
  ASSERT_NE(view, nullptr) << Journal();
  Platform::ObjectRef<Platform::GameObject> root = view->gameObject();
  view->RequestQuitOnLostConnect();
  for (int i = 0; i < 5; ++i) Frame();
  ASSERT_TRUE(distributor.BattleResults().has_value());
  EXPECT_EQ(distributor.BattleResults()->WinState, Common::Core::BattleResults::EWinState::Leave);
  EXPECT_EQ(distributor.BattleResults()->Place, 8);
  EXPECT_EQ(distributor.BattleResults()->Reward.Xp, 0);
  EXPECT_EQ(profile.uids, (std::vector<std::uint64_t>{1001})) << "the results went to the profile side once";
  EXPECT_TRUE(log.Contains("[GameWorldView] - ApplyLostConnectResults: for user 1001 status: "));
  EXPECT_FALSE(root.IsAlive()) << "a leave quits the battle";
  EXPECT_FALSE(EntitiesWorld::SessionExists(0));
}

TEST_F(OfflineBattleScenarioTest, AnUnfinishedTutorialIsATrainingLeaveWithoutReward) {
  const Battle::GameModes::BattleMatchSetting setting(GDI::EntityType(0xC001), 0,
                                                      GDI::Matches::MatchInfo::EMapAppearance::Day);
  const Battle::GameModes::GameModeData game(setting, 1, false, 0, 1, 1, {}, {}, glm::vec3(0));
  Battle::PlayerData player;
  player.TotalKills = 3;
  player.TotalShoots = 12;
  const auto left = GameWorldView::BuildTutorialResults(game, player, false);
  EXPECT_EQ(left.WinState, Common::Core::BattleResults::EWinState::TrainingLeave);
  EXPECT_EQ(left.Reward, Common::Core::BattleReward{});
  EXPECT_EQ(left.Kills, 3);
  EXPECT_EQ(left.Shoots, 12);
  EXPECT_EQ(left.Place, 1);
  const auto leave = GameWorldView::BuildLeaveResults(game, player, true);
  EXPECT_EQ(leave.Kills, 0) << "a leaver's counters are not reported";
  EXPECT_TRUE(leave.Reward.IsOfflineMatch);
}

// The events' target range on Cuba: the host spawns its boards and syncs them; the client copy of the
// session makes one target of its own and one board view per synced target, each on its shoot point. The
// input the client sends each frame comes back through the host's echo, so the measured round trip is the
// loopbacks' frames, never 0 and never the time since start-up.
TEST_F(OfflineBattleScenarioTest, TheTargetRangeShowsTheHostsBoardsAndMeasuresTheInputRoundTrip) {
  GameWorldView* view = ReadyBattle({.match = GDI::EntityType(0xC102), .durationSeconds = 240});
  ASSERT_NE(view, nullptr) << Journal();
  ASSERT_EQ(GameWorldView::LocalGame().Mode(), GDI::EGameMode::PveShootTargets);
  Platform::EntityManager* client = EntitiesWorld::GetEntityManager(0);
  ASSERT_NE(client, nullptr);
  const Platform::Entity session = EntitiesWorld::GetGameSessionEntity(0);
  const auto range = [&] {
    return client->GetComponentData<Battle::GameModes::PveShootTargetsGameModeData>(session);
  };
  ASSERT_TRUE(client->HasComponent<Battle::GameModes::PveShootTargetsGameModeData>(session));
  // Every target the client holds has its board (a board comes some frames after its target).
  const auto allShown = [&] {
    const auto targets = range().Targets;
    if (targets.Count() == 0) return false;
    for (const Platform::Entity target : targets)
      if (Entities::TargetView::FindView(target) == nullptr) return false;
    return true;
  };
  for (int i = 0; i < 15 * 30 && !allShown(); ++i) Frame();
  const auto targets = range().Targets;
  ASSERT_GT(targets.Count(), 0) << "the client made the targets the host synced\n" << Journal();
  const std::uint16_t host = GameWorldView::LocalGame().ServerSessionId();
  Platform::EntityManager* server = EntitiesWorld::GetEntityManager(host);
  ASSERT_NE(server, nullptr);
  const auto hosted = server->GetComponentData<Battle::GameModes::PveShootTargetsGameModeData>(
      EntitiesWorld::GetGameSessionEntity(host));
  EXPECT_EQ(targets.Count(), hosted.Targets.Count()) << "one client target per hosted one";
  EXPECT_TRUE(allShown()) << Journal();
  for (const Platform::Entity target : targets) {
    const Entities::TargetView* board = Entities::TargetView::FindView(target);
    ASSERT_NE(board, nullptr) << "each target has its board";
    const auto data = client->GetComponentData<Battle::Entities::TargetData>(target);
    const Battle::ShootPoint* point = Battle::Map::Current()->GetShootPointComponent(data.Point);
    ASSERT_NE(point, nullptr);
    if (!data.IsMovable()) {
      EXPECT_LT(glm::distance(board->transform()->position(), point->ShootPosition()), 0.01f);
    }
  }

  // A loopback delivers a frame after the send, each way: two to a few frames of 1/15 s, less one frame.
  for (int i = 0; i < 30; ++i) Frame();
  const float latency = view->LocalSessionSystem()->NetLatency();
  EXPECT_GE(latency, 1.0f / 15 - 1e-4f);
  EXPECT_LE(latency, 4.0f / 15 + 1e-4f);
}

}  // namespace
}  // namespace Korvane::View
