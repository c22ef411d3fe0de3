// The final shot over a real offline client battle: the battle world view installs its stage, and with a
// kill recorded and a won first place the shipped HUD's window stages the replay in the client world
// (two respawned mobs, the final-shot bullet, the slowed time, the staged death) instead of skipping it.
#include <algorithm>

#include <gtest/gtest.h>

#include "battle/host/battle_client_distributor.h"
#include "battle/world/mob_data.h"
#include "battle/world/player_data.h"
#include "battle/world/projectile_data.h"
#include "core/battle_results.h"
#include "platform/clock.h"
#include "ui/hud/offline_hud_test_support_test.h"
#include "ui/hud/windows/final_shot_window.h"
#include "ui/hud/windows/player_ui.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/final_shot_stage.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/world/game_world_view.h"

namespace Korvane::View::UI {
namespace {

using Battle::EntitiesWorld;
using Battle::PlayerData;
using EWinState = Common::Core::BattleResults::EWinState;

class FinalShotInBattle : public Testing::OfflineHudTest {
 protected:
  void TearDown() override {
    Platform::Clock::Default().SetTimeScale(1.0f);
    OfflineHudTest::TearDown();
  }
  static Platform::EntityManager& Store() { return *EntitiesWorld::GetEntityManager(0); }
  // The match is over: the host's session messages stop reaching the client world, so the stage's
  // characters are the only ones; the results say the local player won in first place.
  void EndMatchAsWinner(const PlayerData& local) {
    distributor.LocalSessionSystem = [] { return nullptr; };
    Common::Core::BattleResults results;
    results.PlayerId = local.Id.Raw();
    results.WinState = EWinState::Win;
    results.Place = 0;
    distributor.TakeResults(results, GameWorldView::LocalGame().ServerSessionId(), std::nullopt);
  }
};

TEST_F(FinalShotInBattle, AKillRecordedInABattlePlaysTheReplayInTheClientWorld) {
  GameWorldView* view = ReadyBattle();
  ASSERT_NE(view, nullptr) << Journal();
  EXPECT_NE(dynamic_cast<Spectator::FinalShotStage*>(Spectator::IFinalShotStage::Current()), nullptr)
      << "the battle world view installs its stage";
  auto* playerUI = dynamic_cast<PlayerUI*>(view->MainPlayerUI());
  ASSERT_NE(playerUI, nullptr) << Journal();
  const auto windows = playerUI->gameObject()->GetComponentsInChildren<FinalShotWindow>(true);
  ASSERT_FALSE(windows.empty()) << "the shipped HUD carries the final shot window";
  FinalShotWindow* window = windows.front();

  // The kill: the local player last damaged a bot of the other side.
  const Platform::Entity localEntity = EntitiesWorld::GetPlayerFromId(view->LocalPlayerId());
  PlayerData local = Store().GetComponentData<PlayerData>(localEntity);
  Platform::Entity victimEntity;
  PlayerData victim;
  for (const Platform::Entity e : EntitiesWorld::EnumeratePlayers(0)) {
    const PlayerData other = Store().GetComponentData<PlayerData>(e);
    if (e != localEntity && other.TeamId != local.TeamId) {
      victimEntity = e;
      victim = other;
      break;
    }
  }
  ASSERT_FALSE(victimEntity.IsNull()) << "the bot match has an opponent";
  ASSERT_FALSE(local.LastShootPoint.IsUndefined()) << "the local player stands on a point";
  local.LastDamagedPlayer = victimEntity;
  Store().SetComponentData(localEntity, local);
  EndMatchAsWinner(local);
  ASSERT_TRUE(window->AmIWorthy()) << Journal();

  log.Clear();
  const Lumora::UI::UIManager::WindowHandle handle =
      playerUI->Open(*window, {}, Lumora::UI::UIManager::EOpenType::Replace);
  Spectator::FinalShotStage& stage = *dynamic_cast<Spectator::FinalShotStage*>(FinalShotWindow::Stage());
  float lowestScale = 1.0f;
  bool flew = false, staged = false, killed = false;
  const Lumora::EventToken deaths = view->MobDied.Subscribe(
      [&](Platform::Entity, Platform::Entity, const Battle::Entities::MobDeathEvent& death) {
        killed = killed || (flew && death.FakeDeath && death.Victim == victim.Id &&
                            death.Killer == local.Id && death.KilledIn == Battle::Shooting::BodyParts::Head);
      });
  for (int i = 0; i < 15 * 60 && playerUI->ContainsUid(handle._uid); ++i) {
    Frame();
    lowestScale = std::min(lowestScale, Platform::Clock::Default().TimeScale());
    const Platform::Entity bullet = stage.Bullet();
    if (const auto* p = Store().GetComponentPtr<Battle::Shooting::ProjectileData>(bullet)) {
      flew = flew || p->IsFinalShot();
    }
    // Only the shooter and the victim are on the stage.
    const Platform::Entity shooterMob = EntitiesWorld::GetMobFromId(local.Id);
    const Platform::Entity victimMob = EntitiesWorld::GetMobFromId(victim.Id);
    std::size_t mobs = 0;
    for (const Platform::Entity mob : EntitiesWorld::EnumerateMobs(0)) mobs += mob.IsNull() ? 0 : 1;
    if (!shooterMob.IsNull() && !victimMob.IsNull()) {
      staged = staged || mobs == 2;
      EXPECT_EQ(mobs, 2u) << "frame " << i;
    }
  }
  view->MobDied.Unsubscribe(deaths);
  const std::string journal = Journal();
  EXPECT_EQ(journal.find("Cannot find good shoot points"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("did not appear"), std::string::npos) << journal;
  EXPECT_TRUE(staged) << "the shooter and the victim were respawned alone\n" << journal;
  EXPECT_TRUE(flew) << "a bullet marked as the final shot flew\n" << journal;
  EXPECT_FLOAT_EQ(lowestScale, window->CloseLookTimeScale) << "the close look slowed the game";
  EXPECT_TRUE(killed) << "the victim died the staged death\n" << journal;
  EXPECT_FALSE(playerUI->ContainsUid(handle._uid)) << "the window closed itself after the fade";
  EXPECT_FLOAT_EQ(Platform::Clock::Default().TimeScale(), 1.0f) << "the time scale at show is back";
}

}  // namespace
}  // namespace Korvane::View::UI
