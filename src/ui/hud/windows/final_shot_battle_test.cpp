// The final shot over a real offline client battle: the battle world view installs its stage, and with a
// kill recorded and a won first place the shipped HUD's window stages the replay in the client world
// (two respawned mobs, the final-shot bullet, the slowed time, the staged death) instead of skipping it.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "battle/host/battle_client_distributor.h"
#include "battle/world/mob_data.h"
#include "battle/world/player_data.h"
#include "battle/world/projectile_data.h"
#include "core/battle_results.h"
#include "platform/clock.h"
#include "platform/ui_event_system.h"
#include "platform/ui_selectable.h"
#include "ui/hud/offline_hud_test_support_test.h"
#include "ui/hud/windows/final_shot_window.h"
#include "ui/hud/windows/match_rewards_window.h"
#include "ui/hud/windows/player_ui.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/camera_controller.h"
#include "view/battle/player/final_shot_stage.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/world/game_world_view.h"

namespace Korvane::View::UI {
namespace {

using Battle::EntitiesWorld;
using Battle::PlayerData;
using EWinState = Common::Core::BattleResults::EWinState;
using Battle::GameModes::GameMode;

// Both tests run on the default clock, whose scale the replay changes, so the teardown puts it
// back. The first test fakes the end of a match through EndMatchAsWinner and opens the window by
// hand; the second plays a match out and lets the end sequence open it.
class FinalShotInBattle : public Testing::OfflineHudTest {
 protected:
  // The window restores the scale when it hides, but a test stopped by a failed assertion in
  // mid-replay never gets that far. Resetting first also lets the base teardown run at normal
  // speed.
  void TearDown() override {
    Platform::Clock::Default().SetTimeScale(1.0f);
    OfflineHudTest::TearDown();
  }
  // World 0 is the client world; the host's world is reached through its session id. The pointer
  // is dereferenced at once, so call this only while a battle is up.
  static Platform::EntityManager& Store() { return *EntitiesWorld::GetEntityManager(0); }
  // The match is over: the host's session messages stop reaching the client world, so the stage's
  // characters are the only ones; the results say the local player won in first place.
  void EndMatchAsWinner(const PlayerData& local) {
    distributor.LocalSessionSystem = [] { return nullptr; };
    Common::Core::BattleResults results;
    results.PlayerId = local.Id.Raw();
    results.WinState = EWinState::Win;
    // Places count from zero, and AmIWorthy accepts only place 0 together with a win or a training
    // result.
    results.Place = 0;
    distributor.TakeResults(results, GameWorldView::LocalGame().ServerSessionId(), std::nullopt);
  }
};

// No shot is fired by a player here: the test writes the kill into the client's player data, hands
// over winning results and opens the window itself. What proves the replay is short-lived, so it
// is sampled after each frame into flags that stay set, and judged after the loop.
TEST_F(FinalShotInBattle, AKillRecordedInABattlePlaysTheReplayInTheClientWorld) {
  GameWorldView* view = ReadyBattle();
  ASSERT_NE(view, nullptr) << Journal();
  EXPECT_NE(dynamic_cast<Spectator::FinalShotStage*>(Spectator::IFinalShotStage::Current()), nullptr)
      << "the battle world view installs its stage";
  auto* playerUI = dynamic_cast<PlayerUI*>(view->MainPlayerUI());
  ASSERT_NE(playerUI, nullptr) << Journal();
  // The window has not been opened yet, so the search passes true to take in inactive children.
  const auto windows = playerUI->gameObject()->GetComponentsInChildren<FinalShotWindow>(true);
  ASSERT_FALSE(windows.empty()) << "the shipped HUD carries the final shot window";
  FinalShotWindow* window = windows.front();

  // The kill: the local player last damaged a bot of the other side.
  const Platform::Entity localEntity = EntitiesWorld::GetPlayerFromId(view->LocalPlayerId());
  // This is a copy; the change made to it below reaches the world only through SetComponentData.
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
  // SelectPoints gives up when the shooter has no last point, and the window would then skip the
  // replay.
  ASSERT_FALSE(local.LastShootPoint.IsUndefined()) << "the local player stands on a point";
  // This one field is the recorded kill: AmIWorthy requires it and FinalShotLogic takes the victim
  // from it.
  local.LastDamagedPlayer = victimEntity;
  Store().SetComponentData(localEntity, local);
  EndMatchAsWinner(local);
  // An unworthy player makes Show close the window at once, so stop here with a clear cause rather
  // than fail on every later check.
  ASSERT_TRUE(window->AmIWorthy()) << Journal();

  // The searches at the end must see only what the replay itself logged.
  log.Clear();
  const Lumora::UI::UIManager::WindowHandle handle =
      playerUI->Open(*window, {}, Lumora::UI::UIManager::EOpenType::Replace);
  Spectator::FinalShotStage& stage = *dynamic_cast<Spectator::FinalShotStage*>(FinalShotWindow::Stage());
  float lowestScale = 1.0f;
  bool flew = false, staged = false, killed = false;
  // The death counts only if the bullet was seen flying earlier, so a mob removed while the stage
  // is being set up cannot pass for the staged death. The handler captures locals by reference and
  // must be unsubscribed before they go; keep ASSERT macros, which return early, out of the
  // stretch up to Unsubscribe.
  const Lumora::EventToken deaths = view->MobDied.Subscribe(
      [&](Platform::Entity, Platform::Entity, const Battle::Entities::MobDeathEvent& death) {
        killed = killed || (flew && death.FakeDeath && death.Victim == victim.Id &&
                            death.Killer == local.Id && death.KilledIn == Battle::Shooting::BodyParts::Head);
      });
  // The window is expected to close itself. The limit of 900 frames turns a stuck replay into a
  // failed check below instead of an endless loop.
  for (int i = 0; i < 15 * 60 && playerUI->ContainsUid(handle._uid); ++i) {
    Frame();
    lowestScale = std::min(lowestScale, Platform::Clock::Default().TimeScale());
    const Platform::Entity bullet = stage.Bullet();
    // Without a projectile on the stage the pointer is null and the frame is passed over, which is
    // why the flag keeps its value once set.
    if (const auto* p = Store().GetComponentPtr<Battle::Shooting::ProjectileData>(bullet)) {
      flew = flew || p->IsFinalShot();
    }
    // Only the shooter and the victim are on the stage.
    const Platform::Entity shooterMob = EntitiesWorld::GetMobFromId(local.Id);
    const Platform::Entity victimMob = EntitiesWorld::GetMobFromId(victim.Id);
    std::size_t mobs = 0;
    // The enumeration can yield null entities, which must not be counted.
    for (const Platform::Entity mob : EntitiesWorld::EnumerateMobs(0)) mobs += mob.IsNull() ? 0 : 1;
    // The count is checked only while both mobs exist, since during clearing and spawning other
    // numbers are normal. The staged flag records that such a frame occurred; without it a replay
    // that spawned nobody would pass.
    if (!shooterMob.IsNull() && !victimMob.IsNull()) {
      staged = staged || mobs == 2;
      EXPECT_EQ(mobs, 2u) << "frame " << i;
    }
  }
  view->MobDied.Unsubscribe(deaths);
  const std::string journal = Journal();
  // Both phrases belong to the window's early exits, so finding either explains a replay that was
  // cut short.
  EXPECT_EQ(journal.find("Cannot find good shoot points"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("did not appear"), std::string::npos) << journal;
  EXPECT_TRUE(staged) << "the shooter and the victim were respawned alone\n" << journal;
  EXPECT_TRUE(flew) << "a bullet marked as the final shot flew\n" << journal;
  // This holds only while the close look is the slowest phase: a lower start or finish scale would
  // become the minimum.
  EXPECT_FLOAT_EQ(lowestScale, window->CloseLookTimeScale) << "the close look slowed the game";
  EXPECT_TRUE(killed) << "the victim died the staged death\n" << journal;
  EXPECT_FALSE(playerUI->ContainsUid(handle._uid)) << "the window closed itself after the fade";
  EXPECT_FLOAT_EQ(Platform::Clock::Default().TimeScale(), 1.0f) << "the time scale at show is back";
}

// The onboarding's duel against its weakened bot, won in first place by shots through the shipped fire
// button: the pawn turns to the bot (as the onboarding's aim action does) and fires until the match ends by
// its time. The end sequence plays the final shot of that win, its camera and slowed time, and then goes on
// through the mode's scores to the rewards.
TEST_F(FinalShotInBattle, AFirstPlaceDuelPlaysTheFinalShotOnItsWayToTheRewards) {
  GameWorldView* view = ReadyBattle({.match = GDI::EntityType::FromUid(50946), .durationSeconds = 45});
  ASSERT_NE(view, nullptr) << Journal();
  ASSERT_EQ(GameWorldView::LocalGame().Mode(), GDI::EGameMode::Duel);
  auto* playerUI = dynamic_cast<PlayerUI*>(view->MainPlayerUI());
  ASSERT_NE(playerUI, nullptr) << Journal();
  Spectator::PlayerController* controller = view->MainPlayerController();
  ASSERT_NE(controller, nullptr);
  // Looks the button up afresh on each call and returns null unless it is interactable, so callers
  // simply skip the tap.
  const auto button = [&](const std::string& name) -> Platform::GameObject* {
    for (Platform::Button* b : playerUI->gameObject()->GetComponentsInChildren<Platform::Button>())
      if (b->gameObject()->name == name && b->interactable()) return b->gameObject();
    return nullptr;
  };
  const std::uint16_t host = GameWorldView::LocalGame().ServerSessionId();
  Platform::EntityManager* server = EntitiesWorld::GetEntityManager(host);
  ASSERT_NE(server, nullptr);
  // Turns the pawn on both sides to the other mob's chest.
  const auto aim = [&](Platform::Entity pawn, const Battle::Entities::MobData& self) {
    for (const Platform::Entity mob : EntitiesWorld::EnumerateMobs(0)) {
      if (mob.IsNull() || mob == pawn) continue;
      const auto& enemy = Store().GetComponentData<Battle::Entities::MobData>(mob);
      if (enemy.IsDead()) continue;
      // Aims from 1.15 above the pawn's position to 1.0 above the enemy's. On level ground d.y is
      // -0.15, so at a distance of 10 the pitch is about +0.86 degrees, slightly down.
      const glm::vec3 d = enemy.Position + glm::vec3(0, 1.0f, 0) - (self.Position + glm::vec3(0, 1.15f, 0));
      // Yaw 0 looks along +z and 90 along +x. Adding 360 before the remainder keeps it in 0 to
      // 360: an enemy straight towards -x gives -90, which becomes 270.
      const float yaw = std::fmod(glm::degrees(std::atan2(d.x, d.z)) + 360.0f, 360.0f);
      const float pitch = -glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z)));  // up is negative
      // The same player has another id on the host: the player number is kept and paired with the
      // host's session id.
      const Platform::Entity hosted =
          EntitiesWorld::GetMobFromId(Battle::Entities::PlayerId(host, view->LocalPlayerId().Player()));
      for (auto [manager, entity] : {std::pair{&Store(), pawn}, std::pair{server, hosted}}) {
        if (auto* data =
                entity.IsNull() ? nullptr : manager->GetComponentPtr<Battle::Entities::MobData>(entity)) {
          data->BodyAngle = yaw;
          data->HeadAngle = pitch;
        }
      }
      return true;
    }
    return false;
  };

  FinalShotWindow* finalShot = playerUI->gameObject()->GetComponentsInChildren<FinalShotWindow>(true).front();
  Lumora::UI::UIWindow* summary = playerUI->_battleSummaryWindow.Get();
  ASSERT_NE(summary, nullptr);
  // The summary counts as won only if this object is active in the hierarchy while the summary is
  // open.
  Platform::GameObject* winShown = nullptr;
  for (Platform::Transform* t : summary->gameObject()->GetComponentsInChildren<Platform::Transform>(true))
    if (t->gameObject()->name == "Win") winShown = t->gameObject();
  ASSERT_NE(winShown, nullptr);
  const Spectator::CameraController* camera = controller->GetCameraController();
  ASSERT_NE(camera, nullptr);
  bool summaryWon = false, summaryClosed = false, finalShotShown = false, flew = false,
       statsAfterShot = false;
  bool cameraFree = false, cameraLeftFree = false, cameraMoved = false;
  glm::vec3 cameraAtShot(0.0f);
  float lowestScale = 1.0f;
  MatchRewardsWindow* rewards = nullptr;
  // Each pass gives input, runs one frame and then observes its outcome. It stops at the rewards
  // window or after 3600 frames, leaving rewards null in the latter case.
  for (int i = 0; i < 15 * 240 && rewards == nullptr; ++i) {
    const auto state = GameWorldView::LocalGame().State();
    if (state == GameMode::EState::GameLoop) {
      const Platform::Entity pawn = controller->Pawn();
      const auto* self = pawn.IsNull() ? nullptr : Store().GetComponentPtr<Battle::Entities::MobData>(pawn);
      // The order of the conditions matters: aim runs on every frame with a living pawn, while the
      // tap comes only on every sixth. With the modulo first, the pawn would turn only on the
      // frames it fires.
      if (self != nullptr && !self->IsDead() && aim(pawn, *self) && i % 6 == 0) {
        if (Platform::GameObject* fire = button("FireButton")) Platform::EventSystem::Tap(*fire);
      }
      // Tried on every frame of the game loop, whether or not there is a living pawn.
      if (Platform::GameObject* play = button("PlayButton"); play != nullptr && play->activeInHierarchy())
        Platform::EventSystem::Tap(*play);
    }
    Frame();
    if (summary->IsOpened()) summaryWon = summaryWon || winShown->activeInHierarchy();
    // The summary is also closed before the match ends, so closing counts only after it has shown
    // the win.
    summaryClosed = summaryClosed || (summaryWon && !summary->IsOpened());
    // From the summary on the controller is off and the camera is the end sequence's: free, never back
    // on the pawn.
    const bool free = camera->CameraType() == Spectator::ECameraType::Free;
    cameraLeftFree = cameraLeftFree || (cameraFree && !free);
    cameraFree = cameraFree || (summaryClosed && free);
    if (finalShot->IsOpened()) {
      // Taken once, on the first frame the window is seen open. Movement must then exceed one
      // unit, so small jitter does not count.
      if (!finalShotShown) cameraAtShot = camera->transform()->position();
      cameraMoved = cameraMoved || glm::distance(camera->transform()->position(), cameraAtShot) > 1.0f;
      finalShotShown = true;
      lowestScale = std::min(lowestScale, Platform::Clock::Default().TimeScale());
      auto& stage = *dynamic_cast<Spectator::FinalShotStage*>(FinalShotWindow::Stage());
      if (const auto* p = Store().GetComponentPtr<Battle::Shooting::ProjectileData>(stage.Bullet()))
        flew = flew || p->IsFinalShot();
    }
    Lumora::UI::UIWindow* board = playerUI->GameModeStatsUI();
    if (board != nullptr && playerUI->CurrentWindow() == board && board->IsOpened()) {
      // Records whether the shot had already been seen when the scores are up; scores shown
      // without it leave the flag false.
      statsAfterShot = statsAfterShot || finalShotShown;
      // The scores wait for this tap before the sequence goes on to the rewards.
      for (Platform::Button* b : board->gameObject()->GetComponentsInChildren<Platform::Button>())
        if (b->gameObject()->name == "ContinueButton") Platform::EventSystem::Tap(*b->gameObject());
    }
    // The cast gives null for a window of another type, so the loop goes on.
    rewards = dynamic_cast<MatchRewardsWindow*>(playerUI->CurrentWindow());
  }
  const std::string journal = Journal();
  const auto results = distributor.BattleResults();
  ASSERT_TRUE(results.has_value()) << journal;
  EXPECT_EQ(results->WinState, EWinState::Win)
      << "kills " << int(results->Kills) << " deaths " << int(results->Deaths) << "\n"
      << journal;
  EXPECT_EQ(results->Place, 0);
  EXPECT_TRUE(summaryWon) << "the summary showed the win";
  // Show logs this line before it checks eligibility, so it proves only that the window was
  // opened. The next two checks rule out the early exits.
  EXPECT_NE(journal.find("[FinalShotWindow]-[FinalShotLogic] opening..."), std::string::npos) << journal;
  EXPECT_EQ(journal.find("Im not a best player"), std::string::npos);
  EXPECT_EQ(journal.find("Cannot find good shoot points"), std::string::npos);
  EXPECT_TRUE(finalShotShown);
  EXPECT_TRUE(flew) << "the final shot's bullet flew";
  EXPECT_TRUE(cameraMoved) << "the camera followed the shot";
  EXPECT_TRUE(cameraFree) << "the end sequence freed the camera";
  EXPECT_FALSE(cameraLeftFree) << "nothing took the camera back to the pawn\n" << journal;
  EXPECT_FLOAT_EQ(lowestScale, finalShot->CloseLookTimeScale);
  EXPECT_TRUE(statsAfterShot) << "the scores came after the shot";
  // Null here means the loop ran out of frames before the rewards came up.
  ASSERT_NE(rewards, nullptr) << journal;
}

}  // namespace
}  // namespace Korvane::View::UI
