// Trigger base: the once rules, delay, conditions, log line, fired key, loops and subscribers that go.
#include "tools/onboarding/trigger_base.h"

#include <stdexcept>

#include "platform/game_object.h"
#include "platform/preferences.h"
#include "tools/onboarding/onboarding_test_fixture_test.h"
#include "ui/lobby/economy/entity_type_triggerable.h"

namespace Korvane::View::Triggers::Testing {
namespace {

// A card that shows one design-data thing, as the weapon card's view model does.
class TestCard : public Platform::MonoBehaviour, public IEntityTypeTriggerable {
 public:
  GDI::EntityType Shown;
  GDI::EntityType GetEntityType() const override { return Shown; }
};

// Counts the firings it sees.
class Listener : public Platform::MonoBehaviour {
 public:
  int Calls = 0;
};

class TriggerBaseTest : public OnboardingTest {
 protected:
  // The fields are set in the setup callback handed to MakeComponent. onceOnScene is true by
  // default, so a test that expects a second firing from one trigger's requests has to pass false.
  template <class T = TriggerBase>
  T* MakeTrigger(const std::string& name, float delay, bool onceOnScene = true, bool forever = false,
                 Platform::GameObject* parent = nullptr) {
    return MakeComponent<T>(
        name,
        [&](T& t) {
          t.Delay = delay;
          t.IsOneTimeOnScene = onceOnScene;
          t.IsOneTimeForever = forever;
          // The pre-increment makes the first id end in 100000000001, twelve digits wide like the
          // last group of a GUID. Two triggers of one test must not share an id by accident, since
          // their preference keys are built from it.
          t._triggerId = "0f4e8c1a-2b3d-4c5e-8f90-" + std::to_string(100000000000 + ++_ids);
        },
        parent);
  }
  // The listener is both the owner of the subscription and the object counted on, so destroying
  // its object ends the counting. Its hierarchy path is what the log line prints.
  Listener* Listen(TriggerBase& trigger, const std::string& name = "Listener",
                   Platform::GameObject* parent = nullptr) {
    Listener* listener = MakeComponent<Listener>(
        name, [](Listener&) {}, parent);
    trigger.Fired.Add(listener, [listener] { ++listener->Calls; });
    return listener;
  }
  int _ids = 0;
};

TEST_F(TriggerBaseTest, DelayZeroFiresWithinTheRequestAndADelayDropsRequestsWhileItWaits) {
  TriggerBase* now = MakeTrigger("Now", 0.0f);
  Listener* nowListener = Listen(*now);
  now->Fire();
  EXPECT_EQ(nowListener->Calls, 1);
  EXPECT_EQ(now->FireCount(), 1);

  // onceOnScene is false because this trigger has to fire a second time in the time-scale part
  // below.
  TriggerBase* later = MakeTrigger("Later", 0.1f, false);
  Listener* laterListener = Listen(*later);
  later->Fire();
  later->Fire();  // during the wait: dropped, not queued
  EXPECT_EQ(laterListener->Calls, 0);
  // 0.05 s is short of the 0.1 s delay; the next step brings the total to 0.11 s and the firing
  // runs.
  Frame(0.05);
  EXPECT_EQ(laterListener->Calls, 0);
  Frame(0.06);
  EXPECT_EQ(laterListener->Calls, 1);
  Frame(0.2);
  EXPECT_EQ(laterListener->Calls, 1);

  // Game time stops with the time scale, and the wait with it.
  later->Fire();
  Platform::Clock::Default().SetTimeScale(0.0f);
  // A full second is ten times the delay, yet at scale 0 it adds no game time, so the count stays
  // 1.
  Frame(1.0);
  EXPECT_EQ(laterListener->Calls, 1);
  Platform::Clock::Default().SetTimeScale(1.0f);
  Frame(0.2);
  EXPECT_EQ(laterListener->Calls, 2);
}

TEST_F(TriggerBaseTest, OnceRulesManualFireAndTheFiredKey) {
  TriggerBase* once = MakeTrigger("Once", 0.0f);
  once->Fire();
  once->Fire();
  EXPECT_EQ(once->FireCount(), 1);
  EXPECT_FALSE(once->AlreadyFired());  // not a forever trigger: no key
  once->ManualFire();                  // bypasses the rules
  EXPECT_EQ(once->FireCount(), 2);

  TriggerBase* forever = MakeTrigger("Forever", 0.0f, false, true);
  EXPECT_EQ(forever->TriggerFiredKey(), "Trigger_" + forever->TriggerId() + "_fired");
  forever->Fire();
  EXPECT_EQ(Platform::Preferences::GetInt(forever->TriggerFiredKey()), 1);
  forever->Fire();
  EXPECT_EQ(forever->FireCount(), 1);
  forever->ManualFire();
  EXPECT_EQ(forever->FireCount(), 2);
  forever->SetAlreadyFired(false);
  // The default of -1 tells a stored 0 from a missing key: clearing the flag writes 0 and leaves
  // the key in place.
  EXPECT_EQ(Platform::Preferences::GetInt(forever->TriggerFiredKey(), -1), 0);
  forever->Fire();
  EXPECT_EQ(forever->FireCount(), 3);

  // A new instance (the scene loaded again) with the same id: once-on-scene starts afresh, the forever
  // key does not.
  const std::string id = forever->TriggerId();
  // Sharing the id means sharing the key, which the last Fire set to 1. The new instance has
  // FireCount 0, so the forever rule is what refuses it.
  TriggerBase* reloaded = MakeComponent<TriggerBase>("Forever", [&](TriggerBase& t) {
    t.Delay = 0.0f;
    t.IsOneTimeForever = true;
    t._triggerId = id;
  });
  reloaded->Fire();
  EXPECT_EQ(reloaded->FireCount(), 0);
}

TEST_F(TriggerBaseTest, LogLineNamesSubscribersAndAThrowingOneStopsNeitherOthersNorTheKey) {
  TriggerBase* trigger = MakeTrigger("Lonely", 0.0f, false, true);
  trigger->Fire();
  EXPECT_EQ(
      LogCount("[TriggerBase]-[Fire] Trigger TriggerBase at Lonely, count 1, subscribers null, frame 0"), 1u);

  // The first firing stored the forever key; without clearing it the next Fire would be refused.
  Platform::Preferences::DeleteAll();
  Platform::GameObject* panel = Make("Panel");
  Listen(*trigger, "Hint", panel);
  // The throwing subscriber sits between two listeners, so the count of the last one shows that
  // the firing goes on past the exception.
  trigger->Fired.Add(std::string("AllTrigger"), [] { throw std::runtime_error("subscriber failed"); });
  Listener* last = Listen(*trigger, "Action");
  Frame();
  trigger->Fire();
  EXPECT_EQ(LogCount("count 2, subscribers Panel/Hint, AllTrigger, Action, frame 1"), 1u);
  EXPECT_EQ(LogCount("subscriber failed"), 1u);
  EXPECT_EQ(last->Calls, 1);
  EXPECT_TRUE(trigger->AlreadyFired());
}

TEST_F(TriggerBaseTest, ConditionsOfOtherTriggersCountOnlyWhileTheyLive) {
  TriggerBase* first = MakeTrigger("First", 0.0f);
  TriggerBase* gated = MakeTrigger("Gated", 0.0f, false);
  gated->EnabledOn = first;
  EXPECT_FALSE(gated->CheckFire());
  first->Fire();
  EXPECT_TRUE(gated->CheckFire());

  TriggerBase* blocker = MakeTrigger("Blocker", 0.0f, true, true);
  TriggerBase* blocked = MakeTrigger("Blocked", 0.0f, false);
  blocked->DisabledOn = blocker;
  EXPECT_TRUE(blocked->CheckFire());
  // The blocker's FireCount is still 0, so this shows that the stored key of a forever trigger
  // counts as fired for DisabledOn.
  blocker->SetAlreadyFired(true);  // fired on an earlier run
  EXPECT_FALSE(blocked->CheckFire());
  Platform::Destroy(blocker->gameObject());
  Frame();
  EXPECT_TRUE(blocked->CheckFire());  // destroyed: counts as not set

  Platform::Destroy(first->gameObject());
  Frame();
  EXPECT_TRUE(gated->CheckFire());
}

TEST_F(TriggerBaseTest, ConditionsAreThoseOfTheRequestNotOfTheDelayedFiring) {
  TriggerBase* blocker = MakeTrigger("Blocker", 0.0f);
  TriggerBase* trigger = MakeTrigger("Trigger", 0.5f);
  trigger->DisabledOn = blocker;
  trigger->Fire();
  blocker->Fire();
  // The blocker fired during the 0.5 s wait. Had the conditions been tested again at the end of
  // it, DisabledOn would have held the firing back.
  Frame(0.6);
  EXPECT_EQ(trigger->FireCount(), 1);
}

TEST_F(TriggerBaseTest, PlayerLevelRangeReadsTheProfileLevel) {
  struct Case {
    std::int32_t min, max;
    std::uint8_t level;
    bool fires;
  };
  // Both ends of the range are inclusive: with 0..5, levels 0 and 5 pass and 6 does not. The last
  // case shows that (0, 0) means no limit, not level 0 alone.
  const Case cases[] = {{0, 5, 0, true}, {0, 5, 5, true},  {0, 5, 6, false},
                        {3, 3, 3, true}, {3, 3, 2, false}, {0, 0, 90, true}};
  for (const Case& c : cases) {
    TriggerBase* trigger = MakeTrigger("Level", 0.0f);
    trigger->PlayerLevel = GDI::RangeIntRecord(c.min, c.max);
    Profile->StatsMut()._level = c.level;
    EXPECT_EQ(trigger->CheckFire(), c.fires) << c.min << ".." << c.max << " at " << int{c.level};
  }
}

TEST_F(TriggerBaseTest, MatchPlayerCountComparesWithoutASignMixUp) {
  struct Case {
    std::int32_t wanted;
    std::uint32_t wins, losses;
    bool fires;
  };
  // The wanted number is compared with wins plus losses, so 7 and 3 match 10. 4294967294 has the
  // same 32 bits as -2, so a comparison in 32 bits would take the two for equal.
  const Case cases[] = {
      {-1, 7, 3, true}, {0, 0, 0, true}, {0, 1, 0, false}, {10, 7, 3, true}, {-2, 4294967294u, 0, false},
      {-2, 0, 0, false}};
  for (const Case& c : cases) {
    auto* trigger = MakeTrigger<MatchTriggerBase>("Count", 0.0f);
    trigger->MatchPlayerCount = c.wanted;
    Profile->StatsMut().Wins = c.wins;
    Profile->StatsMut().Looses = c.losses;
    EXPECT_EQ(trigger->CheckFire(), c.fires) << c.wanted << " vs " << c.wins << "+" << c.losses;
  }
  View::UI::LobbyRoot::Internal::Cache = nullptr;  // no profile: no firing, no crash
  auto* trigger = MakeTrigger<MatchTriggerBase>("Count", 0.0f);
  // Zero is the count a missing profile could be mistaken for, so this checks that no profile is
  // not read as no matches played.
  trigger->MatchPlayerCount = 0;
  EXPECT_FALSE(trigger->CheckFire());
}

TEST_F(TriggerBaseTest, EntityTypeConditionFindsTheNearestProviderAbove) {
  const GDI::EntityType pistol(0x1101), rifle(0x1102);
  Platform::GameObject* card = Make("Card", nullptr, false);
  card->AddComponent<TestCard>()->Shown = pistol;
  card->SetActive(true);
  Platform::GameObject* row = Make("Row", card);
  auto* onPistol = MakeTrigger<MatchTriggerBase>("OnPistol", 0.0f, true, false, row);
  onPistol->EntityType = pistol;
  auto* onRifle = MakeTrigger<MatchTriggerBase>("OnRifle", 0.0f, true, false, row);
  onRifle->EntityType = rifle;
  // Without a parent there is no provider above; a set EntityType then fails instead of passing as
  // any card.
  auto* nowhere = MakeTrigger<MatchTriggerBase>("Nowhere", 0.0f);
  nowhere->EntityType = pistol;

  EXPECT_TRUE(onPistol->CheckFire());
  EXPECT_FALSE(onRifle->CheckFire());
  EXPECT_FALSE(nowhere->CheckFire());
}

TEST_F(TriggerBaseTest, MatchIdOutsideABattleIsTheLastLoadedMatch) {
  auto* trigger = MakeTrigger<MatchTriggerBase>("Match", 0.0f);
  trigger->MatchId = GDI::EntityType(0xC001);
  Platform::Preferences::SetInt("LastMatchId", 0xC002);
  EXPECT_FALSE(trigger->CheckFire());
  Platform::Preferences::SetInt("LastMatchId", 0xC001);
  EXPECT_TRUE(trigger->CheckFire());
}

TEST_F(TriggerBaseTest, ARequestDuringItsOwnFiringIsDroppedWithALogLine) {
  // Once-on-scene is off, so the drop comes from the firing guard and not from the once rule.
  TriggerBase* trigger = MakeTrigger("Loop", 0.0f, false);
  trigger->Fired.Add(trigger, [trigger] { trigger->Fire(); });
  trigger->Fire();
  EXPECT_EQ(trigger->FireCount(), 1);
  EXPECT_EQ(LogCount("requested again while firing; dropped"), 1u);
}

TEST_F(TriggerBaseTest, ASubscriberDestroyingTheTriggerStillGetsTheKeyWrittenAndAWaitIsAbandoned) {
  TriggerBase* trigger = MakeTrigger("Doomed", 0.0f, true, true);
  // The key text is taken first because the trigger must not be touched once its object has been
  // destroyed.
  const std::string key = trigger->TriggerFiredKey();
  Listener* late = nullptr;
  trigger->Fired.Add(trigger, [trigger] { Platform::Destroy(trigger->gameObject()); });
  late = Listen(*trigger);  // bound to a live object: still runs after the destroy
  trigger->Fire();
  EXPECT_EQ(late->Calls, 1);
  EXPECT_EQ(Platform::Preferences::GetInt(key), 1);

  TriggerBase* waiting = MakeTrigger("Waiting", 0.5f);
  Listener* listener = Listen(*waiting);
  waiting->Fire();
  Platform::Destroy(waiting->gameObject());
  Frame(1.0);
  EXPECT_EQ(listener->Calls, 0);
  EXPECT_EQ(LogCount("at Waiting"), 0u);

  // A subscriber whose object is gone is skipped.
  TriggerBase* again = MakeTrigger("Again", 0.0f, false);
  Listener* gone = Listen(*again);
  Platform::Destroy(gone->gameObject());
  Frame();
  again->Fire();
  EXPECT_EQ(again->FireCount(), 1);
}

}  // namespace
}  // namespace Korvane::View::Triggers::Testing
