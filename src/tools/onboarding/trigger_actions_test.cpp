// Onboarding actions: the UI switch, and the turn and the hit on an in-process host session with the
// host's hit system, beside the client's own session.
#include "tools/onboarding/trigger_actions.h"

#include <gtest/gtest.h>

#include "battle/combat/mob_hit_system.h"
#include "platform/preferences.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "tools/onboarding/onboarding_battle.h"
#include "tools/onboarding/onboarding_battle_fixture_test.h"
#include "tools/onboarding/onboarding_classes.h"
#include "tools/onboarding/onboarding_test_fixture_test.h"

namespace Korvane::View::Actions {
namespace {

using Battle::EntitiesWorld;
using Battle::Entities::MobData;
using Battle::Entities::PlayerId;
using Platform::Entity;
using Triggers::OnboardingBattle;
using Triggers::TriggerBase;

class UIEnableActionTest : public Triggers::Testing::OnboardingTest {};

// Takes one action through its three cases in order of precedence, with the same trigger fired
// again after each change.
TEST_F(UIEnableActionTest, CanvasGroupThenSelectablesThenTheObjectItself) {
  // A button row without a canvas group: every button off, all still visible.
  Platform::GameObject* row = Make("Row", nullptr, false);
  // The row is still inactive here, so the action wakes only at SetActive, when the trigger it
  // looks for on its own object is already there.
  auto* trigger = row->AddComponent<TriggerBase>();
  // No delay and no once rule: each Fire below runs the subscribers before it returns.
  trigger->Delay = 0.0f;
  trigger->IsOneTimeOnScene = false;
  row->AddComponent<UIEnableAction>();
  row->SetActive(true);
  // The buttons are added after the action woke, which also shows that children are searched at
  // fire time.
  auto* first = Make("A", row)->AddComponent<Platform::Button>();
  auto* second = Make("B", row)->AddComponent<Platform::Button>();
  trigger->Fire();
  EXPECT_FALSE(first->interactable());
  EXPECT_FALSE(second->interactable());
  EXPECT_TRUE(row->activeSelf());

  // With a canvas group only the group changes.
  row->AddComponent<Platform::CanvasGroup>();
  // Switched back on so that the next fire can show the button is left untouched once a group
  // exists.
  first->SetInteractable(true);
  trigger->Fire();
  EXPECT_FALSE(row->GetComponent<Platform::CanvasGroup>()->interactable);
  EXPECT_TRUE(first->interactable());

  // No selectables and no group: the target itself is hidden; a destroyed target is left alone.
  Platform::GameObject* label = Make("Label");
  // A second subscriber on the same trigger; the row's own action still runs on each fire as well.
  auto* action = MakeComponent<UIEnableAction>("Action", [&](UIEnableAction& a) {
    a._trigger = trigger;
    a.Target = label;
  });
  (void)action;
  trigger->Fire();
  EXPECT_FALSE(label->activeSelf());
  Platform::Destroy(label);
  Frame();
  // Passes if the fire gets through with the target gone.
  trigger->Fire();
}

TEST_F(UIEnableActionTest, OnboardingButtonFiresItsTriggerBypassingTheRules) {
  auto* trigger = MakeComponent<TriggerBase>("Trigger", [](TriggerBase& t) { t._triggerId = "a"; });
  // Spends the once-on-scene rule, so an ordinary Fire would now be refused.
  trigger->ManualFire();
  auto* button = MakeComponent<ShowWindowOnboardingButton>(
      "Button", [&](ShowWindowOnboardingButton& b) { b.TriggerToActivate = trigger; });
  button->OnClick();  // once-on-scene already spent: the manual path ignores it
  // Manual fires are counted like ordinary ones: one direct, one through the button.
  EXPECT_EQ(trigger->FireCount(), 2);
  Platform::Destroy(trigger->gameObject());
  Frame();
  // The trigger is gone by now, so the click must simply do nothing.
  button->OnClick();
}

// Host session 1 and the client's session 0 (which names 1 as its server), the local player in slot 0 of
// both, its enemy in slot 1.
class BattleActionTest : public Triggers::Testing::OnboardingBattleTest {
 protected:
  void SetUp() override {
    OnboardingBattleTest::SetUp();
    // Records each switch in order instead of passing it on, so the tests can check both the
    // values and how often input was switched.
    OnboardingBattle::Internal::SetInputSendEnabled = [this](bool on) { inputSwitches.push_back(on); };
  }
  // Places the same pair in both sessions, because the actions search for enemies on the client
  // but turn and hit the pawn on the host.
  void MakeLocalAndEnemy(glm::vec3 enemyPosition) {
    hostPawn = Pawn({.session = 1, .position = {0, 0, 0}});
    hostEnemy = Pawn({.session = 1, .position = enemyPosition, .team = 1});
    clientPawn = Pawn({.session = 0, .position = {0, 0, 0}});
    clientEnemy = Pawn({.session = 0, .position = enemyPosition, .team = 1});
    localId = Mob(clientPawn, 0).Id();
    // The expected shooter slot 1 and the lookups of the client pawn by slot 0 rest on this.
    ASSERT_EQ(localId.Player(), 0);
  }
  template <class A>
  A* MakeAction(float aimSpeed = 0.0f, std::uint16_t damage = 0) {
    // The object stays inactive until the action is configured, so it wakes with its final values
    // and finds the trigger beside it. The trigger member is overwritten on each call: a later
    // Fire reaches only the newest action.
    Platform::GameObject* object = Platform::GameObject::Create("Action", &scenes.ActiveScene());
    object->SetActive(false);
    trigger = object->AddComponent<TriggerBase>();
    trigger->Delay = 0.0f;
    trigger->IsOneTimeOnScene = false;
    A* action = object->AddComponent<A>();
    // Resolved at compile time, since each field exists in only one of the action classes.
    if constexpr (std::is_same_v<A, AimAtEnemy>) action->AimSpeed = aimSpeed;
    if constexpr (std::is_same_v<A, ShootHeroAction>) action->Damage = damage;
    object->SetActive(true);
    return action;
  }
  std::size_t HitEvents(Platform::EntityManager& manager) {
    return manager.CreateEntityQuery<Battle::Entities::HitComponent>().CalculateEntityCount();
  }

  Entity hostPawn, hostEnemy, clientPawn, clientEnemy;
  TriggerBase* trigger = nullptr;
  std::vector<bool> inputSwitches;
};

TEST_F(BattleActionTest, AimTurnsAlongTheShorterArcWritesBothPawnsAndGivesInputBack) {
  // At 90 degrees per second a step of 0.5 seconds turns 45 degrees: the body goes 0, -45, -90 and
  // then lands on 225, the same direction as -135.
  MakeLocalAndEnemy({-10, 0, -10});  // behind on the left: yaw 225, reached turning left through 180
  auto* aim = MakeAction<AimAtEnemy>(90.0f);
  trigger->Fire();
  EXPECT_EQ(inputSwitches, std::vector<bool>{false});
  Step(0.5);
  const float firstStep = Mob(hostPawn).BodyAngle;
  EXPECT_FLOAT_EQ(firstStep, -45.0f) << "the shorter arc goes through negative angles";
  EXPECT_FLOAT_EQ(Mob(clientPawn, 0).BodyAngle, firstStep);
  // The bound keeps a turn that never ends from hanging the test.
  for (int i = 0; i < 10 && aim->IsTurning(); ++i) Step(0.5);
  EXPECT_FALSE(aim->IsTurning());
  EXPECT_FLOAT_EQ(Mob(hostPawn).BodyAngle, 225.0f);
  EXPECT_FLOAT_EQ(Mob(clientPawn, 0).BodyAngle, 225.0f);
  // Off once and on once, however many steps the turn took.
  EXPECT_EQ(inputSwitches, (std::vector<bool>{false, true}));
  EXPECT_EQ(CountLog("Aim end"), 1u);
}

TEST_F(BattleActionTest, AimEndsWhenTheHostPawnGoesAndInputComesBackOnlyAfterTheLastTurn) {
  MakeLocalAndEnemy({0, 0, 10});
  // The enemy is straight ahead, so only the pitch of about 0.86 degrees remains. Steps of 0.1
  // degrees per turn leave both turns unfinished after the first 0.1 seconds.
  auto* aim = MakeAction<AimAtEnemy>(1.0f);
  trigger->Fire();
  trigger->Fire();
  EXPECT_EQ(AimAtEnemy::RunningTurns(), 2);
  EXPECT_EQ(inputSwitches, std::vector<bool>{false});
  Step(0.1);
  // Only the host pawn is removed, which is enough: both turns end in the next update, and input
  // is switched on a single time.
  EntitiesWorld::DestroyMob(Server(), hostPawn);
  Step(0.1);
  EXPECT_FALSE(aim->IsTurning());
  EXPECT_EQ(inputSwitches, (std::vector<bool>{false, true}));
}

TEST_F(BattleActionTest, AimRefusesANonPositiveSpeedAndDoesNothingWithoutAnEnemy) {
  MakeLocalAndEnemy({0, 0, 10});
  auto* frozen = MakeAction<AimAtEnemy>(0.0f);
  trigger->Fire();
  EXPECT_FALSE(frozen->IsTurning());
  EXPECT_EQ(CountLog("AimSpeed 0 must be above 0"), 1u);
  // Removed on the client alone, because the search for an enemy looks only there.
  EntitiesWorld::DestroyMob(Client(), clientEnemy);
  auto* alone = MakeAction<AimAtEnemy>(5.0f);
  trigger->Fire();
  EXPECT_FALSE(alone->IsTurning());
  // Neither the refused speed nor the missing enemy may touch input, not even off and straight on
  // again.
  EXPECT_TRUE(inputSwitches.empty());
}

TEST_F(BattleActionTest, NearestEnemyIsTheSmallestAngleAndTheFirstOfEqualOnesEvenStraightAbove) {
  MakeLocalAndEnemy({10, 0, 10});                             // 45 degrees right
  Pawn({.session = 0, .position = {-10, 0, 10}, .team = 1});  // 45 degrees left: not strictly nearer
  glm::vec3 found;
  // Both enemies are at 45 degrees, so the result depends on the one created first being
  // enumerated first.
  ASSERT_TRUE(AimAtEnemy::FindNearestEnemy(found));
  EXPECT_EQ(found, glm::vec3(10, 0, 10));
  Pawn({.session = 0, .position = {0, 5, 0}, .team = 1});  // no horizontal offset: angle 0, not NaN
  ASSERT_TRUE(AimAtEnemy::FindNearestEnemy(found));
  EXPECT_EQ(found, glm::vec3(0, 5, 0));
}

TEST_F(BattleActionTest, ShotHeroTakesTheHostHitAndTheClientPresentsIt) {
  MakeLocalAndEnemy({0, 0, 10});
  MakeAction<ShootHeroAction>(0.0f, 30);
  trigger->Fire();
  ASSERT_EQ(HitEvents(Server()), 1u);
  ASSERT_EQ(HitEvents(Client()), 1u);
  const auto hit = Server().GetComponentData<Battle::Entities::HitComponent>(
      Server().CreateEntityQuery<Battle::Entities::HitComponent>().ToEntityArray().front());
  // Host session 1 and the slot opposite the local player's slot 0.
  EXPECT_EQ(hit.Source, PlayerId(1, 1));
  EXPECT_EQ(hit.TargetEntity, hostPawn);
  EXPECT_EQ(hit.Damage, 30);
  const MobData shooter = Mob(hostEnemy);
  // The expected loss comes from the hit system's own calculation, so the test does not depend on
  // balance numbers.
  const auto expected = static_cast<std::uint16_t>(Battle::Shooting::Shooting_MobHitSystem::CalculateDamage(
      hit, Mob(hostPawn), hostPawn, &shooter, Server()));
  // With an expected loss of 0 the health check below would pass even if the hit were ignored.
  ASSERT_GT(expected, 0);
  // The host's hit system is run by hand; until then the event only waits in the host's entity
  // manager.
  server->GetExistingSystem<Battle::Shooting::Shooting_MobHitSystem>()->Update();
  EXPECT_EQ(Mob(hostPawn).Health(), 100 - expected);
}

TEST_F(BattleActionTest, ShotHeroCreatesNothingWithoutAHostRecordOrAPawnAndZeroDamageStillHits) {
  MakeLocalAndEnemy({0, 0, 10});
  MakeAction<ShootHeroAction>(0.0f, 0);
  trigger->Fire();
  EXPECT_EQ(HitEvents(Server()), 1u) << "zero damage still creates both events";
  EXPECT_EQ(HitEvents(Client()), 1u);

  // Without the host pawn the action must stop before creating anything, so the client's count
  // stays at 1 as well.
  EntitiesWorld::DestroyMob(Server(), hostPawn);
  trigger->Fire();
  EXPECT_EQ(HitEvents(Server()), 1u);
  EXPECT_EQ(HitEvents(Client()), 1u);

  Battle::GameModeData record = EntitiesWorld::GetGameSession(0);
  record._sessionId = 7;  // a host that is not in this process
  EntitiesWorld::SetGameSession(record);
  trigger->Fire();
  EXPECT_EQ(HitEvents(Client()), 1u);
}

}  // namespace
}  // namespace Korvane::View::Actions
