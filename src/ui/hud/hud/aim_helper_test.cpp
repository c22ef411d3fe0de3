// Tests of the aim hint: the match-start gate, the idle clock in and out of cover, miserable deaths, the
// search (visible scoped enemies only, the previous one last), the hint's end when the enemy grows, and a
// show time of zero.
#include "ui/hud/hud/aim_helper.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gamedata/battle_info.h"
#include "gamedata/gd_info.h"
#include "platform/renderer.h"
#include "ui/hud/input/input_test_support_test.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/weapons/scope_view.h"

namespace Korvane::View::UI {
namespace {

using Battle::EntitiesWorld;
using Battle::Entities::PlayerId;

// Each test plays simulated frames against a real HUD, camera and entity store, then looks at the
// hint's public state. The fixture gives the helper round numbers to work with and builds enemies
// whose entity record and view agree. A test normally spawns the pawn, raises the spawn event,
// sets the session's play time and only then lets frames pass, because the idle clock depends on
// all three. The number of Show events and the flare material's value serve as the visible
// results.
class AimHint : public Testing::InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    // The canvas covers the screen, so the HUD's rectangle (the flare's parent) centres on it.
    root->GetComponent<Platform::RectTransform>()->anchoredPosition = {960, 540};
    // Made inactive so that the flare is already assigned when activation wakes the helper.
    Platform::GameObject* object = Make("AimHelper", hudObject, false);
    flare = object->AddComponent<Platform::Image>();
    helper = object->AddComponent<AimHelper>();
    helper->FlareImage = flare;
    object->SetActive(true);
    // Must follow the activation, since waking up loads the tier's settings and would overwrite
    // these. They mean: size limit 0.16, hints from 10 s of play time, 2 miserable deaths, 5 s
    // without action and 1.5 s of showing.
    helper->_settings = {0.16f, 10, 2, 5, 1.5f};
    helper->Show.Subscribe([this] { ++shows; });
    camera->isMainCamera = true;
  }
  void TearDown() override {
    Entities::MobView::Internal::ResetForTests();
    InputTest::TearDown();
  }
  void PlayTime(float seconds) {
    // The session is read as a value, so the changed copy has to be written back to take effect.
    Battle::GameModes::GameModeData game = EntitiesWorld::GetGameSession(0);
    game._playTimeSynced = seconds;
    EntitiesWorld::SetGameSession(game);
  }
  void Spawned() { hud->MyMobSpawned.Raise(playerEntity, pawn); }
  // An enemy standing `distance` metres ahead (x to the side) with a scoped weapon in its hand.
  Platform::Entity AddEnemy(float x, float distance, bool scoped = true) {
    // The position is given twice, to the entity and to the body, as the two are separate records.
    const Platform::Entity mob = AddMob(1, {x, -0.9f, distance});
    Platform::GameObject* body = Make("Enemy", nullptr, false);
    body->transform().localPosition = {x, -0.9f, distance};
    auto* view = body->AddComponent<Entities::MobView>();
    Platform::GameObject* hand = Make("Hand", body);
    Platform::GameObject* weapon = Make("Weapon", hand);
    if (scoped) Make("Scope", weapon)->AddComponent<Entities::ScopeView>();
    // The hand and the entity are set while the body is still inactive, so the view is complete
    // once it is enabled.
    view->_handHolderR = &hand->transform();
    view->SetEntity(mob);
    body->SetActive(true);
    return mob;
  }
  // Moves both the record and the view, which keeps them in step as AddEnemy does. The mob must
  // have an enabled view, because the lookup's result is used directly.
  void Move(Platform::Entity mob, float distance) {
    MobData data = Store().GetComponentData<MobData>(mob);
    data.Position.z = distance;
    Store().SetComponentData(mob, data);
    Entities::MobView::FindMobView(mob, Entities::MobView::ESearchType::Enabled)
        ->gameObject()
        ->transform()
        .localPosition = data.Position;
  }
  float FlareValue() const { return flare->material->GetFloat(AimHelper::FlareAnimateParamName()); }

  Platform::Image* flare = nullptr;
  AimHelper* helper = nullptr;
  int shows = 0;
};

TEST_F(AimHint, NothingCountsBeforeTheMatchHasPlayedItsDisableTime) {
  SpawnPawn();
  Spawned();
  AddEnemy(0, 20);
  PlayTime(9.0f);
  // That is 10 s of idling, twice the 5 s limit, so only the play time of 9 s out of 10 can hold
  // the hint back.
  Frames(100, 0.1);
  EXPECT_EQ(helper->IdleTime(), 0.0f) << "however long the player idles";
  EXPECT_EQ(shows, 0);
  // Exactly the limit: the gate is already open at 10 s, not just after it.
  PlayTime(10.0f);
  // In these 6 s the hint starts after about 5 s and is still within its 1.5 s of showing at the
  // end, so it is counted once and still enabled.
  Frames(60, 0.1);
  EXPECT_EQ(shows, 1);
  EXPECT_TRUE(helper->IsEnabled());
  EXPECT_NEAR(helper->Position().x, 0.0f, 1e-3f) << "the enemy's scope stands straight ahead, a bit low";
  EXPECT_LT(helper->Position().y, 0.0f);
}

TEST_F(AimHint, IdleInCoverNeverCountsAndLeavingCoverStartsTheClock) {
  SpawnPawn();
  Spawned();
  PlayTime(100.0f);
  EditMob([](MobData& mob) { mob.States.SetIsInCover(true); });
  Frames(20, 0.5);
  EXPECT_EQ(helper->IdleTime(), 0.0f);
  EditMob([](MobData& mob) { mob.States.SetIsInCover(false); });
  Frames(4, 0.5);
  EXPECT_NEAR(helper->IdleTime(), 2.0f, 1e-3f);
  helper->OnShooted();
  EXPECT_EQ(helper->IdleTime(), 0.0f) << "a shot restarts the clock";
}

TEST_F(AimHint, AfterMiserableDeathsTheRespawnStartsWithTheIdleTimeExceeded) {
  SpawnPawn();
  Spawned();
  PlayTime(100.0f);
  // A null killer keeps this a plain death, with no kill by the player mixed in.
  helper->OnMobDied(playerEntity, Platform::Entity{});
  Spawned();
  EXPECT_LT(helper->IdleTime(), 1.0f) << "one death is not enough";
  helper->OnMobDied(playerEntity, Platform::Entity{});
  Spawned();
  // IdleTime is the counter minus the last action time, so a value this large means the last
  // action was put far into the past instead of the counter being advanced.
  EXPECT_GT(helper->IdleTime(), 1e30f);
  AddEnemy(0, 20);
  Frame();
  EXPECT_EQ(shows, 1) << "the hint comes at once";
  helper->OnMobDied(Platform::Entity{}, playerEntity);  // a kill resets the count
  Spawned();
  EXPECT_LT(helper->IdleTime(), 1.0f);
}

TEST_F(AimHint, OnlyVisibleScopedEnemiesAreHintedAndThePreviousOneComesLast) {
  SpawnPawn();
  Spawned();
  PlayTime(100.0f);
  AddEnemy(0, 20, false);  // no scope: never hinted
  // Idling runs past 5 s with no enemy that qualifies. The failed search does not restart the
  // clock, which is why a single frame is enough once the scoped enemies appear.
  Frames(60, 0.1);
  EXPECT_EQ(shows, 0);
  const Platform::Entity a = AddEnemy(-2, 20);
  const Platform::Entity b = AddEnemy(2, 20);
  helper->Seed(7);
  Frame(0.1);
  ASSERT_EQ(shows, 1);
  const Platform::Entity first = helper->_lastSelectedEnemy;
  EXPECT_TRUE(first == a || first == b);
  // Six rounds make luck unlikely: an even pick between two enemies that ignored the previous one
  // would pass all six only once in 64 runs.
  for (int round = 0; round < 6; ++round) {
    helper->_isEnabled = false;  // the hint ends; the next search starts right away
    helper->_lastActionTime = -1e30f;
    const Platform::Entity previous = helper->_lastSelectedEnemy;
    Frame(0.1);
    EXPECT_NE(helper->_lastSelectedEnemy, previous) << "with another enemy qualifying, not the same again";
  }
  // The hint of the last round is still running here, so the value from outside has to win over
  // the helper's own state.
  helper->ExternalEnabled = false;
  EXPECT_FALSE(helper->IsEnabled());
}

TEST_F(AimHint, TheHintEndsWhenTheEnemyGrowsOnScreenAndAnimatesMeanwhile) {
  SpawnPawn();
  Spawned();
  PlayTime(100.0f);
  const Platform::Entity enemy = AddEnemy(0, 20);
  Frames(60, 0.1);
  ASSERT_TRUE(helper->IsEnabled());
  Frame(0.1);
  EXPECT_GT(FlareValue(), 0.0f);
  EXPECT_LT(FlareValue(), 1.0f);
  Move(enemy, 3.0f);  // close: it fills much of the screen
  // The hint is then about 1.4 s old, still short of its 1.5 s, so it is the size limit that ends
  // it and not the time.
  Frames(3, 0.1);
  EXPECT_FALSE(helper->IsEnabled());
  EXPECT_EQ(FlareValue(), 0.0f);
}

TEST_F(AimHint, AShowTimeOfZeroEndsTheHintAtOnceWithoutANaN) {
  SpawnPawn();
  Spawned();
  PlayTime(100.0f);
  helper->_settings.HelperShowTime = 0.0f;
  AddEnemy(0, 20);
  Frames(60, 0.1);
  // The hint starts after about 5 s and the remaining second brings no second one, although each
  // hint ends at once.
  EXPECT_EQ(shows, 1);
  Frame(0.1);
  EXPECT_FALSE(helper->IsEnabled());
  EXPECT_FALSE(std::isnan(FlareValue()));
  EXPECT_EQ(FlareValue(), 0.0f);
}

TEST_F(AimHint, ATierAboveSixUsesTheTierSixSettings) {
  const GDI::BattleInfo* battleInfo = Common::Engine::Game::Info()->BattleInfo();
  ASSERT_NE(battleInfo, nullptr);
  Battle::GameModes::GameModeData game = EntitiesWorld::GetGameSession(0);
  // Set before the second helper is activated, since the tier is read only at wake-up; the
  // fixture's own helper keeps its settings.
  game._tier = 9;
  EntitiesWorld::SetGameSession(game);
  Platform::GameObject* object = Make("Other", hudObject, false);
  auto* other = object->AddComponent<AimHelper>();
  object->SetActive(true);
  const auto* six = battleInfo->GetAimHelperSettings(6);
  ASSERT_NE(six, nullptr);
  EXPECT_EQ(other->_settings.TimeWithoutAction, six->TimeWithoutAction);
  EXPECT_EQ(other->_settings.MaxMobInScopeSize, six->MaxMobInScopeSize);
}

}  // namespace
}  // namespace Korvane::View::UI
