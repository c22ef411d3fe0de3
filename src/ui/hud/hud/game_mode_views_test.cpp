// Tests of the per-mode HUD panels (which one shows for a mode, team scores before and in the game loop,
// last-stand lives and enemies, the match clock, values kept once Done) and the kill-streak banner.
#include "ui/hud/hud/game_mode_views.h"

#include <gtest/gtest.h>

#include "battle/world/entities_world.h"
#include "platform/clip_animation.h"
#include "platform/ecs_world.h"
#include "ui/hud/hud_test_support_test.h"

namespace Korvane::View::UI {
namespace {

using Battle::EntitiesWorld;
using Battle::GameModes::GameMode;
using GDI::EGameMode;

// Gives each test the HUD fixture plus a battle world with a session in it, which the last-stand
// view needs for counting player entities. Tests steer the views by changing the battle object and
// then running frames.
class GameModeViews : public Testing::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // The entity world is static state, so what an earlier test left there is dropped before a new
    // world is created.
    EntitiesWorld::Internal::Reset();
    world = EntitiesWorld::CreateBattleWorld(true);
    EntitiesWorld::CreateSession(world->GetEntityManager(), Battle::GameModes::GameModeData());
  }
  void TearDown() override {
    // Worlds are disposed before the static state is reset and before the HUD fixture goes, the
    // reverse of the order in SetUp.
    Platform::World::DisposeAllWorlds();
    EntitiesWorld::Internal::Reset();
    HudTest::TearDown();
  }
  // The object is activated only after the component has been added. The view chooses whether to
  // show itself in Awake, so a test must set the mode before calling this.
  template <class V>
  V* View(const std::string& name) {
    Platform::GameObject* o = Make(name, nullptr, false);
    V* view = o->AddComponent<V>();
    o->SetActive(true);
    return view;
  }
  // Creates only the entity. To make it the local player, a test also has to store the returned id
  // in battle.localPlayer.
  Battle::PlayerId AddPlayer(std::uint8_t index, std::uint8_t deaths) {
    const Battle::PlayerId id(0, index);
    Battle::PlayerData data;
    data.Id = id;
    data.TotalDeaths = deaths;
    EntitiesWorld::CreatePlayer(world->GetEntityManager(), id, data);
    return id;
  }
  std::shared_ptr<Platform::World> world;
};

TEST_F(GameModeViews, EachViewShowsOnlyForItsModes) {
  const struct {
    EGameMode mode;
    bool dm, tdm, lastStand;
  } cases[] = {{EGameMode::Duel, false, true, false},
               {EGameMode::RoyalSandbox, true, false, false},
               {EGameMode::PveMobWaves, false, true, false},
               {EGameMode::DeathMatchLastStand, false, false, true}};
  // Fresh views are made for each case, because the choice is made as a view wakes up.
  for (const auto& c : cases) {
    battle.game._matchSetting._mode = c.mode;
    auto* dm = View<DeathMatchView>("DM");
    auto* tdm = View<TeamDeathMatchView>("TDM");
    auto* ls = View<DeathMatchLastStandView>("LS");
    Frame();
    EXPECT_EQ(dm->gameObject()->activeSelf(), c.dm) << static_cast<int>(c.mode);
    EXPECT_EQ(tdm->gameObject()->activeSelf(), c.tdm) << static_cast<int>(c.mode);
    EXPECT_EQ(ls->gameObject()->activeSelf(), c.lastStand) << static_cast<int>(c.mode);
  }
}

TEST_F(GameModeViews, TeamScoresAreZeroBeforeTheLoopAndOnlyTeamsZeroAndOneIndexThem) {
  battle.game._matchSetting._mode = EGameMode::ScoredTeamDeathMatch;
  battle.game.Score._teamScores[0] = 7;
  battle.game.Score._teamScores[1] = 3;
  // The local player is in team 1, so the ally score should be the 3 at index 1 and the enemy
  // score the 7 at index 0.
  battle.localPlayer.TeamId = 1;
  auto* view = View<TeamDeathMatchView>("TDM");
  // Starting comes before GameLoop, so both getters must hide the scores that are already set.
  battle.SetState(GameMode::EState::Starting);
  EXPECT_EQ(view->AllyTeamScore(), 0);
  EXPECT_EQ(view->EnemyTeamScore(), 0);
  battle.SetState(GameMode::EState::GameLoop);
  EXPECT_EQ(view->AllyTeamScore(), 3);
  EXPECT_EQ(view->EnemyTeamScore(), 7);
  EXPECT_EQ(view->ScoreAllyFactor(), 0.0f) << "a win score of 0 gives an empty bar";
  battle.game._matchSetting._winScore = 10;
  // The enemy's 7 points out of 10.
  EXPECT_FLOAT_EQ(view->ScoreEnemyFactor(), 0.7f);
  // An id outside 0 and 1 must give 0 for both sides, not read past the two scores.
  battle.localPlayer.TeamId = 5;
  EXPECT_EQ(view->AllyTeamScore(), 0);
  EXPECT_EQ(view->EnemyTeamScore(), 0);
}

TEST_F(GameModeViews, MatchClockShowsMinutesAndSecondsLeft) {
  battle.game._matchSetting._mode = EGameMode::DeathMatch;
  battle.game._matchSetting._duration = 100;
  // 100 - 9.5 leaves 90.5 s, which splits into 1 minute and 30 seconds with the half second
  // dropped.
  battle.game._playTimeSynced = 9.5f;
  battle.SetState(GameMode::EState::GameLoop);
  auto* view = View<DeathMatchView>("DM");
  EXPECT_EQ(view->MatchMinutesLeft(), 1);
  EXPECT_EQ(view->MatchSecondsLeft(), 30);
}

TEST_F(GameModeViews, LastStandCountsLivesAndLivingEnemiesAndKeepsThemOnceDone) {
  battle.game._matchSetting._mode = EGameMode::DeathMatchLastStand;
  battle.SetState(GameMode::EState::GameLoop);
  // One death out of the default three lives leaves the local player 2. Of the others, those with
  // 2 and 0 deaths are living, which gives 2 enemies.
  battle.localPlayer.Id = AddPlayer(0, 1);
  AddPlayer(1, 3);  // out of lives (3 by default)
  AddPlayer(2, 2);
  AddPlayer(3, 0);
  int marks = 0;
  // The hook is static and this lambda refers to a local variable, so it has to be removed again
  // at the end of the test.
  GameModeViewHooks::MarkAllEnemies = [&] { ++marks; };
  auto* view = View<DeathMatchLastStandView>("LS");
  Frame();
  EXPECT_EQ(view->MyLives(), 2);
  EXPECT_EQ(view->LivingEnemiesCount(), 2);
  EXPECT_EQ(marks, 0);
  // Just over the default limit of 120, which the view compares strictly.
  battle.game._playTimeSynced = 121.0f;
  Frames(2);
  EXPECT_EQ(marks, 2) << "every frame once the show-all time has passed";
  battle.SetState(GameMode::EState::Done);
  // A fifth player without deaths would raise the count to 3 if the view still counted.
  AddPlayer(4, 0);
  Frames(2);
  EXPECT_EQ(view->LivingEnemiesCount(), 2) << "Done keeps the last values";
  // The base Update runs ahead of the Done check, so the finish is noticed even though the values
  // stand still.
  EXPECT_TRUE(view->MatchFinishEntered());
  GameModeViewHooks::MarkAllEnemies = nullptr;
}

TEST_F(GameModeViews, KillStreakBannerShowsQueuedMessagesOneAfterAnother) {
  Platform::GameObject* o = Make("Banner", nullptr, false);
  auto* animation = o->AddComponent<Platform::Animation>();
  animation->AddClip("In", 0.3f);
  animation->AddClip("Out", 0.3f);
  auto* banner = o->AddComponent<KillStreaksView>();
  banner->_animationIn = "In";
  banner->_animationOut = "Out";
  banner->_timeShow = 1.0f;
  o->SetActive(true);
  // Both messages are queued before the first frame, so the second has to wait for the whole
  // sequence of the first.
  banner->Enqueue("first");
  banner->Enqueue("second");
  Frame(0.1);
  EXPECT_EQ(banner->Message(), "first");
  EXPECT_TRUE(animation->IsPlaying("In"));
  // Thirteen frames make 1.3 s. The show time and the closing pause alone take 1.5 s, so the
  // second message cannot have been taken yet.
  for (int i = 0; i < 12; ++i) Frame(0.1);
  EXPECT_EQ(banner->Message(), "first") << "1 s shown, then the out clip, then half a second";
  // By now 19 frames, or 1.9 s, have run and the next message is up.
  for (int i = 0; i < 6; ++i) Frame(0.1);
  EXPECT_EQ(banner->Message(), "second");
  o->SetActive(false);
  EXPECT_FLOAT_EQ(animation->GetState("Out")->time, 0.3f) << "disabled: the out clip rests at its end";
}

}  // namespace
}  // namespace Korvane::View::UI
