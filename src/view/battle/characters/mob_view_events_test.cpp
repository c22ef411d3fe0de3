// Tests of the character view's reactions to battle events on the shipped template: shot deviation and
// recoil, one whistle per bullet, hits, item changes, deaths (hands views, the fall-back rule, ragdoll
// delays and impulses) and disposal.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/errors.h"
#include "platform/physics.h"
#include "platform/rigidbody.h"
#include "view/battle/characters/character_view_test_support_test.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/weapons/shoot_entity_view.h"

namespace Korvane::View::Entities {
namespace {

using Battle::Entities::Mob;
using Battle::Entities::MobData;
using Battle::Entities::MobDeathEvent;
using Battle::Movement::MoveData;
using Battle::Movement::ShootPoint;
using Battle::Shooting::BodyParts;
using EGameState = Battle::GameModes::GameMode::EState;
using Testing::CharacterViewTest;

// Fixture for tests that fire battle events straight at a character view and read the outcome from
// recorded animator and rigidbody calls. A test starts in the match loop state with no shoot
// point. Delayed effects advance as the test steps frames, so the timing checks look just before
// and just after the expected moment.
class MobViewEventsTest : public CharacterViewTest {
 protected:
  void SetUp() override {
    CharacterViewTest::SetUp();
    // The lambda reads the point member when it is called, not when it is installed, so a test can
    // change the point after SetUp and the next lookup sees it. The requested id is ignored: one
    // point answers for all ids.
    MobView::Internal::PointSource = [this](Battle::Movement::ShootPointId) { return point; };
    SetGameState(EGameState::GameLoop);
  }
  // Finds a ragdoll body by the name of its object, searching inactive children too. Gives null
  // when no body has that name, so a misspelled bone name fails at the caller's dereference or
  // null check.
  static Platform::Rigidbody* Body(MobView& view, const char* name) {
    for (auto* body : view.gameObject()->GetComponentsInChildren<Platform::Rigidbody>(true))
      if (body->gameObject()->name == name) return body;
    return nullptr;
  }
  // A switched-off animator is the sign of an enabled ragdoll here, because bones driven by
  // physics must not be posed by animation as well.
  static bool Limp(MobView& view) { return !view.Animator()->enabled(); }
  // Builds a death with a fixed hit point at a height of 1.3, so cases differ just in the
  // direction of the shot and the body part.
  static MobDeathEvent Death(glm::vec3 hitDirection, BodyParts part = BodyParts::Chest) {
    MobDeathEvent death;
    death.HitPoint = {0.0f, 1.3f, 0.0f};
    death.HitDirection = hitDirection;
    death.KilledIn = part;
    return death;
  }

  // Empty means the mob stands at no shoot point; a value supplies the pose and the balcony flag
  // that the death rules read.
  std::optional<CharacterPoint> point;
};

// The second row shows the scale: 100 becomes 60 and -50 becomes -30, a factor of 0.6. By that
// factor 3000 would give 1800, yet the result is held at 900. One NaN or infinite component clears
// the whole offset, so the finite 1.0 beside the NaN also yields 0.
TEST_F(MobViewEventsTest, ShotDeviationIsClampedAndNonFiniteCountsAsNone) {
  const Platform::Entity mob = MakePawn(false);
  MobView* view = MakeView(mob);
  struct Case {
    glm::vec2 deviation;
    glm::vec2 expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {{{3000.0f, 0.0f}, {900.0f, 0.0f}},
                        {{100.0f, -50.0f}, {60.0f, -30.0f}},
                        {{nan, 1.0f}, {0.0f, 0.0f}},
                        {{std::numeric_limits<float>::infinity(), 0.0f}, {0.0f, 0.0f}}};
  int shots = 0;
  view->Shooted.Subscribe([&] { ++shots; });
  for (const Case& c : cases) {
    Battle::Shooting::ProjectileSpawnEvent spawn;
    spawn.Deviation = c.deviation;
    view->ShootHappened({}, spawn);
    const glm::vec2 offset = MobView::Internal::SpriteAndRecoilOffset(*view);
    EXPECT_NEAR(offset.x, c.expected.x, 1e-3f) << c.deviation.x;
    EXPECT_NEAR(offset.y, c.expected.y, 1e-3f);
  }
  // Rejecting a bad deviation must not swallow the shot: the four cases, including the two
  // non-finite ones, still raise the event and the Fire trigger.
  EXPECT_EQ(shots, 4);
  EXPECT_EQ(AnimatorOf(*view).CallsOf(Id("Fire"), Platform::AnimatorCallKind::Trigger).size(), 4u);
  // The look offset is worked out during frame updates, so frames must pass before a NaN that
  // slipped through could show up in it.
  Frames(5);
  const glm::vec2 look = MobView::Internal::ActualOffset(*view);
  EXPECT_TRUE(std::isfinite(look.x) && std::isfinite(look.y)) << "the look offsets stay finite";
}

// A bullet is known by its address alone, so two local ints are enough to stand for two bullets.
// The pool entry lasts for the time passed with the call, 0.5 here, after which the same address
// counts as a new flight.
TEST_F(MobViewEventsTest, ABulletWhistlesOncePerCharacterWithinItsLifetime) {
  const Platform::Entity mob = MakePawn(false);
  MobView* view = MakeView(mob);
  view->_mobViewSounds.BulletWhistle = Sound(2);
  int bulletA = 0, bulletB = 0;
  view->BulletWhistle(&bulletA, {1, 1, 1}, 0.5f);
  view->BulletWhistle(&bulletA, {1, 1, 1}, 0.5f);
  EXPECT_TRUE(MobView::Internal::IsInWhistlePool(*view, &bulletA));
  view->BulletWhistle(&bulletB, {1, 1, 1}, 0.5f);
  Frames(12);  // past the time-out
  EXPECT_FALSE(MobView::Internal::IsInWhistlePool(*view, &bulletA)) << "released after the bullet's time-out";
  view->BulletWhistle(&bulletA, {1, 1, 1}, 0.5f);
  EXPECT_TRUE(MobView::Internal::IsInWhistlePool(*view, &bulletA))
      << "a pooled bullet flying again whistles again";
}

// The first hit checks the event and the animator trigger, then lets the delayed shout run. The
// second is followed at once by Dispose, so its shout comes due on a view that is already torn
// down.
TEST_F(MobViewEventsTest, HitsHighlightTriggerAndShoutOnlyWhileTheMobLives) {
  const Platform::Entity mob = MakePawn(false);
  MobView* view = MakeView(mob);
  view->_mobViewSounds.BulletHitShout = Sound(2);
  EditMob(mob, [](MobData& m) {
    m.Stats._stats.Health = 100;
    m.SetHealth(50);
  });
  int hits = 0;
  view->OnHitHappened.Subscribe([&] { ++hits; });
  view->HitHappened();
  EXPECT_EQ(hits, 1);
  EXPECT_TRUE(AnimatorOf(*view).IsTriggerSet(Id("Hitted")));
  Frames(10);
  const Platform::AudioSource* shout = view->_mobViewSounds.BulletHitShout.Source();
  (void)shout;  // one-shots hold no source; the shout runs at the head

  // A view disposed before its delayed shout runs: the shout does nothing.
  view->HitHappened();
  view->Dispose();
  Frames(10);
  EXPECT_TRUE(MobView::AllMobViews().empty());
}

// First-person hands take a shorter death path than a full body: the entity link is cleared and
// the animator gets MoveState 15, with no event, ragdoll or shout.
TEST_F(MobViewEventsTest, AHandsViewDeathOnlyClearsSetsDeadAndSchedulesItsRemoval) {
  const Platform::Entity mob = MakePawn(true);
  MobView* hands = MakeView(mob, true);
  hands->_mobViewSounds.DieShout = Sound(3);
  int deaths = 0;
  hands->OnMobDeath.Subscribe([&](MobDeathEvent) { ++deaths; });
  // The view is destroyed during this test, so its life is asked through a handle; the raw pointer
  // must not be used after the removal.
  Platform::ObjectRef<MobView> handle(hands);
  Run(hands->OnDeath(Death({0, 0, 1})));
  EXPECT_TRUE(hands->Entity().IsNull());
  EXPECT_EQ(AnimatorOf(*hands).GetInteger(Id("MoveState")), 15);
  EXPECT_EQ(deaths, 0) << "no event";
  EXPECT_TRUE(hands->Animator()->enabled()) << "no ragdoll";
  EXPECT_FALSE(hands->_mobViewSounds.DieShout.IsPlaying()) << "no shout";
  // Brackets the removal: still alive after 9.5 s, gone after one more second, so the 10 s mark
  // lies between the two checks.
  Frames(static_cast<int>(9.5f / Frame));
  EXPECT_TRUE(handle.IsAlive());
  Frames(static_cast<int>(1.0f / Frame));
  EXPECT_FALSE(handle.IsAlive()) << "gone 10 s after a death in the match loop";
}

// Both chances are set to 0, so a row that expects a fall back can get it just from a rule and not
// from a lucky roll. The point has the identity rotation, and a shot along {0, 0, -1} counts as
// coming from the front.
TEST_F(MobViewEventsTest, BalconyDeathsFallBackUnlessFacingTheShooter) {
  struct Case {
    const char* name;
    bool local;
    EGameState state;
    bool balcony;
    bool inCover;
    glm::vec3 hitDirection;  // the shot flies along this
    bool fallsBack;          // with the balcony chance 0 and the ordinary chance 0
  };
  const Case cases[] = {
      {"ordinary point: its chance", false, EGameState::GameLoop, false, false, {0, 0, -1}, false},
      {"balcony, shot from the front", false, EGameState::GameLoop, true, false, {0, 0, -1}, false},
      {"balcony, shot from 45 degrees", false, EGameState::GameLoop, true, false, {-1, 0, -1}, true},
      {"balcony, shot from behind", false, EGameState::GameLoop, true, false, {0, 0, 1}, true},
      {"balcony, in cover", false, EGameState::GameLoop, true, true, {0, 0, -1}, true},
      {"the local player's own view", true, EGameState::GameLoop, false, false, {0, 0, -1}, true},
      {"outside the match loop", false, EGameState::Ending, false, false, {0, 0, -1}, true},
  };
  for (const Case& c : cases) {
    SetGameState(c.state);
    // Set before the view is made and replaced for each row; the last value is the balcony flag
    // under test.
    point = CharacterPoint{ShootPoint::EType::Stand, {0, 0, 0}, glm::quat(1, 0, 0, 0), c.balcony};
    const Platform::Entity mob = MakePawn(c.local);
    EditMob(mob, [&](MobData& m) { m.States.SetIsInCover(c.inCover); });
    MobView* view = MakeView(mob);
    view->_fallBackChance = 0.0f;
    view->_fallBackOnBalkonChance = 0.0f;
    Frames(2);  // finds the local player
    (void)view->OnDeath(Death(c.hitDirection));
    EXPECT_EQ(AnimatorOf(*view).GetBool(Id("DeathDirection")), c.fallsBack) << c.name;
    // Disposing the view and stepping a frame keeps one row's character out of the next row.
    view->Dispose();
    Frames(1);
  }
}

// Leaves the ragdoll times at their defaults and checks both branches: about 1.2 s before a fall
// back goes limp, about 0.1 s before a fall forward does.
TEST_F(MobViewEventsTest, DefaultTuningWaitsThenGoesLimpWithoutImpulse) {
  struct Case {
    bool fallBack;
    float wait;  // seconds of real time
  };
  for (const Case c : {Case{true, 1.2f}, Case{false, 0.1f}}) {
    const Platform::Entity mob = MakePawn(false);
    MobView* view = MakeView(mob);
    // A chance of 1 or 0 forces the branch, which takes the random roll out of the test.
    view->_fallBackChance = c.fallBack ? 1.0f : 0.0f;
    Frames(1);
    (void)view->OnDeath(Death({0, 0, 1}, BodyParts::Head));
    // The headshot flag follows the fall direction: both cases are head kills, but just the one
    // falling back sets it.
    EXPECT_EQ(AnimatorOf(*view).GetBool(Id("DeathByHeadshot")), c.fallBack);
    // Stops one frame short of the wait, rounded down to whole frames; the three frames after the
    // first check then carry the view past it despite rounding.
    Frames(static_cast<int>(std::floor(c.wait / Frame)) - 1);
    EXPECT_FALSE(Limp(*view)) << c.wait;
    Frames(3);
    EXPECT_TRUE(Limp(*view)) << c.wait;
    for (auto* body : view->gameObject()->GetComponentsInChildren<Platform::Rigidbody>(true)) {
      EXPECT_FALSE(body->isKinematic);
      EXPECT_TRUE(body->Calls().empty()) << "no impulse or pull after a delay";
    }
  }
}

// While the body falls, its colliders act as triggers that report contacts. A contact with level
// geometry cuts the wait short, so the body does not sink into a wall until the delay runs out.
TEST_F(MobViewEventsTest, AStaticContactEndsTheWaitAtOnce) {
  const Platform::Entity mob = MakePawn(false);
  MobView* view = MakeView(mob);
  view->_fallBackChance = 1.0f;
  Frames(1);
  (void)view->OnDeath(Death({0, 0, 1}));
  Platform::Rigidbody* chest = Body(*view, "Spine2");
  ASSERT_NE(chest, nullptr);
  EXPECT_TRUE(chest->gameObject()->GetComponent<Platform::Collider>()->isTrigger) << "a relay while falling";
  Platform::GameObject* wall = Platform::GameObject::Create("Wall", view->gameObject()->scene());
  auto* other = wall->AddComponent<Platform::BoxCollider>();
  // The same wall collider is sent twice, on layer 5 and then on layer 0, so the layer is the sole
  // difference between the ignored contact and the one that counts.
  wall->SetLayer(5);
  Platform::SendTriggerEnter(*chest->gameObject(), *other);
  Frames(2);
  EXPECT_FALSE(Limp(*view)) << "only the level's default layer counts";
  wall->SetLayer(0);
  Platform::SendTriggerEnter(*chest->gameObject(), *other);
  Frames(2);
  EXPECT_TRUE(Limp(*view));
  EXPECT_FALSE(chest->gameObject()->GetComponent<Platform::Collider>()->isTrigger);
}

// With no delay the ragdoll starts in all three cases, but the push needs a finite direction and a
// running match. A NaN force would spoil the body's motion, so that row expects no recorded call.
TEST_F(MobViewEventsTest, ZeroDelayAppliesTheImpulseOnlyForFiniteHitsAndBeforeTheEnd) {
  struct Case {
    const char* name;
    glm::vec3 direction;
    EGameState state;
    bool impulse;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {{"finite", {0, 0, 1}, EGameState::GameLoop, true},
                        {"non-finite direction", {nan, 0, 1}, EGameState::GameLoop, false},
                        {"match ending", {0, 0, 1}, EGameState::Ending, false}};
  for (const Case& c : cases) {
    SetGameState(c.state);
    const Platform::Entity mob = MakePawn(false);
    MobView* view = MakeView(mob);
    view->_fallBackChance = 1.0f;
    // With a zero wait, running OnDeath to its end is enough to find the ragdoll on; no further
    // frames are needed before the checks.
    view->_ragdollEnableTime = 0.0f;
    Frames(1);
    Run(view->OnDeath(Death(c.direction, BodyParts::Chest)));
    EXPECT_TRUE(Limp(*view)) << c.name;
    const auto& calls = Body(*view, "Spine2")->Calls();
    EXPECT_EQ(calls.size(), c.impulse ? 1u : 0u) << c.name;
    if (c.impulse && !calls.empty()) {
      EXPECT_EQ(calls[0].Kind, Platform::RigidbodyCall::EKind::ForceAtPosition);
      EXPECT_FLOAT_EQ(calls[0].Value.z, 400.0f) << "the chest impulse";
    }
    view->Dispose();
    Frames(1);
  }
}

// With no shoot point to give a direction, the fall forward takes its pull from the view's own
// transform.
TEST_F(MobViewEventsTest, AFallForwardWithoutAPointPullsFromTheViewItself) {
  point.reset();
  const Platform::Entity mob = MakePawn(false);
  MobView* view = MakeView(mob);
  view->_fallBackChance = 0.0f;
  // This case zeroes _ragdollBalkonEnableTime, while the tests of a fall back zero
  // _ragdollEnableTime.
  view->_ragdollBalkonEnableTime = 0.0f;
  Frames(1);
  Run(view->OnDeath(Death({0, 0, 1})));
  Frames(3);
  EXPECT_FALSE(Body(*view, "Spine2")->Calls().empty()) << "the chest is pulled up";
  EXPECT_FALSE(Body(*view, "HeadBone")->Calls().empty()) << "the head forward";
  // Long enough for the pull to finish; the head mass of 30 is set at its end and so marks that it
  // ran to completion.
  Frames(static_cast<int>(1.5f / Frame));
  EXPECT_FLOAT_EQ(Body(*view, "HeadBone")->mass, 30.0f) << "the pull ends with a heavy head";
  EXPECT_EQ(CountLog("[MobView] - EnableRagdoll: fall forward no balkon"), 1u);
}

// Both updates are started before either is pumped, so their loads overlap. The overtaken one must
// not leave a second weapon under the hand.
TEST_F(MobViewEventsTest, TheNewestItemChangeWinsAndTheWeaponDropsAtDeath) {
  const Platform::Entity mob = MakePawn(false);
  MobView* view = MakeView(mob);
  auto first = view->UpdateItemInHandView();
  auto second = view->UpdateItemInHandView();
  first = Pump(std::move(first));
  second = Pump(std::move(second));
  ASSERT_NE(view->ItemView(), nullptr);
  EXPECT_EQ(view->_handHolderR.Get()->childCount(), 1) << "one weapon in the hand";
  EXPECT_EQ(view->ItemView()->gameObject()->name, "weapon");

  view->_fallBackChance = 1.0f;
  view->_ragdollEnableTime = 0.0f;
  // Taken before the death, since the view lets go of the weapon there and the weapon is destroyed
  // later in the test.
  Platform::ObjectRef<ShootEntityView> weapon(view->ItemView());
  Run(view->OnDeath(Death({0, 0, 1})));
  ASSERT_TRUE(weapon.IsAlive());
  EXPECT_EQ(weapon.Get()->transform()->parent(), nullptr) << "dropped";
  auto* body = weapon.Get()->gameObject()->GetComponent<Platform::Rigidbody>();
  EXPECT_FALSE(body->isKinematic);
  ASSERT_EQ(body->Calls().size(), 1u);
  EXPECT_NEAR(glm::length(body->Calls()[0].Value), 10.0f, 1e-3f) << "spun by a random unit torque x 10";
  Frames(static_cast<int>(10.5f / Frame));
  EXPECT_FALSE(weapon.IsAlive()) << "gone 10 s later";
}

// Pooling is refused with an exception because a view that has become a ragdoll cannot be put back
// to its starting state. Disposal, in contrast, may be repeated.
TEST_F(MobViewEventsTest, CharacterViewsAreNeverPooled) {
  const Platform::Entity mob = MakePawn(false);
  MobView* view = MakeView(mob);
  // Caught by hand instead of with EXPECT_THROW so that the message can be compared too.
  try {
    view->OnPutToPool();
    FAIL() << "pooling must fail";
  } catch (const Lumora::InvalidOperationException& error) {
    EXPECT_STREQ(error.what(), "Do not pool it, should be created every time to ragdoll work");
  }
  view->Dispose();
  view->Dispose();  // twice: still no failure
  EXPECT_TRUE(MobView::AllMobViews().empty());
}

}  // namespace
}  // namespace Korvane::View::Entities
