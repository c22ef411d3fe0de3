// Tests of the character view's per-frame update on the shipped template: point types on run starts and
// stops, smoothed and jumped corrections, the move-cooldown skip, footsteps, reload and bolt speeds, the
// enemy ready shout, and lookups of the alive list.
#include "view/battle/characters/mob_view.h"

#include <gtest/gtest.h>

#include "platform/scene.h"
#include "testing/alloc_counter.h"
#include "view/battle/characters/character_view_test_support_test.h"
#include "view/battle/weapons/shoot_entity_view.h"

namespace Korvane::View::Entities {
namespace {

using Battle::Entities::Mob;
using Battle::Entities::MobData;
using Battle::Movement::MoveData;
using Battle::Movement::ShootPoint;
using Testing::CharacterViewTest;

// Drives character views frame by frame: a test edits the pawn's mob or move data, steps frames,
// then reads what the view wrote to the animator, its transform or its sounds. Animator calls are
// recorded, so tests can check that a parameter was written, not just its value.
class MobViewTest : public CharacterViewTest {
 protected:
  void SetUp() override {
    CharacterViewTest::SetUp();
    // Every id names a cover-left point; the tests look at which parameters get written.
    MobView::Internal::PointSource = [](Battle::Movement::ShootPointId) {
      return std::optional<CharacterPoint>(CharacterPoint{ShootPoint::EType::CoverLeft});
    };
  }
  // Plays of the item's sounds (the library plays them on its pooled sources).
  static int Plays(const AudioItem& item) {
    // An item without a source yet counts as 0 plays, so the count can be asked before the first
    // sound.
    const Platform::AudioSource* source = item.Source();
    return source != nullptr ? source->PlayCount() : 0;
  }
  // Counts integer writes since the last ClearCalls, or since the view was made if there was none.
  // A write of an unchanged value counts as well.
  std::size_t Writes(MobView& view, const char* parameter) {
    return AnimatorOf(view).CallsOf(Id(parameter), Platform::AnimatorCallKind::Integer).size();
  }
};

TEST_F(MobViewTest, RunStartsSetTheNextPointAndStopsOnlyTheCurrentOne) {
  const Platform::Entity mob = MakePawn(false);
  MobView* view = MakeView(mob);
  Frames(2);  // the first update brings the animator up to date
  // The first update writes the parameters too; clearing here leaves only the writes of the run
  // start to count.
  AnimatorOf(*view).ClearCalls();

  // The state and the moving flag live in separate data, so both are edited before the frame and
  // the view sees them change together.
  SetState(mob, Mob::EState::Run);
  EditMove(mob, [](MoveData& m) { m.SetIsMoving(true); });
  Frames(1);
  EXPECT_EQ(Writes(*view, "NextPointType"), 1u);
  EXPECT_EQ(Writes(*view, "CoverExitDirection"), 1u);
  EXPECT_EQ(Writes(*view, "CurrentPointType"), 0u);
  // The value 3 is the cover-left point handed out by SetUp; the 3 of MoveState below belongs to
  // the run and only happens to match.
  EXPECT_EQ(AnimatorOf(*view).GetInteger(Id("NextPointType")), 3);
  EXPECT_EQ(AnimatorOf(*view).GetInteger(Id("MoveState")), 3);

  AnimatorOf(*view).ClearCalls();
  SetState(mob, Mob::EState::Idle);
  EditMove(mob, [](MoveData& m) { m.SetIsMoving(false); });
  Frames(1);
  EXPECT_EQ(Writes(*view, "CurrentPointType"), 1u) << "a run that stops sets the current point only";
  EXPECT_EQ(Writes(*view, "NextPointType"), 0u);

  AnimatorOf(*view).ClearCalls();
  // The mob stays idle here, so this change is neither a run start nor a run stop.
  EditMob(mob, [](MobData& m) { m.States.SetUseState(Mob::EUseState::Ready); });
  Frames(1);
  EXPECT_EQ(Writes(*view, "CurrentPointType"), 1u) << "any other change sets both";
  EXPECT_EQ(Writes(*view, "NextPointType"), 1u);

  AnimatorOf(*view).ClearCalls();
  Frames(3);
  EXPECT_EQ(Writes(*view, "MoveState"), 0u) << "unchanged states write nothing";
}

TEST_F(MobViewTest, MissingPointWritesNoPointTypes) {
  MobView::Internal::PointSource = [](Battle::Movement::ShootPointId) {
    return std::optional<CharacterPoint>();
  };
  const Platform::Entity mob = MakePawn(false);
  MobView* view = MakeView(mob);
  Frames(1);
  SetState(mob, Mob::EState::Run);
  Frames(1);
  SetState(mob, Mob::EState::Idle);
  Frames(1);
  // Nothing was cleared, so the sum also covers the view's first update.
  EXPECT_EQ(Writes(*view, "CurrentPointType") + Writes(*view, "NextPointType"), 0u);
  // The move state is still kept up to date without a point.
  EXPECT_EQ(AnimatorOf(*view).GetInteger(Id("MoveState")), 0);
}

TEST_F(MobViewTest, CorrectionsBeyondTwoMetresJumpAndSmallerOnesAreSmoothed) {
  const Platform::Entity mob = MakePawn(false);
  MobView* view = MakeView(mob);
  Frames(1);
  // The step of 1.5 m is under the limit, so one frame must end strictly between the old and the
  // new place.
  EditMob(mob, [](MobData& m) { m.Position = {1.5f, 0.0f, 0.0f}; });
  Frames(1);
  EXPECT_GT(view->Position().x, 0.0f);
  EXPECT_LT(view->Position().x, 1.5f) << "within 2 m: smoothed";
  // The view stands short of 1.5, so the correction to 10 is more than 8.5 m.
  EditMob(mob, [](MobData& m) { m.Position = {10.0f, 0.0f, 0.0f}; });
  Frames(1);
  EXPECT_FLOAT_EQ(view->Position().x, 10.0f) << "beyond 2 m: a jump";

  // The next step is only 0.5 m, which a visible mob would smooth; landing exactly on 10.5
  // therefore shows that hidden mobs skip the smoothing.
  EditMove(mob, [](MoveData& m) { m.SetIsVisible(false); });
  EditMob(mob, [](MobData& m) {
    m.Position = {10.5f, 0.0f, 0.0f};
    m.HeadAngle = 20.0f;
  });
  Frames(1);
  EXPECT_FLOAT_EQ(view->Position().x, 10.5f) << "a hidden mob is placed exactly";
  const glm::vec3 forward = view->Rotation() * glm::vec3(0, 0, 1);
  // A pitch of 20 degrees gives a forward y of -sin 20, about -0.34; an upright body would give 0.
  EXPECT_LT(forward.y, -0.3f) << "and its body pitched with the head angle";
}

TEST_F(MobViewTest, MovingWithinTheMoveCooldownSkipsLookAndFootsteps) {
  const Platform::Entity mob = MakePawn(false);
  MobView* view = MakeView(mob);
  view->_mobViewSounds.FootstepDirts = {Sound(1)};
  EditMob(mob, [](MobData& m) {
    // With a cooldown of 2, the skip holds while the timer is above 1.5: 1.6 is inside it, and the
    // 1.4 set later is outside.
    m.Stats._stats.MoveCooldown = 2;
    m.HeadAngle = 12.0f;
    m.BodyAngle = 90.0f;
    m.States.SetMobState(Mob::EState::Run);
  });
  EditMove(mob, [](MoveData& m) {
    m.SetIsMoving(true);
    m.MoveCooldownTimer = 1.6f;  // above 2 - 0.5
  });
  // As many frames as the footstep test below uses to hear three steps, so silence here comes from
  // the skip.
  Frames(20);
  EXPECT_TRUE(AnimatorOf(*view).CallsOf(Id("LookX"), Platform::AnimatorCallKind::Float).empty());
  EXPECT_EQ(Plays(view->_mobViewSounds.FootstepDirts[0]), 0);
  const glm::vec3 forward = view->Rotation() * glm::vec3(0, 0, 1);
  // A body angle of 90 turns the forward axis from z to x.
  EXPECT_NEAR(forward.x, 1.0f, 1e-4f) << "the body snaps to the mob's rotation";

  EditMove(mob, [](MoveData& m) { m.MoveCooldownTimer = 1.4f; });
  Frames(1);
  // Look takes the head angle of 12 in the first frame after the skip, without easing towards it.
  EXPECT_FLOAT_EQ(AnimatorOf(*view).GetFloat(Id("LookX")), 12.0f);
}

TEST_F(MobViewTest, RunningForASecondStepsAfterPointOneThenEveryPointThreeFive) {
  const Platform::Entity mob = MakePawn(false);
  MobView* view = MakeView(mob);
  view->_mobViewSounds.FootstepDirts = {Sound(1)};
  Frames(1);
  SetState(mob, Mob::EState::Run);
  Frames(1);
  // The clock is read after the frame in which the run began, so step times count from that frame.
  const double start = Now();
  std::vector<double> steps;
  const AudioItem& step = view->_mobViewSounds.FootstepDirts[0];
  int plays = Plays(step);
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    // A play count that changed during a frame marks a step at that frame's time.
    if (Plays(step) != plays) steps.push_back(Now() - start);
    plays = Plays(step);
  }
  ASSERT_EQ(steps.size(), 3u);
  // The first step comes at 0.1 s and the others 0.35 s apart; a fourth would be due at 1.15 s,
  // after the loop has ended.
  const double expected[] = {0.1, 0.45, 0.8};
  for (std::size_t i = 0; i < 3; ++i) {
    // A step can only be heard on an update, so it may come up to one frame late but never early;
    // the 1e-6 absorbs rounding.
    EXPECT_GT(steps[i], expected[i] - 1e-6) << i;
    EXPECT_LE(steps[i], expected[i] + Frame + 1e-6) << "the first update after " << expected[i];
  }
  SetState(mob, Mob::EState::Idle);
  Frames(10);
  EXPECT_EQ(Plays(step), plays) << "standing still is silent";
}

TEST_F(MobViewTest, ReloadAndBoltSpeedsGuardAgainstZeroTimes) {
  float authored = 0.5f;  // the weapon's animation length, s
  // The lambdas read the variable on every call, so each case can set its own animation length.
  CharacterItemSeam::ReloadAnimationTime = [&](ShootEntityView&) { return authored; };
  CharacterItemSeam::BoltAnimationTime = [&](ShootEntityView&) { return authored; };
  // One use of the weapon and the animator speed it must give: animation length divided by the
  // use's time in seconds. For 0.5 s over 250 ms that is 2; over 2000 ms it is 0.25.
  struct Case {
    Mob::EUseState use;
    std::uint16_t time;  // ms, the use's simulation time
    float animation;     // s, what the weapon says
    const char* parameter;
    float expected;
  };
  // A use time of 0 gives the plain animation length, 0.5, as if the use took one second, rather
  // than a division by zero.
  const Case cases[] = {{Mob::EUseState::BoltAction, 0, 0.5f, "BoltMultiplier", 0.5f},
                        {Mob::EUseState::BoltAction, 250, 0.5f, "BoltMultiplier", 2.0f},
                        {Mob::EUseState::Reload, 0, 0.5f, "ReloadMultiplier", 0.5f},
                        {Mob::EUseState::Reload, 2000, 0.5f, "ReloadMultiplier", 0.25f},
                        // A weapon without an authored length plays at the simulation's pace, never frozen.
                        {Mob::EUseState::Reload, 2000, 0.0f, "ReloadMultiplier", 1.0f},
                        {Mob::EUseState::BoltAction, 250, 0.0f, "BoltMultiplier", 1.0f}};
  for (const Case& c : cases) {
    authored = c.animation;
    const Platform::Entity mob = MakePawn(false);
    MobView* view = MakeView(mob);
    view->InitItemInHand();
    view->PutItemInHandRoot(Run(catalog.GetWeaponView(Rifle())));
    // This frame runs before the use state is set, so the view sees the use begin as a change.
    Frames(1);
    EditMob(mob, [&](MobData& m) {
      // Both times get the same value; the use state decides which one matters.
      m.Stats._stats.BoltTime = c.time;
      m.Stats._stats.ReloadTime = c.time;
      m.States.SetUseState(c.use);
    });
    Frames(1);
    EXPECT_FLOAT_EQ(AnimatorOf(*view).GetFloat(Id(c.parameter)), c.expected)
        << c.parameter << " " << c.time << " " << c.animation;
  }
}

TEST_F(MobViewTest, AnEnemyShoutsOnceWhenItStopsRunningATeamMateNever) {
  // The local pawn on team 0 is what makes team 1 the enemy; it needs no view of its own.
  const Platform::Entity local = MakePawn(true, 0);
  (void)local;
  const Platform::Entity enemy = MakePawn(false, 1);
  const Platform::Entity mate = MakePawn(false, 0);
  MobView* enemyView = MakeView(enemy);
  MobView* mateView = MakeView(mate);
  for (MobView* view : {enemyView, mateView}) view->_mobViewSounds.ReadyShout = {Sound(3)};
  Frames(2);
  for (const Platform::Entity mob : {enemy, mate}) SetState(mob, Mob::EState::Run);
  Frames(5);
  for (const Platform::Entity mob : {enemy, mate}) SetState(mob, Mob::EState::Idle);
  Frames(5);
  // The enemy and the team mate went through the same run and stop, so only the team can explain
  // the difference.
  EXPECT_EQ(Plays(enemyView->_mobViewSounds.ReadyShout[0]), 1);
  EXPECT_EQ(Plays(mateView->_mobViewSounds.ReadyShout[0]), 0);
  SetState(enemy, Mob::EState::Run);
  Frames(2);
  SetState(enemy, Mob::EState::Idle);
  Frames(2);
  // Without the check for a playing shout, this second stop would raise the count to 2.
  EXPECT_EQ(Plays(enemyView->_mobViewSounds.ReadyShout[0]), 1) << "not again while the shout still plays";
}

TEST_F(MobViewTest, LookupsFollowTheAliveListAndActiveFlags) {
  const Platform::Entity mob = MakePawn(true);
  MobView* body = MakeView(mob);
  MobView* hands = MakeView(mob, true);
  body->SetVariant(ViewVariant::Default);
  hands->gameObject()->SetActive(false);
  EXPECT_EQ(MobView::FindMobView(mob, MobView::ESearchType::Enabled), body);
  EXPECT_EQ(MobView::FindMobView(mob, MobView::ESearchType::Disabled), hands);
  // A search type outside the enum finds nothing instead of falling back to some view.
  EXPECT_EQ(MobView::FindMobView(mob, static_cast<MobView::ESearchType>(7)), nullptr);
  // The search by variant finds the hands even though their object is switched off.
  EXPECT_EQ(MobView::FindMobView(mob, ViewVariant::View1), hands);
  Run(body->OnDeath({}));
  EXPECT_EQ(MobView::FindMobView(mob, MobView::ESearchType::Enabled), nullptr)
      << "a view whose entity was cleared at death is never found";
}

// A pooled view may be bound while switched off and go with its scene without ever waking: it must not
// stay listed, or the next battle's lookups read a freed view.
TEST_F(MobViewTest, AViewBoundWhileNeverActiveLeavesTheAliveListWhenDestroyed) {
  const Platform::Entity mob = MakePawn(false);
  Platform::GameObject* pooled = Platform::GameObject::Create("Pooled");
  // Switched off before the component is added, so the view never gets to wake.
  pooled->SetActive(false);
  auto* asleep = pooled->AddComponent<MobView>();
  asleep->SetEntity(mob);
  // Shows that binding alone lists the view; without this, finding nothing after the destruction
  // would prove little.
  ASSERT_EQ(MobView::FindMobView(mob, MobView::ESearchType::Any), asleep);
  // Destroyed at once, so the checks below need no frame in between.
  Platform::DestroyImmediate(pooled);
  EXPECT_EQ(MobView::FindMobView(mob, MobView::ESearchType::Any), nullptr);
  EXPECT_TRUE(MobView::AllMobViews().empty());

  MobView* next = MakeView(mob);
  EXPECT_EQ(MobView::FindMobView(mob, MobView::ESearchType::Any), next);
}

}  // namespace
}  // namespace Korvane::View::Entities

namespace Korvane::View::Entities {
namespace {

TEST_F(MobViewTest, SteadyFramesOfSixteenPawnsAllocateNothing) {
  MobView::Internal::PointSource = {};  // no map: the undefined points of the pawns
  std::vector<Platform::Entity> mobs;
  for (int i = 0; i < 16; ++i) {
    const Platform::Entity mob = MakePawn(i == 0, static_cast<std::uint8_t>(i % 2));
    EditMob(mob, [&](MobData& m) {
      // The remainders mix the states: pawns 0 and 12 aim, take cover and run at once, while
      // others have one or none of these. The measured frames thus cover several paths through the
      // update.
      m.States.SetIsAim(i % 3 == 0);
      m.States.SetIsInCover(i % 4 == 0);
      m.States.SetMobState(i % 2 == 0 ? Mob::EState::Run : Mob::EState::Idle);
    });
    EditMove(mob, [&](MoveData& m) { m.SetIsMoving(i % 2 == 0); });
    MakeView(mob, false)->_mobViewSounds.FootstepDirts = {Sound(1)};
    mobs.push_back(mob);
  }
  auto* walk = world->GetExistingSystem<GameModeView::GMView_UpdateMobViews>();
  ASSERT_NE(walk, nullptr);
  // One frame in a fixed order: mob data first, then the clock, the walk over the views and the
  // scene's own update.
  auto frame = [&](int n) {
    for (std::size_t i = 0; i < mobs.size(); ++i)
      EditMob(mobs[i], [&](MobData& m) {
        // A step of 1 cm stays far below the 2 m jump limit, so positions keep being smoothed.
        m.Position.x += 0.01f;
        // Runs through 0 to 29 and starts again, so the angle differs from the last frame's every
        // time and the look has something new to show.
        m.HeadAngle = static_cast<float>(n % 30);
      });
    Platform::Clock::Default().StepFrame(Frame);
    walk->Update();
    Platform::SceneManager::Main().Update();
  };
  for (int i = 0; i < 60; ++i) frame(i);  // warm-up: parameter ids, footsteps' pooled sources
  ::Testing::AllocationCounter counter;
  // Counting n on from 60 continues the motion of the warm-up without a break. These 100 frames
  // are the measured ones, and a single allocation in them fails the test.
  for (int i = 60; i < 160; ++i) frame(i);
  EXPECT_EQ(counter.Stop(), 0u);
}

}  // namespace
}  // namespace Korvane::View::Entities
